/*
 * Runs RunKindMenu on a scripted TestBackend and checks the screen, the cursor, the files and how
 * the run ends. Keys are queued before the run, and a hook copies the shown screen and cursor
 * before each key read, so the shots give the menu's state between keys. A read past the end of
 * the script throws ScriptExhausted, which Ends does not catch, so a script has to lead the menu
 * to its end. Tests that loop over cases which end the run build a new backend and console each
 * time, to keep keys, files and screens apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/AnsiPictures.h"
#include "console/Console.h"
#include "menu/KindMenu.h"
#include "support/Ends.h"
#include "support/PictureBytes.h"
#include "support/ScreenAssertions.h"
#include "support/TestBackend.h"

namespace wurp::testing {
namespace {

struct Shot {
    ScreenBuffer screen;
    CursorPosition cursor;
};

// Indexed by kind - 1. The leading blanks belong to the expected text, and the longest caption has
// 23 characters, so padding to the bar's 24 columns cannot underflow.
const std::string Captions[] = {
    "   Apply for Artist",
    "  Apply for Couriers",
    "   Apply for Coders",
    " Apply for Distro Site",
    " Apply for Other Member",
};

// Keeps the screen as it stands each time the menu waits for a key.
class KindMenuTest : public ::testing::Test {
protected:
    KindMenuTest()
    {
        // The backend calls this before it takes a key, so shots[n] shows the effect of the first
        // n keys, and shots[0] the menu before any key.
        backend.beforeRead = [this] { shots.push_back({backend.shownScreen, backend.shownCursor}); };
    }

    std::optional<ProgramEnd> Run()
    {
        return Ends([this] { RunKindMenu(console); });
    }

    // Declared before the console, which is constructed from it: members are initialised in order
    // of declaration.
    TestBackend backend;
    Console console{backend};
    std::vector<Shot> shots;
};

// The menu as it waits with the bar on `selection` (1 to 5), made from the
// screen at its first wait.
ScreenBuffer WithBarOn(ScreenBuffer screen, int selection)
{
    // Recolours just the 24 columns of the five entries and leaves the characters alone. Selection
    // 3 gives 11 + 3, so row 14 gets 0x0F and the other four rows 0x07.
    for (int row = 12; row <= 16; ++row)
        for (int column = 29; column <= 52; ++column)
            screen.At(column, row).attribute = row == 11 + selection ? 0x0F : 0x07;
    return screen;
}

TEST_F(KindMenuTest, WritesTheCaptionsIntoTheBoxWithTheBarOnTheFirst)
{
    // Puts 17 characters on row 1, so that the check for 17 blanks there proves that the picture
    // cleared them.
    console.WriteText("an earlier screen");
    backend.QueueKey(keys::Esc);
    Run();
    ASSERT_FALSE(shots.empty());
    const ScreenBuffer& screen = shots.front().screen;

    for (int kind = 1; kind <= 5; ++kind) {
        const int row = 11 + kind;
        const std::string& caption = Captions[kind - 1];
        // The caption is padded to the full bar: the first has 19 characters and so 5 blanks
        // behind it.
        EXPECT_EQ(TextAt(screen, 29, row, 24), caption + std::string(24 - caption.size(), ' ')) << row;
        for (int column = 29; column <= 52; ++column)
            EXPECT_EQ(screen.At(column, row).attribute, kind == 1 ? 0x0F : 0x07) << column << ',' << row;
        // The rest of the interior stays as the picture left it: blank on black.
        for (int column : {26, 27, 28, 53, 54}) {
            EXPECT_EQ(screen.At(column, row).character, ' ') << column << ',' << row;
            // The mask keeps the background bits of the attribute, so the test leaves the
            // foreground of these blanks open.
            EXPECT_EQ(screen.At(column, row).attribute & 0x70, 0) << column << ',' << row;
        }
        EXPECT_EQ(screen.At(25, row), (Cell{0xBA, 0x01})) << row;
        EXPECT_EQ(screen.At(55, row), (Cell{0xBA, 0x01})) << row;
    }
    EXPECT_EQ(screen.At(25, 11), (Cell{0xC9, 0x01}));
    // The corners stand in columns 25 and 55, which leaves the 29 columns 26 to 54 for the top
    // edge.
    EXPECT_EQ(TextAt(screen, 26, 11, 29), std::string(29, '\xCD'));
    EXPECT_EQ(screen.At(55, 11), (Cell{0xBB, 0x01}));
    EXPECT_EQ(screen.At(25, 17), (Cell{0xC8, 0x01}));
    EXPECT_EQ(TextAt(screen, 26, 17, 22), std::string(22, '\xCD'));
    EXPECT_EQ(screen.At(55, 17), (Cell{0xBC, 0x01}));
    EXPECT_EQ(TextAt(screen, 1, 1, 17), std::string(17, ' ')) << "the picture clears the screen";

    EXPECT_EQ(shots.front().cursor, (CursorPosition{1, 17}));
    EXPECT_EQ(console.TextAttr(), 0x07);
    EXPECT_TRUE(backend.stdOut.empty()) << "the picture went to the terminal's screen";
}

TEST_F(KindMenuTest, MovesTheBarOneEntryAtATimeWithoutWrappingAround)
{
    struct Case {
        const char* name;
        std::vector<Keystroke> keys;
        int selection;
    };
    const Keystroke p{'p', 0x19}, bigP{'P', 0x19}, two{'2', 0x03}, h{'h', 0x23}, bigH{'H', 0x23},
        eight{'8', 0x09};
    // Some extended keys carry a scan code equal to the character code of a menu key: 0x50 is 'P',
    // 0x48 is 'H' and 0x32, from Alt+M, is '2'. The last cases push past an end: seven downward
    // keys from entry 1 stop at 5, and six followed by h give 4, which shows that surplus presses
    // are not stored up.
    const std::vector<Case> cases{
        {"Down of the cursor block", {keys::Down}, 2},
        {"Down of the keypad", {keys::KeypadDown}, 2},
        {"p", {p}, 2},
        {"P", {bigP}, 2},
        {"2", {two}, 2},
        {"Alt+M gives the scan code of 2", {keys::AltM}, 2},
        {"Up of the cursor block", {keys::Down, keys::Down, keys::Up}, 2},
        {"Up of the keypad", {keys::Down, keys::Down, keys::KeypadUp}, 2},
        {"h", {p, p, h}, 2},
        {"H", {p, p, bigH}, 2},
        {"8", {p, p, eight}, 2},
        {"three down to Coders", {keys::Down, p, two}, 4},
        {"Up on the first entry", {keys::Up}, 1},
        {"h on the first entry", {h, eight}, 1},
        {"Down on the last entry", {p, p, p, p, p, keys::Down, two}, 5},
        {"down to the last and one up", {p, p, p, p, p, p, h}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestBackend caseBackend;
        Console caseConsole(caseBackend);
        std::vector<Shot> caseShots;
        caseBackend.beforeRead = [&] { caseShots.push_back({caseBackend.shownScreen, caseBackend.shownCursor}); };
        for (const Keystroke& key : c.keys)
            caseBackend.QueueKey(key);
        // Esc ends the run, so the last shot is the one taken while the menu waits for Esc, after
        // every key of the case has acted.
        caseBackend.QueueKey(keys::Esc);

        Ends([&] { RunKindMenu(caseConsole); });

        // One key and the Esc make at least two reads. With a single shot, front and back would be
        // the same screen.
        ASSERT_GE(caseShots.size(), 2u);
        ExpectSameScreen(caseShots.back().screen, WithBarOn(caseShots.front().screen, c.selection));
        EXPECT_EQ(caseShots.back().cursor, (CursorPosition{1, 17}));
    }
}

TEST_F(KindMenuTest, OtherKeysChangeNothing)
{
    const Keystroke down = keys::Down;
    // Starts from the third entry, where a wrong move up or down would both show; on the first or
    // last entry one of them would be hidden.
    backend.QueueKeys({down, down});
    // 'M' shares the scan code 0x32 with Alt+M but has a character code of its own, so it must not
    // count as '2'.
    const std::vector<Keystroke> ignored{
        keys::Tab,  {' ', 0x39}, keys::Left, keys::Right, keys::F1, keys::F2, keys::Home, keys::End,
        {224, 0x49} /* Page Up */, {224, 0x52} /* Insert */, {224, 0x53} /* Delete */, keys::Backspace,
        {'0', 0x0B}, {'1', 0x02}, {'3', 0x04}, {'4', 0x05}, {'5', 0x06}, {'6', 0x07}, {'7', 0x08},
        {'9', 0x0A}, {'a', 0x1E}, {'g', 0x22}, {'j', 0x24}, {'k', 0x25}, {'o', 0x18}, {'z', 0x2C},
        {'M', 0x32}, {';', 0x27}, {0x81, 0}, {0, 0x3D} /* F3 */,
    };
    for (const Keystroke& key : ignored)
        backend.QueueKey(key);
    backend.QueueKey(keys::Esc);

    const auto end = Run();

    // The Esc behind the ignored keys still ends the program, so none of them left the menu early
    // or swallowed it.
    ASSERT_TRUE(end.has_value());
    // The shot before the first ignored key shows the bar on the third entry;
    // every later one is the same screen.
    ASSERT_GE(shots.size(), 3 + ignored.size());
    const Shot& onCoders = shots[2];
    ExpectSameScreen(onCoders.screen, WithBarOn(shots.front().screen, 3));
    for (std::size_t i = 3; i < shots.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectSameScreen(shots[i].screen, onCoders.screen);
        EXPECT_EQ(shots[i].cursor, onCoders.cursor);
    }
    EXPECT_EQ(backend.bells, 0);
}

