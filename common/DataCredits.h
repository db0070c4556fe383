// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string_view>

namespace HarunamiCommon {

// One data source the database and details file are made from, with the credit its licence asks for.
struct DataCredit
{
    std::string_view what;   // what the program takes from it
    std::string_view source; // its name
    std::string_view sourceLink;
    std::string_view holder;
    std::string_view licence;
    std::string_view licenceLink;
};

// Every data source, for the About box and anywhere else the credits are shown; the README names the
// same.
std::span<const DataCredit> DataCredits();

} // namespace HarunamiCommon
