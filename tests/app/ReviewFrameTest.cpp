// SPDX-License-Identifier: MIT
// Reviews through the main frame: the due counts of the two views, the Review buttons and menu item, the
// order and size of a session, the save at its end and the schedule a passed test gives.
#include "app/MainFrame.h"
#include "app/canvas/InputCanvas.h"
#include "app/shell/Application.h"
#include "app/shell/ProgramSettings.h"
#include "app/views/CategoriesView.h"
#include "app/views/CategoryView.h"
#include "app/views/ReadingTestPage.h"
#include "app/views/ReviewView.h"
#include "app/views/TestView.h"
#include "app/views/WritingTestPage.h"
#include "app/widgets/CharacterGrid.h"
#include "common/UserProgress.h"
#include "support/FrameLearner.h"
#include "support/FrameTestWorld.h"
#include "support/PendingWork.h"
#include "support/TestPageSupport.h"
#include "support/WidgetPictures.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTreeWidget>
#include <QVariant>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

using namespace Harunami;
using namespace std::chrono_literals;
using FrameTest::CloseInLoop;
using FrameTest::CreateFrame;
using FrameTest::Ids;
using FrameTest::Learner;
using FrameTest::TestWorld;
using HarunamiCommon::TimePoint;
using HarunamiTest::RunPendingWork;

