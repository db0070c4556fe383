// SPDX-License-Identifier: MIT
#pragma once

#include "common/Clock.h"
#include "common/Fsrs.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace HarunamiCommon {

// When one learned character is to be reviewed next, and what the scheduler knows of its memory.
struct CharacterReview
{
    std::uint16_t characterId = 0;
    MemoryState memory;
    TimePoint due{};
    TimePoint lastReview{};
    // Answers given in reviews, and those of them that were Again.
    std::uint32_t reviews = 0;
    std::uint16_t lapses = 0;
    // Attributes a newer version wrote that this one does not know, as read, so that a save keeps them.
    std::vector<std::pair<std::string, std::string>> otherAttributes;

    friend bool operator==(const CharacterReview&, const CharacterReview&) = default;
};

// The reviews of one category's characters, at most one per character id, in id order.
class ReviewSchedule
{
public:
    using const_iterator = std::vector<CharacterReview>::const_iterator;

    // Number of characters with a review.
    std::size_t Count() const { return m_reviews.size(); }
    // The character's review, or null when it has none.
    const CharacterReview* Find(std::uint16_t characterId) const;
    CharacterReview* Find(std::uint16_t characterId);
    // Adds the review unless its character has one; tells whether it was added.
    bool Add(CharacterReview review);
    // Removes the character's review, if any.
    void Remove(std::uint16_t characterId);

    // The reviews in character id order.
    const_iterator begin() const { return m_reviews.begin(); }
    const_iterator end() const { return m_reviews.end(); }

private:
    std::vector<CharacterReview> m_reviews;
};

// A set of character ids, answering membership in constant time; 8 KiB whatever it holds.
class CharacterIdSet
{
public:
    CharacterIdSet() : m_words(Words, 0) {}
    void Insert(std::uint16_t id) { m_words[id / 64u] |= std::uint64_t{1} << (id % 64u); }
    bool Contains(std::uint16_t id) const { return (m_words[id / 64u] >> (id % 64u)) & 1u; }

private:
    static constexpr std::size_t Words = 65536 / 64;
    std::vector<std::uint64_t> m_words;
};

} // namespace HarunamiCommon
