// SPDX-License-Identifier: MIT
#include "app/dialogs/AboutDialog.h"

#include "app/shell/ProgramSettings.h"
#include "app/shell/Version.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <array>
#include <memory>
#include <utility>

namespace Harunami {

namespace {

constexpr auto IconResource = ":/harunami/icon.png";
constexpr int IconSize = 32;

// 206 x 111 dialog units; the credits fill the room between the version and the links.
constexpr std::array<ControlEntry, 7> AboutControls{{
    {AboutDialog::IconId, ControlKind::Placeholder, nullptr, {7, 7, 20, 20}},
    {AboutDialog::NameId, ControlKind::StaticText, "Harunami! Kanji Learning Program", {55, 7, 111, 8}},
    {AboutDialog::VersionId, ControlKind::StaticText, "v1.0", {55, 17, 36, 8}},
    {AboutDialog::CreditsId, ControlKind::StaticText, nullptr, {55, 29, 144, 32}},
    {AboutDialog::WebSiteId, ControlKind::StaticText, nullptr, {55, 64, 144, 8}},
    {AboutDialog::SupportId, ControlKind::StaticText, nullptr, {55, 75, 144, 8}},
    {AboutDialog::OkId, ControlKind::DefaultPushButton, "&OK", {149, 90, 50, 14}},
}};

// The data the program is built from, with the licences that ask for the credit.
constexpr auto Credits =
    "Stroke data: <a href=\"https://kanjivg.tagaini.net/\">KanjiVG</a> &copy; Ulrich Apel, "
    "<a href=\"https://creativecommons.org/licenses/by-sa/3.0/\">CC BY-SA 3.0</a>. "
    "Readings and meanings: <a href=\"https://www.edrdg.org/wiki/index.php/KANJIDIC_Project\">KANJIDIC2</a> "
    "&copy; EDRDG, <a href=\"https://creativecommons.org/licenses/by-sa/4.0/\">CC BY-SA 4.0</a>.";

QString Link(const QString& target, const QString& text)
{
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), text.toHtmlEscaped());
}

void MakeLinkLabel(QLabel& label, const QString& html)
{
    label.setTextFormat(Qt::RichText);
    label.setText(html);
    label.setOpenExternalLinks(true);
    label.setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
}

} // namespace

AboutDialog::AboutDialog(QWidget* owner, QVersionNumber version, QString webSite, QString supportAddress)
    : ModalDialog(owner, QStringLiteral("About Harunami"), 206, 111, AboutControls),
      m_version(std::move(version)), m_webSite(std::move(webSite)),
      m_supportAddress(std::move(supportAddress))
{
    // The icon at its own size, not stretched to its placeholder.
    auto icon = std::make_unique<QLabel>();
    icon->setPixmap(QIcon(QString::fromLatin1(IconResource)).pixmap(IconSize, IconSize));
    icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QWidget& placed = Controls().TakeOverPlaceholder(IconId, std::move(icon));
    placed.resize(std::max(placed.width(), IconSize), std::max(placed.height(), IconSize));
}

void AboutDialog::OnCommand(int id)
{
    if (id == OkId) {
        EndDialog(1);
        return;
    }
    ModalDialog::OnCommand(id);
}

void AboutDialog::showEvent(QShowEvent* event)
{
    Controls().SetControlText(VersionId, FormatVersion(m_version));
    if (!m_linksMade) {
        m_linksMade = true;
        MakeLinkLabel(*Controls().ControlAs<QLabel>(CreditsId), QString::fromLatin1(Credits));
        MakeLinkLabel(*Controls().ControlAs<QLabel>(WebSiteId), Link(m_webSite, m_webSite));
        MakeLinkLabel(*Controls().ControlAs<QLabel>(SupportId),
                      Link(QStringLiteral("mailto:") + m_supportAddress, m_supportAddress));
        // A link the settings do not name is not shown at all.
        Controls().Control(WebSiteId)->setVisible(!m_webSite.isEmpty());
        Controls().Control(SupportId)->setVisible(!m_supportAddress.isEmpty());
    }
    ModalDialog::showEvent(event);
}

void ShowAbout()
{
    AboutDialog dialog(QApplication::activeWindow(), BuildVersion(), WebSiteAddress(), SupportAddress());
    dialog.Run();
}

} // namespace Harunami
