// SPDX-License-Identifier: MIT
#include "app/dialogs/StatisticsDialog.h"

#include "common/Category.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>
#include <utility>

namespace Harunami {

namespace {

// Gathers review figures into one snapshot and draws them as two bar charts by day and one stacked
// bar per category. Gather reads the progress and the database; the dialog keeps the snapshot and
// hands copies to its pictures, which paint from those alone. The same picture class shows past
// and coming days, and the first day passed to it decides the dates under the bars. The category
// picture derives its size hints and its painting from the same row height and name width, so the
// space asked for fits what is drawn.
constexpr int ChartHeight = 120;
// The spacing in pixels shared by size hints and painting; changing it moves both.
constexpr int Gap = 4;

// sys_days counts from 1 January 1970, so a count of 0 is that day and 31 is 1 February 1970.
QDate DateOf(std::chrono::sys_days day)
{
    return QDate(1970, 1, 1).addDays(day.time_since_epoch().count());
}

std::uint32_t Sum(const std::vector<std::uint32_t>& counts)
{
    // The type of the start value is the type of the sum; a plain 0 would add up in int.
    return std::accumulate(counts.begin(), counts.end(), std::uint32_t{0});
}

// A small square of the colour and its name, for the legend of the category bars.
QWidget* LegendEntry(const QColor& colour, const QString& text, QWidget* parent)
{
    auto* entry = new QWidget(parent);
    auto* layout = new QHBoxLayout(entry);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* swatch = new QLabel(entry);
    // Two thirds of the text height: a font 15 pixels high gets a square of 10.
    const int side = QFontMetrics(entry->font()).height() * 2 / 3;
    QPixmap square(side, side);
    square.fill(colour);
    swatch->setPixmap(square);
    layout->addWidget(swatch);
    layout->addWidget(new QLabel(text, entry));
    return entry;
}

} // namespace

// All figures use the same now, so the history, the forecast and the date of today belong
// together. Bars are added in the order of the category ids, and the database must be able to load
// each id below its count.
StatisticsData StatisticsData::Gather(const HarunamiCommon::UserProgress& progress,
                                      HarunamiCommon::IDatabase& database, HarunamiCommon::TimePoint now)
{
    namespace Stats = HarunamiCommon::ReviewStatistics;
    StatisticsData data;
    data.today = HarunamiCommon::LocalDay(now);
    const std::uint16_t categoryCount = database.CategoryCount();
    data.reviewsPerDay = Stats::ReviewsPerDay(progress, now);
    data.forecast = Stats::DueForecast(progress, categoryCount, now);
    // Stands in for a category without a progress entry, which thus still gets its bar instead of
    // being left out.
    static const HarunamiCommon::CategoryProgress NothingYet;
    for (std::uint16_t id = 0; id < categoryCount; ++id) {
        const std::unique_ptr<HarunamiCommon::Category> category = database.LoadCategory(id);
        const HarunamiCommon::CategoryProgress* entry = progress.FindCategory(id);
        // A category without a name keeps its bar with an empty label.
        data.categories.push_back(
            {QString::fromLocal8Bit(category->GetName().value_or(std::string())),
             Stats::CountCategory(entry != nullptr ? *entry : NothingYet, category->GetCharacterCount())});
    }
    return data;
}

// counts[0] belongs to firstDay and each following entry to the next day.
DayBarsPicture::DayBarsPicture(std::vector<std::uint32_t> counts, std::chrono::sys_days firstDay,
                               QColor colour, QWidget* parent)
    : QWidget(parent), m_counts(std::move(counts)), m_firstDay(firstDay), m_colour(colour)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize DayBarsPicture::sizeHint() const
{
    // 14 pixels for each day plus a fixed share for scale and margins: 30 days ask for 480.
    return {static_cast<int>(m_counts.size()) * 14 + 60, ChartHeight};
}

QSize DayBarsPicture::minimumSizeHint() const
{
    // At about 4 pixels a day a bar is still 2 wide after the pixel left free on each side.
    return {static_cast<int>(m_counts.size()) * 4 + 40, ChartHeight * 2 / 3};
}

void DayBarsPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const QFontMetrics metrics(font());
    // For an empty vector max_element returns end, which must not be dereferenced.
    const std::uint32_t largest = m_counts.empty() ? 0 : *std::max_element(m_counts.begin(), m_counts.end());
    // The scale reaches at least 1, so a chart of zeros still has a top label, and the scale below
    // does not divide by zero.
    const QString top = QString::number(std::max<std::uint32_t>(largest, 1));
    // Room at the left for the scale, at the bottom for the dates.
    const QRect plot(metrics.horizontalAdvance(top) + 2 * Gap, Gap + metrics.height() / 2,
                     width() - metrics.horizontalAdvance(top) - 3 * Gap,
                     height() - metrics.height() * 3 / 2 - 3 * Gap);
    // A widget too small for a plot shows only its background. Without any days the slot width
    // below would divide by zero.
    if (plot.width() <= 0 || plot.height() <= 0 || m_counts.empty()) {
        return;
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QRect(0, plot.top() - metrics.height() / 2, plot.left() - Gap, metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, top);
    painter.drawText(QRect(0, plot.bottom() - metrics.height() / 2, plot.left() - Gap, metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0"));

    const int count = static_cast<int>(m_counts.size());
    // Kept fractional so that the bars fill the whole width: 30 days on 100 pixels get 3.33 each,
    // where a whole 3 would leave 10 pixels empty at the right.
    const double slot = static_cast<double>(plot.width()) / count;
    const double scale = static_cast<double>(plot.height()) / std::max<std::uint32_t>(largest, 1);
    for (int i = 0; i < count; ++i) {
        const int left = plot.left() + static_cast<int>(i * slot) + 1;
        const int right = plot.left() + static_cast<int>((i + 1) * slot) - 1;
        // Rounded to the nearest pixel. With a largest count of 8 on 100 pixels, a count of 1
        // gives 12.5 and is drawn 13 high; a count worth less than half a pixel gets no bar.
        const int barHeight = static_cast<int>(m_counts[static_cast<std::size_t>(i)] * scale + 0.5);
        if (barHeight > 0 && right > left) {
            // QRect's bottom is the last row inside the rectangle, hence the + 1: a bar of full
            // height starts exactly at plot.top().
            painter.fillRect(QRect(left, plot.bottom() - barHeight + 1, right - left, barHeight), m_colour);
        }
    }
    // The first, the middle and the last day, enough to place the others.
    const int labelTop = plot.bottom() + Gap;
    // 30 days label the indices 0, 15 and 29. A single day gives 0 three times, drawn on the same
    // spot.
    for (const int i : {0, count / 2, count - 1}) {
        const QString label =
            QLocale().toString(DateOf(m_firstDay + std::chrono::days{i}), QStringLiteral("d MMM"));
        const int centre = plot.left() + static_cast<int>((i + 0.5) * slot);
        const int labelWidth = metrics.horizontalAdvance(label);
        // Moves the outer labels inside the widget: 40 pixels of text centred on 395 in a width of
        // 400 start at 360, not 375. The inner max keeps the upper limit from going below 0, which
        // clamp does not allow.
        const int left = std::clamp(centre - labelWidth / 2, 0, std::max(0, width() - labelWidth));
        painter.drawText(QRect(left, labelTop, labelWidth, metrics.height()), Qt::AlignCenter, label);
    }
}

// The bars and the dialog's legend both take their colours from these functions, so they cannot
// differ.
QColor CategoryBarsPicture::LearnedColour()
{
    return {0x3A, 0x8E, 0x3A};
}

QColor CategoryBarsPicture::UntestedColour()
{
    return {0xE0, 0xA8, 0x20};
}

QColor CategoryBarsPicture::ToLearnColour()
{
    return {0xC8, 0xC8, 0xC8};
}

CategoryBarsPicture::CategoryBarsPicture(std::vector<StatisticsData::CategoryBar> bars, QWidget* parent)
    : QWidget(parent), m_bars(std::move(bars))
{
    // The height follows from the number of rows, so only the width may stretch.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int CategoryBarsPicture::RowHeight() const
{
    return QFontMetrics(font()).height() + Gap;
}

// The widest name, capped at 24 average characters, plus a gap before the bars. With characters 7
// pixels wide the cap is 168 and the result at most 172; painting takes the gap off again before
// it shortens a name.
int CategoryBarsPicture::NameWidth() const
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const StatisticsData::CategoryBar& bar : m_bars) {
        widest = std::max(widest, metrics.horizontalAdvance(bar.name));
    }
    // Long names are cut rather than leaving no room for the bars.
    return std::min(widest, metrics.averageCharWidth() * 24) + Gap;
}

QSize CategoryBarsPicture::sizeHint() const
{
    return {NameWidth() + 240, RowHeight() * static_cast<int>(m_bars.size()) + Gap};
}

QSize CategoryBarsPicture::minimumSizeHint() const
{
    // The minimum keeps the full height of all rows, so a small scroll area scrolls instead of
    // squeezing them.
    return {NameWidth() + 80, sizeHint().height()};
}

void CategoryBarsPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const QFontMetrics metrics(font());
    const int rowHeight = RowHeight();
    const int nameWidth = NameWidth();
    // A fixed width for the counts, enough for four digits on each side, lets the bars of all rows
    // end at the same place.
    const QString widestCount = QStringLiteral("0000/0000");
    const int countWidth = metrics.horizontalAdvance(widestCount) + Gap;
    const int barLeft = nameWidth + Gap;
    const int barWidth = width() - barLeft - countWidth - Gap;
    for (std::size_t i = 0; i < m_bars.size(); ++i) {
        const StatisticsData::CategoryBar& bar = m_bars[i];
        const int top = Gap / 2 + static_cast<int>(i) * rowHeight;
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QRect(0, top, nameWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(bar.name, Qt::ElideRight, nameWidth - Gap));
        const int total = bar.counts.learned + bar.counts.untested + bar.counts.toLearn;
        // When the names and counts use up the width, the row shows its name only.
        if (barWidth <= 0) {
            continue;
        }
        const QRect whole(barLeft, top + Gap / 2, barWidth, rowHeight - Gap);
        // The whole bar starts in the colour for what is still to learn; the other two parts are
        // painted over it from the left.
        painter.fillRect(whole, ToLearnColour());
        // An empty category stays in that colour and reads 0/0, without dividing by zero.
        if (total > 0) {
            const int learned = barWidth * bar.counts.learned / total;
            // Taken as the difference of running totals, so rounding leaves no gap. On 100 pixels
            // with 2 learned and 1 untested of 3, the parts are 66 and 34; rounding each alone
            // would give 66 and 33 and show a pixel still to learn.
            const int untested = barWidth * (bar.counts.learned + bar.counts.untested) / total - learned;
            painter.fillRect(QRect(whole.left(), whole.top(), learned, whole.height()), LearnedColour());
            painter.fillRect(QRect(whole.left() + learned, whole.top(), untested, whole.height()),
                             UntestedColour());
        }
        painter.drawText(QRect(whole.right() + Gap, top, countWidth, rowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("%1/%2").arg(bar.counts.learned).arg(total));
    }
}

StatisticsDialog::StatisticsDialog(StatisticsData figures, QWidget* owner)
    : QDialog(owner), m_data(std::move(figures))
{
    setWindowTitle(QStringLiteral("Statistics"));
    const int historyDays = static_cast<int>(m_data.reviewsPerDay.size());
    // The last entry is today, so the first lies one day less than the number of days back: 30
    // entries ending on 30 June begin on 1 June.
    m_history = new DayBarsPicture(m_data.reviewsPerDay, m_data.today - std::chrono::days{historyDays - 1},
                                   QColor(0x3A, 0x6E, 0xB8), this);
    m_forecast = new DayBarsPicture(m_data.forecast, m_data.today, QColor(0xD0, 0x70, 0x30), this);
    m_categories = new CategoryBarsPicture(m_data.categories, this);

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(m_categories);
    // The picture follows the width of the scroll area, so its bars shrink or grow and no
    // horizontal scroll bar is needed.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A short list is shown whole, frame included, and a long one asks for no more than 200
    // pixels: 5 rows of 20 need 104 plus the frame, while 20 rows would need 404 and are scrolled.
    scroll->setMinimumHeight(std::min(m_categories->sizeHint().height() + 2 * scroll->frameWidth(), 200));

    auto* legend = new QHBoxLayout;
    legend->addWidget(LegendEntry(CategoryBarsPicture::LearnedColour(), QStringLiteral("Learned"), this));
    legend->addWidget(LegendEntry(CategoryBarsPicture::UntestedColour(), QStringLiteral("Untested"), this));
    legend->addWidget(LegendEntry(CategoryBarsPicture::ToLearnColour(), QStringLiteral("To learn"), this));
    legend->addStretch(1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_close = buttons->button(QDialogButtonBox::Close);
    // The Close button has the reject role, so the box reports it as rejected and not as accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Reviews per day, last %1 days: %2 in all")
                                     .arg(historyDays)
                                     .arg(Sum(m_data.reviewsPerDay)),
                                 this));
    layout->addWidget(m_history, 1);
    // The first entry of the forecast is today's, the same day its chart starts with; an empty
    // forecast reads 0.
    layout->addWidget(new QLabel(QStringLiteral("Reviews due, next %1 days: %2 due today")
                                     .arg(m_data.forecast.size())
                                     .arg(m_data.forecast.empty() ? 0u : m_data.forecast.front()),
                                 this));
    layout->addWidget(m_forecast, 1);
    layout->addWidget(new QLabel(QStringLiteral("Categories:"), this));
    layout->addLayout(legend);
    // Extra height is shared 1 to 1 to 2 between the history, the forecast and the categories.
    layout->addWidget(scroll, 2);
    layout->addWidget(buttons);
}

StatisticsDialog::~StatisticsDialog() = default;

} // namespace Harunami
