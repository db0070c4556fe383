// SPDX-License-Identifier: MIT
#include "app/views/CategoryView.h"

#include "app/dialogs/KanjiInfoDialog.h"
#include "app/shell/DialogUnits.h"
#include "app/views/ViewLayout.h"
#include "app/widgets/CharacterGrid.h"
#include "app/widgets/FittedText.h"
#include "support/CategoryFixture.h"
#include "support/LayoutCheck.h"
#include "support/PendingWork.h"
#include "support/WidgetPictures.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <algorithm>
#include <optional>

using namespace Harunami;
using namespace CategoryTest;

namespace {

// The category's characters in teaching order, deliberately not in id order.
const QList<int> TeachingOrder{11, 3, 7, 0, 5, 9, 1, 10, 2, 8, 4, 6};

// The order list holds each id from 0 to 11 once, matching the twelve characters added. The
// category is the only one in the database and so has id 0, which the tests set in their progress.
DatabaseWriter TwelveCharacters()
{
    DatabaseWriter writer;
    AddStripedCharacters(writer, 12);
    writer.AddCategory("Numbers", std::vector<std::uint16_t>(TeachingOrder.begin(), TeachingOrder.end()));
    return writer;
}

// Works out what the list must show as still to be learned. With 9 and 1 learned and 11 untested
// it gives 3, 7, 0, 5, 10, 2, 8, 4, 6. An id that occurs twice in a list makes no difference.
QList<int> TeachingOrderWithout(const QList<int>& learned, const QList<int>& untested)
{
    QList<int> rest;
    for (int id : TeachingOrder) {
        if (!learned.contains(id) && !untested.contains(id)) {
            rest.append(id);
        }
    }
    return rest;
}

// Copies the learned ids in their stored order, because the tests check the order as well as the
// contents. They become int to compare directly with the lists in the test tables.
QList<int> Learned(const CategoryProgress& progress)
{
    QList<int> ids;
    for (std::uint16_t i = 0; i < progress.GetLearnedCount(); ++i) {
        ids.append(progress.GetLearned(i));
    }
    return ids;
}

// The waiting ids in their stored order; the first of them are the next to be tested.
QList<int> Untested(const CategoryProgress& progress)
{
    QList<int> ids;
    for (std::uint16_t i = 0; i < progress.GetUntestedCount(); ++i) {
        ids.append(progress.GetUntested(i));
    }
    return ids;
}

QString PictureName(const QString& test)
{
    // The namespace is needed: without it this function would call itself without end.
    return HarunamiTest::PictureName(QStringLiteral("CategoryView-") + test);
}

// The category view inside a stand-in main frame, showing the "Numbers" category with the given progress.
struct Fixture
{
    explicit Fixture(const QList<int>& learned = {}, const QList<int>& untested = {},
                     const DatabaseWriter& writer = TwelveCharacters())
        : services(writer)
    {
        // Has to name the category in the database, since SetCategory below gets nothing but the
        // progress to find its characters.
        progress.SetCategoryId(0);
        for (int id : learned) {
            // An id may be added twice. ControlRules relies on this to build progress with
            // duplicates.
            progress.AddLearned(static_cast<std::uint16_t>(id));
        }
        for (int id : untested) {
            progress.AddUntested(static_cast<std::uint16_t>(id));
        }
        view = new CategoryView(&host);
        host.Watch(view);
        const QSize size = DesignPixels(QSize(197, 264));
        view->resize(size);
        host.resize(size);
        host.show();
        if (!QTest::qWaitForWindowExposed(&host)) {
            qWarning("host window not exposed");
        }
        // Comes last, when the window has its size and the progress is complete. Later changes
        // made directly to the progress do not show until the view is filled again.
        view->SetCategory(progress);
    }

    CharacterGrid& LearnedList() const { return view->LearnedList(); }
    CharacterGrid& Strip() const { return view->UntestedStrip(); }
    QAction& LearnAction() const { return view->LearnAction(); }

    TestServices services;
    HarunamiTest::MessageBoxRecorder presenter;
    // Only lent to the view. It is declared before the host, so it is destroyed after the host and
    // the view inside it.
    CategoryProgress progress;
    Host host;
    CategoryView* view = nullptr;
};

} // namespace

// As Qt Test has it, each slot ending in _data fills the table for the test of the same name.
// There are no members, so no state passes from one test to the next through this object.
class CategoryViewTest : public QObject
{
    Q_OBJECT

private slots:
    void ControlRules_data();
    void ControlRules();
    void ForgetMovesTheCharacterToTheFrontOfGroupOne();
    void ForgetTheLastLearnedCharacter();
    void ForgetCanBeUndone_data();
    void ForgetCanBeUndone();
    void UndoEndsWithTheVisit_data();
    void UndoEndsWithTheVisit();
    void RetestMovesFiveLearnedToTheFrontOfTheUntested_data();
    void RetestMovesFiveLearnedToTheFrontOfTheUntested();
    void CommandsReportToTheMainFrame_data();
    void CommandsReportToTheMainFrame();
    void InfoShowsTheSelectedCharacter_data();
    void InfoShowsTheSelectedCharacter();
    void RealCategoryShowsItsCharacters();
    void ClearedViewLetsGoOfTheLentProgress();
    void LayoutFollowsTheWindow_data();
    void LayoutFollowsTheWindow();
    void FillingRunsUnderTheWaitCursor();
    void DamagedCharacterStopsFillingAndGoesBack();
    void DamagedCharacterDuringForgetGoesBack();
    void DatabaseFailingAtCreationGoesBackAndIsRetried();
};

