/*
 * Reads the amp's pictures through one loader that fixes the product name and the override
 * variable. The control art is read into a set that the accessor keeps for the life of the
 * process, while sky stills are read again on each request.
 */
#include "mossden/MossdenArtSet.h"

#include "face/ArtFolders.h"

#include <atomic>

namespace tonewell::mossden
{
const char* const productName = "MossdenAmp";
const char* const artVariable = "MOSSDEN_ART_DIR";

namespace
{
std::atomic<int> loads { 0 };

// The pieces of the controls are small; the cockpit and the skies cover the stage.
juce::Image load (const char* file, juce::int64 maxPixels = face::largestPiecePixels)
{
    return face::loadArt (productName, file, artVariable, maxPixels);
}
} // namespace

Art loadArtSet()
{
    // Direct calls count as well as the accessor's single one.
    ++loads;
    Art a;
    // The cockpit needs the larger pixel limit; the pieces below use the default.
    a.cockpit = load ("cockpit.webp", face::largestArtPixels);
    static const char* lampFiles[] = { "lamp-0.webp", "lamp-1.webp", "lamp-2.webp", "lamp-3.webp" };
    for (int i = 0; i < 4; ++i)
        a.lamps[i] = load (lampFiles[i]);
    a.knobDrive = load ("knob-drive.webp");
    a.knobTone = load ("knob-tone.webp");
    a.socket = load ("socket.webp");
    a.throttleGrip = load ("throttle-grip.webp");
    a.guardClosed = load ("guard-closed.webp");
    a.guardOpen = load ("guard-open.webp");
    a.guardOn = load ("guard-on.webp");
    a.faderCap = load ("fader-cap.webp");
    return a;
}

const Art& art()
{
    // The first call loads, and later calls return the same object, so references to its pictures
    // stay valid while the program runs.
    static const Art set = loadArtSet();
    return set;
}

int artLoads()
{
    return loads.load();
}

const char* skyStillFile (int channel)
{
    static const char* files[] = { "sky-clean.jpg", "sky-edge.jpg", "sky-crunch.jpg", "sky-hi-gain.jpg" };
    // A channel of -1 gives the first file and 7 the last.
    return files[juce::jlimit (0, 3, channel)];
}

juce::Image skyStill (int channel)
{
    return load (skyStillFile (channel), face::largestArtPixels);
}
} // namespace tonewell::mossden
