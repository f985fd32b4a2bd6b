#pragma once

#include "editor/OnFirstMenu.h"
#include "editor/PolledAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tonewell
{
// The framed box every block of the strip is drawn in: title set into the top edge, an
// optional pill power switch, dimming to one third while off behind a shield that swallows
// clicks (kept-lit children stay usable), and layout/paint hooks for the body.
// Message thread only; parameter changes arrive through attachments.
class BlockFrame : public juce::Component,
                   public onfirst::Owner
{
public:
    BlockFrame (juce::String title, int palette);
    ~BlockFrame() override;

    // Binds the on state to an on/off parameter (shown at once).
    void attachPower (juce::RangedAudioParameter& parameter);
    // Dims `target` while the block is on and the parameter is at or below 0.
    void dimWhenIdle (juce::Component& target, juce::RangedAudioParameter& parameter);
    // A child that is never dimmed and stays clickable through the shield.
    void keepLit (juce::Component* child);

    void setPower (bool on, bool notify);
    bool isOn() const noexcept { return on; }

    juce::Rectangle<int> titleBounds() const;
    // Puts a header selector in the title row, centred between the title (or the left edge
    // when the title is hidden) and the power switch, no wider than `idealWidth`, and opens
    // the border behind it.
    void placeHeaderSelector (juce::Component& selector, int idealWidth);
    // The power switch's box (meaningful while `hasPowerButton`).
    juce::Rectangle<int> powerBox() const;
    void setAccent (juce::Colour colour);
    void setRightClick (std::function<void()> action);
    void setHasPowerButton (bool shown);
    bool showsPowerButton() const noexcept { return hasPowerButton; }
    void showPowerMenu (juce::Point<int> screenPosition);
    const juce::String& getTitle() const noexcept { return title; }
    bool shieldShown() const;
    // Whether right-clicks anywhere in the block already run `onRightClick`.
    bool routesRightClicks() const noexcept { return rightClicksAttached; }

    juce::RangedAudioParameter* powerParameter() override { return powerParam; }
    virtual juce::Rectangle<int> titleArea();
    virtual int stripHeight() { return 0; }
    virtual void layoutStrip (juce::Rectangle<int>) {}
    virtual void layoutBody (juce::Rectangle<int>) {}
    virtual void paintBody (juce::Graphics&) {}
    virtual void powerChanged (bool) {}

    void mouseDown (const juce::MouseEvent& e) override;
    void childrenChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    std::function<void (bool)> onPowerChange;
    juce::Rectangle<int> headerGap;
    float titleHeight = 14.0f;
    int powerWidth = 42;
    int headerHeight = 22;
    bool showTitle = true;
    float outlineStrength = 1.0f;
    bool shieldWhenOff = true;
    std::function<void()> onRightClick;

    juce::Colour outlineColour() const;
    juce::Colour titleColour() const;
    juce::Colour fillTop() const;
    juce::Colour fillBottom() const;

private:
    class OffShield : public juce::Component
    {
    public:
        explicit OffShield (BlockFrame& owner) : frame (owner) {}
        bool hitTest (int x, int y) override;
        void mouseDown (const juce::MouseEvent& e) override;

    private:
        BlockFrame& frame;
    };

    class RightClicks : public juce::MouseListener
    {
    public:
        explicit RightClicks (BlockFrame& owner) : frame (owner) {}
        void mouseDown (const juce::MouseEvent& e) override;

    private:
        BlockFrame& frame;
    };

    void applyDimming();
    void raiseShield();
    void togglePower();

    RightClicks rightClicks { *this };
    bool rightClicksAttached = false;
    juce::String title;
    int palette;
    std::optional<juce::Colour> accent;
    bool hasPowerButton = true;
    bool on = true;
    bool raisingShield = false;
    std::vector<juce::Component*> litChildren;
    OffShield shield { *this };
    juce::RangedAudioParameter* powerParam = nullptr;
    std::unique_ptr<PolledAttachment> powerAttachment;
    std::unique_ptr<PolledAttachment> idleAttachment;
    juce::WeakReference<juce::Component> idleComponent;
    bool idle = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BlockFrame)
};

// A right-button click, or a left click with ctrl held, asks for a menu.
bool isPopupClick (const juce::MouseEvent& e) noexcept;
} // namespace tonewell
