#pragma once

#include "solvane/cabin/CabinLight.h"
#include "solvane/cabin/CabinState.h"
#include "solvane/cabin/StageCache.h"
#include "solvane/cabin/TurnedLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

namespace tonewell::solvane
{
// The moving parts of the last light asked, found again only for another front panel.
struct MovingParts
{
    const juce::RectangleList<int>& of (const CabinLight& light);

    juce::Image front;
    juce::RectangleList<int> parts;
    // The rest of the stage.
    juce::RectangleList<int> outside;
    // Where the front panel is wholly opaque over the wheel's columns (stage units).
    juce::Rectangle<int> frontCover;
    bool known = false;
};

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
    // True while the picture below paints the still image outside the moving parts: these
    // layers then paint only inside them.
    std::function<bool()> stillUnder;
    // Paints the picture's sky and dashboard of a light over the whole stage.
    std::function<void (juce::Graphics&, const CabinLight&)> paintUnder;
    std::vector<Label> labels;

    // The wheel's and the needles' angles these layers draw. Each follows the state only once
    // it is a visible step away from it: a quarter of a device pixel at the wheel's rim or the
    // needle's tip, at the pixel density of the last paint. Motion no one could see then
    // repaints nothing, and a repaint skipped draws what a whole paint draws.
    struct Shown
    {
        float wheel = 0;
        std::array<float, 7> needles {};
        bool known = false;
    };
    Shown shown;
    static constexpr int wheelMoved = 1 << 7;
    // Moves `shown` on wherever the state has gone a visible step from it; returns bit i for
    // each needle i moved and wheelMoved for the wheel. The caller repaints what moved.
    int follow();
    // The box a moving part repaints (wheelMoved or a needle's bit), in stage units.
    static juce::Rectangle<int> partBox (int bit);

    void paint (juce::Graphics& g) override;
    // Everything still on the stage outside the moving parts, copied from one opaque image of
    // sky, dashboard, front panel, glass and engravings.
    void paintStill (juce::Graphics& g, const CabinLight& light);

private:
    // What stands still between the moving wheel and needles: the front panel, and the glass
    // with the wells and engravings over it.
    std::uint64_t lightKey (const CabinLight* light, int layer) const;
    std::uint64_t engravingKey() const;
    void paintEngravings (juce::Graphics& g);
    void paintFront (juce::Graphics& g, const CabinLight* light);
    void paintTop (juce::Graphics& g, const CabinLight* light);

    // Follows the state for the parts a paint wholly redraws, and asks again for any of them
    // a partial clip may have missed.
    void followIn (juce::Rectangle<int> clip, bool whole);

    StageCache front, top, still { true };
    TurnedLayer wheel;
    MovingParts moving;
    float pixelScale = 0; // device pixels per stage unit at the last paint; 0 before any
};

// Where anything on the stage can move between frames under this light: the wheel's box down
// to where the front panel hides it, every needle's dial and the tuner drums' windows.
juce::RectangleList<int> movingParts (const CabinLight& light);
// The part of the wheel's box that the front panel covers with wholly opaque rows; empty when
// none.
juce::Rectangle<int> wheelCover (const CabinLight& light);
// The first stage row from which the layer is wholly opaque over columns x0..x1 down to its
// foot, less a margin for resampling; the layer's foot when there is no such row.
int opaqueFrom (const CabinLayer& layer, int x0, int x1);
// The box a needle's dial repaints, in stage units.
juce::Rectangle<int> needleDial (int instrument);

// The wheel (turned by wheelDeg), front panel, needles and glass of a light, skipping what
// misses `area`.
void paintCabinParts (juce::Graphics& g, const CabinState& state, const CabinLight& light, juce::Rectangle<float> area);
// The seven needles, skipping those whose box misses `area`.
void paintNeedles (juce::Graphics& g, const CabinState& state, const CabinLight& light, juce::Rectangle<float> area);
// The same at the given drawing angles.
void paintNeedles (juce::Graphics& g, const std::array<float, 7>& angles, const CabinLight& light, juce::Rectangle<float> area);
// Recessed wells: a round one in a soft shadow, lit at its lower edge and shaded at its upper;
// a slot, with straight edge lines when it is wider than tall and arcs at its ends when not.
void paintRoundWell (juce::Graphics& g, juce::Point<float> centre, float diameter);
void paintSlotWell (juce::Graphics& g, juce::Rectangle<float> box);
// One engraved word in the face font at the readings' height, squeezed (never wrapped) to
// maxWidth, over a copy one unit lower in `under` (a dark shade under a light ink).
void engraveText (juce::Graphics& g, const juce::String& text, juce::Colour ink, bool bold, juce::Colour under,
                  juce::Point<float> centre, float maxWidth);
// The under-glow of the engravings for a light share of set 1.
juce::Colour engravingGlow (float lit);
} // namespace tonewell::solvane