// The rows fit these rules. Test needs a waiting character. Retest needs five learned and fewer
// than five waiting. A lesson takes at most five characters, no more than are left, and no more
// than bring the waiting ones to ten. Test is the default button whenever it is enabled, otherwise
// Lesson, even when Lesson itself is disabled.
void CategoryViewTest::ControlRules_data()
{
    QTest::addColumn<QList<int>>("learned");
    QTest::addColumn<QList<int>>("untested");
    QTest::addColumn<bool>("test");
    QTest::addColumn<bool>("retest");
    QTest::addColumn<bool>("lesson");
    QTest::addColumn<QString>("defaultButton");
    QTest::addColumn<QList<int>>("lessonPick");

    const QString test = QStringLiteral("Test");
    const QString lesson = QStringLiteral("Lesson");
    // The first five in teaching order, which is not id order: picking by id would give 0 to 4
    // instead.
    QTest::newRow("fresh category") << QList<int>{} << QList<int>{} << false << false << true << lesson
                                    << QList<int>{11, 3, 7, 0, 5};
    // Lesson stays the default although it is disabled, so Enter does nothing in this state.
    QTest::newRow("all learned") << QList<int>{6, 4, 8, 2, 10, 1, 9, 5, 0, 7, 3, 11} << QList<int>{} << false
                                 << true << false << lesson << QList<int>{};
    // Nine are waiting, so there is room for 10 - 9 = 1 more. Left over are 11, 9 and 10 in
    // teaching order, and 11 is the one taken.
    QTest::newRow("9 untested: a lesson of 1") << QList<int>{} << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}
                                               << true << false << true << test << QList<int>{11};
    // Characters 11 and 10 are still left, but ten waiting leave no room for a lesson.
    QTest::newRow("10 untested: no lesson") << QList<int>{} << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}
                                            << true << false << false << test << QList<int>{};
    // The lower limit for Retest, together with the next row, where four learned are one too few.
    QTest::newRow("exactly 5 learned") << QList<int>{9, 1, 10, 2, 8} << QList<int>{} << false << true << true
                                       << lesson << QList<int>{11, 3, 7, 0, 5};
    QTest::newRow("4 learned") << QList<int>{9, 1, 10, 2} << QList<int>{} << false << false << true << lesson
                               << QList<int>{11, 3, 7, 0, 5};
    // There would be room for five more, but only 4 and 6 are left, so the lesson is shorter.
    // Retest is off despite five learned characters, because five more waiting would make ten.
    QTest::newRow("5 learned and 5 untested") << QList<int>{9, 1, 10, 2, 8} << QList<int>{11, 3, 7, 0, 5}
                                              << true << false << true << test << QList<int>{4, 6};
    // Seven learned and five waiting make up all twelve, so Lesson is off because nothing is left,
    // not because there is no room.
    QTest::newRow("nothing left to learn with 5 untested")
        << QList<int>{11, 3, 7, 0, 5, 9, 1} << QList<int>{10, 2, 8, 4, 6} << true << false << false << test
        << QList<int>{};
    // Saved lists with an id twice: what is left is what can be picked, not what the counts say.
    QTest::newRow("a duplicate hides the one character left: still a lesson")
        << QList<int>{6, 4, 8, 2, 10, 1, 9, 5, 0, 7, 3, 3} << QList<int>{} << false << true << true << lesson
        << QList<int>{11};
    // Thirteen entries for twelve characters. The row above has twelve entries but only eleven
    // different ids, so comparing its count with the size of the category would wrongly find
    // nothing left.
    QTest::newRow("every character learned and one twice: no lesson")
        << QList<int>{6, 4, 8, 2, 10, 1, 9, 5, 0, 7, 3, 11, 3} << QList<int>{} << false << true << false
        << lesson << QList<int>{};
}

// Checks the state directly after filling, then presses Enter once, then checks again after the
// idle-time update. Both ways of setting the buttons therefore have to agree.
void CategoryViewTest::ControlRules()
{
    QFETCH(QList<int>, learned);
    QFETCH(QList<int>, untested);
    QFETCH(bool, test);
    QFETCH(bool, retest);
    QFETCH(bool, lesson);
    QFETCH(QString, defaultButton);
    QFETCH(QList<int>, lessonPick);
    Fixture f(learned, untested);
    QPushButton& expectedDefault =
        defaultButton == QLatin1String("Test") ? f.view->TestButton() : f.view->LessonButton();

    // Learned in their own order, the rest in teaching order, the waiting ones in theirs.
    QCOMPARE(Values(f.LearnedList(), CategoryView::LearnedGroup), learned);
    QCOMPARE(Values(f.LearnedList(), CategoryView::UnlearnedGroup), TeachingOrderWithout(learned, untested));
    QCOMPARE(Values(f.Strip()), untested);
    // Both grids are checked item by item, so a text or picture that belongs to another character
    // is noticed.
    for (const CharacterGrid* grid : {&f.LearnedList(), &f.Strip()}) {
        for (int i = 0; i < grid->ItemCount(); ++i) {
            const CharacterGridItem& item = grid->Item(i);
            QCOMPARE(item.text, "meaning " + std::to_string(item.value));
            // The pattern depends on the id modulo 4: id 6 has the pattern 6 % 4 + 1 = 3.
            // Neighbouring ids differ, so a shift by one shows up.
            QCOMPARE(item.glyph, StripesElement(static_cast<int>(item.value % 4 + 1)).GetVariant(0));
        }
    }
    QCOMPARE(f.view->CategoryName().Text(), QStringLiteral("Numbers"));

    QVERIFY(!f.view->ForgetButton().isEnabled()); // nothing selected yet
    QCOMPARE(f.view->TestButton().isEnabled(), test);
    QCOMPARE(f.view->RetestButton().isEnabled(), retest);
    QCOMPARE(f.view->LessonButton().isEnabled(), lesson);
    // The menu command has to follow the same rule as the Lesson button.
    QCOMPARE(f.LearnAction().isEnabled(), lesson);
    // The text is set even when the strip has characters and does not show it, so it can be
    // checked in every row of the table.
    QCOMPARE(f.Strip().EmptyText(), lesson ? CategoryView::LessonHint() : CategoryView::CategoryComplete());
    QCOMPARE(f.view->DefaultButton(), &expectedDefault);
    QVERIFY(expectedDefault.isDefault());
    // The argument is the largest number wanted; the limits on room and on what is left can make
    // the result shorter, down to empty.
    QCOMPARE(Ints(f.view->PickLessonCharacters(5)), lessonPick);
    HarunamiTest::SaveWidgetPicture(f.host, PictureName(QStringLiteral("rules")));

    // Enter goes to the default button, which does nothing while disabled.
    QTest::keyClick(&f.LearnedList(), Qt::Key_Return);
    // Taken from the button and not from the table, because the default button is disabled in rows
    // such as "all learned", where Enter must report nothing.
    const bool enabled = expectedDefault.isEnabled();
    const QStringList expected =
        enabled ? QStringList{defaultButton == QLatin1String("Test") ? "testRequested" : "lessonRequested"}
                : QStringList{};
    QCOMPARE(f.host.Names(), expected);

    // The state holds after the idle-time update that every event asks for.
    HarunamiTest::RunPendingWork();
    // Enter only reported a request and changed no progress, so the expected values are the same
    // as before.
    QCOMPARE(f.view->LessonButton().isEnabled(), lesson);
    QCOMPARE(f.view->DefaultButton(), &expectedDefault);
}

