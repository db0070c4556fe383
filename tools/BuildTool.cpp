// SPDX-License-Identifier: MIT
#include "tools/BuildTool.h"

#include "common/Database.h"
#include "common/DetailsReader.h"
#include "tools/CategoryPlan.h"
#include "tools/DatabaseBuilder.h"
#include "tools/DatabaseCheck.h"
#include "tools/DetailsBuilder.h"
#include "tools/EdictReader.h"
#include "tools/ExampleWords.h"
#include "tools/JlptLists.h"
#include "tools/KanjidicReader.h"
#include "tools/Numbering.h"

#include <chrono>
#include <filesystem>
#include <iomanip>
#include <optional>
#include <set>

namespace HarunamiBuilder {

// Turns a command line into either a build or a check of the database and its details file.
// RunBuildTool parses the options and picks Build or Check, and both begin with ReadInputs, which
// loads the sources and makes the plan. Making the plan may add ids to the numbering in memory.
// Build saves those ids and commits the numbering before the database that uses them, while Check
// writes no file and reports them as a failure. Exceptions that Build or Check let through become
// exit code 1 in RunBuildTool.
std::filesystem::path DefaultKanjiVgFolder()
{
    return HARUNAMI_DEFAULT_KANJIVG_DIR;
}

std::filesystem::path DefaultKanjidicFile()
{
    return HARUNAMI_DEFAULT_KANJIDIC_FILE;
}

std::filesystem::path DefaultJlptFolder()
{
    return HARUNAMI_DEFAULT_JLPT_DIR;
}

std::filesystem::path DefaultEdictFile()
{
    return HARUNAMI_DEFAULT_EDICT_FILE;
}

std::filesystem::path DefaultNumberingFile()
{
    return HARUNAMI_DEFAULT_NUMBERING_FILE;
}

namespace {

// Each path starts at its default, so ParseOptions only overwrites what the command line names.
struct Options
{
    std::filesystem::path kanjiVg = DefaultKanjiVgFolder();
    std::filesystem::path kanjidic = DefaultKanjidicFile();
    std::filesystem::path jlpt = DefaultJlptFolder();
    std::filesystem::path edict = DefaultEdictFile();
    std::filesystem::path numbering = DefaultNumberingFile();
    std::filesystem::path output = "database";
    // Empty means the path follows from output. It is worked out on demand because --output may
    // come after other arguments.
    std::optional<std::filesystem::path> details;
    bool check = false;
    bool help = false;

