// The terminal front end: the picture drawn with kitty graphics, sixel or half blocks, or no picture and
// the words a screen reader would speak as plain lines; keys and the mouse decoded from what the terminal
// sends, and the terminal always given back as it was.
#include "frontends/terminal/terminal_options.h"

#include "frontends/common/announcer.h"
#include "frontends/common/command_hook.h"
#include "frontends/common/front_end_commands.h"
#include "frontends/common/screen_title.h"
#include "frontends/speech/speech.h"
#include "frontends/terminal/character_cells.h"
#include "frontends/terminal/colours.h"
#include "frontends/terminal/detection.h"
#include "frontends/terminal/kitty.h"
#include "frontends/terminal/layout.h"
#include "frontends/terminal/painters.h"
#include "frontends/terminal/terminal_ends.h"
#include "frontends/terminal/terminal_input.h"
#include "frontends/terminal/terminal_session.h"
#include "frontends/terminal/text_screen.h"
#include "host/cp437_unicode.h"
#include "host/message_line.h"
#include "machine/screen_text.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sys/ioctl.h>
#include <variant>

namespace kestovar::frontends {

namespace terminal {

namespace {

constexpr std::string_view beginUpdate = "\x1b[?2026h"; // terminals that know it show the update at once
constexpr std::string_view endUpdate = "\x1b[?2026l";

// Code page 437 text as UTF-8, its control characters left out.
std::string printable(std::string_view text) {
    std::string line;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            host::appendUtf8(line, host::unicodeOf(byte));
        }
    }
    return line;
}

// The line under the picture that names the screen and the key that tells the rest (UTF-8): a sheet's
// place and page as the description gives them ("Texas — page 1 of 9 — F1: keys"), else the label ("Map:
// Texas — F1: keys").
std::string nameLineFor(const meaning::ScreenMeaning& meaning) {
    const meaning::ScreenDescription& description = meaning.description();
    const std::vector<meaning::Place>& places = meaning.places();
    std::string line;
    if (description.page >= 1 && description.place >= 0 &&
        static_cast<std::size_t>(description.place) < places.size()) {
        const std::size_t pages =
            std::max<std::size_t>(description.document.size(), static_cast<std::size_t>(description.page));
        line = printable(places[static_cast<std::size_t>(description.place)].name) + " \u2014 page " +
               std::to_string(description.page) + " of " + std::to_string(pages);
    } else {
        line = printable(description.label);
    }
    return line.empty() ? "F1: keys" : line + " \u2014 F1: keys";
}

// The pane's size in cells, and in pixels where the pseudo-terminal says it and it is of use; a message
// where the pixel size gives cells the pictures cannot be drawn for.
TerminalSize sizeOf(int fd, TerminalSize size, std::vector<std::string>& notes) {
    winsize window{};
    if (::ioctl(fd, TIOCGWINSZ, &window) == 0 && window.ws_col > 0 && window.ws_row > 0) {
        size.columns = window.ws_col;
        size.rows = window.ws_row;
        if (const auto refused =
                takeWindowPixels(size, window.ws_xpixel, window.ws_ypixel, "the terminal's window size")) {
            notes.push_back(*refused);
        }
    }
    return size;
}

// The colours a way of drawing sends: 24-bit for the half blocks asked for in 24-bit colour and for kitty's
// terminals (which all have it), else what the terminal was found to take.
ColourDepth colourDepthOf(GraphicsKind kind, ColourDepth detected) {
    return kind == GraphicsKind::blocks || kind == GraphicsKind::kitty ? ColourDepth::trueColour : detected;
}

class TerminalFrontEnd final : public machine::FrontEnd {
  public:
    TerminalFrontEnd(TerminalEnds ends, const meaning::ScreenMeaning& meaning)
        : ends_(std::move(ends)), reader_(ends_.in), hook_(CommandFrontEnd::terminal, meaning) {}
    ~TerminalFrontEnd() override;
    TerminalFrontEnd(const TerminalFrontEnd&) = delete;
    TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

    bool start(const TerminalOptions& options);

