/*
 * Runs the whole program against a test backend with scripted keys and checks what is left behind:
 * status, files, screen, palette and time waited. When the keys are queued matters. Keys present
 * before the start cut the intro short, while keys queued by the hook at the first read let it
 * play to its end. The closing screen is recognised by a single line, which lets the other tests
 * check that it is absent.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "app/BoardSettings.h"
#include "app/RunSequence.h"
#include "console/AnsiPictures.h"
#include "console/Palette.h"
#include "support/CourierExample.h"
#include "support/PictureBytes.h"
#include "support/TestBackend.h"

namespace wurp::testing {
namespace {

// The Courier application of the file writer's example, as typed: the two
// two-character fields move on by themselves, the others with Enter.
void QueueCourierApplication(TestBackend& backend)
{
    // Down moves the bar from Artist to Courier and Enter opens that form; F1 saves it after the
    // last answer.
    backend.QueueKey(keys::Down);
    backend.QueueKey(keys::Enter);
    backend.QueueText(courier::Keys);
    backend.QueueKey(keys::F1);
}

// The application is typed at the first read of a key, so the intro plays in full.
void TypeOnceTheMenuWaits(TestBackend& backend)
{
    // The hook can run before many reads, so the lambda keeps its own flag and queues the
    // application once. It has to be mutable to change that copy.
    backend.beforeRead = [&backend, typed = false]() mutable {
        if (!typed)
            QueueCourierApplication(backend);
        typed = true;
    };
}

std::uint64_t WaitedFor(const std::vector<std::uint16_t>& waits)
{
    // The start value sets the type of the sum, so the 16-bit waits are added in 64 bits and
    // cannot wrap.
    return std::accumulate(waits.begin(), waits.end(), std::uint64_t{0});
}

bool ShowsClosingScreen(const ScreenBuffer& screen)
{
    return TextAt(screen, 1, 5, 35) == "Send all applications for WURP to :";
}

TEST(RunSequence, TheWholeRoadEndsOnTheClosingScreenWithTheFileSaved)
{
    TestBackend backend;
    TypeOnceTheMenuWaits(backend);

    EXPECT_EQ(RunProgram(backend), 0);

    EXPECT_EQ(backend.endStatus, 0);
    EXPECT_TRUE(backend.endReport.empty());
    // Exactly one file under the expected name is required before its content is looked up with
    // the index operator, which on a standard map would add a missing entry.
    ASSERT_EQ(backend.files.size(), 1u);
    ASSERT_EQ(backend.files.count("BY-WURP.APP"), 1u);
    EXPECT_EQ(backend.files["BY-WURP.APP"], courier::File);
    EXPECT_EQ(courier::File.size(), 404u);

    const ScreenBuffer& screen = backend.shownScreen;
    EXPECT_EQ(TextAt(screen, 26, 1, 26), "WURP Application Generator");
    EXPECT_TRUE(ShowsClosingScreen(screen));
    EXPECT_EQ(TextAt(screen, 1, 8, static_cast<int>(BoardDialNumber.size())), BoardDialNumber);
    EXPECT_EQ(TextAt(screen, 1, 14, 15), "Include applica");
    EXPECT_EQ(backend.shownCursor, (CursorPosition{1, 16}));

    // Four fades of 63 steps at 10, 25, 10 and 0 ms, then the save's second.
    EXPECT_EQ(WaitedFor(backend.waits), 630u + 1575u + 630u + 1000u);
    EXPECT_EQ(backend.displayPalette, DefaultVgaPalette()) << "the intro hands back the palette it found";
    EXPECT_EQ(backend.pendingKeys(), 0u);
    EXPECT_TRUE(backend.stdOut.empty());
}

TEST(RunSequence, AKeyTypedBeforeTheStartCutsTheIntroAndIsTheMenusFirstKey)
{
    TestBackend backend;
    // Queued before the program starts: the key ends the intro but is not used up by it, so the
    // menu reads it as its choice of the first kind.
    backend.QueueKey(keys::Enter);
    backend.QueueText("x");
    backend.QueueKey(keys::F1);

    EXPECT_EQ(RunProgram(backend), 0);

    ASSERT_EQ(backend.files.count("X-WURP.APP"), 1u) << "Enter chose the first kind";
    // Nothing but the handle was typed, so the labels are followed directly by line ends. The
    // words belong to kind 1, which proves the choice.
    EXPECT_NE(backend.files["X-WURP.APP"].find("\r\nYears        : \r\nFavorite     : \r\n"), std::string::npos)
        << "the Artist's labels";
    // The right side is the full run of 3835 ms; a shorter total shows that the intro was cut.
    EXPECT_LT(WaitedFor(backend.waits), 630u + 1575u + 630u + 1000u);
    EXPECT_EQ(backend.displayPalette, DefaultVgaPalette());
    EXPECT_TRUE(ShowsClosingScreen(backend.shownScreen));
}

TEST(RunSequence, EarlyEndsNeverShowTheClosingScreen)
{
    struct Case {
        const char* name;
        std::vector<Keystroke> keys;
        int status;
        std::string rowOne;
    };
    // The first three cases end through the farewell. In the last, F1 is pressed with no handle:
    // no file is written, and the form's banner is still on row 1.
    const std::vector<Case> cases{
        {"Esc in the menu", {keys::Esc}, 0, "Thanks for aborting the program."},
        {"Q in the menu", {{'Q', 0x10}}, 0, "Thanks for aborting the program."},
        {"Esc in the form", {keys::Enter, {'a', 0x1E}, keys::Esc}, 0, "Thanks for aborting the program."},
        {"an empty handle", {keys::Enter, keys::F1}, 0, std::string(25, ' ') + "WURP Application Generator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestBackend backend;
        // These keys also stand ready before the start, so the intro is cut in each case.
        for (const Keystroke& key : c.keys)
            backend.QueueKey(key);

        EXPECT_EQ(RunProgram(backend), c.status);

        EXPECT_EQ(backend.endStatus, c.status);
        EXPECT_TRUE(backend.files.empty());
        EXPECT_EQ(TextAt(backend.shownScreen, 1, 1, static_cast<int>(c.rowOne.size())), c.rowOne);
        EXPECT_FALSE(ShowsClosingScreen(backend.shownScreen));
    }
}

TEST(RunSequence, BreakInTheMenuEndsWith255)
{
    TestBackend backend;
    bool pressed = false;
    // Break is pressed once, at the first read, which is when the menu is already drawn.
    backend.beforeRead = [&] {
        if (!pressed)
            backend.PressBreak();
        pressed = true;
    };

    EXPECT_EQ(RunProgram(backend), 255);

    EXPECT_EQ(backend.endStatus, 255);
    // The last caption stands on row 16 and is written with a line end, so the cursor waits in
    // column 1 of row 17, where the break mark appears.
    EXPECT_EQ(TextAt(backend.shownScreen, 1, 17, 2), "^C");
    EXPECT_FALSE(ShowsClosingScreen(backend.shownScreen));
}

TEST(RunSequence, RedirectedOutputGetsBothPicturesWhileTheScreensStillShow)
{
    TestBackend backend;
    // Must be set before the run. The file and screen checks below show that redirection changes
    // nothing else for the applicant.
    backend.stdOutIsTerminal = false;
    TypeOnceTheMenuWaits(backend);

    EXPECT_EQ(RunProgram(backend), 0);

    // An exact match, so the captions, form and closing screen must not reach standard output, and
    // the intro has to come before the menu.
    EXPECT_EQ(backend.stdOut, PictureBytes(IntroPicture) + PictureBytes(MenuPicture));
    EXPECT_EQ(backend.files["BY-WURP.APP"], courier::File);
    EXPECT_TRUE(ShowsClosingScreen(backend.shownScreen));
}

} // namespace
} // namespace wurp::testing
