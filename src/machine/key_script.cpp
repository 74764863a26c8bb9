#include "machine/key_script.h"

namespace kestovar::machine {

namespace {

constexpr std::string_view shotPrefix = "shot:";
constexpr std::string_view findPrefix = "find:";

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

std::optional<std::string> findFromToken(std::string_view token) {
    if (!startsIgnoringCase(token, findPrefix)) {
        return std::nullopt;
    }
    std::string words(token.substr(findPrefix.size()));
    if (words.empty() || words.size() > longestFindWords) {
        return std::nullopt;
    }
    for (char& c : words) {
        c = c == '_' ? ' ' : c;
    }
    return words;
}

std::string scriptTokenList() {
    return keyTokenList() + " " + pointerTokenList() + " goto:STATE goto:STATE/PAGE " +
           std::string(findPrefix) + "WORDS " + std::string(shotPrefix) + "PATH";
}

std::string keyScriptError(std::string_view badToken, std::string_view shownToken, std::size_t line,
                           std::size_t column) {
    const std::string where = " at line " + std::to_string(line) + ", column " + std::to_string(column);
    if (looksLikeGoTo(badToken)) {
        return "bad goto token " + std::string(shownToken) + where +
               "; a goto names a state by postal code or name, with a page from 1 to " +
               std::to_string(largestPageAsked) + " after a slash if wanted (goto:TX, goto:New_York/2)";
    }
    return "unknown key token " + std::string(shownToken) + where + "; the tokens are " + scriptTokenList();
}

KeyScriptParse parseKeyScript(std::string_view text) {
    KeyScriptParse result;
    std::size_t i = 0;
    std::size_t line = 1;
    std::size_t lineStart = 0;
    while (i < text.size()) {
        if (text[i] == '\n') {
            ++line;
            lineStart = ++i;
            continue;
        }
        if (isSpace(text[i])) {
            ++i;
            continue;
        }
        if (text[i] == '#') {
            // A comment runs to the end of its line. Only where a token would start: "char:#" is a key.
            while (i < text.size() && text[i] != '\n') {
                ++i;
            }
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !isSpace(text[end])) {
            ++end;
        }
        const std::string_view token = text.substr(i, end - i);
        const std::size_t column = i - lineStart + 1;
        i = end;
        if (startsIgnoringCase(token, shotPrefix) && token.size() > shotPrefix.size()) {
            result.items.push_back(ScriptItem{std::nullopt, std::string(token.substr(shotPrefix.size())),
                                              std::nullopt, std::nullopt, std::nullopt});
        } else if (auto key = keyFromToken(token)) {
            result.items.push_back(ScriptItem{key, {}, std::nullopt, std::nullopt, std::nullopt});
        } else if (auto pointer = pointerFromToken(token)) {
            result.items.push_back(ScriptItem{std::nullopt, {}, pointer, std::nullopt, std::nullopt});
        } else if (auto place = goToFromToken(token)) {
            result.items.push_back(
                ScriptItem{std::nullopt, {}, std::nullopt, std::move(place), std::nullopt});
        } else if (auto find = findFromToken(token)) {
            result.items.push_back(ScriptItem{std::nullopt, {}, std::nullopt, std::nullopt, std::move(find)});
        } else {
            result.badToken = std::string(token);
            result.line = line;
            result.column = column;
            result.error = keyScriptError(result.badToken, "\"" + result.badToken + "\"", line, column);
            result.items.clear();
            return result;
        }
    }
    return result;
}

} // namespace kestovar::machine
