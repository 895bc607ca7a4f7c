#include "platform/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "formats/dbf.h"
#include "helpers.h"
#include "platform/printer_port.h"

namespace qx::platform {
namespace {

using qx::testing::slurp;
using qx::testing::spill;

namespace fs = std::filesystem;

// What another user of a shared folder can leave under a name the game uses.
enum class Hostile { LinkInside, LinkOutside, Dangling, Fifo, Folder, DevZero };

struct Scene {
    std::string dir, outside;  // the game's folder; a folder of the victim's files
    std::string inside_target() const { return dir + "/inside.txt"; }
    std::string outside_target() const { return outside + "/victim.txt"; }
};

Scene make_scene() {
    const std::string scratch = qx::testing::scratch_folder();
    Scene s{scratch + "/game", scratch + "/victim"};
    fs::create_directories(s.dir);
    fs::create_directories(s.outside);
    spill(s.inside_target(), "inside\r\n");
    spill(s.outside_target(), "victim\r\n");
    return s;
}

void plant(const Scene& s, Hostile kind, const std::string& name) {
    const std::string at = s.dir + "/" + name;
    switch (kind) {
        case Hostile::LinkInside:
            fs::create_symlink("inside.txt", at);
            break;
        case Hostile::LinkOutside:
            fs::create_symlink(s.outside_target(), at);
            break;
        case Hostile::Dangling:
            fs::create_symlink(s.outside + "/created.txt", at);
            break;
        case Hostile::Fifo:
            ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0);
            break;
        case Hostile::Folder:
            fs::create_directory(at);
            break;
        case Hostile::DevZero:
            fs::create_symlink("/dev/zero", at);
            break;
    }
}

// The error code of an operation, 0 when it succeeded.
int code_of(const std::function<void()>& op) {
    try {
        op();
    } catch (const FileError& e) {
        return e.os_error;
    } catch (const PrinterError& e) {
        return e.os_error;
    } catch (const formats::DbfOpenError& e) {
        return e.os_error;
    }
    return 0;
}

// Every way the game opens a file, against every hostile name. Writes in
// place never pass a link and never touch the victim's files; reads follow
// links (a shared table may be one) but take only regular files; nothing
// blocks, a FIFO without a reader included.
TEST(HostileFiles, EveryOpenRefusesWhatIsNoRegularFileAndWritesPassNoLink) {
    struct Case {
        Hostile kind;
        const char* what;
        int log_entry, new_log, spool, read, table;  // expected error codes
    };
    const Case cases[] = {
        {Hostile::LinkInside, "link to a file in the folder", ELOOP, EEXIST, ELOOP, 0, 0},
        {Hostile::LinkOutside, "link to a file outside", ELOOP, EEXIST, ELOOP, 0, 0},
        {Hostile::Dangling, "dangling link", ELOOP, EEXIST, ELOOP, ENOENT, ENOENT},
        {Hostile::Fifo, "FIFO", ENXIO, EEXIST, ENXIO, kNotARegularFile, kNotARegularFile},
        {Hostile::Folder, "folder", EISDIR, EEXIST, EISDIR, EISDIR, EISDIR},
        {Hostile::DevZero, "link to /dev/zero", ELOOP, EEXIST, ELOOP, kNotARegularFile,
         kNotARegularFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Scene s = make_scene();
        for (const char* name : {"LOG", "NEW", "LPT1.PRN", "MEM", "T.DAT"}) plant(s, c.kind, name);
        // A table behind the links that reach a regular file.
        if (c.kind == Hostile::LinkInside || c.kind == Hostile::LinkOutside) {
            qx::testing::write_small_table(s.dir + "/T.DAT.real");
            fs::remove(s.dir + "/T.DAT");
            fs::create_symlink(s.dir + "/T.DAT.real", s.dir + "/T.DAT");
        }
        Files files(s.dir);
        EXPECT_EQ(code_of([&] { files.write_from_end("LOG", 2, "entry\r\n\r\n"); }), c.log_entry);
        EXPECT_EQ(code_of([&] { files.create("NEW", "header"); }), c.new_log);
        Printer printer(files);
        EXPECT_EQ(code_of([&] { printer.write_whole("LPT1", "printout"); }), c.spool);
        EXPECT_EQ(code_of([&] { files.read("MEM"); }), c.read);
        EXPECT_EQ(code_of([&] { formats::DbfTable::open(s.dir + "/T.DAT", "EX1"); }), c.table);

        EXPECT_EQ(slurp(s.inside_target()), "inside\r\n");
        EXPECT_EQ(slurp(s.outside_target()), "victim\r\n");
        EXPECT_FALSE(fs::exists(s.outside + "/created.txt")) << "a dangling link was followed";
        // The hostile names are left as they were found.
        for (const char* name : {"LOG", "NEW", "LPT1.PRN", "MEM"})
            EXPECT_EQ(fs::symlink_status(s.dir + "/" + name).type() == fs::file_type::symlink,
                      c.kind != Hostile::Fifo && c.kind != Hostile::Folder)
                << name;
    }
}

// Runs `body` in a child whose files may grow to `limit` bytes at most, as on
// a disk that fills up; the child's exit status.
int with_file_size_limit(rlim_t limit, const std::function<void()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &small);
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(FullDisk, ANewFileIsWholeOrAbsent) {
    const std::string dir = qx::testing::scratch_folder();
    Files files(dir);
    EXPECT_EQ(with_file_size_limit(10,
                                   [&] {
                                       if (code_of([&] {
                                               files.create("LOG", "a header of 25 bytes\r\n\r\n");
                                           }) != EFBIG)
                                           ::_exit(3);
                                   }),
              0);
    EXPECT_FALSE(fs::exists(dir + "/LOG")) << "a cut header was left behind";
}

TEST(FullDisk, AWriteFromTheEndIsWholeOrUndone) {
    const std::string dir = qx::testing::scratch_folder();
    Files files(dir);
    const std::string before = "header\r\n\r\nfirst\r\n\r\n";
    spill(dir + "/LOG", before);
    struct Case {
        const char* what;
        rlim_t limit;
    };
    // Cut inside the two bytes it overwrites, and past them.
    for (const Case c : {Case{"cut before the old end", before.size() - 1},
                         Case{"cut after the old end", before.size() + 5}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(with_file_size_limit(c.limit,
                                       [&] {
                                           if (code_of([&] {
                                                   files.write_from_end("LOG", 2,
                                                                        "second entry\r\n\r\n");
                                               }) != EFBIG)
                                               ::_exit(3);
                                       }),
                  0);
        EXPECT_EQ(slurp(dir + "/LOG"), before);
    }
    files.write_from_end("LOG", 2, "second\r\n\r\n");
    EXPECT_EQ(slurp(dir + "/LOG"), "header\r\n\r\nfirst\r\nsecond\r\n\r\n");
}

std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Another user of a shared folder puts a FIFO or a folder under the names
// a save would write through (the one earlier versions used, and one of the
// unique ones): the save still lands whole and leaves no file of its own.
TEST(Replace, NothingLeftInTheFolderBlocksASave) {
    for (const Hostile kind : {Hostile::Fifo, Hostile::Folder, Hostile::Dangling}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const Scene s = make_scene();
        const std::vector<std::string> planted = {".QRX1.MEM.new", ".QRX1.MEM.new-XXXXXX"};
        for (const std::string& name : planted) plant(s, kind, name);
        Files files(s.dir);
        files.replace("QRX1.MEM", "whole");
        EXPECT_EQ(slurp(s.dir + "/QRX1.MEM"), "whole");
        files.replace("QRX1.MEM", "again");
        EXPECT_EQ(slurp(s.dir + "/QRX1.MEM"), "again");
        std::vector<std::string> expected = planted;
        expected.push_back("QRX1.MEM");
        expected.push_back("inside.txt");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names_in(s.dir), expected);
        EXPECT_FALSE(fs::exists(s.outside + "/created.txt"));
    }
}

// What killed saves left is cleared; what only looks like it, or is not a
// file of this user's, stays.
TEST(Replace, OnlyTheGamesOwnLeftoversAreRemoved) {
    const Scene s = make_scene();
    const std::vector<std::string> ours = {".QRX1.MEM.new", ".QRX1.MEM.new-a1B2c3",
                                           ".QRX1.MEM.new-XXXXXX"};
    std::vector<std::string> kept = {
        ".QRX1.MEM.new-a1B2c", ".QRX1.MEM.new-a1B2c3d", ".QRX1.MEM.new-a1.2c3",
        ".QRX1.MEM.newer",     ".QRX1.DAT.new-a1B2c3",  "QRX1.MEM.new-a1B2c3",
        "inside.txt"};
    for (const std::string& name : ours) spill(s.dir + "/" + name, "half");
    for (const std::string& name : kept)
        if (name != "inside.txt") spill(s.dir + "/" + name, "other");
    plant(s, Hostile::Folder, ".QRX1.MEM.new-folder");
    plant(s, Hostile::Fifo, ".QRX1.MEM.new-fifo00");
    plant(s, Hostile::LinkInside, ".QRX1.MEM.new-link00");
    kept.insert(kept.end(),
                {".QRX1.MEM.new-folder", ".QRX1.MEM.new-fifo00", ".QRX1.MEM.new-link00"});
    // Another user's file (only root can make one here).
    if (::geteuid() == 0) {
        spill(s.dir + "/.QRX1.MEM.new-theirs", "theirs");
        ASSERT_EQ(::chown((s.dir + "/.QRX1.MEM.new-theirs").c_str(), 65534, 65534), 0);
        kept.push_back(".QRX1.MEM.new-theirs");
    }
    Files(s.dir).remove_leftover("QRX1.MEM");
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(names_in(s.dir), kept);
    EXPECT_EQ(slurp(s.dir + "/inside.txt"), "inside\r\n");
}

// The lock between two real processes, on a folder and on a table: the
// second is refused while the first lives, on the table by whatever name it
// reaches it (a link, a second name), and a first that is killed leaves both
// free and nothing behind.
TEST(PlayLock, HeldByOneProcessAndReleasedWhenItDies) {
    const std::string dir = qx::testing::scratch_folder();
    const std::string table = dir + "/QRX1.DAT";
    spill(table, "table");
    spill(dir + "/OTHER.DAT", "another table");
    fs::create_symlink(table, dir + "/link.DAT");
    fs::create_hard_link(table, dir + "/second-name.DAT");
    const std::vector<std::string> before = names_in(dir);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        PlayLock folder, file;
        const char held = folder.take(dir) == PlayLock::Outcome::Held &&
                                  file.take(table) == PlayLock::Outcome::Held
                              ? 'y'
                              : 'n';
        (void)::write(ready[1], &held, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(held, 'y');
    for (const char* name : {"", "/QRX1.DAT", "/link.DAT", "/second-name.DAT"}) {
        PlayLock second;
        EXPECT_EQ(second.take(dir + name), PlayLock::Outcome::Busy) << name;
        EXPECT_EQ(second.error(), EWOULDBLOCK) << name;
    }
    {
        PlayLock other;
        EXPECT_EQ(other.take(dir + "/OTHER.DAT"), PlayLock::Outcome::Held);
    }
    ::kill(holder, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    PlayLock after_folder, after_table;
    EXPECT_EQ(after_folder.take(dir), PlayLock::Outcome::Held);
    EXPECT_EQ(after_table.take(dir + "/link.DAT"), PlayLock::Outcome::Held);
    EXPECT_EQ(names_in(dir), before) << "the lock left a file behind";
}

// What cannot be locked says why: a folder its user may write in but not
// read (mode 0300), a FIFO, a name that is not there.
TEST(PlayLock, WhatCannotBeLockedIsUnavailableWithTheReason) {
    const std::string dir = qx::testing::scratch_folder();
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0644), 0);
    struct Case {
        std::string path;
        int error;
    };
    for (const Case& c : {Case{dir + "/fifo", kNotARegularFile}, Case{dir + "/none", ENOENT}}) {
        PlayLock lock;
        EXPECT_EQ(lock.take(c.path), PlayLock::Outcome::Unavailable) << c.path;
        EXPECT_EQ(lock.error(), c.error) << c.path;
    }

    // Root reads any folder: the folder is another user's, locked as that user.
    const std::string unreadable = dir + "/write-only";
    fs::create_directory(unreadable);
    ::chmod(unreadable.c_str(), 0300);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(unreadable.c_str(), 65534, 65534), 0);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(5);
        PlayLock lock;
        if (lock.take(unreadable) != PlayLock::Outcome::Unavailable) ::_exit(3);
        ::_exit(lock.error() == EACCES ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(unreadable.c_str(), 0700);  // for the scratch folder's removal
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: not unavailable, 4: another reason";
}

}  // namespace
}  // namespace qx::platform
