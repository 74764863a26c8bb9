#include "cp437.h"
#include "fact_find.h"
#include "fact_sources.h"
#include "fact_table.h"
#include "sheet_text.h"
#include "support/test_support.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace kestovar::facts_tool {
namespace {

namespace fs = std::filesystem;
using facts::recordFields;
using facts::recordLength;
using testing::TempDir;

constexpr std::size_t factFileLength = recordLength * stateCodes.size();

// A text for each field that names the state and the field, short enough for every field.
std::string sampleText(const StateCode& state, std::size_t field) {
    if (field == facts::indexOf(facts::Field::abbreviation)) {
        return std::string(state.postalCode);
    }
    if (recordFields[field].width < 8) {
        return std::to_string(field);
    }
    return std::string(state.postalCode) + " f" + std::to_string(field);
}

std::string tomlQuoted(const std::string& text) {
    return "\"" + text + "\"";
}

// A source as keys and their values as written in TOML, in order, so that a test can change one entry.
using Entries = std::vector<std::pair<std::string, std::string>>;

Entries sampleEntries(const StateCode& state) {
    Entries entries;
    for (std::size_t field = 0; field < recordFields.size(); ++field) {
        const auto group = groupOfField(field);
        if (!group) {
            entries.emplace_back(std::string(recordFields[field].name), tomlQuoted(sampleText(state, field)));
        } else if (field == group->first) {
            std::string lines = "[";
            for (std::size_t line = 0; line < group->count; ++line) {
                lines += (line == 0 ? "" : ", ") + tomlQuoted(sampleText(state, field + line));
            }
            entries.emplace_back(std::string(group->name), lines + "]");
        }
    }
    return entries;
}

std::string sourceText(const Entries& entries) {
    std::string text = "# a test source\n";
    for (const auto& [key, value] : entries) {
        text += key + " = " + value + "\n";
    }
    return text;
}

void setEntry(Entries& entries, const std::string& key, const std::string& value) {
    for (auto& entry : entries) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    entries.emplace_back(key, value);
}

void eraseEntry(Entries& entries, const std::string& key) {
    std::erase_if(entries, [&](const auto& entry) { return entry.first == key; });
}

void writeText(const fs::path& path, const std::string& text) {
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    testing::writeBytes(path, bytes);
}

std::string readText(const fs::path& path) {
    const std::vector<std::uint8_t> bytes = testing::readBytes(path);
    return {bytes.begin(), bytes.end()};
}

// The 50 sample sources, with the Texas source changed by `changeTexas`.
void writeSources(const fs::path& dir, const std::function<void(Entries&)>& changeTexas = {}) {
    for (const StateCode& state : stateCodes) {
        Entries entries = sampleEntries(state);
        if (state.postalCode == "TX" && changeTexas) {
            changeTexas(entries);
        }
        writeText(dir / (std::string(state.postalCode) + ".toml"), sourceText(entries));
    }
}

std::string padded(std::string text, std::size_t field) {
    text.resize(static_cast<std::size_t>(recordFields[field].width), ' ');
    return text;
}

std::string fieldOf(std::string_view factFile, int record, std::size_t field) {
    return std::string(
        factFile.substr(static_cast<std::size_t>(record - 1) * recordLength + facts::fieldOffset(field),
                        static_cast<std::size_t>(recordFields[field].width)));
}

std::vector<std::string> fileNames(const fs::path& dir) {
    std::vector<std::string> names;
    if (fs::exists(dir)) {
        for (const auto& entry : fs::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string refusalOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Refusal& refusal) {
        return refusal.what();
    }
    ADD_FAILURE() << "nothing was refused";
    return {};
}

// --- pack -------------------------------------------------------------------------------------------

TEST(FactsPack, PutsEachStateInTheRecordItsRegionReads) {
    // Given the 50 sample sources
    TempDir dir;
    writeSources(dir.path());

    // When they are packed
    const std::string factFile = packSources(dir.path());

    // Then the file holds 50 records, each state's fields padded with spaces in the record of its Region
    ASSERT_EQ(factFile.size(), factFileLength);
    EXPECT_EQ(fieldOf(factFile, 20, facts::indexOf(facts::Field::abbreviation)), "TX");
    EXPECT_EQ(fieldOf(factFile, 11, facts::indexOf(facts::Field::abbreviation)), "MI");
    EXPECT_EQ(fieldOf(factFile, 1, facts::indexOf(facts::Field::abbreviation)), "CA");
    for (const map::RegionRow& region : map::regionTable) {
        const auto state = findState(trimmedName(region.nameLine));
        ASSERT_TRUE(state) << region.nameLine;
        for (std::size_t field = 0; field < recordFields.size(); ++field) {
            EXPECT_EQ(fieldOf(factFile, region.factRecord, field), padded(sampleText(*state, field), field))
                << state->name << " " << recordFields[field].name;
        }
    }
}

TEST(FactsPack, WritesTheFileAndLeavesNothingElse) {
    TempDir sources;
    TempDir out;
    writeSources(sources.path());

    pack(sources.path(), out / "kestovar.dat");

    EXPECT_EQ(fileNames(out.path()), std::vector<std::string>{"kestovar.dat"});
    EXPECT_EQ(testing::readBytes(out / "kestovar.dat").size(), factFileLength);
}

TEST(FactsPack, WrapsAGroupGivenAsOneTextIntoItsFields) {
    TempDir dir;
    writeSources(dir.path(), [](Entries& texas) {
        setEntry(texas, "motto", tomlQuoted("Ducit amor patriae (Love of country leads)"));
        setEntry(texas, "governor", tomlQuoted("Ann W. Richards (Democrat)"));
    });

    const std::string factFile = packSources(dir.path());

    EXPECT_EQ(fieldOf(factFile, 20, facts::indexOf(facts::Field::motto1)),
              padded("Ducit amor", facts::indexOf(facts::Field::motto1)));
    EXPECT_EQ(fieldOf(factFile, 20, facts::indexOf(facts::Field::motto2)),
              padded("patriae (Love of", facts::indexOf(facts::Field::motto2)));
    EXPECT_EQ(fieldOf(factFile, 20, facts::indexOf(facts::Field::motto3)),
              padded("country leads)", facts::indexOf(facts::Field::motto3)));
    EXPECT_EQ(fieldOf(factFile, 20, facts::indexOf(facts::Field::motto4)),
              padded("", facts::indexOf(facts::Field::motto4)));
    EXPECT_EQ(fieldOf(factFile, 20, facts::indexOf(facts::Field::governor1)),
              padded("Ann W. Richards", facts::indexOf(facts::Field::governor1)));
    EXPECT_EQ(fieldOf(factFile, 20, facts::indexOf(facts::Field::governor2)),
              padded("(Democrat)", facts::indexOf(facts::Field::governor2)));
}

TEST(FactsPack, TakesFieldsByNameShortGroupsAndUtf8InCodePage437) {
    TempDir dir;
    writeSources(dir.path(), [](Entries& texas) {
        eraseEntry(texas, "song");
        setEntry(texas, "song1", tomlQuoted("Texas, Our Texas"));
        setEntry(texas, "song2", tomlQuoted(""));
        setEntry(texas, "bird", "[\"Mockingbird\"]");
        setEntry(texas, "extraLines",
                 "[\"Caf\u00E9 \u2591\u2592\u2593 \u2500\u2502\u250C\", \"\", \"third\"]");
    });

    const std::string factFile = packSources(dir.path());

    EXPECT_EQ(fieldOf(factFile, 20, facts::indexOf(facts::Field::song1)), "Texas, Our Texas");
    EXPECT_EQ(fieldOf(factFile, 20, facts::indexOf(facts::Field::song2)),
              padded("", facts::indexOf(facts::Field::song2)));
    EXPECT_EQ(fieldOf(factFile, 20, facts::indexOf(facts::Field::bird2)),
              padded("", facts::indexOf(facts::Field::bird2)));
    EXPECT_EQ(fieldOf(factFile, 20, facts::indexOf(facts::Field::extraLine1)),
              padded("Caf\x82 \xB0\xB1\xB2 \xC4\xB3\xDA", facts::indexOf(facts::Field::extraLine1)));
    EXPECT_EQ(fieldOf(factFile, 20, facts::indexOf(facts::Field::extraLine2)),
              padded("", facts::indexOf(facts::Field::extraLine2)));
    EXPECT_EQ(fieldOf(factFile, 20, facts::indexOf(facts::Field::extraLine3)),
              padded("third", facts::indexOf(facts::Field::extraLine3)));
    EXPECT_EQ(fieldOf(factFile, 20, facts::indexOf(facts::Field::extraLine4)),
              padded("", facts::indexOf(facts::Field::extraLine4)));
}

struct RefusalCase {
    const char* name;
    std::function<void(const fs::path& dir)> spoil;
    std::vector<std::string> mentions;
};

std::function<void(const fs::path&)> texasSource(const std::function<void(Entries&)>& change) {
    return [change](const fs::path& dir) { writeSources(dir, change); };
}

const std::vector<RefusalCase>& refusalCases() {
    static const std::vector<RefusalCase> cases = {
        {"value wider than its field",
         texasSource([](Entries& e) { setEntry(e, "capitol", tomlQuoted("Austin, the capital city")); }),
         {"Texas (TX.toml), line", "capitol", "\"Austin, the capital city\"", "24 characters", "its 16"}},
        {"line of a group wider than its field",
         texasSource([](Entries& e) { setEntry(e, "motto", R"(["Friendship", "One line too long here"])"); }),
         {"Texas (TX.toml", "motto2", "\"One line too long here\"", "22 characters", "its 16"}},
        {"character that code page 437 cannot show",
         texasSource([](Entries& e) { setEntry(e, "extraLines", "[\"Tolls cost 5 \u20AC\"]"); }),
         {"Texas (TX.toml", "extraLine1", "\"Tolls cost 5 \u20AC\"", "U+20AC", "code page 437"}},
        {"dash that code page 437 cannot show",
         texasSource([](Entries& e) { setEntry(e, "flower", tomlQuoted("Blue\u2014bonnet")); }),
         {"Texas (TX.toml", "flower", "U+2014"}},
        {"missing field",
         texasSource([](Entries& e) { eraseEntry(e, "area"); }),
         {"Texas (TX.toml)", "area", "missing"}},
        {"missing group",
         texasSource([](Entries& e) { eraseEntry(e, "senators"); }),
         {"Texas (TX.toml)", "senators", "missing"}},
        {"missing field of a group given field by field",
         texasSource([](Entries& e) {
             eraseEntry(e, "tree");
             setEntry(e, "tree1", tomlQuoted("Pecan"));
         }),
         {"Texas (TX.toml)", "tree2", "missing"}},
        {"unknown field",
         texasSource([](Entries& e) { setEntry(e, "capital", tomlQuoted("Austin")); }),
         {"Texas (TX.toml", "unknown field", "capital"}},
        {"group given both as lines and field by field",
         texasSource([](Entries& e) { setEntry(e, "motto1", tomlQuoted("Friendship")); }),
         {"Texas (TX.toml", "motto1", "motto"}},
        {"group with more lines than fields",
         texasSource([](Entries& e) { setEntry(e, "song", R"(["Texas,", "Our", "Texas"])"); }),
         {"Texas (TX.toml", "song", "3 lines", "the 2 of song1 to song2"}},
        {"word wider than the field it would start",
         texasSource([](Entries& e) { setEntry(e, "motto", tomlQuoted("Supercalifragilistic is a word")); }),
         {"Texas (TX.toml", "motto", "\"Supercalifragilistic\"", "20 characters", "motto1's 16"}},
        {"text that needs more lines than the group has",
         texasSource([](Entries& e) {
             setEntry(e, "song", tomlQuoted("The eyes of Texas are upon you all the day"));
         }),
         {"Texas (TX.toml", "song", "\"The eyes of Texas are upon you all the day\"",
          "needs more than its 2 lines", "16, 16"}},
        {"value that is not a text",
         texasSource([](Entries& e) { setEntry(e, "population", "16986510"); }),
         {"Texas (TX.toml", "population", "must be a text"}},
        {"value that is not a text, written back as the source wrote it",
         texasSource(
             [](Entries& e) { setEntry(e, "population", "[16986510, true, 1.5, {a = \"b\"}, [[]]]"); }),
         {"Texas (TX.toml", "population [16986510, true, 1.5, {a = \"b\"}, [[]]] must be a text"}},
        {"table that is not a text",
         texasSource([](Entries& e) { setEntry(e, "population", "{count = 16986510, year = 1990-04-01}"); }),
         {"Texas (TX.toml", "population {count = 16986510, year = 1990-04-01} must be a text"}},
        {"abbreviation that is no postal code",
         texasSource([](Entries& e) { setEntry(e, "abbreviation", "\"TE\""); }),
         {"TX.toml", "\"TE\"", "not the postal code"}},
        {"source that is not TOML",
         texasSource([](Entries& e) { setEntry(e, "capitol", "Austin"); }),
         {"Texas (TX.toml), line", "column"}},
        {"duplicate state",
         [](const fs::path& dir) {
             writeSources(dir);
             fs::copy_file(dir / "TX.toml", dir / "TX-copy.toml");
         },
         {"Texas", "duplicate state", "TX-copy.toml", "TX.toml"}},
        {"missing state",
         [](const fs::path& dir) {
             writeSources(dir);
             fs::remove(dir / "TX.toml");
         },
         {"Texas", "no source", "TX.toml"}},
        {"file not named by its abbreviation",
         [](const fs::path& dir) {
             writeSources(dir);
             fs::rename(dir / "TX.toml", dir / "Texas.toml");
         },
         {"Texas (Texas.toml)", "abbreviation \"TX\"", "must be named TX.toml"}},
    };
    return cases;
}

TEST(FactsPack, RefusesWithAMessageAndWritesNothing) {
    for (const RefusalCase& refusal : refusalCases()) {
        SCOPED_TRACE(refusal.name);
        // Given sources with one fault, and a folder for the fact file
        TempDir sources;
        TempDir out;
        refusal.spoil(sources.path());
        const std::vector<std::string> sourceFiles = fileNames(sources.path());

        // When they are packed
        const std::string message = refusalOf([&] { pack(sources.path(), out / "kestovar.dat"); });

        // Then the refusal says what and where, and no file is written in either folder
        for (const std::string& mention : refusal.mentions) {
            EXPECT_NE(message.find(mention), std::string::npos) << "no " << mention << " in: " << message;
        }
        EXPECT_TRUE(fileNames(out.path()).empty());
        EXPECT_EQ(fileNames(sources.path()), sourceFiles);
    }
}

TEST(FactsPack, KeepsAnEarlierFactFileWhenItRefuses) {
    TempDir sources;
    writeSources(sources.path(), [](Entries& texas) { eraseEntry(texas, "capitol"); });
    writeText(sources / "kestovar.dat", "the earlier file");

    EXPECT_THROW(pack(sources.path(), sources / "kestovar.dat"), Refusal);

    EXPECT_EQ(readText(sources / "kestovar.dat"), "the earlier file");
}

TEST(FactsPack, ReportsEveryFaultOfAFolderAtOnce) {
    TempDir sources;
    writeSources(sources.path(), [](Entries& texas) {
        eraseEntry(texas, "area");
        setEntry(texas, "capitol", tomlQuoted("Austin, the capital city"));
    });
    fs::remove(sources / "OK.toml");

    try {
        packSources(sources.path());
        FAIL() << "nothing was refused";
    } catch (const Refusal& refusal) {
        EXPECT_EQ(refusal.problems().size(), 3U) << refusal.what();
    }
}

// --- unpack -----------------------------------------------------------------------------------------

// The sample records with a Texas record that holds every byte value, bytes that show blank, characters
// that TOML escapes, and spaces that are not at the end of a field.
std::string factFileWithOddBytes() {
    TempDir dir;
    writeSources(dir.path());
    std::string factFile = packSources(dir.path());
    std::string& bytes = factFile;
    const std::size_t texas = 19 * recordLength;
    const auto setField = [&](std::size_t field, std::string_view value) {
        bytes.replace(texas + facts::fieldOffset(field), value.size(), value);
    };
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte) {
        everyByte += static_cast<char>(byte);
    }
    // the eight university fields hold every byte value in turn
    bytes.replace(texas + facts::fieldOffset(facts::indexOf(facts::Field::university1)), everyByte.size(),
                  everyByte);
    setField(facts::indexOf(facts::Field::capitol), std::string(16, '\0'));
    setField(facts::indexOf(facts::Field::incorporation1), std::string("Dec. 29, 1845 \0\0", 16));
    setField(facts::indexOf(facts::Field::area), "  268,601 sq.mi");
    setField(facts::indexOf(facts::Field::flower), R"("Blue\bonnet"  )");
    setField(facts::indexOf(facts::Field::nickname1), "\xFF\xFF Lone Star \xFF\xFF ");
    setField(facts::indexOf(facts::Field::motto1), "a    b   \x7F    \xB0");
    setField(facts::indexOf(facts::Field::pointOfInterest9), std::string(32, ' '));
    return factFile;
}

TEST(FactsUnpack, GivesSourcesThatPackIntoTheSameBytes) {
    // Given a fact file with odd bytes
    const std::string original = factFileWithOddBytes();
    TempDir files;
    writeText(files / "kestovar.dat", original);

    // When it is unpacked and the sources are packed again
    unpack(files / "kestovar.dat", files / "sources", false);
    pack(files / "sources", files / "again.dat");

    // Then the bytes are the same, and each state has its one source
    EXPECT_EQ(readText(files / "again.dat"), original);
    std::vector<std::string> expected;
    for (const StateCode& state : stateCodes) {
        expected.push_back(std::string(state.postalCode) + ".toml");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(fileNames(files / "sources"), expected);
}

TEST(FactsUnpack, WritesReadableTextAndEscapesForBytesThatShowNothing) {
    const std::string source =
        sourceOfRecord(factFileWithOddBytes().substr(19 * recordLength, recordLength), *findState("TX"), 20);

    EXPECT_EQ(source.rfind("# Texas: record 20", 0), 0U);
    EXPECT_NE(source.find("\\u0000"), std::string::npos) << "the comment explains the escapes";
    EXPECT_NE(
        source.find("\ncapitol = \"\\u0000\\u0000\\u0000\\u0000\\u0000\\u0000\\u0000\\u0000\\u0000\\u0000"
                    "\\u0000\\u0000\\u0000\\u0000\\u0000\\u0000\"\n"),
        std::string::npos);
    EXPECT_NE(source.find("\nincorporation1 = \"Dec. 29, 1845 \\u0000\\u0000\"\n"), std::string::npos);
    EXPECT_NE(source.find("\narea = \"  268,601 sq.mi\"\n"), std::string::npos);
    EXPECT_NE(source.find("\nflower = \"\\\"Blue\\\\bonnet\\\"\"\n"), std::string::npos);
    EXPECT_NE(source.find("\nnickname = [\"\\u00A0\\u00A0 Lone Star \\u00A0\\u00A0\""), std::string::npos);
    EXPECT_NE(source.find("\nmotto = [\"a    b   \\u007F    \u2591\""), std::string::npos);
    EXPECT_NE(source.find("\nabbreviation = \"TX\"\n"), std::string::npos);
    // TOML allows no control characters in a text but the tab; the file holds every byte value
    EXPECT_TRUE(std::none_of(source.begin(), source.end(), [](char c) {
        return (static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == '\x7F';
    }));
    EXPECT_NE(source.find("\\u0009\\u000A\\u000B"), std::string::npos);
}

TEST(FactsUnpack, RefusesAFileItCouldNotGiveBackAndWritesNothing) {
    const std::string good = factFileWithOddBytes();
    std::string wrongState = good;
    wrongState.replace(19 * recordLength + facts::fieldOffset(facts::indexOf(facts::Field::abbreviation)), 2,
                       "XX");
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> mentions;
    } cases[] = {
        {"short file", good.substr(0, good.size() - 1), {"84049 bytes", "84050"}},
        {"long file", good + "\n", {"84051 bytes", "50 records of 1681 bytes"}},
        {"empty file", std::string{}, {"0 bytes"}},
        {"record whose abbreviation is not its state's",
         wrongState,
         {"Texas, record 20", "\"XX\"", "\"TX\""}},
    };
    for (const auto& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        TempDir files;
        writeText(files / "kestovar.dat", refusal.bytes);

        const std::string message =
            refusalOf([&] { unpack(files / "kestovar.dat", files / "sources", false); });

        for (const std::string& mention : refusal.mentions) {
            EXPECT_NE(message.find(mention), std::string::npos) << "no " << mention << " in: " << message;
        }
        EXPECT_EQ(fileNames(files.path()), std::vector<std::string>{"kestovar.dat"});
    }
}

// --- wrapping ---------------------------------------------------------------------------------------

TEST(FactsWrap, BreaksAtSpacesIntoLinesAsFullAsTheyCanBe) {
    const struct {
        const char* text;
        std::vector<int> widths;
        std::vector<std::string> lines;
    } cases[] = {
        {"The Lone Star State", {16, 13}, {"The Lone Star", "State"}},
        {"Sixteen chars ok", {16, 16}, {"Sixteen chars ok"}},
        {"Lawton Chiles (Democrat)", {21, 13}, {"Lawton Chiles", "(Democrat)"}},
        {"aaaa bbbb cccc", {4, 4, 4}, {"aaaa", "bbbb", "cccc"}},
        {"aaaa    bbbb", {12}, {"aaaa    bbbb"}},
        {"aaaa    bbbb", {11, 11}, {"aaaa", "bbbb"}},
        {"Old Folks\nat Home", {16, 16}, {"Old Folks at", "Home"}},
        {"   Eureka   ", {16}, {"Eureka"}},
        {"", {16, 16}, {}},
        {"   ", {16, 16}, {}},
    };
    for (const auto& wrap : cases) {
        SCOPED_TRACE(wrap.text);
        const Wrapped wrapped = wrapAtSpaces(wrap.text, wrap.widths);
        EXPECT_EQ(wrapped.lines, wrap.lines);
        EXPECT_FALSE(wrapped.tooLongWord);
        EXPECT_FALSE(wrapped.tooManyLines);
    }
}

TEST(FactsWrap, TellsAWordTooLongAndATextTooLong) {
    const struct {
        const char* text;
        std::vector<int> widths;
        std::optional<std::string> tooLongWord;
        std::size_t tooLongLine;
        bool tooManyLines;
    } cases[] = {
        {"Supercalifragilistic", {16, 16}, "Supercalifragilistic", 0, false},
        {"Ann Richards Administrators", {21, 13}, "Administrators", 1, false},
        {"aa bb cc", {2, 2}, std::nullopt, 0, true},
        {"aa bb", {}, std::nullopt, 0, true},
    };
    for (const auto& wrap : cases) {
        SCOPED_TRACE(wrap.text);
        const Wrapped wrapped = wrapAtSpaces(wrap.text, wrap.widths);
        EXPECT_EQ(wrapped.tooLongWord, wrap.tooLongWord);
        if (wrap.tooLongWord) {
            EXPECT_EQ(wrapped.tooLongLine, wrap.tooLongLine);
        }
        EXPECT_EQ(wrapped.tooManyLines, wrap.tooManyLines);
    }
}

// --- code page 437 ----------------------------------------------------------------------------------

TEST(FactsCp437, EncodesTheCharactersItCanShow) {
    const struct {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"Austin", "Austin"},
        {"\u00E9", "\x82"},
        {"\u00C7\u00FC", "\x80\x81"},
        {"\u2591\u2592\u2593\u2588", "\xB0\xB1\xB2\xDB"},
        {"\u2500\u2502\u250C\u2510\u2514\u2518\u2550\u2551", "\xC4\xB3\xDA\xBF\xC0\xD9\xCD\xBA"},
        {"\u263A\u0001", "\x01\x01"},
        {"\u2302\u007F", "\x7F\x7F"},
        {"\u00A0", "\xFF"},
        {"\u00B0\u00B1\u00BD", "\xF8\xF1\xAB"},
        {"\u03B2\u00DF", "\xE1\xE1"},
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text.text);
        const Cp437Text encoded = encodeCp437(text.text);
        EXPECT_EQ(encoded.bytes, text.bytes);
        EXPECT_FALSE(encoded.unshowable);
        EXPECT_FALSE(encoded.malformed);
    }
    EXPECT_EQ(encodeCp437(std::string("a\0b", 3)).bytes, std::string("a\0b", 3));
}

