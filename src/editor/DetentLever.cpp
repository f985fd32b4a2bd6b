/*
 * Turns drags and wheel steps into whole detents and glides the handle between them. `detent` is
 * the chosen stop, `position` the drawn place and `target` where the spring pulls. A drag stops
 * the timer and writes the position itself; a release or step sets the target and leaves the rest
 * to the timer. State changes before callbacks fire, so a handler sees the new detent.
 */
#include "editor/DetentLever.h"

#include <cmath>

namespace tonewell::face
{
namespace
{
constexpr float snapDistance = 0.22f;
constexpr float frame = 1.0f / 60.0f;

// Nearest integer, halves to the even one.
int nearest (float p) { return static_cast<int> (std::nearbyint (p)); }
} // namespace

DetentLever::DetentLever (int detents) : count (detents) {}

DetentLever::~DetentLever() = default;

void DetentLever::showPosition()
{
    repaint();
    if (onPosition)
        onPosition (position);
}

void DetentLever::moveTo (float coord)
{
    float p = detentAt (coord + grabOffset);
    const int d = nearest (p);
    if (std::abs (p - static_cast<float> (d)) < snapDistance)
        p = static_cast<float> (d);
    position = target = p;
    velocity = 0.0f;
    // With detent 1 held, p = 1.7 moves the handle freely and keeps 1, while p = 1.8 snaps and
    // reports 2.
    if (p == static_cast<float> (d) && d != detent)
    {
        detent = d;
        if (onDetent)
            onDetent (d);
    }
    showPosition();
}

void DetentLever::setDetent (int n, bool animate)
{
    if (n < 0 || n >= count || dragging)
        return;
    detent = n;
    if (animate)
    {
        target = static_cast<float> (n);
        startTimerHz (60);
        return;
    }
    stopTimer();
    position = target = static_cast<float> (n);
    velocity = 0.0f;
    showPosition();
}

void DetentLever::stepTo (int n)
{
    const int d = juce::jlimit (0, count - 1, n);
    const bool changed = d != detent;
    detent = d;
    target = static_cast<float> (d);
    startTimerHz (60);
    if (changed && onDetent)
        onDetent (d);
}

void DetentLever::beginDrag (float coord, float grabDistance)
{
    dragging = true;
    stopTimer();
    const float handle = coordOf (position);
    grabOffset = std::abs (coord - handle) <= grabDistance ? handle - coord : 0.0f;
    moveTo (coord);
}

void DetentLever::endDrag()
{
    if (! dragging)
        return;
    dragging = false;
    const int before = detent;
    const int d = juce::jlimit (0, count - 1, nearest (position));
    detent = d;
    target = static_cast<float> (d);
    startTimerHz (60);
    // A drag let go between detents may settle on a new one, which is reported here, before
    // onRelease.
    if (d != before && onDetent)
        onDetent (d);
    if (onRelease)
        onRelease();
}

void DetentLever::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY == 0.0f)
        return;
    const float delta = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
    stepTo (delta < 0.0f ? detent + 1 : detent - 1);
}

void DetentLever::timerCallback()
{
    // Position uses the velocity just updated. From rest one detent away, the first tick gives 260
    // / 60 = 4.33 and moves 0.072. The default damping is below critical, so the handle can
    // briefly pass its target, even beyond an end detent.
    velocity += ((target - position) * stiffness - damping * velocity) * frame;
    position += velocity * frame;
    if (std::abs (target - position) < 0.0001f && std::abs (velocity) < 0.001f)
    {
        position = target;
        velocity = 0.0f;
        stopTimer();
    }
    showPosition();
}
} // namespace tonewell::face
