#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell::face
{
// A lever with integer detents. This base owns the detent arithmetic, the snap rule of a
// drag, the wheel rule, the spring that glides the handle into a detent and the three
// callbacks; a concrete lever supplies its geometry (`coordOf`, `detentAt`), its painting and
// its mouse handling, which follows the drag protocol: mouseDown sets `dragging`, stops the
// timer, picks `grabOffset` and calls `moveTo`; mouseDrag calls `moveTo`; mouseUp calls
// `endDrag`. Message thread only; callbacks run synchronously and may call back in.
class DetentLever : public juce::Component,
                    public juce::Timer
{
public:
    // `count` detents, numbered 0 to count - 1 (callers pass at least 1).
    explicit DetentLever (int count);
    ~DetentLever() override;

    // One detent per wheel event: down (towards the user) goes to the next detent.
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    // Lever coordinate in component pixels of a fractional position (inverse of detentAt).
    virtual float coordOf (float position) const = 0;
    // Fractional position of a lever coordinate, clamped to 0 to count - 1.
    virtual float detentAt (float coord) const = 0;

    // One step of the spring, as if 1/60 s had passed.
    void timerCallback() override;

    // The drag step: snaps to a detent within 0.22 of the pointer, else follows it freely.
    void moveTo (float coord);
    // Sets the lever from outside without firing onDetent; ignored outside the detents or
    // while dragging. Animated or at once.
    void setDetent (int n, bool animate);
    // The release: settles on the nearest detent (halves to even) and glides there.
    void endDrag();

    std::function<void (int)> onDetent;
    std::function<void()> onRelease;
    std::function<void (float)> onPosition;

    const int count;
    int detent = 0;
    bool dragging = false;
    float grabOffset = 0.0f;
    float position = 0.0f;
    float target = 0.0f;
    float velocity = 0.0f;
    float stiffness = 260.0f;
    float damping = 22.0f;

protected:
    // Starts a drag from a press at a lever coordinate: within `grabDistance` of the handle
    // it keeps its offset to the pointer, farther away the handle jumps to the pointer.
    void beginDrag (float coord, float grabDistance);
    // Moves to a detent as a user action: glides there and fires onDetent when it changed.
    void stepTo (int n);

private:
    void showPosition();
};
} // namespace tonewell::face
