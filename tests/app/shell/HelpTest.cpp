// SPDX-License-Identifier: MIT
#include "app/shell/HelpId.h"
#include "app/shell/HelpSystem.h"
#include "app/shell/MessageBox.h"
#include "support/WidgetPictures.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <map>
#include <memory>
#include <utility>
#include <vector>

using namespace Harunami;

using PopupMap = std::map<int, QString>;
// Checks the program's help: how pop-up texts are parsed, which folder is chosen, what the viewer
// shows or reports, and how F1 and What's This clicks reach it. Most viewer tests hand a
// HelpSystem the callbacks of a FakeBackend, which answers from its fields and records each
// request, so the fake has to outlive the viewer. Failure boxes go to a RecordingPresenter for as
// long as its scoped installer lives. The last two tests use the process-wide viewer instead,
// which is why settings are redirected once before any test runs. The metatype lets data tables
// carry whole maps as a column.
Q_DECLARE_METATYPE(PopupMap)

namespace {

// The macro must expand to a plain string literal, because QStringLiteral builds the string at
// compile time.
const QString SourceHelp = QStringLiteral(HARUNAMI_SOURCE_HELP_DIR);

// A help backend that records what the viewer asks of it.
struct FakeBackend
{
    // The given folder is returned by each lookup, and a null one plays a program without help.
    // With hasBrowser false an open still records its URL but reports failure.
    explicit FakeBackend(QString helpFolder, bool hasBrowser = true)
        : folder(std::move(helpFolder)), browserWorks(hasBrowser)
    {}

    QString folder;
    bool browserWorks = true;
    // Lets a test prove that the viewer asks for the folder once and then keeps the answer, even
    // when the answer was that there is none.
    int folderLookups = 0;
    std::vector<QUrl> opened;
    struct Popup
    {
        QPoint at;
        QString text;
        // Not owned. Tests compare only the address, so the control must live until the
        // comparison.
        QWidget* control;
    };
    std::vector<Popup> popups;

    // The callbacks capture this, so the fake must neither move nor go away while a HelpSystem
    // holds them. They fill the backend by position: folder lookup, URL opening, pop-up.
    HelpBackend Backend()
    {
        return {
            [this] {
                ++folderLookups;
                return folder;
            },
            [this](const QUrl& url) {
                // Recorded before the result is known, so failed attempts count too: the row
                // without a browser expects two URLs from two calls.
                opened.push_back(url);
                return browserWorks;
            },
            [this](const QPoint& at, const QString& text, QWidget* control) {
                popups.push_back({at, text, control});
            },
        };
    }
};

// Catches what the program hands to the desktop's browser.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Filled in the order of the calls, so comparing the whole list also catches a URL that was
    // opened twice.
    QList<QUrl> urls;

public slots:
    // QDesktopServices finds this method by its name at run time, so it has to stay a slot and
    // keep the spelling that is passed to setUrlHandler.
    void Open(const QUrl& url) { urls << url; }
};

// Records every message box and answers it with OK.
class RecordingPresenter : public IMessageBoxPresenter
{
public:
    // Answers at once without a nested event loop, so a test runs straight on after a failure. The
    // request is copied, because the caller's object may be gone when the test looks at it.
    MessageResult Present(const MessageBoxRequest& request) override
    {
        requests.push_back(request);
        return MessageResult::Ok;
    }
    std::vector<MessageBoxRequest> requests;
};

// Creates or overwrites a file. QVERIFY returns from this helper only: a failed open marks the
// test as failed, but the caller goes on. The file is closed on return, so the content is on disk
// before the code under test reads it.
void WriteFile(const QString& path, const QByteArray& content)
{
    // QFile does not create folders, and paths such as share/harunami/help/index.html need several
    // levels.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot with the suffix _data
// fills the table for the slot of the same name, which then runs once for each row.
class HelpTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void parsesPopupTexts_data();
    void parsesPopupTexts();
    void shippedHelpIsComplete();

    void findsTheFirstFolderWithContents_data();
    void findsTheFirstFolderWithContents();

    void opensTheContentsPage();
    void saysWhyTheContentsDidNotOpen_data();
    void saysWhyTheContentsDidNotOpen();
    void showsPopupTextsById();
    void answersWhatsThisForControlsWithAnId();
    void showsARealPopupWithTheShippedTexts();
    void opensTheShippedContentsInTheBrowser();

private:
    // Held by the test object rather than by a local, so the redirected settings folder exists
    // until the last test has run and is deleted afterwards.
    std::unique_ptr<QTemporaryDir> m_userConfig;
};

