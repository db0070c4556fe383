// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace HarunamiCommon {
class DetailsReader;
class SearchIndex;
} // namespace HarunamiCommon

namespace Harunami {

// Opens the process's details file; throws DetailsUnavailableException when it cannot be used.
using DetailsFactory = std::function<std::unique_ptr<HarunamiCommon::DetailsReader>()>;

// The process's details reader, opened on the first call; null when the file is missing or damaged, which
// is remembered (with its reason, DetailsFailure) until ReleaseDetails. The program then shows what the
// database has.
HarunamiCommon::DetailsReader* GetDetails();

// Why GetDetails gave none, for the learner; empty while details are available or not yet asked for.
std::string DetailsFailure();

// Forgets the reader after it turned out damaged while in use: the next GetDetails gives none.
void MarkDetailsDamaged(const std::string& reason);

// The search index over the process's database and, where available, its details, built on the first call
// (with the wait cursor). Throws DatabaseLoadException; a details file that fails while the index is built
// is left out as damaged.
const HarunamiCommon::SearchIndex& GetSearchIndex();

// Closes the details file and drops the index; ReleaseServices calls it before the database goes.
void ReleaseDetails();

// Opens "details.sqlite" in the working directory.
std::unique_ptr<HarunamiCommon::DetailsReader> OpenDefaultDetails();

// Replaces how the details file is opened, e.g. by tests; an empty factory stands for the default one.
void SetDetailsFactory(DetailsFactory factory);

} // namespace Harunami
