// SPDX-License-Identifier: MIT
#include "app/views/CategoriesView.h"

#include "app/dialogs/SearchDialog.h"
#include "app/shell/DataErrors.h"
#include "app/shell/Services.h"
#include "app/views/FolderIcons.h"
#include "app/views/ViewLayout.h"
#include "app/widgets/FittedText.h"
#include "app/widgets/ReportList.h"

#include <QAction>
#include <QGridLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <cstdio>
#include <optional>
#include <string>

namespace Harunami {

namespace {

// The category's name followed, once something is learned, by " (L of N)", or " (L of N, D due)" while
// reviews are due.
std::string RowText(const HarunamiCommon::Category& category, std::uint16_t learned, std::size_t due)
{
    // A missing name counts as an empty one, which the suffix below allows for.
    std::string text = category.GetName().value_or(std::string());
    // With 12 of 80 learned and 3 due, a category named Trees reads "Trees (12 of 80, 3 due)", and
    // with none due "Trees (12 of 80)". With nothing learned the due count is ignored and the name
    // stands alone.
    if (learned > 0) {
        char suffix[96];
        if (due > 0) {
            std::snprintf(suffix, sizeof suffix, " (%d of %d, %zu due)", static_cast<int>(learned),
                          static_cast<int>(category.GetCharacterCount()), due);
        } else {
            std::snprintf(suffix, sizeof suffix, " (%d of %d)", static_cast<int>(learned),
                          static_cast<int>(category.GetCharacterCount()));
        }
        // A category without a name shows its counts alone.
        text += text.empty() ? suffix + 1 : suffix;
    }
    return text;
}

} // namespace

CategoriesView::CategoriesView(QWidget* parent) : ViewWidget(parent)
{
    // The places in this array have to match the numeric values of FolderImage, because ShowRow
    // uses the value as the index.
    m_folders[0] = QIcon(QPixmap::fromImage(MakeFolderImage(FolderImage::Closed)));
    m_folders[1] = QIcon(QPixmap::fromImage(MakeFolderImage(FolderImage::Open)));

    auto* userLabel = new QLabel(QStringLiteral("User:"), this);
    m_userName = new FittedLabel(QStringLiteral("Username"), 1, this);
    auto* listLabel = new QLabel(QStringLiteral("Categories:"), this);
    m_list = MakeReportList(QStringLiteral("Category"), this);
    m_open = MakeButton(QStringLiteral("&Open"), this, &CategoriesView::Open);
    m_review = MakeButton(QStringLiteral("Revie&w"), this, &CategoriesView::RequestReview);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(ViewMargins());
    layout->setVerticalSpacing(RowSpacing());
    layout->addWidget(userLabel, 0, 0);
    layout->addWidget(m_userName, 0, 1);
    layout->addWidget(listLabel, 1, 0, 1, 2);
    layout->addWidget(m_list, 2, 0, 1, 2);
    // Review spans both columns and keeps to the left, Open sits at the right of the second, so
    // they share one row without setting the column widths.
    layout->addWidget(m_review, 3, 0, 1, 2, Qt::AlignLeft);
    layout->addWidget(m_open, 3, 1, Qt::AlignRight);
    // The second column and the list's row take the spare space when the view grows.
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(2, 1);
    SetTabOrder({m_list, m_review, m_open});

    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &ViewWidget::RequestUpdate);
    // Double clicks only: activation by Enter would bypass the default button.
    connect(m_list, &QAbstractItemView::doubleClicked, this, &CategoriesView::OpenOnDoubleClick);
    m_searchAction = new QAction(QStringLiteral("&Search..."), this);
    m_searchAction->setShortcut(QKeySequence::Find);
    // Only while this view is the one shown.
    m_searchAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(m_searchAction);
    connect(m_searchAction, &QAction::triggered, this, &CategoriesView::Search);
    // A failure is reported here and leaves m_database null, so the view is still built and
    // Database asks again later.
    CatchDataErrors(*this, [this] { m_database = &GetDatabase(); });
}

