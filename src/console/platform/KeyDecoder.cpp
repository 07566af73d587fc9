/*
 * Recognises keys in a terminal's byte stream with a state machine that takes one byte at a time.
 * From the ground state a plain byte becomes an event at once, while ESC or a UTF-8 lead byte
 * opens a state that gathers further bytes until the key is complete, unknown or broken off. State
 * survives between Feed calls, so a sequence may arrive in pieces. Because a lone ESC looks like
 * the start of a longer sequence, the caller checks Pending and calls Expire once input pauses. A
 * byte that breaks a sequence off is fed again from the ground state, where it can begin the next
 * key.
 */
#include "console/platform/KeyDecoder.h"

#include <optional>

#include "console/platform/Cp437.h"

namespace wurp {
namespace {

constexpr std::uint8_t Esc = 0x1B;
constexpr std::uint8_t CursorBlock = 224;

// US-layout scan codes of the printable ASCII characters, 20h to 7Eh.
constexpr std::uint8_t PrintableScanCodes[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, // space ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35, // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, // 0-7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35, // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, // @ A-G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, // H-O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, // P-W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C, // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, // ` a-g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, // h-o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, // p-w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,       // x y z { | } ~
};

constexpr std::uint8_t ScanUp = 0x48, ScanDown = 0x50, ScanLeft = 0x4B, ScanRight = 0x4D;
constexpr std::uint8_t ScanHome = 0x47, ScanEnd = 0x4F, ScanPgUp = 0x49, ScanPgDn = 0x51;
constexpr std::uint8_t ScanIns = 0x52, ScanDel = 0x53, ScanTab = 0x0F, ScanEnter = 0x1C;

constexpr Keystroke CursorKey(std::uint8_t scanCode) { return {CursorBlock, scanCode}; }

// F1-F10 are 3Bh-44h; F11 and F12 come later on the enhanced keyboard.
constexpr Keystroke FunctionKey(int number)
{
    // F1 gives 3Ah + 1 = 3Bh and F10 gives 44h; F11 gives 85h and F12 gives 86h.
    return {0, static_cast<std::uint8_t>(number <= 10 ? 0x3A + number : 0x85 + number - 11)};
}

// The keystroke of a byte 00h-7Fh other than ESC, outside any sequence.
Keystroke SingleByteKey(std::uint8_t byte)
{
    if (byte >= 0x20 && byte < 0x7F) {
        // Entry 0 is the space, so `A` (41h) reads entry 33, which is 1Eh.
        return Keystroke{byte, PrintableScanCodes[byte - 0x20]};
    }
    switch (byte) {
    case 0x00:
        return Keystroke{0, 0x03};
    case 0x08:
    case 0x7F:
        return Keystroke{0x08, 0x0E};
    case 0x09:
        return Keystroke{0x09, ScanTab};
    case 0x0A:
    case 0x0D:
        return Keystroke{0x0D, ScanEnter};
    case 0x1C:
        return Keystroke{0x1C, 0x2B};
    case 0x1D:
        return Keystroke{0x1D, 0x1B};
    case 0x1E:
        return Keystroke{0x1E, 0x07};
    case 0x1F:
        return Keystroke{0x1F, 0x0C};
    default:
        // Ctrl with a letter: its control code and the letter's scan code.
        return Keystroke{byte, PrintableScanCodes['a' + byte - 1 - 0x20]};
    }
}

// Alt with a key: character 0 and the key's scan code; the top row's digits,
// minus and equals have scan codes of their own with Alt.
Keystroke AltKey(std::uint8_t byte, Keystroke key)
{
    // 1 to 9 give 78h to 80h, and 0 follows on with 81h.
    if (byte >= '1' && byte <= '9') {
        return {0, static_cast<std::uint8_t>(0x78 + byte - '1')};
    }
    switch (byte) {
    case '0':
        return {0, 0x81};
    case '-':
        return {0, 0x82};
    case '=':
        return {0, 0x83};
    default:
        return {0, key.scanCode};
    }
}

// The keys a cursor-block or function-key sequence ends with (CSI or SS3),
// rxvt's lower-case arrows included.
std::optional<Keystroke> FinalLetterKey(std::uint8_t final)
{
    switch (final) {
    case 'A':
    case 'a':
        return CursorKey(ScanUp);
    case 'B':
    case 'b':
        return CursorKey(ScanDown);
    case 'C':
    case 'c':
        return CursorKey(ScanRight);
    case 'D':
    case 'd':
        return CursorKey(ScanLeft);
    case 'H':
        return CursorKey(ScanHome);
    case 'F':
        return CursorKey(ScanEnd);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        return FunctionKey(final - 'P' + 1);
    default:
        return std::nullopt;
    }
}

// The keys of ESC [ n ~ (xterm, the Linux console; rxvt also ends them with
// ^, $ or @ for its modifiers).
std::optional<Keystroke> TildeKey(int number)
{
    switch (number) {
    case 1:
    case 7:
        return CursorKey(ScanHome);
    case 2:
        return CursorKey(ScanIns);
    case 3:
        return CursorKey(ScanDel);
    case 4:
    case 8:
        return CursorKey(ScanEnd);
    case 5:
        return CursorKey(ScanPgUp);
    case 6:
        return CursorKey(ScanPgDn);
    // The numbers skip 16 and 22, so the offset grows from 10 to 11 to 12: 15 is F5, 17 is F6 and
    // 23 is F11.
    case 11: case 12: case 13: case 14: case 15:
        return FunctionKey(number - 10);
    case 17: case 18: case 19: case 20: case 21:
        return FunctionKey(number - 11);
    case 23:
    case 24:
        return FunctionKey(number - 12);
    default:
        return std::nullopt;
    }
}

// Only the first number is kept, since it alone picks a key. In a valid result `count` is 0 just
// for an empty sequence, which tells the plain form from one with modifiers.
struct Parameters {
    bool valid = true;
    int count = 0;
    int first = -1; // -1 when absent
};

// Numeric parameters separated by semicolons; anything else (private
// markers, intermediates) makes the sequence one that no key sends.
Parameters ParseParameters(const std::uint8_t* bytes, std::size_t length)
{
    Parameters parameters;
    if (length == 0) {
        return parameters;
    }
    parameters.count = 1;
    int value = -1;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t byte = bytes[i];
        if (byte >= '0' && byte <= '9') {
            // The first digit replaces the -1 that marks an absent number.
            value = (value < 0 ? 0 : value) * 10 + (byte - '0');
            // Stops long before a run of up to 32 digits could overflow int.
            if (value > 9999) {
                parameters.valid = false;
                return parameters;
            }
        } else if (byte == ';') {
            // For 1;5 the first semicolon stores 1 and the 5 is only counted; for ;5 `first` stays
            // -1.
            if (parameters.count == 1) {
                parameters.first = value;
            }
            ++parameters.count;
            value = -1;
        } else {
            parameters.valid = false;
            return parameters;
        }
    }
    if (parameters.count == 1) {
        parameters.first = value;
    }
    return parameters;
}

// An empty run gives false, so in ESC [ $ the '$' is held as an intermediate byte instead of
// ending the sequence.
bool OnlyDigits(const std::uint8_t* bytes, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        if (bytes[i] < '0' || bytes[i] > '9') {
            return false;
        }
    }
    return length != 0;
}

