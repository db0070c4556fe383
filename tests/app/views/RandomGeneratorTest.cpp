// SPDX-License-Identifier: MIT
#include "app/views/RandomGenerator.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

using Harunami::RandomGenerator;

namespace {

// Checks a seeded pseudo-random generator against fixed numbers, so a change in its sequence, bit
// selection or scaling fails here. The helper takes the generator by reference, so its draws
// advance the caller's state and a later call continues the sequence. The parameterised tests pick
// seeds whose first step lands on a chosen state, then compare one draw, plain or scaled to a
// range.
std::vector<std::uint16_t> Draws(RandomGenerator& generator, int count)
{
    std::vector<std::uint16_t> draws;
    for (int i = 0; i < count; ++i) {
        draws.push_back(generator.Next());
    }
    return draws;
}

// Seeds chosen so that the first new state is a given bit pattern.
constexpr std::uint32_t kSeedToState7FFF0000 = 4028364353u;
constexpr std::uint32_t kSeedToStateFFFF1234 = 3254384005u;
constexpr std::uint32_t kSeedToState80000000 = 561051201u;
constexpr std::uint32_t kSeedToState00000000 = 2708534849u;

} // namespace

// The classic C library sequence for seed 1: any other multiplier, increment or bit range breaks it.
TEST(RandomGeneratorTest, SeedOneGivesTheClassicSequence)
{
    RandomGenerator generator(1);
    EXPECT_EQ(Draws(generator, 6), (std::vector<std::uint16_t>{41, 18467, 6334, 26500, 19169, 15724}));
    // Zero is a seed like any other: its sequence starts at 38, not at seed one's 41.
    RandomGenerator fromZero(0);
    EXPECT_EQ(Draws(fromZero, 3), (std::vector<std::uint16_t>{38, 7719, 21238}));
}

TEST(RandomGeneratorTest, SeedRestartsTheSequence)
{
    RandomGenerator generator(12345);
    const std::vector<std::uint16_t> first = Draws(generator, 5);
    generator.Seed(12345);
    // Seeding stores the value as it is and takes no step; the state first changes on the next
    // draw.
    EXPECT_EQ(generator.State(), 12345u);
    EXPECT_EQ(Draws(generator, 5), first);
}

struct BitsCase
{
    const char* name;
    std::uint32_t seed;
    std::uint16_t draw;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the row
// type.
void PrintTo(const BitsCase& row, std::ostream* out)
{
    *out << row.name;
}

class RandomGeneratorBitsTest : public testing::TestWithParam<BitsCase>
{};

// A draw is bits 16 to 30 of the new state: bit 31 and the low half never show.
TEST_P(RandomGeneratorBitsTest, DrawIsBits16To30OfTheNewState)
{
    RandomGenerator generator(GetParam().seed);
    EXPECT_EQ(generator.Next(), GetParam().draw);
}

// In the second row the upper half is 0xFFFF; dropping bit 31 leaves 0x7FFF, which is 32767, where
// an unmasked shift would give 65535.
INSTANTIATE_TEST_SUITE_P(States, RandomGeneratorBitsTest,
                         testing::Values(BitsCase{"AllFifteenBits", kSeedToState7FFF0000, 32767},
                                         BitsCase{"TopBitDropped", kSeedToStateFFFF1234, 32767},
                                         BitsCase{"OnlyTopBit", kSeedToState80000000, 0},
                                         BitsCase{"ZeroState", kSeedToState00000000, 0}),
                         [](const testing::TestParamInfo<BitsCase>& row) { return row.param.name; });

struct ScaleCase
{
    const char* name;
    std::uint32_t seed;
    std::uint32_t range;
    std::uint32_t expected;
};

void PrintTo(const ScaleCase& row, std::ostream* out)
{
    *out << row.name;
}

class RandomGeneratorScaleTest : public testing::TestWithParam<ScaleCase>
{};

// floor(r * range / 32768): never range itself, and no overflow for a 16-bit count plus one.
TEST_P(RandomGeneratorScaleTest, NextBelowScalesOneDraw)
{
    RandomGenerator generator(GetParam().seed);
    EXPECT_EQ(generator.NextBelow(GetParam().range), GetParam().expected);
    RandomGenerator same(GetParam().seed);
    same.Next();
    // Equal states show that scaling uses up exactly one draw, even for range 0, so later draws
    // don't depend on the range.
    EXPECT_EQ(generator.State(), same.State());
}

// Seed 1 draws 41, and 41 * 3003 / 32768 = 3.76, which rounds down to 3. The largest product,
// 32767 * 65536 = 2147418112, still fits in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Ranges, RandomGeneratorScaleTest,
    testing::Values(ScaleCase{"LargestDrawInLargestIdRange", kSeedToState7FFF0000, 65536, 65534},
                    ScaleCase{"LargestDrawInsertsBeforeTheEnd", kSeedToState7FFF0000, 5, 4},
                    ScaleCase{"SmallestDraw", kSeedToState00000000, 65536, 0},
                    ScaleCase{"SeedOneInDatabaseRange", 1, 3003, 3}, ScaleCase{"EmptyRange", 1, 0, 0}),
    [](const testing::TestParamInfo<ScaleCase>& row) { return row.param.name; });
