#include "frontends/web/web_front_end.h"

#include "frontends/common/key_mapping.h"
#include "frontends/common/place_finder.h"
#include "frontends/common/sound_and_touch.h"
#include "frontends/common/spoken_words.h"
#include "machine/display.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

// The page's side of these calls is the object the page hands the program as Module.page
// (page/program_bridge.js); nothing here or there is a global of the page's.

// clang-format off
// The frame stays where it is in the program's memory until the next present, so the page reads it there
// rather than copying it: rows from top, count of them, are those that changed since the last present.
EM_JS(void, kestovar_page_present, (const std::uint8_t* rgba, int width, int height, int top, int count), {
    Module.page.present(HEAPU8.buffer, rgba, width, height, top, count);
});

// The next thing the page queued, in the order they came, written to item as four numbers: the kind
// (PageInput), then a key's character and scan code, a pointer event's action and place, or a place's
// number and page. Returns the kind; none when nothing is queued.
EM_JS(int, kestovar_page_take_input, (int* item), {
    var next = Module.page.takeInput();
    if (next === null) {
        return 0;
    }
    for (var i = 0; i < 4; i++) {
        HEAP32[(item >> 2) + i] = next[i] | 0;
    }
    return next[0] | 0;
});

// A key the program's queue took, for the page's record of what reached the program.
EM_JS(void, kestovar_page_took_key, (int character, int scanCode), {
    Module.page.tookKey(character, scanCode);
});

// The program is ready: it hands the page what the two share (the numbers of its inputs, the bell's tone,
// what a touch means) and the program's own ways of naming keys and finding places, which write their
// question into the program's memory and read its answer back. Then the page may hand over the inputs it
// has held since it loaded.
EM_JS(void, kestovar_page_start, (int keyInput, int pointerInput, int goToInput, int primaryPress,
                                  int secondaryPress, int wheelUp, int wheelDown, double bellFrequency,
                                  double bellSeconds, double bellRampSeconds, double bellLoudness,
                                  double longPressMs, double touchSlop, int longestQuery), {
    function withText(text, use) {
        var size = lengthBytesUTF8(text) + 1;
        var at = _malloc(size);
        stringToUTF8(text, at, size);
        try {
            return use(at);
        } finally {
            _free(at);
        }
    }
    Module.page.start({
        input: { key: keyInput, pointer: pointerInput, goTo: goToInput },
        pointer: { primary: primaryPress, secondary: secondaryPress, wheelUp: wheelUp, wheelDown: wheelDown },
        bell: { frequency: bellFrequency, seconds: bellSeconds, rampSeconds: bellRampSeconds,
                loudness: bellLoudness },
        touch: { longPressMs: longPressMs, slop: touchSlop },
        longestQuery: longestQuery,
        // press: { position (USB HID usage), character (code point, 0 for none), shift, ctrl, alt, meta,
        // capsLock, numLock, hasNumLock, repeat }. Returns { character, scanCode, programKey } or null.
        mapKey: function(press) {
            var packed = _kestovar_pc_key_for(press.position, press.character, press.shift, press.ctrl,
                                              press.alt, press.meta, press.capsLock, press.numLock,
                                              press.hasNumLock, press.repeat);
            return packed < 0 ? null : { character: packed & 0xFF, scanCode: (packed >> 8) & 0xFF,
                                         programKey: (packed >> 16) !== 0 };
        },
        // The place whose code or name the text is ("TX", "new_york"), by its number; -1 for none.
        findPlace: function(text) {
            return withText(text, function(at) { return _kestovar_find_place(at); });
        },
        // The screen drawn again in the high-contrast look's colours (true) or the adapter's own.
        setContrast: function(on) {
            _kestovar_page_set_contrast(on ? 1 : 0);
        },
        // The places the text picks out, best first, by their numbers.
        matchPlaces: function(text) {
            var capacity = 64;
            var out = _malloc(capacity * 4);
            try {
                var count = withText(text, function(at) { return _kestovar_match_places(at, out, capacity); });
                return Array.from(HEAP32.subarray(out >> 2, (out >> 2) + count));
            } finally {
                _free(out);
            }
        },
    });
});

