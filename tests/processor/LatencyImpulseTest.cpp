// Fresh instances of every product, built and prepared on a host's thread while the message
// thread ticks (the first ticks of a new instance meet its prepare, as in a plug-in host):
// the latency read right after the prepare is where an impulse sent through the first
// blocks lands, every time. Also built under ThreadSanitizer by scripts/tsan.sh
// (latency_impulse_tsan).
#include "products/ProductRegistry.h"
#include "processor/AmpProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

namespace tw = tonewell;

namespace
{
using Wrapper = juce::AudioProcessor::WrapperType;

struct LatencyCase
{
    const char* what;
    const char* code;
    Wrapper wrapper;
    double rate;
    int block;
    bool offline;
    float stereoMode;
    bool ampOn;          // off, the amp stage's bypass wire stands in for the device
    int deviceLatency;   // the stand-in device's, so the wire has a latency to carry
};

void PrintTo (const LatencyCase& c, std::ostream* out)
{
    *out << c.what;
}

constexpr Wrapper lv2 = juce::AudioProcessor::wrapperType_LV2;
constexpr Wrapper vst3 = juce::AudioProcessor::wrapperType_VST3;

const LatencyCase cases[] = {
    // An offline export from a mono track without strict I/O: the LV2 plug-in's pair, the
    // chain in mono.
    { "TinFinch LV2 mono export", "Tnfc", lv2, 48000.0, 1024, true, 0.0f, false, 0 },
    { "TinFinch VST3 stereo", "Tnfc", vst3, 48000.0, 512, false, 1.0f, false, 0 },
    { "rig LV2 mono export", "Twel", lv2, 48000.0, 1024, true, 0.0f, false, 0 },
    { "Mossden VST3 at 44.1 kHz", "Mssd", vst3, 44100.0, 256, false, 1.0f, false, 0 },
    { "BrassLark LV2 at 96 kHz", "Brlk", lv2, 96000.0, 512, true, 0.0f, false, 0 },
    { "CopperWren VST3 export", "Cpwr", vst3, 48000.0, 128, true, 1.0f, false, 0 },
    { "Morrowgate LV2 bass", "Slvn", lv2, 48000.0, 512, false, 0.0f, false, 0 },
    // A device latency longer than the block: the wire grows after the prepare.
    { "rig with a slow device, amp off", "Twel", vst3, 48000.0, 256, true, 1.0f, false, 700 },
    { "rig with a slow device, amp on", "Twel", lv2, 48000.0, 256, false, 0.0f, true, 700 },
};

void setPlain (juce::AudioProcessor& p, const char* id, float value)
{
    for (auto* parameter : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->paramID == id)
                ranged->setValueNotifyingHost (ranged->convertTo0to1 (value));
}

struct Heard
{
    int reported = -1; // read right after the prepare
    int landed = -1;   // where the output's largest sample is
    float peak = 0.0f;
    std::unique_ptr<juce::AudioProcessor> processor;
};

// The host's thread: builds, prepares, reads the latency and plays the impulse through the
// first blocks, as a host starting an export does.
void hostThread (const LatencyCase& c, Heard& heard)
{
    heard.processor = tw::products::createForCode (c.code, c.wrapper);
    auto& p = *heard.processor;
    auto* amp = dynamic_cast<tw::AmpProcessor*> (&p);
    ASSERT_NE (amp, nullptr);
    p.setPlayConfigDetails (2, 2, c.rate, c.block);
    // Every stage left in the path delays the impulse whole: the limiter (through its
    // filters) and the amp's device or its bypass wire.
    for (const char* id : { "cab_on", "delay_on", "reverb_on", "gate_on", "comp_on", "drive_on", "tuner_on" })
        setPlain (p, id, 0.0f);
    setPlain (p, "preamp_on", c.ampOn ? 1.0f : 0.0f);
    setPlain (p, "stereo_mode", c.stereoMode);
    amp->getAmpStandIn().setLatency (c.deviceLatency);
    p.setNonRealtime (c.offline);
    p.setRateAndBufferSizeDetails (c.rate, c.block);
    p.prepareToPlay (c.rate, c.block);
    heard.reported = amp->getChainLatency();

    juce::AudioBuffer<float> buffer (2, c.block);
    juce::MidiBuffer midi;
    std::vector<float> out;
    while ((int) out.size() < heard.reported + 2 * c.block)
    {
        buffer.clear();
        if (out.empty())
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, 0, 0.5f);
        p.processBlock (buffer, midi);
        for (int i = 0; i < c.block; ++i)
            out.push_back (buffer.getSample (0, i));
    }
    for (size_t i = 0; i < out.size(); ++i)
        if (std::fabs (out[i]) > heard.peak)
        {
            heard.peak = std::fabs (out[i]);
            heard.landed = static_cast<int> (i);
        }
}

