/*
 * Shows the menu picture with the five captions and moves a bar over them until a kind is chosen.
 * The bar is a change of colour over text already on the screen, so the picture and captions are
 * drawn once, before the loop. ReadMenuKey lets through just the keys that the loop handles. Enter
 * runs the whole form from inside the loop, so control leaves the menu after the form is done.
 */
#include "menu/KindMenu.h"

#include <cstdint>

#include "app/Shell.h"
#include "console/AnsiPictures.h"
#include "console/AttrPainter.h"
#include "console/CodeLocation.h"
#include "console/Console.h"
#include "console/Keystroke.h"
#include "console/UpperCase.h"
#include "form/ApplicationTables.h"
#include "form/FormDriver.h"

namespace wurp {

namespace {

constexpr std::uint16_t MenuSegment = 0x0001;

// The captions stand inside the picture's box, from column 29 of row 12.
constexpr std::uint8_t CaptionColumn = 29;
// Added to the kind it gives the caption's row: 12 for kind 1 and 16 for kind 5.
constexpr std::uint8_t RowAboveFirstCaption = 11;
constexpr std::uint8_t BarLength = 24;
constexpr std::uint8_t BarAttribute = 0x0F;
constexpr std::uint8_t EntryAttribute = 0x07;

bool IsMenuKey(std::uint8_t key)
{
    // Extended Up and Down arrive as 0 and then the scan code 0x48 or 0x50, the same values as 'H'
    // and 'P'. The 0 is rejected here, so arrows, letters and the digits 8 and 2 all move the bar.
    switch (key) {
    case EnterKey:
    case EscKey:
    case '2':
    case '8':
    case 'H':
    case 'P':
    case 'Q':
        return true;
    default:
        return false;
    }
}

// Rows of the painter count from 0, so kind k's row is painted as k + 10.
void PaintEntry(Console& console, ApplicationKind kind, std::uint8_t attribute)
{
    PaintAttr(console, static_cast<std::uint8_t>(kind + RowAboveFirstCaption - 1), CaptionColumn,
              attribute, BarLength, 0);
}

void DrawMenu(Console& console)
{
    // The picture goes through standard output and so follows a redirection; the captions below
    // are written to the console instead.
    StdOutStream out(console);
    out.Open();
    console.CheckIo({MenuSegment, 0x0012});
    WriteAnsiPicture(console, out, MenuPicture);
    out.Close();
    console.CheckIo({MenuSegment, 0x0027});

    console.SetTextColor(7);
    for (ApplicationKind kind = Artist; kind <= KindCount; ++kind) {
        console.GotoXY(CaptionColumn, static_cast<std::uint8_t>(RowAboveFirstCaption + kind));
        // The loop stays within kinds 1 to 5, so the lookup cannot return nullptr.
        console.WriteLine(KindSpecOf(kind)->menuCaption);
        console.CheckIo({MenuSegment, 0x0058});
    }
}

std::uint8_t ReadMenuKey(Console& console)
{
    std::uint8_t key = 0;
    // Folding to upper case before the test makes a small q, h or p work too.
    do
        key = UpperCase(console.ReadKey());
    while (!IsMenuKey(key));
    return key;
}

} // namespace

void RunKindMenu(Console& console)
{
    DrawMenu(console);

    ApplicationKind selection = Artist;
    bool done = false;
    while (!done) {
        PaintEntry(console, selection, BarAttribute);
        const std::uint8_t key = ReadMenuKey(console);
        if (key == 'Q' || key == EscKey) {
            AbortProgram(console);
        } else if (key == EnterKey) {
            RunForm(console, selection);
            done = true;
        } else if (key == 'P' || key == '2') {
            // The old entry loses its bar before the selection changes. At either end the
            // selection stays put, and the next round paints the bar back on the same entry.
            PaintEntry(console, selection, EntryAttribute);
            if (selection < KindCount)
                ++selection;
        } else if (key == 'H' || key == '8') {
            PaintEntry(console, selection, EntryAttribute);
            if (selection > Artist)
                --selection;
        }
    }
}

} // namespace wurp
