// SPDX-License-Identifier: MIT
// Drives the installed program on a real X server as a learner would: adds a user, opens Grade 1, takes a
// lesson by dragging the real mouse along the strokes, takes the test, closes; then checks config.xml and
// starts the program once more on the same folder. Screenshots of each screen go to the artifacts folder.
//
// The program is seen from outside only: its windows through xdotool, its screen through screenshots. Where
// a control sits is learned from copies of the same dialogs and views built here on the same display (same
// fonts, same layout), never shown; which question the test asks is found by comparing the screen with
// those copies.
//
// Arguments: <installed program> <installed database> <artifacts folder>.
#include "app/canvas/CanvasWindow.h"
#include "app/canvas/DisplayCanvas.h"
#include "app/canvas/InputCanvas.h"
#include "app/dialogs/AddUserDialog.h"
#include "app/dialogs/UserManagerDialog.h"
#include "app/shell/Application.h"
#include "app/shell/DialogUnits.h"
#include "app/shell/Services.h"
#include "app/views/CategoriesView.h"
#include "app/views/CategoryView.h"
#include "app/views/CharacterRecords.h"
#include "app/views/LessonView.h"
#include "app/views/ReadingTestPage.h"
#include "app/views/TestView.h"
#include "app/views/WritingTestPage.h"
#include "app/widgets/FittedButtons.h"
#include "common/Category.h"
#include "common/ConfigStore.h"
#include "common/Database.h"
#include "common/PolylineToolkit.h"
#include "common/UserProgress.h"
#include "e2e/Desktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using E2e::Pause;
using namespace Harunami;
using HarunamiCommon::ElementVariant;

namespace {

const QString MainTitle = QStringLiteral("Harunami!");
const QString ManagerTitle = QStringLiteral("User Manager");
const QString AddTitle = QStringLiteral("Add New User");
const QString LearnerName = QStringLiteral("Learner");
constexpr std::uint16_t Grade1 = 2; // after Hiragana and Katakana

void Say(const QString& line)
{
    std::printf("e2e: %s\n", qPrintable(line));
    std::fflush(stdout);
}

[[noreturn]] void Fail(const QString& why)
{
    throw std::runtime_error(why.toStdString());
}

// Lays a copy out as if shown, without putting anything on the screen.
template <typename Widget> Widget& Prepare(Widget& widget)
{
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.show();
    QCoreApplication::processEvents();
    return widget;
}

// The middle of control, in the coordinates of ancestor.
QPoint CentreIn(const QWidget& control, const QWidget& ancestor)
{
    return control.mapTo(&ancestor, control.rect().center());
}

// Where a check box takes a click: on its mark.
QPoint MarkIn(const QWidget& control, const QWidget& ancestor)
{
    return control.mapTo(&ancestor, QPoint(8, control.height() / 2));
}

// Mean difference per colour channel of two pictures of the same size; the largest number when they differ
// in size.
double Difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull()) {
        return std::numeric_limits<double>::max();
    }
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            sum += std::abs(qRed(p[column]) - qRed(q[column])) +
                   std::abs(qGreen(p[column]) - qGreen(q[column])) +
                   std::abs(qBlue(p[column]) - qBlue(q[column]));
        }
    }
    return sum / (3.0 * x.width() * x.height());
}

