#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestovar::machine {

// One key as the PC's keyboard BIOS stores it: the character, or 0 for an extended key, and the scan code.
struct KeyPress {
    std::uint8_t character = 0;
    std::uint8_t scanCode = 0;

    bool operator==(const KeyPress&) const = default;
};

constexpr KeyPress extendedKey(std::uint8_t scanCode) {
    return KeyPress{0, scanCode};
}
constexpr KeyPress characterKey(std::uint8_t character, std::uint8_t scanCode = 0) {
    return KeyPress{character, scanCode};
}

// Make codes of the PC keyboard's keys that something here names; the others are only rows of the table
// below.
namespace scan {
inline constexpr std::uint8_t esc = 0x01;
inline constexpr std::uint8_t digit1 = 0x02; // 1 to 9 are 0x02 to 0x0A, 0 is 0x0B
inline constexpr std::uint8_t digit0 = 0x0B;
inline constexpr std::uint8_t equals = 0x0D;
inline constexpr std::uint8_t backspace = 0x0E;
inline constexpr std::uint8_t tab = 0x0F;
inline constexpr std::uint8_t enter = 0x1C;
inline constexpr std::uint8_t slash = 0x35;
inline constexpr std::uint8_t keypadMultiply = 0x37;
inline constexpr std::uint8_t space = 0x39;
inline constexpr std::uint8_t f1 = 0x3B;
inline constexpr std::uint8_t f2 = 0x3C;
inline constexpr std::uint8_t f3 = 0x3D;
inline constexpr std::uint8_t f4 = 0x3E;
inline constexpr std::uint8_t f5 = 0x3F;
inline constexpr std::uint8_t f6 = 0x40;
inline constexpr std::uint8_t f7 = 0x41;
inline constexpr std::uint8_t f8 = 0x42;
inline constexpr std::uint8_t f9 = 0x43;
inline constexpr std::uint8_t f10 = 0x44;
inline constexpr std::uint8_t home = 0x47;
inline constexpr std::uint8_t up = 0x48;
inline constexpr std::uint8_t pgUp = 0x49;
inline constexpr std::uint8_t keypadMinus = 0x4A;
inline constexpr std::uint8_t left = 0x4B;
inline constexpr std::uint8_t keypad5 = 0x4C;
inline constexpr std::uint8_t right = 0x4D;
inline constexpr std::uint8_t keypadPlus = 0x4E;
inline constexpr std::uint8_t end = 0x4F;
inline constexpr std::uint8_t down = 0x50;
inline constexpr std::uint8_t pgDn = 0x51;
inline constexpr std::uint8_t ins = 0x52;
inline constexpr std::uint8_t del = 0x53;
inline constexpr std::uint8_t isoBackslash = 0x56; // the key between left Shift and Z on ISO keyboards
// F1 to F10 in their order, as keyboards and terminals number them.
inline constexpr std::array<std::uint8_t, 10> functionKeys = {f1, f2, f3, f4, f5, f6, f7, f8, f9, f10};
} // namespace scan

// The shift states in which the BIOS gives a key another code. Alt wins over Ctrl, Ctrl over Shift.
enum class ShiftState { plain, shift, ctrl, alt };

// What the keyboard BIOS stores for a key in each shift state, as INT 16h returns it: the scan code in the
// high byte, the character in the low (0 for an extended key). 0 where the BIOS ignores the key in that
// state. The characters are those of a US keyboard; the keypad's Shift column is its digits.
struct BiosKey {
    std::uint16_t plain = 0;
    std::uint16_t shift = 0;
    std::uint16_t ctrl = 0;
    std::uint16_t alt = 0;
};

