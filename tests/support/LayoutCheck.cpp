// SPDX-License-Identifier: MIT
#include "support/LayoutCheck.h"

#include "app/widgets/FittedButtons.h"
#include "app/widgets/FittedText.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QWidget>
#include <vector>

namespace HarunamiTest {

namespace {

// Checks a live widget tree for layout faults and reads its Tab order. LayoutFaults goes down from
// the root through Check, which tests a widget's own text, then the places of its visible
// children, and then calls itself for each child. All findings go into one shared list, as lines
// in which Describe names a widget by class, text and geometry. The tree is read as it stands, so
// the root has to be shown and laid out first: children that are not visible are skipped.
QString Describe(const QWidget& widget)
{
    QString name = QString::fromLatin1(widget.metaObject()->className());
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        name += QStringLiteral(" \"%1\"").arg(button->text());
    } else if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        // Cut to 30 characters so that a long paragraph does not swamp the report line; the
        // position added below tells apart labels that begin alike.
        name += QStringLiteral(" \"%1\"").arg(label->text().left(30));
    } else if (const auto* fitted = qobject_cast<const Harunami::FittedLabel*>(&widget)) {
        name += QStringLiteral(" \"%1\"").arg(fitted->Text().left(30));
    } else if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) {
        name += QStringLiteral(" \"%1\"").arg(group->title());
    }
    const QRect r = widget.geometry();
    return name + QStringLiteral(" at %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Controls whose parts are Qt's own business: their children are not looked into.
bool Composite(const QWidget& widget)
{
    // Only the descent stops here: Check calls CheckText before it asks, so the text of a label or
    // a button is still tested.
    return qobject_cast<const QAbstractScrollArea*>(&widget) != nullptr ||
           qobject_cast<const QAbstractButton*>(&widget) != nullptr ||
           qobject_cast<const QMenuBar*>(&widget) != nullptr ||
           qobject_cast<const QLabel*>(&widget) != nullptr;
}

// Whether a text control shows its text whole, or cut with the whole text as tooltip.
void CheckText(const QWidget& widget, QStringList& faults)
{
    const QSize size = widget.size();
    // A control that fits its text itself: tall enough for its lines, and cut only with the whole text as its
    // tooltip.
    const auto checkFitted = [&](int neededHeight, bool cut, const QString& text) {
        if (size.height() < neededHeight) {
            faults << QStringLiteral("lines cut off: ") + Describe(widget);
        }
        if (cut && widget.toolTip() != text) {
            faults << QStringLiteral("cut without the whole text as tooltip: ") + Describe(widget);
        }
    };
    // A control whose text needs a size of its own.
    const auto checkNeeded = [&](QSize needed) {
        if (needed.width() > size.width() || needed.height() > size.height()) {
            faults << QStringLiteral("text does not fit (needs %1x%2): ")
                              .arg(needed.width())
                              .arg(needed.height()) +
                          Describe(widget);
        }
    };
    // The controls that fit their own text come before the general label and button cases. Each
    // branch returns, so a text that was cut on purpose is not measured against the full size hint
    // as well.
    if (const auto* fitted = qobject_cast<const Harunami::FittedLabel*>(&widget)) {
        checkFitted(fitted->minimumSizeHint().height(), fitted->Shown().cut, fitted->Text());
        return;
    }
    if (const auto* box = qobject_cast<const Harunami::ConfirmationCheckBox*>(&widget)) {
        checkFitted(box->minimumSizeHint().height(), box->IsCut(), box->Text());
        return;
    }
    if (const auto* candidate = qobject_cast<const Harunami::CandidateButton*>(&widget)) {
        checkFitted(candidate->minimumSizeHint().height(), candidate->IsCut(), candidate->Text());
        return;
    }
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        // With neither text nor picture there is nothing to cut off, so a blank label may have any
        // size.
        if (label->text().isEmpty() && label->pixmap().isNull()) {
            return;
        }
        // A wrapped label is measured at the width it has now: if it is 200 wide and its text
        // needs a height of 48 there, a height of 32 is a fault. Without wrapping, the size hint
        // is the room for the whole text.
        checkNeeded(label->wordWrap()
                        ? QSize(label->minimumSizeHint().width(), label->heightForWidth(size.width()))
                        : label->sizeHint());
        return;
    }
    if (qobject_cast<const QAbstractButton*>(&widget) != nullptr) {
        checkNeeded(widget.sizeHint());
        return;
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) {
        const int title = group->fontMetrics().horizontalAdvance(group->title());
        if (title > size.width()) {
            faults << QStringLiteral("title does not fit: ") + Describe(widget);
        }
    }
}

void Check(const QWidget& widget, QStringList& faults)
{
    CheckText(widget, faults);
    if (Composite(widget)) {
        return;
    }
    // Hidden children, such as the pages of a stack that are not showing, may share a place
    // without harm. Child windows are left out because their geometry is in screen coordinates,
    // not in the parent's.
    std::vector<const QWidget*> children;
    for (const QObject* child : widget.children()) {
        const auto* control = qobject_cast<const QWidget*>(child);
        if (control != nullptr && !control->isWindow() && control->isVisible()) {
            children.push_back(control);
        }
    }
    // A child's geometry is relative to its parent, so it compares directly with rect(), which
    // starts at 0,0. In a parent 100 wide, a child at x 90 with width 20 covers 90 to 109 and runs
    // past the last column, 99.
    const QRect inside = widget.rect();
    for (std::size_t i = 0; i < children.size(); ++i) {
        const QRect a = children[i]->geometry();
        if (!inside.contains(a)) {
            faults << QStringLiteral("runs past its parent %1: ").arg(Describe(widget)) +
                          Describe(*children[i]);
        }
        // Starting at i + 1 reports each pair once and never compares a child with itself.
        // Children that only touch do not intersect: one at x 0 with width 50 ends at column 49,
        // beside a neighbour at x 50.
        for (std::size_t j = i + 1; j < children.size(); ++j) {
            if (a.intersects(children[j]->geometry())) {
                // Both descriptions go into a single arg call, so a "%2" inside the first widget's
                // text is not taken for a placeholder.
                faults << QStringLiteral("overlap: %1 and %2")
                              .arg(Describe(*children[i]), Describe(*children[j]));
            }
        }
        Check(*children[i], faults);
    }
}

} // namespace

QStringList LayoutFaults(const QWidget& root)
{
    QStringList faults;
    Check(root, faults);
    return faults;
}

QList<QWidget*> TabOrder(QWidget& root)
{
    QList<QWidget*> order;
    // The focus chain is a ring through the whole window, so the walk ends when it is back at
    // root, and widgets outside root have to be filtered out on the way.
    for (QWidget* w = root.nextInFocusChain(); w != nullptr && w != &root; w = w->nextInFocusChain()) {
        if (root.isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) != 0 && !order.contains(w)) {
            order.append(w);
        }
    }
    return order;
}

} // namespace HarunamiTest
