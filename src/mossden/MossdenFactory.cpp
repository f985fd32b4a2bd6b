// The Mossden record's editor, reached from the console's factory once the cockpit art is
// found.
#include "mossden/MossdenEditor.h"
#include "products/MossdenProduct.h"

namespace tonewell::mossden
{
juce::AudioProcessorEditor* makeEditor (ProcessorFace& processor)
{
    return new MossdenEditor (processor);
}
} // namespace tonewell::mossden
