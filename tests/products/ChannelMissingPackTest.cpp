// An amp channel whose device pack is not installed, chosen through the channel parameter
// as host automation would: the whole processor keeps the channel, saves it, says why no
// pack plays and sounds as the product does with no pack at all.
#include "AmpFixture.h"
#include "products/MossdenProduct.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
using namespace amps_test;

constexpr double rate = 48000.0;
constexpr int blockSize = 256;

// A Linear capture: the input five samples back at half level, inverted.
const char* const capture = R"({"version":"0.5.4","architecture":"Linear","sample_rate":48000,)"
                            R"("config":{"receptive_field":8,"bias":false},"weights":[0,0,0,0,0,-0.5,0,0]})";

// One playable pack per capture of the table but `skip`; none at all when `skip` is null
// and `none` is set.
void writePacks (const tonewell::channels::Channels& table, const char* skip, bool none = false)
{
    const auto devices = tonewell::device::DeviceLibrary::devicesFolder (tonewell::productName (tonewell::mossden::product()));
    devices.deleteRecursively();
    devices.createDirectory();
    if (none)
        return;
    for (const auto& entry : table.entries)
    {
        if (juce::String (entry.capture) == skip)
            continue;
        const auto pack = devices.getChildFile (entry.capture);
        pack.getChildFile ("models").createDirectory();
        pack.getChildFile ("models/amp.nam").replaceWithText (capture);
        pack.getChildFile ("rig.json")
            .replaceWithText (juce::String (R"({"format":"toneset","rig_id":")") + entry.capture + R"(","name":")" + entry.capture
                              + R"(","chain":[{"kind":"nam","slot":"amp","files":[{"file":"models/amp.nam"}]}]})");
    }
}

std::unique_ptr<tonewell::AmpProcessor> preparedAmp()
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    auto p = makeProcessor (tonewell::mossden::product());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    p->setRateAndBufferSizeDetails (rate, blockSize);
    p->prepareToPlay (rate, blockSize);
    return p;
}

// Plays `input` on both channels in host blocks and returns the left output.
std::vector<float> play (tonewell::AmpProcessor& p, const std::vector<float>& input)
{
    std::vector<float> out (input.size());
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (size_t start = 0; start < input.size(); start += blockSize)
    {
        const int n = (int) std::min ((size_t) blockSize, input.size() - start);
        buffer.setSize (2, n, false, false, true);
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, input.data() + start, n);
        p.processBlock (buffer, midi);
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + n, out.begin() + (long) start);
    }
    return out;
}

// Quiet blocks, timer ticks and message-loop turns: loads, fades and the cabinet land, and
// every tail dies away.
void settle (tonewell::AmpProcessor& p)
{
    const std::vector<float> quiet (blockSize, 0.0f);
    for (int step = 0; step < 300; ++step)
    {
        play (p, quiet);
        p.timerCallback();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
}

// Chooses the channel as automation would, with the effects whose tails outlive a
// comparison out of the way (the same on every processor compared).
void choose (tonewell::AmpProcessor& p, int channel)
{
    set (p, "mossden_channel", (float) channel);
    p.timerCallback();
    for (const char* id : { "delay_on", "reverb_on", "tuner_on" })
        set (p, id, 0.0f);
    settle (p);
}

std::vector<float> noise()
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> d (-0.1f, 0.1f);
    std::vector<float> x (24000);
    for (auto& v : x)
        v = d (random);
    return x;
}

float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    float largest = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max (largest, std::abs (a[i] - b[i]));
    return largest;
}

float rms (const std::vector<float>& x)
{
    double sum = 0.0;
    for (const float v : x)
        sum += (double) v * v;
    return (float) std::sqrt (sum / (double) x.size());
}
} // namespace

TEST (ChannelMissingPack, TheChannelStaysSavedSaysWhyAndPlaysTheNoPackSound)
{
    const auto& table = tonewell::mossden::channels();
    const int missing = 3;
    const auto input = noise();

    // What the product plays with no pack installed, on that channel.
    writePacks (table, nullptr, true);
    auto bare = preparedAmp();
    choose (*bare, missing);
    const auto noPack = play (*bare, input);
    ASSERT_GT (rms (noPack), 0.1f * rms (input));

    writePacks (table, table.entries[missing].capture);
    auto amp = preparedAmp();
    choose (*amp, 0);
    const auto packSound = play (*amp, input);
    ASSERT_GT (largestDifference (packSound, noPack), 0.01f);

    choose (*amp, missing);
    EXPECT_FLOAT_EQ (value (*amp, "mossden_channel"), (float) missing);
    EXPECT_EQ (engineOf (*amp).rig.channelIndex(), missing);
    const auto reason = juce::String ("The pack of channel 4, \"") + table.entries[missing].capture + "\", is not installed.";
    EXPECT_EQ (amp->getCaptureStatus(), reason);
    EXPECT_LT (largestDifference (play (*amp, input), noPack), 1e-4f) << "not the sound without a pack";

    // A save keeps the channel; a processor restoring it plays no pack and says why.
    juce::MemoryBlock saved;
    amp->getStateInformation (saved);
    auto restored = preparedAmp();
    restored->setStateInformation (saved.getData(), (int) saved.getSize());
    settle (*restored);
    EXPECT_FLOAT_EQ (value (*restored, "mossden_channel"), (float) missing);
    EXPECT_EQ (engineOf (*restored).rig.channelIndex(), missing);
    EXPECT_EQ (restored->getCaptureStatus(), reason);
    EXPECT_LT (largestDifference (play (*restored, input), noPack), 1e-4f);

    // Back on a channel with its pack, the pack plays again.
    choose (*amp, 0);
    EXPECT_TRUE (amp->getCaptureStatus().isEmpty()) << amp->getCaptureStatus();
    EXPECT_LT (largestDifference (play (*amp, input), packSound), 1e-4f);

    tonewell::device::DeviceLibrary::devicesFolder (tonewell::productName (tonewell::mossden::product())).deleteRecursively();
}
