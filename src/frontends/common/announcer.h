#pragma once

#include "machine/display.h"
#include "machine/screen_text.h"
#include "meaning/screen_meaning.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestovar::frontends {

// The screen's text as a listener takes it: one entry a row, top to bottom, UTF-8. Runs of spaces read as
// one, a space before ":" "," ";" "!" "?" as none ("State Capitol : Austin" reads "State Capitol:
// Austin"); cells that show no character, and the box, block and picture characters of code page 437,
// part a row's words, which are then read joined by ", ", and a part without a letter or digit is left
// out. A row that runs into the last column goes on in the next, as the screen wraps text. An entry is
// empty where a row says nothing.
std::vector<std::string> readableRows(const machine::ScreenText& text);

// The rows that say something, in reading order: what a person reviewing the screen line by line reads.
std::vector<std::string> readableLines(const std::vector<std::string>& rows);

// Sentences as one utterance: each begins with a capital (a reason such as "no state that way" is a
// sentence of its own there) and ends with a full stop unless it ends with one already.
std::string spokenText(const std::vector<std::string>& sentences);

// A described text (code page 437 bytes) as UTF-8, as the screen shows it: blanks and zero bytes read as
// one space, none before tight punctuation, the drawing characters as spaces.
std::string describedText(std::string_view text);

// A described field as one sentence: "State Song: I Love You, California" (its parts joined with spaces,
// a list's items with ", ", spaces inside them read as one), the value alone for a line without a label,
// the label alone for a heading or an empty value. UTF-8, with the screen's letters (abbreviations as
// shown).
std::string fieldSentence(const meaning::DescribedField& field);

// What to tell a listener when the front end presents a screen, from what the screen presented before it
// said, so that nothing is said twice: the meaning of a bell the program rang since (no state that way),
// or of a key it had no use for; then, when the program described the screen anew, its label ("Texas, page
// 2 of 9"), or for a label of the form "heading: detail" that keeps the heading of the one before only the
// detail ("Map: Texas" after "Map: California" says "Texas"), and each of its fields whole (see
// fieldSentence) unless the one before under that heading said the same fields; then each row of the screen
// whose text changed, in reading order (a picture's own words, a failure's message), but for the rows the
// description stands for or keeps quiet, and for rows of a picture's words that its label says already (the
// title's). Every sentence it and the requests below give is as a listener hears it: each abbreviation of
// the screen read as its words (see spokenWords).
class Announcer {
  public:
    // The sentences to speak for this screen, shown with what the program says it means, in order; none
    // when nothing a listener needs has changed.
    std::vector<std::string> announce(const machine::Display& display, const meaning::ScreenMeaning& meaning);
    // The sentences of the last announcement that said something, to be said again on request.
    const std::vector<std::string>& lastSaid() const { return lastSaid_; }
    // The sentence of the last announcement that told why the bell rang or a key did nothing; empty when
    // it told no reason.
    const std::string& reason() const { return reason_; }
    // The rows of the screen last announced (see readableRows).
    const std::vector<std::string>& rows() const { return rows_; }
    const std::string& label() const { return label_; }

  private:
    bool started_ = false;
    std::string label_;
    std::vector<meaning::DescribedField> fields_;
    unsigned descriptions_ = 0;
    unsigned bellMeanings_ = 0;
    int columns_ = 0;
    std::vector<std::string> rows_;
    std::vector<std::string> lastSaid_;
    std::string reason_;
};

// Where one is, on request: the screen's label and where each way leads ("Map: Texas", "Up: Oklahoma", …,
// "Down and left: none"); on a screen the program does not describe, its text.
std::vector<std::string> whereAmI(const machine::Display& display, const meaning::ScreenMeaning& meaning);

// The whole of what the screen is part of, read through: each page of an open sheet under its label, with
// every field; the screen's own description (or text) where it is part of nothing longer.
std::vector<std::string> wholeDocument(const machine::Display& display,
                                       const meaning::ScreenMeaning& meaning);

} // namespace kestovar::frontends
