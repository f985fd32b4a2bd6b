#pragma once

#include "face/WebpWriter.h"
#include "solvane/cabin/CabinLight.h"

#include <unistd.h>

namespace tonewell::solvane::test
{
// The colour every layer of a set is painted in: the tests tell the lightings apart by it.
inline juce::Colour setColour (int set)
{
    static const juce::uint32 colours[] = { 0xff2050a0, 0xffa05020, 0xfff0f0f0 };
    return juce::Colour (colours[set]);
}

// A folder with all thirteen cabin layers in the three lightings, at a quarter of the art's
// resolution (half a pixel per stage unit): the dashboard is opaque below the windows (y 661)
// and clear above, so whatever stands behind it shows; the other layers are small blocks.
// Written once into the temporary folder and shared by every test process after that: a
// process writes its own copy and moves it into place whole.
inline const juce::File& cabinArtFolder()
{
    static const juce::File folder = [] {
        const auto shared = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("solvane-cabin-test-art-1");
        if (shared.getChildFile ("complete").existsAsFile())
            return shared;
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("solvane-cabin-art-" + juce::String (getpid()));
        f.createDirectory();
        for (int set = 0; set < 3; ++set)
            for (int i = 0; i < CabinLight::layerCount; ++i)
            {
                const auto rect = layerRect (i);
                const int w = std::max (1, (int) (rect.getWidth() / 2)), h = std::max (1, (int) (rect.getHeight() / 2));
                juce::Image image (juce::Image::ARGB, w, h, true);
                juce::Graphics g (image);
                g.setColour (setColour (set));
                if (i == CabinLight::dashboard)
                    g.fillRect (0, 661 / 2, w, h - 661 / 2);
                else if (i == CabinLight::drumNote || i == CabinLight::drumSharp)
                    for (int face = 0; face < 8; ++face)
                        g.fillRect (0, face * h / 8 + 2, w, h / 8 - 4);
                else
                    g.fillRect (image.getBounds().reduced (w / 4, h / 4));
                face::writeWebp (f.getChildFile (layerFile (layerBase (i), set)), image, 100.0f, 0);
            }
        for (const char* name : { "knob-tone.webp", "knob-drive.webp", "fader-cap.webp" })
        {
            juce::Image image (juce::Image::ARGB, 64, 64, true);
            juce::Graphics (image).fillAll (juce::Colour (0xff606060));
            face::writeWebp (f.getChildFile (name), image, 90.0f, 0);
        }
        f.getChildFile ("complete").create();
        if (f.moveFileTo (shared) || shared.getChildFile ("complete").existsAsFile())
        {
            f.deleteRecursively();
            return shared;
        }
        return f;
    }();
    return folder;
}
} // namespace tonewell::solvane::test
