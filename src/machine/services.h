#pragma once

#include "machine/display.h"
#include "machine/failure.h"
#include "machine/front_end.h"
#include "machine/go_to_place.h"
#include "machine/input_queue.h"
#include "machine/input_source.h"
#include "machine/key_buffer.h"
#include "machine/pointer.h"
#include "machine/record_file.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestovar::machine {

// A file handed to the machine in memory: its bare name and its bytes.
struct MemoryFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// What a run of the machine is given from outside.
struct MachineOptions {
    // The program's current directory: its bare file names are looked for here.
    std::filesystem::path dataDir = ".";
    // Files the program opens by a bare name that are somewhere else, each by that name: a fact file of
    // the user's own, which the program still opens as its one fact file name.
    std::map<std::string, std::filesystem::path, std::less<>> filesElsewhere;
    // The program's files in memory instead of the data folder, for a machine without a file system (the
    // browser page). When set, a bare name is looked for among these only (a name not here is a missing
    // file) and they are read, never written: a missing record file is opened empty and stays so.
    std::optional<std::vector<MemoryFile>> memoryFiles;
    // Input typed ahead of the front end's, asked before it whenever the queue is empty; none when null.
    // Not owned: it outlives the services.
    InputSource* typedAhead = nullptr;
    // Receives one line per event (key, bell, picture load, mode change, end of the run), when set.
    std::function<void(std::string_view line)> trace;
    // How the trace names the place of a request to go to one, by its number ("TX"): the names are the
    // program's, not the machine's. The number itself when unset.
    std::function<std::string(int place)> placeName;
    // Receives each failure that ends the run, to tell the person running the program, when set.
    std::function<void(const Failure& failure)> reportError;
};

// A key as the program takes it: the key string pollKey gives for it.
struct KeyInput {
    std::string key;
    bool operator==(const KeyInput&) const = default;
};

// What the program's wait for input returns, one alternative for each kind: a key, an event of the
// pointer, its place in the screen's pixels (graphics modes) or cells (text mode), or a request to go to a
// place (see GoToPlace). A new kind of input is one more alternative, which each reader of input then
// takes or passes over.
using Input = std::variant<KeyInput, PointerEvent, GoToPlace>;

class ServicesTestAccess;

// The machine as the program sees it: screen, keyboard, bell, record files and the end of the run. Every
// service that fails throws Failure, the one failure type, and only the entry that runs the program catches
// it. Nothing here keeps a reference to what the program passes in.
class Services {
  public:
    Services(FrontEnd& frontEnd, MachineOptions options);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // Screen: the calls of the adapter (see Display). They throw Failure("Illegal function call") for a
    // position, mode or colour the adapter does not have; nothing is shown until the next key wait.
    void setScreenMode(int mode);
    void hideKeyLine() { display_.hideKeyLine(); }
    void clearScreen() { display_.clearScreen(); }
    void setColors(int backgroundOrInk, int paletteOrPaper) {
        display_.setColors(backgroundOrInk, paletteOrPaper);
    }
    void plotPoint(int x, int y, int colour) { display_.plotPoint(x, y, colour); }
    void runDrawString(std::string_view drawString) { display_.runDrawString(drawString); }
    void locate(int row, int column) { display_.locate(row, column); }
    void printText(std::string_view text) { display_.printText(text); }
    void printLine(std::string_view text) { display_.printLine(text); }
    // What BASIC's PEEK reads in the screen's segment: the display memory as it is now. The view lives as
    // long as the services; it changes with every screen call.
    const VideoMemory& screenMemory() const { return display_.memory(); }
    // BASIC's POINT: the colour number of a pixel in the graphics modes, -1 off the screen. Throws
    // Failure("Illegal function call") in text mode.
    int point(int x, int y) const {
        if (!display_.isGraphics()) {
            throw Failure(ErrorCode::illegalFunctionCall, "POINT in text mode");
        }
        if (x < 0 || y < 0 || x >= display_.pixelWidth() || y >= display_.pixelHeight()) {
            return -1;
        }
        return display_.pixel(x, y);
    }
    // Reads the picture file of that bare name in the data folder into display memory. Throws Failure
    // ("File not found", "Bad file mode") when it is missing or shorter than its header says.
    void loadPicture(std::string_view name);

    // Keyboard and bell. pollKey returns at once: the next key string from the type-ahead buffer, or an
    // empty string. waitForKey shows the screen and sleeps until a key comes, then returns what a loop of
    // pollKey calls would have returned first; it ends the run (RunEnded) when no key will ever come.
    // A program that reads only keys has no mouse driver: the pointer's events that came before the key
    // are passed over.
    std::string pollKey();
    std::string waitForKey();
    // The console bell.
    void beep();

    // Keyboard and pointer together, for a program with a mouse driver: pollInput returns at once, the next
    // key or pointer event in the order they came, or nothing; waitForInput shows the screen and sleeps
    // until one comes, and ends the run (RunEnded) when none ever will.
    std::optional<Input> pollInput();
    Input waitForInput();

    // Record files, by file number. openRecordFile creates a missing file empty and throws Failure
    // ("Path/File access error") when it can be neither opened nor created; defineFields throws "FIELD
    // overflow" when the widths exceed the record; readRecord throws "Bad record number" below 1. A field is
    // a view into the file's record buffer: it shows the bytes of the last record read and lives as long as
    // the file.
    void openRecordFile(int number, std::string_view name, std::size_t recordLength);
    void defineFields(int number, std::span<const int> widths);
    void readRecord(int number, std::int32_t recordNumber);
    std::string_view field(int number, std::size_t index) const;

    // Closes every file and ends the run with status 0 (throws RunEnded), leaving the screen as it is.
    [[noreturn]] void endProgram();

    // Writes the failure's report on the screen at the cursor, hands it to reportError, waits for one fresh
    // key and returns the exit status of a failed run.
    int reportFailure(const Failure& failure);
    // The last steps of every run, after the front end has finished: the input source's last look at the
    // screen and the trace's "exit" line. Returns the run's exit status, which the source may turn into a
    // failure's.
    int finishRun(int status);

    // The screen as it is now, for the front end's last look at it.
    const Display& display() const { return display_; }

    static constexpr int failureExitStatus = 1;

  private:
    // Tests and benchmarks reach display memory and the keyboard through this one seam
    // (tests/support/services_test_access.h); the program cannot.
    friend class ServicesTestAccess;

    // The input that comes next, without waiting; a program without a mouse driver (keysOnly) is handed
    // keys alone, and whatever else came is passed over.
    std::optional<Input> nextInput(bool keysOnly);
    // Shows the screen and sleeps until nextInput has something; ends the run when nothing will come.
    Input waitForNext(bool keysOnly);
    std::optional<QueuedInput> takeInput();
    PointerEvent onScreenGrid(PointerEvent event) const;
    void trace(std::string_view line) const;
    std::string goToTraceLine(const GoToPlace& request) const;
    RecordFile& recordFile(int number) const;
    std::filesystem::path pathOf(std::string_view name) const;
    // The file of that name among the memory files; null when it is not there.
    const MemoryFile* memoryFile(std::string_view name) const;

    FrontEnd& frontEnd_;
    MachineOptions options_;
    Display display_;
    InputQueue input_;
    std::map<int, std::unique_ptr<RecordFile>> files_;
    std::vector<std::uint8_t> pictureBuffer_;
};

} // namespace kestovar::machine
