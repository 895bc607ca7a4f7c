// The game's tables are numbered from 1: a fixed-size array indexed so, whose
// subscript out of range is a run-time failure naming the statement that
// used it, never undefined behaviour.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <source_location>
#include <string>

#include "support/failure.h"

namespace qx {

// A 1-based subscript that remembers where it was written, so that an index
// out of range is reported with the line of the statement that used it.
struct Subscript {
    Subscript(long v, std::source_location w = std::source_location::current())  // NOLINT
        : value(v), where(w) {}
    long value;
    std::source_location where;
};

template <class T, std::size_t N>
class Array1 {
  public:
    explicit Array1(const char* name, const T& fill = T{}) : name_(name) { cells_.fill(fill); }

    T& operator[](Subscript s) { return cells_[check(s)]; }
    const T& operator[](Subscript s) const { return cells_[check(s)]; }

    static constexpr long size() { return static_cast<long>(N); }
    const char* name() const { return name_; }
    void fill(const T& value) { cells_.fill(value); }
    auto begin() { return cells_.begin(); }
    auto end() { return cells_.end(); }
    auto begin() const { return cells_.begin(); }
    auto end() const { return cells_.end(); }

  private:
    std::size_t check(const Subscript& s) const {
        if (s.value < 1 || s.value > size())
            fail_subscript(std::string(name_) + "[_1]", s.value, s.where);
        return static_cast<std::size_t>(s.value - 1);
    }
    const char* name_;
    std::array<T, N> cells_{};
};

// The entry numbered `s` (from 1) of a table that cannot be an Array1 (a
// constant one, a list of menu items, a C array), checked as an Array1 checks
// its subscripts. `name` is the table's name in the failure.
template <class Table>
decltype(auto) numbered(Table& table, const char* name, Subscript s) {
    if (s.value < 1 || s.value > static_cast<long>(std::size(table)))
        fail_subscript(std::string(name) + "[_1]", s.value, s.where);
    return table[static_cast<std::size_t>(s.value - 1)];
}

}  // namespace qx
