// SPDX-License-Identifier: MIT
#include "app/dialogs/AddUserDialog.h"

#include "app/views/ViewLayout.h"
#include "common/IConfigStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>
#include <utility>

namespace Harunami {

namespace {
// The designed size of the dialog in dialog units.
constexpr QSize DesignSize{183, 62};

// The name as the store keeps it: without the white space around it; empty for white space only.
std::string TrimmedName(const QString& text)
{
    return std::string(HarunamiCommon::TrimUserName(text.toLocal8Bit().toStdString()));
}
} // namespace

AddUserDialog::AddUserDialog(QWidget* owner) : QDialog(owner), m_update(*this, [this] { UpdateControls(); })
{
    setWindowTitle(QStringLiteral("Add New User"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    auto* label = new QLabel(QStringLiteral("Enter user name:"), this);
    m_edit = new QLineEdit(this);
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_ok->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(ViewMargins());
    layout->setSpacing(RowSpacing());
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addStretch(1);
    layout->addLayout(buttons);
    for (QPushButton* button : {m_ok, m_cancel}) {
        button->setMinimumWidth(DesignX(50));
    }
    resize(DesignPixels(DesignSize).expandedTo(sizeHint()));

    connect(m_ok, &QPushButton::clicked, this, &AddUserDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_edit, &QLineEdit::textChanged, &m_update, &IdleUpdate::Request);
}

bool AddUserDialog::Run()
{
    return exec() == QDialog::Accepted;
}

void AddUserDialog::accept()
{
    // The button is disabled while the edit is empty, but Enter may come before the idle update has caught
    // up with the text.
    std::string name = TrimmedName(m_edit->text());
    if (name.empty()) {
        return;
    }
    m_name = std::move(name);
    QDialog::accept();
}

void AddUserDialog::UpdateControls()
{
    // A name of spaces only is no name.
    m_ok->setEnabled(!TrimmedName(m_edit->text()).empty());
}

void AddUserDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_edit->setText(QString::fromLocal8Bit(m_name));
    m_edit->setFocus();
    m_edit->selectAll();
    UpdateControls();
}

} // namespace Harunami
