#pragma once

#include <span>
#include <string_view>

namespace wurp {

class Console;
class StdOutStream;

// A full-screen picture as chunks of code page 437 text with embedded ANSI
// escape sequences, each chunk at most 75 bytes and sent by one write.
using AnsiPicture = std::span<const std::string_view>;

extern const AnsiPicture IntroPicture;
// Leaves its box, rows 12-16 and columns 26-54, blank for the menu captions.
extern const AnsiPicture MenuPicture;

// Sends the chunks in order through a stream the caller has opened.
void WriteAnsiPicture(Console& console, StdOutStream& out, AnsiPicture picture);

} // namespace wurp
