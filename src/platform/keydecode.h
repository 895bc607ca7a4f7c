// Turns the bytes a terminal sends into the game's key codes. A pure
// function of the bytes and the milliseconds at which they arrived, so that
// the Alt-letter / lone-Esc decision can be tested without a terminal.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace qx::platform {

class KeyDecoder {
  public:
    // An Esc not followed by another byte within this many ms is a lone Esc.
    explicit KeyDecoder(int esc_delay_ms = 25) : esc_delay_(esc_delay_ms) {}

    void feed(unsigned char byte, std::int64_t ms);
    // Lets time pass: a pending Esc whose delay ran out becomes a key.
    void tick(std::int64_t ms);
    // When tick() must next be called, if a sequence is pending.
    std::optional<std::int64_t> deadline() const;

    bool has_key() const { return !keys_.empty(); }
    // Forgets every key and any half-received sequence.
    void reset() {
        keys_.clear();
        pending_.clear();
    }
    int pop();

  private:
    void start(unsigned char byte, std::int64_t ms);
    void finish_escape();

    int esc_delay_;
    std::string pending_;
    std::size_t utf8_needed_ = 0;
    std::int64_t since_ = 0;
    std::deque<int> keys_;
};

// Decodes a whole recording; time runs on to `end_ms` after the last byte.
std::vector<int> decode_keys(std::span<const std::pair<unsigned char, std::int64_t>> bytes,
                             std::int64_t end_ms, int esc_delay_ms = 25);

}  // namespace qx::platform