    void present(const machine::Display& display) override;
    void pumpInput(machine::InputQueue& input) override;
    bool waitForInput(machine::InputQueue& input) override;
    // The input can only end with the terminal itself: the same status as a headless run out of keys.
    int inputEndedStatus() const override { return machine::inputEndedExitStatus; }
    void bell() override;
    void finish(const machine::Display& display, int status) override;

  private:
    bool readInput(int timeoutMs);
    void deliver(machine::InputQueue& input);
    std::optional<machine::PointerEvent> pointerEventOf(const MouseReport& report) const;
    bool takeSignals();
    void takeHangUp();
    void choosePainters(const TerminalEnvironment& environment, ColourDepth detectedDepth);
    void takeCellSizeFrom(const QueryReplies& replies);
    void keepTitle(const TerminalEnvironment& environment, const std::optional<QueryReplies>& replies);
    // --verbose: what was read and answered, and the way of drawing chosen for it.
    void sayChoice(const TerminalEnvironment& environment, const std::optional<QueryReplies>& replies,
                   std::string_view drawingReason, std::string_view colourReason);
    // A run drawn as text: why, where it was not asked for.
    static void sayWhyText(const TerminalOptions& options, const TerminalEnvironment& environment,
                           std::string_view reason);
    Painter& painterFor(const Content& content);
    void show();
    void sayLines(const std::vector<std::string>& sentences);
    // Offers a key to the front-end commands; true when one took it.
    bool frontEndCommand(machine::KeyPress key, machine::InputQueue& input);
    // The graphics modes' pixels of what was presented, with what the commands draw over it.
    void composeFrame();
    void send(std::string_view bytes);

    TerminalEnds ends_;
    TerminalReader reader_;
    bool started_ = false;
    bool terminalGone_ = false;
    GraphicsKind kind_ = GraphicsKind::blocks;
    PixelArea sixelArea_; // the largest sixel picture the terminal shows
    ColourDepth depth_ = ColourDepth::trueColour;

    // What the program last presented.
    bool haveContent_ = false;
    Content content_;

    // The ways of drawing this run: the text mode's screen, and the graphics modes' pictures.
    std::unique_ptr<Painter> textPainter_;
    std::unique_ptr<Painter> picturePainter_; // none for character cells
    std::unique_ptr<Painter> cellPainter_;
    std::unique_ptr<Painter> wordsPainter_;
    std::unique_ptr<Painter> paneRowsPainter_;
    Canvas canvas_;

