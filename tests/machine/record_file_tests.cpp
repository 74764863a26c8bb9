#include "machine/failure.h"
#include "machine/record_file.h"
#include "support/machine_support.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <numeric>
#include <unistd.h>

namespace kestovar::machine {
namespace {

using testing::failureOf;
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

std::vector<std::uint8_t> numberedBytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<std::uint8_t>(1 + i % 251);
    }
    return bytes;
}

TEST(RecordFile, RecordNStartsAtNMinusOneTimesTheLength) {
    TempDir dir;
    const auto bytes = numberedBytes(10 * 3);
    writeBytes(dir / "f", bytes);
    RecordFile file(dir / "f", 10);
    const int widths[] = {3, 7};
    file.defineFields(widths);
    file.readRecord(3);
    EXPECT_EQ(file.field(0), std::string(bytes.begin() + 20, bytes.begin() + 23));
    EXPECT_EQ(file.field(1), std::string(bytes.begin() + 23, bytes.begin() + 30));
}

TEST(RecordFile, FieldsAreViewsThatFollowEachRead) {
    TempDir dir;
    writeBytes(dir / "f", {'a', 'b', 'c', 'd'});
    RecordFile file(dir / "f", 2);
    const int widths[] = {2};
    file.defineFields(widths);
    const std::string_view view = file.field(0);
    file.readRecord(1);
    EXPECT_EQ(view, "ab");
    file.readRecord(2);
    EXPECT_EQ(view, "cd");
}

TEST(RecordFile, BytesPastTheEndReadAsZeros) {
    TempDir dir;
    writeBytes(dir / "f", {'x', 'y', 'z', 'w', 'v'});
    RecordFile file(dir / "f", 4);
    const int widths[] = {4};
    file.defineFields(widths);
    file.readRecord(2);
    EXPECT_EQ(file.field(0), std::string("v\0\0\0", 4)) << "a short last record is zero-filled";
    file.readRecord(9);
    EXPECT_EQ(file.field(0), std::string(4, '\0'));
    file.readRecord(std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(file.field(0), std::string(4, '\0'));
    EXPECT_EQ(readBytes(dir / "f").size(), 5U) << "reading never writes";
}

TEST(RecordFile, AMissingFileIsCreatedEmpty) {
    TempDir dir;
    RecordFile file(dir / "new.dat", 8);
    EXPECT_TRUE(std::filesystem::exists(dir / "new.dat"));
    EXPECT_EQ(std::filesystem::file_size(dir / "new.dat"), 0U);
    EXPECT_TRUE(file.writable());
}

TEST(RecordFile, OpenFailuresArePathFileAccessErrors) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    EXPECT_EQ(failureOf([&] { RecordFile file(dir / "missing-folder" / "f", 8); }),
              ErrorCode::pathFileAccessError);
    EXPECT_EQ(failureOf([&] { RecordFile file(dir / "folder", 8); }), ErrorCode::pathFileAccessError);
}

TEST(RecordFile, AFileThatRefusesWritingOpensForReading) {
    TempDir dir;
    writeBytes(dir / "ro", {'r', 'o'});
    std::filesystem::permissions(dir / "ro", std::filesystem::perms::owner_read);
    // Root may write anyway; an immutable file refuses even root.
    const bool immutable =
        ::geteuid() == 0 &&
        std::system(("chattr +i '" + (dir / "ro").string() + "' 2>/dev/null").c_str()) == 0;
    if (::geteuid() == 0 && !immutable) {
        GTEST_SKIP() << "running as root on a file system without chattr +i: writing cannot be refused";
    }
    {
        RecordFile file(dir / "ro", 2);
        const int widths[] = {2};
        file.defineFields(widths);
        file.readRecord(1);
        EXPECT_EQ(file.field(0), "ro");
        EXPECT_FALSE(file.writable());
    }
    if (immutable) {
        std::system(("chattr -i '" + (dir / "ro").string() + "'").c_str());
    }
}

TEST(RecordFile, RecordNumbersBelowOneAreBadRecordNumbers) {
    TempDir dir;
    RecordFile file(dir / "f", 4);
    for (std::int32_t n : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
        EXPECT_EQ(failureOf([&] { file.readRecord(n); }), ErrorCode::badRecordNumber) << n;
    }
}

TEST(RecordFile, FieldsLongerThanTheRecordOverflow) {
    TempDir dir;
    RecordFile file(dir / "f", 10);
    const int fits[] = {4, 6};
    const int tooLong[] = {4, 7};
    file.defineFields(fits);
    EXPECT_EQ(failureOf([&] { file.defineFields(tooLong); }), ErrorCode::fieldOverflow);
    EXPECT_EQ(file.fieldCount(), 2U) << "the earlier fields stay";
}

} // namespace
} // namespace kestovar::machine
