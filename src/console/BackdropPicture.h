#pragma once

#include "face/Picture.h"

namespace tonewell::face
{
// A product picture that is its background art, stretched over the whole stage; a dark
// stage when the art is missing.
class BackdropPicture : public Picture
{
public:
    explicit BackdropPicture (juce::Image background);
    ~BackdropPicture() override;

    void paintBase (juce::Graphics& g, float scale) override;

private:
    juce::Image background;
};
} // namespace tonewell::face
