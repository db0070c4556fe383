// SPDX-License-Identifier: MIT
#include "app/shell/HelpSystem.h"

#include "app/shell/HelpId.h"
#include "app/shell/MessageBox.h"
#include "app/shell/ProgramSettings.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QSettings>
#include <QWhatsThis>
#include <QWidget>
#include <utility>

namespace Harunami {

namespace {

// Finds the help folder, opens its contents page and shows short texts by help id. The first
// request makes Load search for the folder and read the pop-up file once; both results are kept in
// the HelpSystem. ContextHelpFilter turns key presses and What's This events into ShowContextHelp
// calls, using the ids stored on widgets. Folder search, browser and pop-up display go through the
// HelpBackend functions.
bool HoldsContents(const QString& folder)
{
    return !folder.isEmpty() &&
           QFileInfo(QDir(folder).filePath(QLatin1String(HelpSystem::ContentsPage))).isFile();
}

} // namespace

HelpSystem::HelpSystem(HelpBackend backend) : m_backend(std::move(backend)) {}

bool HelpSystem::Load()
{
    // Neither flag set means the folder was not looked for yet. Each outcome sets one flag for
    // good, so findFolder runs at most once per HelpSystem, and a folder added after a failed
    // search is not noticed.
    if (m_unavailable) {
        return false;
    }
    if (!m_loaded) {
        m_folder = m_backend.findFolder();
        if (m_folder.isEmpty()) {
            m_unavailable = true;
            return false;
        }
        m_loaded = true;
        ReadPopups();
    }
    return true;
}

void HelpSystem::ReadPopups()
{
    // A missing or unreadable file leaves every id without text; the pop-up then says so.
    QFile file(QDir(m_folder).filePath(QLatin1String(PopupFile)));
    if (file.open(QIODevice::ReadOnly)) {
        m_popups = ParsePopupTexts(QString::fromUtf8(file.readAll()));
    }
}

bool HelpSystem::ShowContents(QWidget* owner)
{
    if (!Load()) {
        ShowMessageBox(owner, QString::fromLatin1(NoHelpText), QString::fromLatin1(FailureTitle),
                       MessageIcon::Error, MessageButtons::Ok);
        return false;
    }
    // A browser may turn up later, and the pop-ups never needed one: nothing is given up here.
    if (!m_backend.openUrl(QUrl::fromLocalFile(QDir(m_folder).filePath(QLatin1String(ContentsPage))))) {
        ShowMessageBox(owner, QString::fromLatin1(NoBrowserText).arg(QDir::toNativeSeparators(m_folder)),
                       QString::fromLatin1(FailureTitle), MessageIcon::Error, MessageButtons::Ok);
        return false;
    }
    return true;
}

void HelpSystem::ShowContextHelp(int helpContextId, const QPoint& globalPos, QWidget* control)
{
    // Id 0 is tested first, so a control without help does not start the folder search.
    if (helpContextId == 0 || !Load()) {
        return;
    }
    const auto text = m_popups.find(helpContextId);
    m_backend.showText(globalPos, text != m_popups.end() ? text->second : QString::fromLatin1(NoTopicText),
                       control);
}

bool HelpSystem::IsUnavailable() const
{
    return m_unavailable;
}

std::map<int, QString> ParsePopupTexts(const QString& text)
{
    std::map<int, QString> popups;
    for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        // Only the first "=" separates id and text. "12 = a = b" gives id 12 and the text "a = b";
        // "= a" has an empty id, which fails as a number and is skipped.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || equals < 0) {
            continue;
        }
        bool isNumber = false;
        const int id = line.left(equals).trimmed().toInt(&isNumber);
        // The file holds a backslash followed by "n"; the pair becomes one real line break here,
        // after the text was split into lines.
        QString popup = line.mid(equals + 1).trimmed().replace(QLatin1String("\\n"), QLatin1String("\n"));
        // An id of 0 or less is dropped, as 0 means that a control has no help. When an id occurs
        // twice, the later line wins.
        if (isNumber && id > 0 && !popup.isEmpty()) {
            popups[id] = std::move(popup);
        }
    }
    return popups;
}

