// The browser entry. The page has the six data files in hand before this runs (fetched beside it, or
// carried inside the single-file page) and gives them to the program in memory, each first checked as the
// data tools check it: a server's error page or a file of the wrong kind is refused with its reason on the
// page, and the program goes on without it, as without a missing file.
#include "app/command_keys.h"
#include "app/run_program.h"
#include "facts/record_layout.h"
#include "frontends/web/web_front_end.h"
#include "machine/decimal.h"
#include "machine/picture_file.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace kestovar;

// "0xFD", "0xB800": written by hand rather than with printf, whose formatting code the page would carry.
std::string hex(unsigned value, int digits) {
    std::string text = "0x";
    for (int digit = digits - 1; digit >= 0; --digit) {
        text += "0123456789ABCDEF"[(value >> (4 * digit)) & 0xFU];
    }
    return text;
}

unsigned le16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | static_cast<unsigned>(bytes[at + 1]) << 8;
}

// What is wrong with a picture file for the program, which loads each as the whole display memory; empty
// when nothing is.
std::string pictureProblem(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < machine::pictureHeaderSize) {
        return "it has " + machine::decimal(bytes.size()) + " bytes, fewer than the 7 of a picture header";
    }
    if (bytes[0] != machine::pictureTag) {
        return "its first byte is " + hex(bytes[0], 2) + ", not the picture tag 0xFD";
    }
    const unsigned segment = le16(bytes, 1);
    const unsigned offset = le16(bytes, 3);
    const unsigned length = le16(bytes, 5);
    if (segment != machine::videoSegment || offset != 0) {
        return "it loads at " + hex(segment, 4) + ":" + hex(offset, 4) +
               ", not at the start of the display memory 0xB800:0x0000";
    }
    if (length != machine::videoMemorySize) {
        return "it holds " + machine::decimal(length) + " bytes, not the " +
               machine::decimal(machine::videoMemorySize) + " of the whole display memory";
    }
    if (bytes.size() - machine::pictureHeaderSize < length) {
        return "its header promises " + machine::decimal(length) + " bytes but it has only " +
               machine::decimal(bytes.size() - machine::pictureHeaderSize) + " after it";
    }
    return {};
}

std::string factFileProblem(const std::vector<std::uint8_t>& bytes) {
    constexpr std::size_t records = facts::lastRecord - facts::firstRecord + 1;
    if (bytes.size() % facts::recordLength != 0 || bytes.size() > records * facts::recordLength) {
        return "it is " + machine::decimal(bytes.size()) +
               " bytes, not a whole number of records (a fact file " + "holds " + machine::decimal(records) +
               " records of " + machine::decimal(facts::recordLength) + " bytes, " +
               machine::decimal(records * facts::recordLength) + " in all)";
    }
    return {};
}

// The files the program can use; each of the others is refused on the page with its reason.
std::vector<machine::MemoryFile> checkedDataFiles(std::vector<machine::MemoryFile> files) {
    std::vector<machine::MemoryFile> usable;
    for (machine::MemoryFile& file : files) {
        const std::string problem =
            file.name == facts::factFileName ? factFileProblem(file.bytes) : pictureProblem(file.bytes);
        if (problem.empty()) {
            usable.push_back(std::move(file));
        } else {
            frontends::web::refuseDataFile(file.name, problem);
        }
    }
    return usable;
}

std::vector<machine::KeyPress> commandKeys() {
    std::vector<machine::KeyPress> keys;
    keys.reserve(app::commandKeyTable.size());
    for (const app::CommandKeyRow& row : app::commandKeyTable) {
        keys.push_back(row.key);
    }
    return keys;
}

} // namespace

// Only memory running out throws past the program's own catch of its failures; it ends the run as an abort,
// which the page shows as "The program stopped".
int main() { // NOLINT(bugprone-exception-escape)
    const std::vector<machine::KeyPress> programKeys = commandKeys();
    frontends::web::WebFrontEnd frontEnd(programKeys);
    machine::MachineOptions options;
    options.memoryFiles = checkedDataFiles(frontends::web::takePageDataFiles());
    options.reportError = [](const machine::Failure& failure) {
        std::string report = std::string("kestovar: ") + failure.what();
        if (!failure.detail().empty()) {
            report += ": " + failure.detail();
        }
        frontends::web::reportToConsole(report);
    };
    return app::runProgram(frontEnd, std::move(options));
}
