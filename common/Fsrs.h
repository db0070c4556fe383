// SPDX-License-Identifier: MIT
#pragma once

#include <array>

namespace HarunamiCommon {

// How a review went, in the numbering of the scheduler's model (which also knows Easy, 4; no answer in this
// program earns it).
enum class ReviewGrade
{
    Again = 1,
    Hard = 2,
    Good = 3
};

// The model's memory of one character: stability is the number of days after which the learner still
// recalls it with probability 0.9, difficulty lies between 1 (easy) and 10 (hard).
struct MemoryState
{
    double stability = 0.0;
    double difficulty = 0.0;
    friend bool operator==(const MemoryState&, const MemoryState&) = default;
};

// The Free Spaced Repetition Scheduler, version 6, with its published default parameters and a desired
// retention of 0.9. Reviews are days apart: there are no same-day learning steps.
namespace Fsrs {
inline constexpr std::array<double, 21> DefaultWeights{
    0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
    1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};
inline constexpr double DesiredRetention = 0.9;
inline constexpr int MaximumIntervalDays = 36500;
inline constexpr double MinimumStability = 0.001;
inline constexpr double MaximumStability = 36500.0;
inline constexpr double MinimumDifficulty = 1.0;
inline constexpr double MaximumDifficulty = 10.0;

// Whole days until the memory's recall falls to the desired retention: at least 1, at most the maximum.
int IntervalDays(double stability);
// The memory after the first answer.
MemoryState InitialState(ReviewGrade grade);
// The probability of recall after the days elapsed since the last review.
double Retrievability(double elapsedDays, double stability);
// The memory after an answer given the days elapsed since the last review (a negative count counts as 0).
MemoryState NextState(const MemoryState& state, double elapsedDays, ReviewGrade grade);
// Whole days until the next review after an answer, at least 1 and at most the maximum interval; a Hard
// answer always waits longer than Again would, and Good longer than Hard.
int NextIntervalDays(const MemoryState& state, double elapsedDays, ReviewGrade grade);
} // namespace Fsrs

} // namespace HarunamiCommon