    std::optional<speech::Speech> speech_; // only with --speak
    CommandHook hook_;       // what the program last presented and what it means, for the commands
    bool titled_ = false;    // the terminal's own title comes back at the end, so ours is shown meanwhile
    std::string title_;      // the title for what was presented last
    std::string shownTitle_; // the title the terminal shows now
    std::string fallbackWarning_;
    bool verbose_ = false;
    std::vector<std::string> notes_; // said on standard error at the end: what was refused, and why
};

TerminalFrontEnd::~TerminalFrontEnd() {
    if (started_) {
        session::end();
        session::releaseStderr();
    }
}

bool TerminalFrontEnd::start(const TerminalOptions& options) {
    if (options.speaks) {
        speech_.emplace(options.verbose);
        speech_->start();
    }
    const TerminalEnvironment environment = currentEnvironment();
    // A terminal that is to get nothing but lines is asked nothing either.
    const Choice<GraphicsKind> lines = chooseGraphicsWithReason(options.graphics, environment, std::nullopt);
    if (lines.value == GraphicsKind::text) {
        sayWhyText(options, environment, lines.reason);
        if (!session::begin(ends_.in, ends_.out, true)) {
            return false;
        }
        started_ = true;
        kind_ = GraphicsKind::text;
        return true;
    }
    if (!session::begin(ends_.in, ends_.out)) {
        return false;
    }
    started_ = true;
    TerminalSize& size = canvas_.size;
    size = sizeOf(ends_.out, size, notes_);

    // The terminal is asked what it shows, whatever its environment says: kitty or sixel on request too,
    // so that a terminal (or tmux) that cannot show them gets half blocks rather than a blank screen.
    const std::optional<QueryReplies> replies =
        reader_.ask(detectionQueryFor(environment), [this](std::string_view bytes) { send(bytes); });
    const Choice<GraphicsKind> drawing = chooseGraphicsWithReason(options.graphics, environment, replies);
    kind_ = drawing.value;
    fallbackWarning_ = fallbackWarning(options.graphics, kind_, environment);
    if (replies && !size.cellSizeKnown) {
        takeCellSizeFrom(*replies);
    }
    if (replies) {
        sixelArea_ = replies->sixelArea;
    }
    const Choice<ColourDepth> colours = options.graphics == TerminalGraphics::blocks256
                                            ? Choice<ColourDepth>{ColourDepth::palette256, "256, as asked"}
                                            : chooseColours(environment, replies);
    choosePainters(environment, colours.value);
    session::setLeaveExtra(kind_ == GraphicsKind::kitty ? encodeKittyDelete(kittyImageId) : std::string{});
    keepTitle(environment, replies);
    verbose_ = options.verbose;
    if (verbose_) {
        sayChoice(environment, replies, drawing.reason, colours.reason);
    }
    return true;
}

void TerminalFrontEnd::sayWhyText(const TerminalOptions& options, const TerminalEnvironment& environment,
                                  std::string_view reason) {
    const bool pictureAsked =
        options.graphics != TerminalGraphics::detect && options.graphics != TerminalGraphics::text;
    if (pictureAsked) {
        // Said whether or not --verbose asks: the command line asked for something else.
        host::writeMessageLine("kestovar",
                               "--terminal-graphics " +
                                   std::string(nameOf(terminalGraphicsNames, options.graphics).value_or("")) +
                                   ": TERM=dumb takes no escape sequence; the screens are written as text");
    } else if (options.verbose) {
        host::writeMessageLine("kestovar", "terminal: TERM=" + environment.term +
                                               "; drawing text, one line a sentence (" + std::string(reason) +
                                               ")");
    }
}

void TerminalFrontEnd::sayChoice(const TerminalEnvironment& environment,
                                 const std::optional<QueryReplies>& replies, std::string_view drawingReason,
                                 std::string_view colourReason) {
    const auto variable = [](std::string_view name, const std::string& value) {
        return std::string(name) + "=" + (value.empty() ? "(unset)" : value);
    };
    std::string read = variable("TERM", environment.term) + ", " +
                       variable("COLORTERM", environment.colorTerm) + ", " +
                       variable("TERM_PROGRAM", environment.termProgram);
    read += environment.tmux ? ", inside tmux" : environment.screen ? ", inside GNU screen" : "";
    host::writeMessageLine("kestovar", "terminal: " + read + "; " + describeReplies(replies));
    const std::string kind = nameOf(kind_);
    host::writeMessageLine("kestovar",
                           "terminal: drawing with " + kind + " (" + std::string(drawingReason) + ")");
    if (kind_ != GraphicsKind::blocks && kind_ != GraphicsKind::kitty) {
        host::writeMessageLine("kestovar", "terminal: colours: " + std::string(colourReason));
    }
    host::writeMessageLine(
        "kestovar", titled_
                        ? "terminal: the title names the screen, and the terminal's own comes back at the end"
                        : "terminal: the title is left alone (no title stack, and no title reported)");
}

void TerminalFrontEnd::keepTitle(const TerminalEnvironment& environment,
                                 const std::optional<QueryReplies>& replies) {
    // The run names the screen in the title only where the terminal's own comes back after: off its
    // title stack, or set back to what the terminal said it was. Elsewhere the title is left alone.
    if (replies && titleStackFromEnvironment(environment)) {
        session::keepTitleOnStack();
        titled_ = true;
    } else if (replies && replies->title) {
        session::setTitleBackTo(*replies->title);
        titled_ = true;
    }
}

void TerminalFrontEnd::takeCellSizeFrom(const QueryReplies& replies) {
    TerminalSize& size = canvas_.size;
    std::optional<std::string> refused;
    if (replies.cellSizeSaid) {
        refused =
            takeCellPixels(size, replies.cellWidth, replies.cellHeight, "the terminal's cell size reply");
    }
    if (!size.cellSizeKnown && replies.windowSizeSaid) {
        refused = takeWindowPixels(size, replies.windowWidth, replies.windowHeight,
                                   "the terminal's window size reply");
    }
    if (refused) {
        notes_.push_back(*refused);
    }
}

void TerminalFrontEnd::choosePainters(const TerminalEnvironment& environment, ColourDepth detectedDepth) {
    depth_ = colourDepthOf(kind_, detectedDepth);
    textPainter_ = makeTextScreenPainter(depth_);
    cellPainter_ = makeCharacterCellPainter(depth_, kind_ != GraphicsKind::cells);
    wordsPainter_ = makeWordsPainter();
    paneRowsPainter_ = makePaneRowsPainter();
    switch (kind_) {
    case GraphicsKind::kitty:
        picturePainter_ = makeKittyPainter(kittyPatchesFromEnvironment(environment));
        canvas_.setClearExtra(encodeKittyDelete(kittyImageId));
        break;
    case GraphicsKind::sixel:
        picturePainter_ = makeSixelPainter(PictureLimit{sixelArea_.width, sixelArea_.height});
        break;
    case GraphicsKind::blocks:
        picturePainter_ = makeHalfBlockPainter(ColourDepth::trueColour);
        break;
    case GraphicsKind::blocks256:
        picturePainter_ = makeHalfBlockPainter(depth_);
        break;
    case GraphicsKind::cells:
    case GraphicsKind::text:
        break;
    }
}

void TerminalFrontEnd::send(std::string_view bytes) {
    takeHangUp(); // after a hang-up the terminal was given back: nothing more is drawn on it
    if (!terminalGone_ && !session::write(bytes)) {
        terminalGone_ = true;
        reader_.end();
    }
}

bool TerminalFrontEnd::readInput(int timeoutMs) {
    const bool read = reader_.read(timeoutMs, session::wakeFd());
    session::drainWake();
    return read;
}

std::optional<machine::PointerEvent> TerminalFrontEnd::pointerEventOf(const MouseReport& report) const {
    const Painter* shownBy = canvas_.shownBy();
    if (shownBy == nullptr) {
        return std::nullopt; // a redraw is due: nothing is where it was
    }
    const auto pixel = shownBy->pixelUnder(canvas_.shownPlacement(), canvas_.size, report.row, report.column);
    if (!pixel && machine::isPress(report.action)) {
        return std::nullopt; // beside the picture: nothing was pressed
    }
    return machine::PointerEvent{report.action, pixel ? pixel->x : 0, pixel ? pixel->y : 0};
}

void TerminalFrontEnd::deliver(machine::InputQueue& input) {
    // As on the PC, keys that find the buffer full are lost, and the keyboard beeps once for them. The
    // mouse's events have their own ring; one that finds it full is dropped, as the mouse driver does.
    bool lost = false;
    for (const TerminalInput& item : reader_.take()) {
        if (const auto* key = std::get_if<machine::KeyPress>(&item)) {
            if (!frontEndCommand(*key, input)) {
                lost = !input.keys().push(*key) || lost;
            }
        } else if (const auto* report = std::get_if<MouseReport>(&item)) {
            if (const auto event = pointerEventOf(*report)) {
                input.pushPointer(*event);
            }
        }
    }
    if (lost) {
        bell();
    }
}

void TerminalFrontEnd::pumpInput(machine::InputQueue& input) {
    if (!started_) {
        return;
    }
    takeHangUp();
    while (!reader_.ended() && readInput(0)) {
    }
    reader_.expireIfDue();
    deliver(input);
}

bool TerminalFrontEnd::waitForInput(machine::InputQueue& input) {
    if (!started_) {
        return false;
    }
    for (;;) {
        pumpInput(input);
        if (!input.empty()) {
            return true;
        }
        if (reader_.ended()) {
            return false;
        }
        if (takeSignals() && haveContent_) {
            show();
        }
        readInput(reader_.waitLimitMs());
    }
}

void TerminalFrontEnd::takeHangUp() {
    if (session::hungUpSeen() && !terminalGone_) {
        terminalGone_ = true; // nothing more is written, and the run ends as its input did
        reader_.end();
    }
}

bool TerminalFrontEnd::takeSignals() {
    // A resize signal that leaves the pane as it was (terminals and tmux send them when a client comes or
    // a font is looked up again) changes nothing on the screen: redrawing the whole picture for it sent
    // tens of kilobytes on what should have been one move.
    bool redraw = false;
    if (session::takeResized()) {
        const TerminalSize before = canvas_.size;
        canvas_.size = sizeOf(ends_.out, canvas_.size, notes_);
        redraw = canvas_.size != before;
    }
    if (session::takeContinued()) {
        canvas_.size = sizeOf(ends_.out, canvas_.size, notes_);
        redraw = true;
        shownTitle_.clear(); // after a stop the terminal's own title is back
    }
    if (redraw) {
        canvas_.forget();
    }
    return redraw;
}

void TerminalFrontEnd::bell() {
    send("\a");
}

void TerminalFrontEnd::present(const machine::Display& display) {
    if (!started_) {
        return;
    }
    takeSignals();
    const std::vector<std::string> said = hook_.present(display, kind_ == GraphicsKind::text || speech_);
    title_ = screenTitleFor(hook_.shownMeaning().label());
    sayLines(said);
    if (kind_ == GraphicsKind::text) {
        return;
    }
    content_.text = display.mode() == 0;
    // Nobody hears the graphics modes: what the commands answer is shown over the picture (not over the
    // text mode's screen, which draws no overlay, so that no unseen answer waits for a key to close it).
    hook_.commands().showAnswers(!content_.text);
    if (content_.text) {
        content_.screen = textScreenOf(display);
    } else {
        composeFrame();
        const meaning::ScreenDescription& description = hook_.shownMeaning().description();
        content_.picturedWords = description.picturedWords;
        content_.textRows = description.describedRows;
        content_.nameLine = nameLineFor(hook_.shownMeaning());
    }
    haveContent_ = true;
    show();
}

void TerminalFrontEnd::composeFrame() {
    const machine::Display& shown = hook_.shown();
    renderFrame(shown, content_.frame);
    content_.characters = machine::readScreenText(shown);
    if (const auto overlay = hook_.commands().overlay(shown.columns()); overlay && !overlay->covers) {
        const Frame plain = content_.frame;
        paintOverlay(*overlay, content_.frame);
        rereadChangedCells(plain, content_.frame, content_.characters);
    }
}

bool TerminalFrontEnd::frontEndCommand(machine::KeyPress key, machine::InputQueue& input) {
    const auto said = hook_.offer(key, input);
    if (!said) {
        return false;
    }
    sayLines(*said);
    if (kind_ != GraphicsKind::text && haveContent_ && !content_.text) {
        composeFrame();
        show();
    }
    return true;
}

// Said by speech where the terminal speaks, and in the text kind written too: only the words, a line each,
// as they come: what a terminal screen reader or a braille display reads best. No cursor movement and no
// colours.
void TerminalFrontEnd::sayLines(const std::vector<std::string>& sentences) {
    if (speech_ && !sentences.empty()) {
        speech_->say(spokenText(sentences));
    }
    if (kind_ != GraphicsKind::text) {
        return;
    }
    std::string lines;
    for (const std::string& sentence : sentences) {
        lines += sentence;
        lines += '\n';
    }
    if (!lines.empty()) {
        send(lines);
    }
}

Painter& TerminalFrontEnd::painterFor(const Content& content) {
    if (content.text) {
        return *textPainter_;
    }
    if (!content.covering.empty()) {
        return *paneRowsPainter_;
    }
    const TerminalSize& size = canvas_.size;
    switch (kind_) {
    case GraphicsKind::blocks:
    case GraphicsKind::blocks256:
        // Half blocks where the screen's own text can be read in them; else its characters as characters.
        if (blockPlacement(size).legible) {
            return *picturePainter_;
        }
        [[fallthrough]];
    case GraphicsKind::cells:
        return characterCellsFit(content, size) ? *cellPainter_ : *wordsPainter_;
    case GraphicsKind::kitty:
    case GraphicsKind::sixel:
    case GraphicsKind::text:
        break;
    }
    return *picturePainter_;
}

void TerminalFrontEnd::show() {
    if (kind_ == GraphicsKind::text) {
        return; // nothing was drawn, so nothing is to be drawn again
    }
    canvas_.out.clear();
    if (titled_ && title_ != shownTitle_) {
        canvas_.out += "\x1b]2;" + title_ + "\x1b\\";
        shownTitle_ = title_;
    }
    // The help and the answers are drawn as rows of the pane's own size over it, so they fit any pane.
    content_.covering.clear();
    if (const auto overlay = hook_.commands().overlay(canvas_.size.columns, canvas_.size.rows);
        overlay && overlay->covers && !content_.text) {
        content_.covering = overlay->rows;
    }
    painterFor(content_).paint(content_, canvas_);
    if (!canvas_.out.empty()) {
        send(std::string(beginUpdate) + canvas_.out + std::string(endUpdate));
    }
}

void TerminalFrontEnd::finish(const machine::Display& display, int) {
    if (!started_) {
        return;
    }
    if ((kind_ == GraphicsKind::text || speech_) && !terminalGone_) {
        sayLines(hook_.present(display, true));
    }
    started_ = false;
    session::end();
    if (kind_ != GraphicsKind::text && display.mode() == 0 && !terminalGone_) {
        // The last text screen stays on the terminal as ordinary output, the cursor where the program left
        // it, as it stayed on the PC's screen after the program ended.
        const TextScreen screen = textScreenOf(display);
        canvas_.noteReduced(textPlacement(canvas_.size, screen.columns, screen.rows));
        session::write(encodeTextAsOutput(screen, canvas_.size.columns, depth_));
    }
    session::releaseStderr();
    if (!fallbackWarning_.empty()) {
        host::writeMessageLine("kestovar", fallbackWarning_);
    }
    if (verbose_ && reader_.lateReplies() > 0) {
        host::writeMessageLine("kestovar",
                               "terminal: " + std::to_string(reader_.lateReplies()) +
                                   " answer(s) came after the start-up query's wait, and were dropped");
    }
    std::sort(notes_.begin(), notes_.end());
    notes_.erase(std::unique(notes_.begin(), notes_.end()), notes_.end());
    for (const std::string& note : notes_) {
        host::writeMessageLine("kestovar", note);
    }
    const std::string pane = std::to_string(canvas_.size.columns) + "x" + std::to_string(canvas_.size.rows);
    if (canvas_.blockColumns() > 0) {
        host::writeMessageLine("kestovar", "this terminal's " + pane +
                                               " cells were too few for the half-block picture, so the "
                                               "screen's character cells were drawn; a pane of at least " +
                                               std::to_string(canvas_.blockColumns()) + "x" +
                                               std::to_string(canvas_.blockRows()) +
                                               " cells shows the picture");
    }
    if (canvas_.reduced()) {
        host::writeMessageLine("kestovar", "the screen was shown reduced to fit this terminal of " + pane +
                                               " cells; one of at least " +
                                               std::to_string(canvas_.sharpColumns()) + "x" +
                                               std::to_string(canvas_.sharpRows()) + " cells shows it sharp");
    }
}

} // namespace

} // namespace terminal

std::unique_ptr<machine::FrontEnd> makeTerminalFrontEnd(const TerminalOptions& options,
                                                        const meaning::ScreenMeaning& meaning) {
    std::optional<terminal::TerminalEnds> ends = terminal::TerminalEnds::find();
    if (!ends) {
        host::writeMessageLine("kestovar", "the terminal front end needs a terminal");
        return nullptr;
    }
    auto frontEnd = std::make_unique<terminal::TerminalFrontEnd>(std::move(*ends), meaning);
    if (!frontEnd->start(options)) {
        host::writeMessageLine("kestovar", "cannot set up the terminal");
        return nullptr;
    }
    return frontEnd;
}

} // namespace kestovar::frontends