TEST(FactsCp437, RefusesWhatItCannotShow) {
    const struct {
        const char* text;
        std::optional<char32_t> unshowable;
        bool malformed;
    } cases[] = {
        {"5 \u20AC", U'\u20AC', false},           {"a\u2014b", U'\u2014', false},
        {"\u201CQuoted\u201D", U'\u201C', false}, {"\u00C0", U'\u00C0', false},
        {"\xE9t\xE9", std::nullopt, true},        {"\xC3", std::nullopt, true},
        {"\xED\xA0\x80", std::nullopt, true},
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text.text);
        const Cp437Text encoded = encodeCp437(text.text);
        EXPECT_EQ(encoded.unshowable, text.unshowable);
        EXPECT_EQ(encoded.malformed, text.malformed);
    }
}

TEST(FactsCp437, GivesEveryByteBackFromTheCharacterItShows) {
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte) {
        everyByte += static_cast<char>(byte);
    }
    const std::string text = decodeCp437(everyByte);
    const Cp437Text encoded = encodeCp437(text);
    EXPECT_EQ(encoded.bytes, everyByte);
    EXPECT_FALSE(encoded.unshowable);
}

// --- show -------------------------------------------------------------------------------------------

TEST(FactsShow, LaysOutThePagesAsTheInfoSheetDoes) {
    TempDir dir;
    writeSources(dir.path(), [](Entries& texas) {
        setEntry(texas, "capitol", tomlQuoted("Austin"));
        setEntry(texas, "governor", "[\"Ann W. Richards\", \"(Democrat)\"]");
        setEntry(texas, "pointsOfInterest", "[\"The Alamo, San Antonio\"]");
    });
    std::string record = packSources(dir.path()).substr(19 * recordLength, recordLength);
    record[facts::fieldOffset(facts::indexOf(facts::Field::flower))] = '\0';

    const SheetPage page1 = sheetPage(record, 1);
    const SheetPage page2 = sheetPage(record, 2);
    const SheetPage page5 = sheetPage(record, 5);
    const SheetPage page9 = sheetPage(record, 9);

    EXPECT_EQ(page1[0], "Date of                         ");
    EXPECT_EQ(page1[6], "State Capitol : Austin          ");
    EXPECT_EQ(page1[1].substr(0, 16), "Incorporation : ");
    EXPECT_EQ(page1[5], std::string(32, ' '));
    EXPECT_EQ(page2[10], "State Flower  :  X f13          ");
    EXPECT_EQ(page5[0], "Governor : Ann W. Richards      ");
    EXPECT_EQ(page5[1], "           (Democrat)           ");
    EXPECT_EQ(page9[0], "    Major Points of Interest    ");
    EXPECT_EQ(page9[2], "The Alamo, San Antonio          ");

    const std::string text = sheetText(record, *findState("TX"), 20);
    EXPECT_NE(text.find("Texas (TX), record 20, page 9 of 9"), std::string::npos);
    EXPECT_NE(text.find("14 \u2502State Capitol : Austin          \u2502"), std::string::npos);
}

