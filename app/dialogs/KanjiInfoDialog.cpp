// SPDX-License-Identifier: MIT
#include "app/dialogs/KanjiInfoDialog.h"

#include "app/canvas/DisplayCanvas.h"
#include "app/shell/DataErrors.h"
#include "app/shell/MessageBox.h"
#include "app/shell/Services.h"

#include <QCursor>
#include <algorithm>
#include <array>
#include <string>

namespace Harunami {

namespace {

constexpr std::array<ControlEntry, 5> InfoControls{{
    {KanjiInfoDialog::CanvasId,
     ControlKind::Placeholder,
     "Display Canvas",
     {7, 7, 47, 47},
     NoStyle,
     KanjiInfoDialog::CanvasHelpId},
    {KanjiInfoDialog::OnReadingId, ControlKind::StaticText, "ON reading", {67, 7, 102, 8}},
    {KanjiInfoDialog::KunReadingId, ControlKind::StaticText, "KUN reading", {67, 19, 102, 8}},
    {KanjiInfoDialog::MeaningId, ControlKind::StaticText, "Meaning", {67, 31, 102, 16}},
    {KanjiInfoDialog::CloseId, ControlKind::DefaultPushButton, "Close", {63, 61, 50, 14}},
}};

// Strings 218 (an absent reading) and 219 (an absent meaning).
QString NotAvailable()
{
    return QStringLiteral("N/A");
}

QString TextOr(const std::optional<std::string>& text, const QString& absent)
{
    return text ? QString::fromLocal8Bit(*text) : absent;
}

} // namespace

KanjiInfoDialog::KanjiInfoDialog(QWidget* owner)
    : ModalDialog(owner, QStringLiteral(" Kanji Info"), 176, 82, InfoControls), m_database(GetDatabase())
{
    // The smaller side of the placeholder grows to the larger, so the character is not stretched.
    QWidget* placeholder = Controls().Control(CanvasId);
    const int side = std::max(placeholder->width(), placeholder->height());
    placeholder->resize(side, side);

    auto canvas = std::make_unique<DisplayCanvas>(CanvasId);
    m_canvas = canvas.get();
    Controls().TakeOverPlaceholder(CanvasId, std::move(canvas));
    connect(m_canvas, &CanvasWindow::Notified, this,
            [this](int controlId, int code) { Controls().SendNotification(controlId, code); });
    Controls().SetControlCursor(CanvasId, QCursor(Qt::PointingHandCursor));
}

KanjiInfoDialog::~KanjiInfoDialog() = default;

void KanjiInfoDialog::SetCharacter(std::uint16_t characterId)
{
    try {
        m_character = m_database.LoadCharacter(characterId);
        // The element goes with the character: a failed load leaves none rather than the previous one.
        m_element.reset();
        m_element = m_database.LoadElement(m_character->GetElementId());
    } catch (const HarunamiCommon::DatabaseLoadException& error) {
        ShowMessageBox(nullptr, QString::fromLocal8Bit(error.what()), DatabaseErrorTitle(),
                       MessageIcon::Error, MessageButtons::Ok);
    }
}

const HarunamiCommon::ElementVariant* KanjiInfoDialog::Variant() const
{
    if (!m_element || m_element->GetVariantCount() == 0) {
        return nullptr;
    }
    return &m_element->GetVariant(0);
}

void KanjiInfoDialog::showEvent(QShowEvent* event)
{
    ModalDialog::showEvent(event);
    if (!m_character) {
        return;
    }
    Controls().SetControlText(OnReadingId, TextOr(m_character->GetOnReading(), NotAvailable()));
    Controls().SetControlText(KunReadingId, TextOr(m_character->GetKunReading(), NotAvailable()));
    Controls().SetControlText(MeaningId, TextOr(m_character->GetMeaning(), NotAvailable()));
    if (const HarunamiCommon::ElementVariant* variant = Variant()) {
        m_canvas->ShowVariant(*variant, true);
    }
}

void KanjiInfoDialog::OnCommand(int id)
{
    if (id == CloseId || id == CommandCancel) {
        // The replay's timer must not outlive the dialog's run.
        m_canvas->StopAnimation();
        EndDialog(id);
    }
}

void KanjiInfoDialog::OnNotification(int id, int)
{
    // The canvas reports nothing but clicks.
    if (id != CanvasId) {
        return;
    }
    if (const HarunamiCommon::ElementVariant* variant = Variant()) {
        m_canvas->StartAnimation(*variant, ReplayTickMilliseconds);
    }
}

} // namespace Harunami
