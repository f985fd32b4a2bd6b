/*
 * Adds up the steering contributions and publishes the total whenever the arrow keys are read.
 */
#include "gl/Steering.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tonewell::worlds
{
float Steering::total() const
{
    // Only the sum is limited: 0.8 + 0.5 - 1 gives 0.3, not 0.
    return juce::jlimit (-1.0f, 1.0f, baseSteer.load() + dragSteer.load() + keySteer.load());
}

bool Steering::keysChanged()
{
    return keysChanged (juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::leftKey),
                        juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::rightKey));
}

bool Steering::keysChanged (bool left, bool right)
{
    // Both keys together cancel to 0, yet still count as held in the result. Stored before total()
    // reads it below.
    keySteer = juce::jlimit (-1.0f, 1.0f, (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f));

    if (onSteer)
        onSteer (total());
    return left || right;
}
} // namespace tonewell::worlds
