/*
 * Takes the applicant from the empty form to the saved application. The loop itself handles no
 * keys: each round highlights a field, puts the cursor behind its text and calls EditField, which
 * either changes the shared field number or sets the done flag. Once the flag is set, the sheet
 * goes to SaveApplication as it stands, with blank answers for fields not filled in.
 */
#include "form/FormDriver.h"

#include <cstdint>

#include "appfile/ApplicationFile.h"
#include "console/AttrPainter.h"
#include "console/Console.h"
#include "form/FieldEditor.h"
#include "form/FormScreen.h"

namespace wurp {

namespace {

constexpr std::uint8_t HighlightAttribute = 0x1F;
constexpr std::uint8_t LeftFieldAttribute = 0x0F;

// After editing, the narrow fields of the left column are restored as wide
// as their neighbours.
constexpr int AgeField = 3;
constexpr int StateField = 5;
constexpr int LeftColumnWidth = 16;

int RestoreWidth(int field)
{
    // For the age field this gives 16 instead of its length of 2.
    return field == AgeField || field == StateField ? LeftColumnWidth : FieldSpecOf(field).maxLength;
}

void Paint(Console& console, const FieldSpec& fieldSpec, std::uint8_t attribute, int count)
{
    // The painter counts rows from 0 but columns from 1, so only the row is reduced: input row 4
    // is passed as 3.
    PaintAttr(console, static_cast<std::uint8_t>(fieldSpec.inputRow - 1), static_cast<std::uint8_t>(fieldSpec.inputColumn),
              attribute, static_cast<std::uint8_t>(count), 0);
}

} // namespace

void RunForm(Console& console, ApplicationKind kind)
{
    DrawForm(console);
    DrawKindLabels(console, kind);

    AnswerSheet sheet;
    std::int16_t field = 1;
    bool done = false;
    const std::int16_t fieldCount = FieldCount;
    while (!done) {
        // EditField overwrites the field number, so the old one is kept to restore the colours of
        // the field just left.
        const int visited = field;
        const FieldSpec& fieldSpec = FieldSpecOf(visited);
        std::string& answer = sheet.Answer(visited);
        const auto maxLength = static_cast<std::int16_t>(fieldSpec.maxLength);

        Paint(console, fieldSpec, HighlightAttribute, fieldSpec.maxLength);
        // An answer of three characters in a field at column 24 puts the cursor in column 27.
        console.GotoXY(static_cast<std::uint8_t>(fieldSpec.inputColumn + static_cast<int>(answer.size())),
                       static_cast<std::uint8_t>(fieldSpec.inputRow));
        EditField(console, maxLength, field, fieldCount, answer, done);
        Paint(console, fieldSpec, LeftFieldAttribute, RestoreWidth(visited));
    }
    SaveApplication(console, sheet, kind);
}

} // namespace wurp
