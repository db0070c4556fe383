// SPDX-License-Identifier: MIT
#include "app/shell/DetailsService.h"

#include "app/shell/Services.h"
#include "common/CharacterDetails.h"
#include "common/DetailsReader.h"
#include "common/SearchIndex.h"

#include <QApplication>
#include <QCursor>
#include <optional>

namespace Harunami {

namespace {
// One user-interface thread uses these, so no lock is taken.
struct DetailsSlots
{
    // When empty, OpenDefaultDetails is used.
    DetailsFactory factory;
    std::unique_ptr<HarunamiCommon::DetailsReader> reader;
    // Once set, opening is not tried again until ReleaseDetails clears it.
    std::optional<std::string> failure;
    std::unique_ptr<HarunamiCommon::SearchIndex> index;
};

DetailsSlots& Slots()
{
    // Made at the first call, so it does not depend on the order in which other globals are set
    // up.
    static DetailsSlots state;
    return state;
}

// The wait cursor while this lives.
class WaitCursor
{
public:
    // Qt stacks override cursors, so each one set needs exactly one restore; the destructor gives
    // it even when an exception leaves the scope.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
} // namespace

HarunamiCommon::DetailsReader* GetDetails()
{
    DetailsSlots& state = Slots();
    // The file is tried once, and later calls return the same reader or null. Only
    // DetailsUnavailableException is kept as a failure; others reach the caller and leave the next
    // call free to try again.
    if (!state.reader && !state.failure) {
        try {
            state.reader = state.factory ? state.factory() : OpenDefaultDetails();
            if (!state.reader) {
                state.failure = "no details file";
            }
        } catch (const HarunamiCommon::DetailsUnavailableException& error) {
            state.failure = error.what();
        }
    }
    return state.reader.get();
}

std::string DetailsFailure()
{
    return Slots().failure.value_or(std::string());
}

void MarkDetailsDamaged(const std::string& reason)
{
    DetailsSlots& state = Slots();
    // This destroys the reader, so pointers from earlier GetDetails calls must not be used
    // afterwards. An index already built stays.
    state.reader.reset();
    state.failure = reason;
}

const HarunamiCommon::SearchIndex& GetSearchIndex()
{
    DetailsSlots& state = Slots();
    // Built at the first request and then kept; the reference stays good until ReleaseDetails.
    if (!state.index) {
        const WaitCursor wait;
        HarunamiCommon::IDatabase& database = GetDatabase();
        try {
            state.index = std::make_unique<HarunamiCommon::SearchIndex>(
                HarunamiCommon::SearchIndex::Build(database, GetDetails()));
        } catch (const HarunamiCommon::DetailsUnavailableException& error) {
            // Details that fail during the build are given up for good, and the index is built
            // again from the database alone, so a search still works.
            MarkDetailsDamaged(error.what());
            state.index = std::make_unique<HarunamiCommon::SearchIndex>(
                HarunamiCommon::SearchIndex::Build(database, nullptr));
        }
    }
    return *state.index;
}

void ReleaseDetails()
{
    DetailsSlots& state = Slots();
    // Everything returns to the untried state except the factory, so the next GetDetails opens the
    // file anew.
    state.index.reset();
    state.reader.reset();
    state.failure.reset();
}

std::unique_ptr<HarunamiCommon::DetailsReader> OpenDefaultDetails()
{
    return std::make_unique<HarunamiCommon::DetailsReader>(HarunamiCommon::DetailsFileName);
}

void SetDetailsFactory(DetailsFactory factory)
{
    // A reader that is already open stays in use; the new factory counts only at the next opening,
    // so set it before first use or after ReleaseDetails.
    Slots().factory = std::move(factory);
}

} // namespace Harunami