void CategoryViewTest::ForgetMovesTheCharacterToTheFrontOfGroupOne()
{
    // Character 10 is in the middle of the learned ones, so the test also shows that the others
    // close up in their order.
    Fixture f({9, 1, 10, 2}, {11});
    QPushButton& forget = f.view->ForgetButton();

    // A character to be learned cannot be forgotten; a learned one can.
    ClickValue(f.LearnedList(), 3);
    QTRY_VERIFY(!forget.isEnabled());
    ClickValue(f.LearnedList(), 10);
    QTRY_VERIFY(forget.isEnabled());

    QTest::mouseClick(&forget, Qt::LeftButton);
    // Forget removes the character from the learned ones without making it wait for a test: the
    // untested list still holds only 11.
    QCOMPARE(Learned(f.progress), (QList<int>{9, 1, 2}));
    QCOMPARE(Untested(f.progress), QList<int>{11});
    QCOMPARE(Values(f.LearnedList(), CategoryView::LearnedGroup), (QList<int>{9, 1, 2}));
    // Without the forgotten 10 in front, the rest is in teaching order. Character 11 is missing
    // because it is waiting in the strip.
    QCOMPARE(Values(f.LearnedList(), CategoryView::UnlearnedGroup), (QList<int>{10, 3, 7, 0, 5, 8, 4, 6}));
    // The selection stays with the forgotten character, so a second click forgets nothing more.
    const std::optional<int> selected = f.LearnedList().FirstSelected();
    QVERIFY(selected.has_value());
    QCOMPARE(int(f.LearnedList().Item(*selected).value), 10);
    QCOMPARE(f.LearnedList().Item(*selected).group, CategoryView::UnlearnedGroup);
    QVERIFY(f.LearnedList().hasFocus());
    QVERIFY(!forget.isEnabled());
    // The button is disabled now, so this click has no effect. If the selection had moved to the
    // next learned character instead, a quick second click would forget that one too.
    QTest::mouseClick(&forget, Qt::LeftButton);
    QCOMPARE(Learned(f.progress), (QList<int>{9, 1, 2}));
    QVERIFY(f.host.Names().isEmpty());

    // The same through the learned characters' menu.
    ClickValue(f.LearnedList(), 9);
    // Returns the texts of the menu it found, so the entries and the effect of choosing one are
    // checked together.
    const QStringList menu = ChooseFromContextMenu(f.LearnedList(), QStringLiteral("Forget"));
    QCOMPARE(menu, (QStringList{QStringLiteral("Info"), QStringLiteral("Review"), QStringLiteral("Forget")}));
    QCOMPARE(Learned(f.progress), (QList<int>{1, 2}));
    // The last one forgotten comes first, so 9 now stands before 10.
    QCOMPARE(Values(f.LearnedList(), CategoryView::UnlearnedGroup), (QList<int>{9, 10, 3, 7, 0, 5, 8, 4, 6}));
    HarunamiTest::SaveWidgetPicture(f.host, PictureName(QStringLiteral("forget")));

    // The next fill puts forgotten characters back in teaching order.
    f.view->SetCategory(f.progress);
    QCOMPARE(Values(f.LearnedList(), CategoryView::UnlearnedGroup), (QList<int>{3, 7, 0, 5, 9, 10, 8, 4, 6}));
}

// The learned group becomes empty here, so there is no learned neighbour left that the selection
// or the button could go to.
void CategoryViewTest::ForgetTheLastLearnedCharacter()
{
    Fixture f({7});
    ClickValue(f.LearnedList(), 7);
    QTRY_VERIFY(f.view->ForgetButton().isEnabled());
    QTest::mouseClick(&f.view->ForgetButton(), Qt::LeftButton);

    QVERIFY(Learned(f.progress).isEmpty());
    QCOMPARE(Values(f.LearnedList(), CategoryView::UnlearnedGroup).first(), 7);
    // The selection stays on the character, now the first to be learned, which cannot be forgotten.
    QVERIFY(!f.view->ForgetButton().isEnabled());
    // What was forgotten can be learned again, so a lesson is possible at once.
    QVERIFY(f.view->LessonButton().isEnabled());
}

