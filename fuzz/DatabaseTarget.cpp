// SPDX-License-Identifier: MIT
#include "fuzz/DatabaseTarget.h"

#include "common/Database.h"
#include "common/Exceptions.h"
#include "common/IProgress.h"
#include "fuzz/TargetSupport.h"

#include <bit>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace HarunamiFuzz {

using namespace HarunamiCommon;

namespace {

// A record reduced to text, floats by their bits, so that two loads compare exactly (NaN included);
// a refused load is its message after a '!'.
using Outcome = std::string;

// The comma ends each number, so 1 then 23 gives "1,23," and 12 then 3 gives "12,3,"; without it
// both would read the same.
void PutNumber(std::string& out, std::uint64_t value)
{
    out += std::to_string(value);
    out += ',';
}

// A missing text gives "-,", an empty one "0," and "abc" gives "3,abc". The length in front keeps
// digits or commas inside a text from passing for the next field.
void PutText(std::string& out, const std::optional<std::string>& text)
{
    if (!text) {
        out += "-,";
        return;
    }
    PutNumber(out, text->size());
    out += *text;
}

// Comparing bits instead of values tells 0.0 from -0.0 and lets a NaN equal itself, neither of
// which a float comparison would do.
void PutPoint(std::string& out, PointF point)
{
    PutNumber(out, std::bit_cast<std::uint32_t>(point.x));
    PutNumber(out, std::bit_cast<std::uint32_t>(point.y));
}

Outcome Describe(const Character& character)
{
    Outcome out;
    // The id goes first, so a description starts with a digit and Refused cannot take it for an
    // error message.
    PutNumber(out, character.GetId());
    PutNumber(out, character.GetElementId());
    PutText(out, character.GetOnReading());
    PutText(out, character.GetKunReading());
    PutText(out, character.GetMeaning());
    return out;
}

Outcome Describe(const Element& element)
{
    Outcome out;
    PutNumber(out, element.GetId());
    for (const ElementVariant& variant : element.Variants()) {
        // The letters mark where a variant or stroke begins, so one without contents still leaves
        // a trace, and the same segments split differently over strokes do not compare equal.
        out += 'v';
        PutNumber(out, variant.GetWidth());
        PutNumber(out, variant.GetHeight());
        for (const Stroke& stroke : variant.Strokes()) {
            out += 's';
            PutPoint(out, stroke.GetStart());
            for (const StrokeSegment& segment : stroke.Segments()) {
                // All three points are written whatever the kind, so a difference in a point the
                // kind does not use counts too.
                PutNumber(out, static_cast<std::uint32_t>(segment.kind));
                PutPoint(out, segment.a);
                PutPoint(out, segment.b);
                PutPoint(out, segment.c);
            }
        }
    }
    return out;
}

Outcome Describe(const Category& category)
{
    Outcome out;
    PutNumber(out, category.GetId());
    PutText(out, category.GetName());
    // Ids are written in list order, so the same characters in another order make a different
    // outcome.
    for (std::uint16_t i = 0; i < category.GetCharacterCount(); ++i) {
        PutNumber(out, category.GetCharacterId(i));
    }
    return out;
}

template <typename Load> Outcome Attempt(Load&& load)
{
    try {
        // The load is passed in as a callable so that it runs inside this try block. Exceptions of
        // other types pass through to the caller.
        const auto record = load();
        Expect(record != nullptr, "a load returned no record and no error");
        return Describe(*record);
    } catch (const DatabaseLoadException& e) {
        return std::string("!") + e.what();
    }
}

bool Refused(const Outcome& outcome)
{
    // The empty check has to come first, as front() on an empty string is undefined.
    return !outcome.empty() && outcome.front() == '!';
}

// Every record of the file as the reader hands it out now, one id past each dictionary's end included.
struct Snapshot
{
    std::vector<Outcome> characters;
    std::vector<bool> characterExists;
    std::vector<Outcome> elements;
    std::vector<bool> elementExists;
    std::vector<Outcome> categories;
};

Snapshot TakeSnapshot(Database& database)
{
    Snapshot snapshot;
    // The counter is wider than the 16-bit id because the loop includes the count itself: with
    // 65535 entries a 16-bit counter would wrap to 0 and never end.
    for (std::uint32_t id = 0; id <= database.CharacterCount(); ++id) {
        const auto characterId = static_cast<std::uint16_t>(id);
        snapshot.characterExists.push_back(database.CharacterExists(characterId));
        snapshot.characters.push_back(Attempt([&] { return database.LoadCharacter(characterId); }));
    }
    for (std::uint32_t id = 0; id <= database.ElementCount(); ++id) {
        const auto elementId = static_cast<std::uint16_t>(id);
        snapshot.elementExists.push_back(database.ElementExists(elementId));
        snapshot.elements.push_back(Attempt([&] { return database.LoadElement(elementId); }));
    }
    for (std::uint32_t id = 0; id <= database.CategoryCount(); ++id) {
        snapshot.categories.push_back(
            Attempt([&] { return database.LoadCategory(static_cast<std::uint16_t>(id)); }));
    }
    return snapshot;
}

// Checks that the preload reports one range and then every position of it once, in order.
class CheckedProgress final : public IProgress
{
public:
    void SetRange(std::uint32_t low, std::uint32_t high) override
    {
        // An empty m_high means that no range was set yet, which keeps a range of zero positions
        // apart from none at all.
        Expect(!m_high && low == 0, "the preload set its range twice or not from 0");
        m_high = high;
    }
    void SetPosition(std::uint32_t position) override
    {
        // The upper end is exclusive: after a range of 0 to 3 the positions must be 0, 1 and 2,
        // which leaves m_next at 3 and makes Complete true.
        Expect(m_high && position == m_next && position < *m_high, "the preload skipped or left its range");
        ++m_next;
    }
    // Whether every position of the range was reported.
    bool Complete() const { return m_high && m_next == *m_high; }

private:
    std::optional<std::uint32_t> m_high;
    std::uint32_t m_next = 0;
};

// After a successful preload a record loads exactly when it loaded from the file, with the same contents,
// and existence answers agree with loading; a failed preload leaves the file's answers unchanged.
void CompareWithCache(const std::vector<Outcome>& fromFile, const std::vector<Outcome>& fromCache,
                      const std::vector<bool>& existsInCache, const char* kind)
{
    for (std::size_t id = 0; id < fromFile.size(); ++id) {
        const std::string where = std::string(kind) + " " + std::to_string(id);
        // TakeSnapshot adds one id beyond the dictionary, so with 3 records index 3 is the last
        // entry here, and the cache must refuse it.
        const bool pastEnd = id + 1 == fromFile.size();
        if (Refused(fromFile[id]) || pastEnd) {
            // Just the fact of a refusal is compared, so the file and the cache may word their
            // messages differently.
            Expect(Refused(fromCache[id]), where + " loads from the cache but not from the file");
            Expect(!existsInCache[id], where + " exists in the cache but cannot be loaded");
        } else {
            Expect(fromCache[id] == fromFile[id], where + " differs between the file and the cache");
            Expect(existsInCache[id], where + " loads from the cache but is said not to exist");
        }
    }
}

} // namespace

