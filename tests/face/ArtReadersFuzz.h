#pragma once

// What the art readers' fuzz entry and its driver share: the kind of art each input is,
// picked by its first byte, and the art folder the command lists are read from.
#include "appkit/AppSupport.h"
#include "appkit/EnvironmentText.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <unistd.h>

namespace artfuzz
{
enum Kind
{
    picture,      // a face picture or piece (WebP, PNG, JPEG)
    mark,         // "mark.svg"
    commands,     // "midi.txt", as the MIDI panel lays it out
    layer,        // a cabin layer of the Solvane editor
    cabinPicture, // a cabin picture of the Solvane world
    mesh,         // a craft mesh
    description,  // a craft description
    kindCount
};

constexpr const char* product = "MossdenAmp";

// The product's Faces folder inside the factory folder, which under the test main is the
// process's own; a run without it gets one in the temporary folder. JUCE's GUI must be
// initialised (the test main does it): the command lists are laid out in the MIDI panel.
inline juce::File artFolder()
{
    static const juce::File folder = [] {
        if (vardo::appkit::environmentText ("TONEWELL_FACTORY_DIR").empty())
        {
            const auto own = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tonewell-art-fuzz-" + juce::String (getpid()));
            setenv ("TONEWELL_FACTORY_DIR", own.getFullPathName().toRawUTF8(), 1);
        }
        const auto f = juce::File (vardo::appkit::factoryDir().string()).getChildFile ("Faces").getChildFile (product);
        f.createDirectory();
        return f;
    }();
    return folder;
}
} // namespace artfuzz
