#pragma once

#include "panels/CabPicker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell::solvane
{
// The drawn cabinet under the cabinet screen: the cabinet a cabinet text describes, drawn as
// the cabinet block draws it, every cabinet of its catalogue at one scale, tinted in the
// cabin's cream ink and cropped to what it inks. The picture is kept per text and display
// scale; a text that does not decode, or an empty one, paints nothing. Follows `text` four
// times a second once its timer runs, and at once on `refresh`. Message thread.
class CabSketch : public juce::Component,
                  public juce::Timer
{
public:
    CabSketch();
    ~CabSketch() override;

    // The cabinet to draw, as cabinet-builder text; empty for none.
    std::function<juce::String()> text;

    // Reads `text` and, when it changed, decodes it and drops the picture.
    void refresh();

    // The text last read, and the decoded cabinet's kind in its catalogue (-1 for none).
    const juce::String& shownText() const noexcept { return lastText; }
    int model() const noexcept { return kind; }
    // The tinted picture and the display scale it was made for (null and 0 until painted).
    const juce::Image& picture() const noexcept { return sketch; }
    float pictureScale() const noexcept { return sketchScale; }

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    static constexpr juce::uint32 cream = 0xffefe4c9;

private:
    void decode();
    void render (float scale);

    juce::String lastText;
    int kind = -1;
    bool guitar = false; // the kind is the guitar catalogue's, else the bass catalogue's
    cabir::CabPicker::Setup setup;
    juce::Image sketch;
    float sketchScale = 0.0f;
};
} // namespace tonewell::solvane
