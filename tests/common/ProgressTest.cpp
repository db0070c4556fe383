// SPDX-License-Identifier: MIT
#include "common/CategoryProgress.h"
#include "common/UserProgress.h"
#include "support/StoreTestSupport.h"

#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace HarunamiCommon;
using StoreTest::LearnedOf;
using StoreTest::UntestedOf;

namespace {
using Ids = std::vector<std::uint16_t>;

// Checks the learned and untested lists of a category and the user record that holds the
// categories. This helper fills a category in the order given, and the table tests apply one
// operation or a merge to it and compare both lists in full, so order and repeats count. The later
// tests cover index checks, several entries with the same category id, references that outlive
// later additions, and the user's name.
CategoryProgress MakeCategory(const Ids& learned, const Ids& untested)
{
    CategoryProgress category;
    for (const auto id : learned) {
        category.AddLearned(id);
    }
    for (const auto id : untested) {
        category.AddUntested(id);
    }
    return category;
}

// One operation on one id, with both lists before and after. A row where nothing should happen
// repeats its starting lists as the expected ones.
struct ListCase
{
    std::string name;
    Ids learned;
    Ids untested;
    // A member pointer lets one test body run all the operations, as long as they take an id and
    // return nothing.
    void (CategoryProgress::*operation)(std::uint16_t);
    std::uint16_t id;
    Ids expectedLearned;
    Ids expectedUntested;
};

// Keeps test listings readable instead of dumping the bytes of the case.
void PrintTo(const ListCase& c, std::ostream* out)
{
    *out << c.name;
}

class CategoryProgressListTest : public testing::TestWithParam<ListCase>
{};
} // namespace

TEST_P(CategoryProgressListTest, ChangesTheListsAsDescribed)
{
    const ListCase& c = GetParam();
    CategoryProgress category = MakeCategory(c.learned, c.untested);
    (category.*c.operation)(c.id);
    EXPECT_EQ(LearnedOf(category), c.expectedLearned);
    EXPECT_EQ(UntestedOf(category), c.expectedUntested);
}

// The lists may hold an id twice, and an operation touches the first occurrence. MarkLearned of 5
// on untested {5, 3, 5} leaves {3, 5} and appends 5 to learned, whereas Retest puts the id at the
// front of untested. The Add operations check neither for repeats nor for the id being in the
// other list.
INSTANTIATE_TEST_SUITE_P(
    Operations, CategoryProgressListTest,
    testing::Values(
        ListCase{"MarkLearnedMovesFirstUntestedToEndOfLearned",
                 {1, 2},
                 {5, 3, 5},
                 &CategoryProgress::MarkLearned,
                 5,
                 {1, 2, 5},
                 {3, 5}},
        ListCase{
            "MarkLearnedOfIdOnlyLearnedDoesNothing", {4}, {2}, &CategoryProgress::MarkLearned, 4, {4}, {2}},
        ListCase{"RetestMovesFirstLearnedToFrontOfUntested",
                 {4, 7, 4},
                 {9},
                 &CategoryProgress::Retest,
                 4,
                 {7, 4},
                 {4, 9}},
        ListCase{"RetestOfIdOnlyUntestedDoesNothing", {1}, {2}, &CategoryProgress::Retest, 2, {1}, {2}},
        ListCase{"RemoveLearnedErasesFirstOccurrenceOnly",
                 {3, 8, 3},
                 {},
                 &CategoryProgress::RemoveLearned,
                 3,
                 {8, 3},
                 {}},
        ListCase{
            "RemoveUntestedOfAbsentIdDoesNothing", {}, {6}, &CategoryProgress::RemoveUntested, 7, {}, {6}},
        ListCase{"AddUntestedKeepsADuplicate", {}, {6}, &CategoryProgress::AddUntested, 6, {}, {6, 6}},
        ListCase{"AddLearnedAllowsAnIdThatIsUntested", {}, {6}, &CategoryProgress::AddLearned, 6, {6}, {6}}),
    [](const testing::TestParamInfo<ListCase>& row) { return row.param.name; });

namespace {
// The first pair of lists is the category merged into, the "other" pair is the one merged from.
struct MergeCase
{
    std::string name;
    Ids learned;
    Ids untested;
    Ids otherLearned;
    Ids otherUntested;
    Ids expectedLearned;
    Ids expectedUntested;
};

void PrintTo(const MergeCase& c, std::ostream* out)
{
    *out << c.name;
}

class CategoryProgressMergeTest : public testing::TestWithParam<MergeCase>
{};
} // namespace

