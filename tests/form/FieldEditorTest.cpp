/*
 * Runs the single-field editor against scripted keystrokes and checks the answer, the next field
 * number, the screen, the cursor and the keys left unread. Scripts are built with T() and the +
 * operators, and FieldBench queues them, shows the existing answer and calls EditField, which
 * changes its arguments in place. Tests in which Esc or the break key ends the program wrap the
 * call in Ends() and look at the exit status and the final screen instead of an outcome. The last
 * test covers the hexadecimal formatting helpers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/Console.h"
#include "form/FieldEditor.h"
#include "support/Ends.h"
#include "support/TestBackend.h"

namespace wurp::testing {
namespace {

using Script = std::vector<Keystroke>;

// Turns text into keystrokes of the main keyboard block, pairing each character with the scan code
// ScanCodeOf gives it. The scan code matters because a typed '8' and Keypad8 share a character and
// differ in nothing else. The cast to an unsigned byte keeps characters above 127 from turning
// negative.
Script T(std::string_view text)
{
    Script script;
    for (char c : text)
        script.push_back(Keystroke{static_cast<std::uint8_t>(c), ScanCodeOf(c)});
    return script;
}

// The left script is taken by value, so appending to it leaves the caller's script unchanged.
Script operator+(Script script, const Script& more)
{
    script.insert(script.end(), more.begin(), more.end());
    return script;
}

Script operator+(Script script, Keystroke key)
{
    script.push_back(key);
    return script;
}

// Lets an expression begin with a single key, as in keys::Backspace + T("x"). There is no overload
// for two bare keys, so a script that starts with two of them is written as Script{...}.
Script operator+(Keystroke key, const Script& more)
{
    return Script{key} + more;
}

constexpr Keystroke CtrlA{1, 0x1E};
constexpr Keystroke CtrlG{7, 0x22};
constexpr Keystroke CtrlEnter{10, 0x1C};
constexpr Keystroke Delete{224, 0x53};
constexpr Keystroke Insert{224, 0x52};
constexpr Keystroke F11{0, 0x85};
constexpr Keystroke AltQ{0, 0x10};
// Shares its first byte, 224, with Delete and Insert and is told apart by the zero scan code. The
// editor must store this one as the character 0xE0 and ignore the other two.
constexpr Keystroke Alpha{224, 0};
constexpr Keystroke KeypadEnter{13, 0xE0};
// The keypad digits carry a digit as their character, yet the editor must treat them as Up and
// Down because of their scan codes.
constexpr Keystroke Keypad8{'8', 0x48};
constexpr Keystroke Keypad2{'2', 0x50};

// The field's input area starts here; the answer already there is shown.
constexpr int InputColumn = 24;
constexpr int InputRow = 10;

// What EditField left in its reference arguments: the edited text, the field to visit next and
// whether the form is to be saved.
struct Outcome {
    std::string answer;
    std::int16_t field;
    bool done;
};

// A console on a fresh backend with one field on it.
struct FieldBench {
    // Shows the answer as the form does and runs the editor behind it.
    Outcome Edit(int maxLength, int field, std::string answer, const Script& script)
    {
        // The answer is written first because the editor takes over at the cursor, which WriteText
        // leaves behind the last character: with "ab" that is column 24 + 2 = 26.
        console.SetTextColor(15);
        console.GotoXY(InputColumn, InputRow);
        console.WriteText(answer);
        // The colour has to be back at 7 before the editor starts, since the tests expect
        // attribute 0x07 once it returns.
        console.SetTextColor(7);
        for (const Keystroke key : script)
            backend.QueueKey(key);
        // Taken after the answer is drawn and before the editor runs, so any difference from it
        // was made by the editor.
        before = backend.shownScreen;
        const auto length = static_cast<std::int16_t>(maxLength);
        auto number = static_cast<std::int16_t>(field);
        const std::int16_t count = 16;
        bool done = false;
        // The answer, number and done are updated in place. When Esc or a break ends the program
        // inside this call, no outcome is returned.
        EditField(console, length, number, count, answer, done);
        return {answer, number, done};
    }

    // Must stay declared before the console: members are initialised in this order, and the
    // console is constructed from the backend.
    TestBackend backend;
    Console console{backend};
    ScreenBuffer before;
};

TEST(FieldEditor, FollowsTheKeysToTheNextField)
{
    struct Case {
        const char* what;
        int maxLength;
        int field;
        std::string answer;
        Script keys;
        std::string answerAfter;
        int fieldAfter;
        bool done;
        // Keys still queued afterwards; they show at which key the editor stopped reading.
        std::size_t keysLeft;
    };
    // Field numbers wrap at 16 in both directions, and F1 keeps the number but sets done. For
    // "12x" with length 2, the '2' fills the field, the number goes from 3 to 4 and 'x' stays
    // queued. A field that is already full on entry waits for a key instead of moving on. There,
    // typed H and P act as Up and Down, their character codes 0x48 and 0x50 being the scan codes
    // of those keys, while a typed semicolon must not act as F1.
    const std::vector<Case> cases{
        {"typing, then Enter", 16, 1, "", T("ab") + keys::Enter, "ab", 2, false, 0},
        {"Backspace removes the last character", 16, 1, "", T("ab") + keys::Backspace + keys::Enter, "a", 2, false, 0},
        {"Backspace on an empty answer", 16, 1, "", keys::Backspace + T("x") + keys::Enter, "x", 2, false, 0},
        {"typing on behind an answer", 16, 4, "ab", T("c") + keys::Enter, "abc", 5, false, 0},
        {"a filled field moves on by itself", 2, 3, "", T("12x"), "12", 4, false, 1},
        {"a filled last field wraps to the first", 2, 16, "", T("12"), "12", 1, false, 0},
        {"Enter in the last field", 16, 16, "", Script{keys::Enter}, "", 1, false, 0},
        {"Down in the last field", 16, 16, "", Script{keys::Down}, "", 1, false, 0},
        {"Down of the keypad", 16, 5, "", Script{keys::KeypadDown}, "", 6, false, 0},
        {"Up in the first field", 16, 1, "ab", Script{keys::Up}, "ab", 16, false, 0},
        {"Up of the keypad", 16, 7, "", Script{keys::KeypadUp}, "", 6, false, 0},
        {"keypad 8 with Num Lock is Up", 16, 5, "", Script{Keypad8}, "", 4, false, 0},
        {"keypad 2 with Num Lock is Down", 16, 5, "", Script{Keypad2}, "", 6, false, 0},
        {"the digits of the main block type", 16, 5, "", T("82") + keys::Enter, "82", 6, false, 0},
        {"Enter of the keypad", 16, 5, "", Script{KeypadEnter}, "", 6, false, 0},
        {"F1 saves", 16, 3, "", T("a") + keys::F1 + T("z"), "a", 3, true, 1},
        {"F1 saves a field with room left", 16, 4, "abc", keys::F1 + T("z"), "abc", 4, true, 1},
        // A full field.
        {"full: Enter", 2, 5, "ab", Script{keys::Enter}, "ab", 6, false, 0},
        {"full: Down", 2, 16, "ab", Script{keys::Down}, "ab", 1, false, 0},
        {"full: Down of the keypad", 2, 5, "ab", Script{keys::KeypadDown}, "ab", 6, false, 0},
        {"full: Up", 12, 7, "abcdefghijkl", Script{keys::Up}, "abcdefghijkl", 6, false, 0},
        {"full: Up in the first field wraps to the last", 2, 1, "ab", Script{keys::Up}, "ab", 16, false, 0},
        {"full: H is Up", 2, 5, "ab", T("H"), "ab", 4, false, 0},
        {"full: P is Down", 2, 5, "ab", T("P"), "ab", 6, false, 0},
        {"full: other characters do nothing", 2, 5, "ab", T("xhp8 2;") + keys::Enter, "ab", 6, false, 0},
        {"full: other extended keys do nothing", 2, 5, "ab",
         Script{keys::F2, keys::Left, keys::Home, keys::AltM, keys::Tab, keys::Enter}, "ab", 6, false, 0},
        {"full: F1 saves", 2, 5, "ab", keys::F1 + T("z"), "ab", 5, true, 1},
        {"full: a typed semicolon does not save", 2, 5, "ab", T(";") + keys::Enter, "ab", 6, false, 0},
        {"full: nor does one after another extended key", 2, 5, "ab", keys::F2 + T(";") + keys::Enter, "ab", 6, false,
         0},
        {"full: Backspace, then typing fills it again", 2, 5, "ab", keys::Backspace + T("zy"), "az", 6, false, 1},
        {"full: Backspace, then Enter", 2, 5, "ab", Script{keys::Backspace, keys::Enter}, "a", 6, false, 0},
        {"full: Backspace, then Up in typing", 2, 1, "ab", Script{keys::Backspace, keys::Up}, "a", 16, false, 0},
        {"full: Backspace, then F1", 2, 5, "ab", Script{keys::Backspace, keys::F1}, "a", 5, true, 0},
        // Keys that produce no character.
        {"keys without a character are not stored", 16, 1, "",
         Script{keys::Left, keys::Right, keys::Home, keys::End, keys::PageDown, Delete, Insert, keys::F2, F11,
                keys::AltM, AltQ, keys::Tab, CtrlA, CtrlG, CtrlEnter} +
             T("a") + keys::Enter,
         "a", 2, false, 0},
        {"keys without a character take no place", 2, 3, "", keys::Left + T("a") + keys::F2 + T("b"), "ab", 4, false,
         0},
        {"an alpha is a character", 16, 1, "", Script{Alpha, keys::Enter}, "\xE0", 2, false, 0},
    };
    for (const Case& c : cases) {
        // A new bench for each case keeps leftover keys and screen contents from reaching the next
        // one.
        FieldBench bench;
        const Outcome outcome = bench.Edit(c.maxLength, c.field, c.answer, c.keys);
        EXPECT_EQ(outcome.answer, c.answerAfter) << c.what;
        EXPECT_EQ(outcome.field, c.fieldAfter) << c.what;
        EXPECT_EQ(outcome.done, c.done) << c.what;
        EXPECT_EQ(bench.backend.pendingKeys(), c.keysLeft) << c.what;
        EXPECT_EQ(bench.console.TextAttr(), 0x07) << "colours restored: " << c.what;
    }
}

TEST(FieldEditor, EchoesWhiteOnBlueAndErasesWithTheCursorOnTheBlank)
{
    FieldBench bench;
    // After these keys 'a' stands in column 24, column 25 is the erased cell and column 26 was not
    // typed in.
    bench.Edit(16, 1, "", T("ab") + keys::Backspace + keys::Enter);
    const ScreenBuffer& screen = bench.backend.shownScreen;
    EXPECT_EQ(screen.At(InputColumn, InputRow), (Cell{'a', 0x1F}));
    EXPECT_EQ(screen.At(InputColumn + 1, InputRow), (Cell{' ', 0x1F}));
    // The editor colours just the cells it writes, so this one must look as it did before the
    // call.
    EXPECT_EQ(screen.At(InputColumn + 2, InputRow), bench.before.At(InputColumn + 2, InputRow));
    EXPECT_EQ(bench.backend.shownCursor, (CursorPosition{InputColumn + 1, InputRow}));
}

TEST(FieldEditor, BackspaceInAFullFieldErasesItsLastCell)
{
    FieldBench bench;
    // Backspace removes the 'c' from column 26 and 'z' takes its place, which fills the field
    // again and ends the edit without an Enter. The cursor then stands in column 27.
    bench.Edit(3, 5, "abc", keys::Backspace + T("z"));
    EXPECT_EQ(TextAt(bench.backend.shownScreen, InputColumn, InputRow, 4), "abz ");
    // The bench drew "abc" with attribute 0x0F, so 0x1F here proves that the cell was rewritten by
    // the editor.
    EXPECT_EQ(bench.backend.shownScreen.At(InputColumn + 2, InputRow).attribute, 0x1F);
    EXPECT_EQ(bench.backend.shownCursor, (CursorPosition{InputColumn + 3, InputRow}));
}

TEST(FieldEditor, KeysThatDoNothingLeaveTheScreenAlone)
{
    const struct {
        const char* what;
        int maxLength;
        std::string answer;
        Script keys;
    } cases[] = {
        {"Backspace on an empty answer", 16, "", Script{keys::Backspace, keys::Enter}},
        {"keys without a character", 16, "ab",
         Script{keys::Left, keys::F2, keys::Tab, CtrlG, CtrlEnter, keys::AltM, keys::Enter}},
        {"a full field", 2, "ab", T("x;") + keys::F2 + keys::Right + keys::Enter},
    };
    for (const auto& c : cases) {
        FieldBench bench;
        // Neither the ignored keys nor the final Enter may move the cursor away from the end of
        // the answer.
        const CursorPosition start{InputColumn + static_cast<int>(c.answer.size()), InputRow};
        bench.Edit(c.maxLength, 1, c.answer, c.keys);
        EXPECT_EQ(bench.backend.shownScreen, bench.before) << c.what;
        EXPECT_EQ(bench.backend.shownCursor, start) << c.what;
        // CtrlG has character code 7, the bell, and would ring if the editor echoed it.
        EXPECT_EQ(bench.backend.bells, 0) << c.what;
    }
}

TEST(FieldEditor, EscAbortsWithLightGreyOnBlack)
{
    // In typing mode and in a full field.
    for (const int maxLength : {16, 2}) {
        FieldBench bench;
        // With length 16 the 'c' is typed before Esc; with length 2 the field is already full and
        // ignores it. Both paths must end the same way.
        const auto end = Ends([&] { bench.Edit(maxLength, 1, "ab", T("c") + keys::Esc + T("d")); });
        ASSERT_TRUE(end.has_value()) << maxLength;
        EXPECT_EQ(end->status, 0);
        const ScreenBuffer& screen = bench.backend.shownScreen;
        EXPECT_EQ(TextAt(screen, 1, 1, 32), "Thanks for aborting the program.");
        EXPECT_EQ(screen.At(1, 1).attribute, 0x07) << maxLength;
        // Checking the last cell as well as the first shows that the colour reaches across the
        // whole screen.
        EXPECT_EQ(screen.At(80, 25).attribute, 0x07) << maxLength;
    }
}

TEST(FieldEditor, BreakEndsTheProgramAtOnce)
{
    struct Case {
        const char* what;
        int maxLength;
        std::string answer;
        Script keys;
        int breakAtRead;    // the break key goes down while this read waits
        std::string shown;  // from the input column
    };
    // In "after typing", reads 1 and 2 deliver 'a' and 'b', and the break comes during read 3,
    // when the queue is already empty. In the third case a key is waiting, but the break must win
    // over it.
    const std::vector<Case> cases{
        {"on an empty field", 16, "", {}, 1, "^C"},
        {"after typing", 16, "", T("ab"), 3, "ab^C"},
        {"while a key without a character is read", 16, "a", Script{keys::Left}, 1, "a^C"},
        {"in a full field", 2, "ab", {}, 1, "ab^C"},
    };
    for (const Case& c : cases) {
        FieldBench bench;
        int reads = 0;
        // Runs ahead of each read, which lets the test press the break key at a chosen read
        // without threads or timing.
        bench.backend.beforeRead = [&] {
            if (++reads == c.breakAtRead)
                bench.backend.PressBreak();
        };
        const auto end = Ends([&] { bench.Edit(c.maxLength, 1, c.answer, c.keys); });
        ASSERT_TRUE(end.has_value()) << c.what;
        // Differs from Esc, which ends with status 0.
        EXPECT_EQ(end->status, 255) << c.what;
        EXPECT_TRUE(end->report.empty()) << c.what;
        const ScreenBuffer& screen = bench.backend.shownScreen;
        EXPECT_EQ(TextAt(screen, InputColumn, InputRow, static_cast<int>(c.shown.size())), c.shown) << c.what;
        // The cursor ends at the start of the row below the field, here column 1 of row 11.
        EXPECT_EQ(bench.backend.shownCursor, (CursorPosition{1, InputRow + 1})) << c.what;
        EXPECT_EQ(reads, c.breakAtRead) << "no key is read after the break: " << c.what;
    }
}

TEST(HexWord, GivesUpperCaseDigits)
{
    // The width is fixed: small values are padded with zeros, so 0x3B gives "003B" as a word and
    // 0x0A gives "0A" as a byte.
    const std::vector<std::pair<std::uint16_t, std::string>> words{
        {0x0000, "0000"}, {0x003B, "003B"}, {0x0048, "0048"}, {0x0050, "0050"}, {0xABCD, "ABCD"}, {0xFFFF, "FFFF"},
        {0x1234, "1234"}};
    for (const auto& [value, text] : words)
        EXPECT_EQ(HexWord(value), text);
    const std::vector<std::pair<std::uint8_t, std::string>> bytes{{0, "00"}, {255, "FF"}, {0x0A, "0A"}, {0xA0, "A0"}};
    for (const auto& [value, text] : bytes)
        EXPECT_EQ(HexByte(value), text);
}

} // namespace
} // namespace wurp::testing