TEST_F(KindMenuTest, EscQAndPageDownEndWithTheAbortScreen)
{
    const struct {
        const char* name;
        Keystroke key;
    } cases[] = {
        {"Esc", keys::Esc},
        {"q", {'q', 0x10}},
        {"Q", {'Q', 0x10}},
        {"Page Down gives the scan code of Q", keys::PageDown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestBackend caseBackend;
        Console caseConsole(caseBackend);
        // The Enter is bait: a menu that read on after the ending key would take it, and
        // pendingKeys would drop to 0.
        caseBackend.QueueKeys({keys::Down, c.key, keys::Enter});

        const auto end = Ends([&] { RunKindMenu(caseConsole); });

        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->status, 0);
        EXPECT_TRUE(end->report.empty());
        EXPECT_EQ(RowText(caseBackend.shownScreen, 1), "Thanks for aborting the program." + std::string(48, ' '));
        EXPECT_EQ(RowText(caseBackend.shownScreen, 2), "Have a nice WURP'ing day." + std::string(55, ' '));
        for (int row = 3; row <= ScreenRows; ++row)
            EXPECT_EQ(RowText(caseBackend.shownScreen, row), std::string(80, ' ')) << row;
        EXPECT_EQ(caseBackend.shownCursor, (CursorPosition{1, 4}));
        EXPECT_EQ(caseBackend.pendingKeys(), 1u) << "the Enter behind it was never read";
        EXPECT_TRUE(caseBackend.files.empty());
    }
}