// Qt Test calls this by its name, once, before the first test. If it fails, no test runs.
void HelpTest::initTestCase()
{
    // The real viewer reads the program's settings: keep the user's own out of reach.
    m_userConfig = std::make_unique<QTemporaryDir>();
    QVERIFY(m_userConfig->isValid());
    // Only QSettings objects created after this call use the new path, so it has to come before
    // the first use of the real viewer.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_userConfig->path());
}

void HelpTest::parsesPopupTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<PopupMap>("expected");

    QTest::newRow("id and text") << "1000 = The character." << PopupMap{{1000, "The character."}};
    // The carriage return must not end up in the text, and an indented # still starts a comment:
    // the line for 1002 has an id and an equals sign, yet adds nothing.
    QTest::newRow("comments, blank lines and CRLF")
        << "# texts\r\n\r\n1001=Trace here.\r\n  # 1002 = not this\r\n"
        << PopupMap{{1001, "Trace here."}};
    // The doubled backslash puts a backslash and an n into the input, which the parser turns into
    // a real line break. Only the first equals sign separates, so the one before "menu" stays in
    // the text.
    QTest::newRow("escaped line break and an equals sign in the text")
        << "1004 = Learned:\\nright-click = menu" << PopupMap{{1004, "Learned:\nright-click = menu"}};
    QTest::newRow("a later line replaces an earlier one") << "7 = old\n7 = new" << PopupMap{{7, "new"}};
    // The rejected lines have, in turn, an id that is no number, a zero id, a negative id, no text
    // and no equals sign. The good line after them shows that parsing goes on.
    QTest::newRow("damaged lines are skipped")
        << "abc = x\n0 = zero\n-5 = negative\n1006 =\nno equals\n1007 = kept" << PopupMap{{1007, "kept"}};
}

void HelpTest::parsesPopupTexts()
{
    QFETCH(QString, text);
    QFETCH(PopupMap, expected);
    // Whole maps are compared, so an extra id fails as surely as a missing one.
    QCOMPARE(ParsePopupTexts(text), expected);
}

void HelpTest::shippedHelpIsComplete()
{
    QFile popupFile(QDir(SourceHelp).filePath(QLatin1String(HelpSystem::PopupFile)));
    QVERIFY(popupFile.open(QIODevice::ReadOnly));
    const PopupMap popups = ParsePopupTexts(QString::fromUtf8(popupFile.readAll()));
    // The parser drops an id without text, so finding the id here also proves that it has a text.
    for (int id = 1000; id <= 1007; ++id) {
        QVERIFY2(popups.count(id) == 1, qPrintable(QString::number(id)));
    }

    // The contents page reaches every topic, and every page it links to exists and links back.
    QFile contents(QDir(SourceHelp).filePath(QLatin1String(HelpSystem::ContentsPage)));
    QVERIFY(contents.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(contents.readAll());
    QStringList pages;
    // The pattern takes only plain lower-case file names: href="users.html" yields users.html,
    // while links with a scheme, a folder or an anchor do not match and are not followed.
    for (const auto& match :
         QRegularExpression(QStringLiteral("href=\"([a-z]+\\.html)\"")).globalMatch(html)) {
        pages << match.captured(1);
    }
    for (const char* topic :
         {"starting.html", "lessons.html", "tests.html", "categories.html", "users.html"}) {
        QVERIFY2(pages.contains(QLatin1String(topic)), topic);
    }
    for (const QString& page : pages) {
        QFile file(QDir(SourceHelp).filePath(page));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(page));
        // The test looks for this exact spelling, so a link back in single quotes would fail.
        QVERIFY2(file.readAll().contains("href=\"index.html\""), qPrintable(page));
    }
}

