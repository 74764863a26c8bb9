#pragma once

#include "frontends/common/announcer.h"
#include "frontends/common/frame.h"
#include "machine/front_end.h"
#include "meaning/screen_meaning.h"

#include <functional>
#include <string_view>

namespace kestovar::frontends::headless {

// No window, no terminal, no sound: keys and the pointer's events come only from the script that the
// services feed, and the last presented screen is kept for whoever wants to look at it. Keeping it is a
// copy of the display; it becomes pixels only when asked for, so a scripted run does not convert a frame
// at every key wait.
//
// Given somewhere to say things, it is shown every screen the program waits on, keys typed ahead or not,
// as a person typing one key at a time would see them, and tells there, sentence by sentence, what a
// screen reader would be told of each (see Announcer), from the display and what the program says of it.
class HeadlessFrontEnd final : public machine::FrontEnd {
  public:
    using Say = std::function<void(std::string_view sentence)>;

    HeadlessFrontEnd() = default;
    // `meaning` is the one the program fills; it outlives the front end.
    HeadlessFrontEnd(const meaning::ScreenMeaning& meaning, Say say)
        : meaning_(&meaning), say_(std::move(say)) {}

    void present(const machine::Display& display) override;
    // Every screen only when there is somewhere to say what it is told; the last screen is the same either
    // way.
    bool presentsEveryWait() const override { return say_ && meaning_ != nullptr; }
    void pumpInput(machine::InputQueue&) override {}
    bool waitForInput(machine::InputQueue& input) override { return !input.empty(); }
    int inputEndedStatus() const override { return machine::inputEndedExitStatus; }
    void bell() override { ++bells_; }
    void finish(const machine::Display& display, int status) override;

    Frame lastFrame() const { return renderFrame(shown_); }
    const machine::Display& lastDisplay() const { return shown_; }
    int bells() const { return bells_; }
    int presents() const { return presents_; }
    int finishedStatus() const { return finishedStatus_; }

  private:
    void announce();

    machine::Display shown_;
    const meaning::ScreenMeaning* meaning_ = nullptr;
    Say say_;
    Announcer announcer_;
    int bells_ = 0;
    int presents_ = 0;
    int finishedStatus_ = -1;
};

} // namespace kestovar::frontends::headless
