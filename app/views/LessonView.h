// SPDX-License-Identifier: MIT
#pragma once

#include "app/shell/DialogPanel.h"
#include "common/Character.h"
#include "common/Geometry.h"
#include "common/IDatabase.h"
#include "common/StrokeMatching.h"

#include <QCursor>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Harunami {

class DisplayCanvas;
class InputCanvas;

// Teaches a short list of characters one at a time: the learner confirms the readings and the meaning and
// traces every stroke, each judged as it is released; Next moves on. Reports VN_LESSON_COMPLETE after the
// last character and VN_LESSON_ABORTED on Abort or Escape.
class LessonView : public DialogPanel
{
public:
    // Control ids of the view.
    enum ControlId : int
    {
        DisplayCanvasId = 1014,
        OnReadingId = 1035,
        KunReadingId = 1036,
        MeaningId = 1037,
        InputCanvasId = 1013,
        ClearId = 1041,
        UndoId = 1043,
        HintId = 1044,
        AbortId = 1027,
        NextId = 1075,
    };

    // Context-help ids of the two canvases.
    static constexpr int DisplayCanvasHelpId = 1000;
    static constexpr int InputCanvasHelpId = 1001;

    // Lays the view out, places the canvases and takes the database; a database that cannot be opened is
    // reported and the view asks to close.
    explicit LessonView(QWidget* parent = nullptr);
    ~LessonView() override;

    LessonView(const LessonView&) = delete;
    LessonView& operator=(const LessonView&) = delete;

    // Begins a lesson on these characters, replacing any earlier one, and shows the first of them.
    void Start(const std::vector<std::uint16_t>& characterIds);

    // The characters finished with Next in this lesson, in that order; read after VN_LESSON_COMPLETE.
    std::vector<std::uint16_t> LearnedCharacters() const { return m_learned; }

    void OnCommand(int id) override;
    void OnNotification(int id, int code) override;
    void UpdateControls() override;

private:
    // Resets the confirmations and shows the first pending character with fresh templates.
    void LoadNextCharacter();
    void Confirm(int checkBoxId);
    void JudgeStroke();
    void Next();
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
    std::optional<HarunamiCommon::StrokeTemplateSet> m_templates;
    std::vector<std::uint16_t> m_pending;
    std::vector<std::uint16_t> m_learned;
    bool m_hintShown = false;
    bool m_onConfirmed = false;
    bool m_kunConfirmed = false;
    bool m_meaningConfirmed = false;
    QCursor m_penCursor;
    QCursor m_handCursor;
    QPointer<DisplayCanvas> m_display;
    QPointer<InputCanvas> m_input;
};

} // namespace Harunami
