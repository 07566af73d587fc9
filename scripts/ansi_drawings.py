"""The two drawings, cell by cell.

Each picture is two aligned layers, one line per screen row from row 1; a
line starts at column 1 after the "|". The glyph layer shows the code page
437 glyphs as Unicode; the colour layer gives each drawn cell a colour
letter. A blank glyph under a letter is a written space; a blank under a
blank is left alone.
"""

INTRO_SETTINGS = ["0", "0;1", "0;31", "0;1;31", "0;1;33", "0;1;30", "0;31;41", "0;1;31;41",
                  "0;1;33;41", "0;1;30;41", "0;1;47", "40", "41"]
# letter: (foreground, background) as PC colour numbers
INTRO_COLOURS = {
    "g": (7, 0), "W": (15, 0), "r": (4, 0), "R": (12, 0), "Y": (14, 0), "D": (8, 0),
    "a": (4, 4), "b": (12, 4), "c": (14, 4), "d": (8, 4), "w": (15, 7),
}

# A phoenix: head and neck, body lit from the upper right, a tail of fire and
# two wings whose feathers burn from yellow down to ash.
INTRO_GLYPHS = """
|                                     ▄▄▄▄
|                                    ▓░▓▌█▄
|                                      ▓▒░▀
|                                      ▒██
|                                      ▒██
|                                     ▓▒▓█
|                                     ▓▒▓█
|                                     ▒▒▓█
|                                     ▒▒▓▓
|                             ▄▄▄▒▓▓▓▓░▒▓▓█████▄▄▄
|                          ▄▒░▒▒▒▓▓▓████████████████▄▒
|                        ▓▓▒▒░░▒▒▒▓▓▓▓████████████████▓
|                        ▓▓▓▒▒░░░▒▒▒▓▓▓▓▓█████████████▓
|                          ▓▓▒▒░░░▒▒▒▓▓▓▓▓▓██████████▀
|               ▄▄▄▄▄████▓▓▒▒░░▒▒▓▓▓▓▓▓▓▓▓▓▓▓▓▓█████▄▄▄▄▄▄▄▄▄
|         ▄▄▄██▓█▒▓█▒▓█▒▓█▒▓▓▒░░▒▒▒▓▓▓▓▓▓▓▓▓▓▓▒▓█▒▓█▒▓█▒▓█▒▓███▄▄▄▄
|           ▓█░▓█░▓█░▓█░▓█▓▓▓▒▒░░▒▒▒▓▓▓▓▓▓▓▓▓▒ ▓█░▓█░▓█░▓█░▓█░▓█▀▀
|           ▒▓░▒▓░▒▓░▒▓░▒▓ ▓▓▓▒▒░░▒▒▒▓▓▓▓▓▓▓▒  ▒▓░▒▓░▒▓░▒▓░▒▓░▒▓
|          ▓█░▓█░▓█░▓█░▓█  ▓▓▓▓▒░░░▒▒▒▒▓▓▒▒░    ▓█░▓█░▓█░▓█░▓█░▓█
|          ▒▓░▒▓░▒▓░▒▓ ▀    ▓▓▓▓▒▒░░░▒▒▒▒▒░▒     ▀ ▒▓░▒▓░▒▓░▒▓░▒▓
|         ░▒░░▒░░▒ ▀        ▓▓▓▓▓▒▒░░░░░░░▒          ▀  ▀ ░▒░░▒░░▒
|         ▒▒░▒▒ ▀            ▓█▓▀▓█▓▀▓██▓▀                 ▀ ▒▒░▒▒
|         ▀  ▀                ▀▀  ▀▀  ▀▀                      ▀  ▀
"""

INTRO_COLOUR_LAYER = """
|                                     RRRR
|                                    rbbWRg
|                                      rabg
|                                      bRR
|                                      bRR
|                                     rbbR
|                                     rbbR
|                                     abbR
|                                     abbb
|                             rRRbbbbrbbbbRRRRRRRR
|                          rabbbbbbbRRRRRRRRRRRRRRRRRw
|                        rraabbbbbbbbbRRRRRRRRRRRRRRRRb
|                        rrraabbbbbbbbbbbRRRRRRRRRRRRRb
|                          rraabbbbbbbbbbbbRRRRRRRRRRR
|               YYYYYYYYYrraabbbbbbbbbbbbbbbbbbYYYYYYYYYYYYYY
|         YYYYYcYccYccYccYcrrabbbbbbbbbbbbbbbbccYccYccYccYccYYYYYYY
|           cYrcYrcYrcYrcYrrraabbbbbbbbbbbbbbb cYrcYrcYrcYrcYrcYYY
|           ccrccrccrccrcc rrraabbbbbbbbbbbbb  ccrccrccrccrccrcc
|          bRrbRrbRrbRrbR  rrrrabbbbbbbbbbbb    bRrbRrbRrbRrbRrbR
|          bbrbbrbbrbb r    rrrraabbbbbbbbba     r bbrbbrbbrbbrbb
|         dbrdbrdb D        rrrrraabbbbbbba          D  D dbrdbrdb
|         darda D            rbbrbRRbbRRbR                 D darda
|         D  D                rr  rR  RR                      D  D
"""

