// SPDX-License-Identifier: MIT
#include "tools/DatabaseCheck.h"

#include "common/TextEncoding.h"
#include "tools/CodePointName.h"
#include "tools/DetailsBuilder.h"
#include "tools/KanjiVgReader.h"

#include <chrono>
#include <exception>
#include <optional>

namespace HarunamiBuilder {

using HarunamiCommon::Category;
using HarunamiCommon::Character;
using HarunamiCommon::Element;

namespace {

// The reader keeps an empty text as none.
bool SameText(const std::optional<std::string>& stored, const std::string& planned)
{
    // A missing text counts as empty, so none matches a planned "" but fails against any other
    // planned text.
    return stored.value_or(std::string()) == planned;
}

// Puts quotes around a text so that an empty one, shown as "", can be told from a missing one,
// shown as none.
std::string Quoted(const std::optional<std::string>& text)
{
    return text ? "\"" + *text + "\"" : "none";
}

// Walks the database id by id beside the plan and gathers everything it finds in one report.
// Problems become messages instead of ending the run, so a single pass shows all the damage it can
// reach. Both references must outlive the checker.
class Checker
{
public:
    Checker(HarunamiCommon::IDatabase& database, const CategoryPlan& plan)
        : m_database(database), m_plan(plan)
    {}

    // Meant to be called once, since the report is moved out at the end. The preload comes first
    // so that its time stands apart from the checks, and CheckElements must follow CheckCharacters
    // because it compares its count with the characters loaded there.
    CheckReport Run()
    {
        // The steady clock is not disturbed by changes to the system time. The time is stored even
        // when the preload throws, because Guarded turns the exception into a failure and returns.
        const auto started = std::chrono::steady_clock::now();
        Guarded("preload", [this] { m_database.Preload(nullptr); });
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - started;
        m_report.preloadMilliseconds = elapsed.count();

        // A wrong count is a failure but does not stop the checks. With 100 ids stored and 98
        // planned, this gives one message and ids 0 to 97 are still compared.
        if (m_database.CharacterCount() != m_plan.characters.size()) {
            Fail("the database has " + std::to_string(m_database.CharacterCount()) +
                 " character ids, the plan " + std::to_string(m_plan.characters.size()));
        }
        if (m_database.CategoryCount() != m_plan.categories.size()) {
            Fail("the database has " + std::to_string(m_database.CategoryCount()) + " categories, the plan " +
                 std::to_string(m_plan.categories.size()));
        }
        CheckCharacters();
        CheckCategories();
        CheckElements();
        // A member is not moved implicitly on return, so without std::move the whole report would
        // be copied.
        return std::move(m_report);
    }

private:
    void CheckCharacters()
    {
        // The smaller count keeps the index valid on both sides when the two differ.
        const std::size_t count =
            std::min<std::size_t>(m_database.CharacterCount(), m_plan.characters.size());
        for (std::size_t i = 0; i < count; ++i) {
            const auto id = static_cast<std::uint16_t>(i);
            const PlannedCharacter& planned = m_plan.characters[i];
            const std::string name =
                "character " + std::to_string(id) + " (" + DescribeCodePoint(planned.codePoint) + ")";
            // The build may leave a character out, so a gap is counted and is no failure.
            if (!m_database.CharacterExists(id)) {
                ++m_report.leftOut;
                continue;
            }
            // Only an id that does have a character gets this far, and for a character that is
            // numbered only that is wrong in itself, so its contents are not compared.
            if (planned.numberedOnly) {
                Fail(name + ": in no category, yet the database has a character for it");
                continue;
            }
            Guarded(name, [&] { CheckCharacter(id, planned, name); });
        }
    }

