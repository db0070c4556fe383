// SPDX-License-Identifier: MIT
// The scheduler against review histories replayed by a public FSRS implementation
// (tests/data/fsrs-reference.csv, made by tools/make-fsrs-reference.mjs).
#include "common/Fsrs.h"

#include "common/ReviewScheduler.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace HarunamiCommon;
using namespace std::chrono_literals;

namespace {
// Checks the memory model and the scheduler built on it against numbers read from CSV files, then
// covers cases of its own. ReadTable turns the history file into named lists of these rows, and
// the scheduler test replays them under a clock it moves by hand, comparing state, due date and
// lapses after an answer. The transition test calls Fsrs directly and fills just the two state
// fields of a row, so that ExpectState can serve both. The remaining tests set the clock back and
// map answers to grades.
struct ReferenceRow
{
    int step = 0;
    int day = 0;
    int grade = 0;
    double stability = 0.0;
    double difficulty = 0.0;
    int interval = 0;
    int lapses = 0;
};

// The rows of a history stay in file order, and the replay relies on that: the first must be step
// 0, and the days are applied as they come.
struct ReferenceTable
{
    std::vector<double> weights;
    std::map<std::string, std::vector<ReferenceRow>> histories;
};

// Lines starting with '#' are skipped apart from the weights, and the first other line is taken as
// the column header. A file that cannot be opened gives an empty table, which fails the size
// checks of the first test.
ReferenceTable ReadTable()
{
    ReferenceTable table;
    std::ifstream in(std::string(HARUNAMI_TEST_DATA_DIR) + "/fsrs-reference.csv");
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        // This has to come before the skipping of '#' lines, which would drop the weights too. The
        // prefix is ten characters long, hence substr(10).
        if (line.rfind("# weights:", 0) == 0) {
            std::istringstream words(line.substr(10));
            for (double w = 0.0; words >> w;) {
                table.weights.push_back(w);
            }
            continue;
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (header) {
            header = false;
            continue;
        }
        std::istringstream fields(line);
        std::string history;
        std::string field;
        std::vector<std::string> values;
        std::getline(fields, history, ',');
        while (std::getline(fields, field, ',')) {
            values.push_back(field);
        }
        // The history name has already been taken off, so a full row has nine columns. A bad row
        // is reported and left out, and reading goes on so that others are reported as well.
        if (values.size() != 8) {
            ADD_FAILURE() << "malformed row: " << line;
            continue;
        }
        // The order follows the fields of ReferenceRow. values[3] is not used, so stability comes
        // from values[4].
        table.histories[history].push_back({std::stoi(values[0]), std::stoi(values[1]), std::stoi(values[2]),
                                            std::stod(values[4]), std::stod(values[5]), std::stoi(values[6]),
                                            std::stoi(values[7])});
    }
    return table;
}

// The library rounds its state to 8 decimals at every step; nothing else may differ.
void ExpectState(const MemoryState& actual, const ReferenceRow& expected)
{
    // The tolerance is relative above 1 and absolute below it: a stability of 200 may differ by
    // 0.0002, one of 0.5 by 0.000001.
    EXPECT_NEAR(actual.stability, expected.stability, 1e-6 * std::max(1.0, expected.stability));
    EXPECT_NEAR(actual.difficulty, expected.difficulty, 1e-6);
}

const TimePoint Start = std::chrono::sys_days{2026y / 3 / 2} + 8h;
} // namespace

TEST(FsrsTest, TheTableWasMadeWithTheParametersInUse)
{
    const ReferenceTable table = ReadTable();
    ASSERT_EQ(table.weights.size(), Fsrs::DefaultWeights.size());
    for (std::size_t i = 0; i < table.weights.size(); ++i) {
        EXPECT_DOUBLE_EQ(table.weights[i], Fsrs::DefaultWeights[i]) << "w" << i;
    }
    // The replay loops over whatever the table holds and would pass on an empty one, so a minimum
    // is demanded here.
    EXPECT_GE(table.histories.size(), 30u);
}

