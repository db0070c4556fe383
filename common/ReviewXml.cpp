// SPDX-License-Identifier: MIT
#include "common/ReviewXml.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace HarunamiCommon::ReviewXml {

namespace {
// Turns a category's review schedule and a user's daily review log into pugixml nodes and back.
// ReadReviews parses each entry through ReadReview, clamps it around the given time and reports
// whether the element matches memory exactly. WriteReviews works the other way: it compares the
// schedule with the record of what the element holds, then has UpdateReviews change, remove or
// append only the entries that differ. Both count a review only if its character is in the set
// HeldIds builds from the category's two lists, so those lists must be filled first. Numbers and
// times go through small parsers that return none on bad text and writers that fill caller-owned
// buffers without a terminator.
constexpr std::size_t TimeLength = 20;
constexpr std::size_t DateLength = 10;
// Used on both sides of now by ClampNear, so a stored time can lie at most this far in the past or
// in the future.
constexpr std::chrono::days LongestInterval{Fsrs::MaximumIntervalDays};

// Decimal digits only, nothing else, and no more than the type holds.
template <typename Number> std::optional<Number> ParseCount(std::string_view text)
{
    Number value{};
    // front() needs a text that is not empty, and the digit test refuses a minus sign, which
    // from_chars would accept for a signed Number.
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so "12a" parses as 12 with end before
    // the "a"; comparing end with the end of the text refuses it. A value too large, such as 70000
    // for a 16-bit Number, comes back as an error.
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ParseFinite(std::string_view text)
{
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan" without an error, so the isfinite test is what keeps
    // them out of the memory state and its clamps.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The digits at [at, at + count) as a number; -1 when any is not a digit.
int Digits(std::string_view text, std::size_t at, std::size_t count)
{
    // The text must reach at least to at + count, since nothing here checks its length. Digits
    // alone never give a negative number, so -1 can't be mistaken for a value; callers catch it
    // with their range tests.
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Looks at the first ten characters only, so that ParseTime can hand over its whole text. A caller
// that wants a date and nothing after it must check the length itself, as ReadLog does.
std::optional<std::chrono::sys_days> ParseDate(std::string_view text)
{
    if (text.size() < DateLength || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    const int year = Digits(text, 0, 4);
    const int month = Digits(text, 5, 2);
    const int day = Digits(text, 8, 2);
    // One test catches both a zero and the -1 that Digits returns for a bad character. It must
    // come before the casts to unsigned, which would turn -1 into a huge number.
    if (year < 1 || month < 1 || day < 1) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{year},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    // The parts are each positive here but may not form a date: ok() refuses month 13 or
    // 2026-02-30.
    if (!date.ok()) {
        return std::nullopt;
    }
    return std::chrono::sys_days{date};
}

// Writes the number with leading zeros into exactly count characters.
char* PutDigits(char* out, long long value, int count)
{
    // Fills from the right, so 7 with a count of 2 becomes "07". A value with more digits than
    // count would lose its leading ones, and a negative one would give characters below '0';
    // callers pass values that are neither.
    for (int i = count - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + count;
}

char* PutDate(char* out, std::chrono::sys_days day)
{
    const std::chrono::year_month_day date{day};
    // Keeps the year to four characters without a sign, so the date takes exactly the ten
    // characters that the buffers and the fixed offsets in ParseTime count on.
    out = PutDigits(out, std::clamp(static_cast<int>(date.year()), 0, 9999), 4);
    *out++ = '-';
    out = PutDigits(out, static_cast<unsigned>(date.month()), 2);
    *out++ = '-';
    return PutDigits(out, static_cast<unsigned>(date.day()), 2);
}

char* PutTime(char* out, TimePoint moment)
{
    // floor rounds towards the past, so the seconds of the day are never negative, even before
    // 1970. One second before the epoch gives the day before it and 86399 seconds, written as
    // 23:59:59.
    const std::chrono::sys_days day = std::chrono::floor<std::chrono::days>(moment);
    const long long seconds = (moment - day).count();
    out = PutDate(out, day);
    *out++ = 'T';
    out = PutDigits(out, seconds / 3600, 2);
    *out++ = ':';
    // Whole minutes since midnight, less the full hours: for 30905 seconds the hour is 8, the
    // minute is 515 % 60 = 35 and the second is 5.
    out = PutDigits(out, seconds / 60 % 60, 2);
    *out++ = ':';
    out = PutDigits(out, seconds % 60, 2);
    *out++ = 'Z';
    return out;
}

// A time outside the range moves to its nearer edge and is not refused. ReadReview compares the
// result with what it read, so a moved time makes the entry inexact.
TimePoint ClampNear(TimePoint moment, TimePoint now)
{
    return std::clamp(moment, now - LongestInterval, now + LongestInterval);
}

// Gathers the ids of both lists into one set, built once per read or write, so that each entry is
// checked by a lookup and not by a walk through the lists.
CharacterIdSet HeldIds(const CategoryProgress& category)
{
    CharacterIdSet held;
    for (std::uint16_t position = 0; position < category.GetLearnedCount(); ++position) {
        held.Insert(category.GetLearned(position));
    }
    for (std::uint16_t position = 0; position < category.GetUntestedCount(); ++position) {
        held.Insert(category.GetUntested(position));
    }
    return held;
}

// The attributes a review is made of; every other one is kept as read.
enum Field : unsigned
{
    // Each known attribute has its own bit, so ReadReview can collect those it has met in one
    // mask, spot a second copy and compare the mask with the needed and the full set. Other has no
    // bit and must be handled before the mask is used.
    Id = 1u << 0,
    Due = 1u << 1,
    Last = 1u << 2,
    Stability = 1u << 3,
    Difficulty = 1u << 4,
    Reps = 1u << 5,
    Lapses = 1u << 6,
    Other = 0
};

// The comparison is exact, including case, so "ID" is not the id but an attribute of the kind kept
// as read.
Field FieldNamed(const char* name)
{
    static constexpr std::pair<const char*, Field> Names[] = {
        {"id", Id},        {"due", Due},   {"last", Last},    {"s", Stability},
        {"d", Difficulty}, {"reps", Reps}, {"lapses", Lapses}};
    for (const auto& [known, field] : Names) {
        if (std::strcmp(name, known) == 0) {
            return field;
        }
    }
    return Other;
}

// A field that does not parse spoils the entry; a second copy of a known attribute is ignored. exact tells
// whether the entry holds just what the review read from it: every field once, each within its bounds, so
// that a save may leave the entry as it is.
std::optional<CharacterReview> ReadReview(pugi::xml_node node, TimePoint now, bool& exact)
{
    CharacterReview review;
    std::optional<TimePoint> last;
    unsigned seen = 0;
    exact = true;
    for (const pugi::xml_attribute attribute : node.attributes()) {
        const Field field = FieldNamed(attribute.name());
        const std::string_view value = attribute.value();
        if (field == Other) {
            // Kept in document order, which is the order UpdateReview writes them in after the
            // known ones. They don't clear exact, since a save would write them back unchanged.
            review.otherAttributes.emplace_back(attribute.name(), value);
            continue;
        }
        if ((seen & field) != 0) {
            exact = false;
            continue;
        }
        seen |= field;
        // Only id, due time, stability and difficulty can clear this and so drop the entry. A last
        // time or a count that does not parse clears exact instead, and the entry is read with a
        // substitute for it.
        bool parsed = true;
        if (field == Id) {
            const auto id = ParseCount<std::uint16_t>(value);
            parsed = id.has_value();
            review.characterId = id.value_or(0);
        } else if (field == Due) {
            const auto due = ParseTime(value);
            parsed = due.has_value();
            review.due = due.value_or(TimePoint{});
        } else if (field == Last) {
            // Stays none on bad text, so a damaged last time is later derived from the due time
            // just like a missing one.
            last = ParseTime(value);
            exact = exact && last.has_value();
        } else if (field == Stability || field == Difficulty) {
            const auto number = ParseFinite(value);
            parsed = number.has_value();
            (field == Stability ? review.memory.stability : review.memory.difficulty) = number.value_or(0.0);
        } else if (field == Reps) {
            const auto reps = ParseCount<std::uint32_t>(value);
            exact = exact && reps.has_value();
            review.reviews = reps.value_or(0);
        } else {
            const auto lapses = ParseCount<std::uint16_t>(value);
            exact = exact && lapses.has_value();
            review.lapses = lapses.value_or(0);
        }
        if (!parsed) {
            return std::nullopt;
        }
    }
    constexpr unsigned Needed = Id | Due | Stability | Difficulty;
    if ((seen & Needed) != Needed) {
        return std::nullopt;
    }
    constexpr unsigned All = Needed | Last | Reps | Lapses;
    // Copies taken before the clamps below, since comparing with them afterwards is how exact
    // learns that a value was out of bounds.
    const MemoryState readMemory = review.memory;
    const TimePoint readDue = review.due;
    review.memory.stability =
        std::clamp(review.memory.stability, Fsrs::MinimumStability, Fsrs::MaximumStability);
    review.memory.difficulty =
        std::clamp(review.memory.difficulty, Fsrs::MinimumDifficulty, Fsrs::MaximumDifficulty);
    review.due = ClampNear(review.due, now);
    // Needs the clamped stability and, on the next line, the clamped due time, so both clamps come
    // first. With an interval of 7 days and a due time of the 19th, a missing last review is put
    // on the 12th.
    const std::chrono::days interval{Fsrs::IntervalDays(review.memory.stability)};
    review.lastReview = ClampNear(last.value_or(review.due - interval), now);
    // seen equals All only when all seven attributes were met. last is tested before it is
    // dereferenced, because its text may have failed to parse.
    exact = exact && seen == All && review.memory == readMemory && review.due == readDue && last &&
            review.lastReview == *last;
    return review;
}

// One result covers both failures: append_attribute returns an empty handle when memory runs out,
// and set_value on an empty handle returns false. The text needs no terminator, as its length is
// passed along.
bool SetText(pugi::xml_node node, const char* name, const char* begin, const char* end)
{
    return node.append_attribute(name).set_value(begin, static_cast<std::size_t>(end - begin));
}

template <typename Number> bool SetCount(pugi::xml_node node, const char* name, Number value)
{
    // Longer than any 64-bit integer in decimal, which takes at most 20 characters with its sign,
    // so the result of to_chars needs no error check.
    char text[24];
    return SetText(node, name, text, std::to_chars(text, text + sizeof text, value).ptr);
}

// Four decimals, trailing zeros dropped, say more than the model tells apart and keep the file small; a
// value read back from them is written with the same text again. The value is first brought within the
// bounds, so that even a review set up wrongly in memory is written clean.
char* PutDecimal(char* out, double value, double lowest, double highest)
{
    // std::clamp would hand a NaN through, as every comparison with it is false, and llround has
    // no defined result for it; so NaN becomes the lowest bound.
    const double bounded = std::isnan(value) ? lowest : std::clamp(value, lowest, highest);
    // Works on whole ten-thousandths: 7.05 becomes 70500, which splits into 7 and a fraction of
    // 500. PutDigits pads that to "0500", and dropping the zeros at the end leaves "7.05". A whole
    // number such as 7 gets no point at all.
    const long long scaled = std::llround(bounded * 10000.0);
    out = std::to_chars(out, out + 24, scaled / 10000).ptr;
    if (const long long fraction = scaled % 10000; fraction != 0) {
        *out++ = '.';
        out = PutDigits(out, fraction, 4);
        // Needs no test for the point, because the fraction is not zero and so one of its four
        // digits stops the loop.
        while (out[-1] == '0') {
            --out;
        }
    }
    return out;
}

// The attributes a save writes for a review, in their order, before those kept as read.
constexpr std::size_t KnownCount = 7;
// The index of a name is also the field number in ReviewText, whose constructor must put the
// values in this same order. Another order here would also make UpdateReview rewrite the
// attributes of entries saved in the old one.
constexpr std::array<const char*, KnownCount> KnownNames = {"id", "due", "last", "s", "d", "reps", "lapses"};

// The values of a review's known attributes as a save writes them.
class ReviewText
{
public:
    // Puts the values one after the other into m_text without separators and notes in m_ends where
    // each stops. With id 12 the first value ends at 2 and the due time, 20 characters long, at
    // 22, so Value(1) is the range from 2 to 22.
    explicit ReviewText(const CharacterReview& review)
    {
        char* out = m_text.data();
        // The argument is evaluated before the body runs, so each value is written at the old out,
        // and only then does out move past it. The calls must therefore follow the field order
        // without gaps.
        const auto next = [this, &out](std::size_t field, char* end) {
            m_ends[field] = static_cast<std::uint8_t>(end - m_text.data());
            out = end;
        };
        next(0, std::to_chars(out, out + 8, review.characterId).ptr);
        next(1, PutTime(out, review.due));
        next(2, PutTime(out, review.lastReview));
        next(3, PutDecimal(out, review.memory.stability, Fsrs::MinimumStability, Fsrs::MaximumStability));
        next(4, PutDecimal(out, review.memory.difficulty, Fsrs::MinimumDifficulty, Fsrs::MaximumDifficulty));
        next(5, std::to_chars(out, out + 12, review.reviews).ptr);
        next(6, std::to_chars(out, out + 8, review.lapses).ptr);
    }

    // The view points into m_text, so it is good only as long as this object lives.
    std::string_view Value(std::size_t field) const
    {
        const std::size_t begin = field == 0 ? 0 : m_ends[field - 1];
        return {m_text.data() + begin, m_ends[field] - begin};
    }

private:
    // Id, two times, two decimals of at most 10 characters each and two counts fit with room to spare.
    std::array<char, 128> m_text{};
    // Offsets into m_text, whose 128 characters keep them within a byte.
    std::array<std::uint8_t, KnownCount> m_ends{};
};

// Text that is equal already is not set again, which spares pugixml the work and means that only a
// changed value can fail.
bool SetValue(pugi::xml_attribute attribute, std::string_view value)
{
    return value == attribute.value() || attribute.set_value(value.data(), value.size());
}

// Makes the node hold the review's attributes as a save writes them. Usually the node holds them already,
// or the same names with other values, which are set in place; else its attributes are written anew.
// False when memory ran out.
bool UpdateReview(pugi::xml_node node, const CharacterReview& review)
{
    const ReviewText text(review);
    const std::size_t count = KnownCount + review.otherAttributes.size();
    // Numbers the known attributes and the kept ones in one row: with seven known names, field 7
    // is the first of otherAttributes. valueAt counts the same way, so a name and its value always
    // share a number.
    const auto nameAt = [&review](std::size_t field) {
        return field < KnownCount ? KnownNames[field]
                                  : review.otherAttributes[field - KnownCount].first.c_str();
    };
    const auto valueAt = [&review, &text](std::size_t field) {
        return field < KnownCount ? text.Value(field)
                                  : std::string_view(review.otherAttributes[field - KnownCount].second);
    };
    std::size_t field = 0;
    pugi::xml_attribute attribute = node.first_attribute();
    // Walks the node's attributes and the wanted ones in step until a name differs or either runs
    // out. Values set before a mismatch do no harm, as the node is then filled anew from the
    // start.
    for (; attribute && field < count; attribute = attribute.next_attribute(), ++field) {
        if (std::strcmp(attribute.name(), nameAt(field)) != 0) {
            break;
        }
        if (!SetValue(attribute, valueAt(field))) {
            return false;
        }
    }
    // Both must have ended together: a missing attribute leaves field below count, a surplus one
    // leaves attribute set.
    if (field == count && !attribute) {
        return true;
    }
    // Names and values come from the review and from text, not from the node, so they outlast this
    // removal. If memory runs out below, the node is left with only some of its attributes.
    node.remove_attributes();
    for (field = 0; field < count; ++field) {
        const std::string_view value = valueAt(field);
        if (!node.append_attribute(nameAt(field)).set_value(value.data(), value.size())) {
            return false;
        }
    }
    return true;
}

// Whether the character's entry is known to hold the review: it holds the earlier one (as read exactly or
// last written), and the values are the same.
bool WrittenAlready(const ReviewSchedule* lastWritten, const CharacterReview& review)
{
    if (lastWritten == nullptr) {
        return false;
    }
    // Looked up by id, so it does not matter if the review's place in the schedule has changed
    // since.
    const CharacterReview* earlier = lastWritten->Find(review.characterId);
    return earlier != nullptr && *earlier == review;
}

// Whether the reviews of held characters are those of the schedule, in the same order.
bool SameReviews(const ReviewSchedule& schedule, const ReviewSchedule& reviews, const CharacterIdSet& held)
{
    // Reviews of characters no longer held are skipped on one side only, because the written
    // schedule was filled without them. If it has 3 and 8 and memory has 3, 5 and 8 with 5 not
    // held, the two count as the same.
    auto earlier = schedule.begin();
    for (const CharacterReview& review : reviews) {
        if (!held.Contains(review.characterId)) {
            continue;
        }
        if (earlier == schedule.end() || *earlier != review) {
            return false;
        }
        ++earlier;
    }
    // Anything left over was written earlier but is gone from memory or no longer held, so its
    // entry has yet to be removed.
    return earlier == schedule.end();
}

bool IsReview(pugi::xml_node node)
{
    // The type is tested too because other nodes, such as processing instructions, also have a
    // name.
    return node.type() == pugi::node_element && std::strcmp(node.name(), ReviewElement) == 0;
}

// Tests the given node itself first, so a caller that wants the one after it must pass the next
// sibling. Gives an empty node when there is none.
pugi::xml_node NextReview(pugi::xml_node node)
{
    while (node && !IsReview(node)) {
        node = node.next_sibling();
    }
    return node;
}

} // namespace

std::string FormatTime(TimePoint moment)
{
    char text[TimeLength + 8];
    return std::string(text, PutTime(text, moment));
}

std::optional<TimePoint> ParseTime(std::string_view text)
{
    // The length comes first, as it makes the fixed offsets here and in the Digits calls below
    // valid.
    if (text.size() != TimeLength || text[10] != 'T' || text[13] != ':' || text[16] != ':' ||
        text[19] != 'Z') {
        return std::nullopt;
    }
    const std::optional<std::chrono::sys_days> day = ParseDate(text);
    const int hour = Digits(text, 11, 2);
    const int minute = Digits(text, 14, 2);
    const int second = Digits(text, 17, 2);
    // The tests against zero catch the -1 of Digits. Seconds end at 59, so a leap second written
    // as 60 is refused.
    if (!day || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return std::nullopt;
    }
    return TimePoint{*day} + std::chrono::hours{hour} + std::chrono::minutes{minute} +
           std::chrono::seconds{second};
}

bool ReadReviews(pugi::xml_node progress, CategoryProgress& category, TimePoint now)
{
    // An element without entries is reported as exact, and the lists are not gone through for it.
    pugi::xml_node node = progress.child(ReviewElement);
    if (!node) {
        return true;
    }
    const CharacterIdSet held = HeldIds(category);
    bool exact = true;
    for (; node; node = node.next_sibling(ReviewElement)) {
        bool entryExact = false;
        std::optional<CharacterReview> review = ReadReview(node, now, entryExact);
        // The order matters: the id is read before the review is moved from, and Add is reached
        // only for an entry that parsed and whose character is held.
        const bool taken =
            review && held.Contains(review->characterId) && category.GetReviews().Add(std::move(*review));
        // A single skipped or corrected entry makes the whole element inexact, while the loop
        // still reads the rest.
        exact = exact && entryExact && taken;
    }
    return exact;
}

namespace {
// Goes over the entries first, updating or removing each where it stands, then appends the reviews
// that had none. When it returns false, the changes made so far stay in the element.
bool UpdateReviews(pugi::xml_node progress, const ReviewSchedule& reviews, const CharacterIdSet& held,
                   const ReviewSchedule* lastWritten)
{
    pugi::xml_node node = NextReview(progress.first_child());
    CharacterIdSet written;
    while (node) {
        // Fetched before the node is handled, since remove_child destroys it and its siblings
        // could not be reached from it afterwards.
        const pugi::xml_node following = NextReview(node.next_sibling());
        // A missing id attribute gives an empty text, which ParseCount refuses, so such an entry
        // is removed like one with a bad id.
        const std::optional<std::uint16_t> id = ParseCount<std::uint16_t>(node.attribute("id").value());
        const CharacterReview* review = nullptr;
        if (id && held.Contains(*id) && !written.Contains(*id)) {
            review = reviews.Find(*id);
        }
        // Entries of characters without a review, and second entries, go; the others hold what memory holds.
        if (review == nullptr) {
            progress.remove_child(node);
        } else if (!WrittenAlready(lastWritten, *review) && !UpdateReview(node, *review)) {
            return false;
        } else {
            // id has a value here, because review was only looked up when it did. Noting it makes
            // a later entry with the same id go and keeps the loop below from appending the review
            // again.
            written.Insert(*id);
        }
        node = following;
    }
    for (const CharacterReview& review : reviews) {
        if (held.Contains(review.characterId) && !written.Contains(review.characterId)) {
            const pugi::xml_node added = progress.append_child(ReviewElement);
            if (!added || !UpdateReview(added, review)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

bool WriteReviews(pugi::xml_node progress, const CategoryProgress& category,
                  std::optional<ReviewSchedule>& written)
{
    const ReviewSchedule& reviews = category.GetReviews();
    // With no reviews, no record and no entries there is nothing to do, so the held set is not
    // built. written then stays none, which makes the next call look at the element again.
    if (reviews.Count() == 0 && !written && !NextReview(progress.first_child())) {
        return true;
    }
    const CharacterIdSet held = HeldIds(category);
    // Relies on the record alone, without reading the entries; whoever changes the element by
    // other means must therefore reset written.
    if (written && SameReviews(*written, reviews, held)) {
        return true;
    }
    if (!UpdateReviews(progress, reviews, held, written ? &*written : nullptr)) {
        // The element may now be half updated, so the old record no longer describes it. Without a
        // record, the next call compares every attribute.
        written.reset();
        return false;
    }
    // Starts an empty record and fills it with held reviews only, the form SameReviews expects.
    written.emplace();
    for (const CharacterReview& review : reviews) {
        if (held.Contains(review.characterId)) {
            written->Add(review);
        }
    }
    return true;
}

void ReadLog(pugi::xml_node user, ReviewLog& log)
{
    // Without a log element, child gives an empty node that has no children, so the loop does not
    // run and log stays as it was.
    for (const pugi::xml_node node : user.child(LogElement).children(DayElement)) {
        // ParseDate ignores what follows the tenth character, so the length is checked here to
        // refuse a date with a time after it.
        const std::string_view dateText = node.attribute("date").value();
        const std::optional<std::chrono::sys_days> day =
            dateText.size() == DateLength ? ParseDate(dateText) : std::nullopt;
        const auto reviews = ParseCount<std::uint32_t>(node.attribute("reviews").value());
        const auto lapses = ParseCount<std::uint32_t>(node.attribute("lapses").value());
        if (day && reviews) {
            // Lapses that are missing or don't parse count as 0, and they never exceed the reviews
            // of the day: 20 reviews with 25 lapses are read as 20 and 20.
            log.Add({*day, *reviews, std::min(lapses.value_or(0), *reviews)});
        }
    }
}

bool WriteLog(pugi::xml_node user, const ReviewLog& log)
{
    // Returns before anything is appended, so a user without answered reviews gets no empty
    // element.
    if (log.Days().empty()) {
        return true;
    }
    // Appends without looking for an existing log, while ReadLog reads only the first one, so the
    // user node must not hold one yet.
    pugi::xml_node node = user.append_child(LogElement);
    if (!node) {
        return false;
    }
    for (const ReviewDay& day : log.Days()) {
        const pugi::xml_node entry = node.append_child(DayElement);
        char date[DateLength + 1];
        if (!entry || !SetText(entry, "date", date, PutDate(date, day.day)) ||
            !SetCount(entry, "reviews", day.reviews) || !SetCount(entry, "lapses", day.lapses)) {
            return false;
        }
    }
    return true;
}

} // namespace HarunamiCommon::ReviewXml