namespace {
// The learned list, the untested list and the characters with a review, as one text.
QString ProgressText(const CategoryProgress& progress)
{
    // One text lets a single comparison cover contents and order of all three lists. Character 9
    // learned with 12 reviews and nothing waiting reads "learned 9; untested ; reviews 9:12".
    // Lapses are not part of the text.
    QStringList reviews;
    for (const CharacterReview& review : progress.GetReviews()) {
        reviews << QStringLiteral("%1:%2").arg(review.characterId).arg(review.reviews);
    }
    const auto join = [](const QList<int>& ids) {
        QStringList texts;
        for (int id : ids) {
            texts << QString::number(id);
        }
        return texts.join(QLatin1Char(' '));
    };
    // The three texts are put in by one call of arg, so no inserted text is searched for place
    // markers again.
    return QStringLiteral("learned %1; untested %2; reviews %3")
        .arg(join(Learned(progress)), join(Untested(progress)), reviews.join(QLatin1Char(' ')));
}

// The button follows the selection only in the idle-time update. Without running that first, the
// click could meet a button that is still disabled.
void ForgetValue(CategoryView& view, int value)
{
    ClickValue(view.LearnedList(), value);
    HarunamiTest::RunPendingWork();
    QTest::mouseClick(&view.ForgetButton(), Qt::LeftButton);
}
} // namespace

// Forgets, then undoes some of them, the last first: each undo gives back the progress as it was before that
// Forget, the character learned at its place with its review, and selects it.
void CategoryViewTest::ForgetCanBeUndone_data()
{
    // The row with 1, 9 and 2 undoes 2 first and then 9, and leaves 1 forgotten. The other rows
    // cover undoing everything and undoing nothing.
    QTest::addColumn<QList<int>>("forgotten");
    QTest::addColumn<int>("undos");
    QTest::newRow("one in the middle, undone") << QList<int>{10} << 1;
    QTest::newRow("the first and the last, both undone") << QList<int>{9, 2} << 2;
    QTest::newRow("three, the last two undone") << QList<int>{1, 9, 2} << 2;
    QTest::newRow("two, none undone") << QList<int>{10, 1} << 0;
}

void CategoryViewTest::ForgetCanBeUndone()
{
    QFETCH(QList<int>, forgotten);
    QFETCH(int, undos);
    Fixture f({9, 1, 10, 2}, {11});
    // Character 1 gets no review, so undoing also has to work for a character that never had one.
    for (const std::uint16_t id : {std::uint16_t{9}, std::uint16_t{10}, std::uint16_t{2}}) {
        CharacterReview review;
        review.characterId = id;
        // Makes the counts differ: 12 for character 9, 13 for 10 and 5 for 2. A review given back
        // to the wrong character would change the text.
        review.reviews = 3u + id;
        review.lapses = 1;
        f.progress.GetReviews().Add(review);
    }
    // Set up before the first Forget, so that no change of the undo state is missed.
    QSignalSpy availability(f.view, &CategoryView::undoForgetChanged);
    QVERIFY(!f.view->CanUndoForget());

    QStringList before;
    for (int id : forgotten) {
        // Taken before each Forget, so the text at place i is the state that undoing that Forget
        // has to bring back.
        before << ProgressText(f.progress);
        ForgetValue(*f.view, id);
        QVERIFY(!f.progress.IsLearned(static_cast<std::uint16_t>(id)));
        QVERIFY(f.view->CanUndoForget());
    }
    QCOMPARE(availability.count() > 0, true);
    QCOMPARE(availability.last().at(0).toBool(), true);
    for (int k = 0; k < undos; ++k) {
        // Counts from the end: with 1, 9, 2 forgotten, k = 0 gives 2 and k = 1 gives 9. The
        // expected text below is picked in the same way.
        const int id = forgotten[forgotten.size() - 1 - k];
        f.view->UndoForget();
        QCOMPARE(ProgressText(f.progress), before[before.size() - 1 - k]);
        const std::optional<int> selected = f.LearnedList().FirstSelected();
        QVERIFY(selected.has_value());
        QCOMPARE(int(f.LearnedList().Item(*selected).value), id);
        // The item is back in the learned group, so Forget is enabled for it again after the next
        // update.
        QCOMPARE(f.LearnedList().Item(*selected).group, CategoryView::LearnedGroup);
        HarunamiTest::RunPendingWork();
        QVERIFY(f.view->ForgetButton().isEnabled());
    }
    QCOMPARE(Values(f.LearnedList(), CategoryView::LearnedGroup), Learned(f.progress));
    // With three forgotten and two undone, 2 < 3 says that one is still left to undo.
    const bool left = undos < forgotten.size();
    QCOMPARE(f.view->CanUndoForget(), left);
    // The last signal has to agree with CanUndoForget, otherwise a menu or button that follows the
    // signal would show the wrong state.
    QCOMPARE(availability.last().at(0).toBool(), left);
    QVERIFY(f.host.Names().isEmpty());
}

// What was forgotten stays forgotten once the learner did something else: hid the view, had it filled
// again, or retested.
void CategoryViewTest::UndoEndsWithTheVisit_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("view hidden") << "hide";
    QTest::newRow("filled again") << "fill";
    QTest::newRow("retest") << "retest";
}

