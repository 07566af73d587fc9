#pragma once

#include <termios.h>

#include <memory>
#include <string_view>

namespace wurp {

// What arrived since the last look.
struct SignalEvents {
    int terminateSignal = 0; // SIGTERM, SIGHUP or SIGQUIT: the first that came
    bool interrupt = false;  // SIGINT, the break request from outside
    bool stop = false;       // SIGTSTP
};

// The process's signal handlers while the program holds the terminal. The
// handlers only record what came and wake the reader through a pipe; a
// crash signal hands the terminal back from its own stack with
// async-signal-safe calls and then takes its default action. One instance
// at a time.
class SignalHandling {
public:
    // `ttyFd` and `modes` are what a crash hands back.
    SignalHandling(int ttyFd, const termios& modes);
    ~SignalHandling();

    SignalHandling(const SignalHandling&) = delete;
    SignalHandling& operator=(const SignalHandling&) = delete;

    // Readable whenever a signal has arrived since the last DrainWake.
    int WakeFd() const;
    void DrainWake();
    SignalEvents Take();
    bool TakeResize();
    bool TakeResume();

    // The bytes a crash writes to the terminal before it hands the modes
    // back; copied now so that the handler needs no allocation.
    void SetRestoreBytes(std::string_view bytes);
    // True for exactly one caller, the crash handler included: that one
    // hands the terminal back.
    bool ClaimRestore();

    // Stops the process as SIGTSTP by default does; returns once continued.
    void StopProcess();

private:
    std::unique_ptr<char[]> alternateStack_;
};

} // namespace wurp
