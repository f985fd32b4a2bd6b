// The console reads the processor only through atomics and parameter attachments: with a
// console open and its timers (meters, lamps, MIDI poll, refresh) running on the message
// thread, the audio thread still allocates nothing, and the meters follow the audio.
#include "ConsoleFixture.h"

#include "AllocationCounter.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace tonewell::face::test
{
TEST_F (ConsoleFixture, TheAudioThreadAllocatesNothingWhileAConsoleRuns)
{
    processor.setPlayConfigDetails (2, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    open();
    const bool onScreen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    if (onScreen)
    {
        console->addToDesktop (0);
        console->setVisible (true);
    }

    constexpr int blocks = 400;
    std::atomic<int> done { 0 };
    std::atomic<size_t> allocations { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.ensureSize (64);
        auto fill = [&buffer] (int block) {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, 0.5f * std::sin (0.05f * static_cast<float> (block * 256 + i)));
        };
        for (int block = 0; block < 4; ++block) // this thread's first touches
        {
            fill (block);
            processor.processBlock (buffer, midi);
        }
        tonewell::test::AllocationCounter counter;
        for (int block = 0; block < blocks; ++block)
        {
            fill (block);
            midi.clear();
            if (block % 50 == 0) // the console's MIDI poll takes these on the message thread
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 23, block % 128), 0);
            processor.processBlock (buffer, midi);
            done = block + 1;
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
        allocations = counter.allocations();
    });

    float highest = -90.0f;
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    while (done.load() < blocks && juce::Time::getMillisecondCounter() < deadline)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        if (! onScreen)
        {
            console->inputMeter.timerCallback();
            console->outputMeter.timerCallback();
        }
        highest = std::max (highest, console->inputMeter.shownLevel());
    }
    audio.join();

    EXPECT_EQ (done.load(), blocks);
    if (tonewell::test::AllocationCounter::isActive())
    {
        EXPECT_EQ (allocations.load(), 0u);
    }
    EXPECT_GT (highest, -20.0f) << "the input meter followed the audio";

    console.reset();
    processor.releaseResources();
}
} // namespace tonewell::face::test
