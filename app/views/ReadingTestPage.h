// SPDX-License-Identifier: MIT
#pragma once

#include "app/views/RandomGenerator.h"
#include "app/views/ReadingCandidates.h"
#include "app/views/TestPage.h"
#include "common/Geometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QButtonGroup;
class QGroupBox;

namespace Harunami {

class CandidateButton;
class CharacterHeader;
class DisplayCanvas;
class FittedLabel;

// The page that shows a character and its meaning and asks for its ON and KUN readings, each picked among
// up to five candidates. The answer is right when the first pick in each group was right.
class ReadingTestPage final : public TestPage
{
    Q_OBJECT

public:
    // Context-help ids: the drawing and the two groups with their buttons.
    static constexpr int DisplayHelpId = 1000;
    static constexpr int OnGroupHelpId = 1006;
    static constexpr int KunGroupHelpId = 1007;
    // The page's designed size, in dialog units.
    static constexpr QSize DesignSize{197, 243};

    // A hidden page inside parent (the test view); takes the database, reporting a failure in a box.
    explicit ReadingTestPage(QWidget* parent);
    ~ReadingTestPage() override;

    void SetCharacter(const HarunamiCommon::Character& character) override;
    bool IsAnswered() const override;
    // The first ON candidate.
    QWidget& FirstControl() const override;

    // Where the candidate draw takes its seed from; the time in seconds unless replaced.
    void SetSeedSource(SeedSource source);

    // The texts of the two groups of the current question, in button order.
    const ReadingCandidates& Candidates() const { return m_candidates; }

    // The controls, in reading order.
    DisplayCanvas& Display() const;
    FittedLabel& OnLabel() const { return *m_onLabel; }
    FittedLabel& KunLabel() const { return *m_kunLabel; }
    FittedLabel& MeaningLabel() const { return *m_meaningLabel; }
    QGroupBox& OnGroupBox() const { return *m_onGroupBox; }
    QGroupBox& KunGroupBox() const { return *m_kunGroupBox; }
    CandidateButton& OnButton(std::size_t index) const { return *m_on.buttons.at(index); }
    CandidateButton& KunButton(std::size_t index) const { return *m_kun.buttons.at(index); }

private:
    // One of the two groups: its buttons, label and the state of its pick.
    struct Group
    {
        std::array<CandidateButton*, CandidatesPerGroup> buttons{};
        QButtonGroup* exclusive = nullptr;
        FittedLabel* label = nullptr;
        std::vector<std::string>* candidates = nullptr;
        std::string answer;          // the right text; empty when the character has none
        std::int16_t selection = -1; // index of the picked button, -1 before the first pick
        bool correct = false;
    };

    QGroupBox* MakeGroup(Group& group, const QString& title, int helpId);
    void Pick(Group& group, int index);
    void CheckPick(Group& group);
    void ResetGroup(Group& group, const std::optional<std::string>& answer);
    void ReplayStrokeOrder();
    const HarunamiCommon::ElementVariant* Variant() const;

    std::optional<HarunamiCommon::Character> m_character;
    std::unique_ptr<HarunamiCommon::Element> m_element;
    HarunamiCommon::IDatabase* m_database = nullptr;
    // The script of each character, read from the database's categories at the first question.
    std::optional<CharacterScripts> m_scripts;
    ReadingCandidates m_candidates;
    Group m_on;
    Group m_kun;
    bool m_noWrongPick = true;
    SeedSource m_seedSource;
    RandomGenerator m_generator;
    CharacterHeader* m_header = nullptr;
    FittedLabel* m_onLabel = nullptr;
    FittedLabel* m_kunLabel = nullptr;
    FittedLabel* m_meaningLabel = nullptr;
    QGroupBox* m_onGroupBox = nullptr;
    QGroupBox* m_kunGroupBox = nullptr;
};

} // namespace Harunami
