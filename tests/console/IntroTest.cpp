/*
 * Runs the whole intro against a fake backend with a virtual clock and checks its four fades: to
 * black, up on the picture, to black again, and up on a blank screen. The picture goes through the
 * standard output stream, so it reaches either the screen or a redirected file. The fader must
 * capture the palette before ShowIntro runs, which the fixture or the test itself does. Expect()
 * turns the step counts of the last three fades into palette writes and waits, and ExpectFades()
 * compares them with what the backend recorded.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "console/AnsiPictures.h"
#include "console/Console.h"
#include "console/Intro.h"
#include "console/PaletteFader.h"
#include "support/Ends.h"
#include "support/PictureBytes.h"
#include "support/TestBackend.h"

namespace wurp::testing {
namespace {

// Notes, at every show of the screen, whether anything of the picture was on
// it and whether the display palette was black at that moment.
class WatchingBackend : public TestBackend {
public:
    void Show(const ScreenBuffer& screen, CursorPosition cursor) override
    {
        // The base class must still record the screen, since the tests read shownScreen as well.
        TestBackend::Show(screen, cursor);
        bool blank = true;
        for (int i = 0; i < ScreenCells && blank; ++i)
            blank = screen[i].character == ' ';
        if (!blank) {
            ++picturesShown;
            // A default Palette has every component at 0, so any other value means that the
            // picture could be seen while it was being drawn.
            if (displayPalette != Palette{})
                ++picturesShownInColour;
            // Kept as a copy because the intro ends on a cleared screen, where the picture can no
            // longer be compared.
            lastPicture = screen;
        }
    }
    int picturesShown = 0;
    int picturesShownInColour = 0;
    std::optional<ScreenBuffer> lastPicture;
};

// The palette writes and waits of the four fades, from the default palette:
// steps of the fade-in, of the fade-out and of the last fade-up.
struct Fades {
    std::size_t writes;
    std::vector<std::uint16_t> waits;
};

Fades Expect(std::size_t up, std::size_t down, std::size_t last)
{
    // The first fade takes 63 steps whatever happens. Each fade-up makes one extra write, of the
    // captured palette, after its steps: 63, 63, 63 gives 63 + 64 + 63 + 64 = 254 writes, and 1,
    // 1, 1 gives 63 + 2 + 1 + 2 = 68.
    Fades fades{63 + (up + 1) + down + (last + 1), std::vector<std::uint16_t>(63, 10)};
    // The last fade-up runs without delay and so adds nothing here. In full the waits come to 63 *
    // 10 + 63 * 25 + 63 * 10 = 2835.
    fades.waits.insert(fades.waits.end(), up, 25);
    fades.waits.insert(fades.waits.end(), down, 10);
    return fades;
}

void ExpectFades(const TestBackend& backend, const Fades& fades)
{
    EXPECT_EQ(backend.paletteWrites.size(), fades.writes);
    EXPECT_EQ(backend.waits, fades.waits);
    EXPECT_EQ(backend.displayPalette, DefaultVgaPalette());
}

class IntroTest : public ::testing::Test {
protected:
    WatchingBackend backend;
    Console console{backend};
    PaletteFader fader{console};

    void SetUp() override { fader.CapturePalette(); }
};

// Builds its own objects instead of using the fixture, because the start attribute has to be in
// place before the console is constructed.
TEST(IntroEnd, WithoutAKeyRunsAllFourFadesAndEndsOnABlankBlackScreen)
{
    TestBackend backend;
    backend.startAttribute = 0x1E; // yellow on blue
    Console console{backend};
    PaletteFader fader{console};
    fader.CapturePalette();

    ShowIntro(console, fader);

    ExpectFades(backend, Expect(63, 63, 63));
    EXPECT_EQ(std::accumulate(backend.waits.begin(), backend.waits.end(), 0), 2835);
    EXPECT_EQ(backend.clock, 2835u);
    EXPECT_EQ(console.TextAttr(), 0x0E) << "background black, foreground kept";
    for (int i = 0; i < ScreenCells; ++i)
        ASSERT_EQ(backend.shownScreen[i], (Cell{' ', 0x0E})) << i;
    EXPECT_EQ(backend.shownCursor, (CursorPosition{1, 1}));
    EXPECT_EQ(backend.pendingKeys(), 0u);
}

TEST_F(IntroTest, ThePictureIsDrawnWhileThePaletteIsBlack)
{
    ShowIntro(console, fader);

    EXPECT_EQ(backend.picturesShown, static_cast<int>(IntroPicture.size())) << "one show per chunk";
    EXPECT_EQ(backend.picturesShownInColour, 0);

    // The whole picture was on the screen for the fade-in.
    TestBackend reference;
    // Draws the same picture on a second console and compares the complete buffers, so wrong
    // colours fail the test as well as wrong characters.
    Console drawn(reference);
    StdOutStream out(drawn);
    out.Open();
    WriteAnsiPicture(drawn, out, IntroPicture);
    out.Close();
    ASSERT_TRUE(backend.lastPicture.has_value());
    EXPECT_EQ(*backend.lastPicture, reference.shownScreen);
}

// A key cuts short every fade-in that starts after it arrives, and is left
// for the menu to read.
TEST(IntroKey, ShortensTheFadeInsAndStaysQueued)
{
    struct Case {
        const char* when;
        std::optional<std::uint64_t> at; // virtual time; none: before the intro
        Fades fades;
    };
    // The first fade to black takes 63 steps of 10, which is 630. The fade-in adds 63 * 25 = 1575,
    // so the fade-out starts at 2205.
    const std::uint64_t fadeInStart = 630;
    const std::uint64_t fadeOutStart = fadeInStart + 63 * 25;
    // Fades to black ignore keys, but their length depends on how far the fade-in got. A key at
    // 630 + 250 = 880 stops the fade-in after ten steps, the fade-out then needs ten to reach
    // black, and the last fade-up stops after one.
    const Case cases[] = {
        // The fade-in makes one step; the fade-out then has one level to go.
        {"typed before the intro", std::nullopt, Expect(1, 1, 1)},
        {"during the first fade to black", 300, Expect(1, 1, 1)},
        {"after ten steps of the fade-in", fadeInStart + 10 * 25, Expect(10, 10, 1)},
        {"during the fade-out", fadeOutStart + 100, Expect(63, 63, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        TestBackend backend;
        Console console{backend};
        PaletteFader fader{console};
        fader.CapturePalette();
        if (c.at)
            backend.At(*c.at, [&backend] { backend.QueueKey(keys::Enter); });
        else
            backend.QueueKey(keys::Enter);

        ShowIntro(console, fader);

        ExpectFades(backend, c.fades);
        EXPECT_EQ(backend.pendingKeys(), 1u);
        // The intro only looks at the key and does not read it, so Enter is still delivered as 13.
        EXPECT_EQ(console.ReadKey(), 13);
    }
}

TEST_F(IntroTest, RedirectedOutputTakesThePictureInFullBuffersAndTheScreenStaysBlank)
{
    backend.stdOutIsTerminal = false;

    ShowIntro(console, fader);

    const std::string bytes = PictureBytes(IntroPicture);
    EXPECT_EQ(backend.stdOut, bytes);
    ASSERT_FALSE(backend.stdOutWriteSizes.empty());
    for (std::size_t i = 0; i + 1 < backend.stdOutWriteSizes.size(); ++i)
        EXPECT_EQ(backend.stdOutWriteSizes[i], BufferedStream::BufferSize) << i;
    // When the size is an exact multiple of the buffer the remainder is 0, and the last write is a
    // full buffer, not an empty one.
    EXPECT_EQ(backend.stdOutWriteSizes.back(), bytes.size() % BufferedStream::BufferSize == 0
                                                   ? BufferedStream::BufferSize
                                                   : bytes.size() % BufferedStream::BufferSize);
    EXPECT_EQ(backend.picturesShown, 0);
    ExpectFades(backend, Expect(63, 63, 63));
}

TEST_F(IntroTest, AFailedCloseOfTheRedirectedOutputEndsTheProgramBeforeTheFadeIn)
{
    std::size_t size = 0;
    for (std::string_view chunk : IntroPicture)
        size += chunk.size();
    ASSERT_NE(size % BufferedStream::BufferSize, 0u) << "the last bytes must wait for the close";
    backend.stdOutIsTerminal = false;
    // Writes are counted from 0, so this picks the one that Close makes: 300 bytes in buffers of
    // 128 would give full writes 0 and 1, and 300 / 128 = 2 is the write of the last 44 bytes.
    backend.failStdOutWriteAt = size / BufferedStream::BufferSize;
    backend.stdOutError = 162;

    // The failure shows up in the check after the close, so the program ends while the palette is
    // still black and the fade-in never starts.
    const auto end = Ends([&] { ShowIntro(console, fader); });

    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->status, 162);
    EXPECT_EQ(end->report, "Runtime error 162 at 0004:0024.\r\n");
    EXPECT_EQ(backend.paletteWrites.size(), 63u) << "only the first fade to black ran";
}

} // namespace
} // namespace wurp::testing
