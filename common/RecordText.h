// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace HarunamiCommon::Detail {

// A record text as kept in memory: zero-terminated, so a zero byte ends it, and never empty (none instead).
inline std::optional<std::string> RecordText(std::string_view text)
{
    const std::string_view kept = text.substr(0, text.find('\0'));
    if (kept.empty()) {
        return std::nullopt;
    }
    return std::string(kept);
}

} // namespace HarunamiCommon::Detail