    // Compares texts first, then the drawing. Wrong texts do not end the check, but a drawing
    // without a variant, with a wrong size or with an empty stroke does, since its stroke count
    // would mean little. An exception from either load goes to Guarded in the caller, which files
    // it under this character's name.
    void CheckCharacter(std::uint16_t id, const PlannedCharacter& planned, const std::string& name)
    {
        const std::unique_ptr<Character> character = m_database.LoadCharacter(id);
        // Counted as soon as it loads, so a character with wrong texts still counts towards the
        // total that CheckElements uses.
        ++m_report.characters;
        if (!SameText(character->GetOnReading(), planned.onReading) ||
            !SameText(character->GetKunReading(), planned.kunReading) ||
            !SameText(character->GetMeaning(), planned.meaning)) {
            Fail(name + ": texts " + Quoted(character->GetOnReading()) + " / " +
                 Quoted(character->GetKunReading()) + " / " + Quoted(character->GetMeaning()) +
                 " differ from KANJIDIC2's");
        }
        const std::unique_ptr<Element> element = m_database.LoadElement(character->GetElementId());
        // This has to come before GetVariant(0), which needs at least one variant. Only that first
        // variant is compared with the plan.
        if (element->GetVariantCount() == 0) {
            Fail(name + ": its element has no variant");
            return;
        }
        const HarunamiCommon::ElementVariant& variant = element->GetVariant(0);
        if (variant.GetWidth() != KanjiVgBoxSize || variant.GetHeight() != KanjiVgBoxSize ||
            variant.GetStrokeCount() == 0) {
            Fail(name + ": its drawing is " + std::to_string(variant.GetWidth()) + " x " +
                 std::to_string(variant.GetHeight()) + " with " + std::to_string(variant.GetStrokeCount()) +
                 " strokes");
            return;
        }
        for (const HarunamiCommon::Stroke& stroke : variant.Strokes()) {
            if (stroke.Segments().empty()) {
                Fail(name + ": a stroke of its drawing has no segment");
                return;
            }
        }
        // A character without a dictionary count has nothing to compare and is passed over.
        if (planned.dictionaryStrokeCount && *planned.dictionaryStrokeCount != variant.GetStrokeCount()) {
            // The counter goes up before the comparison and keeps rising after the examples are
            // full: 12 mismatches give a count of 12 and the first 10 as examples.
            if (++m_report.strokeCountMismatches <= MismatchExampleCount) {
                m_report.mismatchExamples.push_back(
                    DescribeCodePoint(planned.codePoint) + ": " + std::to_string(variant.GetStrokeCount()) +
                    " strokes drawn, KANJIDIC2 counts " + std::to_string(*planned.dictionaryStrokeCount));
            }
        }
    }

    // Rebuilds the member list each category should have and compares it with the stored one. Each
    // category runs under its own guard, so one that fails to load does not hide the others.
    void CheckCategories()
    {
        const std::size_t count = std::min<std::size_t>(m_database.CategoryCount(), m_plan.categories.size());
        for (std::size_t i = 0; i < count; ++i) {
            const auto id = static_cast<std::uint16_t>(i);
            const PlannedCategory& planned = m_plan.categories[i];
            Guarded("category " + std::to_string(id), [&] {
                const std::unique_ptr<Category> category = m_database.LoadCategory(id);
                // Reached only when the load did not throw, so the total covers the categories
                // that could be read.
                ++m_report.categories;
                const std::string name = "category " + std::to_string(id) + " " + Quoted(category->GetName());
                if (!SameText(category->GetName(), planned.name)) {
                    Fail(name + " should be named \"" + planned.name + "\"");
                }
                // The plan's members in its order, less those the build left out.
                std::vector<std::uint16_t> expected;
                for (const std::uint16_t member : planned.characterIds) {
                    // The database itself tells which ids were left out, so this check needs no
                    // result from the build.
                    if (m_database.CharacterExists(member)) {
                        expected.push_back(member);
                    }
                }
                std::vector<std::uint16_t> stored;
                for (std::uint16_t k = 0; k < category->GetCharacterCount(); ++k) {
                    const std::uint16_t member = category->GetCharacterId(k);
                    // The missing id still goes into the stored list. As the expected list holds
                    // existing ids only, the comparison below then fails as well, and such a
                    // category gets both messages.
                    if (!m_database.CharacterExists(member)) {
                        Fail(name + " lists character " + std::to_string(member) + ", which does not exist");
                    }
                    stored.push_back(member);
                }
                // Order and repeats count, not just membership: stored 1, 3, 2 against planned 1,
                // 2, 3 fails, and the message then gives the same number twice.
                if (stored != expected) {
                    Fail(name + " holds " + std::to_string(stored.size()) + " characters, not the planned " +
                         std::to_string(expected.size()) + " in teaching order");
                }
            });
        }
    }

    // Loads elements by their own ids and not through characters, so one that no character refers
    // to is decoded too.
    void CheckElements()
    {
        // The 32-bit counter can pass 65,535. A 16-bit one would wrap to 0 and never reach a count
        // of 65,536.
        for (std::uint32_t i = 0; i < m_database.ElementCount(); ++i) {
            const auto id = static_cast<std::uint16_t>(i);
            Guarded("element " + std::to_string(id), [&] {
                // The element is dropped at once, as loading without an exception is the whole
                // test. One that throws is not counted.
                m_database.LoadElement(id);
                ++m_report.elements;
            });
        }
        // The plan pairs one element with one character. Both totals hold successful loads only,
        // so a record that failed on one side can show up here a second time.
        if (m_report.elements != m_report.characters) {
            Fail(std::to_string(m_report.elements) + " elements for " + std::to_string(m_report.characters) +
                 " characters");
        }
    }

    // Runs one check; a load that throws is a failure of that record, and the check goes on.
    template <typename Check> void Guarded(const std::string& what, Check&& check)
    {
        // An exception skips the rest of this check only. Counts and failures recorded before it
        // stay in the report.
        try {
            check();
        } catch (const std::exception& error) {
            Fail(what + ": " + error.what());
        }
    }

    void Fail(std::string message) { m_report.failures.push_back(std::move(message)); }

