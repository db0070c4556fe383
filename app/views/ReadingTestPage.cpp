// SPDX-License-Identifier: MIT
#include "app/views/ReadingTestPage.h"

#include "app/canvas/DisplayCanvas.h"
#include "app/shell/HelpId.h"
#include "app/shell/Services.h"
#include "app/views/CharacterRecords.h"
#include "app/views/ViewLayout.h"
#include "app/widgets/CharacterHeader.h"
#include "app/widgets/FittedButtons.h"
#include "app/widgets/FittedText.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLayout>
#include <QVBoxLayout>
#include <utility>

namespace Harunami {

namespace {
constexpr int AnimationTick = 10;
constexpr int CandidateSpacingDialogUnits = 2;

// Shown as learners read it; the picks are still compared on the stored bytes.
QString ReadingText(const std::string& text)
{
    return ReadingFactText(text);
}
} // namespace

ReadingTestPage::ReadingTestPage(QWidget* parent) : TestPage(parent), m_seedSource(TimeInSeconds)
{
    setHidden(true);
    m_database = TakeDatabase(*this);
    // Each group reads its texts through a pointer into m_candidates. SetCharacter assigns to that
    // member instead of replacing the object, so the pointers set here stay right for the page's
    // whole life.
    m_on.candidates = &m_candidates.on;
    m_kun.candidates = &m_candidates.kun;

    m_onLabel = new FittedLabel(QStringLiteral("ON reading"), 1);
    m_kunLabel = new FittedLabel(QStringLiteral("KUN reading"), 1);
    m_meaningLabel = new FittedLabel(QStringLiteral("Meaning"), 2);
    m_on.label = m_onLabel;
    m_kun.label = m_kunLabel;
    m_header = new CharacterHeader({m_onLabel, m_kunLabel, m_meaningLabel}, this);
    m_header->FollowPage(*this, DesignPixels(DesignSize));
    SetHelpId(Display(), DisplayHelpId);
    connect(&Display(), &DisplayCanvas::clicked, this, &ReadingTestPage::ReplayStrokeOrder);

    m_onGroupBox = MakeGroup(m_on, QStringLiteral("Select ON reading"), OnGroupHelpId);
    m_kunGroupBox = MakeGroup(m_kun, QStringLiteral("Select KUN reading"), KunGroupHelpId);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(ViewMargins());
    layout->setSpacing(RowSpacing());
    layout->addWidget(m_header);
    layout->addWidget(m_onGroupBox);
    layout->addWidget(m_kunGroupBox);
    layout->addStretch(1);
}

ReadingTestPage::~ReadingTestPage() = default;

QGroupBox* ReadingTestPage::MakeGroup(Group& group, const QString& title, int helpId)
{
    auto* box = new QGroupBox(title, this);
    SetHelpId(*box, helpId);
    auto* column = new QVBoxLayout(box);
    // Five candidates in the group's designed 84 dialog units: close together.
    column->setSpacing(DesignY(CandidateSpacingDialogUnits));
    group.exclusive = new QButtonGroup(box);
    for (std::size_t k = 0; k < group.buttons.size(); ++k) {
        auto* button = new CandidateButton(QString(), box);
        SetHelpId(*button, helpId);
        group.buttons[k] = button;
        // The button's id is its position in the group, which is also the index of its candidate
        // text. Pick relies on the two being the same.
        group.exclusive->addButton(button, static_cast<int>(k));
        column->addWidget(button);
    }
    // idClicked follows a click, not setChecked, so the changes ResetGroup and Pick make to the
    // buttons do not come back as picks. The captured group is a member of this page, which is
    // also the connection's context.
    connect(group.exclusive, &QButtonGroup::idClicked, this,
            [this, &group](int index) { Pick(group, index); });
    return box;
}

DisplayCanvas& ReadingTestPage::Display() const
{
    return m_header->Display();
}

void ReadingTestPage::SetSeedSource(SeedSource source)
{
    // An empty source would throw when SetCharacter calls it, so it stands for the clock.
    m_seedSource = source ? std::move(source) : SeedSource(TimeInSeconds);
}

void ReadingTestPage::SetCharacter(const HarunamiCommon::Character& character)
{
    // Asks again when the constructor got no database.
    if (m_database == nullptr) {
        m_database = &GetDatabase();
    }
    // Everything that may fail comes first, so that a failure leaves the previous question whole.
    std::unique_ptr<HarunamiCommon::Element> element =
        LoadDrawnElement(*m_database, character.GetElementId());
    // Building the table reads every category, so it is done once and kept. If it throws, the
    // optional stays empty and the next question tries again.
    if (!m_scripts) {
        m_scripts.emplace(*m_database);
    }
    // Seeded anew for each question, so a source that returns a fixed number gives a character the
    // same candidates in the same order every time.
    m_generator.Seed(m_seedSource());
    ReadingCandidates candidates = BuildReadingCandidates(*m_database, character, m_generator, *m_scripts);

    m_character = character;
    m_element = std::move(element);
    // Must come before the ResetGroup calls, which read the new texts through the groups'
    // pointers.
    m_candidates = std::move(candidates);
    m_noWrongPick = true;

    // The readings stay hidden until Pick finds the right one and writes it here; the meaning is
    // part of the question and is shown at once.
    m_onLabel->SetText(QStringLiteral("?"));
    m_kunLabel->SetText(QStringLiteral("?"));
    m_meaningLabel->SetText(DisplayText(character.GetMeaning().value_or(std::string())));
    Display().StopAnimation();
    if (const HarunamiCommon::ElementVariant* variant = Variant()) {
        Display().ShowVariant(*variant, true);
    } else {
        Display().Clear();
        Display().update();
    }
    ResetGroup(m_on, character.GetOnReading());
    ResetGroup(m_kun, character.GetKunReading());
}

void ReadingTestPage::ResetGroup(Group& group, const std::optional<std::string>& answer)
{
    // A character without this reading gets the empty text as its answer. BuildReadingCandidates
    // puts the same empty text among the candidates, so "no reading" can be picked and is then
    // right.
    group.answer = answer.value_or(std::string());
    group.selection = -1;
    group.correct = false;
    // An exclusive group refuses to clear its checked button, so the group lets go for a moment.
    group.exclusive->setExclusive(false);
    for (std::size_t k = 0; k < group.buttons.size(); ++k) {
        CandidateButton& button = *group.buttons[k];
        const bool used = k < group.candidates->size();
        if (used) {
            button.SetText(ReadingText((*group.candidates)[k]));
        }
        // A database with few different readings leaves buttons without a candidate.
        button.setHidden(!used);
        button.setEnabled(true);
        button.setChecked(false);
        button.SetMark(CandidateButton::Mark::None);
    }
    group.exclusive->setExclusive(true);
}

bool ReadingTestPage::IsAnswered() const
{
    // A wrong pick sets selection but leaves correct false, so the question stays open until the
    // right candidate is found in both groups.
    return m_on.selection >= 0 && m_kun.selection >= 0 && m_on.correct && m_kun.correct;
}

QWidget& ReadingTestPage::FirstControl() const
{
    // ResetGroup never hides this button, since a group holds at least the right reading.
    return *m_on.buttons.front();
}

void ReadingTestPage::Pick(Group& group, int index)
{
    // Ignores clicks before the first question, in a group already solved and on a button without
    // a candidate. Because a solved group takes no more picks, the check at the end succeeds once
    // per question and one signal is sent.
    if (!m_character || group.correct || index < 0 ||
        static_cast<std::size_t>(index) >= group.candidates->size()) {
        return;
    }
    group.selection = static_cast<std::int16_t>(index);
    CheckPick(m_on);
    // The other group is unchanged by this click: CheckPick returns at once if it is unpicked or
    // solved, and an earlier wrong pick there only compares as wrong again.
    CheckPick(m_kun);
    CandidateButton& picked = *group.buttons[static_cast<std::size_t>(index)];
    if (group.correct) {
        group.label->SetText(ReadingText(group.answer));
        for (std::size_t k = 0; k < group.buttons.size(); ++k) {
            // Leaves only the right button enabled, which closes the group.
            group.buttons[k]->setEnabled(static_cast<int>(k) == index);
        }
        picked.setChecked(true);
        picked.SetMark(CandidateButton::Mark::Right);
        // The learner goes on with the other group, which the focus moves to.
        Group& other = &group == &m_on ? m_kun : m_on;
        if (!other.correct && picked.hasFocus()) {
            for (CandidateButton* button : other.buttons) {
                // Skips buttons hidden for want of a candidate and those disabled by an earlier
                // wrong pick.
                if (button->isVisible() && button->isEnabled()) {
                    button->setFocus(Qt::OtherFocusReason);
                    break;
                }
            }
        }
    } else {
        // Said at once, and not to be picked again.
        picked.SetMark(CandidateButton::Mark::Wrong);
        picked.setEnabled(false);
    }
    if (IsAnswered()) {
        // The view may move on to another question before this returns; nothing may follow.
        if (m_noWrongPick) {
            emit answeredRight();
        } else {
            emit answeredWrong();
        }
    }
}

void ReadingTestPage::CheckPick(Group& group)
{
    if (group.correct || group.selection < 0) {
        return;
    }
    // Byte by byte: readings are compared as stored, whatever the locale.
    group.correct = (*group.candidates)[static_cast<std::size_t>(group.selection)] == group.answer;
    // Once false it stays false until SetCharacter sets it again, so a later right pick cannot
    // make up for a wrong one.
    m_noWrongPick = m_noWrongPick && group.correct;
}

void ReadingTestPage::ReplayStrokeOrder()
{
    // Without a drawn variant a click on the canvas does nothing.
    if (const HarunamiCommon::ElementVariant* variant = Variant()) {
        Display().StartAnimation(*variant, AnimationTick);
    }
}

const HarunamiCommon::ElementVariant* ReadingTestPage::Variant() const
{
    return DrawnVariant(m_element.get());
}

} // namespace Harunami