// clang-format off
inline constexpr std::array<BiosKey, 0x57> biosKeyTable = {{
    // plain   shift   ctrl    alt         make code and key
    {0,      0,      0,      0},      // 0x00
    {0x011B, 0x011B, 0x011B, 0},      // 0x01 Esc
    {0x0231, 0x0221, 0,      0x7800}, // 0x02 1 !
    {0x0332, 0x0340, 0x0300, 0x7900}, // 0x03 2 @  (Ctrl: the NUL character)
    {0x0433, 0x0423, 0,      0x7A00}, // 0x04 3 #
    {0x0534, 0x0524, 0,      0x7B00}, // 0x05 4 $
    {0x0635, 0x0625, 0,      0x7C00}, // 0x06 5 %
    {0x0736, 0x075E, 0x071E, 0x7D00}, // 0x07 6 ^
    {0x0837, 0x0826, 0,      0x7E00}, // 0x08 7 &
    {0x0938, 0x092A, 0,      0x7F00}, // 0x09 8 *
    {0x0A39, 0x0A28, 0,      0x8000}, // 0x0A 9 (
    {0x0B30, 0x0B29, 0,      0x8100}, // 0x0B 0 )
    {0x0C2D, 0x0C5F, 0x0C1F, 0x8200}, // 0x0C - _
    {0x0D3D, 0x0D2B, 0,      0x8300}, // 0x0D = +
    {0x0E08, 0x0E08, 0x0E7F, 0},      // 0x0E Backspace
    {0x0F09, 0x0F00, 0,      0},      // 0x0F Tab
    {0x1071, 0x1051, 0x1011, 0x1000}, // 0x10 Q
    {0x1177, 0x1157, 0x1117, 0x1100}, // 0x11 W
    {0x1265, 0x1245, 0x1205, 0x1200}, // 0x12 E
    {0x1372, 0x1352, 0x1312, 0x1300}, // 0x13 R
    {0x1474, 0x1454, 0x1414, 0x1400}, // 0x14 T
    {0x1579, 0x1559, 0x1519, 0x1500}, // 0x15 Y
    {0x1675, 0x1655, 0x1615, 0x1600}, // 0x16 U
    {0x1769, 0x1749, 0x1709, 0x1700}, // 0x17 I
    {0x186F, 0x184F, 0x180F, 0x1800}, // 0x18 O
    {0x1970, 0x1950, 0x1910, 0x1900}, // 0x19 P
    {0x1A5B, 0x1A7B, 0x1A1B, 0},      // 0x1A [ {
    {0x1B5D, 0x1B7D, 0x1B1D, 0},      // 0x1B ] }
    {0x1C0D, 0x1C0D, 0x1C0A, 0},      // 0x1C Enter
    {0,      0,      0,      0},      // 0x1D Ctrl
    {0x1E61, 0x1E41, 0x1E01, 0x1E00}, // 0x1E A
    {0x1F73, 0x1F53, 0x1F13, 0x1F00}, // 0x1F S
    {0x2064, 0x2044, 0x2004, 0x2000}, // 0x20 D
    {0x2166, 0x2146, 0x2106, 0x2100}, // 0x21 F
    {0x2267, 0x2247, 0x2207, 0x2200}, // 0x22 G
    {0x2368, 0x2348, 0x2308, 0x2300}, // 0x23 H
    {0x246A, 0x244A, 0x240A, 0x2400}, // 0x24 J
    {0x256B, 0x254B, 0x250B, 0x2500}, // 0x25 K
    {0x266C, 0x264C, 0x260C, 0x2600}, // 0x26 L
    {0x273B, 0x273A, 0,      0},      // 0x27 ; :
    {0x2827, 0x2822, 0,      0},      // 0x28 ' "
    {0x2960, 0x297E, 0,      0},      // 0x29 ` ~
    {0,      0,      0,      0},      // 0x2A left Shift
    {0x2B5C, 0x2B7C, 0x2B1C, 0},      // 0x2B \ |
    {0x2C7A, 0x2C5A, 0x2C1A, 0x2C00}, // 0x2C Z
    {0x2D78, 0x2D58, 0x2D18, 0x2D00}, // 0x2D X
    {0x2E63, 0x2E43, 0x2E03, 0x2E00}, // 0x2E C
    {0x2F76, 0x2F56, 0x2F16, 0x2F00}, // 0x2F V
    {0x3062, 0x3042, 0x3002, 0x3000}, // 0x30 B
    {0x316E, 0x314E, 0x310E, 0x3100}, // 0x31 N
    {0x326D, 0x324D, 0x320D, 0x3200}, // 0x32 M
    {0x332C, 0x333C, 0,      0},      // 0x33 , <
    {0x342E, 0x343E, 0,      0},      // 0x34 . >
    {0x352F, 0x353F, 0,      0},      // 0x35 / ?
    {0,      0,      0,      0},      // 0x36 right Shift
    {0x372A, 0x372A, 0,      0},      // 0x37 keypad *
    {0,      0,      0,      0},      // 0x38 Alt
    {0x3920, 0x3920, 0x3920, 0x3920}, // 0x39 Space
    {0,      0,      0,      0},      // 0x3A Caps Lock
    {0x3B00, 0x5400, 0x5E00, 0x6800}, // 0x3B F1
    {0x3C00, 0x5500, 0x5F00, 0x6900}, // 0x3C F2
    {0x3D00, 0x5600, 0x6000, 0x6A00}, // 0x3D F3
    {0x3E00, 0x5700, 0x6100, 0x6B00}, // 0x3E F4
    {0x3F00, 0x5800, 0x6200, 0x6C00}, // 0x3F F5
    {0x4000, 0x5900, 0x6300, 0x6D00}, // 0x40 F6
    {0x4100, 0x5A00, 0x6400, 0x6E00}, // 0x41 F7
    {0x4200, 0x5B00, 0x6500, 0x6F00}, // 0x42 F8
    {0x4300, 0x5C00, 0x6600, 0x7000}, // 0x43 F9
    {0x4400, 0x5D00, 0x6700, 0x7100}, // 0x44 F10
    {0,      0,      0,      0},      // 0x45 Num Lock
    {0,      0,      0,      0},      // 0x46 Scroll Lock
    {0x4700, 0x4737, 0x7700, 0},      // 0x47 Home, keypad 7
    {0x4800, 0x4838, 0,      0},      // 0x48 Up, keypad 8
    {0x4900, 0x4939, 0x8400, 0},      // 0x49 PgUp, keypad 9
    {0x4A2D, 0x4A2D, 0,      0},      // 0x4A keypad -
    {0x4B00, 0x4B34, 0x7300, 0},      // 0x4B Left, keypad 4
    {0,      0x4C35, 0,      0},      // 0x4C keypad 5
    {0x4D00, 0x4D36, 0x7400, 0},      // 0x4D Right, keypad 6
    {0x4E2B, 0x4E2B, 0,      0},      // 0x4E keypad +
    {0x4F00, 0x4F31, 0x7500, 0},      // 0x4F End, keypad 1
    {0x5000, 0x5032, 0,      0},      // 0x50 Down, keypad 2
    {0x5100, 0x5133, 0x7600, 0},      // 0x51 PgDn, keypad 3
    {0x5200, 0x5230, 0,      0},      // 0x52 Ins, keypad 0
    {0x5300, 0x532E, 0,      0},      // 0x53 Del, keypad .
    {0,      0,      0,      0},      // 0x54 SysRq
    {0,      0,      0,      0},      // 0x55
    {0x565C, 0x567C, 0x561C, 0},      // 0x56 ISO \ |
}};
// clang-format on

