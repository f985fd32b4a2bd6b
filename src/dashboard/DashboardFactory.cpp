/*
 * Creates a new editor on each call, which the caller must delete.
 */
#include "dashboard/BrassLarkEditor.h"
#include "products/ProductSpec.h"

namespace tonewell::brasslark
{
juce::AudioProcessorEditor* makeDashboardEditor (ProcessorFace& processor)
{
    return new BrassLarkEditor (processor);
}
} // namespace tonewell::brasslark
