// SPDX-License-Identifier: MIT
#include "app/dialogs/SearchDialog.h"

#include "app/dialogs/KanjiInfoDialog.h"
#include "app/shell/DetailsService.h"
#include "app/views/CharacterRecords.h"
#include "app/views/ViewLayout.h"
#include "app/widgets/FittedText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Harunami {

namespace {
// How much larger the glyphs are than the list's text.
constexpr double GlyphScale = 1.6;

// Joins the names in the order the result holds them, so two categories read "A, B"; a character
// in no category gives an empty cell.
QString CategoriesText(const HarunamiCommon::SearchResult& result)
{
    QStringList names;
    for (const HarunamiCommon::SearchCategory& category : result.categories) {
        names.push_back(DisplayText(category.name));
    }
    return names.join(QStringLiteral(", "));
}
} // namespace

SearchDialog::SearchDialog(const HarunamiCommon::SearchIndex& index, const QString& detailsFailure,
                           QWidget* owner)
    : QDialog(owner), m_index(index), m_detailsFailure(detailsFailure)
{
    setWindowTitle(QStringLiteral("Search"));
    auto* queryLabel = new QLabel(QStringLiteral("&Find:"), this);
    m_query = new QLineEdit(this);
    m_query->setPlaceholderText(QStringLiteral("a kanji, a reading in kana, or an English word"));
    // The buddy makes the mnemonic of the label, Alt+F, put the cursor in the query field.
    queryLabel->setBuddy(m_query);

    m_list = new QTreeWidget(this);
    // The column count and the header labels go by position and must match the Column enum:
    // GlyphColumn is 0 and CategoriesColumn is 4, which makes five. A new column needs its enum
    // value, its label and a setText in Search.
    m_list->setColumnCount(5);
    m_list->setHeaderLabels({QStringLiteral("Kanji"), QStringLiteral("ON"), QStringLiteral("KUN"),
                             QStringLiteral("Meaning"), QStringLiteral("Categories")});
    m_list->setRootIsDecorated(false);
    // Every row carries the same enlarged glyph font, so rows are equally tall and the view need
    // not measure each of them.
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setAllColumnsShowFocus(true);
    m_list->header()->setSectionResizeMode(GlyphColumn, QHeaderView::ResizeToContents);
    // The categories, being last, take whatever width the other columns leave.
    m_list->header()->setStretchLastSection(true);
    m_list->setColumnWidth(OnColumn, DesignX(60));
    m_list->setColumnWidth(KunColumn, DesignX(110));
    m_list->setColumnWidth(MeaningColumn, DesignX(110));

    m_status = new FittedLabel(QString(), 2, this);

    m_info = new QPushButton(QStringLiteral("&Info"), this);
    m_openCategory = new QPushButton(QStringLiteral("Open &Category"), this);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    // The menu is built without a parent, so the unique_ptr alone owns it.
    m_categoryMenu = std::make_unique<QMenu>(QStringLiteral("Categories"));
    // Enter in the field or the list opens the selected result; a focused button still takes it for itself.
    m_info->setDefault(true);
    connect(m_info, &QPushButton::clicked, this, &SearchDialog::ShowInfo);
    connect(m_openCategory, &QPushButton::clicked, this, &SearchDialog::OpenCategory);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_query, &QLineEdit::textChanged, this, &SearchDialog::Search);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &SearchDialog::SelectionChanged);
    // Double clicks only: activation by Enter would open a second dialog besides the default button's.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &SearchDialog::ShowInfo);

    auto* queryRow = new QHBoxLayout;
    queryRow->addWidget(queryLabel);
    queryRow->addWidget(m_query, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_info);
    buttons->addWidget(m_openCategory);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(ViewMargins());
    layout->setSpacing(RowSpacing());
    layout->addLayout(queryRow);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    setTabOrder(m_query, m_list);
    // The designed size is a lower limit; larger fonts or longer texts can ask for more through
    // the size hint.
    resize(DesignPixels(DesignSize).expandedTo(sizeHint()));
    // An empty query fills the status line and disables the buttons that need a result. It has to
    // come last, as Search uses the list, the status, the buttons and the menu.
    Search(QString());
}

// Defined here because the header only forward-declares QMenu, and the unique_ptr needs the full
// type to delete it.
SearchDialog::~SearchDialog() = default;