TEST_P(CategoryProgressMergeTest, SecondEntryAddsWhatIsMissingAndLearnedWins)
{
    const MergeCase& c = GetParam();
    CategoryProgress category = MakeCategory(c.learned, c.untested);
    category.MergeFrom(MakeCategory(c.otherLearned, c.otherUntested));
    EXPECT_EQ(LearnedOf(category), c.expectedLearned);
    EXPECT_EQ(UntestedOf(category), c.expectedUntested);
}

// Learned wins from either side: untested {5, 6} merged with learned {5} gives learned {5} and
// untested {6}, and the reverse order gives the same. Ids already present keep their places, and
// repeats within the first entry, such as {7, 7}, are not tidied up.
INSTANTIATE_TEST_SUITE_P(
    Entries, CategoryProgressMergeTest,
    testing::Values(MergeCase{"DisjointListsAreAppended", {1}, {2}, {3}, {4}, {1, 3}, {2, 4}},
                    MergeCase{"IdsInBothAreKeptOnce", {1, 2}, {3}, {2, 1}, {3}, {1, 2}, {3}},
                    MergeCase{"LearnedInTheSecondLeavesTheUntestedOfTheFirst", {}, {5, 6}, {5}, {}, {5}, {6}},
                    MergeCase{
                        "UntestedInTheSecondIsNotTakenWhenLearnedInTheFirst", {5}, {}, {}, {5, 6}, {5}, {6}},
                    MergeCase{"AnEmptySecondChangesNothing", {7, 7}, {8}, {}, {}, {7, 7}, {8}}),
    [](const testing::TestParamInfo<MergeCase>& row) { return row.param.name; });

TEST(CategoryProgressTest, FreshValueBelongsToNoCategoryAndRejectsPositionsPastTheEnd)
{
    CategoryProgress category;
    EXPECT_EQ(category.GetCategoryId(), 0xFFFF);
    EXPECT_THROW(category.GetLearned(0), std::out_of_range);

    // Assigning a new value replaces both lists. With two learned ids, position 1 is the last
    // valid one.
    category = MakeCategory({10, 11}, {12});
    EXPECT_TRUE(category.IsLearned(11));
    EXPECT_FALSE(category.IsLearned(12));
    EXPECT_TRUE(category.IsUntested(12));
    EXPECT_EQ(category.GetLearned(1), 11);
    EXPECT_THROW(category.GetLearned(2), std::out_of_range);
    EXPECT_THROW(category.GetUntested(1), std::out_of_range);
}

TEST(UserProgressTest, GetCategoryReturnsTheFirstEntryOrAppendsAnEmptyOne)
{
    UserProgress user;
    CategoryProgress read = MakeCategory({1}, {});
    read.SetCategoryId(4);
    // Two entries with category id 4 are added on purpose. The count stays at 2, so they are not
    // merged, and the lookup returns the earlier one. That entry still holds just id 1, although
    // read was changed after it was added.
    user.AddCategory(read);
    read.AddLearned(2);
    user.AddCategory(read);

    EXPECT_EQ(LearnedOf(user.GetCategory(4)), (Ids{1}));
    EXPECT_EQ(user.GetCategoryCount(), 2);

    CategoryProgress& created = user.GetCategory(9);
    EXPECT_EQ(created.GetCategoryId(), 9);
    EXPECT_EQ(created.GetLearnedCount(), 0);
    EXPECT_EQ(user.GetCategoryCount(), 3);
    // Equal addresses show that the second call finds the entry made by the first rather than
    // appending another or returning a copy.
    EXPECT_EQ(&user.GetCategory(9), &created);
}

TEST(UserProgressTest, LentCategoryStaysValidWhileOthersAreCreated)
{
    UserProgress user;
    CategoryProgress& open = user.GetCategory(0);
    // Creating 199 more categories makes the storage grow. A container that moves its elements
    // when growing, such as a plain vector of values, would leave open dangling.
    for (std::uint16_t id = 1; id < 200; ++id) {
        user.GetCategory(id);
    }
    open.AddUntested(42);
    EXPECT_TRUE(user.GetCategory(0).IsUntested(42));
}

TEST(UserProgressTest, EmptyNameLeavesNoName)
{
    UserProgress user;
    EXPECT_FALSE(user.GetName().has_value());
    user.SetName("Anna");
    EXPECT_EQ(user.GetName(), "Anna");
    user.SetName("");
    // An empty name clears the earlier one, so a reader has one state for "no name" and not two.
    EXPECT_FALSE(user.GetName().has_value());
}
