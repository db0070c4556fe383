// SPDX-License-Identifier: MIT
#pragma once

#include "common/Character.h"
#include "common/IDatabase.h"

#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>

class QWidget;

namespace Harunami {

// A page of the test view that asks one kind of question about a character and reports the answer to the
// view with VN_ANSWER_RIGHT or VN_ANSWER_WRONG, once per question.
class TestPage
{
public:
    // Releases what the page owns.
    virtual ~TestPage() = default;
    // Prepares and shows a new question about character; the page keeps its own copy of the record.
    // Throws DatabaseLoadException when what the question needs cannot be read.
    virtual void SetCharacter(const HarunamiCommon::Character& character) = 0;
    // Whether the question has been answered completely, so that the learner may go on.
    virtual bool IsAnswered() const = 0;
    // The page's window: shown, hidden and focused by the view, and the sender of the page's results.
    virtual QWidget& Window() = 0;
    virtual const QWidget& Window() const = 0;
};

// What a reading shows when there is none: "N/A".
QString NotAvailableText();

// A database text as the learner sees it: its bytes in the local 8-bit encoding (UTF-8 in our database).
QString DisplayText(const std::string& text);

// A placeholder's rectangle made square with the longer of its sides, keeping its top-left corner.
QRect SquaredRect(const QRect& rect);

// The character record with this id; throws DatabaseLoadException when the database gives none.
std::unique_ptr<HarunamiCommon::Character> LoadQuestionCharacter(HarunamiCommon::IDatabase& database,
                                                                 std::uint16_t id);

// The element with this id, with at least the variant a question draws. A damaged record, including a
// composition that names a missing variant, throws DatabaseLoadException.
std::unique_ptr<HarunamiCommon::Element> LoadQuestionElement(HarunamiCommon::IDatabase& database,
                                                             std::uint16_t id);

// The process's database for a test view or page being created, or null after showing the failure in an
// error box owned by owner. Nothing is closed: the view tries again when it needs the database.
HarunamiCommon::IDatabase* TakeDatabase(QWidget& owner);

} // namespace Harunami