    // The details file goes beside the database unless --details names another.
    std::filesystem::path DetailsFile() const
    {
        // With output "out/db" the details file lands in "out"; with the default "database" the
        // parent path is empty, so it lands in the current folder.
        return details ? *details : output.parent_path() / HarunamiCommon::DetailsFileName;
    }
};

// The stream is a parameter because the same text goes to standard output for --help and to the
// error stream after a bad command line.
void PrintUsage(std::ostream& out)
{
    out << "Usage: harunami-build-database [--kanjivg FOLDER] [--kanjidic FILE] [--jlpt FOLDER] [--edict "
           "FILE]\n"
           "                               [--numbering FILE] [--output FILE] [--details FILE] [--check]\n"
           "Builds Harunami's character database and its details file from KanjiVG's drawings, KANJIDIC2,\n"
           "the JLPT lists and EDICT, numbering characters and categories as the numbering table says.\n"
           "  --kanjivg FOLDER   folder of KanjiVG SVG files (default "
        << DefaultKanjiVgFolder().string()
        << ")\n"
           "  --kanjidic FILE    KANJIDIC2, gzip-compressed or plain (default "
        << DefaultKanjidicFile().string()
        << ")\n"
           "  --jlpt FOLDER      folder of the JLPT N5 to N1 lists, jlpt.n5.json … (default "
        << DefaultJlptFolder().string()
        << ")\n"
           "  --edict FILE       EDICT in EUC-JP (default "
        << DefaultEdictFile().string()
        << ")\n"
           "  --numbering FILE   the numbering table, extended with new characters and categories (default "
        << DefaultNumberingFile().string()
        << ")\n"
           "  --output FILE      the database to write, or to check (default database)\n"
           "  --details FILE     the details file to write, or to check (default "
        << HarunamiCommon::DetailsFileName
        << " beside the database)\n"
           "  --check            check the database and details against the inputs instead of building\n"
           "  --help             show this text\n";
}

// The options, or none after printing what is wrong.
std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::ostream& err)
{
    Options options;
    // The loop uses an index because an option with a value takes two arguments. When an option is
    // repeated, the last value wins.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--check") {
            options.check = true;
            continue;
        }
        // Parsing goes on after --help, so a bad argument later on the line is still an error.
        if (argument == "--help") {
            options.help = true;
            continue;
        }
        // Picks the field that the value will go to. The pointer is also null for --details, whose
        // field is an optional and not a plain path, so the tests below treat that name
        // separately.
        std::filesystem::path* target = argument == "--kanjivg"     ? &options.kanjiVg
                                        : argument == "--kanjidic"  ? &options.kanjidic
                                        : argument == "--jlpt"      ? &options.jlpt
                                        : argument == "--edict"     ? &options.edict
                                        : argument == "--numbering" ? &options.numbering
                                        : argument == "--output"    ? &options.output
                                                                    : nullptr;
        if (target == nullptr && argument != "--details") {
            err << "harunami-build-database: unknown argument '" << argument << "'\n";
            return std::nullopt;
        }
        // The value must exist and be non-empty. Any other word is taken as it stands, even one
        // that begins with dashes.
        if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
            err << "harunami-build-database: " << argument << " needs a value\n";
            return std::nullopt;
        }
        // Stepping the index here keeps the loop from reading the value as the next option.
        const std::filesystem::path value = arguments[++i];
        if (target != nullptr) {
            *target = value;
        } else {
            options.details = value;
        }
    }
    return options;
}

// Everything a build or a check starts from.
struct Inputs
{
    // MakeCategoryPlan changes this, so after ReadInputs it holds the table's numbers plus those
    // added for new characters and categories.
    Numbering numbering;
    KanjidicData dictionary;
    JlptLevels jlpt;
    // The position of a character or category in the plan is its id or number.
    CategoryPlan plan;
};

// Skipped dictionary entries, skipped list items and plan warnings are printed but do not stop the
// run.
Inputs ReadInputs(const Options& options, std::ostream& err)
{
    Inputs inputs;
    inputs.numbering = Numbering::ReadFile(options.numbering);
    inputs.dictionary = ReadKanjidicFile(options.kanjidic);
    for (const std::string& message : inputs.dictionary.skipped) {
        err << "warning: " << options.kanjidic.string() << ": " << message << "\n";
    }
    inputs.jlpt = ReadJlptLists(options.jlpt);
    for (const std::string& message : inputs.jlpt.skipped) {
        err << "warning: " << message << "\n";
    }
    // This must come last: it needs the three inputs above, and it extends the numbering it is
    // given. The counts of added ids mean something only after this call.
    inputs.plan = MakeCategoryPlan(inputs.dictionary.entries, inputs.jlpt, inputs.numbering);
    for (const std::string& message : inputs.plan.warnings) {
        err << "warning: " << message << "\n";
    }
    return inputs;
}

