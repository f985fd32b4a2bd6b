// tonewell_gallery OUTDIR: draws every editor and panel in its named states, headless, and
// writes one PNG per state with an index.html contact sheet.
#include "devtools/Gallery.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: tonewell_gallery OUTDIR\n");
        return 2;
    }

    // Settings the processors write go to a folder of this run, never the user's own.
    juce::File ownFolder;
    const char* appSupport = std::getenv ("TONEWELL_APP_SUPPORT");
    if (appSupport == nullptr || *appSupport == 0)
    {
        ownFolder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                        .getChildFile ("tonewell-gallery-" + juce::String (static_cast<int> (getpid())));
        setenv ("TONEWELL_APP_SUPPORT", ownFolder.getFullPathName().toRawUTF8(), 1);
    }

    int result = 0;
    {
        // No JUCEApplication: keep JUCE from needing a window manager's atoms.
        juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
        juce::ScopedJuceInitialiser_GUI gui;
        const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
        const auto shots = tonewell::devtools::renderGallery();
        const auto error = tonewell::devtools::writeGallery (shots, folder);
        if (error.isNotEmpty())
        {
            std::fprintf (stderr, "tonewell_gallery: %s\n", error.toRawUTF8());
            result = 1;
        }
        else
        {
            std::printf ("%d pictures in %s\n", static_cast<int> (shots.size()), folder.getFullPathName().toRawUTF8());
        }
    }
    if (ownFolder != juce::File())
        ownFolder.deleteRecursively();
    return result;
}