// The message thread (this one) runs its loop all the while; the instance goes once the
// host's thread is done with it.
Heard hear (const LatencyCase& c)
{
    Heard heard;
    std::atomic<bool> done { false };
    std::thread host ([&] {
        hostThread (c, heard);
        done = true;
    });
    while (! done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    host.join();
    return heard;
}

// Until JUCE's own latency field, which the message thread's report sets, is `latency`
// (bounded: a report is one tick away).
bool reportSettlesOn (juce::AudioProcessor& p, int latency)
{
    for (int wait = 0; wait < 500 && p.getLatencySamples() != latency; ++wait)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return p.getLatencySamples() == latency;
}
} // namespace

class LatencyImpulse : public ::testing::TestWithParam<LatencyCase>
{
};

TEST_P (LatencyImpulse, LandsAtTheLatencyReadRightAfterAPrepareOnTheHostsThread)
{
    const auto& c = GetParam();
    const int limiterLatency = 15 + (int) std::lround (0.001 * c.rate);
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        auto heard = hear (c);
        ASSERT_NE (heard.processor, nullptr);
        EXPECT_EQ (heard.reported, limiterLatency + c.deviceLatency);
        EXPECT_GT (heard.peak, 0.2f);
        EXPECT_EQ (heard.landed, heard.reported);
        EXPECT_TRUE (reportSettlesOn (*heard.processor, heard.reported));
        heard.processor.reset();
    }
}

INSTANTIATE_TEST_SUITE_P (EveryProduct, LatencyImpulse, ::testing::ValuesIn (cases));

// A device whose latency changes while audio runs (a stage taking a resampled model does so
// on the audio thread): the latency a host reads after the block that took the change is
// where the next block's impulse lands, before any tick has looked.
TEST (LatencyImpulse, ADeviceLatencyChangedUnderTheAudioIsReadAfterTheNextBlock)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (vst3);
    tw::AmpProcessor p (tw::rigProduct());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    for (const char* id : { "cab_on", "delay_on", "reverb_on", "gate_on" })
        setPlain (p, id, 0.0f);
    setPlain (p, "preamp_on", 1.0f);
    p.prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    for (const int deviceLatency : { 300, 40, 0 })
    {
        SCOPED_TRACE (deviceLatency);
        p.getAmpStandIn().setLatency (deviceLatency);
        for (int b = 0; b < 8; ++b) // the old latency's tail plays out
        {
            buffer.clear();
            p.processBlock (buffer, midi);
        }
        const int read = p.getChainLatency();
        EXPECT_EQ (read, 63 + deviceLatency);
        std::vector<float> out;
        while ((int) out.size() < read + 512)
        {
            buffer.clear();
            if (out.empty())
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, 0, 0.5f);
            p.processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 256);
        }
        int landed = 0;
        for (size_t i = 0; i < out.size(); ++i)
            if (std::fabs (out[i]) > std::fabs (out[(size_t) landed]))
                landed = static_cast<int> (i);
        EXPECT_EQ (landed, read);
    }
}
