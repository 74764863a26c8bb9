#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestovar::meaning {

// The words a text is found by, as the find compares them: lower case, without accents ("Québec" is
// "quebec", "Straße" "strasse"), each a run of letters and digits. An apostrophe inside a word is no break
// ("O'Hare" is "ohare", "world's" "worlds"), nor is a comma or a point between digits ("2,783,726",
// "3.5"); anything else is. Greek letters count as letters and are kept as they are.

// The words of code page 437 text, as a sheet's fields hold it.
std::vector<std::string> searchWordsOfCp437(std::string_view text);
// The words of UTF-8 text, as a person types a query; bytes that are not UTF-8 break words.
std::vector<std::string> searchWordsOfUtf8(std::string_view text);

// Whether `word`, a word of a text, begins with `wanted`, a word of a query, but for one slip of typing
// in `wanted` (a letter wrong, missing, added, or two neighbours swapped), its first letter right. An exact
// beginning counts too.
bool beginsNearly(std::string_view word, std::string_view wanted);

} // namespace kestovar::meaning
