// Faceplate pass: one whole export of the rig editor into a folder (freeze, places, picture
// series, references, cabin, lineup, look, thaw, places.json); the time is what the message
// thread is blocked for. Riff player: the rig's processor plays a riff through the player for
// two seconds at 48 kHz; the counters are the blocks found late (more than 1 ms) and the mean
// lateness of all blocks.
#include "GuiBenchMain.h"
#include "rigwindow/AmpEditor.h"
#include "exports/RiffPlayer.h"
#include "exports/WebFaceplate.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
void faceplatePass (benchmark::State& state)
{
    tonewell::AmpProcessor processor (tonewell::rigProduct());
    std::unique_ptr<tonewell::AmpEditor> editor (dynamic_cast<tonewell::AmpEditor*> (processor.createEditor()));
    juce::TemporaryFile folder;
    int sprites = 0;
    for (auto _ : state)
    {
        tonewell::WebFaceplate exporter (*editor, folder.getFile());
        exporter.exportNow();
        sprites = exporter.sprites->getProperties().size();
    }
    state.counters["sprites"] = sprites;
    folder.getFile().deleteRecursively();
}
BENCHMARK (faceplatePass)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);

void riffPlayer (benchmark::State& state)
{
    constexpr double rate = 48000.0;
    tonewell::AmpProcessor processor (tonewell::rigProduct());
    processor.setRateAndBufferSizeDetails (rate, tonewell::RiffPlayer::blockSize);
    processor.prepareToPlay (rate, tonewell::RiffPlayer::blockSize);
    juce::AudioBuffer<float> riff (1, (int) rate);
    for (int i = 0; i < riff.getNumSamples(); ++i)
        riff.setSample (0, i, 0.3f * std::sin (2.0f * juce::MathConstants<float>::pi * 110.0f * (float) i / (float) rate));

    for (auto _ : state)
    {
        tonewell::RiffPlayer player (processor, riff, rate);
        player.startThread (juce::Thread::Priority::normal);
        juce::Thread::sleep (2000);
        player.stopPlaying (-1);
        state.counters["blocks"] = player.getBlocksPlayed();
        state.counters["lateBlocks"] = player.getLateBlocks();
        state.counters["meanLatenessMs"] = player.getMeanLatenessMs();
    }
}
BENCHMARK (riffPlayer)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);
} // namespace

int main (int argc, char** argv)
{
    return runGuiBenchmarks (argc, argv);
}
