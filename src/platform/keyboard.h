// Keys as the game tests them, and the keyboard with its type-ahead buffer.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>

#include "platform/clock.h"

namespace qx::platform {

namespace key {
inline constexpr int PgDn = 3;
inline constexpr int Right = 4;
inline constexpr int Up = 5;
inline constexpr int Del = 7;
inline constexpr int Backspace = 8;
inline constexpr int Enter = 13;
inline constexpr int Left = 19;
inline constexpr int Down = 24;
inline constexpr int Esc = 27;
inline constexpr int F1 = 28;
inline constexpr int AltO = 280;
inline constexpr int AltS = 287;
inline constexpr int AltH = 291;
inline constexpr int AltX = 301;
// Any key the game has no use for (Home, F2, an accented letter ...): a code
// that none of its tests matches.
inline constexpr int Other = 512;
}  // namespace key

// The Alt code of a letter (either case), as the PC keyboard numbers them
// (256 + scan code); 0 for anything that is not a letter.
int alt_code(char letter);

// Where keys come from: the terminal, or a test's script.
class InputSource {
  public:
    virtual ~InputSource() = default;
    // The next key typed, waiting at most until the monotonic deadline (no
    // deadline: as long as it takes). nullopt when the deadline passed.
    virtual std::optional<int> next_key(std::optional<std::int64_t> deadline_ms) = 0;
    // Drops every key typed so far and not yet read.
    virtual void drain() = 0;
};

class Keyboard {
  public:
    Keyboard(InputSource& source, Clock& clock) : source_(source), clock_(clock) {}

    // Empties the type-ahead buffer, keys typed ahead included.
    void clear_typeahead();
    // Places keys at the end of the buffer; they are read before anything typed.
    void push(std::initializer_list<int> keys);
    void push(int key) { queued_.push_back(key); }

    // Waits for a key, at most `seconds` (no value: without limit); 0 when the
    // time ran out. The key is consumed.
    int wait(std::optional<double> seconds);
    // Waits until a monotonic deadline; 0 when it passed.
    int wait_until(std::int64_t deadline_ms);
    // A key if one is there, else 0, without waiting.
    int inkey();

    int last_key() const { return last_; }

  private:
    int take(std::optional<std::int64_t> deadline_ms);

    InputSource& source_;
    Clock& clock_;
    std::deque<int> queued_;
    int last_ = 0;
};

}  // namespace qx::platform