namespace {

const TimePoint kNow = std::chrono::sys_days{2026y / 12 / 19} + 8h;

std::string Time(TimePoint moment)
{
    const auto day = std::chrono::floor<std::chrono::days>(moment);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss<std::chrono::seconds> time{moment - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

// Numbers with characters 0 to 5 learned, each with a review due at now plus the hours given.
std::string ScheduledNumbers(const std::vector<std::pair<std::uint16_t, int>>& dueInHours)
{
    std::ostringstream xml;
    xml << "<Progress categoryId=\"0\"><Learned>";
    for (const auto& [id, hours] : dueInHours) {
        xml << "<Character id=\"" << id << "\"/>";
    }
    xml << "</Learned><Untested><Character id=\"9\"/></Untested>";
    for (const auto& [id, hours] : dueInHours) {
        const TimePoint due = kNow + std::chrono::hours{hours};
        xml << "<Review id=\"" << id << "\" due=\"" << Time(due) << "\" last=\"" << Time(due - 72h)
            << "\" s=\"3\" d=\"5\" reps=\"2\" lapses=\"0\"/>";
    }
    xml << "</Progress>";
    return xml.str();
}

// Overdue: 3 by five days, 1 by two days, 4 by an hour; not due: 0, 2 and 5.
const std::vector<std::pair<std::uint16_t, int>> kSchedule = {{0, 20},   {1, -48}, {2, 240},
                                                              {3, -120}, {4, -1},  {5, 30}};

// Answers both pages of the character the review view asks, right, and returns its id.
int ReviewRight(MainFrame& frame)
{
    ReviewView& review = frame.Review();
    if (review.CurrentCharacter() == nullptr) {
        return -1;
    }
    const std::uint16_t id = review.CurrentCharacter()->GetId();
    const HarunamiCommon::ElementVariant variant = Learner::VariantOf(id);
    HarunamiTest::WriteStrokes(review.WritingPage().Input(), variant, 0, variant.GetStrokeCount());
    RunPendingWork();
    HarunamiTest::SaveWidgetPicture(frame, QStringLiteral("review-writing"));
    Learner::Press(review.NextButton());
    ReadingTestPage& page = review.ReadingPage();
    const std::string on = review.CurrentCharacter()->GetOnReading().value_or("");
    const std::string kun = review.CurrentCharacter()->GetKunReading().value_or("");
    using HarunamiTest::Group;
    HarunamiTest::ClickRadio(page, Group::On,
                             HarunamiTest::ReadingButtons(page, Group::On, on, true).front());
    HarunamiTest::ClickRadio(page, Group::Kun,
                             HarunamiTest::ReadingButtons(page, Group::Kun, kun, true).front());
    RunPendingWork();
    HarunamiTest::SaveWidgetPicture(frame, QStringLiteral("review-reading"));
    Learner::Press(review.NextButton());
    return id;
}

QString NumbersRow(const MainFrame& frame)
{
    return frame.Categories().List().topLevelItem(TestWorld::NumbersCategory)->text(0);
}

// The ids of the learned grid's cells that carry the due mark.
Ids MarkedCells(const CharacterGrid& grid)
{
    Ids ids;
    for (int i = 0; i < grid.ItemCount(); ++i) {
        if (grid.Item(i).marked) {
            ids.push_back(static_cast<std::uint16_t>(grid.Item(i).value));
        }
    }
    return ids;
}

} // namespace

class ReviewFrameTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { RunPendingWork(); }
    void cleanup() { RunPendingWork(); }

    // The categories view counts what is due, a session asks the most overdue first up to the setting, and
    // its end saves the moved schedules and shows the new counts.
    void SessionOfAllCategoriesAsksTheMostOverdueUpToTheLimit()
    {
        TestWorld world;
        world.WriteConfig(FrameTest::ConfigXml({{"Anna", ScheduledNumbers(kSchedule)}}, "Anna"));
        OpenProgramSettings()->setValue(QLatin1String(SettingKeys::ReviewSessionSize), 2);
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        frame->SetClock([] { return kNow; });
        RunPendingWork();
        QCOMPARE(NumbersRow(*frame), QStringLiteral("Numbers (6 of 12, 3 due)"));
        QCOMPARE(frame->Categories().ReviewButton().text(), QStringLiteral("Revie&w (3 due)"));
        QVERIFY(frame->Categories().ReviewButton().isEnabled());
        // A category with nothing learned keeps its plain name.
        QCOMPARE(frame->Categories().List().topLevelItem(TestWorld::EmptyCategory)->text(0),
                 QStringLiteral("Empty"));

        Learner::Press(frame->Categories().ReviewButton());
        QCOMPARE(frame->CurrentView(), &frame->Review());
        const int savesBefore = world.Services().progressSaves;
        Ids asked;
        while (frame->CurrentView() == &frame->Review() && !frame->Review().ShowsSummary() &&
               asked.size() < 5) {
            asked.push_back(static_cast<std::uint16_t>(ReviewRight(*frame)));
        }
        QCOMPARE(asked, (Ids{3, 1}));
        QVERIFY(frame->Review().ShowsSummary());
        HarunamiTest::SaveWidgetPicture(*frame, QStringLiteral("review-summary"));
        Learner::Press(frame->Review().NextButton());
        QCOMPARE(frame->CurrentView(), &frame->Categories());
        QCOMPARE(world.Services().progressSaves, savesBefore + 1);
        QCOMPARE(NumbersRow(*frame), QStringLiteral("Numbers (6 of 12, 1 due)"));
        QCOMPARE(frame->Categories().ReviewButton().text(), QStringLiteral("Revie&w (1 due)"));

        const std::string saved = world.ReadConfig();
        for (const int id : {3, 1}) {
            const std::string entry = "<Review id=\"" + std::to_string(id) + "\" due=\"";
            const std::size_t at = saved.find(entry);
            QVERIFY2(at != std::string::npos, saved.c_str());
            QVERIFY(saved.substr(at + entry.size(), 20) > Time(kNow));
            QVERIFY(saved.find("last=\"" + Time(kNow) + "\"", at) != std::string::npos);
        }
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
    }

    // Closing the window in the middle of a session keeps the characters reviewed so far, no others.
    void ClosingDuringASessionKeepsWhatWasReviewed()
    {
        TestWorld world;
        world.WriteConfig(FrameTest::ConfigXml({{"Anna", ScheduledNumbers(kSchedule)}}, "Anna"));
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        frame->SetClock([] { return kNow; });
        RunPendingWork();
        Learner::Press(frame->Categories().ReviewButton());
        QCOMPARE(ReviewRight(*frame), 3);
        QCOMPARE(frame->Review().CurrentCharacter()->GetId(), std::uint16_t{1});
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
        const std::string saved = world.ReadConfig();
        const auto entry = [&saved](int id) {
            const std::size_t at = saved.find("<Review id=\"" + std::to_string(id) + "\"");
            return at == std::string::npos ? std::string() : saved.substr(at, saved.find("/>", at) - at);
        };
        QVERIFY2(entry(3).find("last=\"" + Time(kNow) + "\"") != std::string::npos, saved.c_str());
        QVERIFY2(entry(1).find("due=\"" + Time(kNow - 48h) + "\"") != std::string::npos, saved.c_str());
        QVERIFY(saved.find("<Day ") != std::string::npos);
    }

    // The setting limits a session; a value that is not a size from 1 to 1000 counts as none (20).
    void SessionSizeSetting_data()
    {
        QTest::addColumn<QVariant>("setting");
        QTest::addColumn<QString>("first");
        QTest::newRow("not set") << QVariant() << QStringLiteral("Review 1 of 3");
        QTest::newRow("one") << QVariant(1) << QStringLiteral("Review 1 of 1");
        QTest::newRow("zero") << QVariant(0) << QStringLiteral("Review 1 of 3");
        QTest::newRow("negative") << QVariant(-4) << QStringLiteral("Review 1 of 3");
        QTest::newRow("not a number") << QVariant(QStringLiteral("many")) << QStringLiteral("Review 1 of 3");
        QTest::newRow("beyond 1000") << QVariant(100000) << QStringLiteral("Review 1 of 3");
    }
    void SessionSizeSetting()
    {
        QFETCH(QVariant, setting);
        QFETCH(QString, first);
        TestWorld world;
        world.WriteConfig(FrameTest::ConfigXml({{"Anna", ScheduledNumbers(kSchedule)}}, "Anna"));
        if (setting.isValid()) {
            OpenProgramSettings()->setValue(QLatin1String(SettingKeys::ReviewSessionSize), setting);
        }
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        frame->SetClock([] { return kNow; });
        frame->ReviewAction().trigger();
        RunPendingWork();
        QCOMPARE(frame->CurrentView(), &frame->Review());
        QCOMPARE(frame->Review().ProgressLabel().text(), first);
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
    }

    // The category view marks its due cells, its Review button and the Learned menu review its category,
    // and the view comes back with the marks that are left.
    void CategoryViewMarksAndReviewsItsDueCharacters()
    {
        TestWorld world;
        world.WriteConfig(FrameTest::ConfigXml({{"Anna", ScheduledNumbers(kSchedule)}}, "Anna"));
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        TimePoint now = kNow;
        frame->SetClock([&now] { return now; });
        Learner learner(*frame);
        learner.OpenCategory(QStringLiteral("Numbers"));
        CategoryView& category = frame->Category();
        QCOMPARE(MarkedCells(category.LearnedList()), (Ids{1, 3, 4}));
        HarunamiTest::SaveWidgetPicture(*frame, QStringLiteral("category-due-marks"));
        QCOMPARE(category.ReviewButton().text(), QStringLiteral("Revie&w (3 due)"));

        // The learned grid's Review starts the same session as the menu's and the button.
        category.ReviewAction().trigger();
        RunPendingWork();
        QCOMPARE(frame->CurrentView(), &frame->Review());
        QCOMPARE(ReviewRight(*frame), 3);
        // Leaving early keeps the one reviewed, and the category view shows it no longer due.
        Learner::Press(frame->Review().AbortButton());
        QVERIFY(frame->Review().ShowsSummary());
        Learner::Press(frame->Review().NextButton());
        QCOMPARE(frame->CurrentView(), &frame->Category());
        QCOMPARE(MarkedCells(category.LearnedList()), (Ids{1, 4}));
        QCOMPARE(category.ReviewButton().text(), QStringLiteral("Revie&w (2 due)"));

        // A day later character 0 is due too; nothing is due once every one was reviewed.
        now = kNow + 24h;
        frame->SetClock([&now] { return now; });
        learner.Press(category.BackButton());
        learner.OpenCategory(QStringLiteral("Numbers"));
        QCOMPARE(MarkedCells(category.LearnedList()), (Ids{0, 1, 4}));
        learner.Press(category.ReviewButton());
        Ids asked;
        while (!frame->Review().ShowsSummary() && asked.size() < 5) {
            asked.push_back(static_cast<std::uint16_t>(ReviewRight(*frame)));
        }
        QCOMPARE(asked, (Ids{1, 4, 0}));
        Learner::Press(frame->Review().NextButton());
        QVERIFY(MarkedCells(category.LearnedList()).empty());
        QVERIFY(!category.ReviewButton().isEnabled());
        QCOMPARE(category.ReviewButton().text(), QStringLiteral("Revie&w"));
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
    }

    // A character that passes a test is first due a day later; the menu reviews only from the two lists.
    void PassedTestSchedulesTheCharacter()
    {
        TestWorld world;
        world.WriteConfig(FrameTest::ConfigXml({{"Anna", FrameTest::NumbersProgress({}, {7})}}, "Anna"));
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        frame->SetClock([] { return kNow; });
        Learner learner(*frame);
        learner.OpenCategory(QStringLiteral("Numbers"));
        learner.Press(frame->Category().TestButton());
        // No review starts in the middle of a test.
        QVERIFY(!frame->ReviewAction().isEnabled());
        learner.FinishTest();
        QCOMPARE(FrameTest::Learned(*frame->CurrentCategory()), Ids{7});
        const HarunamiCommon::CharacterReview* review = frame->CurrentCategory()->GetReviews().Find(7);
        QVERIFY(review != nullptr);
        QCOMPARE(review->due, kNow + 24h);

        // Nothing is due yet: the menu item says so instead of doing nothing.
        QVERIFY(frame->ReviewAction().isEnabled());
        QVERIFY(!frame->Category().ReviewButton().isEnabled());
        frame->ReviewAction().trigger();
        RunPendingWork();
        QVERIFY(frame->Review().ShowsSummary());
        QCOMPARE(frame->Review().SummaryLines(), QStringList{QStringLiteral("Nothing is due for review.")});
        Learner::Press(frame->Review().NextButton());
        QCOMPARE(frame->CurrentView(), &frame->Category());
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
    }
};

QTEST_MAIN(ReviewFrameTest)
#include "ReviewFrameTest.moc"
