/*
 * Runs the riff through the processor against a schedule of due times. `run` fills a block, has it
 * processed in place and waits for the next due time, while atomic counters let other threads
 * follow its progress.
 */
#include "exports/RiffPlayer.h"

namespace tonewell
{
RiffPlayer::RiffPlayer (juce::AudioProcessor& p, juce::AudioBuffer<float> r, double rate)
    : juce::Thread ("live still riff"), processor (p), riff (std::move (r)), riffRate (rate > 0.0 ? rate : 48000.0)
{
    pace.now = [] { return juce::Time::getMillisecondCounterHiRes(); };
    pace.wait = [this] (int ms) { wait (ms); };
}

RiffPlayer::~RiffPlayer()
{
    // `run` uses the members, so the destructor waits without limit for the thread to end.
    stopPlaying (-1);
}

bool RiffPlayer::stopPlaying (int timeoutMs)
{
    signalThreadShouldExit();
    // Wakes a thread asleep in its wait; the exit flag is set first, so the loop sees it on
    // waking.
    notify();
    return waitForThreadToExit (timeoutMs);
}

double RiffPlayer::getMeanLatenessMs() const noexcept
{
    const int n = blocksPlayed.load();
    return n > 0 ? latenessSumMs.load() / n : 0.0;
}

void RiffPlayer::fill (juce::AudioBuffer<float>& work, int& position) const
{
    const int length = riff.getNumSamples();
    work.clear();
    if (length == 0)
        return;
    const int inputs = std::min (processor.getTotalNumInputChannels(), work.getNumChannels());
    if (inputs <= 0)
    {
        // Without inputs the riff still moves on: 900 of 1000 becomes 156.
        position = (position + blockSize) % length;
        return;
    }
    const float* source = riff.getReadPointer (0);
    for (int i = 0; i < blockSize; ++i)
    {
        for (int c = 0; c < inputs; ++c)
            work.setSample (c, i, source[position]);
        position = (position + 1) % length;
    }
}

void RiffPlayer::run()
{
    const int channels = std::max ({ processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels(), 1 });
    juce::AudioBuffer<float> work (channels, blockSize);
    juce::MidiBuffer midi;
    int position = 0;
    double due = pace.now();
    const double blockMs = blockSize * 1000.0 / riffRate;

    while (! threadShouldExit())
    {
        const double lateness = std::max (0.0, pace.now() - due);
        // A separate load and store is enough, as only this thread writes the sum.
        latenessSumMs.store (latenessSumMs.load() + lateness);
        if (lateness > 1.0)
            lateBlocks.fetch_add (1);

        fill (work, position);
        {
            const juce::ScopedLock lock (processor.getCallbackLock());
            processor.processBlock (work, midi);
        }
        midi.clear();
        blocksPlayed.fetch_add (1);

        // The due time advances by the exact block length, about 5.33 ms at 48 kHz, so waits cut
        // to whole milliseconds do not add up to drift.
        due += blockMs;
        const double ahead = due - pace.now();
        if (ahead > 1.0)
            pace.wait ((int) ahead);
    }
}
} // namespace tonewell
