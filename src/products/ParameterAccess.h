#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tonewell
{
class ProcessorFace;
}

// How the channel model reads and writes the processor's parameters and its product
// state. Ids the processor lacks read as 0 and are never written.
namespace tonewell::channels
{
juce::RangedAudioParameter* findParameter (ProcessorFace& processor, const juce::String& id);

// The parameter's value in its own range; 0 when the processor has no such parameter.
float parameterValue (ProcessorFace& processor, const juce::String& id);

// Sets the parameter (in its own range) with host notification, unless the new
// normalised value is approximately the current one.
void setParameterValue (ProcessorFace& processor, const juce::String& id, float value);

// Float equality within a relative epsilon; non-finite values compare exactly.
bool nearlyEqual (float a, float b) noexcept;

// The product state: the child of the live state whose type is the table id; invalid
// when missing.
juce::ValueTree productState (ProcessorFace& processor, const char* tableId);

// A property of the product state; void when missing.
juce::var stateValue (ProcessorFace& processor, const char* tableId, const juce::Identifier& key);

// The four product-wide switches, "fat", "bright", "depth", "presence" (s = 0..3).
const juce::Identifier& switchKey (int s);
bool storedSwitch (ProcessorFace& processor, const char* tableId, int s);

// The product-state key of a cabinet slot's own cabinet text: "cabinet_slot_" and n.
juce::Identifier cabinetSlotKey (int n);
} // namespace tonewell::channels
