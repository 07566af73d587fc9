#!/usr/bin/env python3
"""Builds src/console/AnsiPictures.cpp from the two drawings below.

Each drawing is a grid of cells (glyph, colour). The encoder turns a grid into
ANSI text as the console driver expects it: clear, one positioning per row,
cursor moves over the gaps, a colour setting only where the colour changes,
chunks of at most 75 bytes joined by save/restore cursor inside a row.

    scripts/generate-ansi-pictures.py            rewrite the C++ table
    scripts/generate-ansi-pictures.py --ans DIR  also write DIR/intro.ans, DIR/menu.ans
"""

import argparse
import pathlib
import sys

ESC = "\x1b"
CHUNK_LIMIT = 75
SAVE = ESC + "[s"
RESTORE = ESC + "[u"

# Unicode spelling of the code page 437 glyphs the drawings use.
CP437 = {
    " ": 0x20, "░": 0xB0, "▒": 0xB1, "▓": 0xB2, "█": 0xDB, "▄": 0xDC,
    "▌": 0xDD, "▐": 0xDE, "▀": 0xDF, "╔": 0xC9, "═": 0xCD, "╗": 0xBB,
    "║": 0xBA, "╚": 0xC8, "╝": 0xBC, "┌": 0xDA, "─": 0xC4, "┐": 0xBF,
    "│": 0xB3, "┤": 0xB4, "└": 0xC0, "┘": 0xD9,
}

# ANSI colour order to PC colour numbers.
ANSI_TO_PC = [0, 4, 2, 6, 1, 5, 3, 7]


def apply_setting(state, setting):
    """State is (ansi foreground, bright, ansi background)."""
    fg, bright, bg = state
    for p in setting.split(";"):
        p = int(p)
        if p == 0:
            fg, bright, bg = 7, False, 0
        elif p == 1:
            bright = True
        elif 30 <= p <= 37:
            fg = p - 30
        elif 40 <= p <= 47:
            bg = p - 40
        else:
            raise ValueError(setting)
    return fg, bright, bg


def attribute(state):
    fg, bright, bg = state
    return ANSI_TO_PC[fg] + (8 if bright else 0), ANSI_TO_PC[bg]


class Picture:
    def __init__(self, name, settings, colours, glyphs):
        self.name = name
        self.settings = settings
        self.colours = colours      # colour letter -> (foreground, background)
        self.allowed = glyphs
        self.cells = {}             # (row, column) -> (cp437 byte, fg, bg)

    def draw(self, top_row, glyph_block, colour_block):
        glyph_rows = [l[1:] for l in glyph_block.strip("\n").split("\n")]
        colour_rows = [l[1:] for l in colour_block.strip("\n").split("\n")]
        if len(glyph_rows) != len(colour_rows):
            sys.exit(f"{self.name}: layers differ in height at row {top_row}")
        for i, (g, c) in enumerate(zip(glyph_rows, colour_rows)):
            row = top_row + i
            c = c.ljust(len(g))
            for j, glyph in enumerate(g):
                column = j + 1
                letter = c[j]
                if glyph == " " and letter == " ":
                    continue
                if letter == " ":
                    sys.exit(f"{self.name}: no colour at row {row} column {column}")
                if glyph not in self.allowed:
                    sys.exit(f"{self.name}: glyph {glyph!r} at row {row} column {column}")
                fg, bg = self.colours[letter]
                self.cells[(row, column)] = (CP437.get(glyph, ord(glyph)), fg, bg)

    def wants(self, cell, state):
        byte, fg, bg = cell
        have_fg, have_bg = attribute(state)
        # A full block shows only its foreground.
        return have_fg == fg and (byte == 0xDB or have_bg == bg)

    def encode(self):
        """Returns the picture as a list of rows, each a list of atoms
        (strings that are never split); the first atom positions the row."""
        state = apply_setting((7, False, 0), "40")
        rows = []
        for row in sorted({r for r, _ in self.cells}):
            columns = sorted(c for r, c in self.cells if r == row)
            if columns[-1] >= 80:
                sys.exit(f"{self.name}: row {row} reaches column 80")
            atoms = []
            head = "" if row == 1 else f"{ESC}[{row};1H"
            if columns[0] > 1:
                head += f"{ESC}[{columns[0] - 1}C"
            pending = head
            cursor = columns[0]
            for column in columns:
                if column > cursor:
                    gap = column - cursor
                    move = f"{ESC}[{gap}C"
                    if gap < len(move) and attribute(state)[1] == 0:
                        atoms.append(" " * gap)
                    else:
                        atoms.append(move)
                cell = self.cells[(row, column)]
                if not self.wants(cell, state):
                    setting = self.choose(cell, state, row, column)
                    state = apply_setting(state, setting)
                    pending += f"{ESC}[{setting}m"
                atoms.append(pending + chr(cell[0]))
                pending = ""
                cursor = column + 1
            rows.append(atoms)
        rows[0][0] = f"{ESC}[40m{ESC}[2J" + rows[0][0]
        rows[-1][-1] += f"{ESC}[0m"
        return rows

    def choose(self, cell, state, row, column):
        best = None
        for setting in self.settings:
            after = apply_setting(state, setting)
            if not self.wants(cell, after):
                continue
            # Prefer the setting that also serves the cells that follow.
            run = 0
            c = column + 1
            while (row, c) in self.cells and self.wants(self.cells[(row, c)], after):
                run += 1
                c += 1
            key = (-min(run, 8), len(setting))
            if best is None or key < best[0]:
                best = (key, setting)
        if best is None:
            sys.exit(f"{self.name}: no colour setting draws row {row} column {column}")
        return best[1]

    def chunks(self):
        rows = self.encode()
        chunks = []
        current = ""
        for atoms in rows:
            for i, atom in enumerate(atoms):
                # Room for a save at the end unless the row may end here.
                ends_row = i == len(atoms) - 1
                room = CHUNK_LIMIT if ends_row else CHUNK_LIMIT - len(SAVE)
                if i == 0:
                    if current and len(current) + len(atom) > room:
                        chunks.append(current)
                        current = ""
                    current += atom
                    continue
                if len(current) + len(atom) > room:
                    chunks.append(current + SAVE)
                    current = RESTORE
                current += atom
        chunks.append(current)
        for chunk in chunks:
            assert len(chunk) <= CHUNK_LIMIT, chunk
        return chunks


