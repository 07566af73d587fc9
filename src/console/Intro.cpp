#include "console/Intro.h"

#include <cstdint>

#include "console/AnsiPictures.h"
#include "console/Console.h"
#include "console/PaletteFader.h"

namespace wurp {

namespace {
constexpr std::uint16_t IntroSegment = 0x0004;
} // namespace

void ShowIntro(Console& console, PaletteFader& fader)
{
    console.ClearScreen();
    StdOutStream out(console);
    out.Open();
    console.CheckIo({IntroSegment, 0x0010});
    // The screen is still empty: this fade only blackens the palette, so the
    // picture is drawn unseen.
    fader.FadeToBlack(10);
    WriteAnsiPicture(console, out, IntroPicture);
    out.Close();
    console.CheckIo({IntroSegment, 0x0024});
    fader.FadeUp(25);
    fader.FadeToBlack(10);
    console.SetTextBackground(0);
    console.ClearScreen();
    fader.FadeUp(0);
}

} // namespace wurp