// Final bytes end a CSI or SS3 sequence; sequence bytes can be held inside one. A byte in neither
// range, such as a control code or 80h and up, breaks it off.
bool IsFinalByte(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool IsSequenceByte(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x3F; }

} // namespace

void KeyDecoder::Feed(std::span<const std::uint8_t> bytes, std::vector<KeyEvent>& out)
{
    for (const std::uint8_t byte : bytes) {
        FeedByte(byte, out);
    }
}

bool KeyDecoder::Pending() const
{
    return state_ != State::Ground;
}

void KeyDecoder::Expire(std::vector<KeyEvent>& out)
{
    // Only a lone ESC is a key in itself; other partial sequences are dropped without an event.
    if (state_ == State::Escape) {
        out.push_back(KeyEvent{{Esc, 0x01}});
    }
    state_ = State::Ground;
}

void KeyDecoder::Emit(Keystroke key, std::vector<KeyEvent>& out)
{
    out.push_back(KeyEvent{key});
    state_ = State::Ground;
}

void KeyDecoder::FeedByte(std::uint8_t byte, std::vector<KeyEvent>& out)
{
    switch (state_) {
    case State::Ground:
        if (byte == Esc) {
            state_ = State::Escape;
        } else if (byte == 0x03) {
            out.push_back(KeyEvent{{0, 0}, true});
        } else if (byte >= 0x80) {
            // A UTF-8 lead byte, or a stray byte that is dropped.
            if (byte >= 0xC2 && byte <= 0xDF) {
                // The lead byte contributes its low 5, 4 or 3 bits for characters of 2, 3 or 4
                // bytes.
                codePoint_ = byte & 0x1Fu;
                utf8Length_ = 2;
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                codePoint_ = byte & 0x0Fu;
                utf8Length_ = 3;
            } else if (byte >= 0xF0 && byte <= 0xF4) {
                codePoint_ = byte & 0x07u;
                utf8Length_ = 4;
            } else {
                return;
            }
            utf8Due_ = utf8Length_ - 1;
            state_ = State::Utf8;
        } else {
            Emit(SingleByteKey(byte), out);
        }
        return;

    case State::Escape:
        if (byte == '[') {
            state_ = State::Csi;
            length_ = 0;
        } else if (byte == 'O') {
            state_ = State::Ss3;
            length_ = 0;
        } else if (byte == Esc) {
            // Esc pressed, and this ESC may begin the next key.
            out.push_back(KeyEvent{{Esc, 0x01}});
        } else if (byte == 0x03) {
            // Ctrl+C after ESC is still the break request, and the held ESC is dropped.
            state_ = State::Ground;
            out.push_back(KeyEvent{{0, 0}, true});
        } else if (byte >= 0x80) {
            out.push_back(KeyEvent{{Esc, 0x01}});
            // The state has to be Ground before the byte is fed again; left in Escape, it would
            // come back to this branch without end.
            state_ = State::Ground;
            FeedByte(byte, out);
        } else {
            // ESC a gives character 0 with the scan code of the A key, 1Eh.
            Emit(AltKey(byte, SingleByteKey(byte)), out);
        }
        return;

    case State::Csi:
        // '[' and 'M' open these forms only straight after ESC [; after a parameter they count as
        // final bytes.
        if (length_ == 0 && byte == '[') {
            state_ = State::LinuxFunction;
        } else if (length_ == 0 && byte == 'M') {
            state_ = State::MouseReport;
            // The three bytes are counted, not examined, so none of them can be taken for a key.
            mouseBytesDue_ = 3;
        } else if (IsFinalByte(byte) || (byte == '$' && OnlyDigits(parameters_, length_))) {
            // rxvt ends its shifted editing keys with '$', elsewhere an intermediate byte.
            FinishCsi(byte, out);
        } else {
            HoldSequenceByte(byte, out);
        }
        return;

    case State::Ss3:
        if (IsFinalByte(byte)) {
            const Parameters parameters = ParseParameters(parameters_, length_);
            // Set before the checks, so an invalid or unknown sequence also leaves the decoder
            // ready for the next key.
            state_ = State::Ground;
            if (!parameters.valid) {
                return;
            }
            // The keypad's Enter in application mode.
            if (byte == 'M') {
                Emit(Keystroke{0x0D, ScanEnter}, out);
            } else if (const auto key = FinalLetterKey(byte)) {
                Emit(*key, out);
            }
        } else {
            HoldSequenceByte(byte, out);
        }
        return;

    case State::LinuxFunction:
        // A to E are F1 to F5. Other final or sequence bytes are swallowed, and a byte in neither
        // range is fed afresh.
        state_ = State::Ground;
        if (byte >= 'A' && byte <= 'E') {
            Emit(FunctionKey(byte - 'A' + 1), out);
        } else if (!IsFinalByte(byte) && !IsSequenceByte(byte)) {
            FeedByte(byte, out);
        }
        return;

    case State::MouseReport:
        if (--mouseBytesDue_ == 0) {
            state_ = State::Ground;
        }
        return;

    case State::Utf8:
        // Continuation bytes have the form 10xxxxxx. At any other byte the partial character is
        // dropped and the byte is decoded afresh.
        if ((byte & 0xC0) != 0x80) {
            state_ = State::Ground;
            FeedByte(byte, out);
            return;
        }
        // Each continuation byte adds 6 bits: for C3 A9, 3 shifted by 6 is C0h, and 29h makes it
        // E9h.
        codePoint_ = (codePoint_ << 6) | (byte & 0x3Fu);
        if (--utf8Due_ == 0) {
            FinishUtf8(out);
        }
        return;

    case State::Overlong:
        // Discards up to the final byte, so that the tail is not read as typed characters.
        if (IsFinalByte(byte)) {
            state_ = State::Ground;
        } else if (!IsSequenceByte(byte)) {
            state_ = State::Ground;
            FeedByte(byte, out);
        }
        return;
    }
}

