// SPDX-License-Identifier: MIT
#include "app/views/CategoriesView.h"

#include "app/shell/DataErrors.h"
#include "app/shell/Services.h"
#include "app/shell/ViewNotify.h"
#include "app/views/FolderIcons.h"

#include <QPixmap>
#include <QTreeWidget>
#include <cstdio>
#include <string>

namespace Harunami {

namespace {

constexpr std::array<ControlEntry, 5> CategoriesControls{{
    {NoControlId, ControlKind::StaticText, "User:", {7, 7, 22, 8}},
    {CategoriesView::UserNameId, ControlKind::StaticText, "Username", {30, 7, 160, 8}},
    {NoControlId, ControlKind::StaticText, "Categories:", {7, 22, 39, 8}},
    {CategoriesView::ListId, ControlKind::ReportList, nullptr, {7, 34, 183, 205}},
    {CategoriesView::OpenId, ControlKind::PushButton, "&Open", {140, 243, 50, 14}},
}};

// The category's name followed, once something is learned, by " (L of N)".
std::string RowText(const HarunamiCommon::Category& category, std::uint16_t learned)
{
    std::string text = category.GetName().value_or(std::string());
    if (learned > 0) {
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, " (%d of %d)", static_cast<int>(learned),
                      static_cast<int>(category.GetCharacterCount()));
        // A category without a name shows its counts alone.
        text += text.empty() ? suffix + 1 : suffix;
    }
    return text;
}

} // namespace

CategoriesView::CategoriesView(QWidget* parent) : DialogPanel(parent, 197, 264, CategoriesControls)
{
    m_folders[0] = QIcon(QPixmap::fromImage(MakeFolderImage(FolderImage::Closed)));
    m_folders[1] = QIcon(QPixmap::fromImage(MakeFolderImage(FolderImage::Open)));
    List().setHeaderLabels({QStringLiteral("Category")});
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

QTreeWidget& CategoriesView::List() const
{
    return *Controls().ControlAs<QTreeWidget>(ListId);
}

void CategoriesView::SetUser(HarunamiCommon::UserProgress* progress)
{
    m_progress = progress;
    const std::string name =
        progress != nullptr ? progress->GetName().value_or(std::string()) : std::string();
    Controls().SetControlText(UserNameId, QString::fromLocal8Bit(name));
    QTreeWidget& list = List();
    list.clear();
    if (progress != nullptr) {
        HarunamiCommon::IDatabase& database = Database();
        for (std::uint16_t i = 0; i < database.CategoryCount(); ++i) {
            const std::unique_ptr<HarunamiCommon::Category> category = database.LoadCategory(i);
            auto* row = new QTreeWidgetItem;
            row->setData(0, CategoryIdRole, static_cast<uint>(category->GetId()));
            list.insertTopLevelItem(i, row);
            ShowRow(*row, *category);
        }
    }
    UpdateControls();
}

void CategoriesView::ShowRow(QTreeWidgetItem& row, const HarunamiCommon::Category& category)
{
    // GetCategory also creates the entry of a category the user never opened.
    const std::uint16_t learned = m_progress->GetCategory(category.GetId()).GetLearnedCount();
    const int image =
        learned > 0 ? static_cast<int>(FolderImage::Open) : static_cast<int>(FolderImage::Closed);
    row.setText(0, QString::fromLocal8Bit(RowText(category, learned)));
    row.setData(0, ImageRole, image);
    row.setIcon(0, m_folders[static_cast<std::size_t>(image)]);
}

void CategoriesView::RefreshSelectedCategory()
{
    const QList<QTreeWidgetItem*> selected = List().selectedItems();
    if (selected.isEmpty() || m_progress == nullptr) {
        return;
    }
    QTreeWidgetItem& row = *selected.front();
    const auto id = static_cast<std::uint16_t>(row.data(0, CategoryIdRole).toUInt());
    const std::unique_ptr<HarunamiCommon::Category> category = Database().LoadCategory(id);
    ShowRow(row, *category);
}

void CategoriesView::Open()
{
    const QList<QTreeWidgetItem*> selected = List().selectedItems();
    bool read = false;
    const uint itemData = selected.isEmpty() ? 0 : selected.front()->data(0, CategoryIdRole).toUInt(&read);
    m_selectedCategory = read ? static_cast<std::uint16_t>(itemData) : 0;
    SendViewNotify(*this, VN_OPEN_CATEGORY);
}

void CategoriesView::OnCommand(int id)
{
    if (id == OpenId) {
        Open();
    }
    // The view has nowhere to go back to: cancel and close requests are ignored.
}

void CategoriesView::OnNotification(int id, int code)
{
    if (id == ListId && code == ListDoubleClicked && !List().selectedItems().isEmpty()) {
        Open();
    }
}

void CategoriesView::UpdateControls()
{
    const bool userSet = m_progress != nullptr;
    setEnabled(userSet);
    if (!userSet) {
        return;
    }
    const bool rowSelected = !List().selectedItems().isEmpty();
    Controls().EnableControl(OpenId, rowSelected);
    Controls().SetDefaultButton(rowSelected ? OpenId : NoControlId);
}

void CategoriesView::showEvent(QShowEvent* event)
{
    DialogPanel::showEvent(event);
    List().setFocus();
}

void CategoriesView::hideEvent(QHideEvent* event)
{
    DialogPanel::hideEvent(event);
    List().setFocus();
}

} // namespace Harunami
