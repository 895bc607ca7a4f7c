#include "platform/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>

namespace qx::platform::signals {
namespace {

std::atomic<int> g_ending{0};
std::atomic<bool> g_resized{false};
std::atomic<bool> g_continued{false};
std::atomic<bool> g_stop{false};
std::atomic<bool> g_quit_as_key{false};
std::atomic<int> g_quit_keys{0};
int g_wake[2] = {-1, -1};
bool g_installed = false;
bool g_rest_installed = false;

std::atomic<FaultHook> g_fault_hook{nullptr};
bool g_bus_installed = false;

// What restore_now() writes; filled before it is armed, read only after.
char g_restore_bytes[256];
std::size_t g_restore_size = 0;
termios g_restore_modes{};
bool g_restore_has_modes = false;
std::atomic<bool> g_restore_armed{false};

void wake() {
    if (g_wake[1] < 0) return;
    const int saved = errno;
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_wake[1], &b, 1);
    errno = saved;
}

extern "C" void on_ending(int sig, siginfo_t* info, void*) {
    // Ctrl-\ under the shell's modes around a stop: the terminal's key, not a quit.
    if (sig == SIGQUIT && info != nullptr && info->si_code == SI_KERNEL && g_quit_as_key.load()) {
        g_quit_keys.fetch_add(1);
    } else if (g_ending.load() == 0) {
        g_ending = sig;
    }
    wake();
}

extern "C" void on_winch(int) {
    g_resized = true;
    wake();
}

extern "C" void on_cont(int) {
    g_continued = true;
    wake();
}

extern "C" void on_tstp(int) {
    g_stop = true;
    wake();
}

// Only async-signal-safe calls: give the terminal back, then die as the
// signal says (the fault happens again on return, a sent signal is raised).
extern "C" void on_crash(int sig, siginfo_t* info, void*) {
    if (sig == SIGBUS && info != nullptr && info->si_code > 0) {
        const FaultHook hook = g_fault_hook.load();
        if (hook != nullptr && hook(info)) return;
    }
    restore_now();
    ::signal(sig, SIG_DFL);
    if (info == nullptr || info->si_code <= 0 || sig == SIGABRT) ::raise(sig);
}

void install_one(int sig, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: poll must return to look at the flags
    ::sigaction(sig, &sa, nullptr);
}

void install_info(int sig, void (*handler)(int, siginfo_t*, void*)) {
    struct sigaction sa {};
    sa.sa_sigaction = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO;
    ::sigaction(sig, &sa, nullptr);
}

void install_bus() {
    if (g_bus_installed) return;
    install_info(SIGBUS, on_crash);
    g_bus_installed = true;
}

// The signals that nobody sends in the course of a game. Their handlers are
// installed once the first screen is out (their 40 installs were a tenth of
// the game's own start-up); until then they are blocked, so that one sent
// meanwhile is held, and ends the game as soon as the handlers are there.
sigset_t held_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig :
         {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGXCPU, SIGSTKFLT})
        sigaddset(&set, sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&set, sig);
    return set;
}

}  // namespace

// Every signal whose default would end the program ends it through the
// game's own way out, which gives the terminal back and writes no file.
// SIGXFSZ is ignored: a write over the file-size limit then fails with EFBIG
// and is reported like a full disk. SIGTTIN and SIGTTOU keep their default
// (a game put in the background stops when it touches the terminal).
void install() {
    if (g_installed) return;
    g_installed = true;
    if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
    const sigset_t held = held_signals();
    ::sigprocmask(SIG_BLOCK, &held, nullptr);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) install_info(sig, on_ending);
    install_one(SIGWINCH, on_winch);
    install_one(SIGCONT, on_cont);
    install_one(SIGTSTP, on_tstp);
    for (int sig : {SIGSEGV, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) install_info(sig, on_crash);
    install_bus();
    ::signal(SIGXFSZ, SIG_IGN);
    std::atexit(restore_now);
    std::set_terminate([] {
        restore_now();
#if defined(__GLIBCXX__)
        __gnu_cxx::__verbose_terminate_handler();
#else
        std::abort();
#endif
    });
}

void install_rest() {
    if (!g_installed || g_rest_installed) return;
    g_rest_installed = true;
    const sigset_t held = held_signals();
    for (int sig = 1; sig < NSIG; ++sig)
        if (sigismember(&held, sig) == 1) install_info(sig, on_ending);
    ::sigprocmask(SIG_UNBLOCK, &held, nullptr);
}

int wake_fd() {
    return g_wake[0];
}

void clear_wake() {
    if (g_wake[0] < 0) return;
    char buf[64];
    while (::read(g_wake[0], buf, sizeof buf) > 0) {
    }
}

int ending_signal() {
    return g_ending.load();
}

void raise_ending(int sig) {
    int none = 0;
    g_ending.compare_exchange_strong(none, sig);
    wake();
}

void throw_if_ending() {
    if (const int sig = g_ending.load()) throw EndingSignal(sig);
}

bool take_resized() {
    return g_resized.exchange(false);
}

bool take_continued() {
    return g_continued.exchange(false);
}

bool take_stop_request() {
    return g_stop.exchange(false);
}

void stop_now() {
    struct sigaction dfl {
    }, ours{};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(SIGTSTP, &dfl, &ours);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    ::raise(SIGTSTP);
    ::sigaction(SIGTSTP, &ours, nullptr);
}

void quit_as_key(bool on) {
    g_quit_as_key = on;
}

int take_quit_keys() {
    return g_quit_keys.exchange(0);
}

void set_restore(const char* bytes, std::size_t size, const termios* modes) {
    g_restore_armed = false;
    g_restore_size = size < sizeof g_restore_bytes ? size : sizeof g_restore_bytes;
    std::memcpy(g_restore_bytes, bytes, g_restore_size);
    g_restore_has_modes = modes != nullptr;
    if (modes) g_restore_modes = *modes;
    g_restore_armed = true;
}

void clear_restore() {
    g_restore_armed = false;
}

void restore_now() {
    if (!g_restore_armed.exchange(false)) return;
    std::size_t done = 0;
    while (done < g_restore_size) {
        const ssize_t n = ::write(STDOUT_FILENO, g_restore_bytes + done, g_restore_size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (g_restore_has_modes)
        while (::tcsetattr(STDIN_FILENO, TCSANOW, &g_restore_modes) != 0 && errno == EINTR) {
        }
}

void set_fault_hook(FaultHook hook) {
    g_fault_hook = hook;
    install_bus();
}

}  // namespace qx::platform::signals
