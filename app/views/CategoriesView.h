// SPDX-License-Identifier: MIT
#pragma once

#include "app/views/ViewWidget.h"
#include "common/IDatabase.h"
#include "common/ReviewScheduler.h"
#include "common/UserProgress.h"

#include <QIcon>
#include <array>
#include <cstdint>

class QAction;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Harunami {

class FittedLabel;

// The open user's name and every category of the database with the user's progress in it. Opening a row
// asks the main frame to open that category.
class CategoriesView : public ViewWidget
{
    Q_OBJECT

public:
    // Item data roles of a row: the category id and the index of its folder image.
    static constexpr int CategoryIdRole = Qt::UserRole;
    static constexpr int ImageRole = Qt::UserRole + 1;

    // The view as a hidden-until-shown child of parent; takes the database (a failure is reported here).
    explicit CategoriesView(QWidget* parent = nullptr);
    ~CategoriesView() override;

    // Shows the user's name and one row per category; adds an empty entry to progress for every category
    // never opened. A database failure while reading categories is left to the caller.
    void SetUser(HarunamiCommon::UserProgress* progress);
    // Recomputes the text and image of the selected row from the user's progress; nothing without one.
    void RefreshSelectedCategory();
    // Recomputes the text and image of every row and the Review button, after a review of many categories.
    void RefreshAllCategories();
    // Where the due counts take their time from; the system's clock unless replaced.
    void SetClock(HarunamiCommon::Clock clock);
    // Learned characters due for review in all categories of the user; 0 without one.
    std::size_t DueCount() const;
    // Selects the row of a category, as the learner would before Open, and makes it the category
    // GetSelectedCategory gives; false when no row holds it.
    bool SelectCategory(std::uint16_t categoryId);
    // The category id chosen by the last Open.
    std::uint16_t GetSelectedCategory() const { return m_selectedCategory; }

    void UpdateControls() override;

    // Search (Ctrl+F): finds characters of every category; one of them can be asked for.
    QAction& SearchAction() const { return *m_searchAction; }

    // The controls, in reading order.
    FittedLabel& UserName() const { return *m_userName; }
    QTreeWidget& List() const { return *m_list; }
    QPushButton& OpenButton() const { return *m_open; }
    QPushButton& ReviewButton() const { return *m_review; }

signals:
    // The learner asked, from a search, for the category with this id.
    void categoryRequested(int categoryId);
    // The learner opened the selected category, whose id GetSelectedCategory gives.
    void categoryOpened(int categoryId);
    // The learner asked to review the due characters of all categories.
    void reviewRequested();

protected:
    void showEvent(QShowEvent* event) override;
    // Enter on the list opens the row with the focus, also one not selected.
    void keyPressEvent(QKeyEvent* event) override;

private:
    HarunamiCommon::IDatabase& Database();
    void Search();
    // Sets the text and image of a row for a category and the user's progress in it.
    void ShowRow(QTreeWidgetItem& row, const HarunamiCommon::Category& category);
    void Open();
    void OpenOnDoubleClick();
    void RequestReview();

    HarunamiCommon::IDatabase* m_database = nullptr;
    QAction* m_searchAction = nullptr;
    HarunamiCommon::UserProgress* m_progress = nullptr;
    std::uint16_t m_selectedCategory = 0;
    std::array<QIcon, 2> m_folders;
    FittedLabel* m_userName = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_review = nullptr;
    HarunamiCommon::ReviewScheduler m_scheduler;
    // Categories in the list, as the database counted them when the user was set.
    std::uint16_t m_categoryCount = 0;
};

} // namespace Harunami