TEST(FactsShow, FindsAStateByCodeOrName) {
    EXPECT_EQ(findState("TX")->name, "Texas");
    EXPECT_EQ(findState("tx")->name, "Texas");
    EXPECT_EQ(findState("new york")->postalCode, "NY");
    EXPECT_EQ(findState("West Virginia")->postalCode, "WV");
    EXPECT_FALSE(findState("Texa"));
    EXPECT_FALSE(findState("DC"));
}

// --- export -----------------------------------------------------------------------------------------

// The rows of RFC 4180 text, read as a spreadsheet reads them: CRLF ends a row, a field in quotes may hold
// commas, quotes (doubled) and line ends.
std::vector<std::vector<std::string>> csvRows(std::string_view text) {
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        std::string& cell = rows.back().back();
        if (quoted) {
            if (c == '"' && at + 1 < text.size() && text[at + 1] == '"') {
                cell += '"';
                ++at;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"' && cell.empty()) {
            quoted = true;
        } else if (c == ',') {
            rows.back().emplace_back();
        } else if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
            rows.emplace_back(1);
            ++at;
        } else {
            cell += c;
        }
    }
    EXPECT_FALSE(quoted) << "a quote left open";
    EXPECT_EQ(rows.back(), std::vector<std::string>(1)) << "the last row ends with CRLF";
    rows.pop_back();
    return rows;
}

