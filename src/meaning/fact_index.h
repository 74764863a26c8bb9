#pragma once

#include "meaning/screen_description.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestovar::meaning {

// One place's sheet as the program offers it to be searched: the place's number among those it offers, the
// name its sheet is known by ("Michigan") and its pages as the screen reading describes them.
struct FactSheet {
    int place = -1;
    std::string name;
    std::vector<DescribedPage> pages;
};

// One fact of a sheet as a find offers it: where it stands and what the sheet says of it (code page 437).
// A line of its own under a page's heading has the heading for its label ("Major Points of Interest"), one
// without a heading none.
struct Fact {
    int place = -1;
    int page = 0;
    std::string_view sheet;
    std::string_view label;
    std::string_view value;
};

// Whether a query's words may also be found a slip of typing away (see beginsNearly), for a query of
// which nothing is found as it is typed.
enum class Nearness { exact, near };

// Every field of every sheet, indexed by its words once for a fact file. A query finds the fields whose
// label and value together hold each of its words as the beginning of one of theirs (see search_words.h:
// case and accents aside), so "cardinal" finds the State Bird "Cardinal" and the Football Teams "Phoenix
// Cardinals", and "republican governor" the governors who are Republicans. Facts are numbered in the
// sheet's order: by page, then by the field's place on its page, then by the sheet's name, then by line.
class FactIndex {
  public:
    FactIndex() = default;
    explicit FactIndex(std::span<const FactSheet> sheets);

    // The numbers of the facts a UTF-8 query finds, in order; none for a query without words. Near, a
    // query word of at least nearWordLength letters also finds the words it nearly begins.
    std::vector<std::uint32_t> find(std::string_view query, Nearness nearness = Nearness::exact) const;
    Fact fact(std::uint32_t number) const;
    std::size_t size() const { return facts_.size(); }
    // What it holds in memory, its texts included.
    std::size_t bytes() const;

    static constexpr std::size_t nearWordLength = 4;

  private:
    struct Entry {
        std::uint32_t value = 0; // where its value starts in values_, which ends where the next one's starts
        std::uint16_t label = 0;
        std::uint8_t page = 0;
        std::uint8_t sheet = 0;
    };
    using FactSet = std::vector<std::uint64_t>; // a bit for each fact

    void addWords(std::vector<std::pair<std::string, std::uint32_t>> wordsOfFacts);
    FactSet factsWithWord(std::string_view wanted, Nearness nearness) const;
    void addFactsOfWord(std::size_t word, FactSet& found) const;
    std::string_view word(std::size_t number) const;

    std::vector<std::string> sheetNames_;
    std::vector<int> sheetPlaces_;
    std::vector<std::string> labels_;
    std::string values_;
    std::vector<Entry> facts_;
    // The distinct words in order, end to end, and for each the facts that hold it.
    std::string words_;
    std::vector<std::uint32_t> wordStarts_;    // one more than there are words
    std::vector<std::uint32_t> postingStarts_; // likewise
    std::vector<std::uint16_t> postings_;
};

} // namespace kestovar::meaning