// The mouse path of a learner tracing stroke index of variant on a canvas whose client area is client
// (in the canvas's own coordinates): along the reference, a few pixels per move.
std::vector<QPoint> StrokePath(const ElementVariant& variant, std::uint16_t index, const QRect& client)
{
    HarunamiCommon::Polyline path = HarunamiCommon::FlattenStroke(variant.GetStroke(index), 32);
    HarunamiCommon::MapPolyline(path, static_cast<float>(client.left()), static_cast<float>(client.top()),
                                static_cast<float>(client.width()) / variant.GetWidth(),
                                static_cast<float>(client.height()) / variant.GetHeight());
    const float length = HarunamiCommon::PolylineLength(path);
    if (length > 6.0f) {
        path = HarunamiCommon::ResamplePolyline(path, static_cast<std::uint32_t>(length / 4.0f) + 2u);
    }
    std::vector<QPoint> points;
    for (const HarunamiCommon::PointF& p : path) {
        const QPoint point(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
        if (points.empty() || points.back() != point) {
            points.push_back(point);
        }
    }
    return points;
}

// Copies of the program's dialogs and views on this display, to read positions and looks from.
class Copies
{
public:
    explicit Copies(const std::string& database)
    {
        const std::string folder = m_folder.path().toStdString();
        {
            QFile config(QString::fromStdString(folder + "/config.xml"));
            config.open(QIODevice::WriteOnly);
            config.write("<?xml version=\"1.0\"?>\n<Harunami><Users/></Harunami>\n");
        }
        SetServiceFactories([database] { return std::make_unique<HarunamiCommon::Database>(database); },
                            [folder] {
                                return std::make_unique<HarunamiCommon::ConfigStore>(
                                    folder + "/config.xml",
                                    []() -> HarunamiCommon::IDatabase& { return GetDatabase(); });
                            });
        GetDatabase().Preload(nullptr);
        manager = std::make_unique<UserManagerDialog>(nullptr);
        addUser = std::make_unique<AddUserDialog>(nullptr);
        categories = std::make_unique<CategoriesView>(nullptr);
        category = std::make_unique<CategoryView>(nullptr);
        lesson = std::make_unique<LessonView>(nullptr);
        test = std::make_unique<TestView>(nullptr);
        // The program's menu bar, for its height.
        menuBar = std::make_unique<QMenuBar>();
        for (const char* menu : {"&File", "&View", "&Help"}) {
            menuBar->addMenu(QString::fromLatin1(menu));
        }
        progress.SetName(LearnerName.toStdString());
        categories->SetUser(&progress);
        category->SetCategory(progress.GetCategory(Grade1));
        for (QWidget* widget : std::initializer_list<QWidget*>{manager.get(), addUser.get()}) {
            Prepare(*widget);
        }
    }
    ~Copies() { ReleaseServices(); }

    // The views as the main window shows them in a client area of client: in the designed font, below the
    // menu bar. Returns the menu bar's height.
    int LayOutViews(const QSize& client)
    {
        const int bar = menuBar->sizeHint().height();
        for (QWidget* view : Views()) {
            view->setFont(DialogFont());
            view->resize(client.width(), client.height() - bar);
            Prepare(*view);
            view->resize(client.width(), client.height() - bar);
            QCoreApplication::processEvents();
        }
        return bar;
    }

    std::vector<QWidget*> Views() const
    {
        return {categories.get(), category.get(), lesson.get(), test.get()};
    }

    // The picture of the test view showing page with character id.
    QImage TestPage(std::size_t page, std::uint16_t id)
    {
        const auto character = GetDatabase().LoadCharacter(id);
        WritingTestPage& writing = test->WritingPage();
        ReadingTestPage& reading = test->ReadingPage();
        if (page == TestView::WritingPageIndex) {
            writing.SetCharacter(*character);
        } else {
            reading.SetCharacter(*character);
        }
        // The page as the test view shows it: the current one of its page area.
        test->findChild<QStackedWidget*>()->setCurrentWidget(page == TestView::WritingPageIndex
                                                                 ? static_cast<QWidget*>(&writing)
                                                                 : static_cast<QWidget*>(&reading));
        QCoreApplication::processEvents();
        return test->grab().toImage();
    }

    // The picture of a reading page radio button showing text, not checked. It is taken from the page, as the
    // screen shows it, with whatever lies across the button there.
    QImage Radio(CandidateButton& radio, const QString& text)
    {
        ReadingTestPage& reading = test->ReadingPage();
        test->findChild<QStackedWidget*>()->setCurrentWidget(&reading);
        radio.SetText(text);
        radio.setChecked(false);
        radio.show();
        QCoreApplication::processEvents();
        return reading.grab(QRect(radio.mapTo(&reading, QPoint(0, 0)), radio.size())).toImage();
    }

    QTemporaryDir m_folder;
    HarunamiCommon::UserProgress progress;
    std::unique_ptr<UserManagerDialog> manager;
    std::unique_ptr<AddUserDialog> addUser;
    std::unique_ptr<CategoriesView> categories;
    std::unique_ptr<CategoryView> category;
    std::unique_ptr<LessonView> lesson;
    std::unique_ptr<TestView> test;
    std::unique_ptr<QMenuBar> menuBar;
};

// A reading as the program shows it: the candidates show readings formatted for learners.
QString Shown(const std::optional<std::string>& text)
{
    return ReadingFactText(text);
}

class Scenario
{
public:
    Scenario(QString program, const std::string& database, QString artifacts)
        : m_program(std::move(program)), m_artifacts(artifacts),
          m_desktop(artifacts + QStringLiteral("/screens")), m_copies(database)
    {}

    void Run()
    {
        StartProgram();
        AddAndOpenLearner();
        OpenGrade1();
        const std::vector<std::uint16_t> taught = TakeLesson();
        TakeTest(taught);
        CloseProgram();
        CheckProgress(taught);
        StartAgain();
    }

private:
    void StartProgram()
    {
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::ForwardedChannels);
        m_started.start();
        m_process->start(m_program, {});
        if (!m_process->waitForStarted(10000)) {
            Fail(QStringLiteral("the program did not start"));
        }
    }

    QRect Window(const QString& title)
    {
        const std::optional<QRect> window = m_desktop.WaitForWindow(title, 60s);
        if (!window) {
            m_desktop.Save(QStringLiteral("missing-window"));
            Fail(QStringLiteral("no window \"%1\"").arg(title));
        }
        Pause(400ms);
        return *window;
    }

    void AddAndOpenLearner()
    {
        const QRect manager = Window(ManagerTitle);
        m_desktop.Save(QStringLiteral("user-manager"));
        m_copies.manager->resize(manager.size());
        m_desktop.Click(manager.topLeft() + CentreIn(m_copies.manager->AddButton(), *m_copies.manager));
        const QRect add = Window(AddTitle);
        m_copies.addUser->resize(add.size());
        QCoreApplication::processEvents();
        m_desktop.Click(add.topLeft() + CentreIn(m_copies.addUser->NameEdit(), *m_copies.addUser));
        m_desktop.Type(LearnerName);
        Pause(300ms);
        m_desktop.Save(QStringLiteral("add-user"));
        m_desktop.Click(add.topLeft() + CentreIn(m_copies.addUser->OkButton(), *m_copies.addUser));
        if (!m_desktop.WaitForWindowGone(AddTitle, 10s)) {
            Fail(QStringLiteral("the add-user dialog stayed"));
        }
        Pause(300ms);
        m_desktop.Save(QStringLiteral("user-added"));
        m_desktop.Click(manager.topLeft() + CentreIn(m_copies.manager->OpenButton(), *m_copies.manager));
        Window(MainTitle);
        Pause(300ms);
        m_desktop.Save(QStringLiteral("categories-designed-size"));
        // The learner maximises the window: the writing square takes most of the screen.
        const std::optional<QRect> maximised = m_desktop.Maximise(MainTitle);
        if (!maximised) {
            Fail(QStringLiteral("the main window could not be maximised"));
        }
        m_main = *maximised;
        Pause(500ms);
        m_bar = m_copies.LayOutViews(m_main.size());
        Say(QStringLiteral("main window at %1,%2 %3x%4, menu bar %5 px")
                .arg(m_main.x())
                .arg(m_main.y())
                .arg(m_main.width())
                .arg(m_main.height())
                .arg(m_bar));
        m_desktop.Save(QStringLiteral("categories"));
    }

    // A point of a view, on the screen.
    QPoint InView(const QPoint& point) const { return m_main.topLeft() + QPoint(0, m_bar) + point; }

    void Press(QWidget& button, QWidget& view) { m_desktop.Click(InView(CentreIn(button, view))); }

    void OpenGrade1()
    {
        QTreeWidget& list = m_copies.categories->List();
        QTreeWidgetItem* row = list.topLevelItem(Grade1);
        if (row == nullptr || !row->text(0).startsWith(QStringLiteral("Grade 1"))) {
            Fail(QStringLiteral("no Grade 1 row"));
        }
        const QRect rowRect = list.visualItemRect(row);
        m_desktop.Click(InView(list.viewport()->mapTo(m_copies.categories.get(), rowRect.center())));
        Pause(200ms);
        m_desktop.Save(QStringLiteral("grade-1-selected"));
        Press(m_copies.categories->OpenButton(), *m_copies.categories);
        Pause(500ms);
        m_desktop.Save(QStringLiteral("category"));
    }

    static ElementVariant VariantOf(std::uint16_t id)
    {
        HarunamiCommon::IDatabase& database = GetDatabase();
        return database.LoadElement(database.LoadCharacter(id)->GetElementId())->GetVariant(0);
    }

    // Writes every stroke of character id on canvas, a copy inside view.
    void Write(std::uint16_t id, const CanvasWindow& canvas, const QWidget& view)
    {
        const ElementVariant variant = VariantOf(id);
        const QPoint origin = canvas.mapTo(&view, canvas.contentsRect().topLeft());
        for (std::uint16_t s = 0; s < variant.GetStrokeCount(); ++s) {
            std::vector<QPoint> path = StrokePath(variant, s, canvas.ClientRect());
            for (QPoint& point : path) {
                point = InView(origin + point);
            }
            m_desktop.Drag(path);
        }
    }

    std::vector<std::uint16_t> TakeLesson()
    {
        const std::vector<std::uint16_t> taught = m_copies.category->PickLessonCharacters(5);
        Press(m_copies.category->LessonButton(), *m_copies.category);
        Pause(500ms);
        LessonView& lesson = *m_copies.lesson;
        lesson.Start({taught.front()});
        QCoreApplication::processEvents();
        Say(QStringLiteral("lesson: writing square of %1 px").arg(lesson.Input().width()));
        if (lesson.Input().width() < 2 * m_copies.lesson->Display().width()) {
            Fail(QStringLiteral("the writing square did not grow with the window"));
        }
        for (std::size_t i = 0; i < taught.size(); ++i) {
            Say(QStringLiteral("lesson: character %1").arg(taught[i]));
            for (QWidget* box : std::initializer_list<QWidget*>{
                     &lesson.OnReadingBox(), &lesson.KunReadingBox(), &lesson.MeaningBox()}) {
                m_desktop.Click(InView(MarkIn(*box, lesson)));
            }
            Write(taught[i], lesson.Input(), lesson);
            SettledView();
            if (i == 0) {
                m_desktop.Save(QStringLiteral("lesson-traced"));
            }
            Press(lesson.NextButton(), lesson);
            Pause(400ms);
        }
        // The lesson ends on its summary, which Enter leaves for the category view.
        m_desktop.Save(QStringLiteral("lesson-summary"));
        m_desktop.Key(QStringLiteral("Return"));
        Pause(400ms);
        m_desktop.Save(QStringLiteral("after-lesson"));
        return taught;
    }

    QImage ViewOnScreen() const
    {
        return m_desktop.Screenshot().copy(QRect(InView(QPoint(0, 0)), m_copies.test->size()));
    }

    // The view once the program has caught up: two looks a moment apart that show the same.
    QImage SettledView() const
    {
        QImage last = ViewOnScreen();
        for (int attempt = 0; attempt < 40; ++attempt) {
            Pause(150ms);
            QImage now = ViewOnScreen();
            if (now == last) {
                return now;
            }
            last = std::move(now);
        }
        return last;
    }

    enum class Screen
    {
        Category,
        Writing,
        Reading
    };

    // What the main window shows now and, for a question, whose it is.
    std::pair<Screen, std::uint16_t> Recognise(const std::vector<std::uint16_t>& candidates)
    {
        const QImage shown = SettledView();
        double best = Difference(shown, m_copies.category->grab().toImage());
        std::pair<Screen, std::uint16_t> found{Screen::Category, 0};
        for (const std::uint16_t id : candidates) {
            for (const std::size_t page : {TestView::WritingPageIndex, TestView::ReadingPageIndex}) {
                const double difference = Difference(shown, m_copies.TestPage(page, id));
                if (difference < best) {
                    best = difference;
                    found = {page == TestView::WritingPageIndex ? Screen::Writing : Screen::Reading, id};
                }
            }
        }
        return found;
    }

    // Clicks the radio button of a group that shows text.
    void PickReading(bool on, const QString& text)
    {
        ReadingTestPage& page = m_copies.test->ReadingPage();
        SettledView();
        const QImage screen = m_desktop.Screenshot();
        double best = std::numeric_limits<double>::max();
        std::size_t chosen = 0;
        for (std::size_t k = 0; k < CandidatesPerGroup; ++k) {
            CandidateButton& radio = on ? page.OnButton(k) : page.KunButton(k);
            const QRect onScreen(InView(radio.mapTo(m_copies.test.get(), QPoint(0, 0))), radio.size());
            const double difference = Difference(screen.copy(onScreen), m_copies.Radio(radio, text));
            if (difference < best) {
                best = difference;
                chosen = k;
            }
        }
        const QWidget& radio = on ? page.OnButton(chosen) : page.KunButton(chosen);
        m_desktop.Click(InView(radio.mapTo(m_copies.test.get(), QPoint(6, radio.height() / 2))));
    }

    void TakeTest(const std::vector<std::uint16_t>& taught)
    {
        Press(m_copies.category->TestButton(), *m_copies.category);
        Pause(600ms);
        bool firstWriting = true;
        bool firstReading = true;
        for (int question = 0; question < 40; ++question) {
            const auto [screen, id] = Recognise(taught);
            if (screen == Screen::Category) {
                Say(QStringLiteral("test: over after %1 questions").arg(question));
                m_desktop.Save(QStringLiteral("after-test"));
                return;
            }
            TestView& test = *m_copies.test;
            if (screen == Screen::Writing) {
                Say(QStringLiteral("test: write %1").arg(id));
                if (std::exchange(firstWriting, false)) {
                    m_desktop.Save(QStringLiteral("test-writing"));
                }
                Write(id, test.WritingPage().Input(), test);
                SettledView();
            } else {
                Say(QStringLiteral("test: readings of %1").arg(id));
                if (std::exchange(firstReading, false)) {
                    m_desktop.Save(QStringLiteral("test-reading"));
                }
                const auto character = GetDatabase().LoadCharacter(id);
                PickReading(true, Shown(character->GetOnReading()));
                PickReading(false, Shown(character->GetKunReading()));
            }
            Pause(300ms);
            Press(test.NextButton(), test);
            Pause(500ms);
        }
        m_desktop.Save(QStringLiteral("test-never-ended"));
        Fail(QStringLiteral("the test did not end"));
    }

    void CloseProgram()
    {
        // File, then its last item, Exit.
        m_desktop.Click(m_main.topLeft() + QPoint(14, m_bar / 2));
        Pause(400ms);
        m_desktop.Save(QStringLiteral("file-menu"));
        m_desktop.Key(QStringLiteral("Up"));
        m_desktop.Key(QStringLiteral("Return"));
        if (!m_process->waitForFinished(30000)) {
            Fail(QStringLiteral("the program did not end after Exit"));
        }
        if (m_process->exitStatus() != QProcess::NormalExit || m_process->exitCode() != NormalExitCode) {
            Fail(QStringLiteral("the program ended with %1").arg(m_process->exitCode()));
        }
        Say(QStringLiteral("closed with exit code 0"));
    }

    QString ConfigText() const
    {
        QFile config(m_artifacts + QStringLiteral("/data/Harunami/config.xml"));
        config.open(QIODevice::ReadOnly);
        return QString::fromUtf8(config.readAll());
    }

    void CheckProgress(const std::vector<std::uint16_t>& taught)
    {
        const QString config = ConfigText();
        QString learned;
        for (const std::uint16_t id : taught) {
            learned += QStringLiteral("<Character id=\"%1\"/>").arg(id);
        }
        const QString expected =
            QStringLiteral("<Progress categoryId=\"%1\"><Learned>%2</Learned><Untested/>")
                .arg(Grade1)
                .arg(learned);
        if (!config.contains(QStringLiteral("currentUser=\"Learner\"")) || !config.contains(expected)) {
            Fail(QStringLiteral("config.xml does not hold the progress %1:\n%2").arg(expected, config));
        }
        // Each learned character is scheduled for review from the save on.
        for (const std::uint16_t id : taught) {
            if (!config.contains(QStringLiteral("<Review id=\"%1\" due=").arg(id))) {
                Fail(QStringLiteral("config.xml has no review of character %1:\n%2").arg(id).arg(config));
            }
        }
        Say(QStringLiteral("config.xml holds the five characters as learned and scheduled"));
    }

    void StartAgain()
    {
        const QString before = ConfigText();
        StartProgram();
        const QRect main = Window(MainTitle);
        Say(QStringLiteral("second start: the main window after %1 ms").arg(m_started.elapsed()));
        m_main = main;
        Pause(300ms);
        m_desktop.Save(QStringLiteral("second-start"));
        if (ConfigText() != before) {
            Fail(QStringLiteral("starting again changed config.xml"));
        }
        CloseProgram();
    }

    QString m_program;
    QString m_artifacts;
    E2e::Desktop m_desktop;
    Copies m_copies;
    std::unique_ptr<QProcess> m_process;
    QElapsedTimer m_started;
    QRect m_main;
    int m_bar = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <program> <database> <artifacts>\n", argv[0]);
        return 2;
    }
    try {
        Scenario scenario(QString::fromLocal8Bit(argv[1]), argv[2], QString::fromLocal8Bit(argv[3]));
        scenario.Run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "e2e: FAILED: %s\n", error.what());
        return 1;
    }
    Say(QStringLiteral("passed"));
    return 0;
}
