// SPDX-License-Identifier: MIT
#pragma once

#include "common/Character.h"
#include "common/IDatabase.h"

#include <QWidget>

namespace Harunami {

// A page of the test view that asks one kind of question about a character and reports the answer once per
// question, with answeredRight() or answeredWrong(). Keys it does not use go on to the test view.
class TestPage : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // Prepares and shows a new question about character; the page keeps its own copy of the record.
    // Throws DatabaseLoadException when what the question needs cannot be read.
    virtual void SetCharacter(const HarunamiCommon::Character& character) = 0;
    // Whether the question has been answered completely, so that the learner may go on.
    virtual bool IsAnswered() const = 0;
    // The control the learner starts the question on, which takes the focus when the page is shown.
    virtual QWidget& FirstControl() const = 0;

signals:
    // The question was answered right.
    void answeredRight();
    // The question was answered wrong.
    void answeredWrong();
};

// The process's database for a test view or page being created, or null after showing the failure in an
// error box owned by owner. Nothing is closed: the view tries again when it needs the database.
HarunamiCommon::IDatabase* TakeDatabase(QWidget& owner);

} // namespace Harunami
