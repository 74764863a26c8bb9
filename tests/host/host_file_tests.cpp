#include "host/host_file.h"
#include "support/host_support.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kestovar::host {
namespace {

using testing::TempDir;

// One kind of thing at a path, as the program may meet it where a file should be.
struct OddFileCase {
    const char* name;
    void (*make)(const std::filesystem::path& path);
    HostFileError error;
};

void PrintTo(const OddFileCase& c, std::ostream* out) {
    *out << c.name;
}

void makeFolder(const std::filesystem::path& path) {
    std::filesystem::create_directory(path);
}
void makeFifo(const std::filesystem::path& path) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
}
void makeSocket(const std::filesystem::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}
void linkToZero(const std::filesystem::path& path) {
    std::filesystem::create_symlink("/dev/zero", path);
}
void danglingLink(const std::filesystem::path& path) {
    std::filesystem::create_symlink(path.parent_path() / "nowhere", path);
}
void nothing(const std::filesystem::path&) {}

class OddFiles : public ::testing::TestWithParam<OddFileCase> {};

TEST_P(OddFiles, AreRefusedWithoutWaiting) {
    // Given a path that holds something other than a regular file
    TempDir dir;
    const auto path = dir / "x";
    GetParam().make(path);
    // When it is read (a FIFO with no writer would block an ordinary open for ever)
    std::string bytes = "left over";
    const HostFileRead read = readHostFile(path, 1000, bytes, OverBound::refuse);
    // Then it is refused for what it is, and nothing is kept
    EXPECT_EQ(read.error, GetParam().error);
    EXPECT_TRUE(bytes.empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, OddFiles,
                         ::testing::Values(OddFileCase{"folder", makeFolder, HostFileError::notRegular},
                                           OddFileCase{"fifo", makeFifo, HostFileError::notRegular},
                                           OddFileCase{"socket", makeSocket, HostFileError::notRegular},
                                           OddFileCase{"device", linkToZero, HostFileError::notRegular},
                                           OddFileCase{"danglingLink", danglingLink, HostFileError::notFound},
                                           OddFileCase{"missing", nothing, HostFileError::notFound}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(HostFile, RefusesAFileOverTheBoundByItsSizeAlone) {
    // Given a sparse file far larger than the bound, which would take long to read
    TempDir dir;
    const auto path = dir / "huge";
    testing::writeBytes(path, {});
    std::filesystem::resize_file(path, std::uintmax_t{1} << 33);
    // When it is read with the bound refused
    std::string bytes;
    const HostFileRead read = readHostFile(path, 4096, bytes, OverBound::refuse);
    // Then it is refused by its true size, named in the message
    EXPECT_EQ(read.error, HostFileError::tooLarge);
    EXPECT_EQ(read.fileSize, std::uint64_t{1} << 33);
    EXPECT_NE(describeHostFileError(read, 4096).find("8589934592 bytes"), std::string::npos);
}

TEST(HostFile, ReadsTheStartOfALargerFileWhenToldTo) {
    TempDir dir;
    testing::writeBytes(dir / "f", {1, 2, 3, 4, 5, 6});
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(readHostFile(dir / "f", 4, bytes, OverBound::readTheStart).error, HostFileError::none);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(readHostFile(dir / "f", 6, bytes, OverBound::refuse).error, HostFileError::none);
    EXPECT_EQ(bytes.size(), 6U) << "a file of exactly the bound fits";
    EXPECT_EQ(readHostFile(dir / "f", 5, bytes, OverBound::refuse).error, HostFileError::tooLarge);
}

TEST(HostFile, AFileWithoutAKnownSizeIsStillBounded) {
    // /proc files report a size of 0 and can hold more.
    std::string bytes;
    const HostFileRead read = readHostFile("/proc/self/maps", 16, bytes, OverBound::refuse);
    EXPECT_EQ(read.error, HostFileError::tooLarge);
    EXPECT_TRUE(bytes.empty());
}

} // namespace
} // namespace kestovar::host
