#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace kestovar::machine {

// The error numbers double as the location shown in the failure report, so that the same failure always
// reports the same address.
enum class ErrorCode : std::uint8_t {
    illegalFunctionCall = 5,
    fieldOverflow = 50,
    badFileNumber = 52,
    fileNotFound = 53,
    badFileMode = 54,
    deviceIoError = 57,
    badRecordNumber = 63,
    permissionDenied = 70,
    pathFileAccessError = 75,
};

const char* messageOf(ErrorCode code);

// The one failure type of the services: it ends the program with the service layer's report.
class Failure : public std::runtime_error {
  public:
    explicit Failure(ErrorCode code, std::string detail = {});
    // A failure to read or open a file of the program's: its detail is the file's path.
    static Failure ofFile(ErrorCode code, std::string path);

    ErrorCode code() const { return code_; }
    // What went wrong beyond the message itself (a file name, the offending DrawString); shown only on
    // standard error, never on the emulated screen.
    const std::string& detail() const { return detail_; }
    // The file the failure is about, or empty: a window's title or a terminal's can name it, since the
    // report on the screen does not.
    const std::string& file() const { return file_; }

  private:
    ErrorCode code_;
    std::string detail_;
    std::string file_;
};

// "1000:0035" style location of a failure in the report.
std::string failureAddress(ErrorCode code);
// The report as the console shows it, line breaks as '\n'.
std::string failureReportText(const Failure& failure);

// Not a failure: the run is over (the program called endProgram, or no input will ever come).
struct RunEnded {
    int status = 0;
};

} // namespace kestovar::machine
