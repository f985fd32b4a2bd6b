#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell::brasslark
{
// The navigation header: the gear's word, the channel's name and the speed in km/h on one
// line (more lines when the box is tall enough and the line does not fit). Polls its speed
// source ten times a second and repaints only when the rounded speed changes. Transparent,
// takes no clicks. Message thread; the owner sets the texts and repaints after a change.
class NavHeader : public juce::Component,
                  private juce::Timer
{
public:
    struct Layout
    {
        float wanted = 0; // width the one-line form needs
        float room = 0;   // width left for the channel name in the one-line form
        int lines = 1;
        juce::String shown; // the channel name as the one-line form shows it
    };

    NavHeader();
    ~NavHeader() override;

    // Uses the current size and showSpeed, not the stored texts, so any channel can be asked.
    Layout layout (const juce::String& gear, const juce::String& channel, int kmh) const;

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    std::function<float()> speed;
    bool showSpeed = true;
    juce::String gearWord;
    juce::String channelName;
    int shownSpeed = -1;

private:
    void paintOneLine (juce::Graphics& g, float width, float height, const juce::String& speedText);
    void paintLines (juce::Graphics& g, float width, float height, int lines, const juce::String& speedText);
};

// The decimal digits of a speed, negative speeds as 0.
juce::String speedDigits (int kmh);

// The speed source rounded as the read-outs show it (halves to even); 0 without a source.
int polledSpeed (const std::function<float()>& source);
} // namespace tonewell::brasslark
