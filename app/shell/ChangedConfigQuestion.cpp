// SPDX-License-Identifier: MIT
#include "app/shell/ChangedConfigQuestion.h"

#include "app/shell/MessageBox.h"

#include <QDir>
#include <QFile>

namespace Harunami {

using HarunamiCommon::ChangedOnDiskChoice;

// Builds one yes/no question from the file's path, shows it over the owner and turns the button
// pressed into the choice handed back to the caller.
HarunamiCommon::ChangedOnDiskChoice AskAboutChangedConfig(QWidget* owner, const std::filesystem::path& file)
{
    const QString path = QDir::toNativeSeparators(QFile::decodeName(file.c_str()));
    const QString name = QFile::decodeName(file.filename().c_str());
    // Both names go in through one arg call, so a path that itself contains "%2" is shown as it
    // is; chained calls would replace it.
    const QString text = QStringLiteral("%1 was changed by another program since Harunami read it.\n\n"
                                        "Save your progress over it? The other version is kept beside it as "
                                        "%2.bak-<date and time>. With No, nothing is saved now.")
                             .arg(path, name);
    const MessageResult answer =
        ShowMessageBox(owner, text, QStringLiteral("Harunami"), MessageIcon::Question, MessageButtons::YesNo);
    // Every result other than Yes counts as DoNotSave, so the file is overwritten only on an
    // explicit Yes.
    return answer == MessageResult::Yes ? ChangedOnDiskChoice::KeepOtherVersionAndSave
                                        : ChangedOnDiskChoice::DoNotSave;
}

} // namespace Harunami
