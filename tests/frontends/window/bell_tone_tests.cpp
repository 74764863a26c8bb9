#include "frontends/window/bell_tone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kestovar::frontends::window {
namespace {

std::vector<float> wholeTone(int rate) {
    BellTone tone(rate);
    EXPECT_TRUE(tone.ring());
    std::vector<float> samples(tone.length() + 100, 1.0F);
    tone.fill(samples.data(), samples.size());
    return samples;
}

class AtRate : public ::testing::TestWithParam<int> {};

TEST_P(AtRate, LastsAQuarterOfASecondThenFallsSilent) {
    const int rate = GetParam();
    const std::vector<float> samples = wholeTone(rate);
    const std::size_t length = BellTone(rate).length();
    EXPECT_NEAR(static_cast<double>(length) / rate, 0.25, 1.0 / rate);
    for (std::size_t i = length; i < samples.size(); ++i) {
        ASSERT_EQ(samples[i], 0.0F) << "sample " << i;
    }
}

TEST_P(AtRate, IsAnEightHundredHertzSquareWave) {
    const int rate = GetParam();
    const std::vector<float> samples = wholeTone(rate);
    const std::size_t length = BellTone(rate).length();
    // Count the falling edges, one per cycle, and check that between edges the wave holds its level.
    int cycles = 0;
    for (std::size_t i = 1; i < length; ++i) {
        if (samples[i - 1] > 0 && samples[i] < 0) {
            ++cycles;
        }
    }
    EXPECT_NEAR(cycles, 800 * 0.25, 1);
    const std::size_t middle = length / 2;
    int positive = 0;
    int negative = 0;
    for (std::size_t i = middle; i < middle + static_cast<std::size_t>(rate / 10); ++i) {
        const float magnitude = std::fabs(samples[i]);
        ASSERT_FLOAT_EQ(magnitude, BellTone::loudness) << "full level away from the fades, sample " << i;
        (samples[i] > 0 ? positive : negative) += 1;
    }
    EXPECT_NEAR(positive, negative, rate / 800.0 + 1) << "half of each cycle up, half down";
}

TEST_P(AtRate, FadesInAndOutWithoutAStep) {
    const int rate = GetParam();
    const std::size_t length = BellTone(rate).length();
    EXPECT_EQ(BellTone::envelope(0, rate), 0.0);
    EXPECT_LT(BellTone::envelope(length - 1, rate), 1e-3);
    EXPECT_LT(BellTone::envelope(1, rate), 0.01) << "the first step of the fade is tiny";
    EXPECT_EQ(BellTone::envelope(length / 2, rate), 1.0);
    const auto rampEnd = static_cast<std::size_t>(BellTone::rampSeconds * rate);
    EXPECT_EQ(BellTone::envelope(rampEnd + 1, rate), 1.0) << "the fade is over within its few milliseconds";
    for (std::size_t i = 1; i <= rampEnd; ++i) {
        ASSERT_GE(BellTone::envelope(i, rate), BellTone::envelope(i - 1, rate)) << "rising, sample " << i;
        ASSERT_GE(BellTone::envelope(length - 1 - i, rate), BellTone::envelope(length - i, rate))
            << "falling, sample " << length - i;
    }
    for (std::size_t i = 0; i < length; ++i) {
        ASSERT_LE(std::fabs(BellTone::sample(i, rate)), BellTone::loudness);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, AtRate, ::testing::Values(22050, 44100, 48000, 96000),
                         [](const auto& testCase) { return std::to_string(testCase.param) + "Hz"; });

TEST(BellTone, IsSilentUntilRung) {
    BellTone tone(48000);
    EXPECT_FALSE(tone.sounding());
    std::vector<float> samples(4800, 1.0F);
    tone.fill(samples.data(), samples.size());
    for (const float s : samples) {
        ASSERT_EQ(s, 0.0F);
    }
}

TEST(BellTone, FillsInPiecesAsInOnePiece) {
    const std::vector<float> whole = wholeTone(44100);
    BellTone tone(44100);
    tone.ring();
    std::vector<float> pieces;
    while (pieces.size() < whole.size()) {
        std::vector<float> piece(std::min<std::size_t>(441, whole.size() - pieces.size()));
        tone.fill(piece.data(), piece.size());
        pieces.insert(pieces.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(pieces, whole);
}

TEST(BellTone, BellsFasterThanTheToneDoNotPileUp) {
    constexpr int rate = 48000;
    BellTone tone(rate);
    const std::size_t period = rate * 7 / 1000; // a bell every 7 ms for half a second
    std::vector<float> out;
    std::size_t lastBell = 0;
    int started = 0;
    for (int bell = 0; bell < 72; ++bell) {
        lastBell = out.size();
        started += tone.ring() ? 1 : 0;
        std::vector<float> piece(period);
        tone.fill(piece.data(), piece.size());
        out.insert(out.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(started, 2) << "one tone from the first bell, the next only once it had ended";
    out.resize(out.size() + 2 * tone.length());
    tone.fill(out.data() + out.size() - 2 * tone.length(), 2 * tone.length());
    std::size_t lastSound = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] != 0.0F) {
            lastSound = i;
        }
    }
    EXPECT_GT(lastSound, 0U);
    EXPECT_LT(lastSound - lastBell, tone.length()) << "the sound ends within one tone of the last bell";
    EXPECT_FALSE(tone.sounding());
}

TEST(BellTone, RingsAgainOnceTheToneIsOver) {
    BellTone tone(48000);
    ASSERT_TRUE(tone.ring());
    EXPECT_FALSE(tone.ring()) << "still sounding";
    std::vector<float> samples(tone.length());
    tone.fill(samples.data(), samples.size());
    EXPECT_FALSE(tone.sounding());
    EXPECT_TRUE(tone.ring());
    EXPECT_TRUE(tone.sounding());
}

} // namespace
} // namespace kestovar::frontends::window
