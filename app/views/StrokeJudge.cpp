// SPDX-License-Identifier: MIT
#include "app/views/StrokeJudge.h"

#include "app/canvas/InputCanvas.h"

namespace Harunami {

namespace {
constexpr std::uint32_t SamplesPerStroke = 128;

HarunamiCommon::Rect16 ToRect16(const QRect& rect)
{
    return {static_cast<std::uint16_t>(rect.left()), static_cast<std::uint16_t>(rect.top()),
            static_cast<std::uint16_t>(rect.width()), static_cast<std::uint16_t>(rect.height())};
}
} // namespace

void StrokeJudge::SetVariant(const HarunamiCommon::ElementVariant* variant, const InputCanvas& canvas)
{
    m_variant = variant;
    m_templates.reset();
    Templates(canvas);
}

const HarunamiCommon::StrokeTemplateSet* StrokeJudge::Templates(const InputCanvas& canvas)
{
    if (m_variant == nullptr) {
        return nullptr;
    }
    const HarunamiCommon::Rect16 client = ToRect16(canvas.ClientRect());
    if (!m_templates || m_templates->GetCanvasRect() != client) {
        m_templates.emplace(*m_variant, client, SamplesPerStroke);
    }
    return &*m_templates;
}

void StrokeJudge::JudgeNewestStroke(InputCanvas& canvas)
{
    const std::size_t count = canvas.StrokeCount();
    if (count == 0) {
        return;
    }
    const HarunamiCommon::StrokeTemplateSet* templates = Templates(canvas);
    const float score =
        templates != nullptr ? templates->MatchStroke(canvas.CopyCurrentStroke(), count - 1) : -1.0f;
    if (!(score == 1.0f)) {
        canvas.RemoveLastStroke();
    }
}

} // namespace Harunami
