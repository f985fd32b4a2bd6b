/*
 * Keeps one fixed list of loops for guitar and one for bass, and reads a chosen loop from disk
 * into the processor. The loader and the folder check both go through demoLoops, so they look in
 * the same folder for the same names. Loading picks the list by product, decodes the whole file
 * into a local buffer, then swaps it in under the processor's demo lock.
 */
#include "processor/DemoLoops.h"

#include "processor/ProcessorFace.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>

namespace tonewell::loops
{
namespace
{
constexpr const char* guitarFolder = "Quarrybell/demo-loops";
constexpr const char* bassFolder = "Quarrybell/demo-loops/bass-clean";

struct Loop
{
    const char* title;
    const char* file; // the title in lower case, hyphens for spaces, ".wav"
};

// A row's position is the index that loadDemoLoop takes, so reordering rows changes which loop an
// index plays.
constexpr Loop guitarLoops[] = {
    { "Night Ride 1", "night-ride-1.wav" }, { "Night Ride 2", "night-ride-2.wav" },
    { "Night Ride 3", "night-ride-3.wav" }, { "Night Ride 4", "night-ride-4.wav" },
    { "Slow Burn 1", "slow-burn-1.wav" },   { "Slow Burn 2", "slow-burn-2.wav" },
    { "Open Road", "open-road.wav" },       { "Dust Devil", "dust-devil.wav" },
    { "Last Call", "last-call.wav" },
};

constexpr Loop bassLoops[] = {
    { "Night Ride 1", "night-ride-1.wav" }, { "Night Ride 2", "night-ride-2.wav" },
    { "Slow Burn", "slow-burn.wav" },       { "Low Tide", "low-tide.wav" },
    { "Deep End", "deep-end.wav" },
};

template <size_t N>
DemoLoopList makeList (const Loop (&loops)[N], const char* folder)
{
    DemoLoopList list { {}, {}, folder };
    for (const auto& loop : loops)
    {
        list.titles.add (loop.title);
        // Stores only the pointer, which stays valid because the names are string literals.
        list.files.push_back (loop.file);
    }
    return list;
}
} // namespace

const DemoLoopList& demoLoops (bool bass)
{
    // Both lists are built on the first call and live until exit, so the returned reference stays
    // good.
    static const DemoLoopList guitar = makeList (guitarLoops, guitarFolder);
    static const DemoLoopList bassList = makeList (bassLoops, bassFolder);
    return bass ? bassList : guitar;
}

void loadDemoLoop (ProcessorFace& processor, int index)
{
    const auto& list = demoLoops (processor.getProduct().bass());
    const int last = static_cast<int> (list.files.size()) - 1;
    // With nine guitar loops last is 8, so index 12 becomes 8 and -1 becomes 0. The index is
    // stored before the file is opened, so it changes even when loading then fails.
    processor.demoLoopIndex = juce::jlimit (0, juce::jmax (0, last), index);
    if (last < 0)
        return;

    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                          .getChildFile (list.folder)
                          .getChildFile (list.files[static_cast<size_t> (processor.demoLoopIndex)]);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    // The length is cast to int below, so a longer file is refused here.
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->numChannels == 0
        || reader->lengthInSamples > std::numeric_limits<int>::max())
        return;

    const int length = static_cast<int> (reader->lengthInSamples);
    juce::AudioBuffer<float> loop (static_cast<int> (reader->numChannels), length);
    if (! reader->read (&loop, 0, length, 0, true, true))
        return;

    const double rate = reader->sampleRate > 0.0 ? reader->sampleRate : processor.getSampleRate();
    {
        // Decoding is finished by now, so the lock is held only while buffer, rate and position
        // change together.
        const juce::SpinLock::ScopedLockType lock (processor.demoLock);
        std::swap (processor.demoBuffer, loop);
        processor.demoFileRate = rate;
        processor.demoPosition = 0.0;
    }
    // `loop` now holds the previous buffer and is freed here, outside the lock.
}
} // namespace tonewell::loops

namespace tonewell
{
bool hasDeveloperLoops (bool bass)
{
    const auto& list = loops::demoLoops (bass);
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (list.folder);
    // Checks existence only; one file is enough, even if it cannot be decoded.
    return std::any_of (list.files.begin(), list.files.end(), [&folder] (const char* file) { return folder.getChildFile (file).existsAsFile(); });
}
} // namespace tonewell
