#pragma once

#include "facts/record_layout.h"
#include "state_codes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kestovar::facts_tool {

// Fields that continue one value share a group name in the sources: the group holds the value as lines or
// as one text to wrap. The fields of a group are the layout's fields named stem1, stem2, ...
struct FieldGroup {
    std::string_view name;
    std::string_view stem;
    std::size_t first = 0;
    std::size_t count = 0;
};

namespace detail {
constexpr bool isNumbered(std::string_view fieldName, std::string_view stem) {
    if (!fieldName.starts_with(stem) || fieldName.size() == stem.size()) {
        return false;
    }
    const std::string_view number = fieldName.substr(stem.size());
    return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

constexpr std::size_t numberOf(std::string_view digits) {
    std::size_t number = 0;
    for (const char c : digits) {
        number = number * 10 + static_cast<std::size_t>(c - '0');
    }
    return number;
}

constexpr FieldGroup group(std::string_view name, std::string_view stem) {
    FieldGroup found{name, stem};
    for (std::size_t field = 0; field < facts::recordFields.size(); ++field) {
        if (isNumbered(facts::recordFields[field].name, stem)) {
            found.first = found.count == 0 ? field : found.first;
            ++found.count;
        }
    }
    return found;
}
} // namespace detail

// clang-format off
inline constexpr std::array<FieldGroup, 17> fieldGroups = {{
    //            group name            field stem
    detail::group("nickname",           "nickname"),
    detail::group("motto",              "motto"),
    detail::group("bird",               "bird"),
    detail::group("tree",               "tree"),
    detail::group("animal",             "animal"),
    detail::group("song",               "song"),
    detail::group("industries",         "industry"),
    detail::group("governor",           "governor"),
    detail::group("senators",           "senator"),
    detail::group("attorneyGeneral",    "attorneyGeneral"),
    detail::group("lieutenantGovernor", "lieutenantGovernor"),
    detail::group("footballTeams",      "footballTeam"),
    detail::group("baseballTeams",      "baseballTeam"),
    detail::group("basketballTeams",    "basketballTeam"),
    detail::group("universities",       "university"),
    detail::group("extraLines",         "extraLine"),
    detail::group("pointsOfInterest",   "pointOfInterest"),
}};
// clang-format on

namespace detail {
// Each group's fields must follow one another as stem1, stem2, ... so that its lines fill them in order.
constexpr bool groupsAreRuns() {
    for (const FieldGroup& g : fieldGroups) {
        if (g.count < 2) {
            return false;
        }
        for (std::size_t line = 0; line < g.count; ++line) {
            const std::string_view name = facts::recordFields[g.first + line].name;
            if (!isNumbered(name, g.stem) || numberOf(name.substr(g.stem.size())) != line + 1) {
                return false;
            }
        }
    }
    return true;
}
} // namespace detail

static_assert(detail::groupsAreRuns(), "every group is a run of numbered fields");

constexpr std::optional<FieldGroup> groupOfField(std::size_t field) {
    for (const FieldGroup& g : fieldGroups) {
        if (field >= g.first && field < g.first + g.count) {
            return g;
        }
    }
    return std::nullopt;
}

constexpr std::optional<std::size_t> fieldNamed(std::string_view name) {
    for (std::size_t field = 0; field < facts::recordFields.size(); ++field) {
        if (facts::recordFields[field].name == name) {
            return field;
        }
    }
    return std::nullopt;
}

// What a fact file or a folder of sources cannot be turned into, one problem per entry. Every problem
// names the state, the field and the text, so that a whole folder can be fixed in one pass.
class Refusal : public std::runtime_error {
  public:
    explicit Refusal(std::vector<std::string> problems);
    const std::vector<std::string>& problems() const { return problems_; }

  private:
    std::vector<std::string> problems_;
};

// A text split at its spaces into lines of the given widths, each line as full as it can be. The spaces
// between the words of a line are kept as written; line breaks in the text count as spaces.
struct Wrapped {
    std::vector<std::string> lines;
    std::optional<std::string> tooLongWord; // a word wider than the line it would have to start
    std::size_t tooLongLine = 0;
    bool tooManyLines = false;
};
Wrapped wrapAtSpaces(std::string_view text, std::span<const int> widths);

// The fact file (all records, in record order) from the sources in a folder: one <postal code>.toml per
// state.
std::string packSources(const std::filesystem::path& dir);
// Writes the fact file of the folder's sources; returns the number of records written.
std::size_t pack(const std::filesystem::path& dir, const std::filesystem::path& out);

// A source that packs back into the same record, byte for byte.
std::string sourceOfRecord(std::string_view record, const StateCode& state, int recordNumber);

struct SourceFile {
    std::string fileName;
    std::string text;
};
// The 50 sources of a fact file, refused when pack could not give back the same bytes.
std::vector<SourceFile> unpackFactFile(std::string_view factFile);
// Writes the 50 sources of the fact file into the folder, all or none; a source file already there is
// refused unless replaceExisting. Returns the number of sources written.
std::size_t unpack(const std::filesystem::path& factFile, const std::filesystem::path& dir,
                   bool replaceExisting);

// A state by its postal code or its name, in any case.
std::optional<StateCode> findState(std::string_view codeOrName);

// The file written to a temporary file in the same folder and renamed over the target, so that a failed
// write never leaves a partial or an emptied file behind.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// What the tools read, bounded by what the formats hold: a source is a few kilobytes, a fact file the 50
// states' records with room for a few more, so that a file a little too long is refused for what it is
// rather than for its size. Both refuse anything but a regular file.
inline constexpr std::size_t maxSourceBytes = std::size_t{1024} * 1024;
inline constexpr std::size_t maxFactFileRecords = 64;
inline constexpr std::size_t maxFactFileBytes = maxFactFileRecords * facts::recordLength;
std::string readSourceText(const std::filesystem::path& path);
// A fact file, refused as the program's browser page refuses one (facts::factFileProblem): a whole number
// of records, no more than the program reads.
std::string readFactFile(const std::filesystem::path& path);
// Record n (from 1) of a fact file's bytes as the program reads it: what is there, the missing bytes zeros.
std::string recordOfFactFile(std::string_view factFile, int number);

// The record of one source's text, for the file name given (which names its state); the problems are
// collected as pack collects them. Nothing is read from the disk.
std::optional<std::string> recordOfSourceText(std::string_view text, const std::filesystem::path& fileName,
                                              std::vector<std::string>& problems);

} // namespace kestovar::facts_tool
