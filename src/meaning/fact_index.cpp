/*
 * Turns the fields of many sheets into compact arrays and answers word queries from them. The
 * constructor reads the fields as facts, puts them in sheet order, numbers them by that order and
 * hands their words to addWords, which builds a sorted word list with the numbers of the facts
 * holding each word. A find turns each query word into a set with one bit per fact and keeps the
 * facts common to all the sets. The numbers it returns go to fact, which cuts the texts out of the
 * shared strings.
 */
#include "meaning/fact_index.h"

#include "meaning/search_words.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <map>
#include <tuple>

namespace kestovar::meaning {

namespace {

// What numbers the index's entries: sheets, labels and facts beyond these are not taken.
constexpr std::size_t mostSheets = std::numeric_limits<std::uint8_t>::max() + std::size_t{1};
constexpr std::size_t mostLabels = std::numeric_limits<std::uint16_t>::max() + std::size_t{1};
constexpr std::size_t mostFacts = std::numeric_limits<std::uint16_t>::max() + std::size_t{1};

// A fact as it is read from a sheet, before the facts are put in order.
struct ReadFact {
    std::size_t sheet = 0;
    int page = 0;
    // Counts headings and valueless fields too, since it is the index in the page's fields.
    std::size_t line = 0; // the field's place on its page
    std::string label;
    std::string value;
};

// The facts of one page. A heading (a label without parts) heads the lines of their own that follow it.
void readPage(const DescribedPage& page, std::size_t sheet, int number, std::vector<ReadFact>& facts) {
    std::string heading;
    for (std::size_t line = 0; line < page.fields.size(); ++line) {
        const DescribedField& field = page.fields[line];
        if (field.parts.empty()) {
            heading = field.label;
            continue;
        }
        // A labelled field ends the heading's reach even when its own value is empty, so
        // unlabelled lines after it get an empty label.
        if (!field.label.empty()) {
            heading.clear();
        }
        std::string value = fieldValue(field);
        if (!value.empty()) {
            facts.push_back(
                {sheet, number, line, field.label.empty() ? heading : field.label, std::move(value)});
        }
    }
}

std::vector<ReadFact> readFacts(std::span<const FactSheet> sheets) {
    std::vector<ReadFact> facts;
    for (std::size_t sheet = 0; sheet < sheets.size() && sheet < mostSheets; ++sheet) {
        const std::vector<DescribedPage>& pages = sheets[sheet].pages;
        for (std::size_t page = 0; page < pages.size(); ++page) {
            // Pages are numbered from 1, sheets from 0.
            readPage(pages[page], sheet, static_cast<int>(page + 1), facts);
        }
    }
    return facts;
}

// The sheet's order: a label takes the first place on its page that any sheet gives it, so that the same
// field of every sheet comes together.
void putInSheetOrder(std::vector<ReadFact>& facts, std::span<const FactSheet> sheets) {
    std::map<std::pair<int, std::string>, std::size_t> labelPlaces;
    for (const ReadFact& fact : facts) {
        const auto [place, added] = labelPlaces.emplace(std::pair{fact.page, fact.label}, fact.line);
        place->second = std::min(place->second, fact.line);
    }
    // Each fact's place in that order, worked out before the facts move.
    std::vector<std::pair<std::tuple<int, std::size_t, std::string_view, std::size_t>, std::size_t>> order;
    order.reserve(facts.size());
    for (std::size_t i = 0; i < facts.size(); ++i) {
        const ReadFact& fact = facts[i];
        order.push_back({{fact.page, labelPlaces.at({fact.page, fact.label}),
                          std::string_view(sheets[fact.sheet].name), fact.line},
                         i});
    }
    std::sort(order.begin(), order.end());
    std::vector<ReadFact> sorted;
    sorted.reserve(facts.size());
    for (const auto& [key, i] : order) {
        // Moving the facts out is harmless to the keys, whose name views point into the sheets and
        // not into the facts.
        sorted.push_back(std::move(facts[i]));
    }
    facts = std::move(sorted);
}

// Rounds up to whole 64-bit words: 64 facts need 127 / 64 = 1, and 65 need 128 / 64 = 2.
std::size_t factSetWords(std::size_t facts) {
    return (facts + 63) / 64;
}

} // namespace

FactIndex::FactIndex(std::span<const FactSheet> sheets) {
    std::vector<ReadFact> facts = readFacts(sheets);
    putInSheetOrder(facts, sheets);
    // Cut only after sorting, so the facts dropped are the last in sheet order, not those of the
    // last sheets read.
    if (facts.size() > mostFacts) {
        facts.resize(mostFacts);
    }
    // The same bound as in readFacts, so that each fact's sheet number is a valid index into both
    // lists.
    for (std::size_t sheet = 0; sheet < sheets.size() && sheet < mostSheets; ++sheet) {
        sheetNames_.push_back(sheets[sheet].name);
        sheetPlaces_.push_back(sheets[sheet].place);
    }
    std::map<std::string, std::uint16_t, std::less<>> labelNumbers;
    std::vector<std::pair<std::string, std::uint32_t>> wordsOfFacts;
    for (const ReadFact& fact : facts) {
        auto label = labelNumbers.find(fact.label);
        if (label == labelNumbers.end()) {
            if (labels_.size() == mostLabels) {
                break;
            }
            label = labelNumbers.emplace(fact.label, static_cast<std::uint16_t>(labels_.size())).first;
            labels_.push_back(fact.label);
        }
        const auto number = static_cast<std::uint32_t>(facts_.size());
        // The start is taken before the value is appended, so values must be added in the order of
        // the facts: fact finds a value's end at the next entry's start.
        facts_.push_back({static_cast<std::uint32_t>(values_.size()), label->second,
                          static_cast<std::uint8_t>(fact.page), static_cast<std::uint8_t>(fact.sheet)});
        values_ += fact.value;
        // The space keeps the label's last word from running into the value's first.
        for (std::string& word : searchWordsOfCp437(fact.label + ' ' + fact.value)) {
            wordsOfFacts.emplace_back(std::move(word), number);
        }
    }
    addWords(std::move(wordsOfFacts));
    values_.shrink_to_fit();
    facts_.shrink_to_fit();
}

void FactIndex::addWords(std::vector<std::pair<std::string, std::uint32_t>> wordsOfFacts) {
    // Sorting by word and then by fact number brings equal words together with their facts
    // ascending, which the checks below and the search in factsWithWord rely on. With the words
    // "oil" and "texas", words_ becomes "oiltexas" and wordStarts_ 0, 3, 8.
    std::sort(wordsOfFacts.begin(), wordsOfFacts.end());
    for (const auto& [text, number] : wordsOfFacts) {
        const bool newWord = wordStarts_.empty() || word(wordStarts_.size() - 1) != text;
        if (newWord) {
            wordStarts_.push_back(static_cast<std::uint32_t>(words_.size()));
            words_ += text;
            postingStarts_.push_back(static_cast<std::uint32_t>(postings_.size()));
        }
        // Nothing is lost in the cast, as the constructor keeps at most mostFacts facts.
        const auto fact = static_cast<std::uint16_t>(number);
        // A word that occurs twice in a fact gives two equal neighbouring pairs, and the second is
        // skipped. A new word takes its posting even if the word before it ended with the same
        // fact.
        if (newWord || postings_.back() != fact) {
            postings_.push_back(fact);
        }
    }
    // One start more than there are words: each word and its facts end where the next begin.
    wordStarts_.push_back(static_cast<std::uint32_t>(words_.size()));
    postingStarts_.push_back(static_cast<std::uint32_t>(postings_.size()));
    words_.shrink_to_fit();
    wordStarts_.shrink_to_fit();
    postingStarts_.shrink_to_fit();
    postings_.shrink_to_fit();
}

std::string_view FactIndex::word(std::size_t number) const {
    const std::uint32_t start = wordStarts_[number];
    // While addWords is still building, the last word has no following start and runs to the end
    // of words_.
    const std::uint32_t end =
        number + 1 < wordStarts_.size() ? wordStarts_[number + 1] : static_cast<std::uint32_t>(words_.size());
    return std::string_view(words_).substr(start, end - start);
}

void FactIndex::addFactsOfWord(std::size_t word, FactSet& found) const {
    for (std::uint32_t at = postingStarts_[word]; at < postingStarts_[word + 1]; ++at) {
        const std::uint16_t fact = postings_[at];
        // Fact 70 sets bit 6 of the second element: 70 / 64 = 1, 70 % 64 = 6.
        found[fact / 64] |= std::uint64_t{1} << (fact % 64);
    }
}

FactIndex::FactSet FactIndex::factsWithWord(std::string_view wanted, Nearness nearness) const {
    FactSet found(factSetWords(facts_.size()));
    // The extra closing start is not a word; an index made by the default constructor lacks even
    // that.
    const std::size_t wordCount = wordStarts_.empty() ? 0 : wordStarts_.size() - 1;
    // The words are in order, so those that begin with a text (here its first letter, or all of it) are
    // one run of them.
    const auto firstBeginning = [&](std::string_view text) {
        std::size_t low = 0;
        std::size_t high = wordCount;
        while (low < high) {
            const std::size_t middle = (low + high) / 2;
            if (word(middle).substr(0, text.size()) < text) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return low;
    };
    // A word that is too short is matched exactly even in a near search.
    const bool near = nearness == Nearness::near && wanted.size() >= nearWordLength;
    // A near search tests only words sharing the first letter, so a slip in that letter is not
    // found.
    const std::string_view beginning = near ? wanted.substr(0, 1) : wanted;
    for (std::size_t at = firstBeginning(beginning); at < wordCount && word(at).starts_with(beginning);
         ++at) {
        if (!near || beginsNearly(word(at), wanted)) {
            addFactsOfWord(at, found);
        }
    }
    return found;
}

std::vector<std::uint32_t> FactIndex::find(std::string_view query, Nearness nearness) const {
    const std::vector<std::string> wanted = searchWordsOfUtf8(query);
    if (wanted.empty() || facts_.empty()) {
        return {};
    }
    // The first word's set is narrowed by each further word, so a fact must hold them all, in any
    // order.
    FactSet found = factsWithWord(wanted.front(), nearness);
    for (std::size_t each = 1; each < wanted.size(); ++each) {
        const FactSet also = factsWithWord(wanted[each], nearness);
        for (std::size_t bits = 0; bits < found.size(); ++bits) {
            found[bits] &= also[bits];
        }
    }
    std::vector<std::uint32_t> numbers;
    for (std::size_t bits = 0; bits < found.size(); ++bits) {
        // Takes the lowest set bit and then clears it, so numbers come out ascending: binary 1010
        // gives 1, then 3.
        for (std::uint64_t rest = found[bits]; rest != 0; rest &= rest - 1) {
            numbers.push_back(
                static_cast<std::uint32_t>(bits * 64 + static_cast<std::size_t>(std::countr_zero(rest))));
        }
    }
    return numbers;
}

Fact FactIndex::fact(std::uint32_t number) const {
    // A number past the last fact throws std::out_of_range. The texts returned are views into this
    // index and must not outlive it.
    const Entry& entry = facts_.at(number);
    const std::uint32_t end =
        number + 1 < facts_.size() ? facts_[number + 1].value : static_cast<std::uint32_t>(values_.size());
    return Fact{sheetPlaces_[entry.sheet], entry.page, sheetNames_[entry.sheet], labels_[entry.label],
                std::string_view(values_).substr(entry.value, end - entry.value)};
}

std::size_t FactIndex::bytes() const {
    // Counts capacities rather than sizes, since reserved room takes memory too.
    std::size_t total = sizeof(*this) + values_.capacity() + words_.capacity() +
                        facts_.capacity() * sizeof(Entry) + wordStarts_.capacity() * sizeof(std::uint32_t) +
                        postingStarts_.capacity() * sizeof(std::uint32_t) +
                        postings_.capacity() * sizeof(std::uint16_t) + sheetPlaces_.capacity() * sizeof(int);
    for (const std::string& name : sheetNames_) {
        total += sizeof(std::string) + name.capacity();
    }
    for (const std::string& label : labels_) {
        total += sizeof(std::string) + label.capacity();
    }
    return total;
}

} // namespace kestovar::meaning