// Returns when a key or a pointer event has been queued; until then the program is unwound and the page
// runs freely.
EM_JS(void, kestovar_page_wait_for_key, (), {
    return Asyncify.handleSleep(function(wakeUp) { Module.page.waitForInput(wakeUp); });
});

// What a screen reader is to be told of the screen just presented and what the page shows as its text, in
// steps: begin with the screen's label, the words to say (empty when nothing changed), the part of them
// that is the bell's reason (empty for none) and the place and page it shows (-1 and 0 for a screen of no
// place), then each field of the program's description (with a listed value's items, each ended by a line
// break; empty for a value that is no list), each way on from it, each line of the screen that the
// description does not stand for, and each page of the whole the screen is part of with its fields, then
// end. UTF-8.
EM_JS(void, kestovar_page_describe_begin, (const char* label, const char* spoken, const char* reason, int place,
                                           int page), {
    Module.page.describe.begin(UTF8ToString(label), UTF8ToString(spoken), UTF8ToString(reason), place, page);
});

EM_JS(void, kestovar_page_describe_field, (const char* label, const char* value, const char* items), {
    Module.page.describe.field(UTF8ToString(label), UTF8ToString(value), UTF8ToString(items));
});

EM_JS(void, kestovar_page_describe_way, (const char* label, const char* value), {
    Module.page.describe.way(UTF8ToString(label), UTF8ToString(value));
});

EM_JS(void, kestovar_page_describe_line, (const char* text), {
    Module.page.describe.line(UTF8ToString(text));
});

EM_JS(void, kestovar_page_describe_page, (const char* label), {
    Module.page.describe.page(UTF8ToString(label));
});

EM_JS(void, kestovar_page_describe_page_field, (const char* label, const char* value, const char* items), {
    Module.page.describe.pageField(UTF8ToString(label), UTF8ToString(value), UTF8ToString(items));
});

EM_JS(void, kestovar_page_describe_end, (), {
    Module.page.describe.end();
});

// One of the places the program can go to at once, in its order: postal code (empty where it has none)
// and name. UTF-8.
EM_JS(void, kestovar_page_offer_place, (const char* code, const char* name), {
    Module.page.offerPlace(UTF8ToString(code), UTF8ToString(name));
});

// One of the screen's abbreviations and the words it stands for, for the page to mark it: each as its
// bytes and their count. ASCII.
EM_JS(void, kestovar_page_offer_abbreviation, (const char* letters, int lettersLength, const char* words,
                                               int wordsLength), {
    Module.page.offerAbbreviation(UTF8ToString(letters, lettersLength), UTF8ToString(words, wordsLength));
});

EM_JS(void, kestovar_page_bell, (), {
    Module.page.bell();
});

EM_JS(void, kestovar_page_finish, (int status), {
    Module.page.finish(status);
});

EM_JS(int, kestovar_page_data_count, (), {
    return Module.page.dataFiles().length;
});

// Writes the name's bytes and returns their count, or -1 when they would not fit.
EM_JS(int, kestovar_page_data_name, (int index, char* name, int capacity), {
    var text = Module.page.dataFiles()[index][0];
    if (text.length > capacity) {
        return -1;
    }
    for (var i = 0; i < text.length; i++) {
        HEAPU8[name + i] = text.charCodeAt(i) & 0xFF;
    }
    return text.length;
});

EM_JS(double, kestovar_page_data_size, (int index), {
    return Module.page.dataFiles()[index][1].length;
});

EM_JS(void, kestovar_page_data_copy, (int index, std::uint8_t* bytes), {
    HEAPU8.set(Module.page.dataFiles()[index][1], bytes);
});

EM_JS(void, kestovar_page_data_taken, (), {
    Module.page.dropDataFiles();
});

// UTF-8.
EM_JS(void, kestovar_page_refuse, (const char* name, const char* reason), {
    Module.page.refuseDataFile(UTF8ToString(name), UTF8ToString(reason));
});

