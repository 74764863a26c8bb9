// The desktop window: SDL2 video for the screen, its keyboard, mouse and touch events for the input queue
// and its audio for the bell.
#include "frontends/common/announcer.h"
#include "frontends/common/command_hook.h"
#include "frontends/common/front_end_commands.h"
#include "frontends/common/key_mapping.h"
#include "frontends/speech/speech.h"
#include "frontends/window/accessibility.h"
#include "frontends/window/bell_sound.h"
#include "frontends/window/own_speech.h"
#include "frontends/window/screenshot.h"
#include "frontends/window/sdl_handles.h"
#include "frontends/window/sdl_keys.h"
#include "frontends/window/timing_log.h"
#include "frontends/window/touch_gestures.h"
#include "frontends/window/window_notices.h"
#include "frontends/window/window_options.h"
#include "frontends/window/window_title.h"
#include "frontends/window/window_video.h"
#include "frontends/window/x11_guard.h"
#include "host/message_line.h"
#include "host/message_text.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestovar::frontends {

namespace {

using keymap::KeyEvent;
using keymap::WindowCommand;

// How long the closing box stays up when nobody dismisses it.
constexpr Uint64 closingHoldMs = 3000;
// How long the title bar (and in fullscreen a notice over the picture) says what a screenshot did.
constexpr Uint64 titleMessageMs = window::noticeMs;

// The cells that the help and the answers leave clear on every side, so that they read as a box over the
// screen rather than a screen of their own.
constexpr int coveringMargin = 1;

std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

class WindowFrontEnd final : public machine::FrontEnd {
  public:
    WindowFrontEnd(const WindowOptions& options, const meaning::ScreenMeaning& meaning)
        : options_(options), video_(options, timing_), bell_(options.mute, options.verbose, timing_),
          hook_(CommandFrontEnd::window, meaning) {}
    ~WindowFrontEnd() override = default;
    WindowFrontEnd(const WindowFrontEnd&) = delete;
    WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

    // Returns an error text, empty on success.
    std::string open();

    void present(const machine::Display& display) override;
    void pumpInput(machine::InputQueue& input) override;
    bool waitForInput(machine::InputQueue& input) override;
    int inputEndedStatus() const override { return inputEndedStatus_; }
    void bell() override;
    void finish(const machine::Display& display, int status) override;

  private:
    void handle(const SDL_Event& event);
    void handleKey(const SDL_KeyboardEvent& key);
    void handleButton(const SDL_MouseButtonEvent& button);
    void handleWheel(const SDL_MouseWheelEvent& wheel);
    void handleFinger(const SDL_TouchFingerEvent& touch);
    void holdFinger();
    void point(machine::PointerAction action, double windowX, double windowY);
    void pointAt(const window::TouchGestures::Press& press);
    void handleWindowEvent(const SDL_WindowEvent& event);
    // Takes the events waiting; the queue is the one that they are typed into while the program runs.
    void drainEvents(machine::InputQueue& input);
    void drainEvents();
    // Waits for one event, no longer than until the deadline (SDL ticks; 0: no deadline). Returns false on
    // timeout.
    bool waitForEvent(SDL_Event& event, Uint64 deadline);
    Uint64 nextDeadline(Uint64 other) const;
    void saveScreenshot();
    void screenshotFailed(const std::string& error);
    // Says what became of the pair of screenshots of the writer whose event this is.
    void takeScreenshotWriter(Sint32 number);
    // Shows title_ when a change has made it differ from what the window shows.
    void updateTitle(bool changed);
    // Gives the title back to the screen's name once a passing message has had its time.
    void expireTitleMessage();
    // Says something of the window's own for a while: in the title, and in fullscreen, where the title
    // is hidden, over the bottom of the picture too.
    void notify(const std::string& text);
    // Takes away the notice and the bell's flash once their time has come.
    void expireDecorations();
    // Tells what changed: to the screen reader through the accessibility bus, and in the window's own
    // voice where it speaks.
    void tell(const std::vector<std::string>& sentences);
    void startSpeech();
    // What the accessibility bus's thread found: whether the window speaks by itself.
    void takeAccessibility(const SDL_UserEvent& event);
    // Offers a key to the front-end commands; true when one took it.
    bool frontEndCommand(const KeyEvent& event);

