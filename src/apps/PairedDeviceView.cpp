/*
 * Presents a device with a fixed pair of inputs and outputs while its rate, block size, latency
 * and state are asked of the real device on each call. Names and active channels come from two
 * local helpers, so they agree with each other whatever the real device reports.
 */
#include "apps/PairedDeviceView.h"

namespace tonewell
{
namespace
{
// Sets bits 0 and 1, so whoever counts the active channels gets two.
juce::BigInteger firstPair()
{
    juce::BigInteger bits;
    bits.setRange (0, PairedDeviceView::channels, true);
    return bits;
}

juce::StringArray pairNames()
{
    return { "1", "2" };
}
} // namespace

// Only a reference is kept, so the real device must outlive the view.
PairedDeviceView::PairedDeviceView (juce::AudioIODevice& real) : juce::AudioIODevice (real.getName(), real.getTypeName()), device (real) {}

juce::StringArray PairedDeviceView::getOutputChannelNames() { return pairNames(); }
juce::StringArray PairedDeviceView::getInputChannelNames() { return pairNames(); }
juce::Array<double> PairedDeviceView::getAvailableSampleRates() { return device.getAvailableSampleRates(); }
juce::Array<int> PairedDeviceView::getAvailableBufferSizes() { return device.getAvailableBufferSizes(); }
int PairedDeviceView::getDefaultBufferSize() { return device.getDefaultBufferSize(); }

juce::String PairedDeviceView::open (const juce::BigInteger&, const juce::BigInteger&, double, int)
{
    // JUCE takes a non-empty result from `open` as an error, so a caller sees a failure and the
    // real device is left untouched.
    return "a view of a device opens nothing";
}

bool PairedDeviceView::isOpen() { return device.isOpen(); }
bool PairedDeviceView::isPlaying() { return device.isPlaying(); }
juce::String PairedDeviceView::getLastError() { return device.getLastError(); }
int PairedDeviceView::getCurrentBufferSizeSamples() { return device.getCurrentBufferSizeSamples(); }
double PairedDeviceView::getCurrentSampleRate() { return device.getCurrentSampleRate(); }
int PairedDeviceView::getCurrentBitDepth() { return device.getCurrentBitDepth(); }
juce::BigInteger PairedDeviceView::getActiveOutputChannels() const { return firstPair(); }
juce::BigInteger PairedDeviceView::getActiveInputChannels() const { return firstPair(); }
int PairedDeviceView::getOutputLatencyInSamples() { return device.getOutputLatencyInSamples(); }
int PairedDeviceView::getInputLatencyInSamples() { return device.getInputLatencyInSamples(); }
} // namespace tonewell
