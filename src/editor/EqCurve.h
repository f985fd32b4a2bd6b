#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace tonewell
{
// The EQ picture: a log frequency grid 20 Hz..20 kHz and a ±15 dB scale with the EQ's response
// curve, one handle per EQ element and marker dots on the curve. Mouse gestures come out as
// callbacks with a handle index (0 low shelf, 1..3 bands, 4 high shelf, 5 high-pass,
// 6 low-pass), a frequency and a gain; the owner turns them into parameter changes, since the
// curve knows no parameters. Message thread only.
class EqCurve : public juce::Component
{
public:
    struct Handle
    {
        enum Kind
        {
            gainOnly = 0, // the frequency stays put
            cut = 1,      // the frequency follows the mouse; vertical motion steps the slope
            free = 2      // frequency and gain follow the mouse
        };

        double hz = 1000.0;
        double db = 0.0;
        int kind = gainOnly;
        bool shown = true;
        juce::Colour colour { 0xffb39bff };
    };

    struct Marker
    {
        double hz = 1000.0;
        juce::Colour colour;
    };

    // A frequency label as drawn: its text and box.
    struct Label
    {
        juce::String text;
        juce::Rectangle<float> box;
    };

    // Vertical pixels of a cut handle's drag per slope step.
    static constexpr float slopeStepPixels = 28.0f;

    explicit EqCurve (std::function<double (double hz)> response);
    ~EqCurve() override;

    // Mapping between the picture and frequency / gain, at the current size. Values beyond
    // the scale (0 Hz, NaN, ±Inf) map to finite points off the panel.
    double xForHz (double hz) const;
    double hzForX (double x) const;
    double yForDb (double db) const;
    double dbForY (double y) const;

    // The shown handle nearest to p within 11 px (5.5 px sideways of a cut line); the lower
    // index wins a tie; -1 for none.
    int handleAt (juce::Point<float> p) const;
    // Tells the curve that `response` now gives other values: it samples them again on the
    // next paint (it keeps them between paints, since spectra repaint it 30 times a second).
    void responseChanged();

    // The frequency labels that fit without overlapping, in order of precedence.
    std::vector<Label> frequencyLabels() const;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    std::function<void (int handle, double hz, double db)> onDrag;
    std::function<void (int handle, bool begin)> onGesture;
    std::function<void (int handle, float delta)> onWheel;
    std::function<void (int handle, int steps)> onSlopeStep;
    std::function<void (double hz)> onDoubleClickEmpty;
    std::function<void (int handle)> onDoubleClickHandle;
    std::function<void (juce::Graphics&, juce::Rectangle<float>)> paintUnder;
    std::function<void (juce::Point<int> screenPosition)> onRightClick;
    std::function<void()> onClick;
    std::function<double (double hz)> response;
    std::vector<Handle> handles;
    std::vector<Marker> markers;

    int getHover() const noexcept { return hover; }
    int getDragging() const noexcept { return dragging; }

private:
    void paintGrid (juce::Graphics& g, float w, float h) const;
    void paintResponse (juce::Graphics& g, float w, float h);
    void paintHandles (juce::Graphics& g, float h) const;

    int hover = -1;
    int dragging = -1;
    bool backgroundClick = false;
    int clickCount = 0;
    float dragAnchorY = 0.0f;

    // The panel and grid as last drawn, and the response per column, kept between paints.
    juce::Image background, responseLayer;
    std::vector<float> responseY;
    bool responseDirty = true;
};
} // namespace tonewell