void CategoryViewTest::UndoEndsWithTheVisit()
{
    QFETCH(QString, then);
    // Six learned, so that five remain after one is forgotten. That is just enough to keep Retest
    // enabled for the third case.
    Fixture f({9, 1, 10, 2, 3, 7}, {});
    ForgetValue(*f.view, 10);
    QVERIFY(f.view->CanUndoForget());
    if (then == QLatin1String("hide")) {
        // Hiding alone has to end the undo. Showing the view again must not bring it back.
        f.view->hide();
        f.view->show();
    } else if (then == QLatin1String("fill")) {
        f.view->SetCategory(f.progress);
    } else {
        QTest::mouseClick(&f.view->RetestButton(), Qt::LeftButton);
    }
    QVERIFY(!f.view->CanUndoForget());
    // UndoForget is called although nothing can be undone, and must leave the progress exactly as
    // it is here.
    const QString after = ProgressText(f.progress);
    f.view->UndoForget();
    QCOMPARE(ProgressText(f.progress), after);
    QVERIFY(!f.progress.IsLearned(10));
}

// Each drawn character leaves the learned list and goes to the front of the untested one. In the
// first row 41 × 7 / 32768 gives place 0, character 9; then 18467 × 6 / 32768 gives place 3 of the
// remaining six, character 8. Characters 1, 6 and 2 follow. The untested list is therefore the
// draws backwards: 2, 6, 1, 8, 9.
void CategoryViewTest::RetestMovesFiveLearnedToTheFrontOfTheUntested_data()
{
    QTest::addColumn<QList<int>>("learned");
    QTest::addColumn<QList<int>>("untested");
    QTest::addColumn<QList<int>>("learnedAfter");
    QTest::addColumn<QList<int>>("untestedAfter");

    // With seed 1 the draws are 41, 18467, 6334, 26500, 19169; each takes position draw × n / 32768.
    QTest::newRow("7 learned") << QList<int>{9, 1, 10, 2, 8, 4, 6} << QList<int>{} << QList<int>{10, 4}
                               << QList<int>{2, 6, 1, 8, 9};
    // The number of characters to draw from falls from five to one, so the last draw can only take
    // place 0, whatever its value.
    QTest::newRow("exactly 5 learned: all of them")
        << QList<int>{9, 1, 10, 2, 8} << QList<int>{} << QList<int>{} << QList<int>{10, 8, 1, 2, 9};
    // The draws take 9, 2, 1, 4 and 8, which end up in reverse in front of the four that were
    // waiting already. Nine are waiting afterwards, still below ten.
    QTest::newRow("6 learned and 4 untested") << QList<int>{9, 1, 10, 2, 8, 4} << QList<int>{11, 3, 7, 0}
                                              << QList<int>{10} << QList<int>{8, 4, 1, 2, 9, 11, 3, 7, 0};
}

void CategoryViewTest::RetestMovesFiveLearnedToTheFrontOfTheUntested()
{
    QFETCH(QList<int>, learned);
    QFETCH(QList<int>, untested);
    QFETCH(QList<int>, learnedAfter);
    QFETCH(QList<int>, untestedAfter);
    Fixture f(learned, untested);
    int seeds = 0;
    // A fixed seed makes the draws repeatable, and the counter shows how often the view asks for
    // one.
    f.view->SetSeedSource([&seeds] {
        ++seeds;
        return 1u;
    });
    // What the main frame would test when told: the first five waiting characters.
    QList<int> testedAtNotification;
    // Runs while the signal is being handled, so it sees the progress as the main frame would. The
    // characters must already have been moved by then, or the wrong ones would be tested.
    f.host.react = [&] { testedAtNotification = Untested(f.progress).mid(0, 5); };

    QVERIFY(f.view->RetestButton().isEnabled());
    QTest::mouseClick(&f.view->RetestButton(), Qt::LeftButton);

    // One seed serves all five draws.
    QCOMPARE(seeds, 1);
    QCOMPARE(f.host.Names(), QStringList{"testRequested"});
    QCOMPARE(f.host.Signals().front().sender, f.view);
    QCOMPARE(Learned(f.progress), learnedAfter);
    QCOMPARE(Untested(f.progress), untestedAfter);
    // Five different characters that were learned, and exactly they are tested next.
    QList<int> moved = untestedAfter.mid(0, 5);
    QCOMPARE(testedAtNotification, moved);
    // Equal ids become neighbours by sorting, which is what adjacent_find needs to detect a
    // duplicate.
    std::sort(moved.begin(), moved.end());
    QVERIFY(std::adjacent_find(moved.begin(), moved.end()) == moved.end());
    for (int id : moved) {
        QVERIFY(learned.contains(id));
    }
}

// A characterId of -1 stands for a signal without an argument. Only learnOneRequested carries one,
// the id of the chosen character.
void CategoryViewTest::CommandsReportToTheMainFrame_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<int>("characterId");

    QTest::newRow("Lesson") << "Lesson" << QStringList{"lessonRequested"} << -1;
    QTest::newRow("Test") << "Test" << QStringList{"testRequested"} << -1;
    QTest::newRow("Enter: Test is the default") << "Enter" << QStringList{"testRequested"} << -1;
    QTest::newRow("Back") << "Back" << QStringList{"backRequested"} << -1;
    QTest::newRow("Escape") << "Escape" << QStringList{"backRequested"} << -1;
    QTest::newRow("close request") << "close" << QStringList{"backRequested"} << -1;
    QTest::newRow("Learn from the menu") << "Learn" << QStringList{"learnOneRequested"} << 7;
    QTest::newRow("Review from the menu") << "Review" << QStringList{"reviewRequested"} << -1;
}