// Each history: the test passed on day 0, then reviews on the table's days with the table's grades.
TEST(FsrsTest, SchedulerFollowsTheReferenceHistories)
{
    const ReferenceTable table = ReadTable();
    for (const auto& [name, rows] : table.histories) {
        SCOPED_TRACE(name);
        TimePoint now = Start;
        // The clock captures now by reference, so assigning to now moves the scheduler's time. now
        // is declared first and therefore outlives the scheduler.
        const ReviewScheduler scheduler([&now] { return now; });
        UserProgress progress;
        CategoryProgress& category = progress.GetCategory(0);
        constexpr std::uint16_t Id = 321;
        category.AddUntested(Id);

        scheduler.MarkLearned(category, Id);
        ASSERT_TRUE(category.IsLearned(Id));
        const CharacterReview* review = category.GetReviews().Find(Id);
        ASSERT_NE(review, nullptr);
        // Row 0 holds the state right after the test was passed, before any review, which is why
        // the loop below starts at 1.
        ASSERT_EQ(rows.front().step, 0);
        ExpectState(review->memory, rows.front());
        EXPECT_EQ(review->due, Start + 24h) << "first due one day after the test";

        for (std::size_t i = 1; i < rows.size(); ++i) {
            const ReferenceRow& row = rows[i];
            SCOPED_TRACE("step " + std::to_string(row.step));
            // The table's days count from the start, not from the previous row: day 3 is Start +
            // 72 hours whatever came before.
            now = Start + std::chrono::days{row.day};
            const std::optional<ReviewOutcome> outcome =
                scheduler.Review(progress, 0, Id, static_cast<ReviewGrade>(row.grade));
            ASSERT_TRUE(outcome.has_value());
            EXPECT_EQ(outcome->lapses, row.lapses);
            // At this many lapses the character leaves the learned list and its review record is
            // gone, so there is no state left to compare. The row must also be the last one of its
            // history.
            if (row.lapses >= ReviewScheduler::LapsesToRelearn) {
                EXPECT_TRUE(outcome->returnedToLearn);
                EXPECT_FALSE(category.IsLearned(Id));
                EXPECT_EQ(category.GetReviews().Find(Id), nullptr);
                EXPECT_EQ(i + 1, rows.size()) << "the history goes on past the character's return";
                break;
            }
            EXPECT_FALSE(outcome->returnedToLearn);
            EXPECT_EQ(outcome->intervalDays, row.interval);
            // Looked up again after the answer, so the test does not depend on the record keeping
            // its address.
            review = category.GetReviews().Find(Id);
            ASSERT_NE(review, nullptr);
            ExpectState(review->memory, row);
            EXPECT_EQ(review->due, now + std::chrono::days{row.interval});
            EXPECT_EQ(review->lastReview, now);
            // Passing the test is not counted as a review, so the count equals the step number.
            EXPECT_EQ(review->reviews, row.step);
        }
    }
}

// Single answers from states up to the model's bounds, where its clamps and the lapse cap decide.
TEST(FsrsTest, ModelFollowsTheReferenceTransitions)
{
    std::ifstream in(std::string(HARUNAMI_TEST_DATA_DIR) + "/fsrs-transitions.csv");
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        // The column header is recognised by its first letter, 's'.
        if (line.empty() || line[0] == '#' || line[0] == 's') {
            continue;
        }
        std::istringstream fields(line);
        std::vector<double> v;
        for (std::string field; std::getline(fields, field, ',');) {
            v.push_back(std::stod(field));
        }
        ASSERT_EQ(v.size(), 7u) << line;
        SCOPED_TRACE(line);
        // Columns 0 and 1 form the starting state, 2 is the elapsed time and 3 the grade. Columns
        // 4 and 5 are the expected stability and difficulty, and 6 is the interval that follows
        // from the new stability.
        const MemoryState next =
            Fsrs::NextState({v[0], v[1]}, v[2], static_cast<ReviewGrade>(static_cast<int>(v[3])));
        ExpectState(next, ReferenceRow{0, 0, 0, v[4], v[5], 0, 0});
        EXPECT_EQ(Fsrs::IntervalDays(next.stability), static_cast<int>(v[6]));
        ++rows;
    }
    // The exact count makes a missing or shortened file fail, since the loop would otherwise check
    // less without a word. It has to change together with the data file.
    EXPECT_EQ(rows, 480);
}

