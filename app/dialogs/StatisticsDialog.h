// SPDX-License-Identifier: MIT
#pragma once

#include "common/Clock.h"
#include "common/IDatabase.h"
#include "common/ReviewStatistics.h"
#include "common/UserProgress.h"

#include <QDialog>
#include <QString>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <vector>

class QPushButton;

namespace Harunami {

// What the statistics dialog draws for one learner.
struct StatisticsData
{
    // The local day the pictures count from.
    std::chrono::sys_days today{};
    // Reviews answered on each of the last days, today last.
    std::vector<std::uint32_t> reviewsPerDay;
    // Reviews falling due on each of the coming days, today (with everything overdue) first.
    std::vector<std::uint32_t> forecast;
    // One bar per category of the database, in database order.
    struct CategoryBar
    {
        QString name;
        HarunamiCommon::ReviewStatistics::CategoryCounts counts;
    };
    std::vector<CategoryBar> categories;

    // The learner's figures at now for every category of database; reads the categories (a failure
    // throws DatabaseLoadException).
    static StatisticsData Gather(const HarunamiCommon::UserProgress& progress,
                                 HarunamiCommon::IDatabase& database, HarunamiCommon::TimePoint now);
};

// Bars over days, oldest at the left, with the largest count and a few dates written beside them.
class DayBarsPicture final : public QWidget
{
    Q_OBJECT

public:
    // Counts per day; the first day is firstDay. The colour fills the bars.
    DayBarsPicture(std::vector<std::uint32_t> counts, std::chrono::sys_days firstDay, QColor colour,
                   QWidget* parent = nullptr);
    const std::vector<std::uint32_t>& Counts() const { return m_counts; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<std::uint32_t> m_counts;
    std::chrono::sys_days m_firstDay;
    QColor m_colour;
};

// One row per category: its name and a bar split into learned, untested and to learn.
class CategoryBarsPicture final : public QWidget
{
    Q_OBJECT

public:
    // The colours of the three parts, in the order learned, untested, to learn.
    static QColor LearnedColour();
    static QColor UntestedColour();
    static QColor ToLearnColour();

    explicit CategoryBarsPicture(std::vector<StatisticsData::CategoryBar> bars, QWidget* parent = nullptr);
    const std::vector<StatisticsData::CategoryBar>& Bars() const { return m_bars; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int RowHeight() const;
    int NameWidth() const;

    std::vector<StatisticsData::CategoryBar> m_bars;
};

// The learner's progress in pictures: reviews per day over the last 30 days, the reviews due over the
// next 14, and the share of each category learned, waiting for a test and still to learn.
class StatisticsDialog : public QDialog
{
    Q_OBJECT

public:
    StatisticsDialog(StatisticsData figures, QWidget* owner);
    ~StatisticsDialog() override;

    const StatisticsData& Data() const { return m_data; }
    DayBarsPicture& History() const { return *m_history; }
    DayBarsPicture& Forecast() const { return *m_forecast; }
    CategoryBarsPicture& Categories() const { return *m_categories; }
    QPushButton& CloseButton() const { return *m_close; }

private:
    StatisticsData m_data;
    DayBarsPicture* m_history = nullptr;
    DayBarsPicture* m_forecast = nullptr;
    CategoryBarsPicture* m_categories = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace Harunami
