#include "platform/printer_port.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "helpers.h"

namespace qx::platform {
namespace {

// Runs `print` in a child whose files may grow to `limit` bytes, and says
// how it ended: 0 when it failed as a full disk does (EFBIG), 3 for another
// failure, 4 when nothing failed.
int status_under_file_limit(rlim_t limit, const std::function<void()>& print) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit room{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &room);
        try {
            print();
        } catch (const PrinterError& e) {
            ::_exit(e.os_error == EFBIG ? 0 : 3);
        }
        ::_exit(4);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(PrinterPorts, OnlyTheFourPortNamesReachTheFileSystem) {
    const std::pair<const char*, const char*> cases[] = {
        {"LPT1", "LPT1.PRN"},  {"LPT2", "LPT2.PRN"},    {"COM1", "COM1.PRN"},
        {"COM2", "COM2.PRN"},  {"lpt2", "LPT1.PRN"},    {"PRN", "LPT1.PRN"},
        {"", "LPT1.PRN"},      {"../x", "LPT1.PRN"},    {"/dev/sda", "LPT1.PRN"},
        {"LPT2 ", "LPT2.PRN"}, {"COM1   ", "COM1.PRN"}, {" LPT2", "LPT1.PRN"},
        {"LPT2\t", "LPT1.PRN"}};
    for (const auto& [port, spool] : cases) EXPECT_EQ(Printer::spool_file(port), spool) << port;
}

TEST(PrinterPorts, ChannelAndWholeTextWritesShareOneAppendingWriter) {
    const std::string dir = qx::testing::scratch_folder();
    Files files(dir);
    files.replace("COM2.PRN", "earlier run|");
    {
        Printer printer(files);
        printer.margin = 3;
        printer.open("COM2");
        EXPECT_FALSE(files.exists("LPT1.PRN"));
        printer.out("dropped");  // echo is off
        printer.line_break();
        printer.echo = true;
        printer.line_break();
        printer.out("text");
        printer.write_whole("COM2", "whole");
        printer.eject();
        printer.write_whole("COM2", "again");
        printer.open("LPT2");
        printer.echo = false;
        printer.eject();
    }
    EXPECT_EQ(qx::testing::read_or(files, "COM2.PRN", ""),
              "earlier run|\r\n   textwhole\x1A\f\r   again\x1A");
    EXPECT_EQ(qx::testing::read_or(files, "LPT2.PRN", ""), "\f\r   ");
}

TEST(PrinterPorts, SpoolFileThatCannotBeWrittenFails) {
    const std::string dir = qx::testing::scratch_folder();
    Files files(dir);
    Printer printer(files);
    files.replace("LPT1.PRN", "kept");
    std::filesystem::permissions(dir + "/LPT1.PRN", std::filesystem::perms::owner_read);
    EXPECT_THROW(printer.eject(), PrinterError);
    EXPECT_EQ(qx::testing::read_or(files, "LPT1.PRN", ""), "kept");

    // A write that fails once the file is open (a full disk; a file-size
    // limit here) fails the print too.
    printer.open("LPT2");
    EXPECT_EQ(status_under_file_limit(0, [&] { printer.write_whole("LPT2", "x"); }), 0)
        << "3: another failure, 4: no failure";
}

// The disk fills up in the middle of a print of several writes: the print
// is taken back whole, and the next one follows what was there before it.
TEST(PrinterPorts, PrintCutShortLeavesNoPartOfItInTheSpoolFile) {
    const std::string dir = qx::testing::scratch_folder();
    Files files(dir);
    files.replace("LPT1.PRN", "earlier|");
    Printer printer(files);
    printer.margin = 2;
    // The first line fits in 20 bytes, the page does not.
    EXPECT_EQ(status_under_file_limit(20,
                                      [&] {
                                          printer.open("LPT1");
                                          printer.echo = true;
                                          printer.line_break();
                                          printer.out("first");
                                          printer.write_whole("LPT1", "a page that does not fit");
                                      }),
              0)
        << "3: another failure, 4: no failure";
    EXPECT_EQ(qx::testing::read_or(files, "LPT1.PRN", ""), "earlier|");

    printer.open("LPT1");
    printer.write_whole("LPT1", "next");
    EXPECT_EQ(qx::testing::read_or(files, "LPT1.PRN", ""), "earlier|next\x1A");
}

}  // namespace
}  // namespace qx::platform
