#include "host/output_file.h"
#include "support/host_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace kestovar::host {
namespace {

using testing::DiskFullAfter;
using testing::fileNamesIn;
using testing::TempDir;

TEST(OutputFile, AppearsUnderItsNameOnlyWhenCommitted) {
    // Given a folder with an old version of the file
    TempDir dir;
    testing::writeBytes(dir / "out.txt", {'o', 'l', 'd'});
    // When a new version is written but not yet committed
    OutputFile file(dir / "out.txt");
    ASSERT_TRUE(file.open());
    file.write("new text");
    // Then the old one is still there, alone
    EXPECT_EQ(testing::readBytes(dir / "out.txt"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(fileNamesIn(dir.path()), std::vector<std::string>{"out.txt"});
    // And after the commit the new one has taken its name
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_EQ(testing::readBytes(dir / "out.txt").size(), 8U);
    EXPECT_EQ(fileNamesIn(dir.path()), std::vector<std::string>{"out.txt"});
}

TEST(OutputFile, LeavesNothingWhenDroppedUncommitted) {
    TempDir dir;
    {
        OutputFile file(dir / "out.txt");
        ASSERT_TRUE(file.open());
        file.write("half");
    }
    EXPECT_TRUE(fileNamesIn(dir.path()).empty());
}

TEST(OutputFile, AFullDiskLeavesTheTargetAsItWasAndSaysWhy) {
    // Given an old file and a disk that takes no more than 100 bytes in a file
    TempDir dir;
    testing::writeBytes(dir / "out.png", {'o', 'l', 'd'});
    std::string error;
    {
        const DiskFullAfter full(100);
        error = writeWholeFile(dir / "out.png", std::string(1000, 'x'));
    }
    // Then the write fails naming the file and the reason, and the old file is untouched and alone
    EXPECT_NE(error.find("out.png"), std::string::npos) << error;
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    EXPECT_EQ(testing::readBytes(dir / "out.png"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(fileNamesIn(dir.path()), std::vector<std::string>{"out.png"});
}

struct TargetCase {
    const char* name;
    const char* path;
};

void PrintTo(const TargetCase& c, std::ostream* out) {
    *out << c.path;
}

class OddTargets : public ::testing::TestWithParam<TargetCase> {};

TEST_P(OddTargets, AreRefusedAndNeverReplaced) {
    // /dev/full takes no bytes at all, and renaming over a device node would replace it.
    const std::string error = writeWholeFile(GetParam().path, "data");
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::exists(GetParam().path));
    EXPECT_FALSE(std::filesystem::is_regular_file(GetParam().path));
}

INSTANTIATE_TEST_SUITE_P(Targets, OddTargets,
                         ::testing::Values(TargetCase{"DeviceFull", "/dev/full"},
                                           TargetCase{"DeviceNull", "/dev/null"},
                                           TargetCase{"Folder", "/tmp"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(OutputFile, PreparedFilesAreAllOrNone) {
    // Given three files of which the last cannot be written
    TempDir dir;
    std::vector<std::unique_ptr<OutputFile>> files;
    bool allPrepared = true;
    {
        const DiskFullAfter full(64);
        for (const std::size_t size : std::initializer_list<std::size_t>{10, 20, 200}) {
            auto& file = files.emplace_back(std::make_unique<OutputFile>(dir / ("f" + std::to_string(size))));
            ASSERT_TRUE(file->open());
            file->write(std::string(size, 'x'));
            allPrepared = file->prepare() && allPrepared;
        }
    }
    // When the writer gives up because one was not prepared
    EXPECT_FALSE(allPrepared);
    files.clear();
    // Then no file of the three is there, nor any temporary one
    EXPECT_TRUE(fileNamesIn(dir.path()).empty());
}

} // namespace
} // namespace kestovar::host

namespace kestovar::host {
namespace {

// The longest name a folder can hold, 255 bytes on Linux file systems.
std::string longestName(const std::string& extension) {
    return std::string(255 - extension.size(), 'n') + extension;
}

// Whatever the target's name, the temporary file beside it has a name the folder can hold.
TEST(OutputFile, WritesUnderTheLongestLegalName) {
    for (const Existing existing : {Existing::replace, Existing::keep}) {
        const TempDir dir;
        const std::string name = longestName(".png");
        EXPECT_EQ(writeWholeFile(dir / name, "bytes", existing), "");
        EXPECT_EQ(fileNamesIn(dir.path()), std::vector<std::string>{name});
    }
}

// A kept file never replaces what has the name, not even a file put there after it was opened; the
// temporary file goes and the other file is as it was.
TEST(OutputFile, KeptNeverReplacesAFileThatIsThere) {
    const TempDir dir;
    testing::writeBytes(dir / "taken.txt", {'o', 'l', 'd'});
    const std::string refused = writeWholeFile(dir / "taken.txt", "new", Existing::keep);
    EXPECT_NE(refused.find("taken.txt: it is there already"), std::string::npos) << refused;

    OutputFile late(dir / "late.txt", Existing::keep);
    ASSERT_TRUE(late.open());
    late.write("new");
    testing::writeBytes(dir / "late.txt", {'o', 't', 'h', 'e', 'r'});
    EXPECT_FALSE(late.commit());
    EXPECT_NE(late.error().find("late.txt: it is there already"), std::string::npos) << late.error();

    EXPECT_EQ(testing::readBytes(dir / "taken.txt"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(testing::readBytes(dir / "late.txt"), (std::vector<std::uint8_t>{'o', 't', 'h', 'e', 'r'}));
    EXPECT_EQ(fileNamesIn(dir.path()), (std::vector<std::string>{"late.txt", "taken.txt"}));
}

// A prepared file tries names until one is free; a taken name changes nothing.
TEST(OutputFile, ClaimsTheFirstFreeName) {
    const TempDir dir;
    testing::writeBytes(dir / "shot-1.png", {1});
    OutputFile file(dir / "shot-1.png", Existing::keep);
    ASSERT_TRUE(file.open());
    file.write("picture");
    ASSERT_TRUE(file.prepare());
    EXPECT_EQ(file.claim(dir / "shot-1.png"), OutputFile::Claim::taken);
    EXPECT_FALSE(file.failed());
    EXPECT_EQ(file.claim(dir / "shot-2.png"), OutputFile::Claim::claimed);
    EXPECT_EQ(file.target(), dir / "shot-2.png");
    EXPECT_EQ(testing::readBytes(dir / "shot-1.png"), std::vector<std::uint8_t>{1});
    EXPECT_EQ(testing::readBytes(dir / "shot-2.png").size(), 7U);
    EXPECT_EQ(fileNamesIn(dir.path()), (std::vector<std::string>{"shot-1.png", "shot-2.png"}));
}

// File systems that lack a call, and disks that fail at a step, stood in for by changing one call of the
// table an OutputFile makes its calls through; every other call is the host's own, on a real folder.

// A call that fails as the system's do: -1 with errno set.
auto failing(int error) {
    return [error](auto&&...) {
        errno = error;
        return -1;
    };
}

// The same call, failing with `error` the first `times` it is made, then the host's own.
template <typename Call> Call failingAtFirst(int times, int error, Call real) {
    return [left = std::make_shared<int>(times), error, real](auto... arguments) {
        if (*left > 0) {
            --*left;
            errno = error;
            return decltype(real(arguments...)){-1};
        }
        return real(arguments...);
    };
}

bool asksForAnUnnamedFile(int flags) {
    return (flags & O_TMPFILE) == O_TMPFILE;
}

// open as on a file system without unnamed files (O_TMPFILE), which says so with `error`.
void withoutUnnamedFiles(FileCalls& calls, int error) {
    calls.open = [error, real = calls.open](const char* path, int flags, mode_t mode) {
        if (asksForAnUnnamedFile(flags)) {
            errno = error;
            return -1;
        }
        return real(path, flags, mode);
    };
}

// A file system without unnamed files whose named temporary files (the fallback) cannot be made, the first
// `times` tries, with `error`.
void namedTemporaryFails(FileCalls& calls, int error, int times = std::numeric_limits<int>::max()) {
    withoutUnnamedFiles(calls, EOPNOTSUPP);
    calls.open = [error, left = std::make_shared<int>(times), real = calls.open](const char* path, int flags,
                                                                                 mode_t mode) {
        if ((flags & O_EXCL) != 0 && *left > 0) {
            --*left;
            errno = error;
            return -1;
        }
        return real(path, flags, mode);
    };
}

// Claiming a name without renameat2 (an older kernel, a network file system), and also without hard links.
void withoutRenameat2(FileCalls& calls) {
    calls.renameat2 = failing(ENOSYS);
}
void withoutRenameat2OrHardLinks(FileCalls& calls) {
    calls.renameat2 = failing(EINVAL);
    calls.link = failing(EPERM);
}

int openDescriptors() {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                          std::filesystem::directory_iterator()));
}

struct CallsCase {
    const char* name;
    Existing existing;
    void (*arrange)(FileCalls& calls);
    const char* error; // a part of the error; empty when the file must be written
};

void PrintTo(const CallsCase& c, std::ostream* out) {
    *out << c.name;
}

class FileSystems : public ::testing::TestWithParam<CallsCase> {};

// Each way of writing the file ends with the new file under its name or, where a step fails, the error
// named with the file and the folder as it was: the old file untouched, no temporary file, no descriptor
// left open.
TEST_P(FileSystems, WriteTheWholeFileOrLeaveTheFolderAsItWas) {
    const CallsCase& c = GetParam();
    const TempDir dir;
    if (c.existing == Existing::replace) {
        testing::writeBytes(dir / "out.txt", {'o', 'l', 'd'});
    }
    const std::vector<std::string> before = fileNamesIn(dir.path());
    FileCalls calls = systemFileCalls();
    c.arrange(calls);
    const int descriptors = openDescriptors();

    std::string error;
    {
        OutputFile file(dir / "out.txt", c.existing, calls);
        if (file.open()) {
            file.write("new ");
            file.write("text");
            file.commit();
        }
        error = file.error();
    }

    const bool written = std::string_view(c.error).empty();
    EXPECT_EQ(openDescriptors(), descriptors);
    EXPECT_EQ(fileNamesIn(dir.path()), written ? std::vector<std::string>{"out.txt"} : before);
    if (written) {
        EXPECT_EQ(error, "");
        EXPECT_EQ(testing::readText(dir / "out.txt"), "new text");
    } else {
        EXPECT_NE(error.find("cannot write "), std::string::npos) << error;
        EXPECT_NE(error.find("out.txt: " + std::string(c.error)), std::string::npos) << error;
        if (c.existing == Existing::replace) {
            EXPECT_EQ(testing::readText(dir / "out.txt"), "old");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, FileSystems,
    ::testing::Values(
        // Fallbacks that still write the file.
        CallsCase{"NoUnnamedFiles", Existing::replace,
                  [](FileCalls& calls) { withoutUnnamedFiles(calls, EOPNOTSUPP); }, ""},
        CallsCase{"NoUnnamedFilesInAFolderOfThisKind", Existing::replace,
                  [](FileCalls& calls) { withoutUnnamedFiles(calls, EISDIR); }, ""},
        CallsCase{"NoUnnamedFilesInThisKernel", Existing::keep,
                  [](FileCalls& calls) { withoutUnnamedFiles(calls, EINVAL); }, ""},
        CallsCase{"ATemporaryNameTakenByAnother", Existing::replace,
                  [](FileCalls& calls) { namedTemporaryFails(calls, EEXIST, 2); }, ""},
        CallsCase{"ANameForTheUnnamedFileTakenByAnother", Existing::replace,
                  [](FileCalls& calls) { calls.linkat = failingAtFirst(2, EEXIST, calls.linkat); }, ""},
        CallsCase{"NoRenameat2", Existing::keep, withoutRenameat2, ""},
        CallsCase{"NoRenameat2OrHardLinks", Existing::keep, withoutRenameat2OrHardLinks, ""},
        CallsCase{"NothingButOpenAndRename", Existing::keep,
                  [](FileCalls& calls) {
                      withoutUnnamedFiles(calls, EOPNOTSUPP);
                      withoutRenameat2OrHardLinks(calls);
                  },
                  ""},
        CallsCase{"AWriteInterrupted", Existing::replace,
                  [](FileCalls& calls) { calls.write = failingAtFirst(1, EINTR, calls.write); }, ""},
        CallsCase{"ADiskThatTakesAByteAtATime", Existing::replace,
                  [](FileCalls& calls) {
                      calls.write = [real = calls.write](int fd, const void* bytes, std::size_t) {
                          return real(fd, bytes, 1);
                      };
                  },
                  ""},
        CallsCase{"NoFsyncForThisFile", Existing::replace,
                  [](FileCalls& calls) { calls.fsync = failing(EINVAL); }, ""},
        // Failures, at each step.
        CallsCase{"UnnamedFileRefused", Existing::replace,
                  [](FileCalls& calls) { withoutUnnamedFiles(calls, EACCES); }, "Permission denied"},
        CallsCase{"NamedTemporaryFileRefused", Existing::replace,
                  [](FileCalls& calls) { namedTemporaryFails(calls, EROFS); }, "Read-only file system"},
        CallsCase{"EveryTemporaryNameTaken", Existing::keep,
                  [](FileCalls& calls) { namedTemporaryFails(calls, EEXIST); }, "File exists"},
        CallsCase{"AFullDisk", Existing::replace, [](FileCalls& calls) { calls.write = failing(ENOSPC); },
                  "No space left on device"},
        CallsCase{"ADiskThatTakesNothing", Existing::replace,
                  [](FileCalls& calls) { calls.write = [](auto&&...) -> ssize_t { return 0; }; },
                  "the disk took nothing"},
        CallsCase{"ADiskThatLosesTheData", Existing::replace,
                  [](FileCalls& calls) { calls.fsync = failing(EIO); }, "Input/output error"},
        CallsCase{"NoNameForTheUnnamedFile", Existing::replace,
                  [](FileCalls& calls) { calls.linkat = failing(EMLINK); }, "Too many links"},
        CallsCase{"EveryNameForTheUnnamedFileTaken", Existing::replace,
                  [](FileCalls& calls) { calls.linkat = failing(EEXIST); }, "File exists"},
        // A network file system reports a write it could not make when the file is closed; the file is closed
        // all the same.
        CallsCase{"AWriteLostAtTheClose", Existing::replace,
                  [](FileCalls& calls) {
                      calls.close = [real = calls.close](int fd) {
                          real(fd);
                          errno = EDQUOT;
                          return -1;
                      };
                  },
                  "Disk quota exceeded"},
        CallsCase{"TheRenameRefused", Existing::replace,
                  [](FileCalls& calls) { calls.rename = failing(EACCES); }, "Permission denied"},
        CallsCase{"TheClaimRefused", Existing::keep,
                  [](FileCalls& calls) { calls.renameat2 = failing(EACCES); }, "Permission denied"},
        CallsCase{"TheHardLinkRefused", Existing::keep,
                  [](FileCalls& calls) {
                      withoutRenameat2(calls);
                      calls.link = failing(EACCES);
                  },
                  "Permission denied"},
        CallsCase{"TheLastRenameRefused", Existing::keep,
                  [](FileCalls& calls) {
                      withoutRenameat2OrHardLinks(calls);
                      calls.rename = failing(EACCES);
                  },
                  "Permission denied"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Whichever way the file system claims a name, a kept file never takes one that is there: another
// program's file is as it was and the temporary file is gone.
TEST(OutputFile, KeptNeverReplacesUnderAnyWayOfClaiming) {
    const std::vector<std::pair<const char*, void (*)(FileCalls&)>> ways = {
        {"renameat2", [](FileCalls&) {}},
        {"hard link", withoutRenameat2},
        {"look, then rename", withoutRenameat2OrHardLinks},
    };
    for (const auto& [way, arrange] : ways) {
        const TempDir dir;
        testing::writeBytes(dir / "taken.txt", {'o', 't', 'h', 'e', 'r'});
        FileCalls calls = systemFileCalls();
        arrange(calls);
        OutputFile file(dir / "taken.txt", Existing::keep, calls);
        ASSERT_TRUE(file.open()) << way;
        file.write("new");
        ASSERT_TRUE(file.prepare()) << way;
        EXPECT_EQ(file.claim(dir / "taken.txt"), OutputFile::Claim::taken) << way;
        EXPECT_EQ(file.claim(dir / "free.txt"), OutputFile::Claim::claimed) << way;
        EXPECT_EQ(testing::readText(dir / "taken.txt"), "other") << way;
        EXPECT_EQ(testing::readText(dir / "free.txt"), "new") << way;
        EXPECT_EQ(fileNamesIn(dir.path()), (std::vector<std::string>{"free.txt", "taken.txt"})) << way;
    }
}

// Steps out of their order are failures that name the step missing, and write nothing.
TEST(OutputFile, StepsOutOfOrderFailAndWriteNothing) {
    const TempDir dir;
    OutputFile unopened(dir / "a.txt");
    EXPECT_FALSE(unopened.commit());
    EXPECT_NE(unopened.error().find("a.txt: it was never opened"), std::string::npos) << unopened.error();

    for (const Existing existing : {Existing::replace, Existing::keep}) {
        OutputFile unprepared(dir / "b.txt", existing);
        ASSERT_TRUE(unprepared.open());
        unprepared.write("text");
        EXPECT_FALSE(unprepared.publish());
        EXPECT_NE(unprepared.error().find("b.txt: it was not prepared"), std::string::npos)
            << unprepared.error();
    }
    OutputFile unclaimed(dir / "c.txt", Existing::keep);
    ASSERT_TRUE(unclaimed.open());
    EXPECT_EQ(unclaimed.claim(dir / "c.txt"), OutputFile::Claim::failed);
    EXPECT_NE(unclaimed.error().find("c.txt: it was not prepared"), std::string::npos) << unclaimed.error();
    EXPECT_TRUE(fileNamesIn(dir.path()).empty());
}

} // namespace
} // namespace kestovar::host
