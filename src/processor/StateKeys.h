#pragma once

#include <juce_core/juce_core.h>

namespace tonewell::statekeys
{
// The parameter-state tree's type, and the properties that say which cabinet response
// the state stands for (kept beside the parameters and saved with them).
inline const juce::Identifier stateType ("state");
// On a saved live state: its parameter values are newer than the rest of it (a host saved
// from its own thread before the tick that follows them).
inline const juce::Identifier valuesAheadKey ("values_ahead");
inline const juce::Identifier cabIrUserKey ("cab_ir_user");
inline const juce::Identifier cabIrNameKey ("cab_ir_name");
inline const juce::Identifier cabIrFromKey ("cab_ir_from");
} // namespace tonewell::statekeys
