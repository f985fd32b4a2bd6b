#pragma once

#include "editor/BlockFrame.h"
#include "editor/GuardLamp.h"
#include "editor/GuardRail.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace tonewell
{
// A block driven by one value on a vertical rail (GATE, LIMIT, the bass strip's OCTAVE): a
// centred title, the rail in the column look paired with the block's on switch, a tick scale
// beside it, optionally a second rail and a picture, and a lamp along the bottom that shows
// the value and glows with a live level. No off-shield: the rail can switch an off block on.
// Clicks on free parts, on the lamp outside its number and on the rail outside its value all
// run `onClick`. Message thread.
class GuardBlock : public BlockFrame
{
public:
    struct Tick
    {
        float value = 0.0f;
        bool major = false;
    };

    GuardBlock (const juce::String& title, juce::RangedAudioParameter& main, juce::RangedAudioParameter& on, float lo, float hi,
                bool offBelow, std::function<float()> level, std::atomic<bool>& activity);
    ~GuardBlock() override;

    void setNumberDecimals (int n);
    GuardRail& addSideRail (juce::RangedAudioParameter& param, float lo, float hi);
    void setBody (std::unique_ptr<juce::Component> newBody);
    void hideLamp();
    void addTick (float value, bool major);

    void mouseDown (const juce::MouseEvent& e) override;
    juce::Rectangle<int> titleArea() override;
    void layoutBody (juce::Rectangle<int> area) override;
    void paintBody (juce::Graphics& g) override;

    GuardRail& getRail() noexcept { return rail; }
    GuardLamp& getLamp() noexcept { return lamp; }
    GuardRail* getSideRail() noexcept { return sideRail.get(); }
    juce::Component* getBody() noexcept { return body.get(); }
    juce::Rectangle<int> getScaleArea() const noexcept { return scaleArea; }

    std::function<void (juce::Point<int>)> onClick;
    std::vector<Tick> ticks;
    int tickDecimals = 0;
    bool showTickLabels = true;
    bool railOnLeft = true;

private:
    juce::String lampText() const;
    void openLampTyping();

    juce::String title;
    juce::RangedAudioParameter& onParameter;
    GuardRail rail;
    GuardLamp lamp;
    std::unique_ptr<juce::Component> body;
    std::unique_ptr<GuardRail> sideRail;
    juce::Rectangle<int> titleRect;
    juce::Rectangle<int> scaleArea;
    bool showLamp = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuardBlock)
};
} // namespace tonewell
