#pragma once

#include "machine/keys.h"
#include "meaning/places.h"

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

// The one-line prompt that finds a state by name: typing narrows the places, Tab and the arrows choose
// among them, Enter goes to the chosen one, Esc gives up. It reads the PC's keys, as front ends decode
// them, and never hands them on.
class FindPrompt {
  public:
    enum class Result { open, go, cancelled };

    explicit FindPrompt(std::vector<meaning::Place> places);

    Result key(machine::KeyPress key);
    // The place Enter would go to; none while nothing matches.
    std::optional<int> chosen() const;
    const std::string& text() const { return text_; }
    const std::vector<int>& matches() const { return matches_; }
    // The prompt as it is drawn, two rows of code page 437 text at most `columns` wide: what is typed, then
    // the chosen place and its place among the matches.
    std::vector<std::string> rows(int columns) const;
    // What a listener is told now: the chosen place and how many there are, or that none matches (UTF-8).
    std::string spoken() const;

    static constexpr std::size_t longestText = 40;

  private:
    void narrow();

    std::vector<meaning::Place> places_;
    std::string text_;
    std::vector<int> matches_;
    std::size_t choice_ = 0;
};

} // namespace kestovar::frontends
