// SPDX-License-Identifier: MIT
#include "app/shell/Services.h"

#include "app/shell/DetailsService.h"
#include "common/ConfigStore.h"
#include "common/Database.h"

#include <stdexcept>

namespace Harunami {

namespace {
// The process-wide slots. One user-interface thread uses them, so no lock is taken.
struct ServiceSlots
{
    DatabaseFactory databaseFactory;
    StoreFactory storeFactory;
    std::unique_ptr<HarunamiCommon::IDatabase> database;
    std::unique_ptr<HarunamiCommon::IConfigStore> store;
};

ServiceSlots& Slots()
{
    static ServiceSlots slots;
    return slots;
}

// Fills slot from factory unless it holds something; a throwing factory leaves the slot empty.
template <typename Service, typename Factory, typename Default>
Service& Obtain(std::unique_ptr<Service>& slot, const Factory& factory, Default openDefault)
{
    if (!slot) {
        std::unique_ptr<Service> created = factory ? factory() : openDefault();
        if (!created) {
            throw std::logic_error("a service factory returned nothing");
        }
        slot = std::move(created);
    }
    return *slot;
}
} // namespace

HarunamiCommon::IDatabase& GetDatabase()
{
    ServiceSlots& slots = Slots();
    return Obtain(slots.database, slots.databaseFactory, OpenDefaultDatabase);
}

HarunamiCommon::IConfigStore& GetStore()
{
    ServiceSlots& slots = Slots();
    return Obtain(slots.store, slots.storeFactory, OpenDefaultStore);
}

void ReleaseServices()
{
    // The details and the search index are read with the database: they go first.
    ReleaseDetails();
    ServiceSlots& slots = Slots();
    slots.database.reset();
    slots.store.reset();
}

std::unique_ptr<HarunamiCommon::IDatabase> OpenDefaultDatabase()
{
    return std::make_unique<HarunamiCommon::Database>("database");
}

std::unique_ptr<HarunamiCommon::IConfigStore> OpenDefaultStore()
{
    return std::make_unique<HarunamiCommon::ConfigStore>(
        HarunamiCommon::ConfigStore::FileName, []() -> HarunamiCommon::IDatabase& { return GetDatabase(); });
}

void SetServiceFactories(DatabaseFactory database, StoreFactory store)
{
    ServiceSlots& slots = Slots();
    slots.databaseFactory = std::move(database);
    slots.storeFactory = std::move(store);
}

} // namespace Harunami