// The key the BIOS stores for a make code in a shift state; nothing where it ignores it.
constexpr std::optional<KeyPress> biosKey(std::uint8_t scanCode, ShiftState state) {
    if (scanCode >= biosKeyTable.size()) {
        return std::nullopt;
    }
    const BiosKey& row = biosKeyTable[scanCode];
    const std::uint16_t code = state == ShiftState::alt     ? row.alt
                               : state == ShiftState::ctrl  ? row.ctrl
                               : state == ShiftState::shift ? row.shift
                                                            : row.plain;
    if (code == 0) {
        return std::nullopt;
    }
    return KeyPress{static_cast<std::uint8_t>(code & 0xFF), static_cast<std::uint8_t>(code >> 8)};
}

// The key a make code gives with no shift key held. Only for keys that give one.
constexpr KeyPress plainKey(std::uint8_t scanCode) {
    return *biosKey(scanCode, ShiftState::plain);
}

// The keyboard's rules for the modifier keys, which every front end's mapping of its own keys follows.

// The modifier keys held with a key.
struct Modifiers {
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
};

// The shift state the BIOS reads from the modifiers held: Alt wins over Ctrl, Ctrl over Shift.
constexpr ShiftState shiftStateOf(Modifiers held) {
    return held.alt     ? ShiftState::alt
           : held.ctrl  ? ShiftState::ctrl
           : held.shift ? ShiftState::shift
                        : ShiftState::plain;
}

