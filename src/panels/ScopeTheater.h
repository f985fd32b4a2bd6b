#pragma once

#include "panels/CapturedBlockPanel.h"

namespace tonewell
{
// The AMP station's picture over the whole main display: a borderless window that holds its
// own copy of the picture. A click anywhere in it, or Escape without modifier keys, calls
// `onClose`. Message thread only.
class CapturedBlockPanel::ScopeTheater : public juce::Component
{
public:
    ScopeTheater (std::unique_ptr<juce::Component> picture, int shown);
    ~ScopeTheater() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    juce::Component& getPicture() const noexcept { return *picture; }
    // The picture shown (the EQ page shows TONE here).
    int shownPicture() const noexcept { return shown; }

    std::function<void()> onClose;

private:
    std::unique_ptr<juce::Component> picture;
    int shown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScopeTheater)
};
} // namespace tonewell
