// SPDX-License-Identifier: MIT
#pragma once

#include "app/shell/Services.h"

#include <QString>
#include <string>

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

// The details file the process opens while this object lives, instead of "details.sqlite" in the working
// folder; an empty name stands for a missing file. Whatever was opened is closed before and after.
class ScopedDetails
{
public:
    explicit ScopedDetails(std::string fileName);
    ~ScopedDetails();
    ScopedDetails(const ScopedDetails&) = delete;
    ScopedDetails& operator=(const ScopedDetails&) = delete;
};

// Where the real details file is looked for ($HARUNAMI_DETAILS); empty when it has not been built.
QString RealDetailsFile();

} // namespace HarunamiTest
