#include "meaning/search_words.h"

#include "host/cp437_unicode.h"

#include <algorithm>
#include <array>

namespace kestovar::meaning {

namespace {

// The Latin-1 letters from U+00C0, as the find spells them; the two signs among them (U+00D7, U+00F7)
// break words.
// clang-format off
constexpr std::array<std::string_view, 64> latinLetters = {
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",   // U+00C0
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "ss", // U+00D0
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",   // U+00E0
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y",  // U+00F0
};
// clang-format on
constexpr char32_t firstLatinLetter = 0xC0;
constexpr char32_t latinSmallF = 0x0192; // code page 437's florin sign, a hooked f
constexpr char32_t rightQuote = 0x2019;  // typed for an apostrophe

bool isDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

bool isGreek(char32_t c) {
    return c >= 0x0370 && c <= 0x03FF;
}

// What a character adds to a word: its letters as the find spells them, none where it breaks words.
void appendLetters(std::string& word, char32_t c) {
    if (c >= 'A' && c <= 'Z') {
        word += static_cast<char>(c - 'A' + 'a');
    } else if ((c >= 'a' && c <= 'z') || isDigit(c)) {
        word += static_cast<char>(c);
    } else if (c >= firstLatinLetter && c < firstLatinLetter + latinLetters.size()) {
        word += latinLetters[c - firstLatinLetter];
    } else if (c == latinSmallF) {
        word += 'f';
    } else if (isGreek(c)) {
        host::appendUtf8(word, c);
    }
}

bool isLetter(char32_t c) {
    std::string letters;
    appendLetters(letters, c);
    return !letters.empty();
}

// Whether the character at `at` joins the letters around it rather than breaking the word.
bool joins(std::u32string_view text, std::size_t at) {
    if (at == 0 || at + 1 >= text.size()) {
        return false;
    }
    const char32_t c = text[at];
    if (c == '\'' || c == rightQuote) {
        return isLetter(text[at - 1]) && isLetter(text[at + 1]);
    }
    return (c == ',' || c == '.') && isDigit(text[at - 1]) && isDigit(text[at + 1]);
}

std::vector<std::string> wordsOf(std::u32string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char32_t c = text[at];
        if (joins(text, at)) {
            if (c == ',' || c == '.') {
                word += static_cast<char>(c);
            }
            continue;
        }
        const std::size_t before = word.size();
        appendLetters(word, c);
        if (word.size() == before && !word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
    return words;
}

// One typing slip, each of the four kinds, with the letters before it the same.
bool wrongLetter(std::string_view word, std::string_view wanted, std::size_t at) {
    return word.size() >= wanted.size() &&
           word.substr(at + 1, wanted.size() - at - 1) == wanted.substr(at + 1);
}
bool addedLetter(std::string_view word, std::string_view wanted, std::size_t at) {
    return word.substr(at).starts_with(wanted.substr(at + 1));
}
bool missingLetter(std::string_view word, std::string_view wanted, std::size_t at) {
    return word.size() > wanted.size() && word.substr(at + 1).starts_with(wanted.substr(at));
}
bool swappedLetters(std::string_view word, std::string_view wanted, std::size_t at) {
    return at + 1 < wanted.size() && word.size() >= wanted.size() && word[at] == wanted[at + 1] &&
           word[at + 1] == wanted[at] && word.substr(at + 2, wanted.size() - at - 2) == wanted.substr(at + 2);
}

} // namespace

std::vector<std::string> searchWordsOfCp437(std::string_view text) {
    std::u32string characters;
    characters.reserve(text.size());
    for (const char byte : text) {
        characters += host::unicodeOf(static_cast<std::uint8_t>(byte));
    }
    return wordsOf(characters);
}

std::vector<std::string> searchWordsOfUtf8(std::string_view text) {
    std::u32string characters;
    while (!text.empty()) {
        const host::Utf8Character read = host::decodeUtf8(text);
        const bool complete = read.status == host::Utf8Character::Status::complete;
        characters += complete ? read.codePoint : U' ';
        text.remove_prefix(std::max<std::size_t>(read.length, 1));
    }
    return wordsOf(characters);
}

bool beginsNearly(std::string_view word, std::string_view wanted) {
    if (word.starts_with(wanted)) {
        return true;
    }
    if (wanted.empty() || word.empty() || word.front() != wanted.front()) {
        return false;
    }
    std::size_t at = 1;
    while (at < wanted.size() && at < word.size() && word[at] == wanted[at]) {
        ++at;
    }
    return wrongLetter(word, wanted, at) || addedLetter(word, wanted, at) ||
           missingLetter(word, wanted, at) || swappedLetters(word, wanted, at);
}

} // namespace kestovar::meaning
