// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QString>
#include <QVersionNumber>

class QLabel;
class QPushButton;

namespace Harunami {

// The About box: the program's name and version, links to the maker's web site and support address, and
// the credits of the character data.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    // A dialog owned by owner showing version and the two links; an empty one is left out.
    AboutDialog(QWidget* owner, QVersionNumber version, QString webSite, QString supportAddress);

    // The controls, in reading order.
    QLabel& Icon() const { return *m_icon; }
    QLabel& NameLabel() const { return *m_name; }
    QLabel& VersionLabel() const { return *m_version; }
    QLabel& CreditsLabel() const { return *m_credits; }
    QLabel& WebSiteLabel() const { return *m_webSite; }
    QLabel& SupportLabel() const { return *m_support; }
    QPushButton& OkButton() const { return *m_ok; }

private:
    QLabel* m_icon = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_credits = nullptr;
    QLabel* m_webSite = nullptr;
    QLabel* m_support = nullptr;
    QPushButton* m_ok = nullptr;
};

// Runs the About box modally, owned by the active window, with the build's version and the configured links.
void ShowAbout();

} // namespace Harunami
