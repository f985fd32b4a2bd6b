#pragma once

#include "mossden/KeptImage.h"
#include "editor/DetentLever.h"

namespace tonewell::mossden
{
// The detent names from the top: "CLEAN", "EDGE", "CRUNCH", "HI-GAIN"; empty beyond them.
juce::String leverName (int detent);

// The channel lever of the cockpit: a vertical throttle in a groove with a lamp and a name
// per detent. Pressing the grip column drags the grip (a press away from it pulls the grip
// to the pointer); pressing a name springs the lever to it. Lever units are the component's
// own, which are stage units. Message thread.
class Lever : public face::DetentLever
{
public:
    // `grip`: the throttle-grip picture, or null for a plain grey grip; must outlive the lever.
    explicit Lever (const juce::Image& grip, int detents = 4);
    ~Lever() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    float coordOf (float position) const override;
    float detentAt (float coord) const override;

    // The names column starts at this x; the grip turns about x = gripAxis.
    static constexpr float namesLeft = 118.0f;
    static constexpr float gripAxis = 76.0f;

    // The grip's box at the current position (stage units of the lever).
    juce::Rectangle<float> gripBox() const;

    // The groove, the ticks, the lamps and the names: they change only with the detent, so
    // they are drawn once per detent, pixel scale and size and copied after that.
    KeptImage plate;

private:
    void paintPlate (juce::Graphics& g) const;

    const juce::Image& grip;
};
} // namespace tonewell::mossden
