/*
 * Turns each drawable piece of the products' face art into a shot, going product by product and
 * laying the art over a grey checkerboard so that transparency shows.
 */
#include "devtools/GalleryArt.h"

#include "art/ArtSet.h"

namespace tonewell::devtools
{
namespace
{
juce::Image onCheckerboard (const juce::Image& art)
{
    // Pictures wider than the design stage are shown at half size.
    const int shrink = art.getWidth() > 1672 ? 2 : 1;
    const int width = art.getWidth() / shrink, height = art.getHeight() / shrink;
    juce::Image sheet (juce::Image::RGB, width, height, true);
    juce::Graphics g (sheet);
    g.fillCheckerBoard (sheet.getBounds().toFloat(), 12.0f, 12.0f, juce::Colour (0xff8a8a8a), juce::Colour (0xff5e5e5e));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (art, sheet.getBounds().toFloat());
    return sheet;
}
} // namespace

void artStates (std::vector<Shot>& shots)
{
    for (const auto& product : art::artProducts())
        for (const auto& piece : art::productArt (product))
        {
            // Pieces without a picture function have nothing to draw.
            if (! piece.picture)
                continue;
            const auto image = piece.picture();
            // "knob-drive.webp" of MossdenAmp becomes "art-mossdenamp-knob-drive".
            const auto stem = piece.name.upToLastOccurrenceOf (".", false, false);
            shots.push_back ({ "art-" + product.toLowerCase() + "-" + stem,
                               product + " " + piece.name + " (" + juce::String (image.getWidth()) + " x " + juce::String (image.getHeight()) + ")",
                               onCheckerboard (image) });
        }
}
} // namespace tonewell::devtools
