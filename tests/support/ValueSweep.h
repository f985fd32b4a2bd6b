#pragma once

// Extreme values for every picture of an editor: every parameter at an end of its range or
// holding a value no range has (NaN, ±Inf, huge, as a corrupt state or a careless host may
// leave in it), every meter of the processor's feed at the same value, and every component
// of the editor's tree painted at sizes from nothing to wide. A paint must return: a hang
// shows as the test's timeout.
#include "PoisonedProcessor.h"
#include "processor/ProcessorFace.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tonewell::test
{
struct SweptValue
{
    const char* name;
    float raw;        // stored straight into every parameter and meter, unless an end
    float normalised; // an end of every range (0 or 1); negative: use `raw`
};

inline const std::vector<SweptValue>& sweptValues()
{
    static const std::vector<SweptValue> values = {
        { "bottom", 0.0f, 0.0f },
        { "top", 0.0f, 1.0f },
        { "zero", 0.0f, -1.0f },
        { "huge", 1.0e30f, -1.0f },
        { "minus huge", -1.0e30f, -1.0f },
        { "+inf", std::numeric_limits<float>::infinity(), -1.0f },
        { "-inf", -std::numeric_limits<float>::infinity(), -1.0f },
        { "nan", std::numeric_limits<float>::quiet_NaN(), -1.0f },
    };
    return values;
}

// Every parameter at the value; the bypass stays off, so that the editor shows its blocks.
inline void setEveryParameter (ProcessorFace& processor, const SweptValue& v)
{
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr || ranged->getParameterID() == "bypass")
            continue;
        if (v.normalised >= 0.0f)
        {
            ranged->setValueNotifyingHost (v.normalised);
            continue;
        }
        // A host handing the value over as it is, and the value read by the chain's side.
        ranged->setValueNotifyingHost (v.raw);
        if (auto* raw = processor.getParameterTree().getRawParameterValue (ranged->getParameterID()))
            raw->store (v.raw);
    }
}

inline void setEveryMeter (ProcessorFace& processor, float value)
{
    auto& m = processor.meters;
    for (auto* level : { &m.inputLevelDb, &m.litPeak, &m.litRatio, &m.gateGainDb, &m.compReductionDb, &m.driveInPeak,
                         &m.driveOutPeak, &m.ampLevelDb, &m.cabLevelDb, &m.limiterReductionDb, &m.outputLevelDb })
        level->store (value);
    processor.hostLoad.store (value);
}

inline void paintInto (juce::Component& c, int w, int h)
{
    juce::Image image (juce::Image::ARGB, std::max (w, 1), std::max (h, 1), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
}

inline void collectTree (juce::Component& c, std::vector<juce::Component*>& all)
{
    all.push_back (&c);
    for (auto* child : c.getChildren())
        collectTree (*child, all);
}

// Paints the editor whole, then every component of its tree at each size (the editor is
// laid out anew afterwards).
inline void paintEverySize (juce::Component& editor)
{
    paintInto (editor, editor.getWidth(), editor.getHeight());
    std::vector<juce::Component*> all;
    collectTree (editor, all);
    const juce::Point<int> sizes[] = { { 0, 0 }, { 1, 1 }, { 3, 3 }, { 320, 120 }, { 1400, 24 }, { 24, 700 } };
    for (auto* c : all)
    {
        if (c == &editor)
            continue;
        const auto bounds = c->getBounds();
        for (const auto& size : sizes)
        {
            c->setSize (size.x, size.y);
            paintInto (*c, size.x, size.y);
        }
        c->setBounds (bounds);
    }
}
} // namespace tonewell::test