CategoriesView::~CategoriesView() = default;

HarunamiCommon::IDatabase& CategoriesView::Database()
{
    // Creation may have failed to open it; asking again lets the failure reach whoever fills the list.
    if (m_database == nullptr) {
        m_database = &GetDatabase();
    }
    return *m_database;
}

// The progress is not owned: it has to stay alive until another call replaces it, and null shows
// the view without a user.
void CategoriesView::SetUser(HarunamiCommon::UserProgress* progress)
{
    m_progress = progress;
    const std::string name =
        progress != nullptr ? progress->GetName().value_or(std::string()) : std::string();
    m_userName->SetText(QString::fromLocal8Bit(name));
    // Rows and count are emptied before the database is asked, so a failure there does not leave
    // the previous user's categories on show.
    m_list->clear();
    m_categoryCount = 0;
    if (progress != nullptr) {
        HarunamiCommon::IDatabase& database = Database();
        m_categoryCount = database.CategoryCount();
        for (std::uint16_t i = 0; i < database.CategoryCount(); ++i) {
            const std::unique_ptr<HarunamiCommon::Category> category = database.LoadCategory(i);
            auto* row = new QTreeWidgetItem;
            // The id is kept in the row because later refreshes, Open and SelectCategory identify
            // the category by it and not by the row's position.
            row->setData(0, CategoryIdRole, static_cast<uint>(category->GetId()));
            // The list owns the row from here on, so an exception while its text is made does not
            // leak it.
            m_list->insertTopLevelItem(i, row);
            ShowRow(*row, *category);
        }
    }
    // Called directly, so the buttons fit the new user as soon as the method returns.
    UpdateControls();
}

// Uses m_progress without a test; its callers make sure that a user is set.
void CategoriesView::ShowRow(QTreeWidgetItem& row, const HarunamiCommon::Category& category)
{
    // GetCategory also creates the entry of a category the user never opened.
    const HarunamiCommon::CategoryProgress& progress = m_progress->GetCategory(category.GetId());
    const std::uint16_t learned = progress.GetLearnedCount();
    // A single learned character is enough for the open folder.
    const int image =
        learned > 0 ? static_cast<int>(FolderImage::Open) : static_cast<int>(FolderImage::Closed);
    row.setText(0, QString::fromLocal8Bit(RowText(category, learned, m_scheduler.DueCount(progress))));
    // The index is stored beside the icon, since a QIcon does not tell which image it was made
    // from.
    row.setData(0, ImageRole, image);
    row.setIcon(0, m_folders[static_cast<std::size_t>(image)]);
}

void CategoriesView::RefreshSelectedCategory()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    // Without a user there is no progress to show, and ShowRow would follow a null pointer.
    if (selected.isEmpty() || m_progress == nullptr) {
        return;
    }
    // Only the first selected row is redone; the buttons keep their state until the next
    // UpdateControls.
    QTreeWidgetItem& row = *selected.front();
    const auto id = static_cast<std::uint16_t>(row.data(0, CategoryIdRole).toUInt());
    const std::unique_ptr<HarunamiCommon::Category> category = Database().LoadCategory(id);
    ShowRow(row, *category);
}

void CategoriesView::RefreshAllCategories()
{
    if (m_progress != nullptr) {
        for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
            QTreeWidgetItem& row = *m_list->topLevelItem(i);
            const auto id = static_cast<std::uint16_t>(row.data(0, CategoryIdRole).toUInt());
            ShowRow(row, *Database().LoadCategory(id));
        }
    }
    // Runs without a user too, where it disables the view.
    UpdateControls();
}

void CategoriesView::SetClock(HarunamiCommon::Clock clock)
{
    // An empty clock means the system's, so the scheduler always gets one it can call. Due counts
    // already on show stay until the rows and controls are refreshed.
    m_scheduler = HarunamiCommon::ReviewScheduler(clock ? std::move(clock) : HarunamiCommon::SystemClock());
}

