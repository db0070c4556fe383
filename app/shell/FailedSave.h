// SPDX-License-Identifier: MIT
#pragma once

#include "common/Exceptions.h"

#include <QString>
#include <filesystem>
#include <functional>
#include <system_error>

class QWidget;

namespace Harunami {

// What the learner chose when the save at close failed.
enum class FailedSaveChoice
{
    Retry,              // try the same save again
    SaveCopy,           // write the progress into a file the learner picks
    CloseWithoutSaving, // give up what was not saved
};

// Where and why a save failed, in the learner's words: the file and the system's reason.
QString FailedSaveText(const HarunamiCommon::ConfigSaveException& error);

// Asks at close, in a box owned by owner, what to do about a save that failed; lost names what Close Without
// Saving gives up.
FailedSaveChoice AskAboutFailedSave(QWidget* owner, const HarunamiCommon::ConfigSaveException& error,
                                    const QString& lost);

// Tells that a save made after a change failed, and that it is tried again at the next change.
void ReportAutomaticSaveFailure(QWidget* owner, const HarunamiCommon::ConfigSaveException& error);

// Tells at start that no save can replace file, and why: the learner may look, but progress is not kept.
void ReportUnwritableDataFolder(QWidget* owner, const std::filesystem::path& file, std::error_code reason);

// Tells that the copy could not be written either.
void ReportFailedCopy(QWidget* owner, const HarunamiCommon::ConfigSaveException& error);

// Asks for the file a copy of the progress goes to, starting at suggested; empty when the learner cancelled.
QString ChooseCopyLocation(QWidget* owner, const QString& suggested);

// Puts another way of choosing the copy's file in place while it lives; for tests.
class ScopedCopyLocationChooser
{
public:
    using Chooser = std::function<QString(QWidget* owner, const QString& suggested)>;

    explicit ScopedCopyLocationChooser(Chooser chooser);
    ~ScopedCopyLocationChooser();
    ScopedCopyLocationChooser(const ScopedCopyLocationChooser&) = delete;
    ScopedCopyLocationChooser& operator=(const ScopedCopyLocationChooser&) = delete;

private:
    Chooser m_previous;
};

} // namespace Harunami
