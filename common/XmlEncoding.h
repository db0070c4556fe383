// SPDX-License-Identifier: MIT
#pragma once

#include <pugixml.hpp>

namespace HarunamiCommon {

// The encoding to write a parsed document back in, so that it reads back as it is held now, and the
// declaration that goes with it. A Latin-1 document holding a text Latin-1 cannot hold (a name in kana)
// becomes UTF-8. Without a byte order mark an 8-bit file is read in the encoding its leading declaration
// names; a declaration that would name another encoding than the one written is replaced by a plain one,
// and a file without a declaration is written as UTF-8.
void ChooseXmlEncoding(pugi::xml_document& xml, pugi::xml_encoding& encoding, bool byteOrderMark);

} // namespace HarunamiCommon