// What the sheet shows of a field where it stands on its page (see sheetPage), less the spaces after it.
std::string shownOnSheet(std::string_view record, std::size_t field) {
    for (const facts::SheetLine& line : facts::sheetLines) {
        if (!line.field || facts::indexOf(*line.field) != field) {
            continue;
        }
        const std::string row =
            sheetPage(record, line.page).at(static_cast<std::size_t>(line.row - facts::infoAreaTop));
        std::u32string cells;
        for (std::string_view rest = row; !rest.empty();) {
            const host::Utf8Character read = host::decodeUtf8(rest);
            cells += read.codePoint;
            rest.remove_prefix(read.length);
        }
        const auto start =
            static_cast<std::size_t>(line.column - facts::infoAreaLeft + static_cast<int>(line.label.size()));
        std::u32string shown = cells.substr(start, static_cast<std::size_t>(recordFields[field].width));
        shown.erase(shown.find_last_not_of(U' ') + 1);
        std::string text;
        for (const char32_t c : shown) {
            text += utf8Of(c);
        }
        return text;
    }
    ADD_FAILURE() << "field " << field << " is on no page";
    return {};
}

TEST(FactsExport, GivesACsvRowForEachStateWithEachFieldAsTheSheetShowsIt) {
    const std::string factFile = factFileWithOddBytes();
    const std::string csv = factTable(factFile, TableFormat::csv);
    const auto rows = csvRows(csv);

    ASSERT_EQ(rows.size(), stateCodes.size() + 1);
    const std::vector<std::string>& header = rows.front();
    ASSERT_EQ(header.size(), recordFields.size() + 1);
    EXPECT_EQ(header[0], "state");
    EXPECT_EQ(header[1], "incorporation1");
    EXPECT_EQ(header[1 + facts::indexOf(facts::Field::population)], "population");
    EXPECT_EQ(header[1 + facts::indexOf(facts::Field::industry1)], "industries_1");
    EXPECT_EQ(header[1 + facts::indexOf(facts::Field::industry10)], "industries_10");
    EXPECT_EQ(header[1 + facts::indexOf(facts::Field::attorneyGeneral2)], "attorneyGeneral_2");
    EXPECT_EQ(header.back(), "pointsOfInterest_9");
    EXPECT_EQ(std::set<std::string>(header.begin(), header.end()).size(), header.size()) << "a name twice";
    for (std::size_t row = 1; row < rows.size(); ++row) {
        const StateCode& state = stateCodes[row - 1];
        SCOPED_TRACE(state.name);
        ASSERT_EQ(rows[row].size(), header.size());
        EXPECT_EQ(rows[row][0], state.name);
        const std::string record = recordOfFactFile(factFile, *recordOfState(state.name));
        for (std::size_t field = 0; field < recordFields.size(); ++field) {
            EXPECT_EQ(rows[row][field + 1], shownOnSheet(record, field)) << recordFields[field].name;
        }
    }
    // Texas holds every byte: those that show nothing are blanks, the quotes and commas are kept whole
    const std::vector<std::string>& texas = rows[1 + 42];
    ASSERT_EQ(texas[0], "Texas");
    EXPECT_EQ(texas[1 + facts::indexOf(facts::Field::capitol)], "");
    EXPECT_EQ(texas[1 + facts::indexOf(facts::Field::incorporation1)], "Dec. 29, 1845");
    EXPECT_EQ(texas[1 + facts::indexOf(facts::Field::area)], "  268,601 sq.mi");
    EXPECT_EQ(texas[1 + facts::indexOf(facts::Field::flower)], "\"Blue\\bonnet\"");
    EXPECT_EQ(texas[1 + facts::indexOf(facts::Field::nickname1)], "   Lone Star");
    EXPECT_EQ(csv.find('\n'), csv.find("\r\n") + 1) << "every line ends with CRLF";
}

