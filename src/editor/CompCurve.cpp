/*
 * Holds the compressor's curve maths and the bracket around a ratio edit. compStaticCurve works in
 * dB relative to the threshold and adds the resulting gain to the input. CompParams looks its
 * parameters up once in bind and skips missing ones. An edit runs beginRatioEdit, setRatio as
 * often as needed, then endRatioEdit, which closes the gestures in reverse order.
 */
#include "editor/CompCurve.h"

#include "processor/ProcessorFace.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
float compStaticCurve (int c, float inDb, float thresholdDb, float ratio)
{
    const float e = inDb - thresholdDb;
    const float r = std::max (ratio, 1.0f);
    float gain = 0.0f;
    if (c == 2 || c >= 4)
    {
        float y = e;
        if (e >= 4.0f * r)
        {
            y = e / r;
        }
        else if (e > -4.0f)
        {
            const float k = (r - 1.0f) / 16.0f;
            // Solves k(y + 4)^2 + (y + 4) = e + 4, which meets the straight lines at both ends of
            // the knee. For ratio 4 at the threshold, k = 3/16 and y = -1.33; at e = 16 it gives
            // 4, the same as e / r. At ratio 1, k is 0 and the division has to be avoided.
            y = k == 0.0f ? e : (std::sqrt (1.0f + 4.0f * k * (e + 4.0f)) - 1.0f) / (2.0f * k) - 4.0f;
        }
        gain = y - e;
    }
    else
    {
        // Quadratic from -4 to 4 dB: at the threshold q is 1, so ratio 4 already takes off 0.75
        // dB, and at e = 4 it reaches 4 and joins the line q = e.
        const float q = e <= -4.0f ? 0.0f : (e < 4.0f ? (e + 4.0f) * (e + 4.0f) / 16.0f : e);
        gain = -(1.0f - 1.0f / r) * q;
    }
    // An input of minus infinity makes y - e NaN in the first branch; with the gain zeroed, the
    // clamp returns -60.
    if (! std::isfinite (gain))
        gain = 0.0f;
    return std::clamp (inDb + gain, -60.0f, 0.0f);
}

float compStaticCurve (const juce::RangedAudioParameter* character, float inDb, float thresholdDb, float ratio)
{
    const int c = character != nullptr ? juce::roundToInt (character->convertFrom0to1 (character->getValue())) : 0;
    return compStaticCurve (c, inDb, thresholdDb, ratio);
}

juce::String ratioText (float ratio)
{
    const float nearest = std::round (ratio);
    const auto number = std::abs (ratio - nearest) <= 0.01f ? juce::String (static_cast<int> (nearest)) : juce::String (ratio, 1);
    return number + ":1";
}

void CompParams::bind (ProcessorFace& p)
{
    processor = &p;
    auto& tree = p.getParameterTree();
    on = tree.getParameter ("comp_on");
    amount = tree.getParameter ("comp");
    character = tree.getParameter ("comp_character");
    ratio = tree.getParameter ("comp_ratio");
    threshold = tree.getParameter ("comp_threshold");
    editing = false;
}

float CompParams::value (const juce::RangedAudioParameter* p, float fallback) const
{
    return p != nullptr ? p->convertFrom0to1 (p->getValue()) : fallback;
}

void CompParams::beginRatioEdit()
{
    if (processor != nullptr)
        processor->getWorkspace().beginGesture ({});
    if (on != nullptr)
    {
        on->beginChangeGesture();
        on->setValueNotifyingHost (1.0f);
    }
    if (ratio != nullptr)
    {
        ratio->beginChangeGesture();
        ratio->setValueNotifyingHost (ratio->getValue());
    }
    editing = true;
}

void CompParams::setRatio (float newRatio)
{
    if (ratio == nullptr)
        return;
    const float normalised = ratio->convertTo0to1 (std::clamp (newRatio, 1.5f, 10.0f));
    if (normalised != ratio->getValue())
        ratio->setValueNotifyingHost (normalised);
}

void CompParams::endRatioEdit()
{
    if (ratio != nullptr)
        ratio->endChangeGesture();
    if (on != nullptr)
        on->endChangeGesture();
    if (processor != nullptr)
        processor->getWorkspace().endGesture();
    editing = false;
}
} // namespace tonewell