void HelpTest::findsTheFirstFolderWithContents_data()
{
    QTest::addColumn<QStringList>("withContents");
    QTest::addColumn<QString>("expected");

    // Listed in the order of the search. Each later row drops the folder at the front, so the next
    // one has to win.
    const QStringList all{"configured", "bin/help", "share/harunami/help", "source"};
    QTest::newRow("the configured folder first") << all << "configured";
    QTest::newRow("next to the program")
        << QStringList{"bin/help", "share/harunami/help", "source"} << "bin/help";
    QTest::newRow("installed beside bin")
        << QStringList{"share/harunami/help", "source"} << "share/harunami/help";
    QTest::newRow("the source tree last") << QStringList{"source"} << "source";
    QTest::newRow("no contents page anywhere") << QStringList{} << "";
}

void HelpTest::findsTheFirstFolderWithContents()
{
    QFETCH(QStringList, withContents);
    QFETCH(QString, expected);

    const QTemporaryDir root;
    const QDir dir(root.path());
    // Every folder exists with a pop-up file; only some hold the contents page.
    for (const char* folder : {"configured", "bin/help", "share/harunami/help", "source"}) {
        // A folder holding pop-up texts but no contents page must be passed over, so these files
        // are there to mislead the search.
        WriteFile(dir.filePath(QLatin1String(folder) + QStringLiteral("/popups.txt")), "1000 = x\n");
    }
    for (const QString& folder : withContents) {
        WriteFile(dir.filePath(folder + QStringLiteral("/index.html")), "<html></html>");
    }
    // Only the program's own folder is passed. Both bin/help and share/harunami/help are derived
    // from it, the second through the parent of bin.
    const QString found =
        FindHelpFolder(dir.filePath(QStringLiteral("configured")), dir.filePath(QStringLiteral("bin")),
                       dir.filePath(QStringLiteral("source")));
    // The result is an absolute path, so "bin/help" is resolved under the temporary root before
    // comparing. With nothing expected, a null string is compared, which QString treats as equal
    // to an empty one.
    QCOMPARE(found, expected.isEmpty() ? QString() : QDir(dir.filePath(expected)).absolutePath());
}

void HelpTest::opensTheContentsPage()
{
    FakeBackend fake{SourceHelp};
    HelpSystem help(fake.Backend());
    RecordingPresenter presenter;
    // Declared after the presenter, so it is destroyed first and the program never holds a
    // presenter that is gone.
    const ScopedMessageBoxPresenter scoped(presenter);
    QVERIFY(help.ShowContents(nullptr));
    QVERIFY(help.ShowContents(nullptr));
    QVERIFY(presenter.requests.empty());
    // Two calls, one lookup: the second call reuses the folder that the first one found, but opens
    // the page again.
    QCOMPARE(fake.folderLookups, 1);
    QCOMPARE(fake.opened.size(), 2u);
    QCOMPARE(fake.opened.front(),
             QUrl::fromLocalFile(QDir(SourceHelp).filePath(QStringLiteral("index.html"))));
    QVERIFY(!help.IsUnavailable());
}

// Each row calls ShowContents twice, so the number of opened URLs tells whether a failure is final
// (0) or tried again (2).
void HelpTest::saysWhyTheContentsDidNotOpen_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("browserWorks");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("urlsOpened");
    QTest::addColumn<bool>("popupsShown");

    // Without a folder there is nothing to show, and nothing is looked for again.
    QTest::newRow("no help folder") << QString() << true << QString::fromLatin1(HelpSystem::NoHelpText) << 0
                                    << false;
    // Without a browser the box names the folder; a browser is tried again each time, and the pop-ups,
    // which never needed one, still answer.
    QTest::newRow("no browser") << SourceHelp << false
                                << QString::fromLatin1(HelpSystem::NoBrowserText)
                                       .arg(QDir::toNativeSeparators(QDir(SourceHelp).absolutePath()))
                                << 2 << true;
}

