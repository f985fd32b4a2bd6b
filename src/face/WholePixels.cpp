/*
 * Decides whether a component's paint maps 1:1 to pixels, from the context's scale and the
 * transforms of the component and all its parents.
 */
#include "face/WholePixels.h"

#include <cmath>

namespace tonewell::face
{
bool paintsOnWholePixels (const juce::Component& component, juce::Graphics& g)
{
    if (std::abs (g.getInternalContext().getPhysicalPixelScaleFactor() - 1.0f) > 1.0e-6f)
        return false;
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (c->isTransformed())
        {
            // A shift by 3.0 passes; 3.5 would blend neighbouring pixels and fails.
            const auto t = c->getTransform();
            if (! t.isOnlyTranslation() || t.getTranslationX() != std::floor (t.getTranslationX())
                || t.getTranslationY() != std::floor (t.getTranslationY()))
                return false;
        }
    return true;
}
} // namespace tonewell::face
