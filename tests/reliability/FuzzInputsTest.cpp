// SPDX-License-Identifier: MIT
// The inputs kept from fuzz findings, and the fuzzers' seeds, replayed through the fuzz targets in every
// build, so that a fixed fault stays fixed under g++ and its sanitizers too.
#include "common/ConfigStore.h"
#include "common/Database.h"
#include "common/DatabaseWriter.h"
#include "fuzz/ConfigStoreTarget.h"
#include "fuzz/DatabaseTarget.h"
#include "fuzz/ElementPayloadTarget.h"
#include "fuzz/SeedCorpus.h"
#include "fuzz/TargetSupport.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <ostream>

namespace fs = std::filesystem;
using namespace HarunamiFuzz;

namespace {

using Target = std::function<void(std::span<const std::uint8_t>)>;

// Each name is both the key that the tests look up and the name of the folder its kept inputs lie
// in, so the two must be renamed together.
const std::map<std::string, Target>& Targets()
{
    static const std::map<std::string, Target> targets = {
        {"database", RunDatabaseImage},
        {"element_payload", RunElementPayloads},
        {"config_store", RunConfigImage},
    };
    return targets;
}

std::vector<std::uint8_t> ReadFile(const fs::path& file)
{
    // Binary mode keeps every byte as stored. A file that can't be opened gives an empty vector,
    // not an error.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct KeptInput
{
    std::string target;
    fs::path file;
};

// GoogleTest finds this by argument-dependent lookup and prints it when a test fails, so it must
// stay in the namespace of KeptInput.
void PrintTo(const KeptInput& input, std::ostream* out)
{
    *out << input.target << " " << input.file.filename().string();
}

// "config_store" and "latin1-declaration-after-text" give "ConfigStoreLatin1DeclarationAfterText".
std::string CamelCase(const std::string& words)
{
    std::string name;
    bool capital = true;
    for (const char c : words) {
        // The casts to unsigned char matter: a negative char passed to the cctype functions is
        // undefined behaviour. GoogleTest takes only letters, digits and underscores in a
        // parameter's name, so other characters are dropped and the next one kept is raised.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            capital = true;
            continue;
        }
        name += capital ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        capital = false;
    }
    return name;
}

std::vector<KeptInput> KeptInputs()
{
    std::vector<KeptInput> inputs;
    for (const auto& [target, run] : Targets()) {
        const fs::path folder = fs::path(HARUNAMI_FUZZ_REGRESSIONS) / target;
        // A target with no kept inputs has no folder. Without this check the directory iterator
        // would throw.
        if (!fs::is_directory(folder)) {
            continue;
        }
        for (const auto& entry : fs::directory_iterator(folder)) {
            inputs.push_back({target, entry.path()});
        }
    }
    // Directory order is unspecified, so sorting keeps the order of the tests the same on every
    // machine.
    std::sort(inputs.begin(), inputs.end(),
              [](const KeptInput& a, const KeptInput& b) { return a.file < b.file; });
    return inputs;
}

class FuzzRegressionTest : public testing::TestWithParam<KeptInput>
{};

} // namespace

TEST_P(FuzzRegressionTest, RunsCleanThroughItsTarget)
{
    const KeptInput& input = GetParam();
    const std::vector<std::uint8_t> bytes = ReadFile(input.file);
    EXPECT_NO_THROW(Targets().at(input.target)(bytes)) << input.file;
}

// Names must stay distinct after CamelCase: "a-b" and "a_b" in one folder would both end in "AB",
// and GoogleTest refuses duplicates.
INSTANTIATE_TEST_SUITE_P(Kept, FuzzRegressionTest, testing::ValuesIn(KeptInputs()),
                         [](const testing::TestParamInfo<KeptInput>& row) {
                             return CamelCase(row.param.target + "-" + row.param.file.filename().string());
                         });

// Seeds that the reader or the store refuse would start the fuzzers off the paths that matter: every
// generated seed is sound, and runs clean through its target.
TEST(FuzzSeedsTest, SeedsAreSoundAndRunClean)
{
    std::vector<std::uint8_t> real;
    // The real database is optional. Without it the seed generators get an empty vector.
    if (fs::exists(HARUNAMI_DATABASE_FILE)) {
        real = ReadFile(HARUNAMI_DATABASE_FILE);
    }
    for (const Seed& seed : DatabaseSeeds(real)) {
        SCOPED_TRACE(seed.name);
        // The image is opened directly as well as through the target, so a refusal by the reader
        // itself fails the test.
        const MemoryFile file(seed.bytes);
        HarunamiCommon::Database database(file.Path());
        EXPECT_NO_THROW(database.Preload(nullptr));
        EXPECT_NO_THROW(RunDatabaseImage(seed.bytes));
    }
    for (const Seed& seed : ElementPayloadSeeds(real)) {
        SCOPED_TRACE(seed.name);
        EXPECT_NO_THROW(RunElementPayloads(seed.bytes));
    }
    const ScratchFolder folder;
    const fs::path config = folder.Path() / "config.xml";
    // One database, built with nothing added, serves all the configuration seeds. It is declared
    // after its memory file and so is destroyed before it.
    const MemoryFile empty(HarunamiCommon::DatabaseWriter().Build());
    HarunamiCommon::Database noCategories(empty.Path());
    for (const Seed& seed : ConfigSeeds()) {
        SCOPED_TRACE(seed.name);
        WriteWholeFile(config, seed.bytes);
        EXPECT_NO_THROW(HarunamiCommon::ConfigStore(config, noCategories));
        EXPECT_NO_THROW(RunConfigImage(seed.bytes));
    }
}
