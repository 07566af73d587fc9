#pragma once

namespace wurp {

class Console;
class PaletteFader;

// Draws the intro picture behind a black palette, fades it in and out and
// leaves a blank black screen with the captured palette. Reads no key: a key
// typed before or during it cuts the fade-ins short and stays queued.
void ShowIntro(Console& console, PaletteFader& fader);

} // namespace wurp
