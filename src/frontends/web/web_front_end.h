#pragma once

#include "frontends/common/announcer.h"
#include "frontends/common/frame.h"
#include "machine/front_end.h"
#include "machine/keys.h"
#include "machine/services.h"
#include "meaning/screen_meaning.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace kestovar::frontends::web {

// What the page queues for the program, each as a few numbers: its kind first.
enum class PageInput : int { none = 0, key = 1, pointer = 2, goTo = 3 };

// The front end of the browser build. The page owns the canvas, the keyboard, the pointer, the touch pad,
// the sound and what a screen reader reads; this side hands it finished frames with their words and takes
// the keys, pointer events and pad presses it has queued. Waiting for a key unwinds the program back to the
// browser's event loop (Asyncify), so a waiting page uses no processor time.
class WebFrontEnd final : public machine::FrontEnd {
  public:
    // programKeys: the keys the program acts on, whose browser meaning the page gives up; meaning: what the
    // program says of its screens, which outlives the front end. Tells the page that the program is ready
    // for the keys it has held since it loaded.
    WebFrontEnd(std::span<const machine::KeyPress> programKeys, const meaning::ScreenMeaning& meaning);
    ~WebFrontEnd() override;
    WebFrontEnd(const WebFrontEnd&) = delete;
    WebFrontEnd& operator=(const WebFrontEnd&) = delete;

    void present(const machine::Display& display) override;
    void pumpInput(machine::InputQueue& input) override;
    // A page never runs out of keys: the person can always type another, or close the tab.
    bool waitForInput(machine::InputQueue& input) override;
    int inputEndedStatus() const override { return 0; }
    void bell() override;
    void finish(const machine::Display& display, int status) override;
    // The page's look: the screen on show is drawn again in those colours, and every screen after it.
    void setColours(ScreenColours colours);

  private:
    // The display's frame, in the colours asked for, handed to the page's canvas.
    void draw(const machine::Display& display);
    // Tells the page what a screen reader is to say and review of the screen.
    void describe(const machine::Display& display);
    // A key from the page into the type-ahead buffer; as the PC's BIOS does, one typed into a full buffer
    // is dropped with a beep.
    void pushKey(machine::InputQueue& input, machine::KeyPress key);
    // One input the page queued, as its numbers (see kestovar_page_take_input).
    void take(machine::InputQueue& input, PageInput kind, int a, int b, int c);

    const meaning::ScreenMeaning& meaning_;
    Frame frame_;
    ScreenColours colours_ = ScreenColours::adapter;
    // The display last presented, while the run has it, to draw again in other colours.
    const machine::Display* shown_ = nullptr;
    Announcer announcer_;
    std::vector<meaning::Place> places_; // those the program offered, handed to the page once
    // The frame as the page reads it (updateRgba), kept in place from one present to the next.
    std::vector<std::uint32_t> rgba_;
};

// The data files the page has fetched (or carries inside), taken over for the machine, which reads them in
// memory. A file the page could not get is left out, and so is one larger than any of the program's.
std::vector<machine::MemoryFile> takePageDataFiles();

// Tells the person, on the page, that a data file was refused and why; the program then runs without it.
void refuseDataFile(std::string_view name, std::string_view reason);

// A failure's report for the browser's console.
void reportToConsole(std::string_view message);

} // namespace kestovar::frontends::web
