// The printer ports. Each of the four port names is a spool file in the
// game's folder ("LPT1" prints to LPT1.PRN), which `lp -o raw` or a copy to
// the device sends to a real printer. A spool file is opened for appending
// at its first print and written through one descriptor, with no buffer of
// our own, so the bytes of successive prints land in the order they were sent.
// A spool file that is a symbolic link or no regular file is refused as a
// printer that cannot be opened.
//
// A print is what is sent between one open() and the next (the game opens the
// port at the start of every print). A print is written whole or not at all:
// when a write fails (a full disk), every spool file the print wrote to is
// cut back to its length before the print, so that no half of a page is
// left for the next print to follow.
#pragma once

#include <sys/types.h>

#include <array>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace qx::platform {

// A spool file could not be opened or took fewer bytes than it was given.
class PrinterError : public std::runtime_error {
  public:
    PrinterError(const std::string& what, int error) : std::runtime_error(what), os_error(error) {}
    int os_error;
};

class Printer {
  public:
    explicit Printer(Files& files) : files_(files) {}
    ~Printer() { close(); }
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // The four ports, in the order the Options menu offers them.
    static constexpr std::array<std::string_view, 4> kPorts = {"LPT1", "LPT2", "COM1", "COM2"};
    // 1-4 for a name that equals one of kPorts as the game compares texts
    // (trailing blanks ignored, a leading one counts), 0 for any other.
    static int port_number(std::string_view name);

    // The spool file of a port name. Only the four port names reach the file
    // system: any other name (a hand-edited settings file) prints to LPT1.PRN.
    static std::string spool_file(std::string_view port);

    // Directs the printer channel to a port and begins a print. A different
    // port closes the files opened so far; nothing is opened until something
    // is printed.
    void open(std::string_view port);
    const std::string& port() const { return port_; }
    // Closes every spool file.
    void close();

    // The output switches: line output to the screen (console) and to the
    // printer channel (echo). The game draws its screens itself, so these
    // record what printing and logging switch, and `echo` gates the channel.
    bool console = true;
    bool echo = false;
    // Blanks sent after every line break and page eject on the channel.
    int margin = 0;

    // Line output: the text, on the channel when echo is on.
    void out(std::string_view text);
    // CR LF and the margin blanks, on the channel when echo is on.
    void line_break();
    // Form feed, carriage return and the margin blanks, whatever echo says.
    void eject();
    // A whole-text write to a port: the text and one end-of-file byte 26. A
    // port is a device, so this appends like everything else sent to it.
    void write_whole(std::string_view port, std::string_view text);

  private:
    struct Spool {
        int fd = -1;
        off_t before = -1;  // its length before the print, once the print writes to it
    };

    void send(const std::string& spool, std::string_view bytes);
    // Cuts every spool file the print wrote to back to its length before it.
    void take_back_print();
    Spool& descriptor(const std::string& spool);

    Files& files_;
    std::string port_ = "LPT1";
    std::map<std::string, Spool> open_;  // by spool file
};

}  // namespace qx::platform
