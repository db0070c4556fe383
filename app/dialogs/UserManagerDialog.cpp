// SPDX-License-Identifier: MIT
#include "app/dialogs/UserManagerDialog.h"

#include "app/dialogs/AddUserDialog.h"
#include "app/shell/DataErrors.h"
#include "app/shell/MessageBox.h"
#include "app/shell/Services.h"
#include "app/views/ViewLayout.h"
#include "app/widgets/ProgramImages.h"
#include "app/widgets/ReportList.h"
#include "common/ConfigStore.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <utility>

namespace Harunami {

namespace {
// Each row keeps the name's bytes as the store gave them, so a name that is not valid text in the locale
// still opens and deletes the right user.
constexpr int NameRole = Qt::UserRole;
// The result Close ends the dialog with, besides QDialog's accepted (Open) and rejected (cancel).
constexpr int ClosedResult = 2;
// The designed size of the dialog in dialog units.
constexpr QSize DesignSize{200, 103};

// Reads back the bytes AppendRow put under NameRole, not the visible text, which has been decoded
// for display and need not turn back into the same bytes.
std::string NameOf(const QTreeWidgetItem& row)
{
    return row.data(0, NameRole).toByteArray().toStdString();
}
} // namespace

UserManagerDialog::UserManagerDialog(QWidget* owner)
    : QDialog(owner), m_update(*this, [this] { UpdateControls(); })
{
    setWindowTitle(QStringLiteral("User Manager"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    auto* label = new QLabel(QStringLiteral("Users:"), this);
    m_list = MakeReportList(QStringLiteral("User"), this);
    m_open = new QPushButton(QStringLiteral("&Open"), this);
    m_add = new QPushButton(QStringLiteral("&Add"), this);
    m_delete = new QPushButton(QStringLiteral("&Delete"), this);
    m_close = new QPushButton(QStringLiteral("&Close"), this);
    // Close is the default only until the dialog is shown; showEvent then runs UpdateControls,
    // which hands the role to Open or Add.
    m_close->setDefault(true);
    m_hint = new QLabel(QString::fromUtf8(NoUsersHint), this);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(ViewMargins());
    layout->addWidget(label, 0, 0);
    // The list spans rows 1 to 5 beside the four buttons in rows 1 to 4. The empty row 5 takes the
    // spare height, so the buttons stay together at the top when the dialog grows.
    layout->addWidget(m_list, 1, 0, 5, 1);
    layout->addWidget(m_open, 1, 1);
    layout->addWidget(m_add, 2, 1);
    layout->addWidget(m_delete, 3, 1);
    layout->addWidget(m_close, 4, 1);
    layout->setRowStretch(5, 1);
    layout->addWidget(m_hint, 6, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    for (QPushButton* button : {m_open, m_add, m_delete, m_close}) {
        button->setMinimumWidth(DesignX(50));
        // Connected before the buttons' own actions below, so on a click Qt calls Request first
        // and the action afterwards.
        connect(button, &QPushButton::clicked, &m_update, &IdleUpdate::Request);
    }
    SetTabOrder({m_list, m_open, m_add, m_delete, m_close});
    // The designed size is a lower limit: where fonts or texts need more room, the size hint wins
    // in that direction.
    resize(DesignPixels(DesignSize).expandedTo(sizeHint()));

    connect(m_open, &QPushButton::clicked, this, &UserManagerDialog::OpenSelected);
    connect(m_close, &QPushButton::clicked, this, &UserManagerDialog::CloseWithoutOpening);
    // Add and Delete write to the store and so run inside Saving; Open and Close only end the
    // dialog and need no such guard.
    connect(m_add, &QPushButton::clicked, this, [this] { Saving([this] { Add(); }); });
    connect(m_delete, &QPushButton::clicked, this, [this] { Saving([this] { Delete(); }); });
    // Must be connected before Fill runs, so that selecting the current user's row there also sets
    // m_selectedUser.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &UserManagerDialog::SelectionChanged);
    // Double clicks only: activation by Enter goes to the default button.
    connect(m_list, &QAbstractItemView::doubleClicked, this, &UserManagerDialog::OpenSelected);

    // If GetStore throws, the assignment never happens: m_store stays null, the list stays empty
    // and Saving turns Add and Delete into no-ops.
    CatchDataErrors(*this, [this] { m_store = &GetStore(); });
    if (m_store != nullptr) {
        Fill();
    }
}

UserManagerDialog::Outcome UserManagerDialog::Run()
{
    const int result = exec();
    // Checked before the result, because Saving ends the dialog with reject() and a failed save
    // would otherwise look like Cancel. The exchange empties m_failure before throwing, so a later
    // Run does not throw the same failure again.
    if (m_failure) {
        std::rethrow_exception(std::exchange(m_failure, nullptr));
    }
    if (result == QDialog::Accepted) {
        return Outcome::Open;
    }
    return result == ClosedResult ? Outcome::Close : Outcome::Cancel;
}

// Rebuilds the list in store order and selects the current user's row. When no user is current,
// nothing is selected here and showEvent picks the first row.
void UserManagerDialog::Fill()
{
    m_list->clear();
    for (std::uint16_t i = 0; i < m_store->GetUserCount(); ++i) {
        const std::string name = m_store->GetUserName(i);
        QTreeWidgetItem* row = AppendRow(name);
        if (m_store->IsCurrentUser(name)) {
            SelectRow(m_list->indexOfTopLevelItem(row));
        }
    }
}

QTreeWidgetItem* UserManagerDialog::AppendRow(const std::string& name)
{
    // Giving the list as parent appends the row at the end and makes the list its owner.
    auto* row = new QTreeWidgetItem(m_list);
    row->setText(0, QString::fromLocal8Bit(name));
    row->setData(0, NameRole, QByteArray::fromStdString(name));
    row->setIcon(0, UserRowIcon());
    return row;
}

void UserManagerDialog::SelectRow(int row)
{
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    // A row number out of range, such as the -1 Delete passes after removing the last remaining
    // user, clears the selection.
    if (item == nullptr) {
        m_list->clearSelection();
        return;
    }
    m_list->setCurrentItem(item);
    item->setSelected(true);
    m_list->scrollToItem(item);
}

QTreeWidgetItem* UserManagerDialog::SelectedRow() const
{
    const QList<QTreeWidgetItem*> rows = m_list->selectedItems();
    return rows.isEmpty() ? nullptr : rows.front();
}

void UserManagerDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_list->setFocus();
    if (m_list->topLevelItemCount() > 0 && SelectedRow() == nullptr) {
        SelectRow(0);
    }
    UpdateControls();
}

void UserManagerDialog::UpdateControls()
{
    const bool selected = SelectedRow() != nullptr;
    m_delete->setEnabled(selected);
    m_open->setEnabled(selected);
    (selected ? m_open : m_add)->setDefault(true);
    m_hint->setVisible(m_list->topLevelItemCount() == 0);
}

void UserManagerDialog::SelectionChanged()
{
    const QTreeWidgetItem* row = SelectedRow();
    m_selectedUser = row != nullptr ? NameOf(*row) : std::string();
    m_update.Request();
}

template <typename Step> void UserManagerDialog::Saving(Step&& step)
{
    if (m_store == nullptr) {
        return;
    }
    try {
        step();
    } catch (const HarunamiCommon::ConfigException&) {
        // Exceptions cannot cross the dialog's event loop; Run throws it again for the owner.
        m_failure = std::current_exception();
        // Makes exec() return, so that Run gets to look at m_failure.
        reject();
    }
}

void UserManagerDialog::OpenSelected()
{
    // Without a row there is nobody to open, so the dialog stays.
    if (SelectedRow() != nullptr) {
        accept();
    }
}

void UserManagerDialog::CloseWithoutOpening()
{
    done(ClosedResult);
}

void UserManagerDialog::Add()
{
    // One dialog object serves all attempts: an empty or refused name runs it again, and the loop
    // ends only when a user is added, the dialog is cancelled or the store throws.
    AddUserDialog dialog(this);
    for (;;) {
        if (!dialog.Run()) {
            return;
        }
        // As the store keeps it, so that the row shows what was added.
        const std::string name(HarunamiCommon::TrimUserName(dialog.GetName()));
        if (name.empty()) {
            continue;
        }
        if (!m_store->AddUser(name)) {
            ShowMessageBox(this, QString::fromUtf8(UserExistsText), QString::fromUtf8(UserExistsTitle),
                           MessageIcon::None, MessageButtons::Ok);
            continue;
        }
        // Reached only after the store has accepted the name, so a failed save leaves no row for a
        // user who was not added.
        SelectRow(m_list->indexOfTopLevelItem(AppendRow(name)));
        m_list->setFocus();
        return;
    }
}

void UserManagerDialog::Delete()
{
    // Asked before the deletion, while the store still knows the user; the answer picks the
    // question's text and later decides whether the signal is sent.
    const bool current = m_store->IsCurrentUser(m_selectedUser);
    const MessageResult answer =
        ShowMessageBox(this, QString::fromUtf8(current ? DeleteCurrentText : DeleteOtherText),
                       QString::fromUtf8(DeleteTitle), MessageIcon::Question, MessageButtons::YesNo);
    if (answer != MessageResult::Yes) {
        return;
    }
    // Looked up only once the question is answered, so no row pointer is held while the message
    // box is open.
    QTreeWidgetItem* row = SelectedRow();
    if (row == nullptr) {
        return;
    }
    // Taken while the row still exists, since its position cannot be asked for after the delete.
    int index = m_list->indexOfTopLevelItem(row);
    const bool deleted = m_store->DeleteUser(m_selectedUser);
    if (deleted) {
        delete row;
        // The selection stays at the same position, where the next user has moved up. With three
        // rows, deleting row 0 keeps index 0; deleting row 2 leaves a count of 2, so the index
        // drops to 1.
        if (index == m_list->topLevelItemCount()) {
            --index;
        }
    }
    SelectRow(index);
    m_list->setFocus();
    // Only a user who is really gone may take the open progress with it.
    if (deleted && current) {
        emit currentUserDeleted();
    }
}

} // namespace Harunami
