/*
 * Reads, updates and creates dBASE tables with fixed-width records. open maps the file or reads it
 * into a buffer, checks the header and field list, and leaves the table on record 1; go_to then
 * moves the position that deleted, get and put work on. Reads come from memory while writes go
 * through the descriptor, so the two must be kept in step. Mapped tables share a fixed array of
 * slots with a SIGBUS hook, which marks a slot as cut; reads check that mark after copying their
 * bytes.
 */
#include "formats/dbf.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <utility>

#include "platform/files.h"
#include "platform/signals.h"
#include "text/text.h"

namespace qx::formats {
namespace {

std::uint32_t u32(const unsigned char* p) {
    // The top byte is widened to unsigned first, because shifting it as an int could run into the
    // sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t u16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// A mapped file that another program cuts short raises SIGBUS where the
// game reads past the new end. The hook puts zero pages in place of the lost
// ones and marks the table, whose next read then fails as an I/O error
// instead of the program dying.
struct Mapping {
    // Null means the slot is free. The fields are atomic because the fault hook reads them from a
    // signal handler.
    std::atomic<const char*> base{nullptr};
    std::atomic<std::size_t> size{0};
    std::atomic<bool> cut{false};
};
// Once all the slots are taken, open reads further tables into a buffer instead.
constexpr int kMappings = 16;
Mapping g_mappings[kMappings];
std::uintptr_t g_page_size = 4096;
bool g_hooked = false;

// Runs on a bus error and returns true only when the address lay in a registered mapping and its
// page was replaced. Each call replaces one page, so a read that runs on into another lost page
// faults again.
bool on_bus(const siginfo_t* info) {
    const auto* at = static_cast<const char*>(info->si_addr);
    for (Mapping& m : g_mappings) {
        const char* base = m.base.load();
        if (base == nullptr || at < base || at >= base + m.size.load()) continue;
        // Rounds down to the start of the page, as MAP_FIXED needs an aligned address: with
        // 4096-byte pages, 0x12345 becomes 0x12000.
        const std::uintptr_t page = reinterpret_cast<std::uintptr_t>(at) & ~(g_page_size - 1);
        if (::mmap(reinterpret_cast<void*>(page), g_page_size, PROT_READ,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED)
            return false;
        m.cut = true;
        return true;
    }
    return false;
}

// Registers a mapping and returns its slot, or -1 when none is free. The first call also reads the
// real page size and installs the hook, in that order, since the hook rounds addresses by that
// size.
int add_mapping(const char* base, std::size_t size) {
    if (!g_hooked) {
        g_page_size = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        platform::signals::set_fault_hook(on_bus);
        g_hooked = true;
    }
    for (int i = 0; i < kMappings; ++i) {
        Mapping& m = g_mappings[i];
        if (m.base.load() != nullptr) continue;
        m.cut = false;
        m.size = size;
        // Stored last: a non-null base makes the slot visible to the hook, which then relies on
        // size and cut.
        m.base = base;
        return i;
    }
    return -1;
}

}  // namespace

// Builds the table in a local object that owns the descriptor and the mapping or buffer, so any
// throw on the way releases them through the destructor. Failures to open carry the system's error
// number; a malformed table carries 0.
DbfTable DbfTable::open(const std::string& path, const std::string& alias, Access access) {
    static std::uint64_t openings = 0;
    DbfTable t;
    // Each opening gets a new number, starting at 1; a table that has been moved from is left with
    // 0.
    t.serial_ = ++openings;
    t.path_ = path;
    t.alias_ = alias;
    t.read_only_ = access == Access::ReadOnly;
    // A shared table may well be reached through a link, but it must be a
    // regular file: a FIFO under its name would hang the game.
    struct stat st {};
    try {
        t.fd_ = platform::open_regular(path, t.read_only_ ? O_RDONLY : O_RDWR,
                                       platform::Links::Follow, 0644, &st);
    } catch (const platform::FileError& e) {
        throw DbfOpenError(e.what(), e.os_error);
    }
    // Root may write anything; the permission bits still say what the owner meant.
    if (!t.read_only_ && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw DbfOpenError(path + ": write-protected", EACCES);

    auto bad = [&](const char* why) {
        return DbfOpenError(path + ": not a dBASE III table (" + why + ")", 0);
    };
    // 33 bytes are the 32 of the fixed header and at least one more for the mark that ends the
    // field list.
    if (st.st_size < 33) throw bad("too short");
    // The table is read once, whole: mapped where the file system allows it
    // (the pages stay shared with the page cache), else into a buffer.
    t.size_ = static_cast<std::size_t>(st.st_size);
#if defined(__EMSCRIPTEN__)
    // Emscripten's mmap hands out a copy of the file, which the game's own
    // writes to the table would not reach: the web build reads a buffer.
    void* map = MAP_FAILED;
#else
    // The map is read-only, and put writes through the descriptor; MAP_SHARED is what makes those
    // writes show up here.
    void* map = ::mmap(nullptr, t.size_, PROT_READ, MAP_SHARED, t.fd_, 0);
#endif
    if (map != MAP_FAILED) {
        t.slot_ = add_mapping(static_cast<const char*>(map), t.size_);
        // Without a slot the hook could not recognise a fault in this map, so it is given up and
        // the buffer used.
        if (t.slot_ < 0) ::munmap(map, t.size_);
    }
    if (map != MAP_FAILED && t.slot_ >= 0) {
        t.base_ = static_cast<const char*>(map);
        t.mapped_ = true;
    } else {
        t.buffer_ = std::make_unique<char[]>(t.size_);
        const ssize_t got = platform::read_whole(t.fd_, t.buffer_.get(), t.size_);
        if (got < 0) throw DbfOpenError(path + ": " + std::strerror(errno), errno);
        // The file may have shrunk since its size was taken, so the bytes actually read count from
        // here on, and the minimum is checked again.
        t.size_ = static_cast<std::size_t>(got);
        t.base_ = t.buffer_.get();
        if (t.size_ < 33) throw bad("too short");
    }
    const auto* b = reinterpret_cast<const unsigned char*>(t.base_);
    // The header of a mapped table is read, not touched through the map: the
    // first touch would fault in 64 KB of records around it that nothing
    // needs until the first question.
    std::vector<unsigned char> head;
    if (t.mapped_) {
        unsigned char fixed[32];
        if (platform::read_whole(t.fd_, reinterpret_cast<char*>(fixed), sizeof fixed) ==
            static_cast<ssize_t>(sizeof fixed)) {
            const std::size_t length = std::min<std::size_t>(u16(fixed + 8), t.size_);
            // At least the fixed part is kept, so the fields read below at bytes 0 to 11 exist
            // even if the stated header length is smaller.
            head.resize(std::max<std::size_t>(length, sizeof fixed));
            const ssize_t got =
                platform::read_whole(t.fd_, reinterpret_cast<char*>(head.data()), head.size());
            // After a short read b still points into the map, and the header is parsed from there.
            if (got == static_cast<ssize_t>(head.size())) b = head.data();
        }
    }
    if (b[0] != 0x03 && b[0] != 0x83) throw bad("version byte");
    t.count_ = u32(b + 4);
    t.header_length_ = u16(b + 8);
    t.record_length_ = u16(b + 10);
    if (t.header_length_ < 33 || t.header_length_ > t.size_) throw bad("header length");

    // Descriptors take 32 bytes each from byte 32 until a 0x0D. With two fields they start at 32
    // and 64, the mark is at 96 and the header length is at least 97.
    std::size_t pos = 32;
    int offset = 0;
    bool terminated = false;
    while (pos < t.header_length_) {
        if (b[pos] == 0x0D) {
            terminated = true;
            break;
        }
        if (pos + 32 > t.header_length_) break;
        DbfField f;
        const char* name = reinterpret_cast<const char*>(b + pos);
        // The name is bounded at 11 bytes because nothing guarantees a NUL in the file.
        f.name.assign(name, strnlen(name, 11));
        f.type = static_cast<char>(b[pos + 11]);
        f.length = b[pos + 16];
        f.decimals = b[pos + 17];
        // Character fields use the decimals byte as the high byte of the width: 0x2C and 0x01 give
        // 300.
        if (f.type == 'C') f.length |= b[pos + 17] << 8, f.decimals = 0;  // wide character fields
        if (f.name.empty() || f.length == 0 || !std::strchr("CNLDM", f.type))
            throw bad("field descriptor");
        f.offset = offset;
        offset += f.length;
        t.fields_.push_back(f);
        pos += 32;
    }
    if (!terminated || t.fields_.empty()) throw bad("field list");
    // The extra byte is the deletion mark in front of each record: fields of 10 and 3 bytes need a
    // record length of 14.
    if (static_cast<std::size_t>(offset) + 1 != t.record_length_) throw bad("record length");
    // Bytes after the last record are allowed, such as the end mark that create writes.
    if (t.header_length_ + t.count_ * t.record_length_ > t.size_) throw bad("cut short");
    // If the header was parsed through the map, a cut may have put zeros in its place, so the mark
    // is checked before the table is handed out.
    if (t.mapped_ && g_mappings[t.slot_].cut) throw bad("cut short while opening");
    t.records_ = t.base_ + t.header_length_;
    t.recno_ = 1;
    return t;
}

// Local date. struct tm counts years from 1900 and months from 0, so 124, 0, 5 becomes 2024, 1, 5.
DbfTable::Date DbfTable::today() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

DbfTable::Date DbfTable::utc_day(std::time_t moment) {
    std::tm tm{};
    gmtime_r(&moment, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

// Builds the whole file in memory and checks every argument before opening the path, so a bad
// record or width leaves an existing file untouched. Once the checks pass, that file is truncated
// and replaced.
void DbfTable::create(const std::string& path, const std::vector<DbfField>& fields,
                      const std::vector<std::vector<std::string>>& records,
                      std::optional<Date> date) {
    if (fields.empty() || fields.size() > 128)
        throw std::invalid_argument("a table needs 1 to 128 fields");
    std::size_t record_length = 1;
    for (const auto& f : fields) {
        if (f.name.empty() || f.name.size() > 10)
            throw std::invalid_argument("field name " + f.name);
        if (f.length < 1 || f.length > 254) throw std::invalid_argument("field width of " + f.name);
        record_length += static_cast<std::size_t>(f.length);
    }
    // At the limits of 128 fields and 254 bytes the header takes 4129 bytes and a record 32513, so
    // both lengths fit their two header bytes.
    const std::size_t header_length = 32 + 32 * fields.size() + 1;

    const Date stamp = date ? *date : today();
    if (stamp.year < 1900 || stamp.year > 1900 + 255)
        throw std::invalid_argument("a table's date must fall in 1900 to 2155");
    std::string out(header_length, '\0');
    out[0] = 0x03;
    // One byte holds the years since 1900, hence the range check above: 2024 is stored as 124.
    out[1] = static_cast<char>(stamp.year - 1900);
    out[2] = static_cast<char>(stamp.month);
    out[3] = static_cast<char>(stamp.day);
    const auto n = static_cast<std::uint32_t>(records.size());
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    out[8] = static_cast<char>(header_length & 0xFF);
    out[9] = static_cast<char>(header_length >> 8);
    out[10] = static_cast<char>(record_length & 0xFF);
    out[11] = static_cast<char>(record_length >> 8);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        char* d = out.data() + 32 + 32 * i;
        // Names have at most 10 characters, so the zero fill leaves a NUL within the 11 bytes that
        // open reads.
        std::memcpy(d, fields[i].name.data(), fields[i].name.size());
        d[11] = fields[i].type;
        d[16] = static_cast<char>(fields[i].length);
        d[17] = static_cast<char>(fields[i].decimals);
    }
    out[header_length - 1] = 0x0D;

    for (const auto& rec : records) {
        if (rec.size() != fields.size())
            throw std::invalid_argument("record with the wrong number of values");
        // A blank marks the record as not deleted; deleted looks for '*' here.
        out += ' ';
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const auto width = static_cast<std::size_t>(fields[i].length);
            const std::string& v = rec[i];
            if (v.size() > width)
                throw std::invalid_argument("value too wide for " + fields[i].name);
            out += fields[i].type == 'N' ? text::right_aligned(v, width) : text::padded(v, width);
        }
    }
    out += '\x1A';

    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    // Closed before the test, so that an error in flushing the last bytes is caught as well.
    f.close();
    if (!f) throw DbfIoError(path + ": could not be written", errno);
}

// The assignment runs close and release on this new object first, so the member defaults must
// stand for no descriptor and no mapping.
DbfTable::DbfTable(DbfTable&& o) noexcept {
    *this = std::move(o);
}

// Frees what this table holds, then takes over the other's descriptor, memory and slot. The source
// keeps its count and position but loses its records, so it must not be read afterwards.
DbfTable& DbfTable::operator=(DbfTable&& o) noexcept {
    if (this != &o) {
        close();
        fd_ = std::exchange(o.fd_, -1);
        serial_ = std::exchange(o.serial_, 0);
        read_only_ = o.read_only_;
        path_ = std::move(o.path_);
        alias_ = std::move(o.alias_);
        fields_ = std::move(o.fields_);
        header_length_ = o.header_length_;
        record_length_ = o.record_length_;
        count_ = o.count_;
        recno_ = o.recno_;
        stamped_ = o.stamped_;
        // Has to come before the next lines: it needs this table's own base_, size_ and slot_ to
        // unmap the old file.
        release();
        base_ = std::exchange(o.base_, nullptr);
        size_ = std::exchange(o.size_, 0);
        mapped_ = std::exchange(o.mapped_, false);
        slot_ = std::exchange(o.slot_, -1);
        buffer_ = std::move(o.buffer_);
        records_ = std::exchange(o.records_, nullptr);
    }
    return *this;
}

DbfTable::~DbfTable() {
    close();
    release();
}

void DbfTable::release() {
    if (mapped_) {
        // Cleared before unmapping, so the hook stops claiming these addresses before they can be
        // reused. It also frees the slot for another table.
        g_mappings[slot_].base = nullptr;
        ::munmap(const_cast<char*>(base_), size_);
    }
    mapped_ = false;
    slot_ = -1;
    base_ = records_ = nullptr;
    buffer_.reset();
}

// Call this after copying bytes out of the map, not before: the copy itself is what may fault and
// set the mark.
void DbfTable::check_intact() const {
    if (mapped_ && g_mappings[slot_].cut.load(std::memory_order_relaxed))
        throw DbfIoError(path_ + ": the file was cut short while the table was open", EIO);
}

// Gives up only the descriptor. Records in memory stay readable until release, while a later put
// fails in pwrite.
void DbfTable::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Compares names without regard to case and returns the first match, or null. The pointer leads
// into fields_, so it must not outlive the table.
const DbfField* DbfTable::field(std::string_view name) const {
    for (const auto& f : fields_) {
        if (f.name.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = text::upper(f.name[i]) == text::upper(name[i]);
        if (same) return &f;
    }
    return nullptr;
}

const DbfField& DbfTable::need(std::string_view name) const {
    if (const DbfField* f = field(name)) return *f;
    throw std::invalid_argument("the table has no field " + std::string(name));
}

// Clamps instead of failing. With 10 records, 0 goes to record 1 and 99 to position 11, one past
// the last.
void DbfTable::go_to(int recno) {
    recno_ = recno < 1 ? 1 : std::min<std::size_t>(static_cast<std::size_t>(recno), count_ + 1);
}

std::size_t DbfTable::record_offset(std::size_t recno) const {
    // Record numbers start at 1: with 14-byte records, record 3 starts at 28. go_to never sets a
    // number below 1, which would wrap around here.
    return (recno - 1) * record_length_;
}

bool DbfTable::deleted() const {
    if (eof()) return false;
    const bool mark = records_[record_offset(recno_)] == '*';
    check_intact();
    return mark;
}

std::string DbfTable::get(std::string_view name) const {
    return get(need(name));
}

bool DbfTable::get_logical(std::string_view name) const {
    return get_logical(need(name));
}

// Returns the field at its full width, padding included; past the last record it gives that many
// blanks. The added 1 skips the deletion mark.
std::string DbfTable::get(const DbfField& f) const {
    if (eof()) return std::string(static_cast<std::size_t>(f.length), ' ');
    const char* p = records_ + record_offset(recno_) + 1 + f.offset;
    std::string v(p, static_cast<std::size_t>(f.length));
    check_intact();
    return v;
}

bool DbfTable::get_logical(const DbfField& f) const {
    const std::string v = get(f);
    // strchr also finds the terminating NUL of its list, so a zero byte has to be excluded
    // separately.
    return !v.empty() && std::strchr("TtYy", v[0]) != nullptr && v[0] != '\0';
}

double DbfTable::get_number(std::string_view name) const {
    const std::string v = get(name);
    // strtod skips the blanks in front of a right-aligned number, and a blank field gives 0.
    return std::strtod(v.c_str(), nullptr);
}

// Writes one field of the current record straight to the file. A number is cut to the field's
// width and then right-aligned: "42" in a width of 5 becomes three blanks and 42.
void DbfTable::put(std::string_view name, std::string_view bytes) {
    const DbfField& f = need(name);
    if (eof()) throw DbfIoError(path_ + ": no current record", 0);
    if (read_only_) throw DbfIoError(path_ + ": opened read-only", EBADF);
    const auto width = static_cast<std::size_t>(f.length);
    const std::string v = f.type == 'N' ? text::right_aligned(bytes.substr(0, width), width)
                                        : text::padded(bytes, width);
    const std::size_t at = record_offset(recno_) + 1 + static_cast<std::size_t>(f.offset);
    // at counts from the first record, file_at from the start of the file. With a 97-byte header,
    // 14-byte records, record 2 and field offset 3, at is 18 and file_at 115.
    const auto file_at = static_cast<off_t>(header_length_ + at);
    std::size_t done = 0;
    // pwrite may write only part of the value or be interrupted, so the loop carries on from the
    // bytes already done.
    while (done < v.size()) {
        const ssize_t n =
            ::pwrite(fd_, v.data() + done, v.size() - done, file_at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw DbfIoError(path_ + ": " + std::strerror(errno), errno);
        done += static_cast<std::size_t>(n);
    }
    // A mapping shows the write already; a buffer is kept in step by hand.
    if (buffer_) std::memcpy(buffer_.get() + header_length_ + at, v.data(), v.size());
    // Only the first successful put of an opening updates the date. If stamping throws, the field
    // is already written and the next put tries again.
    if (!stamped_) stamp_update_date();
}

void DbfTable::stamp_update_date() {
    const Date now = today();
    const char date[3] = {static_cast<char>(now.year - 1900), static_cast<char>(now.month),
                          static_cast<char>(now.day)};
    int done = 0;
    while (done < 3) {
        // The date takes bytes 1 to 3 of the header, after the version byte, in the order year,
        // month, day that create uses.
        const ssize_t n = ::pwrite(fd_, date + done, 3 - done, 1 + done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A return of 0 sets no errno, so it is reported as a full disk.
            const int error = n < 0 ? errno : ENOSPC;
            throw DbfIoError(path_ + ": " + std::strerror(error), error);
        }
        done += static_cast<int>(n);
    }
    if (buffer_) std::memcpy(buffer_.get() + 1, date, 3);
    stamped_ = true;
}

void DbfTable::put_logical(std::string_view name, bool value) {
    put(name, value ? "T" : "F");
}

}  // namespace qx::formats
