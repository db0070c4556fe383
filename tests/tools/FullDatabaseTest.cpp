// SPDX-License-Identifier: MIT
#include "BuilderTestSupport.h"
#include "common/Database.h"
#include "tools/BuildTool.h"
#include "tools/DatabaseBuilder.h"
#include "tools/DatabaseCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>

using namespace HarunamiBuilder;

namespace {

// The database from the pinned KanjiVG package and Debian's KANJIDIC2, checked as make test checks it.
TEST(FullDatabaseTest, BuildsFromThePinnedInputsAndPassesTheCheck)
{
    const CategoryPlan plan = MakeCategoryPlan(ReadKanjidicFile(DefaultKanjidicFile()).entries);
    const BuildResult result = BuildDatabaseImage(plan, DefaultKanjiVgFolder());
    ASSERT_EQ(result.categorySizes.size(), plan.categories.size());
    // Only variant forms KanjiVG does not draw may be left out: kana and school kanji are all there.
    for (std::size_t i = 0; i < plan.categories.size(); ++i) {
        const std::string& name = plan.categories[i].name;
        if (name == "Hiragana" || name == "Katakana" || name.starts_with("Grade ")) {
            EXPECT_EQ(result.categorySizes[i].second, plan.categories[i].characterIds.size()) << name;
        }
    }
    EXPECT_LT(result.leftOut.size(), plan.characters.size() / 20);

    const TempFolder folder;
    const auto file = folder.Path() / "database";
    WriteFileAtomically(file, result.image);
    HarunamiCommon::Database database(file.string());
    const CheckReport report = CheckDatabase(database, plan);
    EXPECT_TRUE(report.failures.empty()) << testing::PrintToString(report.failures);
    EXPECT_EQ(report.characters, plan.characters.size() - result.leftOut.size());
    EXPECT_EQ(report.elements, report.characters);
    EXPECT_EQ(report.categories, plan.categories.size());
    // The two sources count a few kanji differently, never many.
    EXPECT_LT(report.strokeCountMismatches, report.characters / 20);

    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunBuildTool({"--check", "--output", file.string()}, out, err), 0) << err.str();
    EXPECT_THAT(out.str(), testing::HasSubstr("Check passed\n"));
}

} // namespace
