/*
 * Draws the fixed parts of the form, with label positions and texts taken from the application
 * tables. DrawForm clears the screen, so it has to run before DrawKindLabels, which adds the
 * remaining labels in the colours that DrawForm leaves set. Each text written here is followed by
 * an input/output check that carries its own code location.
 */
#include "form/FormScreen.h"

#include <cstdint>
#include <string>

#include "app/Shell.h"
#include "console/CodeLocation.h"
#include "console/Console.h"

namespace wurp {

namespace {

constexpr std::uint16_t FormSegment = 0x0002;

constexpr char HorizontalLine = '\xC4';
constexpr int HelpRow = 24;

void WriteAt(Console& console, int column, int row, std::string_view text, std::uint16_t offset)
{
    console.GotoXY(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row));
    console.WriteText(text);
    console.CheckIo({FormSegment, offset});
}

} // namespace

void DrawForm(Console& console)
{
    console.ClearScreen();
    ShowBanner(console);

    console.GotoXY(1, HelpRow);
    console.SetTextColor(9);
    // The help line fills the 80 columns exactly: 25 line characters, a blank, 29 characters of
    // text, a blank and 24 line characters.
    console.WriteText(std::string(25, HorizontalLine) + ' ');
    console.CheckIo({FormSegment, 0x0015});
    console.SetTextColor(7);
    console.WriteText("Esc - Aborts / F1 - Saves App");
    console.CheckIo({FormSegment, 0x002B});
    console.SetTextColor(9);
    console.WriteText(' ' + std::string(24, HorizontalLine));
    console.CheckIo({FormSegment, 0x0041});

    console.SetTextColor(7);
    console.SetTextBackground(0);
    for (int field = 1; field <= CommonFieldCount; ++field) {
        const FieldSpec& fieldSpec = FieldSpecOf(field);
        WriteAt(console, fieldSpec.labelColumn, fieldSpec.labelRow, fieldSpec.label, 0x0066);
        // True for field 9 alone, whose label covers rows 6 and 7 while its input stands on row 7.
        if (!fieldSpec.secondLabelLine.empty())
            WriteAt(console, fieldSpec.labelColumn, fieldSpec.labelRow + 1, fieldSpec.secondLabelLine, 0x007C);
    }
}

void DrawKindLabels(Console& console, ApplicationKind kind)
{
    // Such a kind has no labels to place, yet its fields 12 to 16 can still be edited, because
    // their positions do not depend on the kind.
    if (KindSpecOf(kind) == nullptr)
        return;
    for (int field = CommonFieldCount + 1; field <= FieldCount; ++field) {
        const FieldSpec& place = FieldSpecOf(field);
        WriteAt(console, place.labelColumn, place.labelRow, ScreenLabelOf(field, kind), 0x0093);
    }
}

} // namespace wurp
