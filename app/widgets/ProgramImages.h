// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QPixmap>

namespace Harunami {

// The 16 x 15 image drawn beside the "Users" menu item: two learners, one behind the other.
QPixmap UsersMenuImage();

// The 16 x 15 image drawn beside the "Contents" menu item: an open book.
QPixmap ContentsMenuImage();

// The 16 x 16 icon every row of the user manager's list shows: one learner.
QIcon UserRowIcon();

} // namespace Harunami
