#include "console/FaceArt.h"

#include "face/ArtFolders.h"

namespace tonewell::face
{
namespace
{
juce::Image artOr (const juce::String& product, const char* file, const char* variable, juce::Image fallback)
{
    auto image = loadArt (product, file, variable);
    return image.isValid() ? image : fallback;
}
} // namespace

juce::Image FaceArt::plainKnob (int size, juce::Colour body)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    const auto r = image.getBounds().toFloat().reduced (1.0f);
    g.setGradientFill (juce::ColourGradient (body.brighter (0.4f), r.getCentreX(), r.getY(), body.darker (0.6f), r.getCentreX(), r.getBottom(), false));
    g.fillEllipse (r);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawEllipse (r, 1.5f);
    return image;
}

juce::Image FaceArt::plainCap (int width, int height, juce::Colour body)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    const auto r = image.getBounds().toFloat().reduced (1.0f);
    g.setGradientFill (juce::ColourGradient (body.brighter (0.3f), r.getX(), r.getY(), body.darker (0.5f), r.getX(), r.getBottom(), false));
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawRoundedRectangle (r, 3.0f, 1.0f);
    return image;
}

FaceArt FaceArt::load (const juce::String& product, const char* backgroundFile, const char* artVariable)
{
    const juce::Colour metal (0xff5a5566);
    FaceArt art;
    art.background = loadArt (product, backgroundFile, artVariable);
    art.drive = artOr (product, "knob-drive.webp", artVariable, plainKnob (256, metal));
    art.tone = artOr (product, "knob-tone.webp", artVariable, plainKnob (192, metal));
    art.sliderCap = artOr (product, "slider-cap.webp", artVariable, plainCap (48, 96, metal));
    art.faderCap = artOr (product, "fader-cap.webp", artVariable, plainCap (96, 48, metal));
    for (int i = 0; i < 4; ++i)
        art.lamps[i] = loadArt (product, ("lamp-" + juce::String (i) + ".webp").toRawUTF8(), artVariable);
    art.socket = loadArt (product, "socket.webp", artVariable);
    for (int i = 0; i < 3; ++i)
        art.keyFrame[i] = loadArt (product, keyFrameFiles[i], artVariable);
    art.mark = artText (product, "mark.svg", artVariable);
    art.midiText = artText (product, "midi.txt", artVariable);
    return art;
}
} // namespace tonewell::face
