// SPDX-License-Identifier: MIT
// The whole program on the offscreen platform and the real database, driven by random mouse and key events
// from a fixed seed over every view and dialog it shows, started again whenever it ends, until the events
// are spent. Fails on a data error box, a program that stops handling events, a config.xml that no longer
// loads, views or dialogs never reached, and live memory that keeps growing after the warm-up; the
// sanitizers of the build report the rest.
//
// harunami_random_run [--events N] [--seconds S] [--seed X] [--database FILE] [--growth-mib M]
// With HARUNAMI_KEEP_RUN set, the run's folder (data, config.xml, settings) stays for a look afterwards.
#include "RandomInput.h"
#include "app/MainFrame.h"
#include "app/shell/Application.h"
#include "app/views/CategoryView.h"
#include "app/views/ReadingTestPage.h"
#include "app/views/TestView.h"
#include "common/ConfigStore.h"
#include "common/Database.h"
#include "common/Exceptions.h"

#include <QApplication>
#include <QDesktopServices>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Settings
{
    RandomRun::RandomInput::Limits limits;
    std::string database = HARUNAMI_DATABASE_FILE;
    // Growth of live memory allowed from the second quarter of the events to the last.
    double growthMib = 4.0;
};

bool Parse(int argc, char** argv, Settings& settings)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const char* value = argv[i + 1];
        if (option == "--events") {
            settings.limits.events = std::strtoull(value, nullptr, 10);
        } else if (option == "--seconds") {
            settings.limits.budget = std::chrono::seconds(std::strtoll(value, nullptr, 10));
        } else if (option == "--seed") {
            settings.limits.seed = static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10));
        } else if (option == "--database") {
            settings.database = value;
        } else if (option == "--growth-mib") {
            settings.growthMib = std::strtod(value, nullptr);
        } else {
            return false;
        }
    }
    return argc % 2 == 1;
}

// A folder of the run's own, removed at the end.
class Folder
{
public:
    Folder()
    {
        std::string pattern = (fs::temp_directory_path() / "harunami-random-run-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a folder for the run");
        }
        m_path = pattern;
    }
    ~Folder()
    {
        std::error_code error;
        if (std::getenv("HARUNAMI_KEEP_RUN") == nullptr) {
            fs::remove_all(m_path, error);
        }
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// Learners to start with: Anna, current, Bob and Zoë, each with characters learned and many waiting for a
// test, so that tests keep coming although random answers fail most characters and deleting a learner
// loses all of theirs.
std::string StartingConfig(const std::string& databaseFile)
{
    HarunamiCommon::Database database(databaseFile);
    const auto progress = [&database](std::initializer_list<std::array<std::uint16_t, 3>> categories) {
        std::ostringstream xml;
        for (const auto& [id, learned, untested] : categories) {
            const auto record = database.LoadCategory(id);
            xml << "<Progress categoryId=\"" << id << "\"><Learned>";
            std::uint16_t i = 0;
            for (; i < learned && i < record->GetCharacterCount(); ++i) {
                xml << "<Character id=\"" << record->GetCharacterId(i) << "\"/>";
            }
            xml << "</Learned><Untested>";
            for (; i < learned + untested && i < record->GetCharacterCount(); ++i) {
                xml << "<Character id=\"" << record->GetCharacterId(i) << "\"/>";
            }
            xml << "</Untested></Progress>";
        }
        return xml.str();
    };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Harunami><Users currentUser=\"Anna\">"
           "<User name=\"Anna\">" +
           progress({{0, 10, 36}, {2, 8, 60}, {3, 0, 100}}) + "</User><User name=\"Bob\">" +
           progress({{1, 0, 40}, {4, 20, 100}}) + "</User><User name=\"Zo\xC3\xAB\">" +
           progress({{5, 0, 100}, {8, 0, 80}}) + "</User></Users></Harunami>\n";
}

// Whether config.xml still loads, with every learner's progress.
bool ConfigLoads(const std::string& databaseFile, std::string& problem)
{
    try {
        HarunamiCommon::Database database(databaseFile);
        HarunamiCommon::ConfigStore store(HarunamiCommon::ConfigStore::FileName, database);
        for (std::uint16_t i = 0; i < store.GetUserCount(); ++i) {
            const std::string name = store.GetUserName(i);
            if (!name.empty() && !store.OpenUser(name)) {
                problem = "learner " + name + " cannot be opened";
                return false;
            }
        }
        return true;
    } catch (const std::exception& e) {
        problem = e.what();
        return false;
    }
}

struct MemoryFigures
{
    std::size_t warmUp = 0;
    std::size_t last = 0;
    std::size_t highest = 0;
};

// The highest live heap of the second quarter of the events, once every view has been filled and every
// cache has met its characters, and of the last quarter.
MemoryFigures Memory(const RandomRun::RandomInput& input)
{
    MemoryFigures figures;
    const std::uint64_t events = input.Events();
    for (const auto& [at, bytes] : input.HeapSamples()) {
        if (at > events / 4 && at <= events / 2) {
            figures.warmUp = std::max(figures.warmUp, bytes);
        }
        if (at >= events - events / 4) {
            figures.last = std::max(figures.last, bytes);
        }
        figures.highest = std::max(figures.highest, bytes);
    }
    return figures;
}

double Mib(std::size_t bytes)
{
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// Qt's own complaints by text, counted instead of printed: the offscreen platform has no keyboard grab and
// no window raising, and thousands of random events give thousands of such lines.
std::map<std::string, int>& QtMessages()
{
    static std::map<std::string, int> messages;
    return messages;
}

void CountQtMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtFatalMsg) {
        std::cerr << "Qt fatal: " << text.toStdString() << "\n";
        std::abort();
    }
    ++QtMessages()[text.left(80).toStdString()];
}

} // namespace

