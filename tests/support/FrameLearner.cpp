// SPDX-License-Identifier: MIT
#include "support/FrameLearner.h"

#include "app/canvas/DisplayCanvas.h"
#include "app/canvas/InputCanvas.h"
#include "app/shell/Application.h"
#include "app/shell/DialogUnits.h"
#include "app/shell/Services.h"
#include "app/views/CategoriesView.h"
#include "app/views/LessonView.h"
#include "app/views/ReadingTestPage.h"
#include "app/views/TestView.h"
#include "app/views/WritingTestPage.h"
#include "support/PendingWork.h"
#include "support/TestPageSupport.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <sstream>

namespace FrameTest {

using namespace Harunami;
using HarunamiTest::RunPendingWork;

// Drives a main frame from the outside, with mouse clicks and strokes on its widgets, and builds
// and reads the progress lists that tests start from or compare. Learner's larger steps are made
// of Click and Press, and each click is followed by the pending work, so the next step sees the
// view as the last one left it. Correct strokes and readings come from the same database service
// that the program uses. Categories are opened first, then lessons are traced or test questions
// answered until the frame shows another view.
std::unique_ptr<MainFrame> CreateFrame()
{
    return MainFrame::Create(FirstMainWindowRect(DialogFontBaseUnits()), MainFrame::Options{QString()});
}

int CloseInLoop(MainFrame& frame, const std::function<void()>& close)
{
    // The zero timer fires only once exec below is running, so the close is handled inside the
    // loop. The function is captured by value, and the frame as context drops the call if the
    // frame is gone by then.
    QTimer::singleShot(0, &frame, [&frame, close] {
        if (close) {
            close();
        } else {
            frame.close();
        }
    });
    return QApplication::exec();
}

// Category 0 is Numbers because TestWorld adds it first. An empty list still gets its element,
// self-closed: learned {1} with untested {} gives a Learned element holding Character id 1, then
// an empty Untested element.
std::string NumbersProgress(const Ids& learned, const Ids& untested)
{
    std::ostringstream xml;
    const auto list = [&xml](const char* name, const Ids& ids) {
        if (ids.empty()) {
            xml << "<" << name << "/>";
            return;
        }
        xml << "<" << name << ">";
        for (const std::uint16_t id : ids) {
            xml << "<Character id=\"" << id << "\"/>";
        }
        xml << "</" << name << ">";
    };
    xml << "<Progress categoryId=\"0\">";
    list("Learned", learned);
    list("Untested", untested);
    xml << "</Progress>";
    return xml.str();
}

Ids Learned(const HarunamiCommon::CategoryProgress& progress)
{
    Ids ids;
    for (std::uint16_t i = 0; i < progress.GetLearnedCount(); ++i) {
        ids.push_back(progress.GetLearned(i));
    }
    return ids;
}

Ids Untested(const HarunamiCommon::CategoryProgress& progress)
{
    Ids ids;
    for (std::uint16_t i = 0; i < progress.GetUntestedCount(); ++i) {
        ids.push_back(progress.GetUntested(i));
    }
    return ids;
}

void Learner::Click(QWidget& control)
{
    // Aims 8 pixels from the left edge at half height, where a left-aligned check box has its
    // indicator; the middle of a wide box could lie beyond its label, where a click does nothing.
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(8, control.height() / 2));
    RunPendingWork();
}

void Learner::Press(QAbstractButton& button)
{
    // On failure this records the error and returns from Press alone; the caller goes on with its
    // next statement.
    QVERIFY2(button.isEnabled() && button.isVisible(), qPrintable(button.text()));
    Click(button);
}

void Learner::OpenCategory(const QString& name) const
{
    QTreeWidget& list = m_frame.Categories().List();
    // Matches by prefix, so a row may show more text after the name. When several rows start with
    // it, the first one is taken.
    const QList<QTreeWidgetItem*> rows = list.findItems(name, Qt::MatchStartsWith);
    QVERIFY(!rows.isEmpty());
    // Item views take mouse events on their viewport, and visualItemRect is in viewport
    // coordinates, so the click must go there and not to the list itself.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(rows.front()).center());
    RunPendingWork();
    Press(m_frame.Categories().OpenButton());
}

