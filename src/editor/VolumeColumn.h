#pragma once

#include "editor/GripEditor.h"
#include "editor/PolledAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

namespace tonewell
{
// One of the editor's two side columns: a falling level meter with a peak-hold line and a
// clip lamp, the side's trim hand (drag, double-click, type-in) and an optional guard line
// (gate threshold on the input, limiter ceiling on the output).
// Message thread. The audio thread writes `level` and sets `clip`; the column reads the
// level once per 30 Hz tick and clears the clip flag with an exchange. No lock is taken.
class VolumeColumn : public juce::Component,
                     private juce::Timer
{
public:
    enum class Side
    {
        In,
        Out
    };

    VolumeColumn (Side side, const std::atomic<float>& level, std::atomic<bool>& clip, juce::RangedAudioParameter& trim);
    ~VolumeColumn() override;

    void showGuard (juce::RangedAudioParameter& level, juce::RangedAudioParameter& on);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    // Geometry in column pixels.
    juce::Rectangle<float> meterArea() const;
    float levelY (float db) const;
    float trimY (float db) const;
    float trimDb() const;
    // The trim's box (the grip) at a trim of `db`: the scale labels it covers are left out.
    juce::Rectangle<float> gripBox (float db) const;

    float getShownDb() const noexcept { return shownDb; }
    float getHoldDb() const noexcept { return holdDb; }
    // Sets what the next paint draws (the timer moves both on at its next tick).
    void setShownLevels (float shown, float held) noexcept { shownDb = shown; holdDb = held; }
    bool isDragging() const noexcept { return dragging; }
    meterrail::GripEditor& getGripEditor() noexcept { return gripEditor; }

    // The trim label: whole numbers without decimals, a "+" above 0.05 dB.
    static juce::String trimText (float db);

    std::function<void (bool)> onDrag;
    std::function<void (juce::Point<int>)> onMenu;

protected:
    // Marks part of the column for repainting; the meter's tick asks through here.
    virtual void repaintArea (juce::Rectangle<int> area);

private:
    float half() const;
    float centre() const;
    // The full-width rows from y1 to y2 (either order) and two rows either side.
    void repaintRows (float y1, float y2);

    Side side;
    const std::atomic<float>* level;
    std::atomic<bool>* clip;
    juce::RangedAudioParameter* trim;
    juce::RangedAudioParameter* guardLevel = nullptr;
    juce::RangedAudioParameter* guardOn = nullptr;
    std::unique_ptr<PolledAttachment> guardLevelAttachment;
    std::unique_ptr<PolledAttachment> guardOnAttachment;
    std::unique_ptr<PolledAttachment> trimAttachment;
    meterrail::GripEditor gripEditor;
    float shownDb = -90.0f;
    float holdDb = -90.0f;
    int holdTicks = 0;
    bool dragging = false;
    bool clickHandled = false;
    float dragStartTrimDb = 0.0f;
    float dragStartHoldDb = -90.0f;
    bool clipShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VolumeColumn)
};
} // namespace tonewell
