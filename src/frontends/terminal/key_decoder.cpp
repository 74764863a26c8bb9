#include "frontends/terminal/key_decoder.h"

#include "frontends/terminal/csi_parameters.h"
#include "host/cp437_unicode.h"

#include <algorithm>
#include <array>
#include <optional>

namespace kestovar::frontends::terminal {

namespace {

constexpr char escapeByte = '\x1B';

// A sequence longer than this is not a key; it is dropped rather than waited out.
constexpr std::size_t longestSequence = 64;

// overlong: a string too long to keep, whose rest is passed over up to its terminator.
enum class Outcome { key, mouse, reply, ignored, incomplete, overlong };

struct Step {
    Outcome outcome = Outcome::ignored;
    std::size_t length = 0;
    machine::KeyPress key{};
    MouseReport mouse{};
    TerminalReply reply{};
};

Step keyStep(machine::KeyPress key, std::size_t length) {
    return Step{Outcome::key, length, key};
}
Step ignoredStep(std::size_t length) {
    return Step{Outcome::ignored, length, {}};
}
Step incompleteStep() {
    return Step{Outcome::incomplete, 0, {}};
}
Step optionalStep(std::optional<machine::KeyPress> key, std::size_t length) {
    return key ? keyStep(*key, length) : ignoredStep(length);
}

// The mouse's button code as xterm reports it: the button in the low two bits (3: released, in the X10
// form), 4, 8 and 16 for Shift, Meta and Ctrl, 32 for a move, 64 for the wheel.
constexpr int mouseModifierBits = 4 | 8 | 16;
constexpr int mouseMoveBit = 32;

std::optional<machine::PointerAction> mouseAction(int code) {
    if ((code & mouseMoveBit) != 0) {
        return std::nullopt;
    }
    switch (code & ~mouseModifierBits) {
    case 0:
        return machine::PointerAction::primaryPress;
    case 2:
        return machine::PointerAction::secondaryPress;
    case 64:
        return machine::PointerAction::wheelUp;
    case 65:
        return machine::PointerAction::wheelDown;
    default:
        return std::nullopt; // the middle button, the sideways wheel, a release
    }
}

Step mouseStep(int code, int column, int row, std::size_t length) {
    const auto action = mouseAction(code);
    if (!action || column < 1 || row < 1) {
        return ignoredStep(length);
    }
    return Step{Outcome::mouse, length, {}, MouseReport{*action, row, column}};
}

// ESC [ < code ; column ; row, then M for a press or m for a release.
Step decodeSgrMouse(std::string_view parameterText, char final, std::size_t length) {
    const CsiParameters parameters = parseCsiParameters(parameterText);
    if (!parameters.wellFormed || !parameters.noneEmpty || parameters.count != 3 || final != 'M') {
        return ignoredStep(length); // malformed, or a release
    }
    return mouseStep(parameters[0], parameters[1], parameters[2], length);
}

// ESC [ M and three bytes: the code, column and row, each plus 32.
Step decodeX10Mouse(std::string_view bytes, bool final) {
    constexpr std::size_t length = 6;
    if (bytes.size() < length) {
        return final ? ignoredStep(bytes.size()) : incompleteStep();
    }
    const auto value = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]) - 32; };
    return mouseStep(value(3), value(4), value(5), length);
}

using machine::biosKey;
using machine::ShiftState;

// The scan code of the main-block key that types a printable ASCII character, with or without Shift.
std::uint8_t scanOfAscii(std::uint8_t c) {
    const auto plain = machine::scanCodeTyping(c, ShiftState::plain);
    return plain ? *plain : machine::scanCodeTyping(c, ShiftState::shift).value_or(0);
}

using machine::isLetter;
using machine::lowerCase;
using machine::Modifiers;
using machine::navigationKey;
using machine::shiftStateOf;

