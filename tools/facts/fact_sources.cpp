#include "fact_sources.h"

#include "cp437.h"
#include "host/toml_text.h"
#include "record_builder.h"

#include "facts/fact_file.h"
#include "host/host_file.h"
#include "host/message_text.h"
#include "host/output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace kestovar::facts_tool {

namespace {

namespace fs = std::filesystem;
using facts::recordFields;
using facts::recordLength;

constexpr int recordCount = facts::lastRecord - facts::firstRecord + 1;

std::string joinLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) {
        joined += joined.empty() ? "" : "\n";
        joined += line;
    }
    return joined;
}

// Values and names come from outside: shown safely, and cut when they are long.
std::string inQuotes(std::string_view text) {
    return host::quotedPrintable(text);
}

std::string_view trimTrailingSpaces(std::string_view text) {
    const auto last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

std::string_view fieldBytes(std::string_view record, std::size_t field) {
    return record.substr(facts::fieldOffset(field), static_cast<std::size_t>(recordFields[field].width));
}

struct ParsedSource {
    std::string fileName;
    std::optional<StateCode> state; // the state the source is for, by its abbreviation or else its name
    std::string record;
};

std::string labelOf(const std::string& fileName, const std::optional<StateCode>& state) {
    return state ? std::string(state->name) + " (" + fileName + ")" : fileName;
}

ParsedSource parseSourceText(std::string_view text, const fs::path& path,
                             std::vector<std::string>& problems) {
    ParsedSource source{path.filename().string(), stateOfPostalCode(path.stem().string()), {}};
    const host::ParserText ascii = host::textForParser(text);
    if (ascii.problem) {
        problems.push_back(labelOf(source.fileName, source.state) + ", " + *ascii.problem);
        return source;
    }
    toml::parse_result parsed = toml::parse(ascii.text, path.string());
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        problems.push_back(labelOf(source.fileName, source.state) + ", line " +
                           std::to_string(error.source().begin.line) + ", column " +
                           std::to_string(error.source().begin.column) + ": " +
                           host::parserProblem(text, error.description(), error.source().begin.line));
        return source;
    }
    const toml::table& table = parsed.table();
    const std::string fileState = path.stem().string();
    if (const auto* abbreviation = table.get_as<std::string>("abbreviation")) {
        const std::string& code = abbreviation->get();
        if (const auto state = stateOfPostalCode(code)) {
            source.state = state;
            if (code != fileState) {
                problems.push_back(labelOf(source.fileName, source.state) + ": abbreviation " +
                                   inQuotes(code) + " does not match the file name; the file must be named " +
                                   code + ".toml");
            }
        } else {
            problems.push_back(labelOf(source.fileName, source.state) + ": abbreviation " + inQuotes(code) +
                               " is not the postal code of a state");
        }
    }
    RecordBuilder builder(labelOf(source.fileName, source.state));
    for (const auto& [key, value] : table) {
        builder.add(key.str(), value);
    }
    builder.reportMissing();
    for (std::string& problem : builder.problems()) {
        problems.push_back(std::move(problem));
    }
    source.record = builder.record();
    return source;
}

ParsedSource parseSource(const fs::path& path, std::vector<std::string>& problems) {
    std::string text;
    try {
        text = readSourceText(path);
    } catch (const Refusal& refusal) {
        const auto state = stateOfPostalCode(path.stem().string());
        for (const std::string& problem : refusal.problems()) {
            problems.push_back(labelOf(path.filename().string(), state) + ": " + problem);
        }
        return ParsedSource{path.filename().string(), state, {}};
    }
    return parseSourceText(text, path, problems);
}

constexpr std::string_view unpackedSourceNote =
    R"(# `kestovar-facts pack` turns it back into the same bytes. A value is its field's text without the
# spaces that fill it out to the field's width, in code page 437 as the info sheet shows it; bytes
# 0-31 and 127 are written as the escapes \u0000-\u001F and \u007F of the same number, and byte
# 255, which shows blank, as \u00A0.
)";

// A field's bytes as a TOML text: code page 437 as shown, the bytes that show nothing or are TOML's own
// control characters as escapes with the byte's number.
std::string tomlText(std::string_view bytes) {
    std::string text = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(byte));
            text += escape;
        } else if (byte == 0xFF) {
            text += "\\u00A0";
        } else if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else {
            text += host::utf8Of(unicodeOfCp437(byte));
        }
    }
    return text + "\"";
}