void CategoryViewTest::CommandsReportToTheMainFrame()
{
    QFETCH(QString, action);
    QFETCH(QStringList, said);
    QFETCH(int, characterId);
    // Character 11 is waiting, so Test is enabled and the default, and there is room for a lesson.
    // The two learned and nine unlearned characters give both kinds of menu.
    Fixture f({9, 1}, {11});

    if (action == QLatin1String("Lesson")) {
        QTest::mouseClick(&f.view->LessonButton(), Qt::LeftButton);
    } else if (action == QLatin1String("Test")) {
        QTest::mouseClick(&f.view->TestButton(), Qt::LeftButton);
    } else if (action == QLatin1String("Enter")) {
        // The key goes to the list, which has to pass it on to the default button. This is the
        // Enter key of the number pad, while ControlRules uses Return.
        QTest::keyClick(&f.LearnedList(), Qt::Key_Enter);
    } else if (action == QLatin1String("Back")) {
        QTest::mouseClick(&f.view->BackButton(), Qt::LeftButton);
    } else if (action == QLatin1String("Escape")) {
        QTest::keyClick(&f.LearnedList(), Qt::Key_Escape);
    } else if (action == QLatin1String("close")) {
        f.view->close();
        QVERIFY(f.view->isVisible()); // the view stays; only the main frame hides it
    } else if (action == QLatin1String("Learn")) {
        ClickValue(f.LearnedList(), 7);
        // A character still to be learned offers Learn in place of Review and Forget.
        QCOMPARE(ChooseFromContextMenu(f.LearnedList(), QStringLiteral("Learn")),
                 (QStringList{QStringLiteral("Info"), QStringLiteral("Learn")}));
    } else if (action == QLatin1String("Review")) {
        ClickValue(f.LearnedList(), 9);
        // The menu's texts are not checked here; only the signal matters.
        ChooseFromContextMenu(f.LearnedList(), QStringLiteral("Review"));
    }

    QCOMPARE(f.host.Names(), said);
    for (const auto& signal : f.host.Signals()) {
        QCOMPARE(signal.sender, f.view);
        // Signals without arguments are turned into -1 so that one comparison fits every row.
        QCOMPARE(signal.arguments.isEmpty() ? -1 : signal.arguments.front().toInt(), characterId);
    }
    // No command but Retest and Forget changes the progress.
    QCOMPARE(Learned(f.progress), (QList<int>{9, 1}));
    QCOMPARE(Untested(f.progress), QList<int>{11});
}

void CategoryViewTest::InfoShowsTheSelectedCharacter_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("characterId");

    QTest::newRow("double click in the untested strip") << "double click strip" << 11;
    QTest::newRow("double click on a learned character") << "double click list" << 9;
    QTest::newRow("menu Info of a character to be learned") << "menu" << 5;
    QTest::newRow("menu Info in the untested strip") << "strip menu" << 11;
}

void CategoryViewTest::InfoShowsTheSelectedCharacter()
{
    // The words in this text steer the test: "strip" picks the grid, and a text starting with
    // "double click" picks the mouse instead of the menu.
    QFETCH(QString, how);
    QFETCH(int, characterId);
    Fixture f({9, 1}, {11});
    const bool inStrip = how.contains(QLatin1String("strip"));
    CharacterGrid& grid = inStrip ? f.Strip() : f.LearnedList();

    QStringList shown;
    QString title;
    // The dialog blocks the test until it is closed, so this runs from a timer inside the dialog's
    // own event loop. It has to close the dialog, or the test would never go on.
    const auto inspect = [&] {
        auto* dialog = dynamic_cast<KanjiInfoDialog*>(QApplication::activeModalWidget());
        // If no such dialog is open, the title and the texts stay empty and the comparisons at the
        // end fail.
        if (dialog == nullptr) {
            return;
        }
        title = dialog->windowTitle();
        shown =
            QStringList{dialog->OnReading().Text(), dialog->KunReading().Text(), dialog->Meaning().Text()};
        HarunamiTest::SaveWidgetPicture(*dialog, PictureName(QStringLiteral("info")));
        // Somewhere else meanwhile, so that giving the focus back shows.
        f.view->BackButton().setFocus();
        QTest::keyClick(dialog, Qt::Key_Escape);
    };
    const auto rect = grid.ItemRect(PositionOf(grid, characterId));
    QVERIFY(rect.has_value());
    if (how.startsWith(QLatin1String("double click"))) {
        // A real double click is a click followed by the double-click event.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, rect->center());
        // Queued before the double click, because that call returns only after the dialog has
        // closed.
        QTimer::singleShot(0, inspect);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, rect->center());
    } else {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, rect->center());
        // The menu closes first; the dialog opens once the menu's command arrives.
        QTimer::singleShot(0, [&] {
            // The menu blocks as well, so it too is operated from a timer that was queued before
            // it opened.
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                menu->setActiveAction(menu->actions().first());
                // Queued before Return is sent, so that it is already waiting when the command
                // opens the dialog. Info is the first entry in both kinds of menu used here.
                QTimer::singleShot(0, inspect);
                QTest::keyClick(menu, Qt::Key_Return);
            }
        });
        // A keyboard request belongs to the selected character and not to a position, so the point
        // at the corner does not matter. The click above made the selection.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0), grid.mapToGlobal(QPoint(0, 0)));
        QApplication::sendEvent(&grid, &event);
    }

    const QString n = QString::number(characterId);
    QCOMPARE(title, QStringLiteral(" Kanji Info"));
    QCOMPARE(shown, (QStringList{"ON " + n, "kun " + n, "meaning " + n}));
    // The dialog gives the focus back to the grid it was opened from, although the Back button was
    // focused in the meantime.
    QCOMPARE(f.host.focusWidget(), &grid);
    QVERIFY(f.host.Names().isEmpty());
}

