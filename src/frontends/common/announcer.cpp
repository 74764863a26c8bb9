#include "frontends/common/announcer.h"

#include "frontends/common/spoken_words.h"
#include "host/cp437_unicode.h"

#include <algorithm>

namespace kestovar::frontends {

namespace {

// The characters a voice can say: ASCII, the accented letters and signs of the upper half, the Greek and
// mathematical letters. The shading, boxes and blocks, and the pictures of the control range, are
// drawing.
bool isSpeakable(std::uint8_t c) {
    return (c >= 0x20 && c < 0x7F) || (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xF8) ||
           (c >= 0xFB && c <= 0xFD);
}

// Plain ASCII tests, so that nothing here depends on the C library's locale.
bool isAsciiLetterOrDigit(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isWordCharacter(std::uint8_t c) {
    return c >= 0x80 || isAsciiLetterOrDigit(c);
}

bool isTightPunctuation(char c) {
    return c == ':' || c == ',' || c == ';' || c == '!' || c == '?';
}

// One part of a row, as the screen's bytes: spaces collapsed and trimmed, none before tight punctuation.
std::string tidied(const std::vector<std::uint8_t>& part) {
    std::string out;
    bool pendingSpace = false;
    for (const std::uint8_t c : part) {
        if (c == ' ') {
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace && !isTightPunctuation(static_cast<char>(c))) {
            out += ' ';
        }
        pendingSpace = false;
        out += static_cast<char>(c);
    }
    return out;
}

bool hasWord(const std::string& bytes) {
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return isWordCharacter(static_cast<std::uint8_t>(c)); });
}

std::string utf8OfBytes(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        host::appendUtf8(out, host::unicodeOf(static_cast<std::uint8_t>(c)));
    }
    return out;
}

bool readsAsText(std::uint8_t c) {
    return c != machine::noCharacter && isSpeakable(c) && c != ' ';
}

std::string lowered(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

bool isWordByte(char c) {
    return isWordCharacter(static_cast<std::uint8_t>(c));
}

// Whether the label says the line already, as whole words ("California" in "Map: California").
bool saidIn(const std::string& label, const std::string& line) {
    const std::string haystack = lowered(label);
    const std::string needle = lowered(line);
    for (std::size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1)) {
        const std::size_t end = at + needle.size();
        const bool startsWord = at == 0 || !isWordByte(haystack[at - 1]) || !isWordByte(needle.front());
        const bool endsWord =
            end == haystack.size() || !isWordByte(haystack[end]) || !isWordByte(needle.back());
        if (startsWord && endsWord) {
            return true;
        }
    }
    return false;
}

// "Map: Texas" is heading "Map" and detail "Texas"; a label without ": " is all heading.
std::string headingOf(const std::string& label) {
    const std::size_t colon = label.find(": ");
    return colon == std::string::npos ? label : label.substr(0, colon);
}

std::string detailOf(const std::string& label) {
    const std::size_t colon = label.find(": ");
    return colon == std::string::npos ? label : label.substr(colon + 2);
}

} // namespace

std::string describedText(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        bytes.push_back(isSpeakable(byte) ? byte : std::uint8_t{' '});
    }
    return utf8OfBytes(tidied(bytes));
}

std::string fieldSentence(const meaning::DescribedField& field) {
    std::string label = describedText(field.label);
    std::string value = describedText(meaning::fieldValue(field));
    if (label.empty()) {
        return value;
    }
    if (value.empty()) {
        return label;
    }
    return label + ": " + value;
}

std::vector<std::string> readableRows(const machine::ScreenText& text) {
    std::vector<std::string> rows(static_cast<std::size_t>(text.rows));
    std::vector<std::string> parts;
    std::vector<std::uint8_t> part;
    auto endPart = [&] {
        std::string words = tidied(part);
        part.clear();
        if (hasWord(words)) {
            parts.push_back(std::move(words));
        }
    };
    int row = 1;
    while (row <= text.rows) {
        const int first = row;
        // A row whose last cell and the next row's first are both text is one line wrapped at the edge.
        int last = row;
        while (last < text.rows && readsAsText(text.at(last, text.columns)) &&
               readsAsText(text.at(last + 1, 1))) {
            ++last;
        }
        for (int r = first; r <= last; ++r) {
            for (int column = 1; column <= text.columns; ++column) {
                const std::uint8_t c = text.at(r, column);
                if (c == machine::noCharacter || !isSpeakable(c)) {
                    endPart();
                } else {
                    part.push_back(c);
                }
            }
        }
        endPart();
        std::string joined;
        for (const std::string& words : parts) {
            if (!joined.empty()) {
                joined += ", ";
            }
            joined += words;
        }
        parts.clear();
        rows[static_cast<std::size_t>(first - 1)] = utf8OfBytes(joined);
        row = last + 1;
    }
    return rows;
}

std::vector<std::string> readableLines(const std::vector<std::string>& rows) {
    std::vector<std::string> lines;
    for (const std::string& row : rows) {
        if (!row.empty()) {
            lines.push_back(row);
        }
    }
    return lines;
}