    window::SdlSession sdl_; // first, so that SDL ends after everything below that holds its objects
    WindowOptions options_;
    window::TimingLog timing_;
    window::WindowVideo video_;
    window::BellSound bell_;
    window::X11Guard x11_;
    bool closed_ = false;
    int inputEndedStatus_ = 0;
    // The program's input queue, the one that pumpInput and waitForInput are handed; keys and presses reach
    // it only while the program runs, not once the closing box is up.
    machine::InputQueue* input_ = nullptr;
    bool closing_ = false;
    bool dismissed_ = false; // the closing box has been seen: a key or a click since it went up
    window::TouchGestures gestures_;
    window::WindowVideo::Decorations decorations_;
    Uint64 noticeEnds_ = 0; // SDL ticks; 0: no notice over the picture
    Uint64 flashEnds_ = 0;
    // What became of each pair of screenshots being written; waited for when the window goes.
    struct ScreenshotSaved {
        std::string error; // empty when both were saved
        window::ScreenshotFiles files;
    };
    // A writer's event comes just before its future is ready, so the event names the writer it is from.
    struct ScreenshotWriter {
        Sint32 number = 0;
        std::future<ScreenshotSaved> saved;
    };
    std::vector<ScreenshotWriter> screenshotWriters_;
    Sint32 screenshotsStarted_ = 0;
    Uint32 screenshotWritten_ = 0; // the event a writer sends when it is done, its number as the code
    window::WindowTitle title_;
    std::optional<speech::Speech> speech_; // where the window speaks by itself
    std::string lastSaid_;                 // for speech that starts after the screen was told
    window::AccessibleWindow accessible_;
    Uint32 accessibilityFound_ = 0; // the event the bus's thread sends with what it found
    // The screen last presented and what it means, for the commands and for drawing over it again.
    CommandHook hook_;
};

std::string WindowFrontEnd::open() {
    if (std::string error = video_.open(); !error.empty()) {
        return error;
    }
    // Only key presses, clicks, the wheel, touches and window changes matter; the rest would only wake the
    // process.
    for (const Uint32 type :
         {SDL_KEYUP, SDL_TEXTINPUT, SDL_TEXTEDITING, SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP}) {
        SDL_EventState(type, SDL_IGNORE);
    }
    SDL_StopTextInput();
    screenshotWritten_ = SDL_RegisterEvents(2);
    accessibilityFound_ = screenshotWritten_ + 1;
    // Every answer is drawn over the window, paged and closed by a key, as well as spoken where speech
    // is on: someone who sees the window and hears nothing has it too.
    hook_.commands().showAnswers(true);
    x11_.watch(video_.sdlWindow());
    bell_.start();
    if (options_.speech == OwnSpeech::always) {
        startSpeech();
    }
    accessible_.start([type = accessibilityFound_](const window::AccessibilityFound& found) {
        SDL_Event event{};
        event.type = type;
        event.user.data1 = new window::AccessibilityFound(found);
        if (SDL_PushEvent(&event) != 1) {
            delete static_cast<window::AccessibilityFound*>(event.user.data1);
        }
    });
    return {};
}

void WindowFrontEnd::present(const machine::Display& display) {
    if (closed_) {
        return;
    }
    // Always heard: the accessibility bus is told every screen, whether or not the window speaks.
    const std::vector<std::string> said = hook_.present(display, true);
    const auto overlay = hook_.commands().overlay(display.columns(), machine::textRows, coveringMargin);
    video_.present(display, overlay ? &*overlay : nullptr);
    updateTitle(title_.nameScreen(hook_.shownMeaning().label()));
    tell(said);
}

void WindowFrontEnd::updateTitle(bool changed) {
    if (changed) {
        video_.setTitle(title_.shown());
    }
}

void WindowFrontEnd::tell(const std::vector<std::string>& sentences) {
    const std::string said = sentences.empty() ? std::string() : spokenText(sentences);
    if (!said.empty()) {
        lastSaid_ = said;
    }
    if (speech_ && !said.empty()) {
        speech_->say(said);
    }
    // The screen's words read through whole, as a newcomer to it would hear them.
    Announcer fresh;
    std::string words;
    for (const std::string& sentence : fresh.announce(hook_.shown(), hook_.shownMeaning())) {
        words += sentence + "\n";
    }
    const std::vector<std::string> where = whereAmI(hook_.shown(), hook_.shownMeaning());
    accessible_.show(where.empty() ? std::string() : where.front(), words, said);
}

void WindowFrontEnd::startSpeech() {
    speech_.emplace(options_.verbose);
    speech_->start();
}

void WindowFrontEnd::takeAccessibility(const SDL_UserEvent& event) {
    const std::unique_ptr<window::AccessibilityFound> found(
        static_cast<window::AccessibilityFound*>(event.data1));
    const window::OwnSpeechDecision decision = window::decideOwnSpeech(options_.speech, *found);
    if (options_.verbose) {
        host::writeMessageLine("kestovar", decision.why);
    }
    if (decision.speaks && !speech_) {
        startSpeech();
        if (!lastSaid_.empty()) {
            speech_->say(lastSaid_);
        }
    }
}

void WindowFrontEnd::bell() {
    bell_.ring();
    // Where it cannot be heard, the bell is seen: the window's edge is lit for a moment.
    if (!bell_.audible() && !options_.noBellFlash && !closed_) {
        decorations_.bellFlash = true;
        flashEnds_ = SDL_GetTicks64() + window::bellFlashMs;
        video_.decorate(decorations_);
    }
}

void WindowFrontEnd::notify(const std::string& text) {
    const Uint64 until = SDL_GetTicks64() + titleMessageMs;
    updateTitle(title_.showMessageUntil(text, until));
    if (!video_.fullscreen() || !video_.hasFrame()) {
        return;
    }
    const window::Size screen{video_.frame().width, video_.frame().height};
    decorations_.notice = window::noticeOverlay(text, screen.width / 8, screen.height / 8);
    noticeEnds_ = until;
    video_.decorate(decorations_);
}

void WindowFrontEnd::expireDecorations() {
    const Uint64 now = SDL_GetTicks64();
    if (noticeEnds_ != 0 && now >= noticeEnds_) {
        decorations_.notice.reset();
        noticeEnds_ = 0;
    }
    if (flashEnds_ != 0 && now >= flashEnds_) {
        decorations_.bellFlash = false;
        flashEnds_ = 0;
    }
    video_.decorate(decorations_);
}

void WindowFrontEnd::expireTitleMessage() {
    updateTitle(title_.expire(SDL_GetTicks64()));
}

void WindowFrontEnd::screenshotFailed(const std::string& error) {
    host::writeMessageLine("kestovar", "screenshot: " + error);
    notify("Screenshot not saved: " + error);
}

void WindowFrontEnd::takeScreenshotWriter(Sint32 number) {
    const auto writer =
        std::find_if(screenshotWriters_.begin(), screenshotWriters_.end(),
                     [number](const ScreenshotWriter& each) { return each.number == number; });
    if (writer == screenshotWriters_.end()) {
        return;
    }
    // Its writer sent the event as its last step: this waits only for it to return.
    const ScreenshotSaved saved = writer->saved.get();
    screenshotWriters_.erase(writer);
    if (!saved.error.empty()) {
        screenshotFailed(saved.error);
        return;
    }
    host::writeMessageLine("kestovar", "saved " + host::printable(saved.files.raw.string(), 200) + " and " +
                                           host::printable(saved.files.scaled.string(), 200));
    const char* home = std::getenv("HOME");
    notify(window::savedNotice(saved.files.raw, home != nullptr ? home : ""));
}

void WindowFrontEnd::saveScreenshot() {
    if (!video_.hasFrame()) {
        return;
    }
    const std::filesystem::path& dir = options_.screenshotDir;
    if (dir.empty()) {
        screenshotFailed("no pictures folder (HOME is not set): name one with --screenshot-dir");
        return;
    }
    std::error_code error;
    // The folder in the user's pictures is made at the first shot, not before the user asks for one.
    if (std::filesystem::create_directories(dir, error); error) {
        screenshotFailed("cannot make the folder " + host::printable(dir.string()) + ": " + error.message());
        return;
    }
    // The 1600x1200 copy takes a moment to compress, so the pair is written beside the window to keep it
    // responsive; the window says what became of it when it is done.
    const Sint32 number = ++screenshotsStarted_;
    screenshotWriters_.push_back(
        {number, std::async(std::launch::async, [dir, stamp = timeStamp(), frame = video_.frame(),
                                                 inLook = video_.screenInLook(), look = options_.look,
                                                 done = screenshotWritten_, number] {
             ScreenshotSaved saved;
             saved.error = window::saveScreenshots(dir, stamp, frame, inLook, look, saved.files);
             // Wakes the window, which then says what became of the pair.
             SDL_Event event{};
             event.type = done;
             event.user.code = number;
             SDL_PushEvent(&event);
             return saved;
         })});
}

void WindowFrontEnd::handleKey(const SDL_KeyboardEvent& key) {
    const KeyEvent event = window::keyEventFrom(key.keysym, key.repeat != 0);
    const WindowCommand command = keymap::windowCommandFor(event);
    if (command != WindowCommand::none) {
        if (!event.repeat) {
            if (command == WindowCommand::toggleFullscreen) {
                video_.toggleFullscreen();
            } else {
                saveScreenshot();
            }
        }
        return;
    }
    if (!closing_ && !closed_ && input_ && frontEndCommand(event)) {
        return;
    }
    if (closing_ || closed_ || !input_) {
        // Nothing is typed any more, but a key still shows that the closing box has been seen.
        dismissed_ = dismissed_ || (!event.repeat && keymap::pcKeyFor(event));
        return;
    }
    // A key typed into a full buffer is lost with a beep, as on the PC; repeats fill it no further than
    // typing does, and the bell does not pile up while a key is held.
    const keymap::Typed typed = keymap::typeKey(event, input_->keys());
    dismissed_ = dismissed_ || (!event.repeat && typed != keymap::Typed::ignored);
    switch (typed) {
    case keymap::Typed::typed:
        timing_.note("key");
        break;
    case keymap::Typed::lost:
        bell();
        break;
    case keymap::Typed::ignored:
        break;
    }
}

bool WindowFrontEnd::frontEndCommand(const KeyEvent& event) {
    const auto key = keymap::pcKeyFor(event);
    if (!key) {
        return false;
    }
    // A held key repeats into the find prompt, but neither closes the help it opened nor rings the bell.
    const FrontEndCommands& commands = hook_.commands();
    if (event.repeat && (commands.helpOpen() || (!commands.open() && frontEndCommandFor(*key)))) {
        return true;
    }
    const auto said = hook_.offer(*key, *input_);
    if (!said) {
        return false;
    }
    tell(*said);
    const auto overlay = commands.overlay(hook_.shown().columns(), machine::textRows, coveringMargin);
    video_.present(hook_.shown(), overlay ? &*overlay : nullptr);
    return true;
}

void WindowFrontEnd::point(machine::PointerAction action, double windowX, double windowY) {
    if (closing_ || closed_ || !input_) {
        return;
    }
    const auto pixel = video_.screenPixelAt(windowX, windowY);
    if (!pixel && machine::isPress(action)) {
        return; // on the bars beside the screen: nothing was pressed
    }
    // The pointer's events have their own ring; one that finds it full is dropped, as the mouse driver does.
    input_->pushPointer(machine::PointerEvent{action, pixel ? pixel->x : 0, pixel ? pixel->y : 0});
    timing_.note("pointer");
}

void WindowFrontEnd::handleButton(const SDL_MouseButtonEvent& button) {
    if (button.which == SDL_TOUCH_MOUSEID) {
        return; // a touch, which its finger events tell better
    }
    if (button.button == SDL_BUTTON_LEFT) {
        point(machine::PointerAction::primaryPress, button.x, button.y);
    } else if (button.button == SDL_BUTTON_RIGHT) {
        point(machine::PointerAction::secondaryPress, button.x, button.y);
    }
}

void WindowFrontEnd::handleWheel(const SDL_MouseWheelEvent& wheel) {
    if (wheel.which == SDL_TOUCH_MOUSEID) {
        return;
    }
    const int notches = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
    const machine::PointerAction action =
        notches > 0 ? machine::PointerAction::wheelUp : machine::PointerAction::wheelDown;
    for (int n = 0; n < std::abs(notches); ++n) {
        point(action, wheel.mouseX, wheel.mouseY);
    }
}

void WindowFrontEnd::handleFinger(const SDL_TouchFingerEvent& touch) {
    switch (touch.type) {
    case SDL_FINGERDOWN:
        dismissed_ = true;
        gestures_.fingerDown(touch.fingerId, touch.x, touch.y, SDL_GetTicks64());
        break;
    case SDL_FINGERMOTION: {
        int width = 0;
        int height = 0;
        video_.windowSize(width, height);
        gestures_.fingerMoved(touch.fingerId, touch.x, touch.y,
                              width > 0 ? static_cast<float>(height) / static_cast<float>(width) : 1.0F);
        break;
    }
    case SDL_FINGERUP:
        if (const auto tap = gestures_.fingerUp(touch.fingerId)) {
            pointAt(*tap);
        }
        break;
    default:
        break;
    }
}

void WindowFrontEnd::holdFinger() {
    if (const auto hold = gestures_.held(SDL_GetTicks64())) {
        pointAt(*hold);
    }
}

void WindowFrontEnd::pointAt(const window::TouchGestures::Press& press) {
    int width = 0;
    int height = 0;
    video_.windowSize(width, height);
    point(press.action, press.x * static_cast<float>(width), press.y * static_cast<float>(height));
}

void WindowFrontEnd::handleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        closed_ = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
        accessible_.setActive(event.event == SDL_WINDOWEVENT_FOCUS_GAINED);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
    case SDL_WINDOWEVENT_MOVED:
        video_.fitWithFrame();
        video_.markDirty();
        break;
    default:
        break;
    }
}

