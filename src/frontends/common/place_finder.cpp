#include "frontends/common/place_finder.h"

#include <algorithm>

namespace kestovar::frontends {

namespace {

char lowered(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string loweredText(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = lowered(c);
    }
    return out;
}

// The characters a state's name or code may hold; anything else typed is not taken.
bool isNameCharacter(std::uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '.' || c == '-' || c == '(' ||
           c == ')' || c == '\'';
}

constexpr machine::KeyPress tabKey = machine::plainKey(machine::scan::tab);
constexpr machine::KeyPress shiftTabKey{0, machine::scan::tab};
constexpr machine::KeyPress enterKey = machine::plainKey(machine::scan::enter);
constexpr machine::KeyPress escKey = machine::plainKey(machine::scan::esc);
constexpr machine::KeyPress backspaceKey = machine::plainKey(machine::scan::backspace);

bool isOneOf(machine::KeyPress key, std::initializer_list<std::uint8_t> extendedScanCodes) {
    return key.character == 0 && std::find(extendedScanCodes.begin(), extendedScanCodes.end(),
                                           key.scanCode) != extendedScanCodes.end();
}

} // namespace

std::vector<int> matchPlaces(std::span<const meaning::Place> places, std::string_view text) {
    const std::string wanted = loweredText(text);
    std::vector<int> byCode;
    std::vector<int> byStart;
    std::vector<int> byPart;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const int place = static_cast<int>(i);
        const std::string name = loweredText(places[i].name);
        if (!wanted.empty() && loweredText(places[i].code) == wanted) {
            byCode.push_back(place);
        } else if (name.rfind(wanted, 0) == 0) {
            byStart.push_back(place);
        } else if (name.find(wanted) != std::string::npos) {
            byPart.push_back(place);
        }
    }
    const auto byName = [&places](int a, int b) {
        return places[static_cast<std::size_t>(a)].name < places[static_cast<std::size_t>(b)].name;
    };
    std::sort(byStart.begin(), byStart.end(), byName);
    std::sort(byPart.begin(), byPart.end(), byName);
    byCode.insert(byCode.end(), byStart.begin(), byStart.end());
    byCode.insert(byCode.end(), byPart.begin(), byPart.end());
    return byCode;
}

FindPrompt::FindPrompt(std::vector<meaning::Place> places) : places_(std::move(places)) {
    narrow();
}

void FindPrompt::narrow() {
    matches_ = matchPlaces(places_, text_);
    choice_ = 0;
}

FindPrompt::Result FindPrompt::key(machine::KeyPress key) {
    if (key == escKey) {
        return Result::cancelled;
    }
    if (key == enterKey) {
        return chosen() ? Result::go : Result::open;
    }
    if (key == backspaceKey) {
        if (!text_.empty()) {
            text_.pop_back();
            narrow();
        }
        return Result::open;
    }
    const std::size_t count = matches_.size();
    if (key == tabKey || isOneOf(key, {machine::scan::down, machine::scan::right})) {
        choice_ = count == 0 ? 0 : (choice_ + 1) % count;
        return Result::open;
    }
    if (key == shiftTabKey || isOneOf(key, {machine::scan::up, machine::scan::left})) {
        choice_ = count == 0 ? 0 : (choice_ + count - 1) % count;
        return Result::open;
    }
    if (key.character != 0 && isNameCharacter(key.character) && text_.size() < longestText) {
        text_ += static_cast<char>(key.character);
        narrow();
    }
    return Result::open;
}

std::optional<int> FindPrompt::chosen() const {
    if (matches_.empty()) {
        return std::nullopt;
    }
    return matches_[choice_];
}

std::vector<std::string> FindPrompt::rows(int columns) const {
    const auto width = static_cast<std::size_t>(std::max(columns, 1));
    std::string typed = "Find a state: " + text_ + "_";
    if (typed.size() > width) {
        typed = typed.substr(typed.size() - width);
    }
    std::string choice;
    if (const auto place = chosen()) {
        const meaning::Place& shown = places_[static_cast<std::size_t>(*place)];
        choice = "\x10 " + shown.name + (shown.code.empty() ? "" : " " + shown.code) + "  " +
                 std::to_string(choice_ + 1) + "/" + std::to_string(matches_.size());
    } else {
        choice = "No state matches";
    }
    return {typed.substr(0, width), choice.substr(0, width)};
}

std::string FindPrompt::spoken() const {
    if (const auto place = chosen()) {
        return places_[static_cast<std::size_t>(*place)].name + ", " + std::to_string(choice_ + 1) + " of " +
               std::to_string(matches_.size());
    }
    return "No state matches " + text_;
}

} // namespace kestovar::frontends