void PrintSummary(const Inputs& inputs, const BuildResult& result, const DetailsResult& details,
                  std::size_t edictLines, const Options& options, double seconds, std::ostream& out)
{
    // Every id has an entry, with or without a character. For example, 3000 entries with 20 left
    // out print as "2980 (20 left out, 3000 ids)".
    out << "Wrote " << options.output.string() << "\n"
        << "  characters: " << result.characterEntries - result.leftOut.size() << " ("
        << result.leftOut.size() << " left out, " << result.characterEntries << " ids)\n"
        << "  elements:   " << result.elementCount << "\n"
        << "  categories: " << result.categorySizes.size() << "\n";
    for (const auto& [name, size] : result.categorySizes) {
        // The width applies to one output only, but left and right alignment stay set on the
        // stream, so the alignment is switched back for the size.
        out << "    " << std::left << std::setw(28) << name << std::right << std::setw(5) << size << "\n";
    }
    out << "  file size:  " << result.image.size() << " bytes\n"
        << "Wrote " << options.DetailsFile().string() << "\n"
        << "  characters: " << details.characters << "\n"
        << "  words:      " << details.words << "\n"
        << "  file size:  " << details.image.size() << " bytes\n";
    if (edictLines > 0) {
        out << "  EDICT lines skipped: " << edictLines << "\n";
    }
    out << "Numbering " << options.numbering.string() << ": " << inputs.numbering.CharacterCount()
        << " character ids, " << inputs.numbering.CategoryCount() << " categories";
    if (inputs.numbering.AddedCharacters() + inputs.numbering.AddedCategories() > 0) {
        out << " (" << inputs.numbering.AddedCharacters() << " ids and " << inputs.numbering.AddedCategories()
            << " categories added)";
    }
    out << "\n";
    if (!inputs.dictionary.skipped.empty()) {
        out << "  KANJIDIC2 entries skipped: " << inputs.dictionary.skipped.size() << "\n";
    }
    out << "  time:       " << std::fixed << std::setprecision(2) << seconds << " s\n";
}

