#include "kestovar/version.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <string>

namespace kestovar {
namespace {

struct Program {
    const char* name;
    const char* path;
};

void PrintTo(const Program& program, std::ostream* out) {
    *out << program.name;
}

class VersionOption : public ::testing::TestWithParam<Program> {};

TEST_P(VersionOption, PrintsTheProjectVersionAndLeaves) {
    const auto run = testing::runCommand({GetParam().path, "--version"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.out, std::string(GetParam().name) + " " + std::string(version) + "\n");
    EXPECT_EQ(run.errors, "");
}

// Every program this build makes.
const Program programs[] = {
    {"kestovar", KESTOVAR_BINARY},
#ifdef KESTOVAR_FACTS_BINARY
    {"kestovar-facts", KESTOVAR_FACTS_BINARY},
#endif
#ifdef KESTOVAR_PICTURE_BINARY
    {"kestovar-picture", KESTOVAR_PICTURE_BINARY},
#endif
};

INSTANTIATE_TEST_SUITE_P(Programs, VersionOption, ::testing::ValuesIn(programs),
                         [](const auto& testCase) { return testing::testNameOf(testCase.param.name); });

} // namespace
} // namespace kestovar
