#include "editor/EqSection.h"

#include "constants/ChoiceLists.h"
#include "editor/OnFirstMenu.h"
#include "editor/UiText.h"

#include <algorithm>

namespace tonewell
{
namespace
{
const juce::Colour textColour (0xffa6a2bd);
}

EqSection::SlopeCombo::~SlopeCombo() = default;

std::pair<juce::String, juce::Rectangle<float>> EqSection::SlopeCombo::textAndBox() const
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    if (getText)
    {
        const auto text = getText();
        const float tw = ui::textWidth (text, ui::font (13.0f), 0.04f);
        if (w - 12.0f <= tw + 2.0f)
            return { text, { w - 12.0f - (tw + 2.0f), 0.0f, tw + 2.0f, h } };
        return { text, { 0.0f, 0.0f, std::max (w - 11.0f, 0.0f), h } };
    }
    if (getIndex)
    {
        const auto& names = slopeChoices;
        const int index = juce::jlimit (0, names.size() - 1, getIndex());
        return { names[index] + " DB", { 0.0f, 0.0f, std::max (w - 11.0f, 0.0f), h } };
    }
    return {};
}

void EqSection::SlopeCombo::paint (juce::Graphics& g)
{
    if (! getIndex && ! getText)
        return;
    const auto [text, box] = textAndBox();
    g.setColour (textColour);
    ui::drawText (g, text, ui::font (13.0f), juce::Justification::centred, box, 0.04f);

    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    juce::Path chevron;
    chevron.startNewSubPath (w - 12.0f, h / 2.0f - 1.0f);
    chevron.lineTo (w - 9.0f, h / 2.0f + 2.0f);
    chevron.lineTo (w - 6.0f, h / 2.0f - 1.0f);
    g.strokePath (chevron, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void EqSection::SlopeCombo::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
    {
        onClick();
        return;
    }
    if (! getIndex || ! setIndex)
        return;
    const auto& names = slopeChoices;
    const int current = getIndex();
    juce::PopupMenu menu;
    for (int i = 0; i < names.size(); ++i)
        menu.addItem (i + 1, names[i] + " dB/oct", true, current == i);
    const auto at = juce::Desktop::getMousePosition();
    juce::Component::SafePointer<SlopeCombo> self (this);
    onfirst::show (menu, this, juce::PopupMenu::Options().withTargetScreenArea ({ at.x, at.y, 1, 1 }), [self] (int result) {
        if (self != nullptr && result > 0 && self->setIndex)
            self->setIndex (result - 1);
    });
}

EqSection::PairName::~PairName() = default;

void EqSection::PairName::paint (juce::Graphics& g)
{
    g.setColour (textColour);
    ui::drawText (g, text, ui::font (13.0f), juce::Justification::centred, getLocalBounds().toFloat(), 0.15f);
}
} // namespace tonewell