void KeyDecoder::HoldSequenceByte(std::uint8_t byte, std::vector<KeyEvent>& out)
{
    if (!IsSequenceByte(byte)) {
        // Broken off: what was held is dropped, the byte starts afresh.
        state_ = State::Ground;
        FeedByte(byte, out);
    } else if (length_ == MaxSequence) {
        // 32 bytes are already held, so the 33rd has no room; Overlong then drops the rest as
        // well.
        state_ = State::Overlong;
    } else {
        parameters_[length_++] = byte;
    }
}

void KeyDecoder::FinishCsi(std::uint8_t final, std::vector<KeyEvent>& out)
{
    state_ = State::Ground;
    const Parameters parameters = ParseParameters(parameters_, length_);
    if (!parameters.valid) {
        return;
    }
    std::optional<Keystroke> key;
    switch (final) {
    case '~':
    case '^':
    case '$':
    case '@':
        // ESC [ 5 ; 2 ~ gives PgUp just as ESC [ 5 ~ does, since the modifier is ignored. With no
        // number `first` is -1 and no key results.
        key = TildeKey(parameters.first);
        break;
    case 'Z':
        // Shift+Tab.
        if (parameters.count == 0) {
            key = Keystroke{0, ScanTab};
        }
        break;
    default:
        // ESC [ A, or with modifiers ESC [ 1 ; 5 A.
        if (parameters.count == 0 || parameters.first == 1) {
            // The modifier is dropped here too, so Ctrl+Up comes out as plain Up.
            key = FinalLetterKey(final);
        }
        break;
    }
    if (key) {
        Emit(*key, out);
    }
}

void KeyDecoder::FinishUtf8(std::vector<KeyEvent>& out)
{
    state_ = State::Ground;
    // Indexed by length: the smallest character that needs that many bytes. E0 82 A9 would decode
    // to A9h, below 800h, and is refused as an overlong form.
    static constexpr char32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    const char32_t c = codePoint_;
    if (c < smallest[utf8Length_] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return;
    }
    // A character the code page lacks, such as U+20AC, gives no event. The others carry scan code
    // 0.
    const int byte = UnicodeToCp437(c);
    if (byte >= 0) {
        Emit(Keystroke{static_cast<std::uint8_t>(byte), 0}, out);
    }
}

} // namespace wurp
