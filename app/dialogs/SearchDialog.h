// SPDX-License-Identifier: MIT
#pragma once

#include "common/SearchIndex.h"

#include <QDialog>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;

namespace Harunami {

class FittedLabel;

// Finds characters by the character itself, by a kana reading or by an English meaning word as the learner
// types, over every character of the database. Each result shows the glyph, the readings as learners read
// them (ON and KUN), the meaning and the categories holding the character. Enter or Info opens the
// information dialog of the selected result; Open Category asks for one of its categories.
class SearchDialog : public QDialog
{
    Q_OBJECT

public:
    // The dialog's designed size, in dialog units.
    static constexpr QSize DesignSize{420, 240};
    // Results shown at most for one query.
    static constexpr std::size_t MaxResults = 200;
    // Columns of the result list.
    enum Column
    {
        GlyphColumn,
        OnColumn,
        KunColumn,
        MeaningColumn,
        CategoriesColumn,
    };

    // The dialog over owner, searching index, which must outlive it. detailsFailure says why the details
    // are unavailable (characters are then found by reading and meaning only); empty when they are.
    SearchDialog(const HarunamiCommon::SearchIndex& index, const QString& detailsFailure, QWidget* owner);
    ~SearchDialog() override;

    // The results of the query in the field, best first; the first is selected.
    const std::vector<HarunamiCommon::SearchResult>& Results() const { return m_results; }
    // The result selected in the list, or null.
    const HarunamiCommon::SearchResult* Selected() const;

    // The controls, in reading order.
    QLineEdit& Query() const { return *m_query; }
    QTreeWidget& ResultList() const { return *m_list; }
    FittedLabel& Status() const { return *m_status; }
    QPushButton& InfoButton() const { return *m_info; }
    QPushButton& OpenCategoryButton() const { return *m_openCategory; }
    QPushButton& CloseButton() const { return *m_close; }
    // The categories Open Category offers when the selected result stands in more than one.
    QMenu& CategoryMenu() const { return *m_categoryMenu; }

signals:
    // The learner asked for a category holding the selected result; the dialog is closed then.
    void categoryRequested(int categoryId);

private:
    void Search(const QString& query);
    void SelectionChanged();
    void ShowInfo();
    void OpenCategory();
    void RequestCategory(std::uint16_t categoryId);

    const HarunamiCommon::SearchIndex& m_index;
    QString m_detailsFailure;
    std::vector<HarunamiCommon::SearchResult> m_results;
    QLineEdit* m_query = nullptr;
    QTreeWidget* m_list = nullptr;
    FittedLabel* m_status = nullptr;
    QPushButton* m_info = nullptr;
    QPushButton* m_openCategory = nullptr;
    QPushButton* m_close = nullptr;
    std::unique_ptr<QMenu> m_categoryMenu;
};

// Runs the search over the process's database and details modally over owner. Returns the category the
// learner asked to open, if any. Throws DatabaseLoadException when the index cannot be built.
std::optional<int> RunSearch(QWidget& owner);

} // namespace Harunami
