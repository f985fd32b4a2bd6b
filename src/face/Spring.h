#pragma once

#include <cmath>

namespace tonewell::face
{
// The faces' damped spring, stepped once per tick with a fixed step of 1/60 s whatever the
// real interval. Settles exactly on the target once close and slow.
struct Spring
{
    float position = 0.0f, target = 0.0f, velocity = 0.0f;
    float stiffness, damping;

    Spring (float k, float c) noexcept : stiffness (k), damping (c) {}

    // One step; true when the spring has settled (position = target, velocity 0).
    bool step (float dt = 1.0f / 60.0f) noexcept
    {
        velocity += ((target - position) * stiffness - damping * velocity) * dt;
        position += velocity * dt;
        if (std::abs (target - position) < 0.0001f && std::abs (velocity) < 0.001f)
        {
            position = target;
            velocity = 0.0f;
            return true;
        }
        return false;
    }
};
} // namespace tonewell::face