char lowered(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowered(x) == lowered(y); });
}

} // namespace

Refusal::Refusal(std::vector<std::string> problems)
    : std::runtime_error(joinLines(problems)), problems_(std::move(problems)) {}

namespace {

bool isWrapSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r';
}

// A word and the spaces before it; a gap that breaks a line joins its words with one space.
struct SpacedWord {
    std::string gap;
    std::string_view word;
};

SpacedWord nextSpacedWord(std::string_view text, std::size_t& pos) {
    const std::size_t gapStart = pos;
    while (pos < text.size() && isWrapSpace(text[pos])) {
        ++pos;
    }
    const std::string_view gapText = text.substr(gapStart, pos - gapStart);
    const bool breaks = gapText.find_first_of("\n\r") != std::string_view::npos;
    const std::size_t wordStart = pos;
    while (pos < text.size() && !isWrapSpace(text[pos])) {
        ++pos;
    }
    return {breaks ? std::string(" ") : std::string(gapText), text.substr(wordStart, pos - wordStart)};
}

bool fitsOnLine(const std::string& line, const SpacedWord& next, std::size_t width) {
    return line.empty() ? next.word.size() <= width
                        : line.size() + next.gap.size() + next.word.size() <= width;
}

Wrapped refuseWord(Wrapped wrapped, std::string_view word, std::size_t row) {
    wrapped.tooLongWord = std::string(word);
    wrapped.tooLongLine = row;
    return wrapped;
}

} // namespace

Wrapped wrapAtSpaces(std::string_view text, std::span<const int> widths) {
    Wrapped wrapped;
    if (widths.empty()) {
        wrapped.tooManyLines = text.find_first_not_of(" \n\r") != std::string_view::npos;
        return wrapped;
    }
    std::string line;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const SpacedWord next = nextSpacedWord(text, pos);
        if (next.word.empty()) {
            break; // only spaces were left
        }
        const std::size_t row = wrapped.lines.size();
        if (fitsOnLine(line, next, static_cast<std::size_t>(widths[row]))) {
            line += line.empty() ? std::string(next.word) : next.gap + std::string(next.word);
            continue;
        }
        if (line.empty()) {
            return refuseWord(std::move(wrapped), next.word, row);
        }
        wrapped.lines.push_back(line);
        if (wrapped.lines.size() == widths.size()) {
            wrapped.tooManyLines = true;
            return wrapped;
        }
        if (next.word.size() > static_cast<std::size_t>(widths[row + 1])) {
            return refuseWord(std::move(wrapped), next.word, row + 1);
        }
        line = next.word;
    }
    if (!line.empty()) {
        wrapped.lines.push_back(line);
    }
    return wrapped;
}

std::string packSources(const fs::path& dir) {
    std::error_code error;
    if (!fs::is_directory(dir, error)) {
        throw Refusal({dir.string() + ": not a folder of fact sources"});
    }
    std::vector<fs::path> paths;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        if (entry.is_regular_file() && entry.path().extension() == ".toml") {
            paths.push_back(entry.path());
        }
    }
    std::sort(paths.begin(), paths.end());

    std::vector<std::string> problems;
    std::vector<ParsedSource> sources;
    sources.reserve(paths.size());
    for (const fs::path& path : paths) {
        sources.push_back(parseSource(path, problems));
    }

    std::map<std::string_view, std::vector<const ParsedSource*>> sourcesOfState;
    for (const ParsedSource& source : sources) {
        if (source.state) {
            sourcesOfState[source.state->postalCode].push_back(&source);
        } else {
            problems.push_back(source.fileName +
                               ": not the source of a state (name it by the state's postal code, "
                               "with that code as its abbreviation)");
        }
    }
    std::string factFile(recordLength * recordCount, ' ');
    for (const StateCode& state : stateCodes) {
        const auto found = sourcesOfState.find(state.postalCode);
        if (found == sourcesOfState.end()) {
            problems.push_back(std::string(state.name) + ": no source; the folder needs " +
                               std::string(state.postalCode) + ".toml with abbreviation = \"" +
                               std::string(state.postalCode) + "\"");
            continue;
        }
        if (found->second.size() > 1) {
            std::string files;
            for (const ParsedSource* source : found->second) {
                files += (files.empty() ? "" : ", ") + source->fileName;
            }
            problems.push_back(std::string(state.name) + ": duplicate state, given by " + files);
            continue;
        }
        const auto record = static_cast<std::size_t>(*recordOfState(state.name));
        const std::string& bytes = found->second.front()->record;
        if (bytes.size() == recordLength) {
            factFile.replace((record - facts::firstRecord) * recordLength, recordLength, bytes);
        }
    }
    if (!problems.empty()) {
        throw Refusal(std::move(problems));
    }
    return factFile;
}

