#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestovar::facts_tool {

enum class TableFormat { csv, json };

// The table's columns: "state" (the state's name), then one for each of the record's fields in record
// order, named as the sources name it, a group's lines numbered from 1 ("industries_1", "industries_2").
std::vector<std::string> tableColumns();

// The fact file as a table: one row for each state, by name, each field as the info sheet shows it
// (UTF-8, less the spaces that fill it out). A record the file lacks reads as zero bytes, as the program
// reads it. CSV as RFC 4180 has it (a header row, CRLF line ends, a field holding a comma or a quote in
// quotes); JSON an array of one object for each state, keyed as the sources are, a group's lines an array
// (less the blank lines at its end, as unpack writes them).
std::string factTable(std::string_view factFile, TableFormat format);

// Text as a JSON string, in its quotes.
std::string jsonString(std::string_view utf8);

} // namespace kestovar::facts_tool
