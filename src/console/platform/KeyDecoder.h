#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "console/Keystroke.h"

namespace wurp {

struct KeyEvent {
    Keystroke key;
    bool breakRequest = false;

    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// Turns the terminal's input bytes into keystrokes as the PC's enhanced
// keyboard service reports them. Byte 0 (Ctrl+Space, Ctrl+@) gives 0/03h, the
// PC's Ctrl+2; Ctrl+C is the break request.
class KeyDecoder {
public:
    // Appends the events that `bytes` complete. Bytes may be split anywhere between calls.
    void Feed(std::span<const std::uint8_t> bytes, std::vector<KeyEvent>& out);
    // True while bytes are held that could begin a longer sequence (a lone ESC, a partial CSI/SS3/UTF-8).
    bool Pending() const;
    // The caller saw no further byte for 50 ms: a held lone ESC becomes the Esc key; any other partial
    // sequence is dropped whole.
    void Expire(std::vector<KeyEvent>& out);

    // Longest control sequence kept; a longer one is dropped whole.
    static constexpr std::size_t MaxSequence = 32;

private:
    enum class State : std::uint8_t {
        Ground,
        Escape,        // ESC seen
        Csi,           // ESC [ and its parameters so far
        Ss3,           // ESC O and its parameters so far
        LinuxFunction, // ESC [ [
        MouseReport,   // ESC [ M and the three bytes still to come
        Utf8,          // a multi-byte character so far
        Overlong,      // a control sequence past MaxSequence, up to its final byte
    };

    void FeedByte(std::uint8_t byte, std::vector<KeyEvent>& out);
    // A parameter or intermediate byte of a CSI or SS3 sequence, or the byte that breaks it off.
    void HoldSequenceByte(std::uint8_t byte, std::vector<KeyEvent>& out);
    void FinishCsi(std::uint8_t final, std::vector<KeyEvent>& out);
    void FinishUtf8(std::vector<KeyEvent>& out);
    void Emit(Keystroke key, std::vector<KeyEvent>& out);

    State state_ = State::Ground;
    std::uint8_t parameters_[MaxSequence] = {};
    std::size_t length_ = 0;
    char32_t codePoint_ = 0;
    int utf8Due_ = 0;
    int utf8Length_ = 0;
    int mouseBytesDue_ = 0;
};

} // namespace wurp
