// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

namespace Harunami {

// The two images of the categories list, by their index in the row.
enum class FolderImage : int
{
    Closed = 0, // nothing of the category learned yet
    Open = 1,   // at least one character learned
};

// A 16 × 16 folder picture on a transparent background, so the list's own background shows around it.
QImage MakeFolderImage(FolderImage which);

} // namespace Harunami
