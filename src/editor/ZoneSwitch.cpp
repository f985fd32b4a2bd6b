#include "editor/ZoneSwitch.h"

#include "editor/BlockFrame.h"

#include <algorithm>

namespace tonewell
{
ZoneSwitch::~ZoneSwitch() = default;

void ZoneSwitch::attach (juce::RangedAudioParameter& p)
{
    parameter = &p;
    attachment = std::make_unique<juce::ParameterAttachment> (
        p,
        [this] (float value) {
            const bool now = value > 0.5f;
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
    const auto area = getLocalBounds().toFloat().reduced (1.0f);
    const float h = std::min (area.getHeight(), 14.0f);
    const auto pill = area.withSizeKeepingCentre (std::min (area.getWidth(), 2.0f * h), h);
    g.setColour (on ? colour.withAlpha (0.35f) : juce::Colour (0xff101016));
    g.fillRoundedRectangle (pill, h / 2.0f);
    g.setColour (on ? colour : colour.withAlpha (0.45f));
    g.drawRoundedRectangle (pill.reduced (0.5f), h / 2.0f, 1.0f);
    const float d = h - 4.0f;
    const float x = on ? pill.getRight() - 2.0f - d : pill.getX() + 2.0f;
    g.setColour (on ? colour : juce::Colour (0xff6f6b86));
    g.fillEllipse (x, pill.getY() + 2.0f, d, d);
}

void ZoneSwitch::mouseDown (const juce::MouseEvent& e)
{
    if (isPopupClick (e) || attachment == nullptr)
        return;
    attachment->setValueAsCompleteGesture (on ? 0.0f : 1.0f);
}
} // namespace tonewell