EM_JS(void, kestovar_page_report, (const char* text, int length), {
    var message = "";
    for (var i = 0; i < length; i++) {
        message += String.fromCharCode(HEAPU8[text + i]);
    }
    console.error(message);
});
// clang-format on

namespace {

// The keys the program acts on (see WebFrontEnd's constructor).
std::vector<kestovar::machine::KeyPress>& webProgramKeys() {
    static std::vector<kestovar::machine::KeyPress> keys;
    return keys;
}

// The places the program offered (see WebFrontEnd::describe).
std::vector<kestovar::meaning::Place>& pagePlaces() {
    static std::vector<kestovar::meaning::Place> places;
    return places;
}

// The front end of the run, while the program runs, for the page's choice of colours.
kestovar::frontends::web::WebFrontEnd*& runningFrontEnd() {
    static kestovar::frontends::web::WebFrontEnd* frontEnd = nullptr;
    return frontEnd;
}

bool isProgramKey(kestovar::machine::KeyPress key) {
    const kestovar::machine::KeyString pressed(key);
    const auto& programKeys = webProgramKeys();
    return std::any_of(programKeys.begin(), programKeys.end(),
                       [&pressed](kestovar::machine::KeyPress programKey) {
                           return kestovar::machine::KeyString(programKey).view() == pressed.view();
                       });
}

// A text from the page, as long as any question of its is.
std::string_view pageText(const char* text) {
    const std::size_t longest = kestovar::frontends::FindPrompt::longestText * 4;
    return {text, strnlen(text, longest)};
}

} // namespace

// The page's keys go through the desktop window's mapping, so that the browser gives the program exactly
// the keys that the window gives it. position: USB HID usage code; layoutCharacter: Unicode code point, 0
// for none; then the key's modifiers and lock states. Returns -1 for keys the PC's BIOS ignores; else the
// key's character, its scan code times 256, and 65536 when the program acts on the key (unpacked by
// kestovar_page_start's mapKey).
extern "C" EMSCRIPTEN_KEEPALIVE int kestovar_pc_key_for(int position, int layoutCharacter, bool shift,
                                                        bool ctrl, bool alt, bool meta, bool capsLock,
                                                        bool numLock, bool hasNumLock, bool repeat) {
    using namespace kestovar::frontends;
    keymap::KeyEvent event;
    event.position = position;
    event.layoutCharacter = layoutCharacter > 0 ? static_cast<char32_t>(layoutCharacter) : 0;
    event.shift = shift;
    event.ctrl = ctrl;
    event.alt = alt;
    event.gui = meta;
    event.capsLock = capsLock;
    event.numLock = numLock;
    event.hasNumLock = hasNumLock;
    event.repeat = repeat;
    const std::optional<kestovar::machine::KeyPress> key = keymap::pcKeyFor(event);
    if (!key) {
        return -1;
    }
    return key->character | key->scanCode << 8 | (isProgramKey(*key) ? 1 << 16 : 0);
}

// The page's look: the adapter's colours (0) or the high-contrast look's (1); the screen on show is drawn
// again in them at once.
extern "C" EMSCRIPTEN_KEEPALIVE void kestovar_page_set_contrast(int on) {
    if (kestovar::frontends::web::WebFrontEnd* frontEnd = runningFrontEnd()) {
        frontEnd->setColours(on != 0 ? kestovar::frontends::ScreenColours::highContrast
                                     : kestovar::frontends::ScreenColours::adapter);
    }
}

// The place a link or the page's "Go to state" field names, as a script's goto names it: its number in
// the program's order, or -1.
extern "C" EMSCRIPTEN_KEEPALIVE int kestovar_find_place(const char* text) {
    return kestovar::meaning::findPlace(pagePlaces(), pageText(text)).value_or(-1);
}

