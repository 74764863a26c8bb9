#include "script/key_script.h"

#include "machine/go_to_place.h"

namespace kestovar::script {

namespace {

constexpr std::string_view shotPrefix = "shot:";
constexpr std::string_view goToPrefix = "goto:";

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::uint32_t nextIndex(std::size_t size) {
    return static_cast<std::uint32_t>(size);
}

// The tokens of a script's text in order, each with where it starts: white space parts them, and a "#"
// where a token would start begins a comment that runs to the end of its line ("char:#" is a key).
class TokenReader {
  public:
    explicit TokenReader(std::string_view text) : text_(text) {}

    // Moves to the next token; false when there is none.
    bool next() {
        while (at_ < text_.size()) {
            if (text_[at_] == '\n') {
                ++line_;
                lineStart_ = ++at_;
            } else if (isSpace(text_[at_])) {
                ++at_;
            } else if (text_[at_] == '#') {
                while (at_ < text_.size() && text_[at_] != '\n') {
                    ++at_;
                }
            } else {
                std::size_t end = at_;
                while (end < text_.size() && !isSpace(text_[end])) {
                    ++end;
                }
                token_ = text_.substr(at_, end - at_);
                column_ = at_ - lineStart_ + 1;
                at_ = end;
                return true;
            }
        }
        return false;
    }
    std::string_view token() const { return token_; }
    std::size_t line() const { return line_; }     // from 1
    std::size_t column() const { return column_; } // from 1

  private:
    std::string_view text_;
    std::string_view token_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
    std::size_t lineStart_ = 0;
    std::size_t column_ = 0;
};

} // namespace

bool looksLikeGoTo(std::string_view token) {
    return machine::startsIgnoringCase(token, goToPrefix);
}

std::optional<GoToToken> goToFromToken(std::string_view token) {
    if (!looksLikeGoTo(token)) {
        return std::nullopt;
    }
    std::string_view rest = token.substr(goToPrefix.size());
    GoToToken result;
    if (const std::size_t slash = rest.find('/'); slash != std::string_view::npos) {
        const std::string_view digits = rest.substr(slash + 1);
        if (digits.empty() || digits.size() > 2) {
            return std::nullopt;
        }
        for (const char c : digits) {
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            result.page = result.page * 10 + (c - '0');
        }
        if (result.page < 1 || result.page > machine::largestPageAsked) {
            return std::nullopt;
        }
        rest = rest.substr(0, slash);
    }
    if (rest.empty()) {
        return std::nullopt;
    }
    result.place = std::string(rest);
    return result;
}

void KeyScript::addGoTo(GoToToken token) {
    steps.emplace_back(GoToStep{nextIndex(goTos.size())});
    goTos.push_back(std::move(token));
}

void KeyScript::addShot(std::string path) {
    steps.emplace_back(ShotStep{nextIndex(shotPaths.size())});
    shotPaths.push_back(std::move(path));
}

std::string scriptTokenList() {
    return machine::keyTokenList() + " " + machine::pointerTokenList() + " goto:STATE goto:STATE/PAGE " +
           std::string(shotPrefix) + "PATH";
}

std::string keyScriptError(std::string_view badToken, std::string_view shownToken, std::size_t line,
                           std::size_t column) {
    const std::string where = " at line " + std::to_string(line) + ", column " + std::to_string(column);
    if (looksLikeGoTo(badToken)) {
        return "bad goto token " + std::string(shownToken) + where +
               "; a goto names a state by postal code or name, with a page from 1 to " +
               std::to_string(machine::largestPageAsked) +
               " after a slash if wanted (goto:TX, goto:New_York/2)";
    }
    return "unknown key token " + std::string(shownToken) + where + "; the tokens are " + scriptTokenList();
}

KeyScriptParse parseKeyScript(std::string_view text, KeyScript script) {
    KeyScriptParse result;
    std::size_t tokens = 0;
    for (TokenReader count(text); count.next();) {
        ++tokens;
    }
    // Room for every step at once: a long key file is held at the size of its steps, with nothing spare.
    script.steps.reserve(script.steps.size() + tokens);
    for (TokenReader reader(text); reader.next();) {
        const std::string_view token = reader.token();
        if (machine::startsIgnoringCase(token, shotPrefix) && token.size() > shotPrefix.size()) {
            script.addShot(std::string(token.substr(shotPrefix.size())));
        } else if (const auto key = machine::keyFromToken(token)) {
            script.steps.emplace_back(*key);
        } else if (const auto pointer = machine::pointerFromToken(token)) {
            script.steps.emplace_back(*pointer);
        } else if (auto place = goToFromToken(token)) {
            script.addGoTo(std::move(*place));
        } else {
            result.badToken = std::string(token);
            result.line = reader.line();
            result.column = reader.column();
            result.error =
                keyScriptError(result.badToken, "\"" + result.badToken + "\"", result.line, result.column);
            return result;
        }
    }
    result.script = std::move(script);
    return result;
}

} // namespace kestovar::script