def cpp_literal(chunk):
    out = []
    previous_hex = False
    for ch in chunk:
        b = ord(ch)
        if b == 0x1B:
            out.append("\\x1B")
            previous_hex = True
        elif b >= 0x80:
            out.append(f"\\x{b:02X}")
            previous_hex = True
        elif ch in '"\\':
            out.append("\\" + ch)
            previous_hex = False
        else:
            # A hex escape would swallow a following hex digit.
            if previous_hex and ch in "0123456789abcdefABCDEF":
                out.append('" "')
            out.append(ch)
            previous_hex = False
    return '"' + "".join(out) + '"'


def main():
    here = pathlib.Path(__file__).resolve().parent
    sys.dont_write_bytecode = True
    sys.path.insert(0, str(here))
    from ansi_drawings import intro, menu

    parser = argparse.ArgumentParser()
    parser.add_argument("--ans", type=pathlib.Path)
    args = parser.parse_args()

    pictures = [intro(Picture), menu(Picture)]
    tables = [(p, p.chunks()) for p in pictures]
    if args.ans:
        args.ans.mkdir(parents=True, exist_ok=True)
        for p, chunks in tables:
            (args.ans / f"{p.name}.ans").write_bytes("".join(chunks).encode("latin-1"))
    for p, chunks in tables:
        print(f"{p.name}: {len(chunks)} chunks, {sum(map(len, chunks))} bytes", file=sys.stderr)

    lines = [
        "// Generated by scripts/generate-ansi-pictures.py from scripts/ansi_drawings.py;",
        "// edit the drawings there and run the script again.",
        "",
        '#include "console/AnsiPictures.h"',
        "",
        "#include <cstdint>",
        "#include <functional>",
        "#include <iterator>",
        "",
        '#include "console/Console.h"',
        "",
        "namespace wurp {",
        "",
        "namespace {",
        "",
        "constexpr std::uint16_t PictureSegment = 0x0004;",
        "constexpr std::uint16_t FirstChunkOffset = 0x0040;",
        "constexpr std::uint16_t ChunkOffsetStep = 0x000C;",
        "",
        "// Both pictures in one table, so that every chunk's write has a place of",
        "// its own in the runtime-error report.",
        "constexpr std::string_view PictureChunks[] = {",
    ]
    for p, chunks in tables:
        lines.append(f"    // {p.name}")
        for chunk in chunks:
            lines.append(f"    {cpp_literal(chunk)},")
    lines.append("};")
    lines.append("")
    lines.append(f"constexpr std::size_t IntroChunkCount = {len(tables[0][1])};")
    lines.append(f"constexpr std::size_t MenuChunkCount = {len(tables[1][1])};")
    lines.append("static_assert(IntroChunkCount + MenuChunkCount == std::size(PictureChunks));")
    lines.append("")
    lines.append(CPP_TAIL)
    out = here.parent / "src" / "console" / "AnsiPictures.cpp"
    out.write_text("\n".join(lines) + "\n", encoding="ascii")


CPP_TAIL = """// The place of a chunk's write: by its position in the table, or by its
// position in the picture for a picture from elsewhere.
std::uint16_t ChunkOffset(AnsiPicture picture, std::size_t index)
{
    const std::string_view* first = std::begin(PictureChunks);
    const std::string_view* last = std::end(PictureChunks);
    const std::string_view* chunk = picture.data() + index;
    const std::less<const std::string_view*> before;
    const std::size_t position = !before(chunk, first) && before(chunk, last)
                                     ? static_cast<std::size_t>(chunk - first)
                                     : index;
    return static_cast<std::uint16_t>(FirstChunkOffset + ChunkOffsetStep * position);
}

} // namespace

const AnsiPicture IntroPicture{PictureChunks, IntroChunkCount};
const AnsiPicture MenuPicture{PictureChunks + IntroChunkCount, MenuChunkCount};

void WriteAnsiPicture(Console& console, StdOutStream& out, AnsiPicture picture)
{
    for (std::size_t i = 0; i < picture.size(); ++i) {
        out.Write(picture[i]);
        console.CheckIo({PictureSegment, ChunkOffset(picture, i)});
    }
}

} // namespace wurp"""


if __name__ == "__main__":
    main()
