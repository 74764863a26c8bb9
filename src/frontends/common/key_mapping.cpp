#include "frontends/common/key_mapping.h"

#include <array>

namespace kestovar::frontends::keymap {

namespace {

using machine::biosKey;
using machine::KeyPress;
using machine::ShiftState;
namespace scan = machine::scan;

// The PC make code of each key of the main block by HID position, from the A key to the slash key; 0 for
// the keys in that range that are not character keys (Enter, Esc, Backspace, Tab, Space).
// clang-format off
constexpr std::array<std::uint8_t, hid::slash - hid::a + 1> mainBlock = {{
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, // A to M
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, // N to Z
    0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,                   // 1 to 0
    0, 0, 0, 0, 0,                                                                // Enter to Space
    0x0C, 0x0D, 0x1A, 0x1B, 0x2B,                                                 // - = [ ] backslash
    0x2B, // the ISO key beside Enter sits where the BIOS expects the backslash
    0x27, 0x28, 0x29, 0x33, 0x34, 0x35,                                           // ; ' ` , . /
}};

// The grey navigation keys in HID order from Insert.
constexpr std::array<std::uint8_t, hid::up - hid::insert + 1> navigationKeys = {{
    scan::ins, scan::home, scan::pgUp, scan::del, scan::end, scan::pgDn, scan::right, scan::left, scan::down,
    scan::up,
}};

// The keypad's 1 to 9, 0 and the point in HID order: each shares its make code with a navigation key (or is
// keypad 5), and the BIOS gives its digit in the Shift state.
constexpr std::array<std::uint8_t, hid::keypadPeriod - hid::keypad1 + 1> keypadKeys = {{
    scan::end, scan::down, scan::pgDn, scan::left, scan::keypad5, scan::right, scan::home, scan::up,
    scan::pgUp, scan::ins, scan::del,
}};

// The keypad's operators from its divide key, which types the slash of the main block.
constexpr std::array<std::uint8_t, hid::keypadPlus - hid::keypadDivide + 1> keypadOperators = {{
    scan::slash, scan::keypadMultiply, scan::keypadMinus, scan::keypadPlus,
}};
// clang-format on

using machine::isLetter;
using machine::lowerCase;

machine::Modifiers modifiersOf(const KeyEvent& event) {
    return machine::Modifiers{.shift = event.shift, .alt = event.alt, .ctrl = event.ctrl};
}

ShiftState shiftStateOf(const KeyEvent& event) {
    return machine::shiftStateOf(modifiersOf(event));
}

std::optional<KeyPress> navigationKey(std::uint8_t scanCode, const KeyEvent& event) {
    return machine::navigationKey(scanCode, modifiersOf(event));
}

std::optional<KeyPress> keypadKey(const KeyEvent& event) {
    const std::uint8_t scanCode = keypadKeys[static_cast<std::size_t>(event.position - hid::keypad1)];
    // Shift turns the keypad to the other half of its double role, as on the PC.
    const bool digits = !event.ctrl && !event.alt && event.shift != (event.hasNumLock && event.numLock);
    if (digits) {
        return biosKey(scanCode, ShiftState::shift);
    }
    KeyEvent navigation = event;
    navigation.shift = false;
    return navigationKey(scanCode, navigation);
}

// The key's character comes from the layout: the key acts as the US key that types, unshifted, what the
// layout prints on it (the French A key at the Q position as the A key). The scan code stays the key's own.
// Where the layout prints something the code page has no plain byte for, the key keeps its US meaning.
std::optional<KeyPress> characterKeyFor(const KeyEvent& event, std::uint8_t physical) {
    std::uint8_t character = biosKey(physical, ShiftState::plain)->character;
    const char32_t printed = event.layoutCharacter;
    if (printed > U' ' && printed < 0x7F) {
        character = lowerCase(static_cast<std::uint8_t>(printed));
    }
    const auto acting = machine::scanCodeTyping(character, ShiftState::plain);
    const auto withPhysicalScan = [physical](std::optional<KeyPress> key) -> std::optional<KeyPress> {
        if (key && key->character != 0) {
            key->scanCode = physical;
        }
        return key;
    };
    if (event.alt) {
        // Alt gives a code of the key itself, not of its character.
        if (isLetter(character)) {
            return machine::extendedKey(physical);
        }
        return biosKey(physical, ShiftState::alt);
    }
    if (!acting) {
        // A character that no US key types unshifted (the French & on the 1 key) stays itself with Shift
        // too, and has no Ctrl code.
        return event.ctrl ? std::nullopt : std::optional{machine::characterKey(character, physical)};
    }
    if (event.ctrl) {
        return withPhysicalScan(biosKey(*acting, ShiftState::ctrl));
    }
    const bool shifted = isLetter(character) ? event.shift != event.capsLock : event.shift;
    return withPhysicalScan(biosKey(*acting, shifted ? ShiftState::shift : ShiftState::plain));
}

} // namespace

WindowCommand windowCommandFor(const KeyEvent& event) {
    if ((event.position == hid::enter || event.position == hid::keypadEnter) && event.alt && !event.ctrl) {
        return WindowCommand::toggleFullscreen;
    }
    if (event.position == hid::f11) {
        return WindowCommand::toggleFullscreen;
    }
    if (event.position == hid::f5 && event.ctrl && !event.alt) {
        return WindowCommand::screenshot;
    }
    return WindowCommand::none;
}

std::optional<KeyPress> pcKeyFor(const KeyEvent& event) {
    if (event.gui) {
        return std::nullopt; // the system's own shortcuts
    }
    const int position = event.position;
    if (position >= hid::f1 && position <= hid::f10) {
        return biosKey(scan::functionKeys[static_cast<std::size_t>(position - hid::f1)], shiftStateOf(event));
    }
    if (position >= hid::insert && position <= hid::up) {
        return navigationKey(navigationKeys[static_cast<std::size_t>(position - hid::insert)], event);
    }
    if (position >= hid::keypad1 && position <= hid::keypadPeriod) {
        return keypadKey(event);
    }
    if (position >= hid::keypadDivide && position <= hid::keypadPlus) {
        // The operators type the same with Shift; Ctrl and Alt give them no code.
        const std::uint8_t scanCode = keypadOperators[static_cast<std::size_t>(position - hid::keypadDivide)];
        return biosKey(scanCode, event.shift ? ShiftState::plain : shiftStateOf(event));
    }
    switch (position) {
    case hid::enter:
    case hid::keypadEnter:
        return biosKey(scan::enter, shiftStateOf(event));
    case hid::escape:
        return biosKey(scan::esc, shiftStateOf(event));
    case hid::backspace:
        return biosKey(scan::backspace, shiftStateOf(event));
    case hid::tab:
        return biosKey(scan::tab, shiftStateOf(event));
    case hid::space:
        return biosKey(scan::space, shiftStateOf(event));
    case hid::nonUsBackslash:
        return characterKeyFor(event, scan::isoBackslash);
    default:
        break;
    }
    if (position >= hid::a && position <= hid::slash) {
        const std::uint8_t scanCode = mainBlock[static_cast<std::size_t>(position - hid::a)];
        if (scanCode != 0) {
            return characterKeyFor(event, scanCode);
        }
    }
    return std::nullopt;
}

Typed typeKey(const KeyEvent& event, machine::KeyBuffer& keys) {
    const std::optional<KeyPress> key = pcKeyFor(event);
    if (!key) {
        return Typed::ignored;
    }
    return keys.push(*key) ? Typed::typed : Typed::lost;
}

} // namespace kestovar::frontends::keymap
