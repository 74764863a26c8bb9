#include "frontends/common/place_finder.h"

#include "host/cp437_unicode.h"
#include "host/message_text.h"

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

// What may be typed: any character the screen shows but the control range, so that a fact's digits,
// punctuation and accented letters can be asked for as well as a name.
bool isTextCharacter(std::uint8_t c) {
    return c >= 0x20 && c != 0x7F;
}

std::string utf8OfCp437(std::string_view text) {
    std::string out;
    for (const char c : text) {
        host::appendUtf8(out, host::unicodeOf(static_cast<std::uint8_t>(c)));
    }
    return out;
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

FoundOffers findOffers(std::span<const meaning::Place> places, const meaning::FactIndex* facts,
                       std::string_view text) {
    FoundOffers found;
    for (const int place : matchPlaces(places, text)) {
        found.offers.push_back(FindOffer{place, 0, std::nullopt});
    }
    if (!facts) {
        return found;
    }
    const auto addFacts = [&](meaning::Nearness nearness) {
        for (const std::uint32_t number : facts->find(text, nearness)) {
            const meaning::Fact fact = facts->fact(number);
            found.offers.push_back(FindOffer{fact.place, fact.page, number});
        }
    };
    addFacts(meaning::Nearness::exact);
    if (found.offers.empty()) {
        addFacts(meaning::Nearness::near);
        found.near = !found.offers.empty();
    }
    return found;
}

std::string offerWords(std::span<const meaning::Place> places, const meaning::FactIndex* facts,
                       const FindOffer& offer, OfferText encoding) {
    const bool utf8 = encoding == OfferText::utf8;
    // The runs of spaces that line a sheet's columns up ("Univ. of Rhode Island     16,000") as one space.
    const auto shown = [utf8](std::string_view cp437) {
        std::string text;
        for (const char c : cp437) {
            if (c != ' ' || text.empty() || text.back() != ' ') {
                text += c;
            }
        }
        return utf8 ? utf8OfCp437(text) : text;
    };
    if (offer.fact && facts && *offer.fact < facts->size()) {
        const meaning::Fact fact = facts->fact(*offer.fact);
        const std::string label = fact.label.empty() ? std::string() : shown(fact.label) + ": ";
        return shown(fact.sheet) + (utf8 ? " \u2014 " : " - ") + label + shown(fact.value);
    }
    if (offer.place < 0 || static_cast<std::size_t>(offer.place) >= places.size()) {
        return {};
    }
    const meaning::Place& place = places[static_cast<std::size_t>(offer.place)];
    return shown(place.name) + (place.code.empty() ? "" : " (" + shown(place.code) + ")");
}

std::string matchCount(std::size_t count, bool near) {
    return std::to_string(count) + (near ? " near match" : " match") + (count == 1 ? "" : "es");
}

std::shared_ptr<const meaning::FactIndex> FactFinder::indexOf(const meaning::ScreenMeaning& meaning) {
    const std::shared_ptr<const std::vector<meaning::FactSheet>>& sheets = meaning.sheetsOffered();
    if (sheets != sheets_ || !index_) {
        // The sheets are held, not only compared, so that another set cannot take their place unseen.
        sheets_ = sheets;
        index_ = sheets_->empty() ? nullptr : std::make_shared<const meaning::FactIndex>(*sheets_);
    }
    return index_;
}

script::ScriptedFind scriptedFind(std::string_view words, const meaning::ScreenMeaning& meaning,
                                  FactFinder& facts) {
    const std::shared_ptr<const meaning::FactIndex> index = facts.indexOf(meaning);
    const FoundOffers found = findOffers(meaning.places(), index.get(), words);
    const std::string asked = "find " + host::printable(words) + ": ";
    if (found.offers.empty()) {
        return {{asked + "no state or fact matches"}, std::nullopt};
    }
    script::ScriptedFind answer{{asked + matchCount(found.offers.size(), found.near)}, std::nullopt};
    const std::string count = "/" + std::to_string(found.offers.size()) + " ";
    for (std::size_t i = 0; i < found.offers.size(); ++i) {
        const FindOffer& offer = found.offers[i];
        answer.traced.push_back("offer " + std::to_string(i + 1) + count + "goto " +
                                meaning::traceNameOf(meaning.places(), offer.place) +
                                (offer.page > 0 ? " page " + std::to_string(offer.page) : "") + ": " +
                                offerWords(meaning.places(), index.get(), offer));
    }
    answer.goTo = machine::GoToPlace{found.offers.front().place, found.offers.front().page};
    return answer;
}

FindPrompt::FindPrompt(std::vector<meaning::Place> places, std::shared_ptr<const meaning::FactIndex> facts)
    : places_(std::move(places)), facts_(std::move(facts)) {
    narrow();
}

void FindPrompt::narrow() {
    found_ = findOffers(places_, facts_.get(), utf8OfCp437(text_));
    choice_ = 0;
    moved_ = false;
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
    const std::size_t count = found_.offers.size();
    if (key == tabKey || isOneOf(key, {machine::scan::down, machine::scan::right})) {
        choice_ = count == 0 ? 0 : (choice_ + 1) % count;
        moved_ = true;
        return Result::open;
    }
    if (key == shiftTabKey || isOneOf(key, {machine::scan::up, machine::scan::left})) {
        choice_ = count == 0 ? 0 : (choice_ + count - 1) % count;
        moved_ = true;
        return Result::open;
    }
    if (key.character != 0 && isTextCharacter(key.character) && text_.size() < longestText) {
        text_ += static_cast<char>(key.character);
        narrow();
    }
    return Result::open;
}

std::optional<FindOffer> FindPrompt::chosen() const {
    if (found_.offers.empty()) {
        return std::nullopt;
    }
    return found_.offers[choice_];
}

std::string FindPrompt::words(const FindOffer& offer, OfferText encoding) const {
    return offerWords(places_, facts_.get(), offer, encoding);
}

std::vector<std::string> FindPrompt::rows(int columns) const {
    const auto width = static_cast<std::size_t>(std::max(columns, 1));
    std::string typed = "Find a state or fact: " + text_ + "_";
    if (typed.size() > width) {
        typed = typed.substr(typed.size() - width);
    }
    std::string choice = "No state or fact matches";
    if (const auto offer = chosen()) {
        // The offer gives way to its place among the offers where the row is too short for both.
        const std::string place = "  " + std::to_string(choice_ + 1) + "/" +
                                  std::to_string(found_.offers.size()) + (found_.near ? " near" : "");
        choice = "\x10 " + words(*offer, OfferText::cp437);
        choice = choice.substr(0, width > place.size() ? width - place.size() : 0) + place;
    }
    return {typed.substr(0, width), choice.substr(0, width)};
}

std::string FindPrompt::spoken() const {
    const auto offer = chosen();
    if (!offer) {
        return "No state or fact matches " + utf8OfCp437(text_);
    }
    if (moved_) {
        return words(*offer, OfferText::utf8) + ", " + std::to_string(choice_ + 1) + " of " +
               std::to_string(found_.offers.size());
    }
    return matchCount(found_.offers.size(), found_.near) + ": " + words(*offer, OfferText::utf8);
}

} // namespace kestovar::frontends