void CategoryViewTest::RealCategoryShowsItsCharacters()
{
    const RealDatabase real;
    if (!real.Available()) {
        QSKIP("the real database has not been built");
    }
    const std::optional<std::uint16_t> grade1 = real.CategoryNamed("Grade 1");
    QVERIFY(grade1.has_value());
    const std::unique_ptr<Category> category = real.Get().LoadCategory(*grade1);
    CategoryProgress progress;
    progress.SetCategoryId(*grade1);
    // The first twelve characters are learned and the next four wait, so the two lists do not
    // overlap.
    for (std::uint16_t i = 0; i < 12; ++i) {
        progress.AddLearned(category->GetCharacterId(i));
    }
    for (std::uint16_t i = 12; i < 16; ++i) {
        progress.AddUntested(category->GetCharacterId(i));
    }
    Host host;
    auto* view = new CategoryView(&host);
    const QSize size = DesignPixels(QSize(197, 264));
    view->resize(size);
    host.resize(size);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    view->SetCategory(progress);

    QCOMPARE(view->CategoryName().Text(), QStringLiteral("Grade 1"));
    // The two grids together show every character of the category once, whatever its state.
    QCOMPARE(view->LearnedList().ItemCount() + view->UntestedStrip().ItemCount(),
             int(category->GetCharacterCount()));
    QCOMPARE(Values(view->LearnedList(), CategoryView::LearnedGroup).size(), 12);
    // Four waiting leave room for six more, so the full five are offered.
    QCOMPARE(view->PickLessonCharacters(5).size(), std::size_t{5});
    ClickValue(view->LearnedList(), category->GetCharacterId(3));
    QPushButton& forget = view->ForgetButton();
    QTRY_VERIFY(forget.isEnabled());
    // Eighty characters do not fit: the list scrolls.
    QTRY_VERIFY(view->LearnedList().verticalScrollBar()->isVisible());
    HarunamiTest::SaveWidgetPicture(host, QStringLiteral("CategoryView-real-grade-1"));
}

void CategoryViewTest::ClearedViewLetsGoOfTheLentProgress()
{
    Fixture f;
    // Held by a pointer so that the test can destroy it while the view still exists.
    auto lent = std::make_unique<CategoryProgress>();
    lent->SetCategoryId(0);
    lent->AddUntested(11);
    // Replaces the fixture's own progress. From here on the view reads this one, until it is told
    // to let go.
    f.view->SetCategory(*lent);
    QVERIFY(f.view->TestButton().isEnabled());
    QCOMPARE(f.view->LentProgress(), lent.get());

    // Another learner opened: the main frame hides the view and has it let go before the old progress goes.
    // Nothing the view does afterwards, shown or not, reads it.
    f.view->hide();
    // Must come before the progress is destroyed. The view keeps only a pointer to it, and the
    // idle-time update run below would otherwise read freed memory.
    f.view->ClearCategory();
    lent.reset();
    HarunamiTest::RunPendingWork();
    QCOMPARE(f.view->LentProgress(), nullptr);
    QCOMPARE(f.LearnedList().ItemCount(), 0);
    QCOMPARE(f.Strip().ItemCount(), 0);
    // Asked without a category, the view answers with nothing to learn.
    QVERIFY(f.view->PickLessonCharacters(5).empty());
    QTest::mouseClick(&f.view->RetestButton(), Qt::LeftButton);
    QVERIFY(f.host.Names().isEmpty());

    CategoryProgress next;
    next.SetCategoryId(0);
    for (int id : {9, 1, 10, 2, 8}) {
        next.AddLearned(static_cast<std::uint16_t>(id));
    }
    // Filled while still hidden, as when the main frame switches to another learner.
    f.view->SetCategory(next);
    f.view->show();
    // Right when shown, before any idle moment.
    QVERIFY(!f.view->TestButton().isEnabled());
    // Five learned and none waiting, the opposite of the earlier progress, so any button state
    // kept from before would show.
    QVERIFY(f.view->RetestButton().isEnabled());
    QCOMPARE(f.view->DefaultButton(), &f.view->LessonButton());
}

// Two sizes are not meant literally: an empty size keeps the designed one, and 1 × 1 asks for the
// smallest the view allows. Both are known only once the view exists.
void CategoryViewTest::LayoutFollowsTheWindow_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("zoom");
    QTest::newRow("the designed size") << QSize() << 100;
    QTest::newRow("the smallest size") << QSize(1, 1) << 100;
    QTest::newRow("a maximised window") << QSize(1600, 960) << 100;
    QTest::newRow("a maximised window zoomed to 200 %") << QSize(1600, 960) << 200;
}

void CategoryViewTest::LayoutFollowsTheWindow()
{
    QFETCH(QSize, size);
    QFETCH(int, zoom);
    Fixture f({9, 1, 10}, {11, 3});
    QFont font = Harunami::DialogFont();
    font.setPointSizeF(font.pointSizeF() * zoom / 100);
    // The font is set before the sizes are worked out, because the smallest size depends on it.
    f.view->setFont(font);
    if (size.isEmpty()) {
        size = f.view->size();
    } else if (size == QSize(1, 1)) {
        size = f.view->minimumSizeHint();
    }
    f.host.resize(size);
    f.view->resize(size);
    HarunamiTest::RunPendingWork();

    const QStringList faults = HarunamiTest::LayoutFaults(*f.view);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // The cells follow the font; the strip shows one row of them; the learned list takes the room left.
    const int cell =
        Harunami::DialogXToPixels(CategoryView::CellDialogUnits, Harunami::BaseUnitsOf(QFontMetrics(font)));
    QCOMPARE(f.LearnedList().CellSize(), QSize(cell, cell));
    QCOMPARE(f.Strip().CellSize(), QSize(cell, cell));
    // Measured on the viewport, because the strip's own height includes its frame.
    QVERIFY(f.Strip().viewport()->height() >= cell);
    QVERIFY(f.LearnedList().height() >= f.LearnedList().minimumSizeHint().height());
    HarunamiTest::SaveWidgetPicture(f.host, PictureName(QStringLiteral("layout")));
}

