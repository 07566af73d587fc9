/*
 * Checks the conversions between code page 437 bytes, Unicode and UTF-8. A byte has two forms: the
 * character it stands for, from Cp437ToUnicode, and the text drawn for it, from GlyphUtf8. The two
 * agree except for bytes 0x00 and 0xFF, which are drawn as blanks. The way back, UnicodeToCp437,
 * covers fewer characters than the way out, and file names use the character form, not the drawn
 * one.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console/platform/Cp437.h"

namespace wurp::testing {
namespace {

struct GlyphCase {
    std::uint8_t byte;
    char32_t unicode;
    const char* utf8; // what the screen shows
};

TEST(Cp437Test, CharactersMapToTheirPcGlyphs)
{
    // Low bytes such as 0x01 and 0x1B map to pictures and not to control codes, with 0x00 as the
    // exception that keeps U+0000.
    const GlyphCase cases[] = {
        {0x00, 0x0000, " "},      {0x01, 0x263A, "☺"},      {0x02, 0x263B, "☻"},
        {0x0F, 0x263C, "☼"},      {0x1B, 0x2190, "←"},      {0x1F, 0x25BC, "▼"},
        {0x20, 0x0020, " "},      {0x41, 0x0041, "A"},      {0x7E, 0x007E, "~"},
        {0x7F, 0x2302, "⌂"},      {0x80, 0x00C7, "Ç"},      {0x82, 0x00E9, "é"},
        {0x9E, 0x20A7, "₧"},      {0x9F, 0x0192, "ƒ"},      {0xA9, 0x2310, "⌐"},
        {0xB0, 0x2591, "░"},      {0xB1, 0x2592, "▒"},      {0xB2, 0x2593, "▓"},
        {0xB3, 0x2502, "│"},      {0xBA, 0x2551, "║"},      {0xBB, 0x2557, "╗"},
        {0xBC, 0x255D, "╝"},      {0xBF, 0x2510, "┐"},      {0xC0, 0x2514, "└"},
        {0xC4, 0x2500, "─"},      {0xC5, 0x253C, "┼"},      {0xC8, 0x255A, "╚"},
        {0xC9, 0x2554, "╔"},      {0xCD, 0x2550, "═"},      {0xCE, 0x256C, "╬"},
        {0xD9, 0x2518, "┘"},      {0xDA, 0x250C, "┌"},      {0xDB, 0x2588, "█"},
        {0xDC, 0x2584, "▄"},      {0xDD, 0x258C, "▌"},      {0xDE, 0x2590, "▐"},
        {0xDF, 0x2580, "▀"},      {0xE1, 0x00DF, "ß"},      {0xE3, 0x03C0, "π"},
        {0xE6, 0x00B5, "µ"},      {0xF9, 0x2219, "∙"},      {0xFA, 0x00B7, "·"},
        {0xFC, 0x207F, "ⁿ"},      {0xFE, 0x25A0, "■"},      {0xFF, 0x00A0, " "},
    };
    for (const GlyphCase& c : cases) {
        // The byte is converted to int because a stream would print an 8-bit value as a character.
        SCOPED_TRACE(::testing::Message() << "byte " << std::hex << int{c.byte});
        EXPECT_EQ(Cp437ToUnicode(c.byte), c.unicode);
        EXPECT_EQ(GlyphUtf8(c.byte), c.utf8);
    }
}

TEST(Cp437Test, EveryByteHasItsOwnCharacterAndShowsAsItsUtf8)
{
    std::set<char32_t> seen;
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t unicode = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
        // insert() reports false in second when the value is already in the set, so two bytes that
        // share a character fail here. A shared character would leave the way back with two
        // possible answers.
        EXPECT_TRUE(seen.insert(unicode).second) << "byte " << byte << " repeats U+" << std::hex << static_cast<std::uint32_t>(unicode);
        // These two are left out because a blank is drawn for them in place of their own
        // character.
        if (byte != 0x00 && byte != 0xFF) {
            std::string utf8;
            AppendUtf8(utf8, unicode);
            EXPECT_EQ(GlyphUtf8(static_cast<std::uint8_t>(byte)), utf8) << "byte " << byte;
        }
    }
}

TEST(Cp437Test, PrintableCharactersRoundTripAndOthersHaveNoByte)
{
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t unicode = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
        // Bytes below 0x20 and 0x7F have glyphs but no way back: 0x01 gives U+263A, and U+263A
        // gives -1. The result must be wider than a byte, since -1 has to differ from 0xFF.
        const bool printable = (byte >= 0x20 && byte <= 0x7E) || byte >= 0x80;
        EXPECT_EQ(UnicodeToCp437(unicode), printable ? byte : -1) << "byte " << byte;
    }
    EXPECT_EQ(UnicodeToCp437(U'é'), 0x82);
    EXPECT_EQ(UnicodeToCp437(0x00A0), 0xFF);
    // U+0007 and U+0080 would fit in a byte, but must not be passed through as if the code were
    // already a code page 437 value. The larger values must not be cut down to their low byte
    // either: U+0100 would become 0.
    for (const char32_t absent : {char32_t{0x0000}, char32_t{0x0007}, char32_t{0x0080}, char32_t{0x20AC},
                                  char32_t{0x0100}, char32_t{0x1F600}, char32_t{0x10FFFF}}) {
        EXPECT_EQ(UnicodeToCp437(absent), -1) << "U+" << std::hex << static_cast<std::uint32_t>(absent);
    }
}

TEST(Cp437Test, Utf8EncodingOfEachLength)
{
    // The cases cover one to four bytes, with U+07FF as the last value that fits in two. U+00E9 is
    // 3 * 64 + 0x29, so it becomes 0xC0 + 3 = C3h and 0x80 + 0x29 = A9h.
    const std::pair<char32_t, std::string> cases[] = {
        {U'A', "A"},
        {0x00E9, "\xC3\xA9"},
        {0x07FF, "\xDF\xBF"},
        {0x2591, "\xE2\x96\x91"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0x1F600, "\xF0\x9F\x98\x80"},
    };
    for (const auto& [unicode, utf8] : cases) {
        // Starts with text in the string to show that AppendUtf8 adds to it and does not replace
        // it.
        std::string out = "x";
        AppendUtf8(out, unicode);
        EXPECT_EQ(out, "x" + utf8) << "U+" << std::hex << static_cast<std::uint32_t>(unicode);
    }
}

TEST(Cp437Test, FileNamesBecomeUtf8)
{
    EXPECT_EQ(Cp437NameToUtf8("AB-WURP.APP"), "AB-WURP.APP");
    EXPECT_EQ(Cp437NameToUtf8("\x82T-WURP.APP"), "éT-WURP.APP");
    // Even a byte from the control range becomes its glyph in a name.
    EXPECT_EQ(Cp437NameToUtf8("\xDB\x01-WURP.APP"), "█☺-WURP.APP");
    // Byte 0xFF stays a no-break space, C2h A0h, in a name although the screen shows a blank for
    // it. This keeps it distinct from an ordinary space.
    EXPECT_EQ(Cp437NameToUtf8("\xFF-WURP.APP"), "\xC2\xA0-WURP.APP");
    EXPECT_EQ(Cp437NameToUtf8(""), "");
}

} // namespace
} // namespace wurp::testing