std::optional<std::string> recordOfSourceText(std::string_view text, const fs::path& fileName,
                                              std::vector<std::string>& problems) {
    const std::size_t before = problems.size();
    ParsedSource source = parseSourceText(text, fileName, problems);
    if (problems.size() != before || source.record.size() != recordLength) {
        return std::nullopt;
    }
    return std::move(source.record);
}

std::size_t pack(const fs::path& dir, const fs::path& out) {
    const std::string factFile = packSources(dir);
    writeFileAtomically(out, factFile);
    return factFile.size() / recordLength;
}

namespace {

// A group's lines as TOML texts, less the blank lines at its end.
std::vector<std::string> groupTexts(std::string_view record, const FieldGroup& group) {
    std::vector<std::string_view> lines;
    for (std::size_t line = 0; line < group.count; ++line) {
        lines.push_back(trimTrailingSpaces(fieldBytes(record, group.first + line)));
    }
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    std::vector<std::string> texts;
    texts.reserve(lines.size());
    for (const std::string_view line : lines) {
        texts.push_back(tomlText(line));
    }
    return texts;
}

void writeGroup(std::ostream& out, std::string_view record, const FieldGroup& group) {
    const std::vector<std::string> texts = groupTexts(record, group);
    std::size_t length = group.name.size() + 5;
    for (const std::string& text : texts) {
        length += text.size() + 2;
    }
    // One line per element where they would not fit on one line of a narrow editor window.
    const bool oneLine = length <= 100;
    out << group.name << " = [";
    for (std::size_t line = 0; line < texts.size(); ++line) {
        out << (oneLine ? (line == 0 ? "" : ", ") : "\n  ") << texts[line] << (oneLine ? "" : ",");
    }
    out << (oneLine || texts.empty() ? "]\n" : "\n]\n");
}

} // namespace

std::string sourceOfRecord(std::string_view record, const StateCode& state, int recordNumber) {
    std::ostringstream out;
    out << "# " << state.name << ": record " << recordNumber
        << " of a fact file, as `kestovar-facts unpack` wrote it.\n"
        << unpackedSourceNote;
    for (std::size_t field = 0; field < recordFields.size(); ++field) {
        const auto group = groupOfField(field);
        if (!group) {
            out << recordFields[field].name << " = "
                << tomlText(trimTrailingSpaces(fieldBytes(record, field))) << '\n';
        } else if (field == group->first) {
            writeGroup(out, record, *group);
        }
    }
    return out.str();
}

std::vector<SourceFile> unpackFactFile(std::string_view factFile) {
    if (factFile.size() != recordLength * recordCount) {
        throw Refusal({"the file is " + std::to_string(factFile.size()) + " bytes; a fact file holds " +
                       std::to_string(recordCount) + " records of " + std::to_string(recordLength) +
                       " bytes, " + std::to_string(recordLength * recordCount) + " in all"});
    }
    std::vector<std::string> problems;
    std::vector<SourceFile> sources;
    for (int number = facts::firstRecord; number <= facts::lastRecord; ++number) {
        const StateCode state = *stateOfRecord(number);
        const std::string_view record = factFile.substr(
            static_cast<std::size_t>(number - facts::firstRecord) * recordLength, recordLength);
        const std::string_view abbreviation = fieldBytes(record, facts::indexOf(facts::Field::abbreviation));
        if (abbreviation != state.postalCode) {
            problems.push_back(std::string(state.name) + ", record " + std::to_string(number) +
                               ": abbreviation " + tomlText(abbreviation) + " is not " +
                               inQuotes(state.postalCode) +
                               ", so its source could not be named by it and packed back into record " +
                               std::to_string(number));
            continue;
        }
        sources.push_back({std::string(state.postalCode) + ".toml", sourceOfRecord(record, state, number)});
    }
    if (!problems.empty()) {
        throw Refusal(std::move(problems));
    }
    return sources;
}

