#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell
{
// A strip of pick positions, one per cabinet of a group (the featured presets, or the
// user's IR files). A press or drag previews the position under the pointer (`onSlide`);
// the release picks the last one passed (`onPick`), even outside the strip. The owner
// keeps `shownIndex` in step while no press is in progress. Message thread.
class CabinetSlots : public juce::Component
{
public:
    CabinetSlots() = default;
    ~CabinetSlots() override;

    // Centre of position p in the strip.
    float positionX (int p) const;
    // The position nearest to x, clamped to the strip's range; -1 when it has none.
    int positionAt (float x) const;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    int slotCount = 12;
    std::function<int()> indexProvider;
    std::function<void (int)> onSlide;
    std::function<void (int)> onPick;
    int shownIndex = -1;
    int dragIndex = -1;

private:
    void pressAt (float x);
};
} // namespace tonewell
