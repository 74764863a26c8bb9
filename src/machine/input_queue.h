#pragma once

#include "machine/go_to_place.h"
#include "machine/key_buffer.h"
#include "machine/keys.h"
#include "machine/pointer.h"

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

namespace kestovar::machine {

// One thing that came in and waits for the program: a key, an event of the pointer or a request to go to a
// place.
using QueuedInput = std::variant<KeyPress, PointerEvent, GoToPlace>;

// What has come in and the program has not taken yet, in the order it came: the keyboard's type-ahead
// buffer and, beside it, the pointer's events. The keys keep the BIOS buffer's rules whatever the pointer
// does: its fifteen places are theirs alone, so a flood of clicks never takes a key's place, and no event
// overtakes a key typed before it or is overtaken by one typed after it. The pointer's events have a ring
// of their own; one that finds it full is dropped, without a bell, as a mouse driver drops them. A request
// to go to a place takes its turn in the same ring.
class InputQueue {
  public:
    static constexpr std::size_t pointerCapacity = 15;

    KeyBuffer& keys() { return keys_; }
    const KeyBuffer& keys() const { return keys_; }

    // Returns false, and keeps the queue as it was, when the pointer's ring is full.
    bool pushPointer(PointerEvent event) { return pushEvent(event); }
    bool pushGoTo(GoToPlace request) { return pushEvent(request); }

    // The next key or event in the order they came.
    std::optional<QueuedInput> pop() {
        if (pointerCount_ > 0 && pointer_[pointerHead_].keysBefore <= keys_.keysGone()) {
            const Event event = pointer_[pointerHead_].event;
            pointerHead_ = (pointerHead_ + 1) % pointerCapacity;
            --pointerCount_;
            if (const GoToPlace* request = std::get_if<GoToPlace>(&event)) {
                return *request;
            }
            return std::get<PointerEvent>(event);
        }
        if (const auto key = keys_.pop()) {
            return *key;
        }
        return std::nullopt;
    }

    void clear() {
        keys_.clear();
        pointerCount_ = 0;
    }
    bool empty() const { return keys_.empty() && pointerCount_ == 0; }
    bool pointerFull() const { return pointerCount_ == pointerCapacity; }
    std::size_t pointerEvents() const { return pointerCount_; }

  private:
    using Event = std::variant<PointerEvent, GoToPlace>;
    struct Queued {
        Event event;
        std::uint64_t keysBefore = 0; // the keys stored before it came
    };

    bool pushEvent(Event event) {
        if (pointerFull()) {
            return false;
        }
        pointer_[(pointerHead_ + pointerCount_) % pointerCapacity] = Queued{event, keys_.keysStored()};
        ++pointerCount_;
        return true;
    }

    KeyBuffer keys_;
    std::array<Queued, pointerCapacity> pointer_{};
    std::size_t pointerHead_ = 0;
    std::size_t pointerCount_ = 0;
};

} // namespace kestovar::machine