TEST(FactsExport, GivesAJsonObjectForEachStateKeyedAsTheSources) {
    const std::string json = factTable(factFileWithOddBytes(), TableFormat::json);

    EXPECT_EQ(json.rfind("[\n{\"state\": \"Alabama\", \"incorporation1\": ", 0), 0U) << json.substr(0, 80);
    EXPECT_TRUE(json.ends_with("}\n]\n"));
    EXPECT_EQ(std::count(json.begin(), json.end(), '\n'), 52) << "an object a line";
    const std::size_t texas = json.find(R"({"state": "Texas")");
    ASSERT_NE(texas, std::string::npos);
    const std::string object = json.substr(texas, json.find('\n', texas) - texas);
    EXPECT_NE(object.find(", \"flower\": \"\\\"Blue\\\\bonnet\\\"\", "), std::string::npos) << object;
    EXPECT_NE(object.find(", \"capitol\": \"\", "), std::string::npos);
    EXPECT_NE(object.find(", \"bird\": [\"TX f14\", \"TX f15\"], "), std::string::npos) << object;
    // the blank line at a group's end is left out, as unpack leaves it out
    EXPECT_TRUE(object.ends_with(", \"pointsOfInterest\": [\"TX f68\", \"TX f69\", \"TX f70\", \"TX f71\", "
                                 "\"TX f72\", \"TX f73\", \"TX f74\", \"TX f75\"]},"))
        << object;
    // the universities hold every byte: a control character JSON would have escaped shows as its picture
    EXPECT_NE(object.find("\"universities\": [\" \u263A\u263B"), std::string::npos) << object;
    EXPECT_EQ(std::count_if(json.begin(), json.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\n'; }),
              0);
}

TEST(FactsExport, ReadsAShortFileAsTheProgramDoes) {
    // a file of one record: the other states' fields are empty, as the program shows them
    const std::string oneRecord = factFileWithOddBytes().substr(0, recordLength);
    const auto rows = csvRows(factTable(oneRecord, TableFormat::csv));
    ASSERT_EQ(rows.size(), stateCodes.size() + 1);
    const auto first =
        std::find_if(rows.begin() + 1, rows.end(), [](const auto& row) { return row[1] != ""; });
    ASSERT_NE(first, rows.end());
    EXPECT_EQ(std::count_if(rows.begin() + 1, rows.end(), [](const auto& row) { return row[1] != ""; }), 1);
    EXPECT_EQ((*first)[0], stateOfRecord(1)->name);
}

// --- the command ------------------------------------------------------------------------------------

#ifdef KESTOVAR_FACTS_BINARY
struct CommandResult {
    int status = -1;
    std::string output;
    std::string errors;
};

CommandResult runFacts(const TempDir& dir, const std::string& arguments) {
    const std::string command = std::string("'") + KESTOVAR_FACTS_BINARY + "' " + arguments + " >'" +
                                (dir / "stdout").string() + "' 2>'" + (dir / "stderr").string() + "'";
    const int status = std::system(command.c_str());
    CommandResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(dir / "stdout"),
                         readText(dir / "stderr")};
    fs::remove(dir / "stdout");
    fs::remove(dir / "stderr");
    return result;
}