int main(int argc, char** argv)
{
    Settings settings;
    if (!Parse(argc, argv, settings)) {
        std::cerr << "usage: " << argv[0]
                  << " [--events N] [--seconds S] [--seed X] [--database FILE] [--growth-mib M]\n";
        return 2;
    }
    if (!fs::exists(settings.database)) {
        std::cerr << "no database at " << settings.database << "\n";
        return 2;
    }
    settings.database = fs::absolute(settings.database).string();
    const Folder folder;
    const fs::path data = folder.Path() / "data";
    fs::create_directories(data);
    fs::create_directories(folder.Path() / "settings");
    fs::create_directories(folder.Path() / "runtime");
    // The program's settings (window placement) go to the run's folder, not the user's.
    ::setenv("XDG_CONFIG_HOME", (folder.Path() / "settings").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    fs::copy_file(settings.database, data / "database");
    std::ofstream(data / HarunamiCommon::ConfigStore::FileName) << StartingConfig(settings.database);
    fs::current_path(data);

    qInstallMessageHandler(CountQtMessage);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Harunami"));
    QApplication::setOrganizationName(QStringLiteral("Harunami"));

    // The fonts of kana and kanji are loaded the first time such text is drawn, some megabytes at once;
    // drawn here first, that load is not taken for growth in the middle of the run.
    {
        QImage picture(64, 64, QImage::Format_ARGB32);
        QPainter painter(&picture);
        painter.drawText(picture.rect(), QStringLiteral("\u3072\u3089\u30AB\u30BF\u6F22\u5B57"));
    }
    // Qt keeps the pixmaps of its style in a cache of up to 10 MiB, which the run's many sizes and states of
    // controls fill slowly over hundreds of thousands of events; at 1 MiB it cannot hide a leak.
    QPixmapCache::setCacheLimit(1024);
    QPointer<Harunami::MainFrame> frame;
    RandomRun::RandomInput input(settings.limits, [&frame]() -> QWidget* { return frame.data(); });
    for (const char* scheme : {"file", "http", "https", "mailto"}) {
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &input, "OpenUrl");
    }
    Harunami::StartupOptions options;
    options.instanceDirectory = QString::fromStdString((folder.Path() / "runtime").string());
    options.createMainWindow = [&frame, &settings](const QRect& firstRect) -> std::unique_ptr<QWidget> {
        std::unique_ptr<Harunami::MainFrame> created = Harunami::MainFrame::Create(firstRect);
        frame = created.get();
        if (created) {
            // The program's own draws (retests, reading candidates) follow the run's seed too.
            const std::uint32_t seed = settings.limits.seed;
            created->Category().SetSeedSource([seed] { return seed; });
            created->Test().ReadingPage().SetSeedSource([seed] { return seed + 1; });
        }
        return created;
    };

    input.Start();
    int starts = 0;
    // The live heap whenever the program has ended and the next start has not begun: what a run leaves.
    std::vector<std::size_t> betweenStarts;
    while (!input.Finished() && starts < 10000) {
        Harunami::StartApplication(options);
        ++starts;
        betweenStarts.push_back(RandomRun::LiveHeapBytes());
    }

    std::vector<std::string> failures;
    std::string problem;
    if (!ConfigLoads(settings.database, problem)) {
        failures.push_back("config.xml does not load after the run: " + problem);
    }
    if (input.OutOfTime() || input.Events() < settings.limits.events) {
        failures.push_back("only " + std::to_string(input.Events()) + " events in the time allowed");
    }
    for (const auto& [title, count] : input.MessageBoxes()) {
        if (title == "Harunami Database Error" || title == "Harunami Configuration Error") {
            failures.push_back(std::to_string(count) + " boxes \"" + title + "\" on the real files");
        }
    }
    const std::set<std::string> expected = {"CategoriesView",
                                            "CategoryView",
                                            "LessonView",
                                            "TestView/WritingTestPage",
                                            "TestView/ReadingTestPage",
                                            "UserManagerDialog",
                                            "AddUserDialog",
                                            "KanjiInfoDialog",
                                            "AboutDialog",
                                            "QMenu"};
    for (const std::string& kind : expected) {
        if (input.EventsByWindow().count(kind) == 0) {
            failures.push_back("no event reached " + kind);
        }
    }
    const MemoryFigures memory = Memory(input);
    const double growth = Mib(memory.last) - Mib(memory.warmUp);
    if (growth > settings.growthMib) {
        failures.push_back("live memory grew by " + std::to_string(growth) +
                           " MiB from the second quarter of the events to the last");
    }
    if (input.LongestPause() > std::chrono::seconds(30)) {
        failures.push_back("the program handled no event for " +
                           std::to_string(input.LongestPause().count()) + " ms");
    }

    std::cout << "random run: seed " << settings.limits.seed << ", " << input.Events() << " events in "
              << input.Actions() << " actions, " << starts << " program starts, longest pause "
              << input.LongestPause().count() << " ms\n";
    for (const auto& [kind, count] : input.EventsByWindow()) {
        std::cout << "  " << kind << ": " << count << " events\n";
    }
    for (const auto& [title, count] : input.MessageBoxes()) {
        std::cout << "  message box \"" << title << "\": " << count << "\n";
    }
    int opened = 0;
    for (const auto& [url, count] : input.OpenedUrls()) {
        opened += count;
    }
    std::cout << "  addresses opened: " << opened << " (" << input.OpenedUrls().size() << " different)\n";
    std::cout << "  live heap: second quarter high " << Mib(memory.warmUp) << " MiB, last quarter high "
              << Mib(memory.last) << " MiB (growth " << growth << " MiB, allowed " << settings.growthMib
              << "), highest " << Mib(memory.highest) << " MiB, " << input.HeapSamples().size()
              << " samples\n";
    if (!betweenStarts.empty()) {
        std::cout << "  live heap after each end of the program: first " << Mib(betweenStarts.front())
                  << " MiB, last " << Mib(betweenStarts.back()) << " MiB, highest "
                  << Mib(*std::max_element(betweenStarts.begin(), betweenStarts.end())) << " MiB\n";
    }
    // The live heap over the run, at about twenty points.
    std::cout << "  live heap by events:";
    const std::size_t every = std::max<std::size_t>(1, input.HeapSamples().size() / 20);
    for (std::size_t i = 0; i < input.HeapSamples().size(); i += every) {
        const auto& [at, bytes] = input.HeapSamples()[i];
        std::cout << " " << at << ":" << static_cast<int>(Mib(bytes) * 10.0) / 10.0;
    }
    std::cout << " MiB\n";
    for (const auto& [text, count] : QtMessages()) {
        std::cout << "  Qt said " << count << " times: " << text << "\n";
    }
    for (const std::string& failure : failures) {
        std::cout << "FAILED: " << failure << "\n";
    }
    return failures.empty() ? 0 : 1;
}
