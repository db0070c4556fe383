// SPDX-License-Identifier: MIT
#include "app/dialogs/AboutDialog.h"

#include "app/shell/ProgramSettings.h"
#include "app/shell/Version.h"
#include "app/views/ViewLayout.h"
#include "common/DataCredits.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <string_view>
#include <utility>

namespace Harunami {

namespace {

constexpr auto IconResource = ":/harunami/icon.png";
constexpr int IconSize = 32;
// The designed size of the dialog in dialog units, and the width of its texts.
constexpr QSize DesignSize{206, 111};
constexpr int TextDialogUnits = 144;

// Both values go in through one arg call, which fills the markers in a single pass. With chained
// calls, an escape such as "%2F" inside the address could be taken for the marker %2.
QString Link(const QString& target, const QString& text)
{
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), text.toHtmlEscaped());
}

// The data the program is built from, with the credit their licences ask for.
QString CreditsText()
{
    // A string_view need not end in a null character, so its length is passed along. Escaping
    // keeps characters such as & or < in a credit from being read as markup.
    const auto text = [](std::string_view bytes) {
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toHtmlEscaped();
    };
    QStringList lines;
    for (const HarunamiCommon::DataCredit& credit : HarunamiCommon::DataCredits()) {
        lines << QStringLiteral("%1: <a href=\"%2\">%3</a> &copy; %4, <a href=\"%5\">%6</a>.")
                     .arg(text(credit.what), text(credit.sourceLink), text(credit.source),
                          text(credit.holder), text(credit.licenceLink), text(credit.licence));
    }
    return lines.join(QStringLiteral("<br>"));
}

// The text is taken as markup, so callers must escape whatever they put into it. The label opens a
// clicked link itself, without a slot in the dialog.
QLabel* MakeLinkLabel(const QString& html, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setText(html);
    label->setWordWrap(true);
    label->setOpenExternalLinks(true);
    // The keyboard flag lets links be reached and opened without a mouse.
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return label;
}

// Plain text is set explicitly because a QLabel otherwise guesses from the content whether it
// holds markup.
QLabel* MakePlainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    return label;
}

} // namespace

AboutDialog::AboutDialog(QWidget* owner, QVersionNumber version, QString webSite, QString supportAddress)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("About Harunami"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    // The icon at its own size, not stretched.
    m_icon = new QLabel(this);
    m_icon->setPixmap(QIcon(QString::fromLatin1(IconResource)).pixmap(IconSize, IconSize));
    m_icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_name = MakePlainLabel(QStringLiteral("Harunami! Kanji Learning Program"), this);
    m_version = MakePlainLabel(FormatVersion(version), this);
    m_credits = MakeLinkLabel(CreditsText(), this);
    m_webSite = MakeLinkLabel(Link(webSite, webSite), this);
    m_support = MakeLinkLabel(Link(QStringLiteral("mailto:") + supportAddress, supportAddress), this);
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setDefault(true);
    m_ok->setMinimumWidth(DesignX(50));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(ViewMargins());
    layout->setHorizontalSpacing(DesignX(7));
    layout->setVerticalSpacing(RowSpacing());
    // The icon spans the five rows that the loop below fills with labels; a label added there
    // needs a larger span here.
    layout->addWidget(m_icon, 0, 0, 5, 1, Qt::AlignTop);
    int row = 0;
    for (QLabel* label : {m_name, m_version, m_credits, m_webSite, m_support}) {
        // Labels that wrap have no natural width of their own, so this keeps them from being
        // squeezed into a narrow column.
        label->setMinimumWidth(DesignX(TextDialogUnits));
        layout->addWidget(label, row++, 1);
    }
    // A link the settings do not name is not shown at all.
    m_webSite->setVisible(!webSite.isEmpty());
    // Hidden before sizeHint is asked below, since a layout reserves no room for hidden widgets.
    // The label still exists, so its accessor stays valid.
    m_support->setVisible(!supportAddress.isEmpty());
    // After five labels row is 5: that empty row takes the spare height and pushes the button in
    // row 6 to the bottom.
    layout->setRowStretch(row++, 1);
    layout->addWidget(m_ok, row, 1, Qt::AlignRight);
    layout->setColumnStretch(1, 1);
    // The designed size is a minimum; long credits or a large font make the dialog bigger.
    resize(DesignPixels(DesignSize).expandedTo(sizeHint()));
}

// exec returns only once the box is closed, so the dialog can live on the stack. When no window of
// the program is active, the owner is null and the box stands alone.
void ShowAbout()
{
    AboutDialog dialog(QApplication::activeWindow(), BuildVersion(), WebSiteAddress(), SupportAddress());
    dialog.exec();
}

} // namespace Harunami