TEST_F(KindMenuTest, EnterRunsTheFormOfTheSelectedKindAndReturnsAfterTheSave)
{
    // The first file label of each kind, before answer 12.
    const std::string firstKindLabels[] = {
        "Years        : ", "Area Codes   : ", "Laguages     : ", "Board Name   : ", "What the     : ",
    };
    for (int kind = 1; kind <= 5; ++kind) {
        SCOPED_TRACE(kind);
        TestBackend caseBackend;
        Console caseConsole(caseBackend);
        // The bar starts on kind 1, so kind 3 needs two Downs.
        for (int i = 1; i < kind; ++i)
            caseBackend.QueueKey(keys::Down);
        caseBackend.QueueKey(keys::Enter);
        // Answers the handle, from which the file name AB-WURP.APP comes; F1 then saves with the
        // other fields empty.
        caseBackend.QueueText("ab");
        caseBackend.QueueKey(keys::F1);
        caseBackend.QueueKey(keys::Enter);

        const auto end = Ends([&] { RunKindMenu(caseConsole); });

        EXPECT_FALSE(end.has_value()) << "the menu returns to the run sequence";
        EXPECT_EQ(caseBackend.pendingKeys(), 1u) << "nothing is read after the save";
        ASSERT_EQ(caseBackend.files.count("AB-WURP.APP"), 1u);
        const std::string& file = caseBackend.files["AB-WURP.APP"];
        EXPECT_NE(file.find("\r\nHandle       : ab\r\n"), std::string::npos);
        // The line breaks on both sides pin a whole line: the label starts it and no answer
        // follows.
        EXPECT_NE(file.find("\r\n" + firstKindLabels[kind - 1] + "\r\n"), std::string::npos) << file;
        // The save screen stays up: the menu draws nothing more.
        EXPECT_EQ(TextAt(caseBackend.shownScreen, 1, 4, 20), "Saving Application..");
    }
}

