// SPDX-License-Identifier: MIT
#include "support/ScopedServices.h"

#include "app/shell/DetailsService.h"
#include "common/Database.h"
#include "common/DetailsReader.h"
#include "common/Exceptions.h"

#include <QFileInfo>
#include <memory>
#include <utility>

namespace HarunamiTest {

// Swaps the process-wide factories for services and for the details file while an object lives,
// and finds the real data files through environment variables. Both scopes release what exists
// before they change a factory, so nothing built by the old one is still in use under the new one.
ScopedServices::ScopedServices(Harunami::DatabaseFactory database, Harunami::StoreFactory store)
{
    Harunami::ReleaseServices();
    Harunami::SetServiceFactories(std::move(database), std::move(store));
}

ScopedServices::~ScopedServices()
{
    Harunami::ReleaseServices();
    Harunami::SetServiceFactories({}, {});
}

QString RealDatabaseFile()
{
    return qEnvironmentVariable("HARUNAMI_DATABASE");
}

// The name is copied into the factory, which runs after this constructor has returned. An empty
// name therefore fails when the details are opened, not here.
ScopedDetails::ScopedDetails(std::string fileName)
{
    Harunami::ReleaseDetails();
    Harunami::SetDetailsFactory([fileName]() -> std::unique_ptr<HarunamiCommon::DetailsReader> {
        if (fileName.empty()) {
            throw HarunamiCommon::DetailsUnavailableException("no details file");
        }
        return std::make_unique<HarunamiCommon::DetailsReader>(fileName);
    });
}

ScopedDetails::~ScopedDetails()
{
    Harunami::ReleaseDetails();
    Harunami::SetDetailsFactory({});
}

QString RealDetailsFile()
{
    const QString file = qEnvironmentVariable("HARUNAMI_DETAILS");
    return !file.isEmpty() && QFileInfo::exists(file) ? file : QString();
}

HarunamiCommon::Database* SharedRealDatabase()
{
    // Opened on the first call and kept for the whole process. A null result is kept too, so a
    // file or variable that appears later is not noticed.
    static const std::unique_ptr<HarunamiCommon::Database> database =
        []() -> std::unique_ptr<HarunamiCommon::Database> {
        const QString file = RealDatabaseFile();
        if (file.isEmpty() || !QFileInfo::exists(file)) {
            return nullptr;
        }
        try {
            auto opened = std::make_unique<HarunamiCommon::Database>(file.toStdString());
            // Inside the try block, so a database that opens but fails to load also counts as
            // absent.
            opened->Preload(nullptr);
            return opened;
        } catch (const HarunamiCommon::DatabaseLoadException&) {
            return nullptr;
        }
    }();
    return database.get();
}

} // namespace HarunamiTest
