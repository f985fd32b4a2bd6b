/*
 * Plays a synthetic strummed chord through an amp processor and takes snapshots of the tone
 * picture at several sizes and settings. Each scene builds its own rig, so the strum, the
 * processor and the output ring start afresh. The rig is declared before the picture, which is
 * given a tap pointer and callbacks into it, and so outlives it. Time is counted in samples, not
 * by a clock: playing is a plain loop over blocks, with the picture pulling its spectra in
 * between.
 */
#include "devtools/TonePictures.h"

#include "chain/BiquadChain.h"
#include "chain/EqCascade.h"
#include "editor/EqSection.h"
#include "panels/TonePicture.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"

#include <array>
#include <cmath>
#include <memory>

namespace tonewell::devtools
{
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 400; // four blocks make one 30 Hz snapshot interval

// An open E major chord strummed every second: six strings of decaying harmonics, a short
// burst of pick noise and a faint hiss.
class Strum
{
public:
    float next()
    {
        static constexpr std::array<double, 6> strings { 82.41, 123.47, 164.81, 207.65, 246.94, 329.63 };
        // The position within the current second: at n = 72000 the remainder is 24000 and t is 0.5
        // s. The wrap is what strums the chord again.
        const double t = static_cast<double> (n % 48000) / rate;
        double v = 0.0;
        for (size_t s = 0; s < strings.size(); ++s)
        {
            // The strings start 12 ms apart, lowest first, so the sixth waits 5 * 0.012 = 0.06 s
            // and adds nothing until then.
            const double since = t - 0.012 * static_cast<double> (s);
            if (since < 0.0)
                continue;
            // Harmonic h starts at 1/h of the level and dies away faster the higher it is: at 2.9
            // per second for h = 1, at 12.8 for h = 12. The highest, 12 * 329.63 = 3956 Hz, stays
            // well below half the sample rate.
            for (int h = 1; h <= 12; ++h)
                v += std::exp (-since * (2.0 + 0.9 * h)) / h * std::sin (2.0 * juce::MathConstants<double>::pi * strings[s] * h * since);
        }
        const float noise = random.nextFloat() * 2.0f - 1.0f;
        v += noise * (0.4 * std::exp (-t * 40.0) + 0.003);
        ++n;
        return static_cast<float> (0.12 * v);
    }

private:
    // The fixed seed repeats the same noise in each rig.
    juce::Random random { 7 };
    long n = 0;
};

// A rig with a shaped amp EQ, and the EQ's response as the picture draws it.
struct Rig
{
    Rig()
    {
        auto& tree = processor.getParameterTree();
        // The host call takes a value from 0 to 1, so a plain one such as 90 Hz is converted by
        // the parameter's own range first. A suffix the tree does not know is skipped silently.
        auto plain = [&tree] (const char* suffix, float v) {
            if (auto* p = tree.getParameter (juce::String ("preamp_eq_") + suffix))
                p->setValueNotifyingHost (p->convertTo0to1 (v));
        };
        for (const auto& [suffix, v] : { std::pair { "hpf_on", 1.0f }, { "hpf_hz", 90.0f }, { "lo_db", 3.5f }, { "b1_db", -4.0f },
                                         { "b2_db", 5.5f }, { "b3_on", 1.0f }, { "b3_db", -8.0f }, { "b3_hz", 5200.0f }, { "hi_db", -2.0f },
                                         { "lpf_on", 1.0f }, { "lpf_hz", 9000.0f } })
            plain (suffix, v);
        // The settings are read from the tree once, so this must follow the parameter changes
        // above. This EQ only answers response(); the sound goes through the processor.
        eq.prepare (rate, 1);
        eq.design (EqSection::readSettings (tree), true);
        processor.prepareToPlay (rate, blockSize);
    }
    ~Rig() { processor.releaseResources(); }

    std::function<double (double)> response()
    {
        return [this] (double hz) { return dsp::BiquadChain13::dbAt (eq, hz); };
    }

    // Plays `seconds` of the strum, the picture pulling the tap once per 60 Hz tick.
    void play (TonePicture& picture, double seconds)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        // Rounded down to whole blocks: 1.6 s is 76800 samples, or 192 blocks.
        const int blocks = static_cast<int> (seconds * rate / blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const float v = strum.next();
                buffer.setSample (0, i, v);
                buffer.setSample (1, i, v);
            }
            processor.processBlock (buffer, midi);
            // Only channel 0 is kept, in a ring where each new sample replaces the oldest.
            for (int i = 0; i < blockSize; ++i)
                output[static_cast<size_t> ((written + i) % TonePicture::traceLength)] = buffer.getSample (0, i);
            written += blockSize;
            // A second holds 48000 / 400 = 120 blocks, so acting on every other one gives 60
            // pulls.
            if (b % 2 == 1)
                picture.pullSpectra();
        }
    }

    // The newest output, oldest first, standing in for the captured device's own output.
    bool trace (float* samples) const
    {
        // Until the ring has been filled once, part of it still holds the initial zeros.
        if (written < TonePicture::traceLength)
            return false;
        // The slot to be written next holds the oldest sample. With a length of 1000 and 2400
        // samples written, say, copying would start at slot 400.
        for (int i = 0; i < TonePicture::traceLength; ++i)
            samples[i] = output[static_cast<size_t> ((written + i) % TonePicture::traceLength)];
        return true;
    }

    AmpProcessor processor { rigProduct() };
    dsp::EqCascade eq;
    Strum strum;
    std::array<float, TonePicture::traceLength> output {};
    long written = 0;
};
} // namespace

void tonePictureStates (std::vector<Shot>& shots)
{
    {
        Rig rig;
        TonePicture picture (rig.response());
        picture.tap = &rig.processor.getPostEqTap();
        picture.setSize (640, 260);
        shots.push_back ({ "tone-silent", "TONE picture before any sound: grid, labels and the orange EQ response", snapshot (picture) });
        rig.play (picture, 1.6);
        shots.push_back ({ "tone-analyser-wide", "TONE picture at 640 x 260: a strummed E chord after the shaped amp EQ (HPF, +bands, "
                                                 "5.2 kHz notch, LPF), level and held peaks",
                           snapshot (picture) });
        picture.setSize (300, 150);
        shots.push_back ({ "tone-analyser-narrow", "TONE picture at 300 x 150: too small for labels, grid and curve only", snapshot (picture) });
    }
    {
        Rig rig;
        TonePicture picture (rig.response());
        // Processor and picture are given the same order before anything plays; 2 to the power 14
        // is the 16384 of the caption.
        rig.processor.spectrumOrder.store (14);
        picture.tap = &rig.processor.getPostEqTap();
        picture.setOrder (14);
        picture.setSize (900, 380);
        rig.play (picture, 1.6);
        shots.push_back ({ "tone-fine-enlarged", "TONE picture enlarged (900 x 380): the fine analysis of 16384/4096/1024-point "
                                                 "transforms, sharp harmonics in the lows",
                           snapshot (picture) });
    }
    {
        Rig rig;
        TonePicture picture (rig.response());
        bool spectraShown = false;
        picture.showSpectra = &spectraShown;
        picture.tap = &rig.processor.getPostEqTap();
        picture.outputTrace = [&rig] (float* samples) { return rig.trace (samples); };
        picture.setSize (640, 260);
        rig.play (picture, 1.2);
        for (int i = 0; i < 6; ++i)
            snapshot (picture); // the quick spectrum settles over a few paints
        shots.push_back ({ "tone-spectra-off", "TONE picture with spectra switched off: the quick spectrum of the output instead of the tap",
                           snapshot (picture) });
    }
}
} // namespace tonewell::devtools