TEST_F(KindMenuTest, RedirectedOutputTakesThePictureWhileTheScreenShowsTheCaptions)
{
    backend.stdOutIsTerminal = false;
    backend.QueueKey(keys::Esc);
    Run();

    // With standard output redirected the picture's bytes go there, so the screen holds the
    // captions without box or border.
    EXPECT_EQ(backend.stdOut, PictureBytes(MenuPicture));
    ASSERT_FALSE(shots.empty());
    const ScreenBuffer& screen = shots.front().screen;
    for (int row = 1; row <= ScreenRows; ++row) {
        if (row >= 12 && row <= 16) {
            const std::string& caption = Captions[row - 12];
            EXPECT_EQ(TextAt(screen, 1, row, 28), std::string(28, ' ')) << row;
            EXPECT_EQ(TextAt(screen, 29, row, static_cast<int>(caption.size())), caption);
            EXPECT_EQ(screen.At(29, row).attribute, row == 12 ? 0x0F : 0x07);
        } else {
            EXPECT_EQ(RowText(screen, row), std::string(80, ' ')) << row;
        }
    }
}

TEST_F(KindMenuTest, AFailedCloseOfTheRedirectedOutputIsARuntimeError)
{
    const std::size_t size = PictureBytes(MenuPicture).size();
    // Bytes go out in blocks of 128, and size / 128 is the 0-based index of the partial last one.
    // With 300 bytes, writes 0 and 1 carry 128 each and write 2 the remaining 44, so the failure
    // hits the close.
    ASSERT_NE(size % 128, 0u) << "the last bytes must wait in the buffer for the close";
    backend.stdOutIsTerminal = false;
    backend.failStdOutWriteAt = size / 128;
    backend.stdOutError = 152;
    backend.QueueKey(keys::Esc);

    const auto end = Run();

    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->status, 152);
    EXPECT_EQ(end->report, "Runtime error 152 at 0001:0027.\r\n");
    EXPECT_TRUE(shots.empty()) << "no key is read";
}

TEST_F(KindMenuTest, BreakWritesTheCaretAtTheCursorAndEndsWith255)
{
    bool pressed = false;
    // Replaces the fixture's hook, so shots stays empty and the checks below read the backend's
    // last shown screen. The hook runs before the queue is examined, so the break it queues is
    // there for that same read. The flag limits it to one press.
    backend.beforeRead = [&] {
        if (!pressed)
            backend.PressBreak();
        pressed = true;
    };

    const auto end = Run();

    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->status, 255);
    EXPECT_EQ(TextAt(backend.shownScreen, 1, 17, 2), "^C");
    EXPECT_EQ(backend.shownCursor, (CursorPosition{1, 18}));
    // The menu is still on the screen, so a break does not go through the abort screen.
    EXPECT_EQ(TextAt(backend.shownScreen, 29, 12, 19), Captions[0]);
    EXPECT_TRUE(backend.files.empty());
}

} // namespace
} // namespace wurp::testing