std::size_t CategoriesView::DueCount() const
{
    return m_progress != nullptr ? m_scheduler.DueCount(*m_progress, m_categoryCount) : 0;
}

void CategoriesView::RequestReview()
{
    // Counted anew, since the button's state dates from the last UpdateControls.
    if (DueCount() > 0) {
        emit reviewRequested();
    }
}

void CategoriesView::Open()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    // Without a selected row this stays false and id 0 is sent, so OpenOnDoubleClick and the Enter
    // key see to a selection first, and the button is disabled without one.
    bool read = false;
    const uint itemData = selected.isEmpty() ? 0 : selected.front()->data(0, CategoryIdRole).toUInt(&read);
    // Stored before the signal, so that a receiver asking GetSelectedCategory gets the category
    // just opened.
    m_selectedCategory = read ? static_cast<std::uint16_t>(itemData) : 0;
    emit categoryOpened(m_selectedCategory);
}

// Emits no categoryOpened, so the view stays where it is. When no row matches, the selection and
// the remembered category are left as they were.
bool CategoriesView::SelectCategory(std::uint16_t categoryId)
{
    for (int k = 0; k < m_list->topLevelItemCount(); ++k) {
        QTreeWidgetItem* row = m_list->topLevelItem(k);
        if (row->data(0, CategoryIdRole).toUInt() == categoryId) {
            m_list->setCurrentItem(row);
            m_list->scrollToItem(row);
            m_selectedCategory = categoryId;
            return true;
        }
    }
    return false;
}

void CategoriesView::OpenOnDoubleClick()
{
    // Open would send id 0 if the double click left no row selected.
    if (!m_list->selectedItems().isEmpty()) {
        Open();
    }
}

void CategoriesView::UpdateControls()
{
    const bool userSet = m_progress != nullptr;
    // Disabling the view disables its children with it; the buttons' own states are worked out
    // again once a user is set.
    setEnabled(userSet);
    if (!userSet) {
        return;
    }
    const bool rowSelected = !m_list->selectedItems().isEmpty();
    m_open->setEnabled(rowSelected);
    const std::size_t due = DueCount();
    m_review->setEnabled(due > 0);
    m_review->setText(due > 0 ? QStringLiteral("Revie&w (%1 due)").arg(due) : QStringLiteral("Revie&w"));
    // Without a selected row there is nothing for Enter to open, so no button is the default.
    SetDefaultButton(rowSelected ? m_open : nullptr);
}

void CategoriesView::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Shift is not among these, so Shift with Enter opens the row as well.
    const bool modified =
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    // The current item carries the focus frame and can differ from the selected one, for instance
    // when nothing is selected yet.
    QTreeWidgetItem* focused = m_list->currentItem();
    if (enter && !modified && isVisible() && m_progress != nullptr && m_list->hasFocus() &&
        focused != nullptr) {
        event->accept();
        // The focus frame is where the learner looks; the row becomes the selected one, as a click makes it.
        m_list->clearSelection();
        // Has to come before Open, which takes the first selected row.
        focused->setSelected(true);
        Open();
        return;
    }
    // Other keys, and Enter outside the list or without a user, go the usual way.
    ViewWidget::keyPressEvent(event);
}

void CategoriesView::showEvent(QShowEvent* event)
{
    ViewWidget::showEvent(event);
    // Only when shown: a hidden view that took the focus would have the window's keys sent to it.
    m_list->setFocus();
}

void CategoriesView::Search()
{
    // Stays empty when the search asks for no category or fails. The signal is sent after
    // CatchDataErrors has returned, so an error in a receiver is not handled as one of the search.
    std::optional<int> requested;
    CatchDataErrors(*this, [this, &requested] { requested = RunSearch(*this); });
    if (requested) {
        emit categoryRequested(*requested);
    }
}

} // namespace Harunami