// The database notes the cursor shape at each load, which shows what was set while the view was
// being filled.
void CategoryViewTest::FillingRunsUnderTheWaitCursor()
{
    Fixture f({9}, {11});
    const std::vector<Qt::CursorShape>& seen = f.services.Watch().cursorsAtLoads;
    // One learned, one waiting and ten others make twelve loads, so no character is loaded twice.
    // The count comes first because the next check would also pass for an empty list.
    QCOMPARE(seen.size(), std::size_t{12});
    QVERIFY(std::all_of(seen.begin(), seen.end(), [](Qt::CursorShape s) { return s == Qt::WaitCursor; }));
    // The wait cursor has to be taken back as soon as filling ends.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void CategoryViewTest::DamagedCharacterStopsFillingAndGoesBack()
{
    TestServices services(TwelveCharacters());
    // Character 0 is fourth in teaching order. The learned 9 and 1, the waiting 10 and then 11, 3
    // and 7 load before it; everything after it is never reached.
    services.Watch().failingCharacters = {0};
    HarunamiTest::MessageBoxRecorder presenter;
    Host host;
    auto* view = new CategoryView(&host);
    host.Watch(view);
    host.show();
    CategoryProgress progress;
    progress.SetCategoryId(0);
    progress.AddLearned(9);
    progress.AddLearned(1);
    progress.AddUntested(10);
    view->SetCategory(progress);

    QCOMPARE(presenter.requests.size(), std::size_t{1});
    QCOMPARE(presenter.requests.front().owner, view);
    QCOMPARE(presenter.requests.front().text, QStringLiteral("Unable to load character"));
    QCOMPARE(presenter.requests.front().title, QStringLiteral("Harunami Database Error"));
    QCOMPARE(presenter.requests.front().icon, MessageIcon::Error);
    // The wait cursor is also taken back when filling stops early.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // What was loaded before the damaged character stays, laid out.
    CharacterGrid& list = view->LearnedList();
    QCOMPARE(Values(list, CategoryView::LearnedGroup), (QList<int>{9, 1}));
    QCOMPARE(Values(list, CategoryView::UnlearnedGroup), (QList<int>{11, 3, 7}));
    // Character 10 comes after 0 in teaching order, so finding it here shows that the strip is
    // filled before the characters still to be learned.
    QCOMPARE(Values(view->UntestedStrip()), QList<int>{10});
    QVERIFY(list.ItemRect(PositionOf(list, 7)).has_value());
    // The close request takes the learner back.
    QVERIFY(host.Names().isEmpty());
    // The close request is queued and not carried out inside SetCategory, which is why nothing had
    // been reported before this.
    HarunamiTest::RunPendingWork();
    QCOMPARE(host.Names(), QStringList{"backRequested"});
    HarunamiTest::SaveWidgetPicture(host, PictureName(QStringLiteral("damaged")));
}

void CategoryViewTest::DamagedCharacterDuringForgetGoesBack()
{
    Fixture f({9});
    CharacterGrid& list = f.LearnedList();
    // Noted while the learned group still has its one row, to compare with after that row is gone.
    const int firstToLearnTop = list.ItemRect(PositionOf(list, 11))->top();
    ClickValue(list, 9);
    // Set only after the fixture has filled the view, so it is the loading done by Forget that
    // fails and not the first fill.
    f.services.Watch().failingCharacters = {9};
    QTRY_VERIFY(f.view->ForgetButton().isEnabled());
    QTest::mouseClick(&f.view->ForgetButton(), Qt::LeftButton);

    QCOMPARE(f.presenter.requests.size(), std::size_t{1});
    QCOMPARE(f.presenter.requests.front().text, QStringLiteral("Unable to load character"));
    // The character is forgotten and gone from the list, which is laid out again: the emptied group
    // takes no more room.
    QVERIFY(Learned(f.progress).isEmpty());
    // -1 says that the grid has no such item: the character was taken out of one group and could
    // not be added to the other.
    QCOMPARE(PositionOf(list, 9), -1);
    QVERIFY(list.ItemRect(PositionOf(list, 11))->top() < firstToLearnTop);
    // The progress keeps the change although the display failed; only then is the learner taken
    // back to the list.
    HarunamiTest::RunPendingWork();
    QCOMPARE(f.host.Names(), QStringList{"backRequested"});
}

void CategoryViewTest::DatabaseFailingAtCreationGoesBackAndIsRetried()
{
    TestServices services(TwelveCharacters());
    // Set before the view exists, because it opens the database while being created. This is why
    // the test does without Fixture.
    services.Watch().failOpening = true;
    HarunamiTest::MessageBoxRecorder presenter;
    Host host;
    auto* view = new CategoryView(&host);
    host.Watch(view);
    host.show();

    QCOMPARE(presenter.requests.size(), std::size_t{1});
    QCOMPARE(presenter.requests.front().text, QStringLiteral("Unable to open database"));
    QCOMPARE(presenter.requests.front().title, QStringLiteral("Harunami Database Error"));
    // Runs the queued close request, which here does reach the main frame as a wish to go back.
    HarunamiTest::RunPendingWork();
    QCOMPARE(host.Names(), QStringList{"backRequested"});

    // The grids are there all the same, and the database is asked for again when it is needed.
    services.Watch().failOpening = false;
    CategoryProgress progress;
    progress.SetCategoryId(0);
    view->SetCategory(progress);
    // Nothing is learned or waiting, so all twelve appear in teaching order and the second attempt
    // has worked in full.
    QCOMPARE(Values(view->LearnedList(), CategoryView::UnlearnedGroup), TeachingOrder);
    // Still the one report from the creation: the successful retry adds none.
    QCOMPARE(presenter.requests.size(), std::size_t{1});
}

// Supplies main with an application object for widgets. The .moc file below holds the meta-object
// code of the class declared here, and without it the test does not link.
QTEST_MAIN(CategoryViewTest)
#include "CategoryViewTest.moc"