MENU_SETTINGS = ["0", "0;1", "0;34", "0;33", "0;1;33", "0;1;31", "0;1;30", "40"]
MENU_COLOURS = {
    "g": (7, 0), "W": (15, 0), "B": (1, 0), "y": (6, 0), "Y": (14, 0), "R": (12, 0), "D": (8, 0),
}

# The title in slanted strokes, the menu box (its inside is the menu's), and
# the worm in its cap that asks to be let in, with its application beside it.
MENU_GLYPHS = """
|                 ▐██     ▐██  ▐██   ▐██  ▐███████   ▐███████
|                ▐██▌    ▐██▌ ▐██▌  ▐██▌ ▐██   ▐██  ▐██   ▐██
|                ▐██     ▐██  ▐██   ▐██  ▐██   ▐██  ▐██   ▐██
|               ▐██▌▐██ ▐██▌ ▐██▌  ▐██▌ ▐██▌  ▐██▌ ▐██▌  ▐██▌
|               ▐██ ▐██ ▐██  ▐██   ▐██  ▐███████   ▐███████
|              ▐███▐███▐███▄▐███▄ ▐███▄▐███▐████▄ ▐████████▄
|              ▐███▐███▐███ ▐███  ▐███ ▐███ ▐██   ▐███
|             ▐████████████▐██████████▐████ ▐███ ▐████
|              ▐████▐█████  ▐████████ ▐███  ▐███ ▐███
|              ▀▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀  ▀▀▀▀  ▀▀▀▀ ▀▀▀▀
|                        ╔═════════════════════════════╗
|                        ║                             ║
|                        ║                             ║
|                        ║                             ║
|                        ║                             ║
|                        ║                             ║
|                        ╚══════════════════════ ▄███▄ ╝  ┌────────┐
|                                             ▄█████████▄ │Wurp Me!│
|                      ▄▄▄▄▄          ▄▄▄▄▄    ██▄███▄██ ┌┤Wurp Me!│
|                    ▄██▀▀████▄     ▄██▀▀███▄  ███▄▄▄███  └────────┘
|                  ▄██▀     ▀████▄▄██▀    ▀███▄▄███████▀
|                 ███          ▀▀▀▀▀         ▀▀▀▀▀▀▀
|               ▄██▀                                     ▄▄▄▄▄▄▄
|               ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀
"""

MENU_COLOUR_LAYER = """
|                 BYY     BYY  BYY   BYY  BYYYYYYY   BYYYYYYY
|                BYYY    BYYY BYYY  BYYY BYY   BYY  BYY   BYY
|                BYY     BYY  BYY   BYY  BYY   BYY  BYY   BYY
|               BYYYBYY BYYY BYYY  BYYY BYYY  BYYY BYYY  BYYY
|               BYY BYY BYY  BYY   BYY  BYYYYYYY   BYYYYYYY
|              BYYDBYYDBYYDDBYYDD BYYDDBYYDBYYDDD BYYDDDDDDD
|              BYYDBYYDBYYD BYYD  BYYD BYYD BYY   BYYD
|             BYYYYYYYYYYDDBYYYYYYYYDDBYYDD BYYD BYYDD
|              BYYYDBYYYDD  BYYYYYYDD BYYD  BYYD BYYD
|              BBDDDBBDDD   BBDDDDDD  BBDD  BBDD BBDD
|                        BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB
|                        B                             B
|                        B                             B
|                        B                             B
|                        B                             B
|                        B                             B
|                        BBBBBBBBBBBBBBBBBBBBBBBByyyyyBB  YYYYYYYYYY
|                                             yyyyyyyyyyy YYYYYYYYYY
|                      RRRRR          RRRRR    RRDRRRDRR YYYYYYYYYYY
|                    RRRRRRRRRR     RRRRRRRRR  RRRDDDRRR  YYYYYYYYYY
|                  RRRR     RRRRRRRRRR    RRRRRRRRRRRRRR
|                 RRR          RRRRR         RRDDDDD
|               RRRR                                     WWWWWWW
|               WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW
"""


def intro(picture):
    p = picture("intro", INTRO_SETTINGS, INTRO_COLOURS, " ░▒▓█▄▌▐▀")
    p.draw(1, INTRO_GLYPHS, INTRO_COLOUR_LAYER)
    return p


def menu(picture):
    p = picture("menu", MENU_SETTINGS, MENU_COLOURS, " █▄▌▐▀╔═╗║╚╝┌─┐│┤└┘Wurp Me!")
    p.draw(1, MENU_GLYPHS, MENU_COLOUR_LAYER)
    return p
