#include "panels/ScopeTheater.h"

namespace tonewell
{
CapturedBlockPanel::ScopeTheater::ScopeTheater (std::unique_ptr<juce::Component> p, int shownPicture)
    : picture (std::move (p)), shown (shownPicture)
{
    // Clicks on the picture reach the window, so a click anywhere closes it.
    picture->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*picture);
    setOpaque (true);
    setWantsKeyboardFocus (true);
}

CapturedBlockPanel::ScopeTheater::~ScopeTheater() = default;

void CapturedBlockPanel::ScopeTheater::mouseDown (const juce::MouseEvent&)
{
    // The owner destroys this window from the callback: run a copy.
    if (auto close = onClose)
        close();
}

void CapturedBlockPanel::ScopeTheater::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff060609));
}

bool CapturedBlockPanel::ScopeTheater::keyPressed (const juce::KeyPress& key)
{
    const auto held = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier
                      | juce::ModifierKeys::commandModifier;
    if (key.getKeyCode() != juce::KeyPress::escapeKey || key.getModifiers().testFlags (held) || ! onClose)
        return false;
    auto close = onClose;
    close();
    return true;
}

void CapturedBlockPanel::ScopeTheater::resized()
{
    picture->setBounds (24, 24, std::max (getWidth() - 48, 0), std::max (getHeight() - 48, 0));
}
} // namespace tonewell
