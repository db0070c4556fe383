// SPDX-License-Identifier: MIT
#include "app/dialogs/AboutDialog.h"

#include "app/shell/DialogUnits.h"
#include "app/shell/HelpSystem.h"
#include "app/shell/ProgramSettings.h"
#include "app/shell/Version.h"
#include "support/LayoutCheck.h"
#include "support/WidgetPictures.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Harunami;

namespace {

// Catches what the program hands to the desktop's browser or mail program.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // In the order they were opened. cleanup() empties the list, so a test sees only its own
    // links.
    QList<QUrl> urls;

public slots:
    // QDesktopServices calls this by the name given as a string in initTestCase(), so it must stay
    // a slot taking a QUrl. Renaming it alone would still compile.
    void Open(const QUrl& url) { urls << url; }
};

} // namespace

class AboutDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void formatsTheVersion_data();
    void formatsTheVersion();
    void showsNameVersionLinksAndCredits();
    void okAndCancelEndTheDialog_data();
    void okAndCancelEndTheDialog();
    void linksComeFromTheSettings();
    void linksTheSettingsDoNotNameAreHidden_data();
    void linksTheSettingsDoNotNameAreHidden();
    void openWebSiteUsesTheConfiguredSite();

private:
    // Created in initTestCase() and kept for the whole run; its destruction removes the directory
    // along with the settings in it.
    std::unique_ptr<QTemporaryDir> m_userConfig;
    UrlCatcher m_catcher;
};

// QSettings takes its path on construction, so the redirection must come before the first
// OpenProgramSettings().
void AboutDialogTest::initTestCase()
{
    m_userConfig = std::make_unique<QTemporaryDir>();
    QVERIFY(m_userConfig->isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_userConfig->path());
    // Links never reach a real browser from here.
    for (const char* scheme : {"http", "https", "mailto", "file"}) {
        // Handlers are registered per scheme; a scheme left out of this list would go to the
        // desktop.
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_catcher, "Open");
    }
}

