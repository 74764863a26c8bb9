#include "machine/failure.h"

#include <string_view>

namespace kestovar::machine {

const char* messageOf(ErrorCode code) {
    switch (code) {
    case ErrorCode::illegalFunctionCall:
        return "Illegal function call";
    case ErrorCode::fieldOverflow:
        return "FIELD overflow";
    case ErrorCode::badFileNumber:
        return "Bad file number";
    case ErrorCode::fileNotFound:
        return "File not found";
    case ErrorCode::badFileMode:
        return "Bad file mode";
    case ErrorCode::deviceIoError:
        return "Device I/O error";
    case ErrorCode::permissionDenied:
        return "Permission denied";
    case ErrorCode::badRecordNumber:
        return "Bad record number";
    case ErrorCode::pathFileAccessError:
        return "Path/File access error";
    }
    return "Internal error";
}

Failure::Failure(ErrorCode code, std::string detail)
    : std::runtime_error(messageOf(code)), code_(code), detail_(std::move(detail)) {}

Failure Failure::ofFile(ErrorCode code, std::string path) {
    Failure failure(code, path);
    failure.file_ = std::move(path);
    return failure;
}

std::string failureAddress(ErrorCode code) {
    constexpr std::string_view hexDigits = "0123456789ABCDEF";
    const unsigned offset = static_cast<unsigned>(code) * 0x10;
    std::string text = "1000:";
    for (int shift = 12; shift >= 0; shift -= 4) {
        text += hexDigits[(offset >> shift) & 0xF];
    }
    return text;
}

std::string failureReportText(const Failure& failure) {
    std::string report = "\n";
    report += failure.what();
    report += " in module KESTOVAR at address ";
    report += failureAddress(failure.code());
    report += '\n';
    return report;
}

} // namespace kestovar::machine
