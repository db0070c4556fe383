// SPDX-License-Identifier: MIT
#include "common/Character.h"

#include "common/RecordText.h"

namespace HarunamiCommon {

// Each setter assigns the result of one shared helper, so a later call replaces the field's
// earlier value, even with none.
void Character::SetOnReading(std::string_view text)
{
    m_onReading = Detail::RecordText(text);
}

void Character::SetKunReading(std::string_view text)
{
    m_kunReading = Detail::RecordText(text);
}

void Character::SetMeaning(std::string_view text)
{
    m_meaning = Detail::RecordText(text);
}

} // namespace HarunamiCommon
