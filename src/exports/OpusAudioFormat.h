#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace tonewell
{
// Reads Ogg Opus files through libopusfile, which JUCE has no reader for. Reading only:
// the live shot plays a riff from one. Opus always decodes at 48 kHz; a file of more than
// two channels is read as opusfile mixes it down to stereo. Message or worker threads.
class OpusAudioFormat : public juce::AudioFormat
{
public:
    OpusAudioFormat();

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }

    // Null, with the stream deleted or not as `deleteStreamIfOpeningFails` says, for
    // anything that is not a readable Opus stream.
    juce::AudioFormatReader* createReaderFor (juce::InputStream* source, bool deleteStreamIfOpeningFails) override;
    // Always null: this format is not written.
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int, const juce::StringPairArray&,
                                              int) override;
};
} // namespace tonewell