QString FindHelpFolder(const QString& configured, const QString& programFolder, const QString& sourceFolder)
{
    const QDir program(programFolder);
    // The order is the priority. An unset configured folder is an empty string, which
    // HoldsContents refuses, so the search goes on with the program's own folders.
    for (const QString& folder : {configured, program.filePath(QStringLiteral("help")),
                                  program.filePath(QStringLiteral("../share/harunami/help")), sourceFolder}) {
        if (HoldsContents(folder)) {
            return QDir(folder).absolutePath();
        }
    }
    return {};
}

HelpBackend DefaultHelpBackend()
{
    // The three functions fill HelpBackend by position, so their order must follow its members.
    // The setting is read when findFolder runs, not when the backend is made.
    return {
        [] {
            const QString configured =
                OpenProgramSettings()->value(QLatin1String(SettingKeys::HelpFolder)).toString();
            return FindHelpFolder(configured, QCoreApplication::applicationDirPath(),
                                  QStringLiteral(HARUNAMI_SOURCE_HELP_DIR));
        },
        [](const QUrl& url) { return QDesktopServices::openUrl(url); },
        [](const QPoint& at, const QString& text, QWidget* control) {
            QWhatsThis::showText(at, text, control);
        },
    };
}

HelpSystem& ProcessHelp()
{
    static HelpSystem help(DefaultHelpBackend());
    return help;
}

ContextHelpFilter::ContextHelpFilter(HelpSystem& help, QObject* parent) : QObject(parent), m_help(help) {}

bool ContextHelpFilter::eventFilter(QObject* watched, QEvent* event)
{
    auto* control = qobject_cast<QWidget*>(watched);
    if (control == nullptr) {
        return false;
    }
    // An application-wide filter sees an unhandled key again for each parent it is passed to.
    // Testing for the focus widget handles it once, at the start of that path.
    if (event->type() == QEvent::KeyPress && control == QApplication::focusWidget()) {
        return HandleKey(*control, *static_cast<QKeyEvent*>(event));
    }
    if (event->type() != QEvent::WhatsThis && event->type() != QEvent::QueryWhatsThis) {
        return false;
    }
    const int id = HelpIdOf(*control);
    if (id == 0) {
        // Qt asks the parent next, as a control without its own id belongs to its group.
        return false;
    }
    // QueryWhatsThis only asks whether there is help here: accepting it says yes, and no text is
    // shown until the WhatsThis event itself arrives.
    if (event->type() == QEvent::WhatsThis) {
        m_help.ShowContextHelp(id, static_cast<QHelpEvent*>(event)->globalPos(), control);
    }
    event->accept();
    return true;
}

bool ContextHelpFilter::HandleKey(QWidget& focus, const QKeyEvent& key)
{
    if (key.matches(QKeySequence::WhatsThis)) {
        QWhatsThis::enterWhatsThisMode();
        return true;
    }
    if (key.key() != Qt::Key_F1 || key.modifiers() != Qt::NoModifier) {
        return false;
    }
    // F1 asks about the focused control, or the group it belongs to, and answers at the mouse.
    for (QWidget* control = &focus; control != nullptr; control = control->parentWidget()) {
        if (const int id = HelpIdOf(*control); id != 0) {
            // The key counts as handled once an id is found, even if help is unavailable and
            // nothing appears.
            m_help.ShowContextHelp(id, QCursor::pos(), control);
            return true;
        }
        // The window's own id is still tried, but the walk ends there, so a dialog does not answer
        // with the help of the window that owns it.
        if (control->isWindow()) {
            break;
        }
    }
    return false;
}

void OpenWebSite()
{
    if (HasWebSite()) {
        QDesktopServices::openUrl(QUrl(WebSiteAddress()));
    }
}

} // namespace Harunami
