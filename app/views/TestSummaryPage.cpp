// SPDX-License-Identifier: MIT
#include "app/views/TestSummaryPage.h"

#include "app/views/CharacterRecords.h"
#include "app/views/ViewLayout.h"
#include "app/widgets/CharacterGrid.h"

#include <QLabel>
#include <QVBoxLayout>
#include <string>

namespace Harunami {

namespace {
// The cells are as large as the category view's.
constexpr int CellDialogUnits = 31;
} // namespace

TestSummaryPage::TestSummaryPage(QWidget* parent) : QWidget(parent)
{
    m_headline = new QLabel(this);
    m_headline->setWordWrap(true);
    m_grid = new CharacterGrid(this);
    m_grid->SetCellDialogUnits(CellDialogUnits);
    m_grid->SetRowsShown(3, 1);
    // The order of these two calls has to match PassedGroup (0) and FailedGroup (1), the numbers
    // Show files the characters under.
    m_grid->AddGroup(QStringLiteral("Passed"), nullptr);
    m_grid->AddGroup(QStringLiteral("Failed"), nullptr);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(ViewMargins());
    layout->setSpacing(RowSpacing());
    layout->addWidget(m_headline);
    layout->addWidget(m_grid, 1);
}

void TestSummaryPage::Show(HarunamiCommon::IDatabase& database, const std::vector<std::uint16_t>& passed,
                           const std::vector<std::uint16_t>& failed, std::size_t total)
{
    // Emptied first, so that after a failure no headline of an earlier test stays above an empty
    // grid.
    Clear();
    m_grid->BeginUpdate();
    try {
        for (const std::uint16_t id : passed) {
            Add(database, id, PassedGroup);
        }
        for (const std::uint16_t id : failed) {
            Add(database, id, FailedGroup);
        }
    } catch (...) {
        // Removes the characters added before the failure, then closes the update begun above, so
        // that BeginUpdate is matched on this path too. The exception goes on to the caller, who
        // has to report it.
        m_grid->RemoveAll();
        m_grid->EndUpdate();
        throw;
    }
    m_grid->EndUpdate();
    // Written once all characters are in. The total comes from the caller and is not the sum of
    // the lists: 3 passed and 1 failed out of 5 reads "3 of 5 passed".
    m_headline->setText(QStringLiteral("Test finished: %1 of %2 passed.").arg(passed.size()).arg(total));
}

void TestSummaryPage::Clear()
{
    m_grid->RemoveAll();
    m_headline->clear();
}

// Adds one cell from two records, the character and its element. A failure to load either passes
// through to Show, which clears the grid.
void TestSummaryPage::Add(HarunamiCommon::IDatabase& database, std::uint16_t id, std::uint32_t group)
{
    const std::unique_ptr<HarunamiCommon::Character> character = LoadCharacterRecord(database, id);
    const std::unique_ptr<HarunamiCommon::Element> element =
        LoadElementRecord(database, character->GetElementId());
    // A character without a drawing keeps its cell, empty.
    static const HarunamiCommon::ElementVariant NoDrawing;
    const HarunamiCommon::ElementVariant* drawn = DrawnVariant(element.get());
    // A character without a meaning gets an empty text.
    m_grid->AddItem(id, drawn != nullptr ? *drawn : NoDrawing,
                    character->GetMeaning().value_or(std::string()), group);
}

} // namespace Harunami
