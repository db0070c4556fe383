// SPDX-License-Identifier: MIT
#include "tools/EdictReader.h"

#include "tools/FileText.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <set>

namespace HarunamiBuilder {

namespace {

// What stands in for bytes that are not EUC-JP; a line holding it is skipped.
constexpr std::string_view Replacement = "\xEF\xBF\xBD";

// Returns a view into the same text, so it copies nothing and is valid only as long as that text.
// The carriage return is dropped at the end only, for lines that end in CR LF.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// EDICT's part-of-speech, usage and field tags, which stand in parentheses before a gloss.
bool IsTag(std::string_view token)
{
    static const std::set<std::string_view> tags = {
        // parts of speech (verb classes, v1 … v5, are matched below)
        "n", "n-adv", "n-t", "n-suf", "n-pref", "n-pr", "adj-i", "adj-ix", "adj-na", "adj-no", "adj-pn",
        "adj-t", "adj-f", "adj-ku", "adj-shiku", "adj-nari", "adj-kari", "adv", "adv-to", "aux", "aux-v",
        "aux-adj", "conj", "cop", "cop-da", "ctr", "exp", "int", "num", "pn", "pref", "prt", "suf", "unc",
        "vi", "vt", "vk", "vn", "vr", "vs", "vs-c", "vs-i", "vs-s", "vz",
        // usage
        "abbr", "arch", "ateji", "chn", "col", "derog", "fam", "fem", "gikun", "hon", "hum", "id", "ik", "iK",
        "io", "joc", "m-sl", "male", "obs", "obsc", "oK", "ok", "on-mim", "poet", "pol", "rare", "sens", "sl",
        "uK", "uk", "vulg", "X", "yoji", "P",
        // fields
        "Buddh", "Shinto", "Christn", "MA", "anat", "archit", "astron", "baseb", "biol", "bot", "bus", "chem",
        "comp", "econ", "engr", "finc", "food", "geol", "geom", "gramm", "law", "ling", "mahj", "math", "med",
        "mil", "music", "physics", "shogi", "sports", "sumo", "zool", "aviat", "hist", "litf"};
    if (tags.contains(token)) {
        return true;
    }
    const auto digits = [](std::string_view text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // Sense numbers "(1)", verb classes such as "v5k-s", and dialects such as "ksb:".
    return digits(token) ||
           (token.size() >= 2 && token[0] == 'v' && std::strchr("12345", token[1]) != nullptr) ||
           (token.size() >= 2 && token.back() == ':' && token.find_first_of(" ()") == std::string_view::npos);
}

// True only when every part between commas is a tag. "n,vs" passes, while "of a bird" is a remark
// that belongs to the gloss. An empty part, as in "n,", makes the whole group fail.
bool IsTagGroup(std::string_view content)
{
    if (content.empty()) {
        return false;
    }
    for (;;) {
        const std::size_t comma = content.find(',');
        // Without a comma the length is npos, and substr then takes all that is left.
        if (!IsTag(content.substr(0, comma))) {
            return false;
        }
        if (comma == std::string_view::npos) {
            return true;
        }
        content.remove_prefix(comma + 1);
    }
}

// Lets a unique_ptr own the converter, so it is closed on every way out, exceptions included.
struct IconvCloser
{
    void operator()(iconv_t converter) const { iconv_close(converter); }
};

// Converts the whole text in one loop that continues after each stop. iconv moves the input
// pointer past what it converted, so a retry goes on from there and repeats nothing.
std::string FromEucJp(const std::string& bytes, const std::string& name)
{
    iconv_t opened = iconv_open("UTF-8", "EUC-JP");
    // iconv_open reports failure as -1 and not as null, so this test must come before the
    // unique_ptr takes the value, or the closer would be run on it.
    if (opened == reinterpret_cast<iconv_t>(-1)) {
        throw EdictError(name + ": EUC-JP text cannot be converted here (" + std::strerror(errno) + ")");
    }
    const std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser> converter(opened);
    std::string text;
    // A two-byte EUC-JP character usually becomes three bytes of UTF-8, hence the factor of 3/2.
    // This is only a first guess, as the loop enlarges the buffer when it is full.
    text.resize(bytes.size() * 3 / 2 + 16);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::size_t used = 0;
    while (inLeft > 0) {
        char* out = text.data() + used;
        std::size_t outLeft = text.size() - used;
        const std::size_t result = iconv(converter.get(), &in, &inLeft, &out, &outLeft);
        // Updated before the result is looked at, because a call that fails may have written part
        // of the text already.
        used = static_cast<std::size_t>(out - text.data());
        if (result != static_cast<std::size_t>(-1)) {
            break;
        }
        if (errno == E2BIG) {
            text.resize(text.size() * 2);
        } else {
            // A byte that starts no EUC-JP character, or a character cut short at the end.
            if (text.size() - used < Replacement.size()) {
                text.resize(text.size() * 2);
            }
            // Overwrites bytes that are already within the buffer, so its size stays the same.
            // Skipping exactly one input byte afterwards keeps the loop moving and lets the next
            // byte start a character.
            text.replace(used, Replacement.size(), Replacement);
            used += Replacement.size();
            ++in;
            --inLeft;
        }
    }
    text.resize(used);
    return text;
}

} // namespace

// Cuts the text at the first slash, then strips leading groups until one is not made of tags.
// "(v5k) (of a bird) to sing/to chirp" loses "(v5k)" and gives "(of a bird) to sing". The result
// is empty when nothing but tags stood there.
std::string FirstGloss(std::string_view glosses)
{
    std::string_view gloss = Trimmed(glosses.substr(0, glosses.find('/')));
    while (!gloss.empty() && (gloss.front() == '(' || gloss.front() == '{')) {
        // A group in braces is dropped whatever it holds, one in parentheses only if IsTagGroup
        // accepts it. A bracket that is never closed stays in the gloss.
        const std::size_t close = gloss.find(gloss.front() == '(' ? ')' : '}');
        if (close == std::string_view::npos ||
            (gloss.front() == '(' && !IsTagGroup(gloss.substr(1, close - 1)))) {
            break;
        }
        gloss = Trimmed(gloss.substr(close + 1));
    }
    return std::string(gloss);
}

// Splits each line at the first " /" into head and glosses. Lines not marked common are passed
// over silently, and so are repeated words; only lines that cannot be read raise skippedLines.
EdictData ParseEdict(std::string_view text)
{
    EdictData data;
    std::set<std::string, std::less<>> seen;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        // The text moves on before any continue below, so no line can be read twice. The view of
        // the current line still points into the caller's buffer.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty()) {
            continue;
        }
        const std::size_t slash = line.find(" /");
        if (slash == std::string_view::npos || line.find(Replacement) != std::string_view::npos) {
            ++data.skippedLines;
            continue;
        }
        const std::string_view head = Trimmed(line.substr(0, slash));
        const std::string_view body = line.substr(slash + 2);
        // The mark has to be a field of its own between slashes. The slash before the first field
        // was cut off with the head, so a mark in that place needs the second test.
        if (body.find("/(P)/") == std::string_view::npos && !body.starts_with("(P)/")) {
            continue;
        }
        std::string_view word = head;
        std::string_view reading = head;
        if (const std::size_t open = head.find(" ["); open != std::string_view::npos) {
            if (!head.ends_with(']')) {
                ++data.skippedLines;
                continue;
            }
            word = Trimmed(head.substr(0, open));
            // Leaves out " [" in front and "]" behind. For "語 [ご]", 9 bytes with the bracket at 3,
            // this takes 3 bytes from position 5. The test for a closing bracket above keeps the
            // length from going below zero.
            reading = Trimmed(head.substr(open + 2, head.size() - open - 3));
        }
        std::string gloss = FirstGloss(body);
        if (word.empty() || reading.empty() || gloss.empty()) {
            ++data.skippedLines;
            continue;
        }
        // The first readable entry of a written form wins. Words are noted only after the test for
        // empty parts, so a broken line does not block a good one further down.
        if (seen.contains(word)) {
            continue;
        }
        seen.emplace(word);
        data.commonWords.push_back({std::string(word), std::string(reading), std::move(gloss)});
    }
    return data;
}

EdictData ReadEdictFile(const std::filesystem::path& file)
{
    const std::string bytes = ReadFileText<EdictError>(file);
    // The converted text lives only until the end of this statement, which is enough because the
    // parsed words own their strings.
    EdictData data = ParseEdict(FromEucJp(bytes, file.string()));
    if (data.commonWords.empty()) {
        throw EdictError(file.string() + ": no common words (marked (P)); is it EDICT in EUC-JP?");
    }
    return data;
}

} // namespace HarunamiBuilder
