/*
 * Reads a face's images and texts into one FaceArt value through loadArt, artMark and artText, all
 * given the same product and art variable. The two knobs and two caps go through pieceOr, which
 * swaps in a gradient-filled drawing when the loaded image is invalid. The background, lamps,
 * socket and key frame get no such fallback, so their images can come back invalid and whoever
 * draws them has to check.
 */
#include "console/FaceArt.h"

#include "face/ArtFolders.h"

namespace tonewell::face
{
namespace
{
// A piece of the controls, or the fallback when the art has none that can be read.
juce::Image pieceOr (const juce::String& product, const char* file, const char* variable, juce::Image fallback)
{
    auto image = loadArt (product, file, variable, largestPiecePixels);
    return image.isValid() ? image : fallback;
}
} // namespace

juce::Image FaceArt::plainKnob (int size, juce::Colour body)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    // Inset by one pixel: half of the 1.5 pixel outline, 0.75, falls outside the ellipse and would
    // otherwise be cut off at the image's edge.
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
    // The fallback is an argument, so it is drawn on every load, even when the file is found and
    // the drawing is dropped.
    art.drive = pieceOr (product, "knob-drive.webp", artVariable, plainKnob (256, metal));
    art.tone = pieceOr (product, "knob-tone.webp", artVariable, plainKnob (192, metal));
    art.sliderCap = pieceOr (product, "slider-cap.webp", artVariable, plainCap (48, 96, metal));
    art.faderCap = pieceOr (product, "fader-cap.webp", artVariable, plainCap (96, 48, metal));
    // The index gives lamp-0.webp to lamp-3.webp; the temporary string lives until the call that
    // reads its characters has returned.
    for (int i = 0; i < 4; ++i)
        art.lamps[i] = loadArt (product, ("lamp-" + juce::String (i) + ".webp").toRawUTF8(), artVariable, largestPiecePixels);
    art.socket = loadArt (product, "socket.webp", artVariable, largestPiecePixels);
    for (int i = 0; i < 3; ++i)
        art.keyFrame[i] = loadArt (product, keyFrameFiles[i], artVariable, largestPiecePixels);
    art.mark = artMark (product, artVariable);
    art.midiText = artText (product, "midi.txt", artVariable);
    return art;
}
} // namespace tonewell::face
