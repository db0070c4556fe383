// SPDX-License-Identifier: MIT
#include "app/dialogs/StatisticsDialog.h"

#include "common/Database.h"
#include "support/TestPageSupport.h"
#include "support/WidgetPictures.h"

#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

using namespace Harunami;
using namespace HarunamiTest;
using namespace std::chrono_literals;

namespace {

// Checks the statistics dialog from the gathered figures to the drawn pictures, all measured from
// one fixed noon so that the clock can't change a count. The helpers build a small character
// database and a learner's progress around that moment. StatisticsData::Gather turns both into
// plain vectors, which the tests compare directly, and the dialog is then built from the same data
// and put on screen. A test sets the time zone to UTC before it gathers, because the figures are
// counted by day.
const TimePoint kNow = std::chrono::sys_days{2026y / 12 / 19} + 12h;

// Two categories: Numbers (0 to 3) and Rest (4 and 5).
DatabaseWriter TwoCategories()
{
    DatabaseWriter writer = FixtureWriter({{"イチ", "ひと", "one"},
                                           {"ニ", "ふた", "two"},
                                           {"サン", "み", "three"},
                                           {"シ", "よ", "four"},
                                           {"ゴ", "いつ", "five"},
                                           {"ロク", "む", "six"}});
    writer.AddCategory("Numbers", {0, 1, 2, 3});
    writer.AddCategory("Rest", {4, 5});
    return writer;
}

// The last review lies 72 hours before the due time: character 1, due on 22 December at noon, was
// last reviewed exactly at kNow.
CharacterReview DueAt(std::uint16_t id, TimePoint due)
{
    CharacterReview review;
    review.characterId = id;
    review.memory = {3.0, 5.0};
    review.due = due;
    review.lastReview = due - 72h;
    return review;
}

// Numbers: 0 and 1 learned (0 overdue, 1 due in three days), 2 untested; nothing in Rest. Reviews answered
// today (two, one of them Again) and five days ago (one).
UserProgress Fixture()
{
    UserProgress progress;
    progress.SetName("Anna");
    CategoryProgress& numbers = progress.GetCategory(0);
    numbers.AddLearned(0);
    numbers.AddLearned(1);
    numbers.AddUntested(2);
    // Due on 18 December at 06:00, the day before kNow, so it is overdue and counts in the
    // forecast's first day.
    numbers.GetReviews().Add(DueAt(0, kNow - 30h));
    numbers.GetReviews().Add(DueAt(1, kNow + 72h));
    // The log is kept by day, so noon is cut down to the start of 19 December.
    const auto today = std::chrono::floor<std::chrono::days>(kNow);
    progress.GetReviewLog().Record(today, false);
    progress.GetReviewLog().Record(today, true);
    progress.GetReviewLog().Record(today - std::chrono::days{5}, false);
    return progress;
}

// The days counted in UTC while the test runs.
class UtcZone
{
public:
    UtcZone()
    {
        // The text is copied because the pointer from getenv may no longer hold the old value once
        // setenv has run.
        if (const char* previous = std::getenv("TZ")) {
            m_previous = previous;
        }
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    // Puts back the earlier zone, or removes TZ if there was none, and calls tzset again so the C
    // library follows.
    ~UtcZone()
    {
        if (m_previous) {
            ::setenv("TZ", m_previous->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    // A copy would restore the variable a second time.
    UtcZone(const UtcZone&) = delete;
    UtcZone& operator=(const UtcZone&) = delete;

private:
    // Empty means TZ was not set at all, which differs from set to an empty text.
    std::optional<std::string> m_previous;
};

} // namespace

class StatisticsDialogTest : public QObject
{
    Q_OBJECT

private slots:
    // The three pictures carry the learner's figures: the log by day, the forecast with the overdue today,
    // and a bar for every category, also the one never opened.
    void PicturesShowTheLearnersFigures()
    {
        // Declared first and so destroyed last: everything below works in UTC.
        const UtcZone zone;
        const ServicedDatabase file(TwoCategories());
        Database database(file.FileName());
        const StatisticsData data = StatisticsData::Gather(Fixture(), database, kNow);

        // Thirty days with today last: index 29 holds both of today's answers, Again included, and
        // five days ago is 29 - 5 = 24.
        std::vector<std::uint32_t> history(30, 0);
        history[29] = 2;
        history[24] = 1;
        // Fourteen days with today first: the overdue character falls on 0, the one due in 72
        // hours on 3.
        std::vector<std::uint32_t> forecast(14, 0);
        forecast[0] = 1;
        forecast[3] = 1;
        QCOMPARE(data.reviewsPerDay, history);
        QCOMPARE(data.forecast, forecast);
        QCOMPARE(data.categories.size(), std::size_t{2});
        QCOMPARE(data.categories[0].name, QStringLiteral("Numbers"));
        // Two learned, one untested, and character 3, which is in neither list, left to learn.
        QCOMPARE(data.categories[0].counts, (ReviewStatistics::CategoryCounts{2, 1, 1}));
        QCOMPARE(data.categories[1].name, QStringLiteral("Rest"));
        QCOMPARE(data.categories[1].counts, (ReviewStatistics::CategoryCounts{0, 0, 2}));

        StatisticsDialog dialog(data, nullptr);
        QCOMPARE(dialog.History().Counts(), history);
        QCOMPARE(dialog.Forecast().Counts(), forecast);
        QCOMPARE(dialog.Categories().Bars().size(), std::size_t{2});
        QCOMPARE(dialog.Categories().Bars()[1].counts.toLearn, std::uint16_t{2});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Every picture gets room to draw in.
        for (const QWidget* picture :
             {static_cast<QWidget*>(&dialog.History()), static_cast<QWidget*>(&dialog.Forecast()),
              static_cast<QWidget*>(&dialog.Categories())}) {
            QVERIFY(picture->width() >= picture->minimumSizeHint().width());
            QVERIFY(picture->height() > 0);
        }
        SaveWidgetPicture(dialog, QStringLiteral("statistics-dialog"));
        QTest::mouseClick(&dialog.CloseButton(), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    }

    // A learner without reviews or categories gets empty pictures, not a failure.
    void NothingYetDrawsEmptyPictures()
    {
        const UtcZone zone;
        // One character but no category, so there is no bar to draw.
        DatabaseWriter writer = FixtureWriter({{"イチ", "ひと", "one"}});
        const ServicedDatabase file(writer);
        Database database(file.FileName());
        const StatisticsData data = StatisticsData::Gather(UserProgress(), database, kNow);
        QCOMPARE(data.reviewsPerDay, std::vector<std::uint32_t>(30, 0));
        QCOMPARE(data.forecast, std::vector<std::uint32_t>(14, 0));
        QVERIFY(data.categories.empty());
        StatisticsDialog dialog(data, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Grabbing renders the dialog, so the pictures must cope with counts that are all zero.
        QVERIFY(!dialog.grab().isNull());
    }
};

QTEST_MAIN(StatisticsDialogTest)
#include "StatisticsDialogTest.moc"
