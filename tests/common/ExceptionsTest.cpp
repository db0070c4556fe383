// SPDX-License-Identifier: MIT
#include "common/Exceptions.h"

#include <gtest/gtest.h>

using namespace HarunamiCommon;

// Throws two exception types, each with its own message, and catches them as std::exception, so
// both the base class and the text from what() are checked.
TEST(ExceptionsTest, CarryTheirMessageAndAreStandardExceptions)
{
    try {
        throw DatabaseLoadException("Unable to open database");
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Unable to open database");
    }
    try {
        throw ConfigException("Unable to save config");
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Unable to save config");
    }
}
