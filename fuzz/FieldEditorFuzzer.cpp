// Any keystrokes into the field editor, called again and again as the form
// does, from any field, any maximum and any answer that fits. Properties:
// the answer never grows past its maximum, the field number stays in 1 to
// 16, every return leaves light grey on black and the cursor on the screen,
// F1 keeps the field, and the only ways out of the program are the abort
// and the break key, which the (0, 0) keystroke stands for here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzCheck.h"
#include "console/Console.h"
#include "form/ApplicationTables.h"
#include "form/FieldEditor.h"
#include "support/Ends.h"
#include "support/TestBackend.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace wurp;
    using namespace wurp::testing;

    FuzzedDataProvider input(data, size);
    const auto maxLength = input.ConsumeIntegralInRange<std::int16_t>(1, 255);
    std::int16_t fieldNumber = input.ConsumeIntegralInRange<std::int16_t>(1, FieldCount);
    const std::int16_t fieldCount = FieldCount;
    std::string answer = input.ConsumeRandomLengthString(static_cast<std::size_t>(maxLength));
    const auto column = input.ConsumeIntegralInRange<std::uint8_t>(1, 80);
    const auto row = input.ConsumeIntegralInRange<std::uint8_t>(1, 25);

    std::vector<Keystroke> script;
    while (input.remaining_bytes() >= 2) {
        const auto character = input.ConsumeIntegral<std::uint8_t>();
        const auto scanCode = input.ConsumeIntegral<std::uint8_t>();
        script.push_back(Keystroke{character, scanCode});
    }
    TestBackend backend;
    // Each key is pressed just before it is read, so a break comes when it is typed.
    std::size_t nextKey = 0;
    backend.beforeRead = [&] {
        if (backend.pendingKeys() > 0 || nextKey == script.size())
            return;
        const Keystroke key = script[nextKey++];
        if (key == keys::Break)
            backend.PressBreak();
        else
            backend.QueueKey(key);
    };
    Console console(backend);
    console.GotoXY(column, row);

    try {
        const auto end = Ends([&] {
            for (;;) {
                const std::int16_t before = fieldNumber;
                bool done = false;
                EditField(console, maxLength, fieldNumber, fieldCount, answer, done);
                Require(answer.size() <= static_cast<std::size_t>(maxLength), "the answer fits its maximum");
                Require(fieldNumber >= 1 && fieldNumber <= FieldCount, "the field number stays in 1 to 16");
                Require(!done || fieldNumber == before, "F1 keeps the field");
                Require(console.TextAttr() == 0x07, "the editor leaves light grey on black");
                const CursorPosition cursor = console.Cursor();
                Require(cursor.column >= 1 && cursor.column <= 80 && cursor.row >= 1 && cursor.row <= 25,
                        "the cursor stays on the screen");
            }
        });
        Require(end.has_value() && (end->status == 0 || end->status == 255) && end->report.empty(),
                "only Esc (status 0) or the break key (255) ends the program");
    } catch (const ScriptExhausted&) {
        Require(answer.size() <= static_cast<std::size_t>(maxLength), "the answer fits its maximum");
        Require(fieldNumber >= 1 && fieldNumber <= FieldCount, "the field number stays in 1 to 16");
    }
    return 0;
}
