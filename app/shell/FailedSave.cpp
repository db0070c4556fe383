// SPDX-License-Identifier: MIT
#include "app/shell/FailedSave.h"

#include "app/shell/DataErrors.h"
#include "app/shell/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <utility>

namespace Harunami {

namespace {
// Turns failed saves into message boxes and maps the learner's answers to choices. The texts are
// built from a path and a system reason, then shown through ShowMessageBox. The copy's file is
// picked in a file dialog, unless this variable holds a replacement, which
// ScopedCopyLocationChooser puts in and takes out again.
ScopedCopyLocationChooser::Chooser g_chooser;

QString PathText(const std::filesystem::path& file)
{
    return QDir::toNativeSeparators(QFile::decodeName(file.c_str()));
}

// The system's reason as a sentence: "No space left on device."
QString ReasonText(std::error_code reason)
{
    QString text = QString::fromLocal8Bit(reason.message());
    // An empty message has no first letter to raise; the result is then just the full stop.
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    return text + QLatin1Char('.');
}
} // namespace

QString FailedSaveText(const HarunamiCommon::ConfigSaveException& error)
{
    // Both values go in through one arg call, so a "%2" inside a file name stays as it is instead
    // of being replaced by the reason.
    return QStringLiteral("Harunami could not save your progress to %1.\n\n%2")
        .arg(PathText(error.File()), ReasonText(error.Reason()));
}

FailedSaveChoice AskAboutFailedSave(QWidget* owner, const HarunamiCommon::ConfigSaveException& error,
                                    const QString& lost)
{
    // The arg call binds to the literal alone, before the two parts are joined: a "%1" in the path
    // of the first part is never filled with lost.
    const QString text = FailedSaveText(error) +
                         QStringLiteral("\n\nRetry once the cause is mended, or save a copy in another "
                                        "place.\nClose Without Saving loses %1.")
                             .arg(lost);
    switch (ShowMessageBox(owner, text, ConfigErrorTitle(), MessageIcon::Error,
                           MessageButtons::RetrySaveCopyDiscard)) {
    case MessageResult::SaveCopy:
        return FailedSaveChoice::SaveCopy;
    case MessageResult::Discard:
        return FailedSaveChoice::CloseWithoutSaving;
    // Every answer other than the two above counts as Retry, so progress is given up only on an
    // explicit Discard.
    default:
        return FailedSaveChoice::Retry;
    }
}

void ReportAutomaticSaveFailure(QWidget* owner, const HarunamiCommon::ConfigSaveException& error)
{
    const QString text = FailedSaveText(error) +
                         QStringLiteral("\n\nYour progress is kept while Harunami runs and saved again after "
                                        "your next lesson or test. This is not reported again.");
    ShowMessageBox(owner, text, ConfigErrorTitle(), MessageIcon::Warning, MessageButtons::Ok);
}

void ReportUnwritableDataFolder(QWidget* owner, const std::filesystem::path& file, std::error_code reason)
{
    // Names the folder rather than the file: for "data/a.xml" the text shows "data".
    const QString text =
        QStringLiteral("Harunami cannot save in %1.\n\n%2\n\nYou can look at your progress, but what you "
                       "learn now will not be kept.")
            .arg(PathText(file.parent_path()), ReasonText(reason));
    ShowMessageBox(owner, text, ConfigErrorTitle(), MessageIcon::Warning, MessageButtons::Ok);
}

void ReportFailedCopy(QWidget* owner, const HarunamiCommon::ConfigSaveException& error)
{
    const QString text = QStringLiteral("Harunami could not save the copy to %1.\n\n%2")
                             .arg(PathText(error.File()), ReasonText(error.Reason()));
    ShowMessageBox(owner, text, ConfigErrorTitle(), MessageIcon::Error, MessageButtons::Ok);
}

QString ChooseCopyLocation(QWidget* owner, const QString& suggested)
{
    if (g_chooser) {
        return g_chooser(owner, suggested);
    }
    return QFileDialog::getSaveFileName(owner, QStringLiteral("Save a Copy of Your Progress"), suggested,
                                        QStringLiteral("Harunami progress (*.xml)"));
}

// Takes the current chooser over before the body installs the new one. Scopes can nest, but must
// end in reverse order, or an older chooser is put back too early. An empty chooser brings the
// file dialog back for the scope's lifetime.
ScopedCopyLocationChooser::ScopedCopyLocationChooser(Chooser chooser) : m_previous(std::move(g_chooser))
{
    g_chooser = std::move(chooser);
}

ScopedCopyLocationChooser::~ScopedCopyLocationChooser()
{
    g_chooser = std::move(m_previous);
}

} // namespace Harunami
