// SPDX-License-Identifier: MIT
#pragma once

#include "common/Geometry.h"
#include "common/StrokeMatching.h"
#include "common/StrokeVerdict.h"

#include <QString>
#include <optional>

namespace Harunami {

class InputCanvas;

// Judges the strokes the learner writes on the writing square against the reference strokes of one variant,
// as the lesson and the writing page both do. The reference is prepared for the square's client area and made
// again when the square has changed its size, which scales the strokes on it too.
class StrokeJudge
{
public:
    // Judges against variant from now on (not owned: it must outlive its use here); null judges nothing.
    void SetVariant(const HarunamiCommon::ElementVariant* variant, const InputCanvas& canvas);

    // Whether a rejected stroke is explained: shown in red over the expected stroke before it goes. Without,
    // it simply vanishes.
    void SetExplaining(bool explaining) { m_explaining = explaining; }
    bool Explaining() const { return m_explaining; }

    // Judges the newest stroke on canvas as the stroke of its index, and drops it unless the matcher accepts
    // it with exactly 1.0; any other score, one that is not a number included, rejects. A rejected stroke is
    // shown as a mistake on canvas while explaining. No verdict when the canvas holds no stroke.
    std::optional<HarunamiCommon::StrokeVerdict> JudgeNewestStroke(InputCanvas& canvas);

    // The reference for canvas as it is now; null without a variant.
    const HarunamiCommon::StrokeTemplateSet* Templates(const InputCanvas& canvas);

private:
    const HarunamiCommon::ElementVariant* m_variant = nullptr;
    std::optional<HarunamiCommon::StrokeTemplateSet> m_templates;
    bool m_explaining = true;
};

// The learner's sentence for a verdict ("Too short"); empty for an accepted stroke.
QString MistakeSentence(const HarunamiCommon::StrokeVerdict& verdict);

} // namespace Harunami