// The places that the text typed into "Go to state" picks out, as the window's and the terminal's find
// prompt offers them: up to capacity place numbers written to out, their count returned.
extern "C" EMSCRIPTEN_KEEPALIVE int kestovar_match_places(const char* text, int* out, int capacity) {
    int count = 0;
    for (const int place : kestovar::frontends::matchPlaces(pagePlaces(), pageText(text))) {
        if (count == capacity) {
            break;
        }
        out[count++] = place;
    }
    return count;
}

namespace kestovar::frontends::web {

namespace {

// Far more than the largest of the program's files (the fact file, 84 KB), far less than the page's memory.
constexpr double maxDataFileBytes = 1 << 20;
constexpr int maxDataFiles = 16;
constexpr int maxDataNameBytes = 64;
constexpr int code(PageInput kind) {
    return static_cast<int>(kind);
}

constexpr int code(machine::PointerAction action) {
    return static_cast<int>(action);
}

} // namespace

std::vector<machine::MemoryFile> takePageDataFiles() {
    std::vector<machine::MemoryFile> files;
    const int count = kestovar_page_data_count();
    for (int index = 0; index < count && index < maxDataFiles; ++index) {
        char name[maxDataNameBytes];
        const int nameLength = kestovar_page_data_name(index, name, maxDataNameBytes);
        const double size = kestovar_page_data_size(index);
        if (nameLength <= 0 || !(size >= 0 && size <= maxDataFileBytes)) {
            reportToConsole("kestovar: a data file from the page is left out: no name, or too large");
            continue;
        }
        machine::MemoryFile file{std::string(name, static_cast<std::size_t>(nameLength)),
                                 std::vector<std::uint8_t>(static_cast<std::size_t>(size))};
        kestovar_page_data_copy(index, file.bytes.data());
        files.push_back(std::move(file));
    }
    kestovar_page_data_taken();
    return files;
}

void refuseDataFile(std::string_view name, std::string_view reason) {
    kestovar_page_refuse(std::string(name).c_str(), std::string(reason).c_str());
}

void reportToConsole(std::string_view message) {
    kestovar_page_report(message.data(), static_cast<int>(message.size()));
}

WebFrontEnd::WebFrontEnd(std::span<const machine::KeyPress> programKeys,
                         const meaning::ScreenMeaning& meaning)
    : meaning_(meaning) {
    webProgramKeys().assign(programKeys.begin(), programKeys.end());
    runningFrontEnd() = this;
    using machine::PointerAction;
    kestovar_page_start(code(PageInput::key), code(PageInput::pointer), code(PageInput::goTo),
                        code(PointerAction::primaryPress), code(PointerAction::secondaryPress),
                        code(PointerAction::wheelUp), code(PointerAction::wheelDown), BellSound::frequency,
                        BellSound::seconds, BellSound::rampSeconds, BellSound::loudness,
                        static_cast<double>(TouchPress::longPressMs), TouchPress::slop,
                        static_cast<int>(FindPrompt::longestText));
    for (const Abbreviation& abbreviation : screenAbbreviations) {
        kestovar_page_offer_abbreviation(
            abbreviation.letters.data(), static_cast<int>(abbreviation.letters.size()),
            abbreviation.words.data(), static_cast<int>(abbreviation.words.size()));
    }
}

WebFrontEnd::~WebFrontEnd() {
    runningFrontEnd() = nullptr;
}

void WebFrontEnd::present(const machine::Display& display) {
    shown_ = &display;
    draw(display);
    describe(display);
}

void WebFrontEnd::setColours(ScreenColours colours) {
    colours_ = colours;
    if (shown_ != nullptr) {
        draw(*shown_);
    }
}

void WebFrontEnd::draw(const machine::Display& display) {
    renderFrame(display, frame_, colours_);
    const RowBand changed = updateRgba(frame_, rgba_);
    kestovar_page_present(reinterpret_cast<const std::uint8_t*>(rgba_.data()), frame_.width, frame_.height,
                          changed.top, changed.count);
}

void WebFrontEnd::describe(const machine::Display& display) {
    if (places_.empty() && !meaning_.places().empty()) {
        places_ = meaning_.places();
        pagePlaces() = places_;
        for (const meaning::Place& place : places_) {
            kestovar_page_offer_place(describedText(place.code).c_str(), describedText(place.name).c_str());
        }
    }
    const std::string spoken = spokenText(announcer_.announce(display, meaning_));
    const std::string reason = spokenText({announcer_.reason()});
    const meaning::ScreenDescription& description = meaning_.description();
    kestovar_page_describe_begin(describedText(description.label).c_str(), spoken.c_str(), reason.c_str(),
                                 description.place, description.page);
    auto handOver = [](const meaning::DescribedField& field, auto hand) {
        std::string items;
        for (const std::string& part : field.parts) {
            if (field.listed && !part.empty()) {
                items += describedText(part) + '\n';
            }
        }
        hand(describedText(field.label).c_str(), describedText(meaning::fieldValue(field)).c_str(),
             items.c_str());
    };
    for (const meaning::DescribedField& field : description.fields) {
        handOver(field, kestovar_page_describe_field);
    }
    for (const meaning::DescribedField& way : description.ways) {
        kestovar_page_describe_way(describedText(way.label).c_str(),
                                   describedText(meaning::fieldValue(way)).c_str());
    }
    const std::vector<std::string>& rows = announcer_.rows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (!rows[row].empty() && !meaning::isDescribedRow(description, static_cast<int>(row) + 1)) {
            kestovar_page_describe_line(rows[row].c_str());
        }
    }
    for (const meaning::DescribedPage& page : description.document) {
        kestovar_page_describe_page(describedText(page.label).c_str());
        for (const meaning::DescribedField& field : page.fields) {
            handOver(field, kestovar_page_describe_page_field);
        }
    }
    kestovar_page_describe_end();
}