    HarunamiCommon::IDatabase& m_database;
    const CategoryPlan& m_plan;
    CheckReport m_report;
};

// Shows a missing number as none, which keeps it apart from a stored 0.
std::string Optional(const std::optional<int>& value)
{
    return value ? std::to_string(*value) : "none";
}

// The fields in which two details differ, words aside.
std::vector<std::string> Differences(const HarunamiCommon::CharacterDetails& stored,
                                     const HarunamiCommon::CharacterDetails& planned)
{
    std::vector<std::string> differences;
    // Two missing values are equal, while a missing one differs from any number: no stored grade
    // against a planned 3 reads "grade none instead of 3".
    const auto compare = [&](const char* field, const std::optional<int>& a, const std::optional<int>& b) {
        if (a != b) {
            differences.push_back(std::string(field) + " " + Optional(a) + " instead of " + Optional(b));
        }
    };
    if (stored.codePoint != planned.codePoint) {
        differences.push_back(DescribeCodePoint(stored.codePoint) + " instead of " +
                              DescribeCodePoint(planned.codePoint));
    }
    compare("strokes", stored.strokeCount, planned.strokeCount);
    compare("grade", stored.grade, planned.grade);
    compare("old JLPT level", stored.oldJlptLevel, planned.oldJlptLevel);
    compare("JLPT level", stored.jlptLevel, planned.jlptLevel);
    compare("frequency", stored.frequencyRank, planned.frequencyRank);
    compare("radical", stored.radicalNumber, planned.radicalNumber);
    if (stored.radicalGlyph != planned.radicalGlyph) {
        differences.push_back("radical glyph \"" + stored.radicalGlyph + "\" instead of \"" +
                              planned.radicalGlyph + "\"");
    }
    // Says only that the lists differ, without naming the glyphs. The same variants in another
    // order also count as different.
    if (stored.variants != planned.variants) {
        differences.push_back("other variants");
    }
    return differences;
}

} // namespace

CheckReport CheckDatabase(HarunamiCommon::IDatabase& database, const CategoryPlan& plan)
{
    return Checker(database, plan).Run();
}

// Works out again what each character's details should be, using PlannedDetails as the build does,
// and compares them with the stored ones. The database decides which ids should have details and
// supplies the drawn stroke count. Trouble with one id becomes a failure, and the loop goes on to
// the next.
DetailsCheckReport CheckDetails(HarunamiCommon::DetailsReader& details, HarunamiCommon::IDatabase& database,
                                const CategoryPlan& plan)
{
    DetailsCheckReport report;
    const auto fail = [&](std::string message) { report.failures.push_back(std::move(message)); };
    const std::size_t count = std::min<std::size_t>(database.CharacterCount(), plan.characters.size());
    for (std::size_t i = 0; i < count; ++i) {
        const auto id = static_cast<std::uint16_t>(i);
        const PlannedCharacter& planned = plan.characters[i];
        const std::string name =
            "character " + std::to_string(id) + " (" + DescribeCodePoint(planned.codePoint) + ")";
        try {
            const std::optional<HarunamiCommon::CharacterDetails> stored = details.Load(id);
            // Details are loaded before this question is asked so that both errors can be seen:
            // details for an empty id, and a character without any.
            if (!database.CharacterExists(id)) {
                if (stored) {
                    fail(name + ": details for an id without a character");
                }
                continue;
            }
            if (!stored) {
                fail(name + ": no details");
                continue;
            }
            ++report.characters;
            const std::unique_ptr<HarunamiCommon::Character> character = database.LoadCharacter(id);
            const std::unique_ptr<HarunamiCommon::Element> element =
                database.LoadElement(character->GetElementId());
            // Without a variant the drawn count is 0, which PlannedDetails takes as no count from
            // the drawing.
            const std::uint16_t drawn =
                element->GetVariantCount() > 0 ? element->GetVariant(0).GetStrokeCount() : 0;
            // Each differing field becomes a failure of its own, so one character can add several.
            for (const std::string& difference : Differences(*stored, PlannedDetails(id, planned, drawn))) {
                fail(name + ": details say " + difference);
            }
            // Comparing encoded bytes is enough, because in valid UTF-8 one character's bytes
            // never match from the middle of another's.
            const std::string glyph = HarunamiCommon::EncodeUtf8(planned.codePoint);
            for (const HarunamiCommon::ExampleWord& word : stored->words) {
                if (word.word.find(glyph) == std::string::npos || word.reading.empty() ||
                    word.gloss.empty()) {
                    fail(name + ": the example word \"" + word.word + "\" [" + word.reading + "] \"" +
                         word.gloss + "\" does not fit it");
                }
            }
            // Words that failed the test above are included in the totals.
            report.words += stored->words.size();
            report.charactersWithWords += stored->words.empty() ? 0 : 1;
        } catch (const std::exception& error) {
            fail(name + ": " + error.what());
        }
    }
    return report;
}

} // namespace HarunamiBuilder
