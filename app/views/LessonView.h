// SPDX-License-Identifier: MIT
#pragma once

#include "app/views/StrokeJudge.h"
#include "app/views/ViewWidget.h"
#include "common/Character.h"
#include "common/Geometry.h"
#include "common/IDatabase.h"

#include <QPointer>
#include <cstdint>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace Harunami {

class CharacterHeader;
class ConfirmationCheckBox;
class DisplayCanvas;
class FittedLabel;
class InputCanvas;
class SquareBox;

// Teaches a short list of characters one at a time: the learner confirms the readings and the meaning and
// traces every stroke on the writing square, each judged as it is released; Next moves on. The square takes
// the room the view leaves, and the drawing above it grows with the view. A rejected stroke is explained on
// the square and in a sentence under it; three misses on one stroke show its hint. After the last character
// the view shows what was traced until the learner continues.
class LessonView : public ViewWidget
{
    Q_OBJECT

public:
    // Context-help ids of the two canvases.
    static constexpr int DisplayCanvasHelpId = 1000;
    static constexpr int InputCanvasHelpId = 1001;
    // The view's designed size, in dialog units.
    static constexpr QSize DesignSize{197, 264};

    // Lays the view out and takes the database; a database that cannot be opened is reported and the view
    // asks to close, which aborts.
    explicit LessonView(QWidget* parent = nullptr);
    ~LessonView() override;

    LessonView(const LessonView&) = delete;
    LessonView& operator=(const LessonView&) = delete;

    // Begins a lesson on these characters, replacing any earlier one, and shows the first of them.
    void Start(const std::vector<std::uint16_t>& characterIds);

    // The characters finished with Next in this lesson, in that order; read after lessonCompleted().
    std::vector<std::uint16_t> LearnedCharacters() const { return m_learned; }
    // The character being taught, or null.
    const HarunamiCommon::Character* CurrentCharacter() const { return m_character.get(); }

    // Shows or hides the guide lines of the writing square.
    void SetGuideLinesShown(bool shown);
    // Whether rejected strokes are explained (and hinted after repeated misses) or simply vanish.
    void SetExplainMistakes(bool explain);
    bool ExplainsMistakes() const { return m_judge.Explaining(); }

    // Misses on one stroke after which its hint shows by itself.
    static constexpr int MissesBeforeHint = 3;

    // Whether the summary of a finished lesson is shown.
    bool SummaryShown() const { return m_finished; }

    void UpdateControls() override;

    // The controls, in reading order.
    DisplayCanvas& Display() const;
    ConfirmationCheckBox& OnReadingBox() const { return *m_onReading; }
    ConfirmationCheckBox& KunReadingBox() const { return *m_kunReading; }
    ConfirmationCheckBox& MeaningBox() const { return *m_meaning; }
    InputCanvas& Input() const { return *m_input; }
    SquareBox& InputBox() const { return *m_inputBox; }
    QPushButton& ClearButton() const { return *m_clear; }
    QPushButton& UndoButton() const { return *m_undo; }
    QPushButton& HintButton() const { return *m_hint; }
    QPushButton& AbortButton() const { return *m_abort; }
    QPushButton& NextButton() const { return *m_next; }
    // Why the last stroke was rejected; empty while there is nothing to explain.
    FittedLabel& MistakeLabel() const { return *m_mistakeText; }
    // "Character 2 of 5".
    QLabel& PositionLabel() const { return *m_position; }
    // The summary's characters, one glyph each, and its button.
    QWidget& SummaryPage() const { return *m_summaryPage; }
    const std::vector<QLabel*>& SummaryGlyphs() const { return m_summaryGlyphs; }
    QPushButton& ContinueButton() const { return *m_continue; }

signals:
    // Every character of the lesson was traced and confirmed; the view now shows its summary.
    void lessonCompleted();
    // The learner has read the summary of a completed lesson.
    void summaryClosed();
    // The lesson was aborted: Abort, Escape, or a data file that failed.
    void lessonAborted();

protected:
    void Cancel() override;

private:
    // Resets the confirmations and shows the first pending character.
    void LoadNextCharacter();
    void ConfirmOnReading();
    void ConfirmKunReading();
    void ConfirmMeaning();
    void Confirm(ConfirmationCheckBox& box, bool& state);
    void ClearStrokes();
    void Undo();
    void ShowHint();
    void JudgeStroke();
    void StrokeKept();
    void ReplayStrokeOrder();
    void Next();
    void Abort();
    void Continue();
    void ShowSummary();
    void ShowMistakeText(const QString& text);
    void UpdatePosition();
    // Whether aborting now would throw away traced characters: finished ones, or the current one complete.
    bool HasTracedCharacters() const;
    // Runs work; a data-file failure is reported and the view asks to close, which aborts the lesson.
    template <typename Work> void Guarded(Work&& work);

    // Variant 1 of the current element, or null when nothing is loaded.
    const HarunamiCommon::ElementVariant* Variant() const;
    // Every stroke of the current character is on the input canvas.
    bool IsTraced() const;
    bool AllConfirmed() const;

    HarunamiCommon::IDatabase* m_database = nullptr;
    std::unique_ptr<HarunamiCommon::Character> m_character;
    std::unique_ptr<HarunamiCommon::Element> m_element;
    StrokeJudge m_judge;
    std::vector<std::uint16_t> m_pending;
    std::vector<std::uint16_t> m_learned;
    // What the summary shows: variant 1 of each learned character.
    std::vector<HarunamiCommon::ElementVariant> m_learnedGlyphs;
    std::size_t m_lessonSize = 0;
    // The stroke the learner has missed lately, and how often in a row.
    std::size_t m_missedStroke = 0;
    int m_misses = 0;
    bool m_finished = false;
    // A data file failed: the lesson cannot go on, so aborting it asks nothing.
    bool m_dataFailed = false;
    bool m_hintShown = false;
    bool m_onConfirmed = false;
    bool m_kunConfirmed = false;
    bool m_meaningConfirmed = false;

    CharacterHeader* m_header = nullptr;
    ConfirmationCheckBox* m_onReading = nullptr;
    ConfirmationCheckBox* m_kunReading = nullptr;
    ConfirmationCheckBox* m_meaning = nullptr;
    InputCanvas* m_input = nullptr;
    SquareBox* m_inputBox = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_undo = nullptr;
    QPushButton* m_hint = nullptr;
    QPushButton* m_abort = nullptr;
    QPushButton* m_next = nullptr;
    FittedLabel* m_mistakeText = nullptr;
    QLabel* m_position = nullptr;

    QStackedLayout* m_pages = nullptr;
    QWidget* m_lessonPage = nullptr;
    QWidget* m_summaryPage = nullptr;
    QWidget* m_summaryGlyphBox = nullptr;
    std::vector<QLabel*> m_summaryGlyphs;
    QPushButton* m_continue = nullptr;
};

} // namespace Harunami
