// SPDX-License-Identifier: MIT
#include "app/shell/ControlHost.h"

#include "app/shell/StandardControls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <stdexcept>
#include <string>

namespace Harunami {

namespace {
// Turns a table of control entries into child widgets of a window and connects them to a command
// target by id. Clicks, edits and list events pass through SendCommand or SendNotification to the
// target, and each then schedules one UpdateControls call for when the loop is idle. Build fills
// the id maps that the lookups and setters rely on, so it has to run before them. Placeholders it
// leaves can later be exchanged for real widgets under the same id, and HandleKey sends Enter and
// Escape down the same command path.
const char* const HelpIdProperty = "harunamiHelpId";

QString TextOf(const ControlEntry& entry)
{
    return entry.text != nullptr ? QString::fromUtf8(entry.text) : QString();
}

// Sets up a tree widget to look like a flat list: one column, no header, no expand marks. Uniform
// row heights let Qt measure one row for all, so rows of different heights must not be added.
QTreeWidget* MakeReportList(QWidget& parent)
{
    auto* list = new QTreeWidget(&parent);
    list->setColumnCount(1);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setIconSize(QSize(16, 16));
    list->header()->setStretchLastSection(true);
    return list;
}
} // namespace

void SetHelpId(QWidget& control, int helpId)
{
    control.setProperty(HelpIdProperty, helpId);
}

// A control without the property yields an invalid variant, which converts to 0; 0 therefore means
// "no help id" throughout, and Build stores only other values.
int HelpIdOf(const QWidget& control)
{
    return control.property(HelpIdProperty).toInt();
}

// The window becomes the host's parent and deletes it. The target is kept by reference, so it must
// stay alive as long as events or a pending update can reach it.
ControlHost::ControlHost(QWidget& window, ICommandTarget& target)
    : QObject(&window), m_window(window), m_target(target)
{}

// Creation order matters: Qt's initial tab order and stacking follow it, so the table's order is
// the order Tab walks. Entries with NoControlId may repeat, but they cannot be looked up later.
void ControlHost::Build(std::span<const ControlEntry> table, DialogBaseUnits base)
{
    QButtonGroup* radioGroup = nullptr;
    for (const ControlEntry& entry : table) {
        if (entry.id != NoControlId && m_controls.contains(entry.id)) {
            throw std::invalid_argument("control id used twice: " + std::to_string(entry.id));
        }
        // Any entry with GroupStart ends the current radio group, even one that is not a radio
        // button. With radios 10 and 11, then radio 12 carrying the flag, 10 and 11 exclude each
        // other and 12 starts a new group.
        if ((entry.style & GroupStart) != 0) {
            radioGroup = nullptr;
        }
        QWidget* control = Create(entry, radioGroup);
        control->setGeometry(DialogRectToPixels(entry.rect, base));
        if (entry.helpId != 0) {
            SetHelpId(*control, entry.helpId);
        }
        if (entry.id != NoControlId) {
            Register(entry.id, *control);
        }
    }
}

// radioGroup is in and out: the first radio button after a group start creates the group, and the
// following ones join it through the same pointer.
QWidget* ControlHost::Create(const ControlEntry& entry, QButtonGroup*& radioGroup)
{
    const QString text = TextOf(entry);
    const int id = entry.id;
    switch (entry.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton: {
        auto* button = new QPushButton(text, &m_window);
        // Enter is handled by the host, never by a button's own notion of being the default.
        button->setAutoDefault(false);
        connect(button, &QAbstractButton::clicked, this, [this, id] { SendCommand(id); });
        if (entry.kind == ControlKind::DefaultPushButton) {
            button->setDefault(true);
            m_defaultButton = id;
        }
        return button;
    }
    case ControlKind::CheckBox: {
        auto* box = new ProgramCheckBox(text, (entry.style & MultiLine) != 0, (entry.style & AlignTop) != 0,
                                        &m_window);
        connect(box, &QAbstractButton::clicked, this, [this, id] { SendCommand(id); });
        return box;
    }
    case ControlKind::AutoRadio: {
        auto* radio = new QRadioButton(text, &m_window);
        if (radioGroup == nullptr) {
            radioGroup = new QButtonGroup(this);
            radioGroup->setExclusive(true);
        }
        // Qt's own auto-exclusivity works among siblings, and all radio buttons here share the
        // window as parent; exclusion is left to the button group alone.
        radio->setAutoExclusive(false);
        radioGroup->addButton(radio, id);
        if (id != NoControlId) {
            m_radioGroups[id] = radioGroup;
        }
        connect(radio, &QAbstractButton::clicked, this, [this, id] { SendCommand(id); });
        return radio;
    }
    case ControlKind::StaticText: {
        if ((entry.style & EndEllipsis) != 0) {
            return new EllipsisLabel(text, &m_window);
        }
        auto* label = new QLabel(&m_window);
        // Labels show user names and database texts: plain text, wrapped at words like the platform's.
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case ControlKind::GroupBox:
        return new QGroupBox(text, &m_window);
    case ControlKind::Edit: {
        auto* edit = new QLineEdit(text, &m_window);
        // Connected after the initial text is set, so building the control sends no EditChanged.
        connect(edit, &QLineEdit::textChanged, this, [this, id] { SendNotification(id, EditChanged); });
        return edit;
    }
    case ControlKind::ReportList: {
        QTreeWidget* list = MakeReportList(m_window);
        connect(list, &QTreeWidget::itemSelectionChanged, this,
                [this, id] { SendNotification(id, ListSelectionChanged); });
        // Double clicks only: activation by Enter would bypass the dialog's default button.
        connect(list, &QAbstractItemView::doubleClicked, this,
                [this, id] { SendNotification(id, ListDoubleClicked); });
        return list;
    }
    case ControlKind::ProgressBar: {
        auto* bar = new QProgressBar(&m_window);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        return bar;
    }
    case ControlKind::Placeholder:
        break;
    }
    auto* placeholder = new QWidget(&m_window);
    placeholder->setProperty("harunamiPlaceholder", true);
    return placeholder;
}

void ControlHost::Register(int id, QWidget& control)
{
    m_controls[id] = &control;
}

QWidget* ControlHost::Control(int id) const
{
    const auto it = m_controls.find(id);
    return it != m_controls.end() ? it->second.data() : nullptr;
}

// Matches only the registered widget itself; a child inside it, such as a list's viewport, gives
// NoControlId.
int ControlHost::IdOf(const QWidget& control) const
{
    for (const auto& [id, widget] : m_controls) {
        if (widget == &control) {
            return id;
        }
    }
    return NoControlId;
}

// Unknown ids and control kinds without a text are ignored. A changed text in an edit emits
// textChanged, so the target gets EditChanged for this call too, just as for typing.
void ControlHost::SetControlText(int id, const QString& text)
{
    QWidget* control = Control(id);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(text);
    }
}

void ControlHost::EnableControl(int id, bool enabled)
{
    if (QWidget* control = Control(id)) {
        control->setEnabled(enabled);
    }
}

// Sends no command, because only clicked is connected and setChecked does not emit it. Checking a
// radio button makes its group clear the one checked before.
void ControlHost::SetChecked(int id, bool checked)
{
    auto* button = ControlAs<QAbstractButton>(id);
    if (button == nullptr) {
        return;
    }
    QButtonGroup* group = RadioGroupOf(id);
    // An exclusive group refuses to clear its checked button, so the group lets go for a moment.
    if (group != nullptr && !checked && group->exclusive()) {
        group->setExclusive(false);
        button->setChecked(false);
        group->setExclusive(true);
        return;
    }
    button->setChecked(checked);
}

bool ControlHost::IsChecked(int id) const
{
    const auto* button = ControlAs<QAbstractButton>(id);
    return button != nullptr && button->isChecked();
}

void ControlHost::SetControlCursor(int id, const QCursor& cursor)
{
    if (QWidget* control = Control(id)) {
        control->setCursor(cursor);
    }
}

QButtonGroup* ControlHost::RadioGroupOf(int id) const
{
    const auto it = m_radioGroups.find(id);
    return it != m_radioGroups.end() ? it->second.data() : nullptr;
}

// An id that is not a push button leaves no default button, and HandleKey then sends CommandOk on
// Enter.
void ControlHost::SetDefaultButton(int id)
{
    if (auto* old = ControlAs<QPushButton>(m_defaultButton)) {
        old->setDefault(false);
    }
    auto* button = ControlAs<QPushButton>(id);
    m_defaultButton = button != nullptr ? id : NoControlId;
    if (button != nullptr) {
        button->setDefault(true);
    }
}

// Swaps a placeholder for the given widget, which takes over its place, state and id and is owned
// by the window from then on. When the check throws, the widget is still held by the unique_ptr
// and is destroyed with it.
QWidget& ControlHost::TakeOverPlaceholder(int id, std::unique_ptr<QWidget> widget)
{
    QWidget* placeholder = Control(id);
    if (placeholder == nullptr || !placeholder->property("harunamiPlaceholder").toBool() ||
        widget == nullptr) {
        throw std::invalid_argument("no placeholder with id " + std::to_string(id));
    }
    QWidget& control = *widget.release();
    control.setParent(&m_window);
    control.setGeometry(placeholder->geometry());
    control.setEnabled(placeholder->isEnabled());
    // A help id the new widget already carries wins over the placeholder's.
    if (const int helpId = HelpIdOf(*placeholder); helpId != 0 && HelpIdOf(control) == 0) {
        SetHelpId(control, helpId);
    }
    // Stacking works only between siblings, so this has to follow setParent.
    control.stackUnder(placeholder);
    // A control that takes the focus goes where the placeholder stood in the tab order; Qt only orders
    // focusable widgets, so the placeholder is made one for the move. Deleting it then closes the gap.
    if (control.focusPolicy() != Qt::NoFocus) {
        placeholder->setFocusPolicy(Qt::TabFocus);
        QWidget::setTabOrder(placeholder, &control);
    }
    // setParent hides a widget, so visibility is set again here. isHidden is asked because
    // isVisible is also false while the window itself is not shown yet, which would leave the
    // control hidden for good.
    control.setVisible(!placeholder->isHidden());
    Register(id, control);
    delete placeholder;
    return control;
}

// The target acts first and the update is requested afterwards on this host, so the host must
// outlive OnCommand.
void ControlHost::SendCommand(int id)
{
    m_target.OnCommand(id);
    RequestUpdate();
}

void ControlHost::SendNotification(int id, int code)
{
    m_target.OnNotification(id, code);
    RequestUpdate();
}

// Merges requests: three commands handled before the loop is idle lead to one UpdateControls call.
void ControlHost::RequestUpdate()
{
    if (m_updatePending) {
        return;
    }
    m_updatePending = true;
    // A zero timer fires once the events already queued are handled: the loop's idle moment.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the call, so a change made inside UpdateControls that notifies the target
        // can schedule another round. With the host as context, the timer is dropped if the host
        // is destroyed first.
        m_updatePending = false;
        m_target.UpdateControls();
    });
}

// Returns true when the key was used up, false when the caller should let it go on. Shift and the
// keypad modifier are not in the mask, so Enter on the keypad counts as Enter.
bool ControlHost::HandleKey(const QKeyEvent& event)
{
    if (m_passKeys || (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) {
        return false;
    }
    if (event.key() == Qt::Key_Escape) {
        SendCommand(CommandCancel);
        return true;
    }
    if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) {
        return false;
    }
    // A push button that has the focus takes Enter; otherwise the default button, which does nothing while
    // disabled; with no default button Enter is the OK command.
    auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (focused != nullptr && m_window.isAncestorOf(focused) && focused->isEnabled()) {
        focused->click();
        return true;
    }
    if (auto* button = ControlAs<QPushButton>(m_defaultButton)) {
        if (button->isEnabled()) {
            button->click();
        }
        return true;
    }
    SendCommand(CommandOk);
    return true;
}

} // namespace Harunami
