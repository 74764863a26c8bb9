#include "facts/fact_file.h"
#include "facts/record_layout.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace kestovar::facts {
namespace {

using enum Field;

using testing::Machine;
using testing::TempDir;

TEST(RecordLayout, OffsetsAreTheRunningSumsOfTheWidths) {
    const std::pair<Field, std::size_t> firsts[] = {
        {incorporation1, 0}, {incorporation2, 16},     {counties, 71},          {bird1, 183},
        {industry1, 311},    {governor1, 461},         {footballTeam1, 605},    {university1, 785},
        {extraLine1, 1041},  {pointOfInterest1, 1393}, {pointOfInterest9, 1649}};
    for (const auto& [field, offset] : firsts) {
        EXPECT_EQ(fieldOffset(field), offset) << specOf(field).name;
    }
    EXPECT_EQ(fieldOffset(pointOfInterest9) + 32, recordLength);
    EXPECT_EQ(recordFields.size(), 77U);
}

class FactFile : public ::testing::Test {
  protected:
    TempDir dir;
};

TEST_F(FactFile, RecordFiftyStartsAt49TimesTheRecordLength) {
    testing::writeBytes(dir / "kestovar.dat", testing::distinctFactFile(50));
    EXPECT_EQ(std::filesystem::file_size(dir / "kestovar.dat"), 50U * recordLength);
    Machine machine(dir.path());
    openRegionFactFile(*machine.services);
    readRegionRecord(*machine.services, 50);
    EXPECT_EQ(regionField(*machine.services, incorporation1), testing::distinctFieldText(50, 0, 16));
    EXPECT_EQ(regionField(*machine.services, pointOfInterest9), testing::distinctFieldText(50, 76, 32));
    readRegionRecord(*machine.services, 11);
    EXPECT_EQ(regionField(*machine.services, governor1),
              testing::distinctFieldText(11, indexOf(governor1), 21));
}

TEST_F(FactFile, AShortLastRecordIsZeroFilled) {
    auto bytes = testing::distinctFactFile(2);
    bytes.resize(recordLength + 100);
    testing::writeBytes(dir / "kestovar.dat", bytes);
    Machine machine(dir.path());
    openRegionFactFile(*machine.services);
    readRegionRecord(*machine.services, 2);
    EXPECT_EQ(regionField(*machine.services, incorporation1), testing::distinctFieldText(2, 0, 16));
    // nickname2 covers bytes 90 to 102: ten bytes are in the file, three are past its end.
    EXPECT_EQ(regionField(*machine.services, nickname2),
              testing::distinctFieldText(2, indexOf(nickname2), 13).substr(0, 10) + std::string(3, '\0'));
    EXPECT_EQ(regionField(*machine.services, motto1), std::string(16, '\0'));
    readRegionRecord(*machine.services, 3);
    EXPECT_EQ(regionField(*machine.services, incorporation1), std::string(16, '\0'));
}

TEST_F(FactFile, AMissingFactFileIsCreatedEmpty) {
    Machine machine(dir.path());
    openRegionFactFile(*machine.services);
    EXPECT_EQ(std::filesystem::file_size(dir / "kestovar.dat"), 0U);
    readRegionRecord(*machine.services, 20);
    EXPECT_EQ(regionField(*machine.services, capitol), std::string(16, '\0'));
}

// The one check of a fact file the program's page and the tools take.
TEST(FactFileCheck, TakesWholeRecordsUpToTheProgramsAndSaysWhyNot) {
    for (const std::size_t records : {0U, 1U, 49U, 50U}) {
        EXPECT_EQ(factFileProblem(records * recordLength), "") << records << " records";
    }
    EXPECT_EQ(factFileProblem(100), "it is 100 bytes, not a whole number of records (a fact file holds 50 "
                                    "records of 1681 bytes, 84050 in all)");
    EXPECT_EQ(factFileProblem(50 * recordLength + 1),
              "it is 84051 bytes, not a whole number of records (a fact file holds 50 records of 1681 bytes, "
              "84050 in all)");
    EXPECT_EQ(factFileProblem(51 * recordLength),
              "it is 85731 bytes, more than a fact file holds (50 records of 1681 bytes, 84050 in all)");
}

} // namespace
} // namespace kestovar::facts
