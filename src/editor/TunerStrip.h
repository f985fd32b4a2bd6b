#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace tonewell::tuner
{
class PitchTracker;
class HumOscillators;
class Analyzer;
} // namespace tonewell::tuner

namespace tonewell
{
// The rig's tuner read-out: note and cents with a needle scale or a three-row strobe, or
// one small meter per string while the tuner shows its polyphonic view. It analyses
// nothing: its 30 Hz tick repaints it when the tuner state the processor's timer writes has
// moved. A right-click (or control-click) asks for the tuner menu. Message thread only; the
// referenced state outlives the strip.
class TunerStrip : public juce::Component, private juce::Timer
{
public:
    TunerStrip (const tuner::PitchTracker& tracker, const tuner::HumOscillators& strobe, const tuner::Analyzer& analyzer);
    ~TunerStrip() override;

    std::function<bool()> isMuted;                 // the blinking mute icon of the needle view
    std::function<bool()> polyActive;              // the processor shows its per-string view
    std::function<void (juce::Point<int>)> onMenu; // screen position of a popup click
    std::function<juce::uint32()> clock;           // milliseconds; the system counter when empty

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    void timerCallback() override;

    // Painters shared with the amp faces' tuner (defined in TunerStripCells.cpp).
    struct Cell
    {
        int note = 0;          // open-string MIDI note
        juce::uint8 state = 0; // 0 idle, 1 pluck alone, 2 measured, 3 too far out
        float cents = 0.0f;
        juce::uint8 inTune = 0;
        juce::uint8 sharp = 0;
    };
    struct Cells
    {
        int count = 0;
        Cell cell[6];
    };
    struct CellStyle
    {
        juce::Font font;
        juce::Colour active, idle, inTune, far, track, centreTick;
        float colourRange = 25.0f; // cents at which the marker is fully the far colour
        float markerWidth = 4.0f;
    };
    // The note name in the first min(width, nameWidth), then the cell's state in the rest.
    static void drawStringCell (juce::Graphics& g, const Cell& cell, const CellStyle& style, juce::Rectangle<float> r,
                                float nameWidth);
    // Up to six cells side by side, 8 apart, with one name column width for all.
    static void drawStringRow (juce::Graphics& g, const Cells& cells, const CellStyle& style, juce::Rectangle<float> r);
    // "FAR", the pluck-alone plectrum, the cents bar or the idle dot.
    static void drawStringState (juce::Graphics& g, const Cell& cell, const CellStyle& style, juce::Rectangle<float> r);
    // Three strobe rows (harmonics 1, 2, 4 from the bottom): tracks, and with pitch the
    // smear and the moving stripes of each band.
    static void drawStrobeRows (juce::Graphics& g, const tuner::HumOscillators& strobe, bool hasPitch, juce::Colour stripe,
                                juce::Colour track, juce::Colour smear, juce::Rectangle<float> r, float stripePeriod, float rowGap);

protected:
    // Marks the strip for repainting; the tick asks through here.
    virtual void repaintStrip();

private:
    // Everything the picture is made from; equal values paint equal pictures.
    void readShown (std::vector<double>& key) const;
    void paintMono (juce::Graphics& g, juce::Rectangle<float> inner);
    void paintNeedle (juce::Graphics& g, juce::Rectangle<float> scale, float yc, bool tuned, int hum);
    void paintStrobe (juce::Graphics& g, juce::Rectangle<float> scale, bool tuned, int hum);
    void paintMuteIcon (juce::Graphics& g, float x, float yc);
    void paintPoly (juce::Graphics& g, juce::Rectangle<float> inner);

    const tuner::PitchTracker& tracker;
    const tuner::HumOscillators& strobe;
    const tuner::Analyzer& analyzer;
    std::vector<double> shown, scratch;
};
} // namespace tonewell
