#pragma once

#include <atomic>
#include <functional>

namespace tonewell::worlds
{
// How far a world is steered, from -1 (left) to 1 (right): the owner's base steering, a
// mouse drag and the arrow keys add up. The contributions are atomic so that a world's GL
// thread may read them; keysChanged runs on the message thread.
struct Steering
{
    std::function<void (float)> onSteer;
    std::atomic<float> baseSteer { 0.0f };
    std::atomic<float> dragSteer { 0.0f };
    std::atomic<float> keySteer { 0.0f };

    // Reads the left and right arrow keys into keySteer and reports the total to onSteer.
    // Returns whether either key is held (the owner then tells JUCE it used the change).
    bool keysChanged();

    // The same for a given key state.
    bool keysChanged (bool leftHeld, bool rightHeld);

    // The total of the three contributions, limited to -1..1.
    float total() const;
};
} // namespace tonewell::worlds
