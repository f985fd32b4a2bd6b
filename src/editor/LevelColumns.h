#pragma once

#include "editor/PolledAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace tonewell
{
// Two thin peak meters (IN and OUT of a block, -48..0 dBFS) with the level window the amp
// was trained for, and an optional orange hand that sets an output volume. The owner hands
// in the peak readers; the widget calls them from its 30 Hz timer. Message thread.
class LevelColumns : public juce::Component,
                     public juce::TooltipClient,
                     private juce::Timer
{
public:
    LevelColumns();
    ~LevelColumns() override;

    void attachOutFader (juce::RangedAudioParameter& parameter);
    float pixelsPerUnit() const;
    // y of a level in dBFS.
    float levelY (float db) const;
    float handCentre() const;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    juce::String getTooltip() override;
    // The tooltip for a mouse x in the widget.
    juce::String tooltipAt (float x) const;
    void timerCallback() override;

    float getInDb() const noexcept { return inDb; }
    float getOutDb() const noexcept { return outDb; }

    std::function<float()> inPeak;
    std::function<float()> outPeak;
    std::function<juce::Range<float>()> trainedWindow;
    // Called with true when a drag of the hand starts and with false when it ends (the
    // owner brackets the drag as one undo step).
    std::function<void (bool)> onDragState;

protected:
    // Marks part of the widget for repainting; the meter's tick asks through here.
    virtual void repaintArea (juce::Rectangle<int> area);

private:
    juce::Range<float> window() const;
    float volume() const;
    // Equal keys for two levels mean their bars look the same.
    int pictureKey (float db) const;
    void setVolume (float value, bool asGesture);

    float inDb = -48.0f;
    float outDb = -48.0f;
    // What the last repaint the tick asked for shows.
    int shownIn = -1;
    int shownOut = -1;
    juce::Range<float> shownWindow { 1.0f, 1.0f };
    juce::RangedAudioParameter* volumeParam = nullptr;
    std::unique_ptr<PolledAttachment> volumeAttachment;
    bool dragging = false;
    float dragStartValue = 0.0f;
};

} // namespace tonewell