// The handlers are global to the process and point at m_catcher, a member of this object, so they
// are removed while it still exists.
void AboutDialogTest::cleanupTestCase()
{
    for (const char* scheme : {"http", "https", "mailto", "file"}) {
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
}

// QTest runs this after each test function and after each data row, so the tests that expect no
// addresses start from empty settings whatever ran before them.
void AboutDialogTest::cleanup()
{
    OpenProgramSettings()->clear();
    m_catcher.urls.clear();
}

void AboutDialogTest::formatsTheVersion_data()
{
    QTest::addColumn<QVersionNumber>("version");
    QTest::addColumn<QString>("text");

    // The braces build a version of four segments, as the three-number constructor cannot.
    QTest::newRow("2.0.5.0 drops the fourth part") << QVersionNumber({2, 0, 5, 0}) << "v2.0.5";
    QTest::newRow("two-digit parts") << QVersionNumber(10, 20, 30) << "v10.20.30";
    // QVersionNumber(3) has a single segment and reports 0 for its minor and micro parts.
    QTest::newRow("missing parts are 0") << QVersionNumber(3) << "v3.0.0";
    // A null version has no segments and gets words of its own instead of v0.0.0.
    QTest::newRow("no version") << QVersionNumber() << "unknown version";
    // The preprocessor macro is a string literal that the compiler joins to the "v", so this row
    // follows the project's version without being edited.
    QTest::newRow("the build's own") << BuildVersion() << "v" HARUNAMI_PROJECT_VERSION;
}

// Checks the function and the label together, so the dialog cannot show a format of its own.
void AboutDialogTest::formatsTheVersion()
{
    QFETCH(QVersionNumber, version);
    QFETCH(QString, text);

    QCOMPARE(FormatVersion(version), text);
    AboutDialog dialog(nullptr, version, QStringLiteral("https://site.example/"),
                       QStringLiteral("a@site.example"));
    dialog.show();
    QCOMPARE(dialog.VersionLabel().text(), text);
}

void AboutDialogTest::showsNameVersionLinksAndCredits()
{
    QWidget owner;
    owner.setGeometry(100, 100, 500, 400);
    owner.show();
    AboutDialog dialog(&owner, QVersionNumber({2, 0, 5, 0}), QStringLiteral("https://site.example/harunami"),
                       QStringLiteral("help@site.example"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QCOMPARE(dialog.windowTitle(), QStringLiteral("About Harunami"));
    // At least its designed size, with every text whole.
    const DialogBaseUnits base = DialogFontBaseUnits();
    // The design size is in dialog units, which scale with the dialog font. Converting it with the
    // same base units keeps the check valid for any font, and larger is allowed because longer
    // texts may need the room.
    QVERIFY(dialog.width() >= DialogSizeToPixels(206, 111, base).width());
    QVERIFY(dialog.height() >= DialogSizeToPixels(206, 111, base).height());
    // An empty list means no faults; otherwise the joined list becomes the failure message.
    const QStringList faults = HarunamiTest::LayoutFaults(dialog);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // OK at the bottom right, the default button.
    const QRect ok = dialog.OkButton().geometry();
    QVERIFY(ok.right() > dialog.width() / 2 && ok.bottom() > dialog.CreditsLabel().geometry().bottom());
    QVERIFY(dialog.OkButton().isDefault());
    QCOMPARE(dialog.NameLabel().text(), QStringLiteral("Harunami! Kanji Learning Program"));
    QCOMPARE(dialog.VersionLabel().text(), QStringLiteral("v2.0.5"));

    const auto* site = &dialog.WebSiteLabel();
    const auto* support = &dialog.SupportLabel();
    // With this flag QLabel opens a clicked link itself through QDesktopServices, without a slot
    // in the dialog.
    QVERIFY(site->openExternalLinks() && support->openExternalLinks());
    QCOMPARE(site->text(),
             QStringLiteral("<a href=\"https://site.example/harunami\">https://site.example/harunami</a>"));
    // The mailto: scheme belongs to the target only; the reader sees the bare address.
    QCOMPARE(support->text(), QStringLiteral("<a href=\"mailto:help@site.example\">help@site.example</a>"));

    const QString credits = dialog.CreditsLabel().text();
    // Looks for substrings, so the credits may be reworded or laid out anew as long as each source
    // and licence is still named.
    for (const char* credit :
         {"KanjiVG", "Ulrich Apel", "CC BY-SA 3.0", "KANJIDIC2", "EDRDG", "CC BY-SA 4.0", "EDICT", "JLPT"}) {
        QVERIFY2(credits.contains(QLatin1String(credit)), credit);
    }
    const QPixmap icon = dialog.Icon().pixmap();
    QCOMPARE(icon.size(), QSize(32, 32));
    // Centred over its owner.
    QVERIFY((dialog.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength() <= 2);
    HarunamiTest::SaveWidgetPicture(dialog, QStringLiteral("about"));
}

void AboutDialogTest::okAndCancelEndTheDialog_data()
{
    QTest::addColumn<bool>("clickOk");
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << true << int(QDialog::Accepted);
    QTest::newRow("Escape") << false << int(QDialog::Rejected);
}

// The dialog is shown with show() rather than exec(), which would block before the click or key
// could be sent. The result stays readable after the dialog has hidden itself.
void AboutDialogTest::okAndCancelEndTheDialog()
{
    QFETCH(bool, clickOk);
    QFETCH(int, result);

    AboutDialog dialog(nullptr, BuildVersion(), QStringLiteral("https://site.example/"),
                       QStringLiteral("a@site.example"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (clickOk) {
        QTest::mouseClick(&dialog.OkButton(), Qt::LeftButton);
    } else {
        QTest::keyClick(&dialog, Qt::Key_Escape);
    }
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), result);
}

void AboutDialogTest::linksComeFromTheSettings()
{
    // Nothing is shipped: without settings there is no address at all.
    QCOMPARE(WebSiteAddress(), QString());
    QCOMPARE(SupportAddress(), QString());
    QVERIFY(!HasWebSite());
    {
        // The block ends the settings object, and with it the writing, before the addresses are
        // read back.
        auto settings = OpenProgramSettings();
        settings->setValue(QLatin1String(SettingKeys::WebSite), QStringLiteral(" https://kanji.example/ "));
        settings->setValue(QLatin1String(SettingKeys::SupportAddress), QStringLiteral("  "));
    }
    QCOMPARE(WebSiteAddress(), QStringLiteral("https://kanji.example/"));
    QVERIFY(HasWebSite());
    // A blank setting is no address.
    QCOMPARE(SupportAddress(), QString());
}

// The four rows are all combinations of present and empty, so each label is seen hidden both with
// and without the other.
void AboutDialogTest::linksTheSettingsDoNotNameAreHidden_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("support");
    QTest::newRow("both") << "https://kanji.example/"
                          << "help@kanji.example";
    QTest::newRow("the site only") << "https://kanji.example/"
                                   << "";
    QTest::newRow("the support address only") << ""
                                              << "help@kanji.example";
    QTest::newRow("none") << ""
                          << "";
}

void AboutDialogTest::linksTheSettingsDoNotNameAreHidden()
{
    QFETCH(QString, site);
    QFETCH(QString, support);
    {
        auto settings = OpenProgramSettings();
        settings->setValue(QLatin1String(SettingKeys::WebSite), site);
        settings->setValue(QLatin1String(SettingKeys::SupportAddress), support);
    }
    // The addresses are passed in by value of the moment, so the settings have to be written
    // before this line.
    AboutDialog dialog(nullptr, BuildVersion(), WebSiteAddress(), SupportAddress());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QLabel* siteLabel = &dialog.WebSiteLabel();
    const QLabel* supportLabel = &dialog.SupportLabel();
    // isVisible() is also false for a child of a hidden window, so this means something only after
    // show().
    QCOMPARE(siteLabel->isVisible(), !site.isEmpty());
    QCOMPARE(supportLabel->isVisible(), !support.isEmpty());
    if (!site.isEmpty()) {
        QVERIFY(siteLabel->text().contains(site));
    }
    if (!support.isEmpty()) {
        QVERIFY(supportLabel->text().contains(QStringLiteral("mailto:") + support));
    }
    // The name, the version and the credits stay whatever the links.
    QVERIFY(dialog.CreditsLabel().isVisible());
    // The row's tag becomes part of the picture's name, "the site only" giving
    // about-links-the-site-only, so the rows don't overwrite each other's pictures.
    HarunamiTest::SaveWidgetPicture(dialog,
                                    QStringLiteral("about-links-") +
                                        QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
}

void AboutDialogTest::openWebSiteUsesTheConfiguredSite()
{
    // No site named: nothing is opened.
    OpenWebSite();
    QVERIFY(m_catcher.urls.isEmpty());
    OpenProgramSettings()->setValue(QLatin1String(SettingKeys::WebSite),
                                    QStringLiteral("https://kanji.example/"));
    OpenWebSite();
    // Comparing the whole list also proves that the site was opened exactly once.
    QCOMPARE(m_catcher.urls, QList<QUrl>{QUrl("https://kanji.example/")});
}

// Supplies main() with the application object that widgets need. The .moc file below is included
// because both Q_OBJECT classes are defined in this source file.
QTEST_MAIN(AboutDialogTest)
#include "AboutDialogTest.moc"