HarunamiCommon::ElementVariant Learner::VariantOf(std::uint16_t id)
{
    HarunamiCommon::IDatabase& database = GetDatabase();
    // The loaded character and element are temporaries that die at the end of this statement, so
    // the variant has to be returned by value.
    return database.LoadElement(database.LoadCharacter(id)->GetElementId())->GetVariant(0);
}

void Learner::TraceLessonCharacter(std::uint16_t id, bool next) const
{
    LessonView& lesson = m_frame.Lesson();
    for (QWidget* box : std::initializer_list<QWidget*>{&lesson.OnReadingBox(), &lesson.KunReadingBox(),
                                                        &lesson.MeaningBox()}) {
        Click(*box);
    }
    const HarunamiCommon::ElementVariant variant = VariantOf(id);
    // The strokes are those of the character's own drawing, from stroke 0 through the full stroke
    // count, so nothing is left to trace when Next is pressed.
    HarunamiTest::WriteStrokes(lesson.Input(), variant, 0, variant.GetStrokeCount());
    RunPendingWork();
    if (next) {
        Press(lesson.NextButton());
    }
}

void Learner::AnswerTestQuestion(bool right) const
{
    TestView& test = m_frame.Test();
    QVERIFY(test.CurrentCharacter() != nullptr);
    const HarunamiCommon::Character& character = *test.CurrentCharacter();
    // Exactly one of the two pages is expected to be in use; when the writing page is hidden, the
    // question is taken to be a reading one.
    if (!test.WritingPage().isHidden()) {
        WritingTestPage& page = test.WritingPage();
        if (!right) {
            // Looking before writing makes the answer wrong.
            HarunamiTest::ClickCanvas(page.Display());
        }
        const HarunamiCommon::ElementVariant variant = VariantOf(character.GetId());
        HarunamiTest::WriteStrokes(page.Input(), variant, 0, variant.GetStrokeCount());
    } else {
        ReadingTestPage& page = test.ReadingPage();
        const std::string on = character.GetOnReading().value_or("");
        const std::string kun = character.GetKunReading().value_or("");
        using HarunamiTest::Group;
        // A wrong answer ticks a button that does not carry the reading first and then goes on to
        // the right ones, so the question is still completed and Next can be pressed. The page
        // must offer at least one such button, as front needs a list that is not empty.
        if (!right) {
            HarunamiTest::ClickRadio(page, Group::On,
                                     HarunamiTest::ReadingButtons(page, Group::On, on, false).front());
        }
        HarunamiTest::ClickRadio(page, Group::On,
                                 HarunamiTest::ReadingButtons(page, Group::On, on, true).front());
        HarunamiTest::ClickRadio(page, Group::Kun,
                                 HarunamiTest::ReadingButtons(page, Group::Kun, kun, true).front());
    }
    RunPendingWork();
    Press(test.NextButton());
}

void Learner::FinishTest(const Ids& wrong, int maximumQuestions) const
{
    // The view is read again on each pass because Next can lead out of the test. The limit keeps a
    // test that never ends from looping forever; a press on the summary uses up one pass too, so
    // 10 questions and a summary need 11.
    for (int i = 0; i < maximumQuestions && m_frame.CurrentView() == &m_frame.Test(); ++i) {
        // The summary at the end goes with Next.
        if (m_frame.Test().IsSummaryShown()) {
            Press(m_frame.Test().NextButton());
            continue;
        }
        const std::uint16_t id = m_frame.Test().CurrentCharacter()->GetId();
        AnswerTestQuestion(std::find(wrong.begin(), wrong.end(), id) == wrong.end());
    }
}

} // namespace FrameTest
