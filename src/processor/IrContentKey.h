#pragma once

#include <juce_core/juce_core.h>

namespace tonewell
{
// The name under which a user impulse response is stored and referred to ("cab_ir_user"):
// the 64-bit FNV-1a hash of the bytes as 16 lower-case hex digits, "-", the byte count.
juce::String irContentKey (const juce::MemoryBlock& bytes);
} // namespace tonewell
