// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QUrl>
#include <functional>
#include <map>

class QKeyEvent;
class QWidget;

namespace Harunami {

// What the help viewer needs from the outside world; tests put fakes in.
struct HelpBackend
{
    // The help folder, holding the contents page; empty when there is none.
    std::function<QString()> findFolder;
    // Opens a page in the user's browser; false when nothing could open it.
    std::function<bool(const QUrl&)> openUrl;
    // Shows a short text next to a screen position, for a control.
    std::function<void(const QPoint&, const QString&, QWidget*)> showText;
};

// The help viewer: the HTML help opened at its contents page, and What's This texts by help context id. When
// it finds no help folder it marks itself unavailable once: the pop-ups stay silent for the rest of the run.
// A browser is needed for the contents page only.
class HelpSystem
{
public:
    // The file names inside the help folder.
    static constexpr auto ContentsPage = "index.html";
    static constexpr auto PopupFile = "popups.txt";
    // Shown for a help context id that has no text, as a help viewer does.
    static constexpr auto NoTopicText = "No Help topic is associated with this item.";
    // The message box of a contents page that cannot be opened: no browser (with the help folder for %1),
    // or no help at all.
    static constexpr auto NoBrowserText =
        "The help could not be opened: no web browser opened its contents page.\n\nThe help pages are in "
        "the folder %1 (start with index.html).";
    static constexpr auto NoHelpText =
        "The help could not be opened: its pages were not found.\n\nThe setting Help/Folder names the folder "
        "that holds them (index.html and popups.txt).";
    static constexpr auto FailureTitle = "Harunami Help";

    explicit HelpSystem(HelpBackend backend);

    // Opens the help at its contents page (the Contents command). When it cannot, a message box owned by
    // owner says so and where the help is. Returns whether a browser took the page.
    bool ShowContents(QWidget* owner);
    // Shows the text of a help context id next to the mouse position; id 0 shows nothing.
    void ShowContextHelp(int helpContextId, const QPoint& globalPos, QWidget* control);
    // Whether the help folder was found missing; it is not looked for again then.
    bool IsUnavailable() const;

private:
    // Finds the help folder on first use; false when help is unavailable.
    bool Load();
    void ReadPopups();

    HelpBackend m_backend;
    bool m_loaded = false;
    bool m_unavailable = false;
    QString m_folder;
    std::map<int, QString> m_popups;
};

// Reads What's This texts: "<id> = <text>" lines, "#" comments and blank lines; "\n" in a text starts a new
// line. Lines that do not fit are skipped.
std::map<int, QString> ParsePopupTexts(const QString& text);

// The first of these folders that holds the contents page: the configured one, "help" next to the program,
// "share/harunami/help" beside the program's "bin" folder, and the help folder of the source tree. Empty
// when none does.
QString FindHelpFolder(const QString& configured, const QString& programFolder, const QString& sourceFolder);

// The real backend: the help folder from the program's settings and folders, the desktop's browser and
// QWhatsThis pop-ups.
HelpBackend DefaultHelpBackend();

// The process's help viewer.
HelpSystem& ProcessHelp();

// Context help for controls with a help id (SetHelpId), shown through the help viewer: F1 asks about the
// focused control at the mouse position; Shift+F1 starts the What's This mode, in which a click asks about
// the control under the mouse. Installed on the application by the main window.
class ContextHelpFilter : public QObject
{
public:
    explicit ContextHelpFilter(HelpSystem& help, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool HandleKey(QWidget& focus, const QKeyEvent& key);

    HelpSystem& m_help;
};

// Opens the maker's web site in the browser, if the settings name one; the outcome is not checked.
void OpenWebSite();

} // namespace Harunami