// Works in memory until both images are complete, so a failure in reading or building leaves the
// old files untouched. Only then are the new files staged and committed.
int Build(const Options& options, std::ostream& out, std::ostream& err)
{
    // A steady clock is used because it does not jump when the system time is changed.
    const auto started = std::chrono::steady_clock::now();
    const Inputs inputs = ReadInputs(options, err);
    const BuildResult result = BuildDatabaseImage(inputs.plan, options.kanjiVg);
    for (const std::string& message : result.leftOut) {
        err << "warning: " << message << "\n";
    }
    const EdictData edict = ReadEdictFile(options.edict);
    // The kanji that example words are chosen for. Kana and ids that are only numbered carry no
    // dictionary stroke count, which is what keeps them out of the set.
    std::set<char32_t> kanji;
    for (const PlannedCharacter& character : inputs.plan.characters) {
        if (character.dictionaryStrokeCount) {
            kanji.insert(character.codePoint);
        }
    }
    const DetailsResult details = BuildDetailsImage(
        inputs.plan, result, ChooseExampleWords(edict.commonWords, inputs.dictionary.entries, kanji));

    // Every file is written before any replaces its old one, the numbering first: a database whose new
    // ids the table does not hold yet must never exist.
    std::optional<StagedFile> numbering;
    // With nothing added, the numbering table is not rewritten at all.
    if (inputs.numbering.AddedCharacters() + inputs.numbering.AddedCategories() > 0) {
        const std::string text = inputs.numbering.ExtendedText();
        numbering.emplace(options.numbering, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    // Staging writes a temporary file beside the target. If staging any of the files throws, the
    // destructors of the earlier ones delete their temporary files and no target has changed.
    StagedFile database(options.output, result.image);
    StagedFile detailsFile(options.DetailsFile(), details.image);
    if (numbering) {
        // If a later commit fails, the table is merely ahead of the database: it holds ids that no
        // database uses yet, and the next build finds them there.
        numbering->Commit();
    }
    database.Commit();
    detailsFile.Commit();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    PrintSummary(inputs, result, details, edict.skippedLines, options, elapsed.count(), out);
    return 0;
}

// How many failures the check prints; the rest are counted.
constexpr std::size_t PrintedFailures = 20;

// Runs every comparison it can and gathers the failures in one list, so that one run shows all the
// problems instead of stopping at the first. Returns 0 for an empty list and 1 otherwise.
int Check(const Options& options, std::ostream& out, std::ostream& err)
{
    const Inputs inputs = ReadInputs(options, err);
    CheckReport report;
    DetailsCheckReport details;
    std::vector<std::string> failures;
    // Added ids mean that the table on disk is behind the inputs. They exist only in memory here
    // and are dropped when the check ends.
    if (inputs.numbering.AddedCharacters() + inputs.numbering.AddedCategories() > 0) {
        failures.push_back(options.numbering.string() + " does not number " +
                           std::to_string(inputs.numbering.AddedCharacters()) + " characters and " +
                           std::to_string(inputs.numbering.AddedCategories()) +
                           " categories of the inputs; a build adds them");
    }
    try {
        // The report is stored before the details are opened, so trouble with the details cannot
        // lose the database's results.
        HarunamiCommon::Database database(options.output.string());
        report = CheckDatabase(database, inputs.plan);
        // The inner try makes an unavailable details file a failure of its own, without marking
        // the database as unreadable.
        try {
            HarunamiCommon::DetailsReader reader(options.DetailsFile().string());
            details = CheckDetails(reader, database, inputs.plan);
        } catch (const HarunamiCommon::DetailsUnavailableException& error) {
            details.failures.push_back(error.what());
        }
    } catch (const std::exception& error) {
        // Recording the exception instead of passing it on lets the summary and the failures found
        // so far still be printed.
        report.failures.push_back(options.output.string() + ": " + error.what());
    }
    // The order is numbering, database, details. It decides which failures fall within the printed
    // limit.
    failures.insert(failures.end(), report.failures.begin(), report.failures.end());
    failures.insert(failures.end(), details.failures.begin(), details.failures.end());
    out << "Checked " << options.output.string() << " and " << options.DetailsFile().string() << " against "
        << options.kanjidic.string() << "\n"
        << "  characters: " << report.characters << " load (" << report.leftOut
        << " ids without a character)\n"
        << "  elements:   " << report.elements << " decode\n"
        << "  categories: " << report.categories << " load\n"
        << "  details:    " << details.characters << " characters, " << details.charactersWithWords
        << " with example words, " << details.words << " words\n"
        << "  preload:    " << std::fixed << std::setprecision(1) << report.preloadMilliseconds << " ms\n"
        << "  stroke counts differing from KANJIDIC2's: " << report.strokeCountMismatches << "\n";
    // Differing stroke counts are shown for information; this function does not turn them into
    // failures.
    for (const std::string& example : report.mismatchExamples) {
        out << "    " << example << "\n";
    }
    if (failures.empty()) {
        out << "Check passed\n";
        return 0;
    }
    // With 25 failures, this prints the first 20 and the next step prints "and 5 more". The
    // closing line gives the full 25.
    for (std::size_t i = 0; i < failures.size() && i < PrintedFailures; ++i) {
        err << "error: " << failures[i] << "\n";
    }
    if (failures.size() > PrintedFailures) {
        err << "error: and " << failures.size() - PrintedFailures << " more\n";
    }
    err << "Check failed: " << failures.size() << " problems\n";
    return 1;
}

} // namespace

int RunBuildTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    const std::optional<Options> options = ParseOptions(arguments, err);
    // ParseOptions has already printed the reason, so only the usage follows. Code 2 tells a bad
    // command line from a failed run.
    if (!options) {
        PrintUsage(err);
        return 2;
    }
    // Help wins over --check and over a build, and no input is read.
    if (options->help) {
        PrintUsage(out);
        return 0;
    }
    try {
        // Check reads its inputs outside its own try, so an unreadable input ends in the handler
        // below for both modes.
        return options->check ? Check(*options, out, err) : Build(*options, out, err);
    } catch (const std::exception& error) {
        err << "harunami-build-database: " << error.what() << "\n";
        return 1;
    }
}

} // namespace HarunamiBuilder