// pack and unpack each say in one line what they wrote, so that a run that wrote something is never silent.
TEST(FactsCommand, PacksUnpacksShowsAndRefuses) {
    TempDir sources;
    TempDir out;
    TempDir again;
    writeSources(sources.path(), [](Entries& texas) { setEntry(texas, "capitol", tomlQuoted("Austin")); });
    const std::string file = (out / "kestovar.dat").string();

    const CommandResult packed = runFacts(out, "pack '" + sources.path().string() + "' '" + file + "'");
    const CommandResult unpacked = runFacts(out, "unpack '" + file + "' '" + again.path().string() + "'");
    const CommandResult shown = runFacts(out, "show '" + file + "' Texas");
    fs::remove(sources / "TX.toml");
    const CommandResult refused = runFacts(out, "pack '" + sources.path().string() + "' '" + file + ".new'");

    EXPECT_EQ(packed.status, 0) << packed.errors;
    EXPECT_EQ(packed.output, "wrote " + file +
                                 ": 50 records of 1681 bytes, one for each state, from the "
                                 "sources in " +
                                 sources.path().string() + "\n");
    EXPECT_EQ(unpacked.status, 0) << unpacked.errors;
    EXPECT_EQ(unpacked.output, "wrote 50 sources into " + again.path().string() +
                                   ", one <postal code>.toml for each state, from the records of " + file +
                                   "\n");
    EXPECT_EQ(fileNames(again.path()).size(), 50U);
    EXPECT_EQ(packed.errors + unpacked.errors, "");
    EXPECT_EQ(shown.status, 0) << shown.errors;
    EXPECT_NE(shown.output.find("State Capitol : Austin"), std::string::npos) << shown.output;
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.output, "") << "a refusal says nothing of what it wrote";
    EXPECT_NE(refused.errors.find("Texas: no source"), std::string::npos) << refused.errors;
    EXPECT_NE(refused.errors.find("nothing written"), std::string::npos) << refused.errors;
    EXPECT_EQ(fileNames(out.path()), std::vector<std::string>{"kestovar.dat"});
}

