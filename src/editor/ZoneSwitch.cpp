/*
 * Draws the pill and routes its clicks along one of two paths. With an attachment, a click only
 * sends a value out, and the drawn state changes when the value is reported back; without one, the
 * click changes the state directly. Either way `on` is updated before `onChange` is called.
 */
#include "editor/ZoneSwitch.h"

#include "editor/BlockFrame.h"

#include <algorithm>

namespace tonewell
{
ZoneSwitch::~ZoneSwitch()
{
    attachment.reset(); // no parameter callback may reach a half-destroyed switch
}

void ZoneSwitch::attach (juce::RangedAudioParameter& p)
{
    parameter = &p;
    attachment = std::make_unique<PolledAttachment> (
        p,
        [this] (float value) {
            const bool now = value > 0.5f;
            // A value that leaves the state as it was ends here, with no repaint and no
            // `onChange`: 0.3 while off is no change.
            if (now == on)
                return;
            on = now;
            repaint();
            if (onChange)
                onChange (on);
        },
        nullptr);
    attachment->sendInitialUpdate();
}

void ZoneSwitch::paint (juce::Graphics& g)
{
    const float w = std::max (static_cast<float> (getWidth()) - 1.0f, 0.0f);
    const float h = std::max (static_cast<float> (getHeight()) - 1.0f, 0.0f);
    const juce::Rectangle<float> track (0.5f, 0.5f, w, h);
    g.setColour (juce::Colour (0xff26262f));
    g.fillRoundedRectangle (track, h / 2.0f);
    g.setColour (colour.withAlpha (static_cast<juce::uint8> (0xd9)));
    g.drawRoundedRectangle (track, h / 2.0f, 1.2f);
    const float d = h - 4.0f;
    // The knob keeps 2 units from either end: at 41 x 21, w is 40 and d is 16, so x is 2.5 off and
    // 22.5 on.
    const float x = on ? w + 0.5f - d - 2.0f : 2.5f;
    g.setColour (on ? juce::Colours::white : juce::Colour (0xff8a8a96));
    g.fillEllipse (x, h / 2.0f + 0.5f - d / 2.0f, d, d);
}

void ZoneSwitch::mouseDown (const juce::MouseEvent& e)
{
    if (isPopupClick (e))
        return;
    toggle();
}

void ZoneSwitch::toggle()
{
    if (attachment != nullptr)
    {
        // The parameter's own value decides the flip, as `on` may still wait for its callback.
        const bool current = parameter != nullptr ? parameter->getValue() > 0.5f : on;
        attachment->setValueAsCompleteGesture (current ? 0.0f : 1.0f);
        return;
    }
    on = ! on;
    repaint();
    if (onChange)
        onChange (on);
}
} // namespace tonewell