void WindowFrontEnd::handle(const SDL_Event& event) {
    // A window destroyed by another client is as good as closed: the run ends as the user closing it would.
    if (x11_.windowGone(event) || x11_.windowGone()) {
        closed_ = true;
        return;
    }
    switch (event.type) {
    case SDL_QUIT:
        closed_ = true;
        break;
    case SDL_WINDOWEVENT:
        handleWindowEvent(event.window);
        break;
    case SDL_RENDER_TARGETS_RESET:
        video_.markDirty();
        break;
    case SDL_RENDER_DEVICE_RESET:
        video_.deviceReset();
        break;
    case SDL_KEYDOWN:
        handleKey(event.key);
        break;
    case SDL_MOUSEBUTTONDOWN:
        dismissed_ = true;
        handleButton(event.button);
        break;
    case SDL_MOUSEWHEEL:
        handleWheel(event.wheel);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        handleFinger(event.tfinger);
        break;
    default:
        if (event.type == screenshotWritten_) {
            takeScreenshotWriter(event.user.code);
        } else if (event.type == accessibilityFound_) {
            takeAccessibility(event.user);
        }
        break;
    }
}

void WindowFrontEnd::drainEvents(machine::InputQueue& input) {
    input_ = &input;
    drainEvents();
}

void WindowFrontEnd::drainEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        handle(event);
    }
    expireTitleMessage();
    expireDecorations();
    holdFinger();
    video_.redrawIfNeeded();
}

