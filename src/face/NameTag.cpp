/*
 * Sizes a floating caption to its text, keeps it inside its parent and paints it as a rounded
 * plate.
 */
#include "face/NameTag.h"

#include "face/FaceColours.h"
#include "face/FaceFont.h"
#include "face/Lettering.h"

#include <algorithm>
#include <cmath>

namespace tonewell::face
{
NameTag::NameTag()
{
    setInterceptsMouseClicks (false, false);
}

NameTag::~NameTag() = default;

void NameTag::show (const juce::String& newText, juce::Point<float> at)
{
    text = newText;
    setVisible (text.isNotEmpty());
    if (text.isEmpty())
        return;

    const auto f = font (21.2265625f).withExtraKerningFactor (0.06f);
    // Measured in capitals, with the size and tracking that paint passes on; change them together
    // or the plate no longer fits its text.
    const float w = textWidth (f, text.toUpperCase()) + 30.0f;
    const float left = at.x - w / 2.0f - 2.0f, top = at.y - 18.0f;
    const float right = left + std::max (w + 4.0f, 0.0f), bottom = top + 36.0f;
    // Rounded outwards so no edge is cut: a plate 100 wide centred on 200 spans 148 to 252,
    // margins included.
    juce::Rectangle<int> box ((int) std::floor (left), (int) std::floor (top), 0, 0);
    box.setRight ((int) std::ceil (right));
    box.setBottom ((int) std::ceil (bottom));

    if (auto* parent = getParentComponent())
    {
        // Shrinking comes first: a box larger than its parent would give the clamps below an upper
        // limit under 0.
        box.setSize (std::min (box.getWidth(), parent->getWidth()), std::min (box.getHeight(), parent->getHeight()));
        box.setPosition (std::clamp (box.getX(), 0, parent->getWidth() - box.getWidth()),
                         std::clamp (box.getY(), 0, parent->getHeight() - box.getHeight()));
    }
    setBounds (box);
    repaint();
}

void NameTag::paint (juce::Graphics& g)
{
    // The inset of 2 leaves room for the outer half of the outline.
    const juce::Rectangle<float> r (2.0f, 2.0f, std::max ((float) getWidth() - 4.0f, 0.0f), std::max ((float) getHeight() - 4.0f, 0.0f));
    g.setColour (juce::Colour (0xe8050509));
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (colours::violet.withAlpha ((juce::uint8) 0xb2));
    g.drawRoundedRectangle (r, 6.0f, 1.2f);
    drawLettering (g, text, colours::white, r, 21.2265625f, 0.06f, 0.0f);
}
} // namespace tonewell::face