void WebFrontEnd::pumpInput(machine::InputQueue& input) {
    std::array<int, 4> item{};
    for (int kind = kestovar_page_take_input(item.data()); kind != code(PageInput::none);
         kind = kestovar_page_take_input(item.data())) {
        take(input, static_cast<PageInput>(kind), item[1], item[2], item[3]);
    }
}

void WebFrontEnd::take(machine::InputQueue& input, PageInput kind, int a, int b, int c) {
    switch (kind) {
    case PageInput::key:
        pushKey(input,
                machine::KeyPress{static_cast<std::uint8_t>(a & 0xFF), static_cast<std::uint8_t>(b & 0xFF)});
        break;
    case PageInput::pointer:
        // The page keeps its events on the screen; the pointer's events have their own ring, and one that
        // finds it full is dropped.
        if (a >= code(machine::PointerAction::primaryPress) && a <= code(machine::PointerAction::wheelDown) &&
            b >= 0 && b < machine::widePixelWidth && c >= 0 && c < machine::screenPixelHeight) {
            input.pushPointer(machine::PointerEvent{static_cast<machine::PointerAction>(a), b, c});
        }
        break;
    case PageInput::goTo:
        // A link or the page's "Go to state" field; a place the program does not have goes nowhere.
        if (a >= 0 && static_cast<std::size_t>(a) < places_.size() && b >= 0 &&
            b <= machine::largestPageAsked) {
            input.pushGoTo(machine::GoToPlace{a, b});
        }
        break;
    case PageInput::none:
        break;
    }
}

void WebFrontEnd::pushKey(machine::InputQueue& input, machine::KeyPress key) {
    if (!input.keys().push(key)) {
        bell();
        return;
    }
    kestovar_page_took_key(key.character, key.scanCode);
}

bool WebFrontEnd::waitForInput(machine::InputQueue& input) {
    pumpInput(input);
    while (input.empty()) {
        kestovar_page_wait_for_key();
        pumpInput(input);
    }
    return true;
}

void WebFrontEnd::bell() {
    kestovar_page_bell();
}

void WebFrontEnd::finish(const machine::Display& display, int status) {
    present(display);
    // The display goes with the run; the closing screen stays drawn as it is.
    shown_ = nullptr;
    kestovar_page_finish(status);
}

} // namespace kestovar::frontends::web
