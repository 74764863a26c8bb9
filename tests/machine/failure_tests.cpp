#include "machine/failure.h"
#include "support/machine_support.h"

#include <gtest/gtest.h>

#include <string>

namespace kestovar::machine {
namespace {

// Every failure the services raise, with its number, its message and its report written out in full, so
// that a changed word, number or address shows here.
struct FailureCase {
    ErrorCode code;
    int number;
    const char* message;
    const char* report;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.message;
}

class FailureText : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailureText, IsTheMessageAndTheAddressOfItsNumber) {
    const FailureCase& c = GetParam();
    EXPECT_EQ(static_cast<int>(c.code), c.number);
    EXPECT_STREQ(messageOf(c.code), c.message);
    const Failure failure(c.code, "detail for standard error");
    EXPECT_STREQ(failure.what(), c.message);
    EXPECT_EQ(failure.code(), c.code);
    EXPECT_EQ(failure.detail(), "detail for standard error");
    EXPECT_EQ(failureReportText(failure), c.report) << "the detail is never on the screen";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(EveryCode, FailureText, ::testing::Values(
    FailureCase{ErrorCode::illegalFunctionCall, 5, "Illegal function call",
                "\nIllegal function call in module KESTOVAR at address 1000:0050\n"},
    FailureCase{ErrorCode::fieldOverflow, 50, "FIELD overflow",
                "\nFIELD overflow in module KESTOVAR at address 1000:0320\n"},
    FailureCase{ErrorCode::badFileNumber, 52, "Bad file number",
                "\nBad file number in module KESTOVAR at address 1000:0340\n"},
    FailureCase{ErrorCode::fileNotFound, 53, "File not found",
                "\nFile not found in module KESTOVAR at address 1000:0350\n"},
    FailureCase{ErrorCode::badFileMode, 54, "Bad file mode",
                "\nBad file mode in module KESTOVAR at address 1000:0360\n"},
    FailureCase{ErrorCode::deviceIoError, 57, "Device I/O error",
                "\nDevice I/O error in module KESTOVAR at address 1000:0390\n"},
    FailureCase{ErrorCode::badRecordNumber, 63, "Bad record number",
                "\nBad record number in module KESTOVAR at address 1000:03F0\n"},
    FailureCase{ErrorCode::permissionDenied, 70, "Permission denied",
                "\nPermission denied in module KESTOVAR at address 1000:0460\n"},
    FailureCase{ErrorCode::pathFileAccessError, 75, "Path/File access error",
                "\nPath/File access error in module KESTOVAR at address 1000:04B0\n"}),
    [](const auto& testCase) { return testing::testNameOf(testCase.param.message); });
// clang-format on

} // namespace
} // namespace kestovar::machine
