#pragma once

#include "processor/Product.h"
#include "products/Channels.h"

namespace juce
{
class AudioProcessorEditor;
}

namespace tonewell
{
class ProcessorFace;
}

namespace tonewell::mossden
{
const channels::Channels& channels();
const Product& product();

// The cockpit editor, built by the Mossden library (which the products' library links in
// its interface); the console's factory calls it once the cockpit art is found.
juce::AudioProcessorEditor* makeEditor (ProcessorFace& processor);
} // namespace tonewell::mossden
