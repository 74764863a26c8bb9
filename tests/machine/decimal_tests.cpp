#include "machine/decimal.h"

#include <gtest/gtest.h>

#include <limits>

namespace kestovar::machine {
namespace {

class Decimals : public ::testing::TestWithParam<long long> {};

// The standard library's own formatting is the measure.
TEST_P(Decimals, ReadAsToStringWritesThem) {
    EXPECT_EQ(decimal(GetParam()), std::to_string(GetParam()));
}

// Sizes and counts are unsigned, up to the largest a 64-bit file can have.
TEST(Decimal, WritesUnsignedNumbersWhole) {
    for (const unsigned long long value : {0ULL, 255ULL, 18446744073709551615ULL}) {
        EXPECT_EQ(decimal(value), std::to_string(value));
    }
    EXPECT_EQ(decimal(std::size_t{1681}), "1681");
}

INSTANTIATE_TEST_SUITE_P(Values, Decimals,
                         ::testing::Values(0, 7, 10, -1, 255, 2147483647, -2147483648LL,
                                           std::numeric_limits<long long>::max(),
                                           std::numeric_limits<long long>::min()),
                         [](const auto& testCase) {
                             const long long value = testCase.param;
                             return (value < 0 ? "Minus" : "") +
                                    (value < 0 ? std::to_string(value).substr(1) : std::to_string(value));
                         });

} // namespace
} // namespace kestovar::machine
