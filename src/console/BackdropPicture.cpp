#include "console/BackdropPicture.h"

namespace tonewell::face
{
BackdropPicture::BackdropPicture (juce::Image image) : background (std::move (image)) {}

BackdropPicture::~BackdropPicture() = default;

void BackdropPicture::paintBase (juce::Graphics& g, float)
{
    g.fillAll (juce::Colour (0xff101016));
    if (background.isValid())
        g.drawImage (background, juce::Rectangle<float> (0.0f, 0.0f, (float) stageWidth, (float) stageHeight),
                     juce::RectanglePlacement::stretchToFit);
}
} // namespace tonewell::face
