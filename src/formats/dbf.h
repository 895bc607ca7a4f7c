// dBASE III tables (.DBF): the question table is one. Character fields may
// hold any byte, zero included, because the question texts are stored
// scrambled, so fields are handed out as raw bytes.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qx::formats {

struct DbfField {
    std::string name;  // upper case, at most 10 characters
    char type = 'C';   // C, N, L, D or M
    int length = 0;
    int decimals = 0;
    int offset = 0;  // within the record, after the deletion mark
};

// The file could not be opened, or is not a valid table. `os_error` is the
// errno of the failed call, or 0 for a file that opened but is malformed.
class DbfOpenError : public std::runtime_error {
  public:
    DbfOpenError(const std::string& what, int error) : std::runtime_error(what), os_error(error) {}
    int os_error;
};

// A read or write failed on a table that had opened.
class DbfIoError : public std::runtime_error {
  public:
    DbfIoError(const std::string& what, int error) : std::runtime_error(what), os_error(error) {}
    int os_error;
};

class DbfTable {
  public:
    enum class Access { ReadWrite, ReadOnly };

    // Opens for reading and writing (the game writes the marks of asked
    // questions back), so that a write-protected file fails here and not in
    // the middle of a game; the tools open read-only. A file that cannot be
    // opened or is not a valid table throws DbfOpenError.
    static DbfTable open(const std::string& path, const std::string& alias,
                         Access access = Access::ReadWrite);

    // The day a header says the table was last changed.
    struct Date {
        int year;   // 1900 to 2155: the header keeps years since 1900 in a byte
        int month;  // 1 to 12
        int day;    // 1 to 31
    };
    // Today in the local time zone, as dBASE programs stamp their tables.
    static Date today();
    // The day of a moment in UTC, the same wherever the clock is read.
    static Date utc_day(std::time_t moment);

    // Writes a new table stamped with the date given (today without one);
    // each record holds one value per field, in field order.
    static void create(const std::string& path, const std::vector<DbfField>& fields,
                       const std::vector<std::vector<std::string>>& records,
                       std::optional<Date> date = std::nullopt);

    DbfTable(DbfTable&&) noexcept;
    DbfTable& operator=(DbfTable&&) noexcept;
    DbfTable(const DbfTable&) = delete;
    DbfTable& operator=(const DbfTable&) = delete;
    ~DbfTable();

    const std::string& alias() const { return alias_; }
    const std::string& path() const { return path_; }
    const std::vector<DbfField>& fields() const { return fields_; }
    const DbfField* field(std::string_view name) const;  // nullptr when absent
    int record_count() const { return static_cast<int>(count_); }
    // Tells this opening of a file from every other one of the run (never 0),
    // so that what was learnt about one table is not applied to another.
    std::uint64_t serial() const { return serial_; }

    // Record navigation in file order; records marked deleted are visited too.
    void go_top() { recno_ = 1; }
    void skip() {
        if (recno_ <= count_) ++recno_;
    }
    void go_to(int recno);
    bool eof() const { return recno_ > count_; }
    int recno() const { return static_cast<int>(recno_); }
    bool deleted() const;

    // Raw stored bytes of a field of the current record, its full width.
    std::string get(std::string_view field) const;
    // True for a logical field holding T, t, Y or y.
    bool get_logical(std::string_view field) const;
    // The same for a field of this table found with field(), without looking
    // its name up again: for reading every record.
    std::string get(const DbfField& field) const;
    bool get_logical(const DbfField& field) const;
    double get_number(std::string_view field) const;

    // Writes the field of the current record back to the file at once,
    // padded with blanks (or cut) to the field's width. The first write
    // after opening also stamps today's date as the header's date of last
    // update, as dBASE programs do. Throws DbfIoError, always so on a table
    // opened read-only.
    void put(std::string_view field, std::string_view bytes);
    void put_logical(std::string_view field, bool value);

    // Closes the file; what was read stays readable.
    void close();

  private:
    DbfTable() = default;
    const DbfField& need(std::string_view name) const;
    std::size_t record_offset(std::size_t recno) const;
    // Throws DbfIoError when the file lost its end while it was mapped.
    void check_intact() const;
    void release();
    void stamp_update_date();

    int fd_ = -1;
    std::uint64_t serial_ = 0;
    bool read_only_ = false;
    bool stamped_ = false;
    std::string path_;
    std::string alias_;
    std::vector<DbfField> fields_;
    std::size_t header_length_ = 0;
    std::size_t record_length_ = 0;
    std::size_t count_ = 0;
    std::size_t recno_ = 1;
    // The whole file, mapped read-only (writes go through the descriptor
    // and show in the mapping), or read into a buffer where it cannot be
    // mapped. records_ points at the first record in either.
    const char* base_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
    int slot_ = -1;  // in the list of mappings the SIGBUS handler knows
    std::unique_ptr<char[]> buffer_;
    const char* records_ = nullptr;
};

}  // namespace qx::formats
