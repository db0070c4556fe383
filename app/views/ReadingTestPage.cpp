// SPDX-License-Identifier: MIT
#include "app/views/ReadingTestPage.h"

#include "app/canvas/DisplayCanvas.h"
#include "app/shell/Services.h"
#include "app/shell/ViewNotify.h"

#include <QCursor>
#include <QRadioButton>
#include <algorithm>

namespace Harunami {

namespace {
constexpr int PageWidth = 197;
constexpr int PageHeight = 243;
constexpr int AnimationTick = 10;
constexpr int DisplayHelpId = 1000;
constexpr int OnHelpId = 1006;
constexpr int KunHelpId = 1007;

constexpr ControlEntry Radio(int id, const char* text, int x, int y, int helpId)
{
    return {id, ControlKind::AutoRadio, text, {x, y, 166, 10}, NoStyle, helpId};
}

constexpr ControlEntry PageControls[] = {
    {ReadingTestPage::DisplayCanvasId,
     ControlKind::Placeholder,
     "Display Canvas",
     {7, 7, 47, 47},
     NoStyle,
     DisplayHelpId},
    {ReadingTestPage::OnLabelId, ControlKind::StaticText, "ON reading", {67, 7, 123, 8}},
    {ReadingTestPage::KunLabelId, ControlKind::StaticText, "KUN reading", {67, 19, 123, 8}},
    {ReadingTestPage::MeaningLabelId, ControlKind::StaticText, "Meaning", {67, 31, 123, 16}},
    {ReadingTestPage::OnGroupBoxId,
     ControlKind::GroupBox,
     "Select ON reading",
     {7, 61, 183, 84},
     GroupStart,
     OnHelpId},
    Radio(1050, "ON1", 14, 72, OnHelpId),
    Radio(1051, "ON2", 14, 86, OnHelpId),
    Radio(1052, "ON3", 14, 100, OnHelpId),
    Radio(1053, "ON4", 14, 114, OnHelpId),
    Radio(1054, "ON5", 14, 128, OnHelpId),
    {ReadingTestPage::KunGroupBoxId,
     ControlKind::GroupBox,
     "Select KUN reading",
     {7, 152, 183, 84},
     GroupStart,
     KunHelpId},
    Radio(1063, "KUN1", 16, 163, KunHelpId),
    Radio(1064, "KUN2", 16, 177, KunHelpId),
    Radio(1065, "KUN3", 16, 191, KunHelpId),
    Radio(1066, "KUN4", 16, 205, KunHelpId),
    Radio(1067, "KUN5", 16, 219, KunHelpId),
};

QString ReadingText(const std::string& text)
{
    return text.empty() ? NotAvailableText() : DisplayText(text);
}
} // namespace

ReadingTestPage::ReadingTestPage(QWidget* parent)
    : DialogPanel(parent, PageWidth, PageHeight, PageControls), m_on{OnRadioIds, OnLabelId, m_candidates.on,
                                                                     {},         -1,        false},
      m_kun{KunRadioIds, KunLabelId, m_candidates.kun, {}, -1, false}, m_seedSource(TimeInSeconds)
{
    setHidden(true);
    Controls().PassKeysToParent(true);
    m_database = TakeDatabase(*this);

    QWidget& placeholder = *Controls().Control(DisplayCanvasId);
    const QRect area = placeholder.geometry();
    const int side = std::max(area.width(), area.height());
    placeholder.setGeometry(area.x(), area.y(), side, side);
    auto display = std::make_unique<DisplayCanvas>(DisplayCanvasId);
    m_display = display.get();
    Controls().TakeOverPlaceholder(DisplayCanvasId, std::move(display));
    connect(m_display, &CanvasWindow::Notified, this,
            [this](int id, int code) { Controls().SendNotification(id, code); });
    Controls().SetControlCursor(DisplayCanvasId, QCursor(Qt::PointingHandCursor));
}

ReadingTestPage::~ReadingTestPage() = default;

void ReadingTestPage::SetSeedSource(SeedSource source)
{
    m_seedSource = source ? std::move(source) : SeedSource(TimeInSeconds);
}

void ReadingTestPage::SetCharacter(const HarunamiCommon::Character& character)
{
    if (m_database == nullptr) {
        m_database = &GetDatabase();
    }
    // Everything that may fail comes first, so that a failure leaves the previous question whole.
    std::unique_ptr<HarunamiCommon::Element> element =
        LoadQuestionElement(*m_database, character.GetElementId());
    m_generator.Seed(m_seedSource());
    ReadingCandidates candidates = BuildReadingCandidates(*m_database, character, m_generator);

    m_character = character;
    m_element = std::move(element);
    m_candidates = std::move(candidates);
    m_noWrongPick = true;

    Controls().SetControlText(OnLabelId, QStringLiteral("?"));
    Controls().SetControlText(KunLabelId, QStringLiteral("?"));
    Controls().SetControlText(MeaningLabelId, DisplayText(character.GetMeaning().value_or(std::string())));
    m_display->StopAnimation();
    if (const HarunamiCommon::ElementVariant* variant = Variant()) {
        m_display->ShowVariant(*variant, true);
    } else {
        m_display->Clear();
        m_display->update();
    }
    ResetGroup(m_on, character.GetOnReading());
    ResetGroup(m_kun, character.GetKunReading());
}

void ReadingTestPage::ResetGroup(Group& group, const std::optional<std::string>& answer)
{
    group.answer = answer.value_or(std::string());
    group.selection = -1;
    group.correct = false;
    for (std::size_t k = 0; k < group.radioIds.size(); ++k) {
        const int id = group.radioIds[k];
        const bool used = k < group.candidates.size();
        if (used) {
            Controls().SetControlText(id, ReadingText(group.candidates[k]));
        }
        // A database with few different readings leaves buttons without a candidate.
        if (QWidget* radio = Controls().Control(id)) {
            radio->setHidden(!used);
        }
        Controls().EnableControl(id, true);
        Controls().SetChecked(id, false);
    }
}

bool ReadingTestPage::IsAnswered() const
{
    return m_on.selection >= 0 && m_kun.selection >= 0 && m_on.correct && m_kun.correct;
}

void ReadingTestPage::OnCommand(int id)
{
    for (Group* group : {&m_on, &m_kun}) {
        const auto it = std::find(group->radioIds.begin(), group->radioIds.end(), id);
        if (it != group->radioIds.end()) {
            Pick(*group, static_cast<std::size_t>(it - group->radioIds.begin()));
            return;
        }
    }
}

void ReadingTestPage::Pick(Group& group, std::size_t index)
{
    if (!m_character || group.correct || index >= group.candidates.size()) {
        return;
    }
    group.selection = static_cast<std::int16_t>(index);
    CheckPick(m_on);
    CheckPick(m_kun);
    if (group.correct) {
        Controls().SetControlText(group.labelId, ReadingText(group.answer));
        for (std::size_t k = 0; k < group.radioIds.size(); ++k) {
            Controls().EnableControl(group.radioIds[k], k == index);
        }
        Controls().SetChecked(group.radioIds[index], true);
    }
    if (IsAnswered()) {
        // The view may move on to another question before this returns; nothing may follow.
        SendViewNotify(*this, m_noWrongPick ? VN_ANSWER_RIGHT : VN_ANSWER_WRONG);
    }
}

void ReadingTestPage::CheckPick(Group& group)
{
    if (group.correct || group.selection < 0) {
        return;
    }
    // Byte by byte: readings are compared as stored, whatever the locale.
    group.correct = group.candidates[static_cast<std::size_t>(group.selection)] == group.answer;
    m_noWrongPick = m_noWrongPick && group.correct;
}

void ReadingTestPage::OnNotification(int id, int code)
{
    if (id == DisplayCanvasId && code == DisplayCanvas::DISPLAY_CLICKED) {
        if (const HarunamiCommon::ElementVariant* variant = Variant()) {
            m_display->StartAnimation(*variant, AnimationTick);
        }
    }
}

const HarunamiCommon::ElementVariant* ReadingTestPage::Variant() const
{
    return m_element && m_element->GetVariantCount() > 0 ? &m_element->GetVariant(0) : nullptr;
}

} // namespace Harunami
