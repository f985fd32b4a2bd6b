#pragma once

// A rig processor with its strip built off screen, and the audio it plays: the effect
// blocks' tests move a control, then listen to what the whole processor makes of a signal.
#include "rigwindow/FaceplateView.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <memory>

namespace tonewell::test
{
struct EffectBlockRig
{
    // A VST3 plug-in keeps its stereo pair; a rig on a mono track is an LV2 one.
    explicit EffectBlockRig (const Product& product = rigProduct(),
                             juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_VST3)
        : processor (makeProcessor (product, wrapper))
    {
        auto setIfThere = [this] (const char* id, float normalised) {
            if (auto* p = processor->getParameterTree().getParameter (id))
                p->setValueNotifyingHost (normalised);
        };
        for (const char* id : { "comp_present", "drive_present", "stereo_mode" })
            setIfThere (id, 1.0f);
        // Only the blocks under test colour the sound.
        for (const char* id : { "cab_on", "limiter_on", "reverb_on", "delay_mix", "comp" })
            setIfThere (id, 0.0f);
        view = std::make_unique<FaceplateView> (*processor);
        view->setSize (880, 412);
        processor->getWorkspace().tick(); // the undo baseline
    }

    ~EffectBlockRig()
    {
        view.reset();
        if (prepared)
            processor->releaseResources();
    }

    juce::RangedAudioParameter& param (const char* id) { return *processor->getParameterTree().getParameter (id); }
    float value (const char* id) { return param (id).convertFrom0to1 (param (id).getValue()); }
    void set (const char* id, float real) { param (id).setValueNotifyingHost (param (id).convertTo0to1 (real)); }
    size_t undoSteps() { return processor->getWorkspace().activeSlot().undo.size(); }
    // Records what was set directly (as a settled step) and returns the undo step count.
    size_t settledSteps()
    {
        processor->getWorkspace().commit();
        return undoSteps();
    }

    // A whole number of periods in the kept output, so tone levels need no window.
    static constexpr float toneHz = 48000.0f * 38.0f / 8192.0f;

    // Plays `blocks` blocks of a sine at `toneHz` at `amplitude` and returns the RMS of the last
    // quarter of the output (after the ramps settled), in dBFS.
    float playRmsDb (float amplitude, int blocks = 160)
    {
        if (! prepared)
        {
            processor->prepareToPlay (48000.0, 256);
            prepared = true;
        }
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        double sum = 0.0;
        int counted = 0;
        for (int b = 0; b < blocks; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, amplitude * std::sin (2.0f * juce::MathConstants<float>::pi * toneHz * static_cast<float> (phase + i) / 48000.0f));
            phase += 256;
            processor->processBlock (buffer, midi);
            for (int i = 0; i < 256; ++i)
                lastOutput[static_cast<size_t> ((written + i) % lastOutput.size())] = buffer.getSample (0, i);
            written += 256;
            if (b >= blocks * 3 / 4)
            {
                for (int i = 0; i < 256; ++i)
                    sum += static_cast<double> (buffer.getSample (0, i)) * buffer.getSample (0, i);
                counted += 256;
            }
        }
        const double rms = std::sqrt (sum / std::max (counted, 1));
        return rms > 0.0 ? static_cast<float> (20.0 * std::log10 (rms)) : -200.0f;
    }

    // Level in dB of one frequency over the last output kept (Goertzel).
    float toneDb (float hz) const
    {
        const double w = 2.0 * juce::MathConstants<double>::pi * hz / 48000.0;
        const double c = 2.0 * std::cos (w);
        double s1 = 0.0, s2 = 0.0;
        for (size_t i = 0; i < lastOutput.size(); ++i)
        {
            const double s0 = lastOutput[(static_cast<size_t> (written) + i) % lastOutput.size()] + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
        return static_cast<float> (10.0 * std::log10 (std::max (power, 1e-30)) - 20.0 * std::log10 (lastOutput.size() / 2.0));
    }

    // How far the level of the kept output moves, loudest against softest 10 ms window, in dB.
    float levelSwingDb() const
    {
        float lo = 1e9f, hi = 0.0f;
        for (size_t start = 0; start + 480 <= lastOutput.size(); start += 480)
        {
            double sum = 0.0;
            for (size_t i = start; i < start + 480; ++i)
                sum += static_cast<double> (lastOutput[i]) * lastOutput[i];
            const auto rms = static_cast<float> (std::sqrt (sum / 480.0));
            lo = std::min (lo, rms);
            hi = std::max (hi, rms);
        }
        return 20.0f * std::log10 (std::max (hi, 1e-9f) / std::max (lo, 1e-9f));
    }

    std::array<float, 8192> lastOutput {};
    long written = 0;
    // As a plug-in: the standalone program's input choice and feedback guard stay out of it.
    static std::unique_ptr<AmpProcessor> makeProcessor (const Product& product, juce::AudioProcessor::WrapperType wrapper)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        auto p = std::make_unique<AmpProcessor> (product);
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return p;
    }

    std::unique_ptr<AmpProcessor> processor;
    std::unique_ptr<FaceplateView> view;
    bool prepared = false;
    long phase = 0;
};
} // namespace tonewell::test
