// SPDX-License-Identifier: MIT
#pragma once

#include "common/IConfigStore.h"
#include "common/IDatabase.h"

#include <functional>
#include <memory>

namespace Harunami {

// Builds the process's database; throws DatabaseLoadException when the file cannot be opened.
using DatabaseFactory = std::function<std::unique_ptr<HarunamiCommon::IDatabase>()>;

// Builds the process's progress store; throws ConfigException when config.xml cannot be loaded.
using StoreFactory = std::function<std::unique_ptr<HarunamiCommon::IConfigStore>()>;

// The process's database, created on the first call. A creation that throws leaves nothing behind and the
// exception reaches the caller; the next call tries again. Views keep what they get and never destroy it.
HarunamiCommon::IDatabase& GetDatabase();

// The process's progress store, created on the first call with the same rule as GetDatabase.
HarunamiCommon::IConfigStore& GetStore();

// Destroys the database, then the store; the next Get creates them anew. Called when the main window closes.
void ReleaseServices();

// Opens "database" in the working directory.
std::unique_ptr<HarunamiCommon::IDatabase> OpenDefaultDatabase();

// Loads "config.xml" in the working directory; the store takes its category count from GetDatabase().
std::unique_ptr<HarunamiCommon::IConfigStore> OpenDefaultStore();

// Replaces how the services are created, e.g. by tests; an empty factory stands for the default one.
// Services that exist already stay until ReleaseServices.
void SetServiceFactories(DatabaseFactory database, StoreFactory store);

} // namespace Harunami
