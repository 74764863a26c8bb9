#pragma once

#include "machine/keys.h"
#include "machine/pointer.h"
#include "machine/screen_description.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestovar::machine {

// One step of a key script: a key typed, a screenshot taken when the program next asks for a key, an
// event of the pointer, a request to go to a place (named as written, found when it is fed), or a find's
// words (as typed into the find and Enter, answered when it is fed; see MachineOptions::find).
struct ScriptItem {
    std::optional<KeyPress> key;
    std::string shotPath;
    std::optional<PointerEvent> pointer;
    std::optional<GoToToken> place;
    std::optional<std::string> find;
};

// "find:WORDS": the words, '_' standing for a space ("find:republican_governor"); none for any other token
// or for one without words, or with more than longestFindWords.
std::optional<std::string> findFromToken(std::string_view token);
inline constexpr std::size_t longestFindWords = 40;

struct KeyScriptParse {
    std::vector<ScriptItem> items;
    std::string error; // empty when the whole text parsed
    // The token the error is about, as written, and where it starts (from 1).
    std::string badToken;
    std::size_t line = 0;
    std::size_t column = 0;
};

// Tokens separated by white space: key names (see keyFromToken), "char:C", "shot:PATH", the pointer's
// (see pointerFromToken), "goto:PLACE" (see goToFromToken) and "find:WORDS" (see findFromToken), without
// regard to case. A "#" where a token would start begins a comment that runs to the end of the line. The
// error names the unknown token, its line and column, and every token there is.
KeyScriptParse parseKeyScript(std::string_view text);

// What a script may say, separated by spaces: the key tokens, the pointer's and the script's own
// ("shot:PATH").
std::string scriptTokenList();

// The error for an unknown token, shown as given (in quotes, and made safe to print by whoever shows it);
// a goto that names no page from 1 up to the last is told what a goto may say.
std::string keyScriptError(std::string_view badToken, std::string_view shownToken, std::size_t line,
                           std::size_t column);

} // namespace kestovar::machine
