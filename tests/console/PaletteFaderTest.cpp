/*
 * Checks the palette fades by looking at each palette the fader writes and each wait it makes. The
 * fader keeps a captured palette as its target and a working palette that the steps change.
 * FadeToBlack lowers the working palette to zero, and FadeUp raises it towards the captured one
 * and finishes by writing the captured palette itself. The working palette can therefore differ
 * from the display, and the next fade starts from the working one. CapturePalette has to come
 * before any fade.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "console/Console.h"
#include "console/PaletteFader.h"
#include "support/TestBackend.h"

namespace wurp::testing {
namespace {

class PaletteFaderTest : public ::testing::Test {
protected:
    TestBackend backend;
    Console console{backend};
    PaletteFader fader{console};

    // Sets the display directly, so the fader picks up a known palette, and clears the record so
    // that the counts in the tests start at zero.
    void Capture(const Palette& palette)
    {
        backend.displayPalette = palette;
        fader.CapturePalette();
        backend.paletteWrites.clear();
    }
    static int Largest(const Palette& palette)
    {
        // The largest component decides how many steps a fade to black takes, as each step lowers
        // it by one.
        return *std::max_element(palette.components.begin(), palette.components.end());
    }
};

TEST_F(PaletteFaderTest, FadeToBlackFromTheVgaPaletteTakes63Steps)
{
    Capture(DefaultVgaPalette());
    fader.FadeToBlack(10);
    ASSERT_EQ(backend.paletteWrites.size(), 63u);
    EXPECT_EQ(backend.waits, std::vector<std::uint16_t>(63, 10));
    // The brightest component starts at 63, so the first step leaves 62 and the 63rd reaches 0.
    EXPECT_EQ(Largest(backend.paletteWrites[0]), 62);
    EXPECT_EQ(backend.paletteWrites[0].Red(4), 41) << "every component drops by one a step";
    EXPECT_EQ(backend.displayPalette, Palette{});
}

TEST_F(PaletteFaderTest, FadeToBlackOnBlackMakesOneStep)
{
    Capture(DefaultVgaPalette());
    fader.FadeToBlack(10);
    backend.paletteWrites.clear();
    backend.waits.clear();
    // The check for black comes after a step, so even a black palette costs one write and one
    // wait.
    fader.FadeToBlack(7);
    ASSERT_EQ(backend.paletteWrites.size(), 1u);
    EXPECT_EQ(backend.paletteWrites[0], Palette{});
    EXPECT_EQ(backend.waits, (std::vector<std::uint16_t>{7}));
}

TEST_F(PaletteFaderTest, FadeUpReturnsToTheCapturedPaletteAndNeverPassesIt)
{
    Palette captured;
    // Two different heights show that each component stops at its own target: after three steps
    // both are at 3, then red goes on to 5 while blue stays.
    captured.Red(1) = 5;
    captured.Blue(200) = 3;
    Capture(captured);
    fader.FadeToBlack(0);
    backend.paletteWrites.clear();
    fader.FadeUp(25);
    // Five steps up plus the final write of the captured palette.
    ASSERT_EQ(backend.paletteWrites.size(), 6u);
    EXPECT_EQ(backend.paletteWrites[2].Red(1), 3);
    EXPECT_EQ(backend.paletteWrites[2].Blue(200), 3);
    EXPECT_EQ(backend.paletteWrites[2].Green(1), 0) << "a captured 0 stays 0";
    EXPECT_EQ(backend.paletteWrites[4], captured);
    EXPECT_EQ(backend.paletteWrites[5], captured);
    EXPECT_EQ(fader.WorkingPalette(), captured);
    // There is one wait for each step and none after the final write.
    EXPECT_EQ(backend.waits, (std::vector<std::uint16_t>(5, 25)));
}

TEST_F(PaletteFaderTest, FadeUpOnTheCapturedPaletteMakesOneStepThatChangesNothing)
{
    Capture(DefaultVgaPalette());
    // As with the fade to black, one step is made before the fader sees that it is done. The
    // second write is the closing one.
    fader.FadeUp(25);
    ASSERT_EQ(backend.paletteWrites.size(), 2u);
    EXPECT_EQ(backend.paletteWrites[0], DefaultVgaPalette());
    EXPECT_EQ(backend.paletteWrites[1], DefaultVgaPalette());
}

TEST_F(PaletteFaderTest, AWaitingKeyEndsFadeUpAfterOneStepAndStaysQueued)
{
    Capture(DefaultVgaPalette());
    fader.FadeToBlack(0);
    backend.paletteWrites.clear();
    // The key is looked for after a step, so one step from black raises the largest component to 1
    // before the fade is cut short.
    backend.QueueKey(keys::Enter);
    fader.FadeUp(25);
    ASSERT_EQ(backend.paletteWrites.size(), 2u);
    EXPECT_EQ(Largest(backend.paletteWrites[0]), 1);
    EXPECT_EQ(backend.displayPalette, DefaultVgaPalette()) << "the display jumps to full brightness";
    EXPECT_EQ(Largest(fader.WorkingPalette()), 1) << "the working palette stays where the step left it";
    EXPECT_EQ(backend.pendingKeys(), 1u);
    EXPECT_EQ(console.ReadKey(), 13);

    // The next fade starts from the working palette, not from what is shown.
    backend.paletteWrites.clear();
    fader.FadeToBlack(10);
    // The working palette is one level above black, so a single step is enough although the
    // display shows full brightness.
    ASSERT_EQ(backend.paletteWrites.size(), 1u);
    EXPECT_EQ(backend.paletteWrites[0], Palette{});
}

TEST_F(PaletteFaderTest, APendingSecondStepCountsAsAWaitingKey)
{
    Capture(DefaultVgaPalette());
    fader.FadeToBlack(0);
    backend.QueueKey(keys::Up);
    // Takes the first half of the key off the queue. The backend has nothing left, so FadeUp has
    // to ask the console and not the queue whether a key waits.
    EXPECT_EQ(console.ReadKey(), 0);
    backend.paletteWrites.clear();
    fader.FadeUp(0);
    EXPECT_EQ(backend.paletteWrites.size(), 2u);
    // The fade has not used up the second half.
    EXPECT_EQ(console.ReadKey(), 72);
}

TEST_F(PaletteFaderTest, NoDelayMeansNoWaiting)
{
    Capture(DefaultVgaPalette());
    fader.FadeToBlack(0);
    fader.FadeUp(0);
    EXPECT_TRUE(backend.waits.empty());
    // 63 steps down, then 63 steps up plus the closing write, so a delay of 0 still makes every
    // step.
    EXPECT_EQ(backend.paletteWrites.size(), 63u + 64u);
}

} // namespace
} // namespace wurp::testing
