#pragma once

#include "machine/display.h"
#include "machine/keys.h"
#include "meaning/fact_index.h"
#include "meaning/places.h"
#include "meaning/screen_meaning.h"
#include "script/scripted_input.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestovar::frontends {

// The places whose name or postal code the text picks out, without regard to case, best first: a postal
// code that is the text, then names that begin with it, then names that have it anywhere; each group in
// alphabetical order ("new" gives New Hampshire, New Jersey, New Mexico, New York). Every place for an
// empty text. Place numbers as the program offers them.
std::vector<int> matchPlaces(std::span<const meaning::Place> places, std::string_view text);

// One thing a find offers: a place by its name (opened on the map) or a fact of its sheet (opened at the
// page that holds it).
struct FindOffer {
    int place = -1;
    int page = 0;                      // 0: the map
    std::optional<std::uint32_t> fact; // its number in the facts' index; none for a place by name

    bool operator==(const FindOffer&) const = default;
};

// What a text finds: the places it names (see matchPlaces), then the facts whose label and value hold its
// words (see meaning::FactIndex), in the sheet's order. Only where that finds nothing, the facts a slip
// of typing away, so that a near match never hides an exact one. `text` is UTF-8; without facts (none
// offered yet), places only.
struct FoundOffers {
    std::vector<FindOffer> offers;
    bool near = false;
};
FoundOffers findOffers(std::span<const meaning::Place> places, const meaning::FactIndex* facts,
                       std::string_view text);

// An offer in words: "Illinois (IL)" for a place, "Illinois — State Bird: Cardinal" for a fact, a run of
// spaces as one; UTF-8 for a listener and the page, or code page 437 (a hyphen for the dash) for a prompt
// drawn on the screen.
enum class OfferText { utf8, cp437 };
std::string offerWords(std::span<const meaning::Place> places, const meaning::FactIndex* facts,
                       const FindOffer& offer, OfferText encoding = OfferText::utf8);

// The index of the facts the program offers (see meaning::ScreenMeaning::sheets), built once for each
// set of sheets the program offers and shared by whoever asks for it again.
class FactFinder {
  public:
    std::shared_ptr<const meaning::FactIndex> indexOf(const meaning::ScreenMeaning& meaning);

  private:
    std::shared_ptr<const std::vector<meaning::FactSheet>> sheets_;
    std::shared_ptr<const meaning::FactIndex> index_;
};

// What a script's "find:WORDS" does (see script::ScriptedInput::Outlets::find): what typing the words into
// the find and Enter does, over what the program offers, the offers traced ("find cardinal: 9 matches", then
// "offer 1/9 goto IL page 3: Illinois — State Bird: Cardinal" for each) or that none matches ("find zzzz:
// no state or fact matches", and nowhere to go).
script::ScriptedFind scriptedFind(std::string_view words, const meaning::ScreenMeaning& meaning,
                                  FactFinder& facts);

// The one-line prompt that finds a state by its name or by the words of a fact of its sheet: typing
// narrows the offers, Tab and the arrows choose among them, Enter goes to the chosen one, Esc gives up. It
// reads the PC's keys, as front ends decode them, and never hands them on.
class FindPrompt {
  public:
    enum class Result { open, go, cancelled };

    explicit FindPrompt(std::vector<meaning::Place> places,
                        std::shared_ptr<const meaning::FactIndex> facts = {});

    Result key(machine::KeyPress key);
    // The offer Enter would go to; none while nothing matches.
    std::optional<FindOffer> chosen() const;
    // What is typed, in code page 437.
    const std::string& text() const { return text_; }
    const FoundOffers& found() const { return found_; }
    // The prompt as it is drawn, two rows of code page 437 text at most `columns` wide: what is typed, then
    // the chosen offer and its place among the offers.
    std::vector<std::string> rows(int columns) const;
    // What a listener is told now (UTF-8): after a change of the text, how many match and the first of
    // them ("9 matches: Illinois — State Bird: Cardinal"); after a move, the chosen one and its place
    // ("Missouri — Baseball Teams: St. Louis Cardinals, 9 of 9"); or that nothing matches.
    std::string spoken() const;

    static constexpr std::size_t longestText = 40;

  private:
    void narrow();
    std::string words(const FindOffer& offer, OfferText encoding) const;

    std::vector<meaning::Place> places_;
    std::shared_ptr<const meaning::FactIndex> facts_;
    std::string text_;
    FoundOffers found_;
    std::size_t choice_ = 0;
    bool moved_ = false; // the last key chose another offer rather than changing the text
};

// "9 matches", "1 near match", as a listener and the page are told the count.
std::string matchCount(std::size_t count, bool near);

} // namespace kestovar::frontends
