/*
 * Checks the lists of demo loops and how a loop chosen by index reaches the processor. The loading
 * tests point HOME at a temporary folder, put small files where the lists say they belong, call
 * loadDemoLoop and read the processor's demo fields. The temporary home has to exist before the
 * files are written and outlive the loading. HOME belongs to the whole process, so these tests
 * must not run side by side on threads of one process.
 */
#include "StateTestSupport.h"

#include "processor/DemoLoops.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace statetest;

namespace
{
// Points the home folder at a fresh temporary folder for the life of the object.
struct TemporaryHome
{
    TemporaryHome()
    {
        const char* old = std::getenv ("HOME");
        // Copied into a string at once, because the setenv below may invalidate the pointer getenv
        // returned.
        previous = old != nullptr ? old : "";
        setenv ("HOME", folder.getFile().getFullPathName().toRawUTF8(), 1);
        folder.getFile().createDirectory();
    }
    ~TemporaryHome()
    {
        setenv ("HOME", previous.c_str(), 1);
        // TemporaryFile's own destructor cannot remove a folder that still has contents, so they
        // go first.
        folder.getFile().deleteRecursively();
    }

    void writeLoop (const char* subFolder, const char* file, double rate, int channels, int frames, float value)
    {
        auto target = folder.getFile().getChildFile (subFolder).getChildFile (file);
        target.getParentDirectory().createDirectory();
        juce::WavAudioFormat wav;
        // The writer owns the stream and completes the file when it is destroyed on return, so a
        // loop can be loaded as soon as writeLoop is done.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (target), rate,
                                                                              static_cast<unsigned> (channels), 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        juce::AudioBuffer<float> buffer (channels, frames);
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, frames);
        writer->writeFromAudioSampleBuffer (buffer, 0, frames);
    }

    juce::TemporaryFile folder;
    std::string previous;
};
} // namespace

TEST (DemoLoops, TheListsHoldTitlesAndFileNamesInStep)
{
    const auto& guitar = tw::loops::demoLoops (false);
    const auto& bass = tw::loops::demoLoops (true);
    // Equal counts are asserted first because the loop below uses a title's position as the index
    // into files. A title "Slow Blues" would need the file "slow-blues.wav".
    ASSERT_EQ (guitar.titles.size(), 9);
    ASSERT_EQ (bass.titles.size(), 5);
    ASSERT_EQ (guitar.files.size(), 9u);
    ASSERT_EQ (bass.files.size(), 5u);
    for (const auto* list : { &guitar, &bass })
        for (int i = 0; i < list->titles.size(); ++i)
            EXPECT_EQ (juce::String (list->files[static_cast<size_t> (i)]),
                       list->titles[i].toLowerCase().replaceCharacter (' ', '-') + ".wav");
    EXPECT_EQ (juce::String (bass.folder), juce::String (guitar.folder) + "/bass-clean");
}

TEST (DemoLoops, LoadingClampsTheIndexAndAMissingFileKeepsThePreviousLoop)
{
    TemporaryHome home;
    const auto& list = tw::loops::demoLoops (false);
    home.writeLoop (list.folder, list.files[0], 44100.0, 2, 4410, 0.25f);

    auto p = makeProcessor (tw::rigProduct());
    tw::loops::loadDemoLoop (*p, 42); // no files there
    // 42 is clamped to the last of nine loops, and the index is set although no file was found.
    EXPECT_EQ (p->demoLoopIndex, 8);
    EXPECT_EQ (p->demoBuffer.getNumSamples(), 0);

    // A position other than zero makes the rewind by the next successful load visible.
    p->demoPosition = 123.0;
    tw::loops::loadDemoLoop (*p, -3);
    EXPECT_EQ (p->demoLoopIndex, 0);
    EXPECT_EQ (p->demoBuffer.getNumChannels(), 2);
    EXPECT_EQ (p->demoBuffer.getNumSamples(), 4410);
    EXPECT_NEAR (p->demoBuffer.getSample (1, 100), 0.25f, 1e-5f);
    EXPECT_DOUBLE_EQ (p->demoFileRate, 44100.0); // the file's rate, whatever the host runs at
    EXPECT_DOUBLE_EQ (p->demoPosition, 0.0);

    tw::loops::loadDemoLoop (*p, 5);
    // The index follows the choice while the buffer still holds loop 0, so the two need not belong
    // together.
    EXPECT_EQ (p->demoLoopIndex, 5);
    EXPECT_EQ (p->demoBuffer.getNumSamples(), 4410);
}

TEST (DemoLoops, ABassProductUsesTheBassListAndFolder)
{
    TemporaryHome home;
    const auto& bass = tw::loops::demoLoops (true);
    const auto& guitar = tw::loops::demoLoops (false);
    // The same index in both folders, with 480 and 960 frames, so the length tells which file was
    // loaded.
    home.writeLoop (bass.folder, bass.files[2], 48000.0, 1, 480, 0.5f);
    home.writeLoop (guitar.folder, guitar.files[2], 48000.0, 1, 960, 0.5f);

    auto p = makeProcessor (bassProduct());
    tw::loops::loadDemoLoop (*p, 99);
    EXPECT_EQ (p->demoLoopIndex, 4);
    tw::loops::loadDemoLoop (*p, 2);
    EXPECT_EQ (p->demoBuffer.getNumSamples(), 480);
    EXPECT_EQ (p->demoBuffer.getNumChannels(), 1);
}

TEST (DemoLoops, AFileThatIsNoAudioIsIgnored)
{
    TemporaryHome home;
    const auto& list = tw::loops::demoLoops (false);
    // Built from the list, so the loader does find a file here and has to reject its contents.
    auto target = home.folder.getFile().getChildFile (list.folder).getChildFile (list.files[1]);
    target.getParentDirectory().createDirectory();
    target.replaceWithText ("RIFF but not really");

    auto p = makeProcessor (tw::rigProduct());
    tw::loops::loadDemoLoop (*p, 1);
    EXPECT_EQ (p->demoLoopIndex, 1);
    EXPECT_EQ (p->demoBuffer.getNumSamples(), 0);
}
