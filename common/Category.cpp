// SPDX-License-Identifier: MIT
#include "common/Category.h"

#include "common/Geometry.h"
#include "common/RecordText.h"

namespace HarunamiCommon {

void Category::SetName(std::string_view text)
{
    m_name = Detail::RecordText(text);
}

std::uint16_t Category::GetCharacterCount() const
{
    return static_cast<std::uint16_t>(m_characterIds.size());
}

// After ids 7 and 9 are added, index 1 gives 9 and index 2 throws.
std::uint16_t Category::GetCharacterId(std::uint16_t index) const
{
    return Detail::CheckedAt(m_characterIds, index);
}

// Duplicates are kept, and the order of the calls becomes the order GetCharacterId indexes.
void Category::AddCharacterId(std::uint16_t id)
{
    m_characterIds.push_back(id);
}

} // namespace HarunamiCommon
