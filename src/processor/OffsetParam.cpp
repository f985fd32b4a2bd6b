/*
 * Shifts one saved parameter inside the caller's tree, without an undo step.
 */
#include "processor/OffsetParam.h"

namespace tonewell::params
{
void offsetParam (juce::ValueTree& state, const char* id, float delta, float lo, float hi)
{
    static const juce::Identifier idKey ("id");
    static const juce::Identifier valueKey ("value");

    auto param = state.getChildWithProperty (idKey, juce::String (id));
    if (! param.isValid())
        return;

    // A missing value reads as 0.
    const float x = delta + static_cast<float> (static_cast<double> (param.getProperty (valueKey)));
    // A saved 0.8 plus 0.5 in 0..1 is stored as 1.
    const float result = x < lo ? lo : juce::jmin (hi, x);
    param.setProperty (valueKey, static_cast<double> (result), nullptr);
}
} // namespace tonewell::params
