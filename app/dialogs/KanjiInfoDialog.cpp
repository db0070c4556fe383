// SPDX-License-Identifier: MIT
#include "app/dialogs/KanjiInfoDialog.h"

#include "app/canvas/DisplayCanvas.h"
#include "app/shell/DataErrors.h"
#include "app/shell/HelpId.h"
#include "app/shell/MessageBox.h"
#include "app/shell/Services.h"
#include "app/views/CharacterRecords.h"
#include "app/views/ViewLayout.h"
#include "app/widgets/CharacterHeader.h"
#include "app/widgets/FittedText.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace Harunami {

KanjiInfoDialog::KanjiInfoDialog(QWidget* owner) : QDialog(owner), m_database(GetDatabase())
{
    setWindowTitle(QStringLiteral(" Kanji Info"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    m_onReading = new FittedLabel(QStringLiteral("ON reading"), 1);
    m_kunReading = new FittedLabel(QStringLiteral("KUN reading"), 1);
    m_meaning = new FittedLabel(QStringLiteral("Meaning"), 2);
    m_header = new CharacterHeader({m_onReading, m_kunReading, m_meaning}, this);
    m_header->FollowPage(*this, DesignPixels(DesignSize));
    SetHelpId(Canvas(), CanvasHelpId);
    connect(&Canvas(), &DisplayCanvas::clicked, this, &KanjiInfoDialog::Replay);

    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(ViewMargins());
    layout->setSpacing(RowSpacing());
    layout->addWidget(m_header, 1);
    layout->addLayout(buttons);
    resize(DesignPixels(DesignSize).expandedTo(sizeHint()));
}

KanjiInfoDialog::~KanjiInfoDialog() = default;

DisplayCanvas& KanjiInfoDialog::Canvas() const
{
    return m_header->Display();
}

void KanjiInfoDialog::SetCharacter(std::uint16_t characterId)
{
    try {
        m_character = LoadCharacterRecord(m_database, characterId);
        // The element goes with the character: a failed load leaves none rather than the previous one.
        m_element.reset();
        m_element = LoadElementRecord(m_database, m_character->GetElementId());
    } catch (const HarunamiCommon::DatabaseLoadException& error) {
        ShowMessageBox(nullptr, QString::fromLocal8Bit(error.what()), DatabaseErrorTitle(),
                       MessageIcon::Error, MessageButtons::Ok);
    }
}

const HarunamiCommon::ElementVariant* KanjiInfoDialog::Variant() const
{
    return DrawnVariant(m_element.get());
}

void KanjiInfoDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_character) {
        return;
    }
    m_onReading->SetText(FactText(m_character->GetOnReading()));
    m_kunReading->SetText(FactText(m_character->GetKunReading()));
    m_meaning->SetText(FactText(m_character->GetMeaning()));
    if (const HarunamiCommon::ElementVariant* variant = Variant()) {
        Canvas().ShowVariant(*variant, true);
    }
}

void KanjiInfoDialog::done(int result)
{
    Canvas().StopAnimation();
    QDialog::done(result);
}

void KanjiInfoDialog::Replay()
{
    if (const HarunamiCommon::ElementVariant* variant = Variant()) {
        Canvas().StartAnimation(*variant, ReplayTickMilliseconds);
    }
}

} // namespace Harunami
