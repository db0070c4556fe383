// SPDX-License-Identifier: MIT
#pragma once

#include "app/shell/Services.h"

#include <QString>

namespace HarunamiCommon {
class Database;
}

namespace HarunamiTest {

// The process's services made by the given factories while this object lives; before and after it, none
// exist and the default factories are back. An empty factory stands for the default one.
class ScopedServices
{
public:
    explicit ScopedServices(Harunami::DatabaseFactory database, Harunami::StoreFactory store = {});
    ~ScopedServices();
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;
};

// The real database built with the program ($HARUNAMI_DATABASE), opened and preloaded once as at start-up;
// null when it has not been built. Tests that need it skip without it.
HarunamiCommon::Database* SharedRealDatabase();

// Where the real database is looked for.
QString RealDatabaseFile();

} // namespace HarunamiTest
