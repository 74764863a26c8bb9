#pragma once

#include "machine/keys.h"
#include "machine/pointer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestovar::script {

// The script token "goto:TX", "goto:Texas", "goto:New_York", "goto:TX/2" (a page after a slash): the place as
// written and the page; none when the text is no goto token.
struct GoToToken {
    std::string place;
    int page = 0;
    // The option that named the place ("--state"), empty for a script's token: a place the program does
    // not offer is then the user's mistake, refused before the program waits, not passed over.
    std::string namedBy;

    bool operator==(const GoToToken&) const = default;
};
std::optional<GoToToken> goToFromToken(std::string_view token);
// The token the text starts as when it is meant for a goto ("goto:..."), whether or not it is one.
bool looksLikeGoTo(std::string_view token);

// A request to go to a place, by the number of its token among the script's (KeyScript::goTos).
struct GoToStep {
    std::uint32_t token = 0;
    bool operator==(const GoToStep&) const = default;
};
// A screenshot taken when the program next asks for input, by the number of its path among the script's
// (KeyScript::shotPaths).
struct ShotStep {
    std::uint32_t path = 0;
    bool operator==(const ShotStep&) const = default;
};

// One step of a script, a few bytes whatever it is: a key typed, an event of the pointer, a request to go
// to a place (named as written, found when it is fed) or a screenshot. A script of a million keys is a few
// megabytes, not a string a key.
using ScriptStep = std::variant<machine::KeyPress, machine::PointerEvent, GoToStep, ShotStep>;

// The steps in order, and the texts that some of them name.
struct KeyScript {
    std::vector<ScriptStep> steps;
    std::vector<GoToToken> goTos;
    std::vector<std::string> shotPaths;

    void addGoTo(GoToToken token);
    void addShot(std::string path);
    const GoToToken& goToOf(GoToStep step) const { return goTos[step.token]; }
    const std::string& shotPathOf(ShotStep step) const { return shotPaths[step.path]; }
};

struct KeyScriptParse {
    // The script with the text's steps after its own; empty unless the whole text parsed.
    KeyScript script;
    std::string error; // empty when the whole text parsed
    // The token the error is about, as written, and where it starts (from 1).
    std::string badToken;
    std::size_t line = 0;
    std::size_t column = 0;
};

// Tokens separated by white space: key names (see machine::keyFromToken), "char:C", "shot:PATH", the
// pointer's (see machine::pointerFromToken) and "goto:PLACE" (see goToFromToken), without regard to case.
// A "#" where a token would start begins a comment that runs to the end of the line. The error names the
// unknown token, its line and column, and every token there is. The steps go after those of `script`
// (a key file's, then --keys'), held in one vector without a copy.
KeyScriptParse parseKeyScript(std::string_view text, KeyScript script = {});

// What a script may say, separated by spaces: the key tokens, the pointer's and the script's own
// ("goto:STATE", "shot:PATH").
std::string scriptTokenList();

// The error for an unknown token, shown as given (in quotes, and made safe to print by whoever shows it);
// a goto that names no page from 1 up to the last is told what a goto may say.
std::string keyScriptError(std::string_view badToken, std::string_view shownToken, std::size_t line,
                           std::size_t column);

} // namespace kestovar::script
