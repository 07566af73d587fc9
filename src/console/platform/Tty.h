#pragma once

#include <termios.h>

#include <string_view>

namespace wurp {

struct TerminalSize {
    int columns = 0;
    int rows = 0;
};

// Zero columns and rows when the terminal does not know its size.
TerminalSize TerminalSizeOf(int fd);

// The controlling terminal on a file descriptor of its own: its modes as the
// program found them, raw mode, its size and whole writes.
class Tty {
public:
    // Takes over `fd`, which must be a terminal, and remembers its modes.
    explicit Tty(int fd);
    ~Tty();

    Tty(const Tty&) = delete;
    Tty& operator=(const Tty&) = delete;

    int Fd() const { return fd_; }
    const termios& SavedModes() const { return saved_; }

    // Keys arrive byte by byte, unechoed and untranslated, and no key raises
    // a signal; output processing stays as it was.
    void EnterRawMode();
    void RestoreModes();

    TerminalSize Size() const { return TerminalSizeOf(fd_); }

    // Writes every byte, through partial writes and interruptions. False
    // when the terminal refuses them (hung up).
    void WriteAll(std::string_view bytes);

    // Whether `fd` is open on this same terminal device.
    bool IsSameDevice(int fd) const;

private:
    int fd_;
    termios saved_{};
};

} // namespace wurp
