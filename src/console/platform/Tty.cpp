#include "console/platform/Tty.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace wurp {

Tty::Tty(int fd) : fd_(fd)
{
    ::tcgetattr(fd_, &saved_);
}

Tty::~Tty()
{
    ::close(fd_);
}

void Tty::EnterRawMode()
{
    termios raw = saved_;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(fd_, TCSANOW, &raw);
}

void Tty::RestoreModes()
{
    ::tcsetattr(fd_, TCSANOW, &saved_);
}

TerminalSize TerminalSizeOf(int fd)
{
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0)
        return {};
    return TerminalSize{size.ws_col, size.ws_row};
}

// A terminal that refuses bytes has hung up; the next read ends the program.
void Tty::WriteAll(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

bool Tty::IsSameDevice(int fd) const
{
    struct stat mine {};
    struct stat theirs {};
    if (::fstat(fd_, &mine) != 0 || ::fstat(fd, &theirs) != 0)
        return false;
    if (!S_ISCHR(theirs.st_mode))
        return false;
    if (theirs.st_rdev == mine.st_rdev)
        return true;
    // Opened as /dev/tty, this terminal's own device number is that of
    // /dev/tty; `fd` is the same terminal when it is our controlling one.
    return ::isatty(fd) == 1 && ::tcgetsid(fd) == ::getsid(0);
}

} // namespace wurp
