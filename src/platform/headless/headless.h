// A complete backend without a terminal, for tests: keys come from a script,
// time is virtual and moves on every wait and poll, and the screen's cells
// can be inspected. A whole game plays in milliseconds.
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace qx::platform {

class VirtualClock : public Clock {
  public:
    explicit VirtualClock(TimeOfDay start = {2026, 12, 20, 12, 0, 0, 0}) : start_(start) {}
    TimeOfDay now() override;
    std::int64_t monotonic_ms() override { return ms_; }
    void advance(std::int64_t ms) { ms_ += ms; }
    void advance_to(std::int64_t ms) {
        if (ms > ms_) ms_ = ms;
    }
    void set_start(TimeOfDay start) { start_ = start; }

  private:
    TimeOfDay start_;
    std::int64_t ms_ = 0;
};

// The game waited for a key without a time limit and the script had none
// left: the test fails here instead of hanging.
class ScriptExhausted : public std::runtime_error {
  public:
    ScriptExhausted()
        : std::runtime_error("the key script ran out while the game waited for a key") {}
};

class ScriptedInput : public InputSource {
  public:
    explicit ScriptedInput(VirtualClock& clock) : clock_(clock) {}

    // A key that is typed the moment the game next reads the keyboard.
    void type(int key) { script_.push_back({key, -1}); }
    // A key typed at a given virtual time (ms); while its time has not come
    // it is not there, and emptying the type-ahead buffer drops it once it has.
    void type_at(std::int64_t at_ms, int key) { script_.push_back({key, at_ms}); }
    std::size_t pending() const { return script_.size(); }
    // Called each time the game reads the keyboard, before a key is handed
    // out: a test looks at the screen as the player would see it there.
    std::function<void()> on_read;

    std::optional<int> next_key(std::optional<std::int64_t> deadline_ms) override;
    void drain() override;

    // How far a read without waiting moves the virtual clock.
    static constexpr std::int64_t kPollStepMs = 10;

  private:
    struct Entry {
        int key;
        std::int64_t at;  // -1: whenever asked
    };
    VirtualClock& clock_;
    std::deque<Entry> script_;
};

// Records every note and lets the virtual clock run for its length.
class RecordingSpeaker : public Speaker {
  public:
    explicit RecordingSpeaker(VirtualClock& clock) : clock_(clock) {}
    void tone(double hertz, int ticks) override {
        notes.push_back({hertz, ticks});
        clock_.advance(ticks_to_ms(ticks));
    }
    void hold(bool keep_ready) override { holds.push_back({keep_ready, notes.size()}); }
    std::vector<Note> notes;
    // Each hold and release, with the number of notes played before it.
    std::vector<std::pair<bool, std::size_t>> holds;

  private:
    VirtualClock& clock_;
};

class Headless {
  public:
    // Files live in `folder` (created if needed).
    explicit Headless(std::string folder, bool colour = true);

    Platform platform() {
        return Platform{screen, keyboard, clock, files, speaker, printer, colour};
    }

    void type(std::initializer_list<int> keys) {
        for (int k : keys) input.type(k);
    }
    void type(std::string_view text) {
        for (unsigned char c : text) input.type(c);
    }

    std::string row(int r) const { return screen.row_text(r); }
    // The text at a position, `length` characters long.
    std::string text_at(int r, int c, int length) const;

    VirtualClock clock;
    ScriptedInput input{clock};
    Screen screen;
    Keyboard keyboard{input, clock};
    Files files;
    RecordingSpeaker speaker{clock};
    // Spool files are written in the folder, where a test reads them.
    Printer printer{files};
    bool colour;
    // How often the game asked for the screen to be shown.
    int shows = 0;
};

}  // namespace qx::platform
