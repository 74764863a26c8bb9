#include "machine/keys.h"

#include "machine/decimal.h"

namespace kestovar::machine {

namespace {

// The names that scripts and traces give keys, each for the key's plain code.
struct NamedKey {
    std::string_view name;
    std::uint8_t scanCode;
};

// clang-format off
constexpr NamedKey namedKeys[] = {
    // name        make code
    {"Up",        scan::up},
    {"Down",      scan::down},
    {"Left",      scan::left},
    {"Right",     scan::right},
    {"Home",      scan::home},
    {"End",       scan::end},
    {"PgUp",      scan::pgUp},
    {"PgDn",      scan::pgDn},
    {"Ins",       scan::ins},
    {"Del",       scan::del},
    {"Enter",     scan::enter},
    {"Esc",       scan::esc},
    {"Tab",       scan::tab},
    {"Space",     scan::space},
    {"Backspace", scan::backspace},
    {"F1",        scan::f1},
    {"F2",        scan::f2},
    {"F3",        scan::f3},
    {"F4",        scan::f4},
    {"F5",        scan::f5},
    {"F6",        scan::f6},
    {"F7",        scan::f7},
    {"F8",        scan::f8},
    {"F9",        scan::f9},
    {"F10",       scan::f10},
};
// clang-format on

constexpr std::string_view charPrefix = "char:";

constexpr char lowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerCase(a[i]) != lowerCase(b[i])) {
            return false;
        }
    }
    return true;
}

bool startsIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && sameIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::optional<KeyPress> keyFromToken(std::string_view token) {
    for (const NamedKey& named : namedKeys) {
        if (sameIgnoringCase(named.name, token)) {
            return plainKey(named.scanCode);
        }
    }
    if (token.size() == charPrefix.size() + 1 && startsIgnoringCase(token, charPrefix)) {
        const auto c = static_cast<std::uint8_t>(token.back());
        if (c > 32 && c < 127) {
            return characterKey(c);
        }
    }
    return std::nullopt;
}

std::string tokenForKey(KeyPress key) {
    for (const NamedKey& named : namedKeys) {
        const KeyPress plain = plainKey(named.scanCode);
        if (plain.character == key.character && (key.character != 0 || plain.scanCode == key.scanCode)) {
            return std::string(named.name);
        }
    }
    if (key.character > 32 && key.character < 127) {
        return std::string(charPrefix) + static_cast<char>(key.character);
    }
    if (key.character == 0) {
        return "scan:" + decimal(key.scanCode);
    }
    return "code:" + decimal(key.character);
}

std::string keyTokenList() {
    std::string list;
    for (const NamedKey& named : namedKeys) {
        list += named.name;
        list += ' ';
    }
    return list + std::string(charPrefix) + "C";
}

} // namespace kestovar::machine
