// SPDX-License-Identifier: MIT
#include "app/views/StrokeJudge.h"

#include "app/canvas/InputCanvas.h"

#include <algorithm>

namespace Harunami {

namespace {
constexpr std::uint32_t SamplesPerStroke = 128;

// Narrows without a check, so the sides and the position must lie between 0 and 65535; a negative
// value would wrap round to a large one.
HarunamiCommon::Rect16 ToRect16(const QRect& rect)
{
    return {static_cast<std::uint16_t>(rect.left()), static_cast<std::uint16_t>(rect.top()),
            static_cast<std::uint16_t>(rect.width()), static_cast<std::uint16_t>(rect.height())};
}
} // namespace

void StrokeJudge::SetVariant(const HarunamiCommon::ElementVariant* variant, const InputCanvas& canvas)
{
    m_variant = variant;
    // Templates compares the canvas size and not the variant, so without this a new variant on an
    // unchanged square would be judged by the old reference.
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
    // Points into the member, so it holds until the next rebuild or SetVariant.
    return &*m_templates;
}

std::optional<HarunamiCommon::StrokeVerdict> StrokeJudge::JudgeNewestStroke(InputCanvas& canvas)
{
    const std::size_t count = canvas.StrokeCount();
    if (count == 0) {
        return std::nullopt;
    }
    const HarunamiCommon::StrokeTemplateSet* templates = Templates(canvas);
    // Copied before the stroke can be removed below, because the mistake is drawn from it.
    const HarunamiCommon::Polyline drawn = canvas.CopyCurrentStroke();
    HarunamiCommon::StrokeVerdict verdict;
    verdict.strokeIndex = count - 1;
    if (templates != nullptr) {
        verdict = HarunamiCommon::JudgeDrawnStroke(*templates, drawn, count - 1);
    }
    if (!(verdict.score == 1.0f)) {
        canvas.RemoveLastStroke();
        // The index is capped at the variant's stroke count: on a variant of 5 strokes a seventh
        // one has index 6 and is passed as 5, one past the last reference stroke.
        if (m_explaining && m_variant != nullptr) {
            canvas.ShowMistake(
                drawn, *m_variant,
                static_cast<std::uint16_t>(std::min<std::size_t>(count - 1, m_variant->GetStrokeCount())));
        }
    }
    return verdict;
}

QString MistakeSentence(const HarunamiCommon::StrokeVerdict& verdict)
{
    return QString::fromStdString(HarunamiCommon::DescribeVerdict(verdict));
}

} // namespace Harunami