namespace {

void writeAllOrNone(const fs::path& dir, const std::vector<SourceFile>& sources, host::Existing existing) {
    // Every file is written and put on the disk under a temporary name before any takes its own, so that a
    // full disk or any other failure leaves the folder as it was.
    std::vector<std::unique_ptr<host::OutputFile>> files;
    for (const SourceFile& source : sources) {
        auto& file = files.emplace_back(std::make_unique<host::OutputFile>(dir / source.fileName, existing));
        if (file->open()) {
            file->write(source.text);
            file->prepare();
        }
        if (file->failed()) {
            throw Refusal({file->error()});
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!files[i]->publish()) {
            // A name taken since the folder was looked at: the files this run named go again, so that
            // the folder is left as it was. (Replacing files cannot be undone, but a rename does not fail
            // there once the files are prepared.)
            if (existing == host::Existing::keep) {
                for (std::size_t made = 0; made < i; ++made) {
                    ::unlink(files[made]->target().c_str());
                }
            }
            throw Refusal({files[i]->error()});
        }
    }
}

} // namespace

std::size_t unpack(const fs::path& factFile, const fs::path& dir, bool replaceExisting) {
    std::vector<SourceFile> sources;
    try {
        sources = unpackFactFile(readFactFile(factFile));
    } catch (const Refusal& refusal) {
        std::vector<std::string> problems;
        for (const std::string& problem : refusal.problems()) {
            problems.push_back(problem.starts_with(factFile.string()) ? problem
                                                                      : factFile.string() + ": " + problem);
        }
        throw Refusal(std::move(problems));
    }
    std::error_code error;
    fs::create_directories(dir, error);
    if (error) {
        throw Refusal({host::printable(dir.string()) + ": " + error.message()});
    }
    if (!replaceExisting) {
        std::vector<std::string> taken;
        for (const SourceFile& source : sources) {
            if (fs::symlink_status(dir / source.fileName, error).type() != fs::file_type::not_found) {
                taken.push_back(host::printable((dir / source.fileName).string()) +
                                " is there already; --force replaces it");
            }
        }
        if (!taken.empty()) {
            throw Refusal(std::move(taken));
        }
    }
    writeAllOrNone(dir, sources, replaceExisting ? host::Existing::replace : host::Existing::keep);
    return sources.size();
}

std::optional<StateCode> findState(std::string_view codeOrName) {
    for (const StateCode& state : stateCodes) {
        if (sameLetters(codeOrName, state.postalCode) || sameLetters(codeOrName, state.name)) {
            return state;
        }
    }
    return std::nullopt;
}

void writeFileAtomically(const fs::path& path, std::string_view bytes) {
    if (const std::string error = host::writeWholeFile(path, bytes); !error.empty()) {
        throw Refusal({error});
    }
}

namespace {

std::string readBounded(const fs::path& path, std::size_t maxBytes) {
    std::string bytes;
    const host::HostFileRead read = host::readHostFile(path, maxBytes, bytes, host::OverBound::refuse);
    if (read.error != host::HostFileError::none) {
        throw Refusal({host::printable(path.string()) +
                       ": cannot be read: " + host::describeHostFileError(read, maxBytes)});
    }
    return bytes;
}

} // namespace

std::string readSourceText(const fs::path& path) {
    return readBounded(path, maxSourceBytes);
}

std::string readFactFile(const fs::path& path) {
    std::string bytes = readBounded(path, maxFactFileBytes);
    if (const std::string problem = facts::factFileProblem(bytes.size()); !problem.empty()) {
        throw Refusal({host::printable(path.string()) + ": " + problem});
    }
    return bytes;
}

std::string recordOfFactFile(std::string_view factFile, int number) {
    const auto start = static_cast<std::size_t>(number - facts::firstRecord) * recordLength;
    std::string record(start < factFile.size() ? factFile.substr(start, recordLength) : std::string_view{});
    record.resize(recordLength, '\0');
    return record;
}

} // namespace kestovar::facts_tool
