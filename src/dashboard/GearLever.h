#pragma once

#include "dashboard/DashLayout.h"
#include "editor/DetentLever.h"

#include <vector>

namespace tonewell::brasslark
{
// The dashboard's channel selector: a gear-shift grip dragged along a gate with one notch per
// gear (a gear is a pair of channels, the second its TURBO twin). Between notches the grip
// slides out of the notch into the gate's channel and back. Local coordinates are stage
// coordinates minus the layout's lever box corner. Message thread only.
class GearLever : public face::DetentLever
{
public:
    // The product's lever art; a null image draws a plain grip or no glow.
    struct Art
    {
        juce::Image lever, glow;
        juce::Colour tint; // the product's first colour, towards which the glow is tinted
    };

    // The grip's box at a position, in local coordinates.
    struct Grip
    {
        float left = 0, top = 0, width = 0, height = 0;
        float centreX() const { return left + width / 2; }
    };

    GearLever (const DashLayout& layout, int channelCount, Art art);
    ~GearLever() override;

    // Where the editor puts the lever on the stage.
    static juce::Rectangle<int> boundsOnStage (const DashLayout& layout);
    // Gears a product of this many channels gets.
    static int gearsFor (const DashLayout& layout, int channelCount);

    Grip gripAt (float position) const;
    // The colour the glow starts from at rest, before the hover moves it to orange.
    juce::Colour glowTint() const noexcept { return art.tint; }

    // Moves the lever to a gear from outside without any callback (ignored while dragged).
    void showGear (int gear);
    // A number key picked a gear: moves there and reports a change (ignored while dragged).
    void pickGear (int gear);

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    float coordOf (float position) const override;
    float detentAt (float coord) const override;
    void timerCallback() override;

    std::vector<float> stops; // stage y of each gear's notch, ascending
    float glow = 0.0f;
    float glowTarget = 0.0f;
    float glowVelocity = 0.0f;
    float glowStiffness = 40.0f;
    float glowDamping = 13.0f;

private:
    void paintShadow (juce::Graphics& g, const Grip& grip) const;
    void paintGlow (juce::Graphics& g, const Grip& grip) const;
    void paintLever (juce::Graphics& g) const;

    // At one pixel a unit the lever is drawn once per position and glow into this image and
    // copied while neither moves.
    juce::Image drawn;
    float drawnPosition = -1.0f, drawnGlow = -1.0f;

    const DashLayout& layout;
    Art art;
};
} // namespace tonewell::brasslark