// Runs on each change of the field and rebuilds everything that depends on the results: the rows,
// the status line, the selection and, through SelectionChanged, the buttons and the menu.
// Replacing m_results invalidates pointers that Selected returned earlier.
void SearchDialog::Search(const QString& query)
{
    // Blanks alone count as no query. The view given to Find points into this array, so the array
    // must stay alive during the call.
    const QByteArray text = query.trimmed().toUtf8();
    m_results = text.isEmpty()
                    ? std::vector<HarunamiCommon::SearchResult>{}
                    : m_index.Find(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                                   MaxResults);
    m_list->clear();
    QFont glyphFont = m_list->font();
    glyphFont.setPointSizeF(glyphFont.pointSizeF() * GlyphScale);
    for (std::size_t k = 0; k < m_results.size(); ++k) {
        const HarunamiCommon::SearchResult& result = m_results[k];
        auto* row = new QTreeWidgetItem(m_list);
        row->setText(GlyphColumn,
                     QString::fromUtf8(result.glyph.data(), static_cast<qsizetype>(result.glyph.size())));
        row->setFont(GlyphColumn, glyphFont);
        row->setText(OnColumn, ReadingFactText(result.onReading));
        row->setText(KunColumn, ReadingFactText(result.kunReading));
        row->setText(MeaningColumn, FactText(result.meaning));
        row->setText(CategoriesColumn, CategoriesText(result));
        // The row remembers its index in m_results, which is how Selected gets from a list item
        // back to its result.
        row->setData(GlyphColumn, Qt::UserRole, static_cast<qulonglong>(k));
        for (const int column : {OnColumn, KunColumn, MeaningColumn, CategoriesColumn}) {
            QString tip = row->text(column);
            // A result found through a particular word names it in the tip of the meaning, since
            // the visible columns need not contain that word.
            if (!result.matchedWord.empty() && column == MeaningColumn) {
                tip += QStringLiteral("\nfound through ") + QString::fromUtf8(result.matchedWord.c_str());
            }
            row->setToolTip(column, tip);
        }
    }
    QString status;
    if (text.isEmpty()) {
        status = QStringLiteral("Type a kanji, a reading in kana or an English word.");
    } else if (m_results.empty()) {
        status = QStringLiteral("Nothing found.");
    } else if (m_results.size() >= MaxResults) {
        status = QStringLiteral("The first %1 characters found.").arg(MaxResults);
    } else {
        status = m_results.size() == 1 ? QStringLiteral("1 character found.")
                                       : QStringLiteral("%1 characters found.").arg(m_results.size());
    }
    if (!m_detailsFailure.isEmpty()) {
        status += QStringLiteral(" Details unavailable: found by reading and meaning only.");
    }
    m_status->SetText(status);
    if (m_list->topLevelItemCount() > 0) {
        m_list->setCurrentItem(m_list->topLevelItem(0));
    }
    // Called directly because an empty list selects nothing, and the buttons and menu must still
    // be brought in line with having no result.
    SelectionChanged();
}

// The pointer leads into m_results and holds only until the next Search.
const HarunamiCommon::SearchResult* SearchDialog::Selected() const
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        return nullptr;
    }
    const auto k = static_cast<std::size_t>(selected.front()->data(GlyphColumn, Qt::UserRole).toULongLong());
    return k < m_results.size() ? &m_results[k] : nullptr;
}

void SearchDialog::SelectionChanged()
{
    const HarunamiCommon::SearchResult* result = Selected();
    m_info->setEnabled(result != nullptr);
    m_openCategory->setEnabled(result != nullptr && !result->categories.empty());
    // The menu is filled only when there is a choice. With a single category it stays empty and
    // OpenCategory asks for that one directly.
    m_categoryMenu->clear();
    if (result != nullptr && result->categories.size() > 1) {
        for (const HarunamiCommon::SearchCategory& category : result->categories) {
            // The id is copied into the action, which then does not depend on the result staying
            // in m_results.
            const std::uint16_t id = category.id;
            m_categoryMenu->addAction(DisplayText(category.name), this, [this, id] { RequestCategory(id); });
        }
    }
}

// Works from the selection, also after a double click, whose item is not passed on. The
// information dialog is modal, and the focus returns to the list so that the arrow keys go on from
// the same row.
void SearchDialog::ShowInfo()
{
    const HarunamiCommon::SearchResult* result = Selected();
    if (result == nullptr) {
        return;
    }
    KanjiInfoDialog dialog(this);
    dialog.SetCharacter(result->id);
    dialog.exec();
    m_list->setFocus();
}

void SearchDialog::OpenCategory()
{
    const HarunamiCommon::SearchResult* result = Selected();
    if (result == nullptr || result->categories.empty()) {
        return;
    }
    if (result->categories.size() == 1) {
        RequestCategory(result->categories.front().id);
        return;
    }
    // The menu opens under the button's lower left corner. popup returns at once; the chosen
    // action calls RequestCategory later.
    m_categoryMenu->popup(m_openCategory->mapToGlobal(QPoint(0, m_openCategory->height())));
}

void SearchDialog::RequestCategory(std::uint16_t categoryId)
{
    // Emitted before accept, so that RunSearch has the id by the time exec returns.
    emit categoryRequested(categoryId);
    accept();
}

std::optional<int> RunSearch(QWidget& owner)
{
    const HarunamiCommon::SearchIndex& index = GetSearchIndex();
    SearchDialog dialog(index, QString::fromStdString(DetailsFailure()), &owner);
    // Stays empty unless a category was asked for, so closing the dialog by Close or Escape
    // returns no value and the result code of exec is not needed.
    std::optional<int> requested;
    QObject::connect(&dialog, &SearchDialog::categoryRequested, &dialog,
                     [&requested](int categoryId) { requested = categoryId; });
    dialog.exec();
    return requested;
}

} // namespace Harunami
