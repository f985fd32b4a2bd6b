/*
 * Checks how parameter changes reach controls and how control changes reach parameters. Changes
 * made on another thread are stored there and shown later, when the tests let the message thread
 * run; changes made through an attachment reach every attachment of that parameter before the call
 * returns. `GestureCount` objects count the begin, end and value notifications a host would see.
 * Hosts are declared before the attachments that use their parameters, so the attachments are
 * destroyed first.
 */
#include "AllocationCounter.h"
#include "TreeHost.h"
#include "editor/PolledAttachment.h"
#include "editor/PolledSliderAttachment.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace tonewell
{
namespace
{
using test::GestureCount;
using test::TreeHost;

// Builds `count` float parameters with ids from "level0" up, -24 to 24 with default 0, and one
// three-step choice called "mode".
juce::AudioProcessorValueTreeState::ParameterLayout levels (int count)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (int i = 0; i < count; ++i)
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "level" + juce::String (i), 1 }, "level", -24.0f, 24.0f, 0.0f));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "mode", 1 }, "mode", juce::StringArray { "a", "b", "c" }, 0));
    return layout;
}

// Lets the message thread run until `done` holds; false if it never does. Waits on the
// condition itself; the limit only ends a test that would hang.
bool messageThreadUntil (const std::function<bool()>& done)
{
    // 6000 rounds of 5 ms give up after about 30 s. The condition is asked once more at the end,
    // so one that comes true in the last round still counts.
    for (int i = 0; i < 6000 && ! done(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return done();
}

// What a host's automation does on its audio thread: the plug-in's parameter set there.
void onAnotherThread (const std::function<void()> work)
{
    std::thread thread (work);
    // Joining blocks the message thread until the work is done, so no message is dispatched
    // meanwhile, and what the work wrote can be read on return.
    thread.join();
}
} // namespace

TEST (PolledAttachment, FollowsAutomationFromAnotherThreadOnTheMessageThreadOnly)
{
    TreeHost host (levels (1));
    auto& level = host["level0"];
    std::vector<std::pair<float, bool>> calls;
    PolledAttachment attachment (level, [&] (float v) { calls.emplace_back (v, juce::MessageManager::getInstance()->isThisTheMessageThread()); });
    onAnotherThread ([&] { level.setValueNotifyingHost (level.convertTo0to1 (6.0f)); });
    // The message loop has not run since the change, so an entry here could only have come from
    // the other thread.
    EXPECT_TRUE (calls.empty()) << "a callback ran off the message thread";
    ASSERT_TRUE (messageThreadUntil ([&] { return ! calls.empty(); }));
    EXPECT_FLOAT_EQ (calls.back().first, 6.0f);
    EXPECT_TRUE (calls.back().second);
    // An unchanged parameter calls nothing again.
    const auto seen = calls.size();
    // Gives the polling 100 ms in which it could wrongly repeat the call.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (calls.size(), seen);
}

TEST (PolledAttachment, ManyControlsMovedOffTheMessageThreadMakeNoHeapCall)
{
    if (! test::AllocationCounter::isActive())
        GTEST_SKIP() << "this build cannot count heap calls";
    constexpr int controls = 64;
    TreeHost host (levels (controls));
    std::vector<juce::RangedAudioParameter*> parameters;
    std::vector<std::unique_ptr<PolledAttachment>> attachments;
    int shown = 0;
    for (int i = 0; i < controls; ++i)
    {
        parameters.push_back (&host[("level" + juce::String (i)).toRawUTF8()]);
        // A plain int is enough, because the callbacks run on the message thread, the one that
        // reads it.
        attachments.push_back (std::make_unique<PolledAttachment> (*parameters.back(), [&] (float) { ++shown; }));
    }
    // Starts at 1 so that the expectation of 0 holds only if the worker really stored its count.
    std::size_t heapCalls = 1;
    onAnotherThread ([&] {
        // Created inside the worker, after the thread has been set up, so the only work between
        // its start and its reading is setting the parameters.
        const test::AllocationCounter counter;
        // The rounds send 0.1, 0.35, 0.6 and 0.85, so each set is a real change and not a repeat
        // that could be skipped.
        for (int round = 0; round < 4; ++round)
            for (auto* parameter : parameters)
                parameter->setValueNotifyingHost (0.25f * (float) round + 0.1f);
        heapCalls = counter.allocations();
    });
    EXPECT_EQ (heapCalls, 0u);
    // Asks for 64 calls and not 256: a poll sees the value of the moment, so several rounds may
    // arrive as one.
    EXPECT_TRUE (messageThreadUntil ([&] { return shown >= controls; }));
}

TEST (PolledAttachment, AUsersChangeIsOneGestureShownAtOnceToEveryControlOfTheParameter)
{
    TreeHost host (levels (1));
    auto& level = host["level0"];
    juce::UndoManager undo;
    float first = 0.0f, second = 0.0f;
    PolledAttachment attachment (level, [&] (float v) { first = v; }, &undo);
    PolledAttachment other (level, [&] (float v) { second = v; });
    attachment.sendInitialUpdate();
    EXPECT_FLOAT_EQ (first, 0.0f);
    {
        // Each counter lives in its own block, so the drag below starts counting from zero.
        GestureCount gestures (level);
        attachment.setValueAsCompleteGesture (-12.0f);
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
        EXPECT_EQ (gestures.values, 1);
        EXPECT_FLOAT_EQ (level.convertFrom0to1 (level.getValue()), -12.0f);
        // Both controls are already up to date without a run of the message loop, unlike a change
        // from another thread.
        EXPECT_FLOAT_EQ (first, -12.0f);
        EXPECT_FLOAT_EQ (second, -12.0f);
        // The value it already has sends nothing.
        attachment.setValueAsCompleteGesture (-12.0f);
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.values, 1);
    }
    {
        GestureCount gestures (level);
        attachment.beginGesture();
        // Three values between one begin and one end: a host records one movement, not three.
        for (const float v : { -6.0f, 0.0f, 6.0f })
            attachment.setValueAsPartOfGesture (v);
        attachment.endGesture();
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
        EXPECT_EQ (gestures.values, 3);
        EXPECT_FLOAT_EQ (second, 6.0f);
    }
}

