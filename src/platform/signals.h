// The one owner of the process's signal handlers. Handlers only record what
// arrived and wake whoever sleeps on wake_fd(); the backends act on it in
// their wait loops, where it is safe to. The exceptions cannot wait for a
// loop: a fault in a mapped file (handed to the hook that maps it) and the
// crash signals, which give the terminal back and end the program at once.
#pragma once

#include <signal.h>
#include <termios.h>

#include <cstddef>
#include <stdexcept>

namespace qx::platform {

// SIGINT, SIGTERM, SIGHUP or SIGQUIT arrived, or the player went away (the
// terminal or the window closed): the program is to end at once. Thrown by
// the backends' key loops, in the terminal and in the window alike.
class EndingSignal : public std::runtime_error {
  public:
    explicit EndingSignal(int sig) : std::runtime_error("signal"), signal(sig) {}
    int signal;
};

}  // namespace qx::platform

namespace qx::platform::signals {

// Installs the handlers; later calls do nothing. Until then the defaults
// stand (tests and tools that never take a terminal). The signals nobody
// sends in the course of a game (SIGUSR1, SIGALRM, the real-time ones ...)
// are blocked instead, and get their handlers from install_rest(), which the
// terminal calls once the first screen is out: one sent in between is held,
// not lost, and ends the program then.
void install();
void install_rest();

// Readable after any signal recorded here; drain it with clear_wake().
int wake_fd();
void clear_wake();

// The signal that is to end the program (SIGINT, SIGTERM, SIGHUP ...), or 0.
int ending_signal();
// Ends the program as though `sig` had arrived (the terminal went away).
void raise_ending(int sig);
// Throws EndingSignal once an ending signal has arrived.
void throw_if_ending();

// True once since the last call when the window changed size, the program
// was continued after a stop, or a stop (Ctrl-Z) was asked for.
bool take_resized();
bool take_continued();
bool take_stop_request();

// Stops the program as the default action of SIGTSTP would, and returns once
// it runs again: at once where no job control can stop it (the kernel drops
// the stop of an orphaned process group).
void stop_now();

// While the terminal is given back around a stop, Ctrl-\ makes the terminal
// send SIGQUIT instead of the key. With quit_as_key on, a SIGQUIT that the
// terminal sent is counted as that key rather than ending the program; a
// SIGQUIT sent by kill still ends it.
void quit_as_key(bool on);
int take_quit_keys();

// What the crash signals, a call of std::terminate and exit() put back
// before the program dies: the bytes that give the terminal back and the
// modes it had. Only async-signal-safe work is done with them. Cleared by
// clear_restore() once the terminal has been given back the ordinary way.
void set_restore(const char* bytes, std::size_t size, const termios* modes);
void clear_restore();
// Writes the restore bytes and puts the modes back, once.
void restore_now();

// A SIGBUS raised by reading a mapped file goes first to this hook, which
// returns true when it dealt with the fault (the read is then done again).
// Setting it installs the SIGBUS handler on its own, so that a mapped table
// is safe without a terminal too.
using FaultHook = bool (*)(const siginfo_t* info);
void set_fault_hook(FaultHook hook);

}  // namespace qx::platform::signals
