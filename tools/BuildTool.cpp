// SPDX-License-Identifier: MIT
#include "tools/BuildTool.h"

#include "common/Database.h"
#include "tools/CategoryPlan.h"
#include "tools/DatabaseBuilder.h"
#include "tools/DatabaseCheck.h"
#include "tools/KanjidicReader.h"

#include <chrono>
#include <filesystem>
#include <iomanip>
#include <optional>

namespace HarunamiBuilder {

std::filesystem::path DefaultKanjiVgFolder()
{
    return HARUNAMI_DEFAULT_KANJIVG_DIR;
}

std::filesystem::path DefaultKanjidicFile()
{
    return HARUNAMI_DEFAULT_KANJIDIC_FILE;
}

namespace {

struct Options
{
    std::filesystem::path kanjiVg = DefaultKanjiVgFolder();
    std::filesystem::path kanjidic = DefaultKanjidicFile();
    std::filesystem::path output = "database";
    bool check = false;
    bool help = false;
};

void PrintUsage(std::ostream& out)
{
    out << "Usage: harunami-build-database [--kanjivg FOLDER] [--kanjidic FILE] [--output FILE] [--check]\n"
           "Builds Harunami's character database from KanjiVG's drawings and KANJIDIC2.\n"
           "  --kanjivg FOLDER  folder of KanjiVG SVG files (default "
        << DefaultKanjiVgFolder().string()
        << ")\n"
           "  --kanjidic FILE   KANJIDIC2, gzip-compressed or plain (default "
        << DefaultKanjidicFile().string()
        << ")\n"
           "  --output FILE     the database to write, or to check (default database)\n"
           "  --check           check the database against KANJIDIC2 instead of building it\n"
           "  --help            show this text\n";
}

// The options, or none after printing what is wrong.
std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::ostream& err)
{
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--check") {
            options.check = true;
        } else if (argument == "--help") {
            options.help = true;
        } else if (argument == "--kanjivg" || argument == "--kanjidic" || argument == "--output") {
            if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
                err << "harunami-build-database: " << argument << " needs a value\n";
                return std::nullopt;
            }
            const std::filesystem::path value = arguments[++i];
            (argument == "--kanjivg"    ? options.kanjiVg
             : argument == "--kanjidic" ? options.kanjidic
                                        : options.output) = value;
        } else {
            err << "harunami-build-database: unknown argument '" << argument << "'\n";
            return std::nullopt;
        }
    }
    return options;
}

void PrintSummary(const BuildResult& result, const Options& options, double seconds, std::ostream& out)
{
    out << "Wrote " << options.output.string() << "\n"
        << "  characters: " << result.characterEntries - result.leftOut.size() << " ("
        << result.leftOut.size() << " left out, " << result.characterEntries << " ids)\n"
        << "  elements:   " << result.elementCount << "\n"
        << "  categories: " << result.categorySizes.size() << "\n";
    for (const auto& [name, size] : result.categorySizes) {
        out << "    " << std::left << std::setw(18) << name << std::right << std::setw(5) << size << "\n";
    }
    out << "  file size:  " << result.image.size() << " bytes\n"
        << "  time:       " << std::fixed << std::setprecision(2) << seconds << " s\n";
}

int Build(const Options& options, std::ostream& out, std::ostream& err)
{
    const auto started = std::chrono::steady_clock::now();
    const KanjidicData dictionary = ReadKanjidicFile(options.kanjidic);
    for (const std::string& message : dictionary.skipped) {
        err << "warning: " << options.kanjidic.string() << ": " << message << "\n";
    }
    const CategoryPlan plan = MakeCategoryPlan(dictionary.entries);
    const BuildResult result = BuildDatabaseImage(plan, options.kanjiVg);
    for (const std::string& message : result.leftOut) {
        err << "warning: " << message << "\n";
    }
    WriteFileAtomically(options.output, result.image);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    PrintSummary(result, options, elapsed.count(), out);
    if (!dictionary.skipped.empty()) {
        out << "  KANJIDIC2 entries skipped: " << dictionary.skipped.size() << "\n";
    }
    return 0;
}

// How many failures the check prints; the rest are counted.
constexpr std::size_t PrintedFailures = 20;

int Check(const Options& options, std::ostream& out, std::ostream& err)
{
    const KanjidicData dictionary = ReadKanjidicFile(options.kanjidic);
    const CategoryPlan plan = MakeCategoryPlan(dictionary.entries);
    CheckReport report;
    try {
        HarunamiCommon::Database database(options.output.string());
        report = CheckDatabase(database, plan);
    } catch (const std::exception& error) {
        report.failures.push_back(options.output.string() + ": " + error.what());
    }
    out << "Checked " << options.output.string() << " against " << options.kanjidic.string() << "\n"
        << "  characters: " << report.characters << " load (" << report.leftOut
        << " ids without a character)\n"
        << "  elements:   " << report.elements << " decode\n"
        << "  categories: " << report.categories << " load\n"
        << "  preload:    " << std::fixed << std::setprecision(1) << report.preloadMilliseconds << " ms\n"
        << "  stroke counts differing from KANJIDIC2's: " << report.strokeCountMismatches << "\n";
    for (const std::string& example : report.mismatchExamples) {
        out << "    " << example << "\n";
    }
    if (report.failures.empty()) {
        out << "Check passed\n";
        return 0;
    }
    for (std::size_t i = 0; i < report.failures.size() && i < PrintedFailures; ++i) {
        err << "error: " << report.failures[i] << "\n";
    }
    if (report.failures.size() > PrintedFailures) {
        err << "error: and " << report.failures.size() - PrintedFailures << " more\n";
    }
    err << "Check failed: " << report.failures.size() << " problems\n";
    return 1;
}

} // namespace

int RunBuildTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    const std::optional<Options> options = ParseOptions(arguments, err);
    if (!options) {
        PrintUsage(err);
        return 2;
    }
    if (options->help) {
        PrintUsage(out);
        return 0;
    }
    try {
        return options->check ? Check(*options, out, err) : Build(*options, out, err);
    } catch (const std::exception& error) {
        err << "harunami-build-database: " << error.what() << "\n";
        return 1;
    }
}

} // namespace HarunamiBuilder
