// SPDX-License-Identifier: MIT
#pragma once

#include "common/IDatabase.h"

#include <QWidget>
#include <cstdint>
#include <vector>

class QLabel;

namespace Harunami {

class CharacterGrid;

// The last page of a test: how many characters passed, and the passed and the failed ones as glyphs, until
// the learner goes on.
class TestSummaryPage final : public QWidget
{
    Q_OBJECT

public:
    // Groups of the grid.
    static constexpr std::uint32_t PassedGroup = 0;
    static constexpr std::uint32_t FailedGroup = 1;

    explicit TestSummaryPage(QWidget* parent = nullptr);

    // Shows the result of a test of total characters. Throws DatabaseLoadException when a character cannot be
    // read; the page is then left empty.
    void Show(HarunamiCommon::IDatabase& database, const std::vector<std::uint16_t>& passed,
              const std::vector<std::uint16_t>& failed, std::size_t total);
    // Empties the page.
    void Clear();

    // The sentence on top and the grid of glyphs.
    QLabel& Headline() const { return *m_headline; }
    CharacterGrid& Characters() const { return *m_grid; }

private:
    void Add(HarunamiCommon::IDatabase& database, std::uint16_t id, std::uint32_t group);

    QLabel* m_headline = nullptr;
    CharacterGrid* m_grid = nullptr;
};

} // namespace Harunami
