// SPDX-License-Identifier: MIT
#pragma once

#include "app/shell/DialogPanel.h"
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

namespace Harunami {

class DisplayCanvas;

// The page that shows a character and its meaning and asks for its ON and KUN readings, each picked among
// up to five candidates. The answer is right when the first pick in each group was right.
class ReadingTestPage final : public DialogPanel, public TestPage
{
public:
    // Control ids.
    static constexpr int DisplayCanvasId = 1014;
    static constexpr int OnLabelId = 1037;
    static constexpr int KunLabelId = 1038;
    static constexpr int MeaningLabelId = 1039;
    static constexpr int OnGroupBoxId = 1055;
    static constexpr int KunGroupBoxId = 1062;
    static constexpr std::array<int, CandidatesPerGroup> OnRadioIds{1050, 1051, 1052, 1053, 1054};
    static constexpr std::array<int, CandidatesPerGroup> KunRadioIds{1063, 1064, 1065, 1066, 1067};

    // A hidden page inside parent (the test view); takes the database, reporting a failure in a box.
    explicit ReadingTestPage(QWidget* parent);
    ~ReadingTestPage() override;

    void SetCharacter(const HarunamiCommon::Character& character) override;
    bool IsAnswered() const override;
    QWidget& Window() override { return *this; }
    const QWidget& Window() const override { return *this; }

    // Where the candidate draw takes its seed from; the time in seconds unless replaced.
    void SetSeedSource(SeedSource source);

    // The texts of the two groups of the current question, in button order.
    const ReadingCandidates& Candidates() const { return m_candidates; }

    // The display canvas that shows the character.
    DisplayCanvas& Display() { return *m_display; }

    void OnCommand(int id) override;
    void OnNotification(int id, int code) override;

private:
    // One of the two groups: its buttons, label and the state of its pick.
    struct Group
    {
        const std::array<int, CandidatesPerGroup>& radioIds;
        int labelId;
        std::vector<std::string>& candidates;
        std::string answer;          // the right text; empty when the character has none
        std::int16_t selection = -1; // index of the picked button, -1 before the first pick
        bool correct = false;
    };

    void Pick(Group& group, std::size_t index);
    void CheckPick(Group& group);
    void ResetGroup(Group& group, const std::optional<std::string>& answer);
    const HarunamiCommon::ElementVariant* Variant() const;

    std::optional<HarunamiCommon::Character> m_character;
    std::unique_ptr<HarunamiCommon::Element> m_element;
    HarunamiCommon::IDatabase* m_database = nullptr;
    ReadingCandidates m_candidates;
    Group m_on;
    Group m_kun;
    bool m_noWrongPick = true;
    SeedSource m_seedSource;
    RandomGenerator m_generator;
    DisplayCanvas* m_display = nullptr;
};

} // namespace Harunami
