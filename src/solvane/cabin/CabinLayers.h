#pragma once

#include "solvane/cabin/CabinLight.h"
#include "solvane/cabin/CabinState.h"
#include "solvane/cabin/StageCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace tonewell::solvane
{
// Over the cabin picture: the wheel, front panel, needles and glass of the composed light,
// then the engraved wells and names of the controls. Transparent elsewhere, so the frame
// tick repaints small regions of it. Message thread.
class CabinLayers : public juce::Component
{
public:
    struct Label
    {
        juce::String text;
        juce::Point<float> centre;
        float plate = 0, width = 0;
    };

    CabinLayers (const CabinState& state, CabinSource& source);
    ~CabinLayers() override;

    float phaserAlpha = 1.0f;
    const CabinState* state;
    CabinSource* source;
    std::function<bool()> liveWorld;
    std::vector<Label> labels;

    void paint (juce::Graphics& g) override;

private:
    // What stands still between the moving wheel and needles: the front panel, and the glass
    // with the wells and engravings over it.
    std::uint64_t lightKey (const CabinLight* light, int layer) const;
    std::uint64_t engravingKey() const;
    void paintEngravings (juce::Graphics& g);

    StageCache front, top;
};

// The wheel (turned by wheelDeg), front panel, needles and glass of a light, skipping what
// misses `area`.
void paintCabinParts (juce::Graphics& g, const CabinState& state, const CabinLight& light, juce::Rectangle<float> area);
// The seven needles, skipping those whose box misses `area`.
void paintNeedles (juce::Graphics& g, const CabinState& state, const CabinLight& light, juce::Rectangle<float> area);
void paintRoundWell (juce::Graphics& g, juce::Point<float> centre, float diameter);
void paintSlotWell (juce::Graphics& g, juce::Rectangle<float> box);
// One engraved word in the face font, squeezed to maxWidth, over a glow of `under`.
void engraveText (juce::Graphics& g, const juce::String& text, juce::Colour ink, bool bold, juce::Colour under,
                  juce::Point<float> centre, float maxWidth);
// The under-glow of the engravings for a light share of set 1.
juce::Colour engravingGlow (float lit);
} // namespace tonewell::solvane
