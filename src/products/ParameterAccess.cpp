/*
 * Gives the channel code access by id to parameters and to the product's part of the saved state.
 * Parameter values are converted between their own range and the normalised 0 to 1 that hosts use,
 * while state reads fall back to void or false when something is missing.
 */
#include "products/ParameterAccess.h"

#include "processor/ProcessorFace.h"

#include <cmath>
#include <limits>

namespace tonewell::channels
{
juce::RangedAudioParameter* findParameter (ProcessorFace& processor, const juce::String& id)
{
    if (id.isEmpty())
        return nullptr;
    return processor.getParameterTree().getParameter (id);
}

float parameterValue (ProcessorFace& processor, const juce::String& id)
{
    if (auto* p = findParameter (processor, id))
        return p->convertFrom0to1 (p->getValue());
    return 0.0f;
}

bool nearlyEqual (float a, float b) noexcept
{
    // Infinities need the exact comparison, since subtracting two equal ones gives NaN. NaN equals
    // nothing, itself included.
    if (! std::isfinite (a) || ! std::isfinite (b))
        return a == b;
    const float diff = std::abs (a - b);
    // The absolute bound covers values around zero, where the relative tolerance shrinks to almost
    // nothing. Near 0.5 the tolerance is about 0.00000006.
    return diff <= std::numeric_limits<float>::min()
        || diff <= std::max (std::abs (a), std::abs (b)) * std::numeric_limits<float>::epsilon();
}

void setParameterValue (ProcessorFace& processor, const juce::String& id, float value)
{
    auto* p = findParameter (processor, id);
    if (p == nullptr)
        return;
    const float normalised = p->convertTo0to1 (value);
    // Skipping an unchanged value spares the host a notification that it could record as
    // automation.
    if (nearlyEqual (normalised, p->getValue()))
        return;
    p->setValueNotifyingHost (normalised);
}

juce::ValueTree productState (ProcessorFace& processor, const char* tableId)
{
    // A ValueTree refers to shared data, so writing to the returned child changes the live state.
    // The lookup never creates a missing child.
    return processor.getParameterTree().state.getChildWithName (juce::Identifier (tableId));
}

juce::var stateValue (ProcessorFace& processor, const char* tableId, const juce::Identifier& key)
{
    const auto state = productState (processor, tableId);
    return state.isValid() ? state.getProperty (key) : juce::var();
}

const juce::Identifier& switchKey (int s)
{
    static const juce::Identifier keys[] = { "fat", "bright", "depth", "presence" };
    // Out-of-range numbers take the nearest switch: -1 reads "fat" and 7 reads "presence".
    return keys[juce::jlimit (0, 3, s)];
}

bool storedSwitch (ProcessorFace& processor, const char* tableId, int s)
{
    const auto value = stateValue (processor, tableId, switchKey (s));
    return value.isVoid() ? false : static_cast<bool> (value);
}

juce::Identifier cabinetSlotKey (int n)
{
    return juce::Identifier ("cabinet_slot_" + juce::String (n));
}
} // namespace tonewell::channels
