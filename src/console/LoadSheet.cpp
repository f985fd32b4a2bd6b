/*
 * Builds the breakdown panel for the given processor and sets its two inks before handing over
 * ownership.
 */
#include "console/LoadSheet.h"

namespace tonewell::face
{
std::unique_ptr<LoadBreakdown> LoadSheet::make (ProcessorFace& processor)
{
    auto panel = std::make_unique<LoadBreakdown> (processor);
    panel->textColour = juce::Colour (textColour);
    panel->dimColour = juce::Colour (dimColour);
    return panel;
}
} // namespace tonewell::face