std::string spokenText(const std::vector<std::string>& sentences) {
    std::string text;
    for (const std::string& sentence : sentences) {
        if (sentence.empty()) {
            continue;
        }
        if (!text.empty()) {
            text += ' ';
        }
        const std::size_t start = text.size();
        text += sentence;
        if (text[start] >= 'a' && text[start] <= 'z') {
            text[start] = static_cast<char>(text[start] - 'a' + 'A');
        }
        const char end = sentence.back();
        if (end != '.' && end != '!' && end != '?') {
            text += '.';
        }
    }
    return text;
}

namespace {

void addFields(std::vector<std::string>& said, const std::vector<meaning::DescribedField>& fields) {
    for (const meaning::DescribedField& field : fields) {
        if (std::string sentence = fieldSentence(field); !sentence.empty()) {
            said.push_back(std::move(sentence));
        }
    }
}

void addFieldsOnce(std::vector<std::string>& said, const std::vector<meaning::DescribedField>& fields,
                   bool& fieldsSaid) {
    if (!fieldsSaid) {
        addFields(said, fields);
        fieldsSaid = true;
    }
}

// Sentences as a listener hears them: the screen's abbreviations read as their words.
std::vector<std::string> heard(std::vector<std::string> sentences) {
    for (std::string& sentence : sentences) {
        sentence = spokenWords(sentence);
    }
    return sentences;
}

// A screen described anew is read row against row; within one description a row of text seen before
// anywhere has only moved (the screen scrolled for a failure's message).
bool seenBefore(const std::vector<std::string>& before, const std::string& row, std::size_t r,
                bool rowAgainstRow) {
    if (rowAgainstRow) {
        return before[r] == row;
    }
    return std::find(before.begin(), before.end(), row) != before.end();
}

} // namespace

std::vector<std::string> Announcer::announce(const machine::Display& display,
                                             const meaning::ScreenMeaning& meaning) {
    std::vector<std::string> said;
    reason_.clear();
    if (meaning.bellMeanings() != bellMeanings_ && !meaning.bellMeaning().empty()) {
        reason_ = meaning.bellMeaning();
        said.push_back(reason_);
    }
    const meaning::ScreenDescription& description = meaning.description();
    const bool describedAnew =
        !description.label.empty() && (!started_ || meaning.descriptions() != descriptions_);
    const bool sameHeading = started_ && !label_.empty() &&
                             headingOf(description.label) == headingOf(label_) &&
                             description.label.find(": ") != std::string::npos;
    if (describedAnew) {
        said.push_back(utf8OfBytes(sameHeading ? detailOf(description.label) : description.label));
    }
    // The fields are said where their rows stand among the screen's other rows; under the heading of the
    // screen before, fields it said already (the map's, from state to state) are not said again.
    bool fieldsSaid = !describedAnew || (sameHeading && description.fields == fields_);
    const machine::ScreenText text = machine::readScreenText(display);
    std::vector<std::string> rows = readableRows(text);
    const bool sameGrid = started_ && columns_ == text.columns && rows_.size() == rows.size();
    const bool rowAgainstRow = describedAnew && !description.continuesScreen;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string& row = rows[r];
        const int screenRow = static_cast<int>(r) + 1;
        if (meaning::isDescribedRow(description, screenRow)) {
            addFieldsOnce(said, description.fields, fieldsSaid);
            continue;
        }
        if (row.empty() || meaning::isQuietRow(description, screenRow) ||
            (sameGrid && seenBefore(rows_, row, r, rowAgainstRow)) ||
            (describedAnew && saidIn(description.label, row))) {
            continue;
        }
        said.push_back(row);
    }
    addFieldsOnce(said, description.fields, fieldsSaid);
    started_ = true;
    label_ = description.label;
    fields_ = description.fields;
    descriptions_ = meaning.descriptions();
    bellMeanings_ = meaning.bellMeanings();
    columns_ = text.columns;
    rows_ = std::move(rows);
    said = heard(std::move(said));
    if (!said.empty()) {
        lastSaid_ = said;
    }
    return said;
}

namespace {

// The screen's text, for a screen the program does not describe.
std::vector<std::string> screenLines(const machine::Display& display) {
    return readableLines(readableRows(machine::readScreenText(display)));
}

} // namespace

std::vector<std::string> whereAmI(const machine::Display& display, const meaning::ScreenMeaning& meaning) {
    const meaning::ScreenDescription& description = meaning.description();
    if (description.label.empty()) {
        return heard(screenLines(display));
    }
    std::vector<std::string> said{utf8OfBytes(description.label)};
    addFields(said, description.ways);
    return heard(std::move(said));
}

std::vector<std::string> wholeDocument(const machine::Display& display,
                                       const meaning::ScreenMeaning& meaning) {
    const meaning::ScreenDescription& description = meaning.description();
    if (description.label.empty()) {
        return heard(screenLines(display));
    }
    std::vector<std::string> said;
    if (description.document.empty()) {
        said.push_back(utf8OfBytes(description.label));
        addFields(said, description.fields);
        return heard(std::move(said));
    }
    for (const meaning::DescribedPage& page : description.document) {
        said.push_back(utf8OfBytes(page.label));
        addFields(said, page.fields);
    }
    return heard(std::move(said));
}

} // namespace kestovar::frontends