void RunDatabaseImage(std::span<const std::uint8_t> image)
{
    // Declared before the database, so it is destroyed after it.
    const MemoryFile file(image);
    std::unique_ptr<Database> database;
    try {
        database = std::make_unique<Database>(file.Path());
    } catch (const DatabaseLoadException&) {
        // A refusal on opening is an accepted result, and there are no records to compare.
        return;
    }
    // This has to run before Preload, since the same load calls are expected to answer from the
    // cache afterwards.
    const Snapshot fromFile = TakeSnapshot(*database);

    CheckedProgress progress;
    bool preloaded = true;
    try {
        database->Preload(&progress);
    } catch (const DatabaseLoadException&) {
        preloaded = false;
    }
    // A failed preload may stop partway, so completeness is asked just of one that finished. One
    // that never set a range counts as incomplete.
    Expect(!preloaded || progress.Complete(), "a finished preload did not report every position");

    const Snapshot after = TakeSnapshot(*database);
    // Checked ahead of the branch because categories must stay the same whether or not the preload
    // succeeded.
    Expect(after.categories == fromFile.categories, "categories changed with the preload");
    if (!preloaded) {
        Expect(after.characters == fromFile.characters && after.elements == fromFile.elements,
               "a failed preload changed what the file gives");
        return;
    }
    CompareWithCache(fromFile.characters, after.characters, after.characterExists, "character");
    CompareWithCache(fromFile.elements, after.elements, after.elementExists, "element");
}

} // namespace HarunamiFuzz
