// SPDX-License-Identifier: MIT
#pragma once

#include "app/shell/ModalDialog.h"

#include <QString>
#include <QVersionNumber>

namespace Harunami {

// The About box: the program's name and version, links to the maker's web site and support address, and
// the credits of the character data.
class AboutDialog : public ModalDialog
{
public:
    // Control ids of the dialog.
    enum ControlId
    {
        IconId = 1084,
        NameId = 1063,
        VersionId = 1074,
        CreditsId = 1085,
        WebSiteId = 1065,
        SupportId = 1067,
        OkId = CommandOk,
    };

    // A dialog owned by owner showing version and the two links; an empty one is left out.
    AboutDialog(QWidget* owner, QVersionNumber version, QString webSite, QString supportAddress);

    // OK ends the dialog with 1, the cancel command with 2.
    void OnCommand(int id) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QVersionNumber m_version;
    QString m_webSite;
    QString m_supportAddress;
    bool m_linksMade = false;
};

// Runs the About box modally, owned by the active window, with the build's version and the configured links.
void ShowAbout();

} // namespace Harunami
