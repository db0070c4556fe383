// SPDX-License-Identifier: MIT
#pragma once

#include "app/views/StrokeJudge.h"
#include "app/views/TestPage.h"
#include "common/Geometry.h"

#include <memory>
#include <optional>

class QLabel;

namespace Harunami {

class CharacterHeader;
class DisplayCanvas;
class FittedLabel;
class InputCanvas;
class SquareBox;

// The page that shows a character's readings and meaning and asks the learner to write it from memory,
// stroke by stroke, on the writing square, which takes the room the page leaves. The character stays hidden
// until the learner looks (a click on the display) or has written it; looking before the last stroke makes
// the answer wrong. Once written, the character shows with the verdict above the square until the next
// question.
class WritingTestPage final : public TestPage
{
    Q_OBJECT

public:
    // Context-help ids of the two canvases.
    static constexpr int DisplayHelpId = 1002;
    static constexpr int InputHelpId = 1003;
    // The page's designed size, in dialog units.
    static constexpr QSize DesignSize{197, 243};

    // A hidden page inside parent (the test view); takes the database, reporting a failure in a box.
    explicit WritingTestPage(QWidget* parent);
    ~WritingTestPage() override;

    void SetCharacter(const HarunamiCommon::Character& character) override;
    // True once every stroke of the character is written.
    bool IsAnswered() const override;
    // The writing square.
    QWidget& FirstControl() const override;

    // Whether the character has been shown on the display canvas.
    bool IsRevealed() const { return m_revealed; }
    // Whether it was shown before every stroke was written.
    bool HasPeeked() const { return m_peeked; }

    // The verdict shown once the character is written.
    static QString RightText();
    static QString WrongText();

    // Shows or hides the guide lines of the writing square.
    void SetGuideLinesShown(bool shown);
    // Whether rejected strokes are explained on the square and under it, or simply vanish. The hint is the
    // character itself here, so misses never show it by themselves.
    void SetExplainMistakes(bool explain);
    bool ExplainsMistakes() const { return m_judge.Explaining(); }

    // The controls, in reading order.
    DisplayCanvas& Display() const;
    FittedLabel& OnLabel() const { return *m_onLabel; }
    FittedLabel& KunLabel() const { return *m_kunLabel; }
    FittedLabel& MeaningLabel() const { return *m_meaningLabel; }
    // Shown once the character is written: RightText or WrongText.
    QLabel& ResultLabel() const { return *m_result; }
    InputCanvas& Input() const { return *m_input; }
    SquareBox& InputBox() const { return *m_inputBox; }
    // Why the last stroke was rejected; empty while there is nothing to explain.
    FittedLabel& MistakeLabel() const { return *m_mistakeText; }

    // Enables the canvases for the question: the display while an element is loaded, the writing square
    // while the character is not complete.
    void UpdateControls();

private:
    void JudgeStroke();
    void StrokeKept();
    void Reveal();
    void ShowResult(bool right);
    bool IsComplete() const;
    const HarunamiCommon::ElementVariant* Variant() const;

    CharacterHeader* m_header = nullptr;
    FittedLabel* m_onLabel = nullptr;
    FittedLabel* m_kunLabel = nullptr;
    FittedLabel* m_meaningLabel = nullptr;
    QLabel* m_result = nullptr;
    InputCanvas* m_input = nullptr;
    SquareBox* m_inputBox = nullptr;
    FittedLabel* m_mistakeText = nullptr;
    HarunamiCommon::IDatabase* m_database = nullptr;
    std::optional<HarunamiCommon::Character> m_character;
    std::unique_ptr<HarunamiCommon::Element> m_element;
    StrokeJudge m_judge;
    bool m_revealed = false;
    bool m_peeked = false;
};

} // namespace Harunami