// Modifiers as xterm numbers them in its parameter (the parameter is this plus one).
Modifiers modifiersFromParameter(int parameter) {
    const int bits = parameter > 1 ? parameter - 1 : 0;
    return Modifiers{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

std::optional<machine::KeyPress> functionKey(int index, Modifiers modifiers) {
    if (index < 0 || static_cast<std::size_t>(index) >= machine::scan::functionKeys.size()) {
        return std::nullopt;
    }
    return biosKey(machine::scan::functionKeys[static_cast<std::size_t>(index)], shiftStateOf(modifiers));
}

std::optional<machine::KeyPress> shiftTab(Modifiers modifiers) {
    modifiers.shift = true;
    return biosKey(machine::scan::tab, shiftStateOf(modifiers));
}

// Alt with a key that types the character unshifted (a letter in either case), as the BIOS stores it.
std::optional<machine::KeyPress> altKey(std::uint8_t c) {
    const auto key = machine::scanCodeTyping(isLetter(c) ? lowerCase(c) : c, ShiftState::plain);
    return key ? biosKey(*key, ShiftState::alt) : std::nullopt;
}

// The keys that end in a letter: the same in CSI and SS3 form.
std::optional<machine::KeyPress> letterFinalKey(char final, Modifiers modifiers) {
    switch (final) {
    case 'A':
        return navigationKey(machine::scan::up, modifiers);
    case 'B':
        return navigationKey(machine::scan::down, modifiers);
    case 'C':
        return navigationKey(machine::scan::right, modifiers);
    case 'D':
        return navigationKey(machine::scan::left, modifiers);
    case 'H':
        return navigationKey(machine::scan::home, modifiers);
    case 'F':
        return navigationKey(machine::scan::end, modifiers);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        return functionKey(final - 'P', modifiers);
    default:
        return std::nullopt;
    }
}

// VT220 numbered keys, with rxvt's Home and End and the F keys of both.
std::optional<machine::KeyPress> numberedKey(int number, Modifiers modifiers) {
    switch (number) {
    case 1:
    case 7:
        return navigationKey(machine::scan::home, modifiers);
    case 2:
        return navigationKey(machine::scan::ins, modifiers);
    case 3:
        return navigationKey(machine::scan::del, modifiers);
    case 4:
    case 8:
        return navigationKey(machine::scan::end, modifiers);
    case 5:
        return navigationKey(machine::scan::pgUp, modifiers);
    case 6:
        return navigationKey(machine::scan::pgDn, modifiers);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        return functionKey(number - 11, modifiers);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        return functionKey(number - 12, modifiers);
    default:
        break;
    }
    // rxvt and the VT220 send Shift with F3 to F10 as the keys past F12.
    constexpr std::array<int, 8> shiftedNumbers = {25, 26, 28, 29, 31, 32, 33, 34};
    for (std::size_t i = 0; i < shiftedNumbers.size(); ++i) {
        if (shiftedNumbers[i] == number) {
            Modifiers shifted = modifiers;
            shifted.shift = true;
            return functionKey(static_cast<int>(i) + 2, shifted);
        }
    }
    return std::nullopt;
}

bool onlyDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A control sequence that no key sends: a reply with a private marker, a window report.
bool isControlReply(std::string_view parameterText, char final) {
    const CsiParameters parameters = parseCsiParameters(parameterText);
    return parameters.marker != '\0' || final == 't';
}

std::optional<machine::KeyPress> csiKey(std::string_view parameterText, char final) {
    const CsiParameters parameters = parseCsiParameters(parameterText);
    if (!parameters.wellFormed || parameters.marker != '\0') {
        return std::nullopt; // replies to queries and private reports, never keys
    }
    const Modifiers modifiers = modifiersFromParameter(parameters[1]);
    switch (final) {
    case '~':
        return numberedKey(parameters[0], modifiers);
    case '$':
        return numberedKey(parameters[0], Modifiers{true, false, false});
    case '^':
        return numberedKey(parameters[0], Modifiers{false, false, true});
    case '@':
        return numberedKey(parameters[0], Modifiers{true, false, true});
    case 'Z':
        return shiftTab(modifiers);
    case 'a':
    case 'b':
    case 'c':
    case 'd':
        // rxvt's Shift with the arrows
        return letterFinalKey(static_cast<char>(final - 'a' + 'A'), Modifiers{true, false, false});
    default:
        return letterFinalKey(final, modifiers);
    }
}

Step escapeKey() {
    return keyStep(machine::plainKey(machine::scan::esc), 1);
}

// The Linux console's F1 to F5: ESC [ [ and a letter.
Step decodeLinuxFunctionKey(std::string_view bytes, bool final) {
    if (bytes.size() == 3) {
        return final ? escapeKey() : incompleteStep();
    }
    const char f = bytes[3];
    if (f >= 'A' && f <= 'E') {
        return optionalStep(functionKey(f - 'A', {}), 4);
    }
    return ignoredStep(4);
}

// Where a control sequence's final byte is, once the bytes hold it.
struct CsiEnd {
    enum class Status { found, incomplete, broken, tooLong } status = Status::incomplete;
    std::size_t at = 0; // the final byte, or how far the bytes were read
};

bool isFinalByte(unsigned char c) {
    return c >= 0x40 && c <= 0x7E;
}

CsiEnd findCsiEnd(std::string_view bytes) {
    for (std::size_t i = 2; i < bytes.size(); ++i) {
        if (i >= longestSequence) {
            return {CsiEnd::Status::tooLong, i};
        }
        const auto c = static_cast<unsigned char>(bytes[i]);
        // rxvt's Shift with the numbered keys ends in '$', an intermediate byte elsewhere.
        const bool rxvtShifted = c == '$' && onlyDigits(bytes.substr(2, i - 2));
        if (isFinalByte(c) || rxvtShifted) {
            return {CsiEnd::Status::found, i};
        }
        if (c < 0x20 || c > 0x3F) {
            return {CsiEnd::Status::broken, i};
        }
    }
    return {CsiEnd::Status::incomplete, bytes.size()};
}

// A whole sequence: its parameter bytes and final byte, `length` bytes in all.
Step decodeCsiSequence(std::string_view parameters, char final, std::size_t length) {
    if (!parameters.empty() && parameters[0] == '<') {
        return decodeSgrMouse(parameters, final, length);
    }
    if (isControlReply(parameters, final)) {
        return Step{Outcome::reply,
                    length,
                    {},
                    {},
                    TerminalReply{TerminalReply::Kind::control, std::string(parameters), final}};
    }
    return optionalStep(csiKey(parameters, final), length);
}

// ESC [ ... final. A broken sequence gives the Esc key alone, and the rest is read as typed.
Step decodeCsi(std::string_view bytes, bool final) {
    if (bytes.size() == 2) {
        return final ? escapeKey() : incompleteStep();
    }
    if (bytes[2] == '[') {
        return decodeLinuxFunctionKey(bytes, final);
    }
    if (bytes[2] == 'M') {
        return decodeX10Mouse(bytes, final);
    }
    const CsiEnd end = findCsiEnd(bytes);
    switch (end.status) {
    case CsiEnd::Status::found:
        return decodeCsiSequence(bytes.substr(2, end.at - 2), bytes[end.at], end.at + 1);
    case CsiEnd::Status::tooLong:
        return ignoredStep(end.at);
    case CsiEnd::Status::broken:
        return escapeKey();
    case CsiEnd::Status::incomplete:
        break;
    }
    return final ? escapeKey() : incompleteStep();
}

// ESC O final, with the modifier digits some terminals put before the final.
Step decodeSs3(std::string_view bytes, bool final) {
    if (bytes.size() == 2) {
        return final ? optionalStep(altKey('O'), 2) : incompleteStep();
    }
    for (std::size_t i = 2; i < bytes.size() && i < 8; ++i) {
        const char c = bytes[i];
        if ((c >= '0' && c <= '9') || c == ';') {
            continue;
        }
        const std::string_view parameters = bytes.substr(2, i - 2);
        const std::size_t separator = parameters.rfind(';');
        const std::string_view modifierText =
            separator == std::string_view::npos ? parameters : parameters.substr(separator + 1);
        const Modifiers modifiers = modifiersFromParameter(parseCsiParameters(modifierText)[0]);
        if (c >= 'a' && c <= 'd') { // rxvt's Ctrl with the arrows
            return optionalStep(
                letterFinalKey(static_cast<char>(c - 'a' + 'A'), Modifiers{false, false, true}), i + 1);
        }
        if (c >= 0x40 && c <= 0x7E) {
            return optionalStep(letterFinalKey(c, modifiers), i + 1);
        }
        return escapeKey();
    }
    if (bytes.size() >= 8) {
        return ignoredStep(8);
    }
    return final ? escapeKey() : incompleteStep();
}

// Terminals send Alt with a key as Esc before it, in the same write.
Step altStep(std::uint8_t c) {
    if (c > 0x20 && c < 0x7F) {
        if (const std::optional<machine::KeyPress> alt = altKey(c)) {
            return keyStep(*alt, 2);
        }
    }
    return escapeKey();
}

// The strings a terminal may send, by the byte after Esc that opens them.
std::optional<TerminalReply::Kind> stringKind(char introducer) {
    switch (introducer) {
    case '_':
        return TerminalReply::Kind::apc;
    case ']':
        return TerminalReply::Kind::osc;
    case 'P':
        return TerminalReply::Kind::dcs;
    case '^':
        return TerminalReply::Kind::pm;
    case 'X':
        return TerminalReply::Kind::sos;
    default:
        return std::nullopt;
    }
}

constexpr char bellByte = '\a';

bool isStringByte(unsigned char c) {
    return c >= 0x20 || c == escapeByte || c == bellByte;
}

// A string ends with ST (Esc backslash) or BEL. Any other Esc or control character means it was no string
// after all: an introducer alone was Alt with its key, and anything longer is dropped, the Esc or the
// control character then read for itself. At the time-out an introducer alone is Alt with its key too, and
// a string cut short is dropped.
Step decodeString(std::string_view bytes, TerminalReply::Kind kind, bool final) {
    const auto notAString = [&](std::size_t at) {
        return at == 2 ? altStep(static_cast<std::uint8_t>(bytes[1])) : ignoredStep(at);
    };
    for (std::size_t i = 2; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (i - 2 >= longestString) {
            return Step{Outcome::overlong, i, {}};
        }
        if (c == bellByte || (c == escapeByte && i + 1 < bytes.size() && bytes[i + 1] == '\\')) {
            const std::size_t length = i + (c == bellByte ? 1 : 2);
            return Step{Outcome::reply,
                        length,
                        {},
                        {},
                        TerminalReply{kind, std::string(bytes.substr(2, i - 2)), '\0'}};
        }
        if (c == escapeByte && i + 1 == bytes.size()) {
            break; // perhaps the first half of ST
        }
        if (!isStringByte(c) || c == escapeByte) {
            return notAString(i);
        }
    }
    if (!final) {
        return incompleteStep();
    }
    return notAString(bytes.size());
}

Step decodeEscape(std::string_view bytes, bool final) {
    if (bytes.size() == 1) {
        return final ? escapeKey() : incompleteStep();
    }
    const auto next = static_cast<std::uint8_t>(bytes[1]);
    if (next == '[') {
        return decodeCsi(bytes, final);
    }
    if (next == 'O') {
        return decodeSs3(bytes, final);
    }
    if (const auto kind = stringKind(static_cast<char>(next))) {
        return decodeString(bytes, *kind, final);
    }
    return altStep(next);
}

Step decodeUtf8(std::string_view bytes, bool final) {
    const host::Utf8Character read = host::decodeUtf8(bytes);
    switch (read.status) {
    case host::Utf8Character::Status::incomplete:
        return final ? ignoredStep(bytes.size()) : incompleteStep();
    case host::Utf8Character::Status::invalid:
        return ignoredStep(read.length);
    case host::Utf8Character::Status::complete:
        break;
    }
    const std::optional<std::uint8_t> character = host::cp437Of(read.codePoint);
    return character ? keyStep(machine::characterKey(*character), read.length) : ignoredStep(read.length);
}

// A control character is what the PC gives for Ctrl with a key, or for the key that types it (Tab, Enter,
// Backspace, which terminals send as DEL too).
Step decodeControl(std::uint8_t c) {
    namespace scan = machine::scan;
    switch (c) {
    case 0x00:
        // Ctrl+Space or Ctrl+@: the NUL character, which the PC gives for Ctrl with the 2 key.
        return optionalStep(biosKey(*machine::scanCodeTyping('2', ShiftState::plain), ShiftState::ctrl), 1);
    case 0x08:
    case 0x7F:
        return keyStep(machine::plainKey(scan::backspace), 1);
    case '\t':
        return keyStep(machine::plainKey(scan::tab), 1);
    case '\n':
        return optionalStep(biosKey(scan::enter, ShiftState::ctrl), 1);
    case '\r':
        return keyStep(machine::plainKey(scan::enter), 1);
    default: {
        const auto scanCode = machine::scanCodeTyping(c, ShiftState::ctrl);
        return scanCode ? keyStep(machine::characterKey(c, *scanCode), 1) : ignoredStep(1);
    }
    }
}

Step decodeOne(std::string_view bytes, bool final) {
    const auto c = static_cast<std::uint8_t>(bytes[0]);
    if (c == escapeByte) {
        return decodeEscape(bytes, final);
    }
    if (c < 0x20 || c == 0x7F) {
        return decodeControl(c);
    }
    if (c < 0x7F) {
        return keyStep(machine::characterKey(c, scanOfAscii(c)), 1);
    }
    return decodeUtf8(bytes, final);
}

} // namespace

namespace {

void keepKeys(const std::vector<TerminalInput>& input, std::vector<machine::KeyPress>& keys) {
    for (const TerminalInput& item : input) {
        if (const auto* key = std::get_if<machine::KeyPress>(&item)) {
            keys.push_back(*key);
        }
    }
}

} // namespace

void KeyDecoder::feed(std::string_view bytes, std::vector<TerminalInput>& input) {
    held_.append(bytes);
    decode(false, input);
}

void KeyDecoder::feed(std::string_view bytes, std::vector<machine::KeyPress>& keys) {
    std::vector<TerminalInput> input;
    feed(bytes, input);
    keepKeys(input, keys);
}

void KeyDecoder::expire(std::vector<TerminalInput>& input) {
    decode(true, input);
}

void KeyDecoder::expire(std::vector<machine::KeyPress>& keys) {
    std::vector<TerminalInput> input;
    expire(input);
    keepKeys(input, keys);
}

int KeyDecoder::holdLimitMs() const {
    const bool inString = skipping_ || (held_.size() > 2 && held_[0] == escapeByte && stringKind(held_[1]));
    return inString ? stringTimeoutMs : escapeTimeoutMs;
}

std::size_t KeyDecoder::skip(std::string_view bytes, bool final) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == bellByte) {
            skipping_ = false;
            return i + 1;
        }
        if (c == escapeByte) {
            if (i + 1 == bytes.size()) {
                skipping_ = !final; // perhaps the first half of ST; at the time-out, dropped with the rest
                return final ? i + 1 : i;
            }
            skipping_ = false;
            return bytes[i + 1] == '\\' ? i + 2 : i;
        }
        if (!isStringByte(c)) {
            skipping_ = false;
            return i;
        }
    }
    skipping_ = skipping_ && !final;
    return bytes.size();
}

void KeyDecoder::decode(bool final, std::vector<TerminalInput>& input) {
    const std::string_view bytes = held_;
    std::size_t at = 0;
    if (skipping_) {
        at = skip(bytes, final);
    }
    while (at < bytes.size() && !skipping_) {
        const Step step = decodeOne(bytes.substr(at), final);
        if (step.outcome == Outcome::incomplete) {
            break;
        }
        if (step.outcome == Outcome::key) {
            input.emplace_back(step.key);
        } else if (step.outcome == Outcome::mouse) {
            input.emplace_back(step.mouse);
        } else if (step.outcome == Outcome::reply) {
            input.emplace_back(step.reply);
        }
        at += step.length;
        if (step.outcome == Outcome::overlong) {
            skipping_ = true;
            at += skip(bytes.substr(at), final);
        }
    }
    held_.erase(0, at);
    if (final) {
        skipping_ = false;
    }
}

} // namespace kestovar::frontends::terminal
