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
// keyboard service reports them.
class KeyDecoder {
public:
    // Appends the events that `bytes` complete. Bytes may be split anywhere between calls.
    void Feed(std::span<const std::uint8_t> bytes, std::vector<KeyEvent>& out);
    // True while bytes are held that could begin a longer sequence (a lone ESC, a partial CSI/SS3/UTF-8).
    bool Pending() const;
    // The caller saw no further byte for 50 ms: a held lone ESC becomes the Esc key; any other partial
    // sequence is dropped whole.
    void Expire(std::vector<KeyEvent>& out);

    // Longest escape sequence kept; a longer one is dropped whole.
    static constexpr std::size_t MaxSequence = 32;

private:
    void FeedByte(std::uint8_t byte, std::vector<KeyEvent>& out);
    void FinishSequence(std::vector<KeyEvent>& out);
    void Reset();

    enum class State : std::uint8_t { Ground, Escape, Csi, Ss3, LinuxFunction, MouseReport, Utf8, Discard };

    State state_ = State::Ground;
    // Whether an ESC came before the sequence now held (Alt with a key).
    bool alt_ = false;
    std::uint8_t sequence_[MaxSequence] = {};
    std::size_t length_ = 0;
    // UTF-8: the character so far and the continuation bytes still due.
    char32_t codePoint_ = 0;
    int utf8Due_ = 0;
    int utf8Length_ = 0;
    // Bytes still to swallow (the three bytes of a legacy mouse report).
    int skip_ = 0;
};

} // namespace wurp