namespace {
struct BackwardsCase
{
    std::string name;
    ReviewGrade grade;
};

// GoogleTest finds this overload by the argument's type and prints the name in place of the raw
// bytes.
void PrintTo(const BackwardsCase& c, std::ostream* out)
{
    *out << c.name;
}

class FsrsBackwardsClockTest : public testing::TestWithParam<BackwardsCase>
{};
} // namespace

// A clock set back (by hand, or to a wrong time zone) must not schedule into the past.
TEST_P(FsrsBackwardsClockTest, ClockBeforeTheLastReviewCountsAsNoTimeElapsed)
{
    TimePoint now = Start;
    const ReviewScheduler scheduler([&now] { return now; });
    UserProgress progress;
    CategoryProgress& category = progress.GetCategory(4);
    category.AddUntested(9);
    scheduler.MarkLearned(category, 9);
    now = Start + 24h;
    ASSERT_TRUE(scheduler.Review(progress, 4, 9, ReviewGrade::Good));
    // A copy, because the next Review changes the record and the expected values are worked out
    // from the state before it.
    const MemoryState before = category.GetReviews().Find(9)->memory;

    // The last review was at Start + 1 day, so the clock now stands 41 days before it.
    now = Start - std::chrono::days{40};
    const std::optional<ReviewOutcome> outcome = scheduler.Review(progress, 4, 9, GetParam().grade);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_GE(outcome->intervalDays, 1);
    // The due date counts from the clock as it reads now, not from the later time of the last
    // review.
    EXPECT_EQ(outcome->due, now + std::chrono::days{outcome->intervalDays});
    // The model is asked with an elapsed time of 0.0, so a negative time passed on by the
    // scheduler would show up as a different interval or state.
    EXPECT_EQ(outcome->intervalDays, Fsrs::NextIntervalDays(before, 0.0, GetParam().grade));
    EXPECT_EQ(category.GetReviews().Find(9)->memory, Fsrs::NextState(before, 0.0, GetParam().grade));
}

// The row name becomes part of the test name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Grades, FsrsBackwardsClockTest,
                         testing::Values(BackwardsCase{"Again", ReviewGrade::Again},
                                         BackwardsCase{"Hard", ReviewGrade::Hard},
                                         BackwardsCase{"Good", ReviewGrade::Good}),
                         [](const testing::TestParamInfo<BackwardsCase>& row) { return row.param.name; });

namespace {
struct GradeCase
{
    std::string name;
    ReviewAnswer answer;
    ReviewGrade grade;
};

void PrintTo(const GradeCase& c, std::ostream* out)
{
    *out << c.name;
}

class GradeMappingTest : public testing::TestWithParam<GradeCase>
{};
} // namespace

TEST_P(GradeMappingTest, AnswerEarnsItsGrade)
{
    EXPECT_EQ(GradeOf(GetParam().answer), GetParam().grade);
}

// The three flags stand for a right answer, mistakes on the way and a look at the character, in
// that order. A look outweighs the rest: {true, false, true} earns Again although the answer was
// right.
INSTANTIATE_TEST_SUITE_P(
    Answers, GradeMappingTest,
    testing::Values(GradeCase{"RightAtTheFirstTry", {true, false, false}, ReviewGrade::Good},
                    GradeCase{"RightAfterMistakes", {true, true, false}, ReviewGrade::Hard},
                    GradeCase{"Wrong", {false, false, false}, ReviewGrade::Again},
                    GradeCase{"WrongAfterMistakes", {false, true, false}, ReviewGrade::Again},
                    GradeCase{"RightButLookedAtTheCharacter", {true, false, true}, ReviewGrade::Again},
                    GradeCase{"RightAfterMistakesAndALook", {true, true, true}, ReviewGrade::Again}),
    [](const testing::TestParamInfo<GradeCase>& row) { return row.param.name; });