void HelpTest::saysWhyTheContentsDidNotOpen()
{
    QFETCH(QString, folder);
    QFETCH(bool, browserWorks);
    QFETCH(QString, text);
    QFETCH(int, urlsOpened);
    QFETCH(bool, popupsShown);

    // Made absolute in the same way as the path in the expected text, so both name the folder
    // identically.
    FakeBackend fake{folder.isEmpty() ? QString() : QDir(folder).absolutePath(), browserWorks};
    HelpSystem help(fake.Backend());
    RecordingPresenter presenter;
    const ScopedMessageBoxPresenter scoped(presenter);
    QWidget owner;
    QVERIFY(!help.ShowContents(&owner));
    QVERIFY(!help.ShowContents(&owner));
    // Each failed call shows a box of its own; the second failure is not silent.
    QCOMPARE(presenter.requests.size(), 2u);
    for (const MessageBoxRequest& request : presenter.requests) {
        QCOMPARE(request.text, text);
        QCOMPARE(request.title, QLatin1String(HelpSystem::FailureTitle));
        QCOMPARE(request.owner, &owner);
        QCOMPARE(request.icon, MessageIcon::Error);
        QCOMPARE(request.buttons, MessageButtons::Ok);
    }
    QCOMPARE(static_cast<int>(fake.opened.size()), urlsOpened);
    QCOMPARE(fake.folderLookups, 1);
    // Only a missing folder makes help unavailable. A browser that fails leaves it usable.
    QCOMPARE(help.IsUnavailable(), folder.isEmpty());

    QLabel control;
    // Asked after the failures on purpose: a missing folder must leave this silent, while a
    // missing browser must not affect it.
    help.ShowContextHelp(1006, QPoint(10, 10), &control);
    QCOMPARE(fake.popups.size(), popupsShown ? 1u : 0u);
    if (popupsShown) {
        QVERIFY(fake.popups[0].text.startsWith(QStringLiteral("Pick the ON reading")));
        QCOMPARE(fake.popups[0].control, &control);
    }
}

void HelpTest::showsPopupTextsById()
{
    const QTemporaryDir folder;
    WriteFile(folder.filePath(QStringLiteral("index.html")), "<html></html>");
    WriteFile(folder.filePath(QStringLiteral("popups.txt")), "1004 = The learned characters.\n");
    FakeBackend fake{folder.path()};
    HelpSystem help(fake.Backend());
    QLabel control;

    // An id of 0 means no help topic. It has to return before the folder is even looked up, as the
    // next check shows.
    help.ShowContextHelp(0, QPoint(5, 5), &control);
    QCOMPARE(fake.folderLookups, 0);
    QVERIFY(fake.popups.empty());

    help.ShowContextHelp(1004, QPoint(40, 60), &control);
    // The file has no text for 1005, so a pop-up must appear with the fallback text rather than
    // nothing.
    help.ShowContextHelp(1005, QPoint(41, 61), &control);
    QCOMPARE(fake.popups.size(), 2u);
    QCOMPARE(fake.popups[0].at, QPoint(40, 60));
    QCOMPARE(fake.popups[0].text, QStringLiteral("The learned characters."));
    QCOMPARE(fake.popups[0].control, &control);
    QCOMPARE(fake.popups[1].text, QLatin1String(HelpSystem::NoTopicText));
}

