// SPDX-License-Identifier: MIT
// Start-up of the main window on the real database built with the program: the preload under the splash
// window, the store, the learner, the views, until the categories view is shown and painted.
#include "app/MainFrame.h"
#include "app/shell/Application.h"
#include "app/shell/DialogUnits.h"
#include "app/shell/Services.h"
#include "common/ConfigStore.h"
#include "common/Database.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fstream>
#include <memory>
#include <string>

namespace {

// The resident memory of this process in megabytes, from /proc.
double ResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes / 1024.0;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

// A data folder with the real database and one learner, whose settings stay out of the user's own.
class BenchFolder
{
public:
    BenchFolder()
    {
        const std::string folder = m_folder.path().toStdString();
        std::ofstream(folder + "/config.xml") << "<?xml version=\"1.0\"?>\n<Harunami><Users "
                                                 "currentUser=\"Bench\"><User name=\"Bench\"/></Users>"
                                                 "</Harunami>\n";
        qputenv("XDG_CONFIG_HOME", (folder + "/settings").c_str());
        Harunami::SetServiceFactories(
            [] { return std::make_unique<HarunamiCommon::Database>(HARUNAMI_DATABASE_FILE); },
            [folder] {
                return std::make_unique<HarunamiCommon::ConfigStore>(
                    folder + "/config.xml",
                    []() -> HarunamiCommon::IDatabase& { return Harunami::GetDatabase(); });
            });
    }
    ~BenchFolder()
    {
        Harunami::ReleaseServices();
        Harunami::SetServiceFactories({}, {});
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

private:
    QTemporaryDir m_folder;
};

// From the creation of the main window (the database not yet open) to the categories view painted.
void StartToCategoriesView(benchmark::State& state)
{
    BenchFolder folder;
    const QRect firstRect = Harunami::FirstMainWindowRect(Harunami::DialogFontBaseUnits());
    double resident = 0;
    for (auto _ : state) {
        std::unique_ptr<Harunami::MainFrame> frame = Harunami::MainFrame::Create(firstRect);
        if (!frame) {
            state.SkipWithError("the main window refused its creation");
            return;
        }
        frame->repaint();
        QApplication::processEvents();
        state.PauseTiming();
        resident = std::max(resident, ResidentMegabytes());
        frame->close();
        frame.reset();
        QApplication::processEvents();
        Harunami::ReleaseServices();
        state.ResumeTiming();
    }
    state.counters["resident_mb"] = resident;
}
BENCHMARK(StartToCategoriesView)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