TEST (PolledSliderAttachment, TheSliderShowsTheParameterAndADragIsOneGesture)
{
    TreeHost host (levels (1));
    auto& level = host["level0"];
    auto& mode = host["mode"];
    // Set before the attachment exists, so the slider can get 3 dB only from the attachment's
    // initial update.
    level.setValueNotifyingHost (level.convertTo0to1 (3.0f));
    juce::Slider slider, modeSlider;
    // Bounds and style come first because the drag below turns pixel positions into values.
    slider.setBounds (0, 0, 200, 20);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    PolledSliderAttachment attachment (level, slider);
    PolledSliderAttachment modeAttachment (mode, modeSlider);
    // The initial update, the parameter's range and its text.
    EXPECT_DOUBLE_EQ (slider.getValue(), 3.0);
    EXPECT_DOUBLE_EQ (slider.getMinimum(), -24.0);
    EXPECT_DOUBLE_EQ (slider.getMaximum(), 24.0);
    EXPECT_EQ (slider.getTextFromValue (3.0), level.getText (level.convertTo0to1 (3.0f), 0));

    {
        GestureCount gestures (level);
        slider.mouseDown (test::mouseAt (slider, { 100.0f, 10.0f }));
        slider.mouseDrag (test::mouseAt (slider, { 150.0f, 10.0f }, juce::ModifierKeys::leftButtonModifier, { 100.0f, 10.0f }));
        slider.mouseUp (test::mouseAt (slider, { 150.0f, 10.0f }, juce::ModifierKeys::leftButtonModifier, { 100.0f, 10.0f }));
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
        EXPECT_GE (gestures.values, 1);
        // Compared with the slider's own value and not a fixed number, because the track's exact
        // geometry depends on the look and feel.
        EXPECT_NEAR (level.convertFrom0to1 (level.getValue()), (float) slider.getValue(), 1.0e-4f);
        EXPECT_GT (slider.getValue(), 3.0);
    }

    // A choice: a value between its steps sends the step, and the slider snaps to it.
    modeSlider.setValue (1.3, juce::sendNotificationSync);
    EXPECT_EQ (mode.convertFrom0to1 (mode.getValue()), 1.0f);
    EXPECT_DOUBLE_EQ (modeSlider.getValue(), 1.0);

    // Automation from another thread reaches the slider within a few polls.
    onAnotherThread ([&] { level.setValueNotifyingHost (level.convertTo0to1 (-18.0f)); });
    // Adding 18 gives the distance from -18; the tolerance allows for the float conversion to 0..1
    // and back.
    EXPECT_TRUE (messageThreadUntil ([&] { return std::abs (slider.getValue() + 18.0) < 1.0e-4; })) << slider.getValue();
}
} // namespace tonewell