void HelpTest::answersWhatsThisForControlsWithAnId()
{
    FakeBackend fake{SourceHelp};
    HelpSystem help(fake.Backend());
    ContextHelpFilter filter(help);
    // Installed on the application, so the filter sees the events of every widget before the
    // widget itself does.
    qApp->installEventFilter(&filter);

    QWidget view;
    auto* layout = new QVBoxLayout(&view);
    auto* canvas = new QLabel(QStringLiteral("Input Canvas"));
    auto* label = new QLabel(QStringLiteral("no help here"));
    auto* group = new QGroupBox(QStringLiteral("Select ON reading"));
    auto* choice = new QRadioButton(QStringLiteral("ON1"), group);
    (new QVBoxLayout(group))->addWidget(choice);
    layout->addWidget(canvas);
    layout->addWidget(label);
    layout->addWidget(group);
    // Only the canvas and the group get an id. The label and the radio button stay without one, to
    // test the two ways a control can lack its own.
    SetHelpId(*canvas, 1001);
    SetHelpId(*group, 1006);
    view.show();
    // Mapping to screen positions and giving focus need a window that is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // The What's This mode sends the click to the control under the mouse.
    QWhatsThis::enterWhatsThisMode();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(5, 6));
    QCOMPARE(fake.popups.size(), 1u);
    // The pop-up position is in screen coordinates, so the click at (5, 6) in the canvas has to be
    // mapped.
    QCOMPARE(fake.popups[0].at, canvas->mapToGlobal(QPoint(5, 6)));
    QCOMPARE(fake.popups[0].control, canvas);
    QVERIFY(fake.popups[0].text.startsWith(QStringLiteral("Trace the character")));

    QWhatsThis::enterWhatsThisMode();
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 6));
    // Neither the label nor the view around it has an id, so the count stays at 1.
    QCOMPARE(fake.popups.size(), 1u);
    // Ends the mode whether or not the unanswered click did, so the F1 check starts outside it.
    QWhatsThis::leaveWhatsThisMode();

    // F1 asks about the focused control; a radio button without an id of its own is answered for its group.
    choice->setFocus();
    // Focus may arrive only after some events have run, so this polls instead of checking once.
    QTRY_COMPARE(QApplication::focusWidget(), choice);
    QTest::keyClick(choice, Qt::Key_F1);
    QCOMPARE(fake.popups.size(), 2u);
    QCOMPARE(fake.popups[1].control, group);
    // A key press has no position of its own, so the pop-up goes to the mouse pointer.
    QCOMPARE(fake.popups[1].at, QCursor::pos());
    QVERIFY(fake.popups[1].text.startsWith(QStringLiteral("Pick the ON reading")));

    // Shift+F1 starts the What's This mode.
    QTest::keyClick(choice, Qt::Key_F1, Qt::ShiftModifier);
    QVERIFY(QWhatsThis::inWhatsThisMode());
    QWhatsThis::leaveWhatsThisMode();
    // Removed while the widgets still exist, so their closing events no longer pass through the
    // filter.
    qApp->removeEventFilter(&filter);
}

void HelpTest::showsARealPopupWithTheShippedTexts()
{
    QWidget view;
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    ProcessHelp().ShowContextHelp(1006, view.mapToGlobal(QPoint(20, 20)), &view);
    QWidget* popup = nullptr;
    // Qt's pop-up class is private, so it is found by class name among the visible top-level
    // widgets. It may appear only after events have run, hence the polling. The cast gives both
    // returns of the lambda the same type.
    QTRY_VERIFY((popup = [] {
                    for (QWidget* widget : QApplication::topLevelWidgets()) {
                        if (widget->isVisible() && widget->inherits("QWhatsThat")) {
                            return widget;
                        }
                    }
                    return static_cast<QWidget*>(nullptr);
                }()) != nullptr);
    // The picture has to be taken before hideText, which closes the pop-up.
    HarunamiTest::SaveWidgetPicture(*popup, QStringLiteral("help-popup"));
    QWhatsThis::hideText();
    QVERIFY(!ProcessHelp().IsUnavailable());
}

void HelpTest::opensTheShippedContentsInTheBrowser()
{
    UrlCatcher catcher;
    // Takes over file URLs for the whole process, so no browser starts during the test.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
    // A build run from its tree has no help next to the program and finds the sources' help.
    QVERIFY(ProcessHelp().ShowContents(nullptr));
    // The catcher is a local object, so the handler is taken off before the comparison, which
    // returns at once if it fails.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(
                               QDir(SourceHelp).absoluteFilePath(QStringLiteral("index.html")))});
}

// Creates the QApplication that the widgets need. The moc file is included below because classes
// with Q_OBJECT are defined in this source file.
QTEST_MAIN(HelpTest)
#include "HelpTest.moc"
