/*
 * Turns the bytes of a fact file into one CSV or JSON text. Both formats walk stateCodes, look up
 * each state's record number by its name and pass that record's fields through shownField, so they
 * agree on the order of states and on the text of a field. They differ in shape: CSV gives each
 * field its own column, while JSON gathers a group's fields into one array under the group's name.
 */
#include "fact_table.h"

#include "cp437.h"
#include "fact_sources.h"

#include <cstdio>

namespace kestovar::facts_tool {

namespace {

using facts::recordFields;

constexpr std::string_view stateColumn = "state";

// A field's text as the sheet shows it, less the spaces that fill it out.
std::string shownField(std::string_view record, std::size_t field) {
    std::string text = shownText(
        record.substr(facts::fieldOffset(field), static_cast<std::size_t>(recordFields[field].width)));
    // For a field of nothing but spaces the search gives npos, and npos + 1 wraps to 0, so the
    // whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char c : text) {
        // A quote inside a quoted field is doubled: 5" rain becomes "5"" rain".
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    }
    return quoted + "\"";
}

void addCsvRow(std::string& table, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        table += (i == 0 ? "" : ",") + csvField(fields[i]);
    }
    table += "\r\n";
}

std::string csvTable(std::string_view factFile) {
    std::string table;
    addCsvRow(table, tableColumns());
    for (const StateCode& state : stateCodes) {
        // Rows follow stateCodes, not the order of the records, so the number has to come from the
        // name. The result is dereferenced unchecked: each name in stateCodes must have a record.
        const int number = *recordOfState(state.name);
        const std::string record = recordOfFactFile(factFile, number);
        std::vector<std::string> row{std::string(state.name)};
        // The same order as in tableColumns, the state first and then the fields by index;
        // otherwise values would stand under the wrong headers.
        for (std::size_t field = 0; field < recordFields.size(); ++field) {
            row.push_back(shownField(record, field));
        }
        addCsvRow(table, row);
    }
    return table;
}

// A group's lines as a JSON array, less the blank lines at its end.
std::string jsonLines(std::string_view record, const FieldGroup& group) {
    std::vector<std::string> lines;
    for (std::size_t line = 0; line < group.count; ++line) {
        lines.push_back(shownField(record, group.first + line));
    }
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    std::string array = "[";
    for (std::size_t line = 0; line < lines.size(); ++line) {
        array += (line == 0 ? "" : ", ") + jsonString(lines[line]);
    }
    return array + "]";
}

std::string jsonObject(std::string_view record, const StateCode& state) {
    std::string object = "{" + jsonString(stateColumn) + ": " + jsonString(state.name);
    for (std::size_t field = 0; field < recordFields.size(); ++field) {
        const auto group = groupOfField(field);
        if (!group) {
            // A group is written whole at its first field; its later fields match neither branch
            // and add nothing.
            object +=
                ", " + jsonString(recordFields[field].name) + ": " + jsonString(shownField(record, field));
        } else if (field == group->first) {
            object += ", " + jsonString(group->name) + ": " + jsonLines(record, *group);
        }
    }
    return object + "}";
}

std::string jsonTable(std::string_view factFile) {
    std::string table = "[\n";
    for (std::size_t i = 0; i < stateCodes.size(); ++i) {
        const StateCode& state = stateCodes[i];
        table += jsonObject(recordOfFactFile(factFile, *recordOfState(state.name)), state);
        table += i + 1 < stateCodes.size() ? ",\n" : "\n";
    }
    return table + "]\n";
}

} // namespace

std::vector<std::string> tableColumns() {
    std::vector<std::string> columns{std::string(stateColumn)};
    for (std::size_t field = 0; field < recordFields.size(); ++field) {
        const auto group = groupOfField(field);
        // Numbered from the group's first field: the field two places after it ends in _3.
        columns.push_back(group ? std::string(group->name) + "_" + std::to_string(field - group->first + 1)
                                : std::string(recordFields[field].name));
    }
    return columns;
}

std::string factTable(std::string_view factFile, TableFormat format) {
    return format == TableFormat::csv ? csvTable(factFile) : jsonTable(factFile);
}

std::string jsonString(std::string_view utf8) {
    std::string text = "\"";
    for (const char c : utf8) {
        // Where char is signed, the bytes of a UTF-8 sequence are negative and would pass for
        // control characters below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(byte));
            text += escape;
        } else {
            text += c;
        }
    }
    return text + "\"";
}

} // namespace kestovar::facts_tool
