// SPDX-License-Identifier: MIT
#pragma once

#include "app/shell/DialogPanel.h"
#include "app/views/TestPage.h"
#include "common/Geometry.h"
#include "common/StrokeMatching.h"

#include <memory>
#include <optional>

namespace Harunami {

class DisplayCanvas;
class InputCanvas;

// The page that shows a character's readings and meaning and asks the learner to write it from memory,
// stroke by stroke. The character stays hidden until the learner looks (a click on the display) or has
// written it; looking before the last stroke makes the answer wrong.
class WritingTestPage final : public DialogPanel, public TestPage
{
public:
    // Control ids.
    static constexpr int DisplayCanvasId = 1072;
    static constexpr int InputCanvasId = 1073;
    static constexpr int OnLabelId = 1037;
    static constexpr int KunLabelId = 1038;
    static constexpr int MeaningLabelId = 1039;

    // A hidden page inside parent (the test view); takes the database, reporting a failure in a box.
    explicit WritingTestPage(QWidget* parent);
    ~WritingTestPage() override;

    void SetCharacter(const HarunamiCommon::Character& character) override;
    // True once every stroke of the character is written.
    bool IsAnswered() const override;
    QWidget& Window() override { return *this; }
    const QWidget& Window() const override { return *this; }

    // Whether the character has been shown on the display canvas.
    bool IsRevealed() const { return m_revealed; }
    // Whether it was shown before every stroke was written.
    bool HasPeeked() const { return m_peeked; }

    // The canvases: the small display and the one the learner writes on.
    DisplayCanvas& Display() { return *m_display; }
    InputCanvas& Input() { return *m_input; }

    void OnNotification(int id, int code) override;
    void UpdateControls() override;

private:
    void JudgeStroke();
    void StrokeKept();
    void Reveal();
    bool IsComplete() const;
    const HarunamiCommon::ElementVariant* Variant() const;

    DisplayCanvas* m_display = nullptr;
    InputCanvas* m_input = nullptr;
    HarunamiCommon::IDatabase* m_database = nullptr;
    std::optional<HarunamiCommon::Character> m_character;
    std::unique_ptr<HarunamiCommon::Element> m_element;
    std::optional<HarunamiCommon::StrokeTemplateSet> m_templates;
    bool m_revealed = false;
    bool m_peeked = false;
};

} // namespace Harunami