// find answers as grep does: 0 when it found a fact, 1 when none, 2 when it could not look; export prints
// the table or refuses. Both read the bundled fact file when none is named.
TEST(FactsCommand, FindsAndExportsWithTheStatusAScriptTellsThemApartBy) {
    TempDir sources;
    TempDir out;
    writeSources(sources.path(), [](Entries& texas) { setEntry(texas, "capitol", tomlQuoted("Austin")); });
    const std::string file = (out / "kestovar.dat").string();
    ASSERT_EQ(runFacts(out, "pack '" + sources.path().string() + "' '" + file + "'").status, 0);

    const CommandResult capitol = runFacts(out, "find 'state capitol austin' '" + file + "'");
    const CommandResult asJson = runFacts(out, "find Austin '" + file + "' --json");
    const CommandResult none = runFacts(out, "find zzzz '" + file + "'");
    const CommandResult noFile = runFacts(out, "find Austin '" + (out / "missing.dat").string() + "'");
    const CommandResult noQuery = runFacts(out, "find");
    const CommandResult bundled = runFacts(out, "find bulls");
    const CommandResult csv = runFacts(out, "export --format csv '" + file + "'");
    const CommandResult json = runFacts(out, "export --format JSON '" + file + "'");
    const CommandResult noFormat = runFacts(out, "export '" + file + "'");
    const CommandResult exportNoFile =
        runFacts(out, "export --format json '" + (out / "missing.dat").string() + "'");

    EXPECT_EQ(capitol.status, 0) << capitol.errors;
    EXPECT_EQ(capitol.output, "Texas\t1\tState Capitol\tAustin\n");
    EXPECT_EQ(asJson.status, 0) << asJson.errors;
    EXPECT_EQ(asJson.output, "[\n{\"state\": \"Texas\", \"code\": \"TX\", \"page\": 1, \"label\": "
                             "\"State Capitol\", \"value\": \"Austin\"}\n]\n");
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.output + none.errors, "");
    EXPECT_EQ(noFile.status, 2);
    EXPECT_NE(noFile.errors.find("missing.dat"), std::string::npos) << noFile.errors;
    EXPECT_EQ(noQuery.status, 2);
    EXPECT_EQ(bundled.status, 0) << bundled.errors;
    EXPECT_EQ(bundled.output, "Illinois\t6\tBasketball Teams\tChicago Bulls\n");
    EXPECT_EQ(csv.status, 0) << csv.errors;
    EXPECT_EQ(std::count(csv.output.begin(), csv.output.end(), '\n'), 51);
    EXPECT_NE(csv.output.find("\r\nTexas,"), std::string::npos);
    EXPECT_EQ(json.status, 2) << "the format is named in lower case";
    EXPECT_NE(json.errors.find("csv"), std::string::npos) << json.errors;
    EXPECT_EQ(noFormat.status, 2);
    EXPECT_NE(noFormat.errors.find("--format"), std::string::npos) << noFormat.errors;
    EXPECT_EQ(exportNoFile.status, 1);
    EXPECT_EQ(exportNoFile.output, "");
    EXPECT_NE(exportNoFile.errors.find("missing.dat"), std::string::npos) << exportNoFile.errors;
    EXPECT_EQ(exportNoFile.errors.find("nothing written"), std::string::npos) << "export writes no file";
}
#endif

} // namespace
} // namespace kestovar::facts_tool
