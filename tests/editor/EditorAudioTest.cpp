// The editor reads the processor only through atomics and parameter attachments: with the
// editor open and its timers running on the message thread, the audio thread still
// allocates nothing and never waits for it.
#include "rigwindow/AmpEditor.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

namespace tonewell
{
// Plays 400 audio blocks on a second thread while the message thread keeps the editor's timers
// running, and counts the allocations made during those blocks. The threads share two atomics: the
// number of finished blocks, which ends the message loop, and the allocation count, read after the
// join. The input meter must also have moved, which shows that the editor was really following the
// audio.
TEST (EditorWithAudio, AudioThreadAllocatesNothingWhileTheEditorRuns)
{
    auto processor = std::make_unique<AmpProcessor> (rigProduct());
    for (const char* id : { "comp_present", "drive_present", "gate_on" })
        processor->getParameterTree().getParameter (id)->setValueNotifyingHost (1.0f);
    processor->prepareToPlay (48000.0, 256);
    std::unique_ptr<AmpEditor> editor (dynamic_cast<AmpEditor*> (processor->createEditor()));
    ASSERT_NE (editor, nullptr);
    const bool onScreen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    if (onScreen)
    {
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    constexpr int blocks = 400;
    std::atomic<int> done { 0 };
    std::atomic<size_t> allocations { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        auto fill = [&buffer] (int block) {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, 0.5f * std::sin (0.05f * static_cast<float> (block * 256 + i)));
        };
        for (int block = 0; block < 4; ++block) // this thread's first touches
        {
            fill (block);
            processor->processBlock (buffer, midi);
        }
        test::AllocationCounter counter;
        for (int block = 0; block < blocks; ++block)
        {
            fill (block);
            processor->processBlock (buffer, midi);
            done = block + 1;
            // 400 pauses of half a millisecond stretch the run to at least 200 ms, so the 20 ms
            // message loops overlap with the audio.
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
        allocations = counter.allocations();
    });

    // The message thread runs the editor's timers (and paints, on screen) meanwhile.
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    float lastShown = editor->getInColumn().getShownDb();
    bool metersMoved = false;
    while (done.load() < blocks && juce::Time::getMillisecondCounter() < deadline)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        // Without a display the editor is never put on the desktop, so the columns' timer
        // callbacks are called by hand.
        if (! onScreen)
        {
            editor->getInColumn().timerCallback();
            editor->getOutColumn().timerCallback();
        }
        metersMoved = metersMoved || editor->getInColumn().getShownDb() != lastShown;
        lastShown = editor->getInColumn().getShownDb();
    }
    // The allocation count is stored after the last block is reported done, so the thread must
    // finish before it is read.
    audio.join();

    EXPECT_EQ (done.load(), blocks);
    // Where the counter is inactive its result means nothing, and the check is left out.
    if (test::AllocationCounter::isActive())
    {
        EXPECT_EQ (allocations.load(), 0u);
    }
    EXPECT_TRUE (metersMoved) << "the columns followed the audio";
    EXPECT_GT (editor->getInColumn().getShownDb(), -20.0f);

    // The editor goes before the processor it reads from.
    editor.reset();
    processor->releaseResources();
}
} // namespace tonewell