Uint64 WindowFrontEnd::nextDeadline(Uint64 other) const {
    Uint64 deadline = other;
    for (const Uint64 next : {bell_.closeDeadline(), title_.messageEnds(), Uint64{gestures_.deadline()},
                              noticeEnds_, flashEnds_}) {
        if (next != 0 && (deadline == 0 || next < deadline)) {
            deadline = next;
        }
    }
    return deadline;
}

bool WindowFrontEnd::waitForEvent(SDL_Event& event, Uint64 deadline) {
    if (deadline == 0) {
        if (SDL_WaitEvent(&event)) {
            return true;
        }
        // The event queue is broken; nothing will ever arrive.
        host::writeMessageLine("kestovar", std::string("waiting for events: ") + SDL_GetError());
        closed_ = true;
        inputEndedStatus_ = 1;
        return false;
    }
    const Uint64 now = SDL_GetTicks64();
    if (now >= deadline) {
        return false;
    }
    return SDL_WaitEventTimeout(&event, static_cast<int>(deadline - now)) != 0;
}

void WindowFrontEnd::pumpInput(machine::InputQueue& input) {
    drainEvents(input);
    bell_.closeIfIdle();
}

bool WindowFrontEnd::waitForInput(machine::InputQueue& input) {
    drainEvents(input);
    while (!closed_ && input.empty()) {
        SDL_Event event;
        if (waitForEvent(event, nextDeadline(0))) {
            handle(event);
        }
        drainEvents();
        bell_.closeIfIdle();
        expireTitleMessage();
    }
    return !closed_;
}

void WindowFrontEnd::finish(const machine::Display& display, int status) {
    if (closed_) {
        return; // the user closed the window: leave at once
    }
    present(display);
    if (status != 0) {
        return; // a failure report has had its key already
    }
    // The closing box stays up for a moment, or until the user shows they have seen it.
    const Uint64 until = SDL_GetTicks64() + closingHoldMs;
    closing_ = true;
    dismissed_ = false;
    drainEvents();
    while (!closed_ && !dismissed_ && SDL_GetTicks64() < until) {
        SDL_Event event;
        if (waitForEvent(event, nextDeadline(until))) {
            handle(event);
            drainEvents();
        }
        bell_.closeIfIdle();
    }
}

} // namespace

std::unique_ptr<machine::FrontEnd> makeWindowFrontEnd(const WindowOptions& options,
                                                      const meaning::ScreenMeaning& meaning) {
    auto frontEnd = std::make_unique<WindowFrontEnd>(options, meaning);
    const std::string error = frontEnd->open();
    if (!error.empty()) {
        host::writeMessageLine("kestovar", "cannot open a window: " + error);
        return nullptr;
    }
    return frontEnd;
}

} // namespace kestovar::frontends
