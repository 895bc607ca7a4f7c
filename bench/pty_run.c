/* One timed start in a pseudo-terminal, for pty_startup.py.
 *
 * Usage: pty_run BYTES PROGRAM [ARG ...]
 *        pty_run @TEXT PROGRAM [ARG ...]
 *
 * Opens an 80 x 25 pty, forks, and runs PROGRAM on it as the leader of a
 * session of its own; times from just before the fork until BYTES bytes, or
 * the bytes up to the end of TEXT, have arrived on the master side (BYTES 0:
 * until 300 ms pass without output, and the bytes themselves go to standard
 * output). Then prints "MICROSECONDS RSS
 * PSS PRIVATE_DIRTY" (memory in KB from /proc/PID/smaps_rollup, read at that
 * moment) on standard error and kills the program. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

static long field(const char* text, const char* name) {
    const char* p = strstr(text, name);
    return p ? strtol(p + strlen(name), NULL, 10) : -1;
}

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const char* marker = argv[1][0] == '@' ? argv[1] + 1 : NULL;
    const long want = marker ? 1 : strtol(argv[1], NULL, 10);
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return 3;
    const char* slave_name = ptsname(master);
    struct winsize ws = {25, 80, 0, 0};
    /* Held open here too: a master whose slave is closed reads as an error. */
    const int slave = open(slave_name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0 || ioctl(slave, TIOCSWINSZ, &ws) != 0) return 3;

    struct timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        const int s = open(slave_name, O_RDWR);  /* becomes the controlling terminal */
        if (s < 0) _exit(126);
        dup2(s, 0), dup2(s, 1), dup2(s, 2);
        if (s > 2) close(s);
        execv(argv[2], argv + 2);
        _exit(127);
    }
    static char buf[1 << 16], seen[1 << 16];
    long got = 0;
    int found = 0;
    for (;;) {
        struct pollfd p = {master, POLLIN, 0};
        const int n = poll(&p, 1, want > 0 ? 5000 : 300);
        if (n <= 0) break;
        const ssize_t r = read(master, buf, sizeof buf);
        if (r <= 0) break;
        if (want == 0) fwrite(buf, 1, (size_t)r, stdout);
        if (marker) {
            if (got + r < (long)sizeof seen - 1) memcpy(seen + got, buf, (size_t)r);
            got += r;
            seen[got < (long)sizeof seen - 1 ? got : (long)sizeof seen - 1] = 0;
            if (memmem(seen, (size_t)(got < (long)sizeof seen ? got : (long)sizeof seen - 1),
                       marker, strlen(marker))) {
                found = 1;
                break;
            }
            continue;
        }
        got += r;
        if (want > 0 && got >= want) break;
    }
    clock_gettime(CLOCK_MONOTONIC, &t1);
    char path[64], text[4096] = "";
    snprintf(path, sizeof path, "/proc/%d/smaps_rollup", (int)pid);
    FILE* f = fopen(path, "r");
    if (f) {
        const size_t n = fread(text, 1, sizeof text - 1, f);
        text[n] = 0;
        fclose(f);
    }
    const long us = (t1.tv_sec - t0.tv_sec) * 1000000L + (t1.tv_nsec - t0.tv_nsec) / 1000L;
    fprintf(stderr, "%ld %ld %ld %ld %ld\n", us, field(text, "Rss:"), field(text, "Pss:"),
            field(text, "Private_Dirty:"), got);
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
    if (marker) return found ? 0 : 1;
    return want > 0 && got < want ? 1 : 0;
}
