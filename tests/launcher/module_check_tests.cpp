/*
 * Gives moduleProblem a real shared object, then copies of it cut short or with one header byte
 * changed, and lastly a missing file and a folder. An empty result means that the module is
 * accepted; otherwise the message has to hold the expected piece, and for the damaged copies it
 * has to begin with the path. The original is the C library already loaded in the test program, so
 * its kind of machine is the right one.
 */
#include "launcher/module_check.h"
#include "support/host_support.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kestovar::frontends {
namespace {

// A real shared object of this machine: the C library the tests run with.
std::filesystem::path cLibrary() {
    Dl_info info{};
    // dladdr finds the loaded object that holds fopen. EXPECT is used because ASSERT cannot stand
    // in a function that returns a value.
    EXPECT_NE(::dladdr(reinterpret_cast<void*>(&std::fopen), &info), 0);
    return info.dli_fname;
}

TEST(ModuleProblem, AWholeSharedObjectPassesAndEveryDamagedOneIsRefusedBeforeItIsMapped) {
    const std::vector<std::uint8_t> whole = testing::readBytes(cLibrary());
    // The cases below cut at 100,000 bytes and write into the header, so a smaller library would
    // make them meaningless or read past its end.
    ASSERT_GT(whole.size(), 200000U);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string problem; // a piece of it; empty: none
    };
    // Works on a copy, so one change does not carry over into the next case. e_machine and e_type
    // are two bytes wide; on a little-endian machine the byte replaced is the low one.
    auto changed = [&whole](std::size_t offset, std::uint8_t value) {
        std::vector<std::uint8_t> bytes = whole;
        bytes[offset] = value;
        return bytes;
    };
    const std::vector<Case> cases = {
        {"whole", whole, ""},
        {"1,000 bytes", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 1000),
         "is cut short (1000 bytes"},
        {"100,000 bytes", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 100000),
         "is cut short (100000 bytes"},
        {"all but its last byte", std::vector<std::uint8_t>(whole.begin(), whole.end() - 1), "is cut short"},
        {"the ELF header cut", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 40),
         "not a whole ELF file: 40 bytes"},
        {"empty", {}, "not a whole ELF file: 0 bytes"},
        {"text", std::vector<std::uint8_t>(100, 'x'), "is not an ELF file"},
        {"32-bit", changed(EI_CLASS, ELFCLASS32), "for another kind of machine"},
        {"another machine", changed(offsetof(Elf64_Ehdr, e_machine), EM_68K), "for another kind of machine"},
        {"a program, not a shared object", changed(offsetof(Elf64_Ehdr, e_type), ET_EXEC),
         "not a shared object"},
    };
    testing::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = dir / "module.so";
        testing::writeBytes(path, c.bytes);
        const std::string problem = moduleProblem(path);
        if (c.problem.empty()) {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
            EXPECT_EQ(problem.rfind(path.string(), 0), 0U) << "the file is named first: " << problem;
        }
    }
    EXPECT_NE(moduleProblem(dir / "missing.so").find("cannot be read: No such file or directory"),
              std::string::npos);
    EXPECT_NE(moduleProblem(dir.path()).find("cannot be read: not a regular file"), std::string::npos);
}

} // namespace
} // namespace kestovar::frontends
