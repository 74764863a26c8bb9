#include "machine/services.h"

#include "host/host_file.h"
#include "machine/decimal.h"
#include "machine/picture_file.h"

#include <algorithm>
#include <cstdio>
#include <variant>

namespace kestovar::machine {

namespace {

ErrorCode failureOfRead(host::HostFileError error) {
    switch (error) {
    case host::HostFileError::notFound:
        return ErrorCode::fileNotFound;
    case host::HostFileError::permissionDenied:
        return ErrorCode::permissionDenied;
    case host::HostFileError::notRegular:
        return ErrorCode::pathFileAccessError;
    default:
        return ErrorCode::deviceIoError;
    }
}

// Reads the file into the buffer, which keeps its capacity from one load to the next. A folder, FIFO or
// device is refused before anything could wait on it.
void readPictureBytes(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes) {
    const host::HostFileRead read =
        host::readHostFile(path, maxPictureFileBytes, bytes, host::OverBound::readTheStart);
    if (read.error != host::HostFileError::none) {
        throw Failure::ofFile(failureOfRead(read.error), path.string());
    }
}

} // namespace

Services::Services(FrontEnd& frontEnd, MachineOptions options)
    : frontEnd_(frontEnd), options_(std::move(options)) {}

Services::~Services() = default;

void Services::setScreenMode(int mode) {
    display_.setScreenMode(mode);
    trace("mode " + decimal(mode));
}

std::filesystem::path Services::pathOf(std::string_view name) const {
    if (const auto elsewhere = options_.filesElsewhere.find(name);
        elsewhere != options_.filesElsewhere.end()) {
        return elsewhere->second;
    }
    return options_.dataDir / std::string(name);
}

const MemoryFile* Services::memoryFile(std::string_view name) const {
    for (const MemoryFile& file : *options_.memoryFiles) {
        if (file.name == name) {
            return &file;
        }
    }
    return nullptr;
}

void Services::loadPicture(std::string_view name) {
    if (options_.memoryFiles) {
        const MemoryFile* file = memoryFile(name);
        if (!file) {
            throw Failure::ofFile(ErrorCode::fileNotFound, std::string(name));
        }
        storePicture(viewPictureFile(file->bytes), display_);
    } else {
        readPictureBytes(pathOf(name), pictureBuffer_);
        storePicture(viewPictureFile(pictureBuffer_), display_);
    }
    trace("load " + std::string(name));
}

std::optional<QueuedInput> Services::takeInput() {
    if (input_.empty() && options_.typedAhead) {
        options_.typedAhead->typeAhead(input_, display_);
    }
    if (input_.empty()) {
        frontEnd_.pumpInput(input_);
    }
    return input_.pop();
}

std::optional<Input> Services::nextInput(bool keysOnly) {
    for (;;) {
        const auto next = takeInput();
        if (!next) {
            return std::nullopt;
        }
        if (const KeyPress* key = std::get_if<KeyPress>(&*next)) {
            if (options_.trace) {
                trace("key " + tokenForKey(*key)); // the name is worked out only for a trace that is kept
            }
            return KeyInput{keyString(*key)};
        }
        if (keysOnly) {
            continue;
        }
        if (const GoToPlace* request = std::get_if<GoToPlace>(&*next)) {
            if (options_.trace) {
                trace(goToTraceLine(*request));
            }
            return *request;
        }
        const PointerEvent event = onScreenGrid(std::get<PointerEvent>(*next));
        if (options_.trace) {
            trace(traceLineOf(event));
        }
        return event;
    }
}

Input Services::waitForNext(bool keysOnly) {
    // A front end that reports every screen is shown the one each wait starts on, even when input typed
    // ahead answers it at once; the others only the screens that wait.
    const bool everyWait = frontEnd_.presentsEveryWait();
    if (everyWait) {
        frontEnd_.present(display_);
    }
    for (;;) {
        if (std::optional<Input> input = nextInput(keysOnly)) {
            return std::move(*input);
        }
        if (!everyWait) {
            frontEnd_.present(display_);
        }
        if (!frontEnd_.waitForInput(input_)) {
            throw RunEnded{frontEnd_.inputEndedStatus()};
        }
    }
}

std::string Services::pollKey() {
    std::optional<Input> input = nextInput(true);
    return input ? std::get<KeyInput>(std::move(*input)).key : std::string();
}

std::string Services::waitForKey() {
    return std::get<KeyInput>(waitForNext(true)).key;
}

PointerEvent Services::onScreenGrid(PointerEvent event) const {
    // The mouse driver keeps the pointer on the screen, and in text mode counts its character cells.
    event.x = std::clamp(event.x, 0, display_.pixelWidth() - 1);
    event.y = std::clamp(event.y, 0, display_.pixelHeight() - 1);
    if (!display_.isGraphics()) {
        event.x /= cellPixels;
        event.y /= cellPixels;
    }
    return event;
}

std::optional<Input> Services::pollInput() {
    return nextInput(false);
}

Input Services::waitForInput() {
    return waitForNext(false);
}

void Services::beep() {
    trace("bell");
    frontEnd_.bell();
}

void Services::openRecordFile(int number, std::string_view name, std::size_t recordLength) {
    if (files_.contains(number)) {
        throw Failure(ErrorCode::badFileNumber, "file number already open");
    }
    if (options_.memoryFiles) {
        const MemoryFile* file = memoryFile(name);
        files_[number] = std::make_unique<RecordFile>(file ? std::span<const std::uint8_t>(file->bytes)
                                                           : std::span<const std::uint8_t>{},
                                                      recordLength);
        return;
    }
    files_[number] = std::make_unique<RecordFile>(pathOf(name), recordLength);
}

RecordFile& Services::recordFile(int number) const {
    const auto found = files_.find(number);
    if (found == files_.end()) {
        throw Failure(ErrorCode::badFileNumber);
    }
    return *found->second;
}

void Services::defineFields(int number, std::span<const int> widths) {
    recordFile(number).defineFields(widths);
}

void Services::readRecord(int number, std::int32_t recordNumber) {
    recordFile(number).readRecord(recordNumber);
}

std::string_view Services::field(int number, std::size_t index) const {
    return recordFile(number).field(index);
}

void Services::endProgram() {
    files_.clear();
    throw RunEnded{0};
}

int Services::reportFailure(const Failure& failure) {
    const std::string report = failureReportText(failure);
    for (char c : report) {
        if (c == '\n') {
            display_.lineBreak();
        } else {
            display_.printText(std::string_view(&c, 1));
        }
    }
    display_.lineBreak();
    display_.printText("Hit any key to return to system");
    if (options_.reportError) {
        options_.reportError(failure);
    }

    input_.clear();
    frontEnd_.pumpInput(input_);
    input_.clear();
    frontEnd_.present(display_);
    // Any key ends the wait, and so does a press of the pointer; a turn of the wheel does not.
    while (frontEnd_.waitForInput(input_)) {
        const auto next = input_.pop();
        const PointerEvent* event = next ? std::get_if<PointerEvent>(&*next) : nullptr;
        if (!event || isPress(event->action)) {
            break;
        }
    }
    display_.lineBreak();
    return failureExitStatus;
}

int Services::finishRun(int status) {
    if (options_.typedAhead) {
        status = options_.typedAhead->finishRun(display_, status);
    }
    trace("exit " + decimal(status));
    return status;
}

std::string Services::goToTraceLine(const GoToPlace& request) const {
    std::string line =
        "goto " + (options_.placeName ? options_.placeName(request.place) : decimal(request.place));
    if (request.page > 0) {
        line += " page " + decimal(request.page);
    }
    return line;
}

void Services::trace(std::string_view line) const {
    if (options_.trace) {
        options_.trace(line);
    }
}

} // namespace kestovar::machine