// A grey cursor or editing key (the arrows, Home, End, PgUp, PgDn, Ins, Del apart from the keypad): Shift
// changes nothing, Ctrl gives the BIOS's own codes for some, Alt none.
constexpr std::optional<KeyPress> navigationKey(std::uint8_t scanCode, Modifiers held) {
    held.shift = false;
    return biosKey(scanCode, shiftStateOf(held));
}

// An ASCII letter, in either case: the keys that Caps Lock shifts and that Alt gives a code of the key for.
constexpr bool isLetter(std::uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The character a letter key types without Shift; any other character as it is.
constexpr std::uint8_t lowerCase(std::uint8_t c) {
    return c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c - 'A' + 'a') : c;
}

// The make code of the main-block key that types this character in the given state on a US keyboard, if
// one does. The keypad's keys, which type some of the same characters, are not counted.
constexpr std::optional<std::uint8_t> scanCodeTyping(std::uint8_t character, ShiftState state) {
    for (std::uint8_t code = scan::esc; code <= scan::space; ++code) {
        const auto key = code == scan::keypadMultiply ? std::nullopt : biosKey(code, state);
        if (key && key->character == character) {
            return code;
        }
    }
    return std::nullopt;
}

// The key string that pollKey hands the program: one character, or code 0 and the scan code. Usable in
// constant tables, so that the program's key strings come from the same codes as the keyboard's.
class KeyString {
  public:
    constexpr explicit KeyString(KeyPress key)
        : bytes_{static_cast<char>(key.character != 0 ? key.character : 0), static_cast<char>(key.scanCode)},
          size_(key.character != 0 ? 1 : 2) {}

    constexpr std::string_view view() const { return {bytes_.data(), size_}; }
    std::string str() const { return std::string(view()); }
    friend constexpr bool operator==(const KeyString& a, std::string_view b) { return a.view() == b; }

  private:
    std::array<char, 2> bytes_;
    std::size_t size_;
};

inline std::string keyString(KeyPress key) {
    return KeyString(key).str();
}

// Names of keys in scripts and traces: "Up", "Enter", "F1", "char:H" and so on. A name is found whatever its
// case ("enter", "PGDN", "Char:H"); the character after "char:" is the one typed, so "char:h" and "char:H"
// stay two keys. Traces always use the names as written here.
std::optional<KeyPress> keyFromToken(std::string_view token);
std::string tokenForKey(KeyPress key);
// Every key name, then "char:C", separated by spaces: the key tokens a script may use.
std::string keyTokenList();

// ASCII letters compared without regard to case, as script tokens are.
bool sameIgnoringCase(std::string_view a, std::string_view b);
bool startsIgnoringCase(std::string_view text, std::string_view prefix);

} // namespace kestovar::machine
