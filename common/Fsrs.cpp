// SPDX-License-Identifier: MIT
// The formulas are FSRS-6 as its authors publish them (open-spaced-repetition, "The Algorithm",
// https://github.com/open-spaced-repetition/fsrs4anki/wiki/The-Algorithm): a power forgetting curve
// R(t, S) = (1 + F t / S)^-w20 with F = 0.9^(-1/w20) - 1, so that R(S, S) = 0.9; stability after a recall
// grows by e^w8 (11 - D) S^-w9 (e^(w10 (1 - R)) - 1), times w15 for Hard; stability after a lapse is
// w11 D^-w12 ((S + 1)^w13 - 1) e^(w14 (1 - R)); difficulty moves by -w6 (G - 3), damped by (10 - D) / 9,
// and reverts by w7 towards the initial difficulty of an Easy answer.
#include "common/Fsrs.h"

#include <algorithm>
#include <cmath>

namespace HarunamiCommon::Fsrs {

namespace {
constexpr const std::array<double, 21>& W = DefaultWeights;
constexpr int Easy = 4;

double Decay()
{
    return -W[20];
}

double Factor()
{
    return std::pow(0.9, 1.0 / Decay()) - 1.0;
}

double ClampStability(double stability)
{
    return std::clamp(stability, MinimumStability, MaximumStability);
}

double ClampDifficulty(double difficulty)
{
    return std::clamp(difficulty, MinimumDifficulty, MaximumDifficulty);
}

// Not clamped: the mean reversion aims at this value even where it lies below 1.
double InitialDifficulty(int grade)
{
    return W[4] - std::exp(W[5] * (grade - 1)) + 1.0;
}

double NextDifficulty(double difficulty, ReviewGrade grade)
{
    const double change = -W[6] * (static_cast<int>(grade) - 3);
    const double damped = difficulty + change * (10.0 - difficulty) / 9.0;
    return ClampDifficulty(W[7] * InitialDifficulty(Easy) + (1.0 - W[7]) * damped);
}

double StabilityAfterRecall(const MemoryState& state, double recall, ReviewGrade grade)
{
    const double hardPenalty = grade == ReviewGrade::Hard ? W[15] : 1.0;
    const double growth = std::exp(W[8]) * (11.0 - state.difficulty) * std::pow(state.stability, -W[9]) *
                          (std::exp(W[10] * (1.0 - recall)) - 1.0) * hardPenalty;
    return state.stability * (growth + 1.0);
}

// Without same-day relearning steps a lapse never leaves the memory stronger than it was.
double StabilityAfterLapse(const MemoryState& state, double recall)
{
    const double after = W[11] * std::pow(state.difficulty, -W[12]) *
                         (std::pow(state.stability + 1.0, W[13]) - 1.0) * std::exp(W[14] * (1.0 - recall));
    return std::min(after, state.stability);
}

} // namespace

int IntervalDays(double stability)
{
    const double days =
        ClampStability(stability) / Factor() * (std::pow(DesiredRetention, 1.0 / Decay()) - 1.0);
    return static_cast<int>(std::clamp(std::round(days), 1.0, static_cast<double>(MaximumIntervalDays)));
}

MemoryState InitialState(ReviewGrade grade)
{
    const int g = static_cast<int>(grade);
    return {ClampStability(W[static_cast<std::size_t>(g - 1)]), ClampDifficulty(InitialDifficulty(g))};
}

double Retrievability(double elapsedDays, double stability)
{
    return std::pow(1.0 + Factor() * std::max(elapsedDays, 0.0) / ClampStability(stability), Decay());
}

MemoryState NextState(const MemoryState& state, double elapsedDays, ReviewGrade grade)
{
    const MemoryState before{ClampStability(state.stability), ClampDifficulty(state.difficulty)};
    const double recall = Retrievability(elapsedDays, before.stability);
    const double stability = grade == ReviewGrade::Again ? StabilityAfterLapse(before, recall)
                                                         : StabilityAfterRecall(before, recall, grade);
    return {ClampStability(stability), NextDifficulty(before.difficulty, grade)};
}

int NextIntervalDays(const MemoryState& state, double elapsedDays, ReviewGrade grade)
{
    const int again = IntervalDays(NextState(state, elapsedDays, ReviewGrade::Again).stability);
    const int hard = IntervalDays(NextState(state, elapsedDays, ReviewGrade::Hard).stability);
    const int good = IntervalDays(NextState(state, elapsedDays, ReviewGrade::Good).stability);
    const int orderedAgain = std::min(again, hard);
    const int orderedHard = std::max(hard, orderedAgain + 1);
    const int orderedGood = std::max(good, orderedHard + 1);
    const int chosen = grade == ReviewGrade::Again  ? orderedAgain
                       : grade == ReviewGrade::Hard ? orderedHard
                                                    : orderedGood;
    return std::min(chosen, MaximumIntervalDays);
}

} // namespace HarunamiCommon::Fsrs
