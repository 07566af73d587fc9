/*
 * Feeds byte strings to KeyDecoder and compares the key events it appends with the expected ones.
 * One table of inputs serves two tests, which feed each input whole, cut in two at every position
 * and byte by byte, so that the state held between Feed calls is exercised too. Expire stands in
 * for the timeout and comes after Feed where the input ends in a lone ESC or a partial sequence.
 * Event lists are compared as text, so a mismatch prints readable keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/platform/KeyDecoder.h"

namespace wurp::testing {
namespace {

using Events = std::vector<KeyEvent>;

// Leaves breakRequest at its default, so a break can't be built with this helper.
KeyEvent Key(int character, int scanCode)
{
    return KeyEvent{{static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(scanCode)}};
}

// Character and scan code are both 0 here, so the flag alone tells a break from an ordinary key.
// Describe prints it as "(0,0,break)".
const KeyEvent Break{{0, 0}, true};
const KeyEvent EscKey = Key(27, 0x01);
// Keys of the cursor block carry character 224, while function keys and Alt combinations carry 0.
// The scan code then tells the keys of each group apart.
const KeyEvent Up = Key(224, 0x48), Down = Key(224, 0x50), Left = Key(224, 0x4B), Right = Key(224, 0x4D);
const KeyEvent Home = Key(224, 0x47), End = Key(224, 0x4F), PgUp = Key(224, 0x49), PgDn = Key(224, 0x51);
const KeyEvent Ins = Key(224, 0x52), Del = Key(224, 0x53);

// Valid for 1 to 12. The scan codes have a gap after F10, hence the two branches: F(1) gives 0x3B,
// F(10) gives 0x44, F(11) gives 0x85 and F(12) gives 0x86.
KeyEvent F(int number)
{
    return Key(0, number <= 10 ? 0x3A + number : 0x85 + number - 11);
}

// The span points into the caller's characters and owns nothing, so the string must outlive it.
std::span<const std::uint8_t> Bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct Case {
    // A std::string with a length of its own, because one case consists of a single zero byte.
    std::string bytes;
    Events events;
    // The input ends in a lone ESC, which only the timeout completes.
    bool thenTimeout = false;
};

// Each call starts with a new decoder, so no case can inherit a half-read sequence from the one
// before.
Events FeedWhole(const Case& c)
{
    KeyDecoder decoder;
    Events out;
    decoder.Feed(Bytes(c.bytes), out);
    if (c.thenTimeout) {
        decoder.Expire(out);
    }
    return out;
}

const std::vector<Case>& Cases()
{
    // Built on the first call, when the key constants above are already initialised. Some literals
    // are split, as in "\xC3" "a", because the letter would otherwise be read as another hex
    // digit. In the rows for ESC [ M, the three bytes after the M belong to the report: of
    // "\x1B[M\x1B[A\x1B[A" the first ESC [ A is swallowed as those three bytes, and one Up
    // remains.
    static const std::vector<Case> cases = {
        // Typed characters with their US-layout scan codes.
        {"a", {Key('a', 0x1E)}},
        {"A", {Key('A', 0x1E)}},
        {"H", {Key('H', 0x23)}},
        {"P", {Key('P', 0x19)}},
        {"8", {Key('8', 0x09)}},
        {"2", {Key('2', 0x03)}},
        {"0", {Key('0', 0x0B)}},
        {";", {Key(';', 0x27)}},
        {":", {Key(':', 0x27)}},
        {" ", {Key(' ', 0x39)}},
        {"q", {Key('q', 0x10)}},
        {"Z", {Key('Z', 0x2C)}},
        {"@", {Key('@', 0x03)}},
        {"\"", {Key('"', 0x28)}},
        {"/", {Key('/', 0x35)}},
        {"~", {Key('~', 0x29)}},
        {"Q8", {Key('Q', 0x10), Key('8', 0x09)}},
        // Keys that are control bytes.
        {"\r", {Key(13, 0x1C)}},
        {"\n", {Key(13, 0x1C)}},
        {"\x7F", {Key(8, 0x0E)}},
        {"\x08", {Key(8, 0x0E)}},
        {"\t", {Key(9, 0x0F)}},
        {"\x01", {Key(1, 0x1E)}},
        {"\x1A", {Key(26, 0x2C)}},
        {std::string(1, '\0'), {Key(0, 0x03)}},
        {"\x1C", {Key(0x1C, 0x2B)}},
        {"\x1F", {Key(0x1F, 0x0C)}},
        {"\x03", {Break}},
        {"a\x03" "b", {Key('a', 0x1E), Break, Key('b', 0x30)}},
        {"\x1B", {EscKey}, true},
        {"\x1B\x1B", {EscKey, EscKey}, true},
        // The cursor block, xterm, Linux console and rxvt forms, with modifiers.
        {"\x1B[A", {Up}},
        {"\x1B[B", {Down}},
        {"\x1B[C", {Right}},
        {"\x1B[D", {Left}},
        {"\x1BOA", {Up}},
        {"\x1BOB", {Down}},
        {"\x1B[1;5A", {Up}},
        {"\x1B[1;2B", {Down}},
        {"\x1B[a", {Up}},
        {"\x1BOd", {Left}},
        {"\x1B[H", {Home}},
        {"\x1BOH", {Home}},
        {"\x1B[1~", {Home}},
        {"\x1B[7~", {Home}},
        {"\x1B[F", {End}},
        {"\x1BOF", {End}},
        {"\x1B[4~", {End}},
        {"\x1B[8~", {End}},
        {"\x1B[7^", {Home}},
        {"\x1B[5~", {PgUp}},
        {"\x1B[6~", {PgDn}},
        {"\x1B[2~", {Ins}},
        {"\x1B[3~", {Del}},
        {"\x1B[3;5~", {Del}},
        {"\x1B[6$", {PgDn}},
        // Function keys.
        {"\x1BOP", {F(1)}},
        {"\x1BOQ", {F(2)}},
        {"\x1BOR", {F(3)}},
        {"\x1BOS", {F(4)}},
        {"\x1B[1;2P", {F(1)}},
        {"\x1B[1;5S", {F(4)}},
        {"\x1B[11~", {F(1)}},
        {"\x1B[12~", {F(2)}},
        {"\x1B[13~", {F(3)}},
        {"\x1B[14~", {F(4)}},
        {"\x1B[15~", {F(5)}},
        {"\x1B[17~", {F(6)}},
        {"\x1B[18~", {F(7)}},
        {"\x1B[19~", {F(8)}},
        {"\x1B[20~", {F(9)}},
        {"\x1B[21~", {F(10)}},
        {"\x1B[23~", {F(11)}},
        {"\x1B[24~", {F(12)}},
        {"\x1B[15;2~", {F(5)}},
        {"\x1B[[A", {F(1)}},
        {"\x1B[[B", {F(2)}},
        {"\x1B[[E", {F(5)}},
        {"\x1B[Z", {Key(0, 0x0F)}},
        {"\x1BOM", {Key(13, 0x1C)}},
        // Alt with a key.
        {"\x1Bm", {Key(0, 0x32)}},
        {"\x1BM", {Key(0, 0x32)}},
        {"\x1Bx", {Key(0, 0x2D)}},
        {"\x1B" "1", {Key(0, 0x78)}},
        {"\x1B" "0", {Key(0, 0x81)}},
        {"\x1B=", {Key(0, 0x83)}},
        {"\x1B\r", {Key(0, 0x1C)}},
        {"\x1B\x7F", {Key(0, 0x0E)}},
        {"\x1B\x03", {Break}},
        {"\x1B\x1B[A", {EscKey, Up}},
        // UTF-8: characters the code page has, with scan code 0; others vanish.
        {"\xC3\xA9", {Key(0x82, 0)}},
        {"\xC3\x87", {Key(0x80, 0)}},
        {"\xE2\x96\x91", {Key(0xB0, 0)}},
        {"\xE2\x96\x88", {Key(0xDB, 0)}},
        {"\xC2\xA0", {Key(0xFF, 0)}},
        {"\xC2\xA3", {Key(0x9C, 0)}},
        {"\xE2\x82\xAC", {}},
        {"\xF0\x9F\x98\x80", {}},
        {"\xE2\x98\xBA", {}},
        {"\xC2\x80", {}},
        {"\x80", {}},
        {"\xFF", {}},
        {"\xC0\x80", {}},
        {"\xE0\x80\xA9", {}},
        {"\xED\xA0\x80", {}},
        {"\xF4\x90\x80\x80", {}},
        {"\xC3" "a", {Key('a', 0x1E)}},
        {"\xE2\x96\x1B[A", {Up}},
        {"\x1B\xC3\xA9", {EscKey, Key(0x82, 0)}},
        // Sequences no key sends vanish whole, and typing goes on behind them.
        {"\x1B[200~hi\x1B[201~", {Key('h', 0x23), Key('i', 0x17)}},
        {"\x1B[M !!x", {Key('x', 0x2D)}},
        {"\x1B[M\x1B[A\x1B[A", {Up}},
        {"\x1B[<0;10;5Mx", {Key('x', 0x2D)}},
        {"\x1B[<0;10;5mx", {Key('x', 0x2D)}},
        {"\x1B[Ix\x1B[O", {Key('x', 0x2D)}},
        {"\x1B[?1;2c", {}},
        {"\x1B[2;1R", {}},
        {"\x1B[E\x1B[G\x1BOE", {}},
        {"\x1B[99~\x1B[25~\x1B[12345~", {}},
        {"\x1B[1:5A", {}},
        {"\x1B[" + std::string(40, '1') + "~x", {Key('x', 0x2D)}},
        {"\x1B[" + std::string(31, '1') + "~x", {Key('x', 0x2D)}},
        {"\x1BO" + std::string(40, '1') + "Px", {Key('x', 0x2D)}},
        {"\x1B[1\r", {Key(13, 0x1C)}},
        {"\x1B[[\x1B[B", {Down}},
        {"\x1B[[x", {}},
        {"\x1BO\x03", {Break}},
    };
    return cases;
}

std::string Printable(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        // Without the cast, bytes from 0x80 up could be negative where char is signed, and the
        // shift below would index outside the digits.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            static constexpr char hex[] = "0123456789ABCDEF";
            out += "<";
            // The high half comes first, so 0x1B is printed as <1B>.
            out += hex[byte >> 4];
            out += hex[byte & 15];
            out += ">";
        }
    }
    return out;
}

// Prints decimal numbers, so Up reads "(224,72)". An empty list gives an empty string, which is
// how the cases without keys are compared.
std::string Describe(const Events& events)
{
    std::string out;
    for (const KeyEvent& event : events) {
        out += "(" + std::to_string(event.key.character) + "," + std::to_string(event.key.scanCode)
            + (event.breakRequest ? ",break" : "") + ")";
    }
    return out;
}

TEST(KeyDecoderTest, BytesGiveTheKeystrokesOfThePcKeyboard)
{
    for (const Case& c : Cases()) {
        EXPECT_EQ(Describe(FeedWhole(c)), Describe(c.events)) << Printable(c.bytes);
    }
}

TEST(KeyDecoderTest, SplittingTheBytesAnywhereGivesTheSameKeystrokes)
{
    for (const Case& c : Cases()) {
        const std::span<const std::uint8_t> all = Bytes(c.bytes);
        // Both parts are non-empty, so a one-byte input skips this loop and is covered by the
        // byte-by-byte run below.
        for (std::size_t split = 1; split < all.size(); ++split) {
            KeyDecoder decoder;
            Events out;
            decoder.Feed(all.first(split), out);
            decoder.Feed(all.subspan(split), out);
            if (c.thenTimeout) {
                decoder.Expire(out);
            }
            EXPECT_EQ(Describe(out), Describe(c.events)) << Printable(c.bytes) << " split at " << split;
        }
        KeyDecoder decoder;
        Events out;
        for (const std::uint8_t byte : all) {
            decoder.Feed(std::span(&byte, 1), out);
        }
        // After the last byte the decoder may hold something only in the cases that end in a lone
        // ESC. In the rest every sequence, even a discarded one, must be finished.
        EXPECT_EQ(decoder.Pending(), c.thenTimeout) << Printable(c.bytes);
        if (c.thenTimeout) {
            decoder.Expire(out);
        }
        EXPECT_EQ(Describe(out), Describe(c.events)) << Printable(c.bytes) << " byte by byte";
    }
}

// Every input stops in the middle of something, so nothing may come out before Expire. Only the
// lone ESC then turns into a key, and the other beginnings are dropped.
TEST(KeyDecoderTest, TimeoutTurnsALoneEscIntoEscAndDropsPartialSequences)
{
    const std::pair<std::string, Events> cases[] = {
        {"\x1B", {EscKey}},
        {"\x1B[", {}},
        {"\x1B[1;5", {}},
        {"\x1BO", {}},
        {"\x1B[[", {}},
        {"\x1B[M!", {}},
        {"\xE2\x96", {}},
        {"\x1B[" + std::string(40, '1'), {}},
    };
    for (const auto& [bytes, expired] : cases) {
        KeyDecoder decoder;
        Events out;
        decoder.Feed(Bytes(bytes), out);
        EXPECT_TRUE(out.empty()) << Printable(bytes);
        EXPECT_TRUE(decoder.Pending()) << Printable(bytes);
        decoder.Expire(out);
        EXPECT_EQ(Describe(out), Describe(expired)) << Printable(bytes);
        EXPECT_FALSE(decoder.Pending()) << Printable(bytes);
        // What follows is typed, not taken as the rest of the sequence.
        out.clear();
        // Either character could finish a sequence that was still held: after ESC [ the A would
        // give Up, and ~ ends the numbered forms.
        decoder.Feed(Bytes("A~"), out);
        EXPECT_EQ(Describe(out), Describe({Key('A', 0x1E), Key('~', 0x29)})) << Printable(bytes);
    }
}

TEST(KeyDecoderTest, NothingIsHeldAfterCompleteKeysAndExpireThenDoesNothing)
{
    KeyDecoder decoder;
    Events out;
    // One Feed holds a plain character, an escape sequence and a two-byte UTF-8 character, and
    // each must be complete without a timeout.
    decoder.Feed(Bytes("x\x1B[A\xC3\xA9"), out);
    EXPECT_FALSE(decoder.Pending());
    decoder.Expire(out);
    EXPECT_EQ(Describe(out), Describe({Key('x', 0x2D), Up, Key(0x82, 0)}));
}

TEST(KeyDecoderTest, ALongPasteLosesNothing)
{
    std::string paste;
    Events expected;
    for (int i = 0; i < 600; ++i) {
        const char c = static_cast<char>('a' + i % 26);
        paste += c;
        // The scan code comes from the decoder itself, so this test is about the number and order
        // of keys. The codes are checked by the table.
        expected.push_back(Key(c, FeedWhole({std::string(1, c), {}})[0].key.scanCode));
        // Every fiftieth letter is followed by a two-byte character and a CR. This makes 636 bytes
        // but 624 keys.
        if (i % 50 == 49) {
            paste += "\xC3\xA9\r";
            expected.push_back(Key(0x82, 0));
            expected.push_back(Key(13, 0x1C));
        }
    }
    KeyDecoder decoder;
    Events out;
    // The paste arrives in seven pieces, and substr shortens the last one to the 54 bytes left.
    for (std::size_t at = 0; at < paste.size(); at += 97) {
        decoder.Feed(Bytes(std::string_view(paste).substr(at, 97)), out);
    }
    EXPECT_FALSE(decoder.Pending());
    // Stops here when keys were lost or added, before two very long strings are compared.
    ASSERT_EQ(out.size(), expected.size());
    EXPECT_EQ(Describe(out), Describe(expected));
}

} // namespace
} // namespace wurp::testing
