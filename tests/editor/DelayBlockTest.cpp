// The DELAY block: tap tempo, the time field's drags and typed values, the time menu, the
// echo picture's train, and one control heard through the whole processor.
#include "rigwindow/AmpEditor.h"
#include "editor/DelayBlock.h"
#include "rigwindow/FaceplateView.h"
#include "editor/UiText.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"
#include "processor/Workspace.h"

#include "TreeHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace tonewell
{
namespace
{
// Drives the delay block through the methods its mouse, key and menu handling would use, then
// reads the parameters, the undo list or the processed audio back. The fixture builds a processor,
// its editor and the block inside that editor; two further tests put a bare block on a small
// parameter tree to control the host tempo or the echo picture directly. Tap times are passed in
// as milliseconds, so time-outs are tested without waiting. Typed and dragged times go to the
// tempo while synced and to the free time otherwise, so the tests set the sync switch first.
class DelayRig : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A plug-in's processor: the time menu offers the host's tempo, and TAP is hidden.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        // JUCE reads the wrapper type while the processor is being constructed, so the type must
        // be set before this line. It is put back straight afterwards so that processors made
        // later are not taken for plug-ins.
        processor = std::make_unique<AmpProcessor> (rigProduct());
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        editor.reset (dynamic_cast<AmpEditor*> (processor->createEditor()));
        // The block belongs to the editor's faceplate. This pointer is a plain reference to it and
        // dangles once the editor is reset.
        block = dynamic_cast<DelayBlock*> (editor->getFaceplate().blockFor ("DELAY"));
        ASSERT_NE (block, nullptr) << "the strip's DELAY station is the delay block";
    }
    void TearDown() override
    {
        // Clears the hook here too, so a menu test that stops early does not leave its callback
        // for the next one.
        setMenuHook (nullptr);
        // The editor refers to the processor, so it has to go first.
        editor.reset();
        processor.reset();
    }
    juce::RangedAudioParameter& param (const char* id) { return *processor->getParameterTree().getParameter (id); }
    float value (const char* id) { return param (id).convertFrom0to1 (param (id).getValue()); }
    void set (const char* id, float v) { param (id).setValueNotifyingHost (param (id).convertTo0to1 (v)); }
    // Counts the steps of the active slot, which is where the edits made through the block are
    // recorded.
    size_t undoSteps()
    {
        auto& ws = processor->getWorkspace();
        return ws.slots[static_cast<size_t> (ws.active)].undo.size();
    }

    std::unique_ptr<AmpProcessor> processor;
    std::unique_ptr<AmpEditor> editor;
    DelayBlock* block = nullptr;
};
} // namespace

TEST_F (DelayRig, ANarrowBodyAndTheKnobTexts)
{
    // A block 124 x 200 has a body of 100 x 166 at (12, 23): MIX 46, a gap of 10, knobs of
    // 14, 14 and 16; the plug-in has no TAP, so the time field spans the right area.
    block->setSize (124, 200);
    // The right area starts at 12 + 46 + 10 = 68 and is 100 - 56 = 44 wide. Its heights fill the
    // body: knobs 59, gap 3, time field 22, gap 6 and comb 76 make 166.
    EXPECT_EQ (block->mix.getBounds(), juce::Rectangle<int> (12, 23, 46, 166));
    EXPECT_EQ (block->reps.getBounds(), juce::Rectangle<int> (68, 23, 14, 59));
    EXPECT_EQ (block->dark.getBounds(), juce::Rectangle<int> (82, 23, 14, 59));
    // 44 divided by three is 14 with 2 left over, and the last knob takes the remainder so that
    // the row ends flush at 112.
    EXPECT_EQ (block->offset.getBounds(), juce::Rectangle<int> (96, 23, 16, 59));
    EXPECT_EQ (block->timeField.getBounds(), juce::Rectangle<int> (68, 85, 44, 22));
    EXPECT_EQ (block->comb.getBounds(), juce::Rectangle<int> (68, 113, 44, 76));
    EXPECT_EQ (block->reps.valueBandTrim, 6);
    EXPECT_EQ (block->mix.valueBandTrim, 0);

    for (const auto& [v, text] : { std::pair { 5.0, "+5" }, { 0.0, "0" }, { -5.0, "-5" } })
        EXPECT_EQ (block->offset.textForValue (v), text);
    EXPECT_EQ (block->mix.textForValue (30.0), "30%");
}

TEST_F (DelayRig, TapsSetTheTempoFromTheMeanOfTheLastFourIntervals)
{
    struct Case
    {
        const char* what;
        std::vector<double> taps;
        float bpm;
    };
    // The tempo is 60000 divided by the mean interval in ms. In the last case the four newest
    // intervals are 500, 500, 500 and 400, mean 475, which gives 126.3 and is written as 126; with
    // the first interval still counted the mean would be 480 and the tempo 125. An interval of
    // 2000 ms still counts, 2001 does not.
    const Case cases[] = {
        { "one tap only starts the timing", { 0.0 }, 100.0f },
        { "taps 500 ms apart", { 0.0, 500.0 }, 120.0f },
        { "taps 300 ms apart", { 0.0, 300.0 }, 200.0f },
        { "300 BPM is held at 240", { 0.0, 200.0 }, 240.0f },
        { "30 BPM is held at 40", { 0.0, 2000.0 }, 40.0f },
        { "a tap after 2001 ms starts again", { 0.0, 2001.0 }, 100.0f },
        { "a fifth interval pushes out the first", { 0.0, 500.0, 1000.0, 1500.0, 2000.0, 2400.0 }, 126.0f },
    };
    double start = 1.0e6;
    for (const auto& c : cases)
    {
        // 100 is the marker for "nothing written": the cases that must not set a tempo expect to
        // find it again.
        set ("delay_bpm", 100.0f);
        for (auto t : c.taps)
            block->tapAt (start + t);
        EXPECT_FLOAT_EQ (value ("delay_bpm"), c.bpm) << c.what;
        start += 1.0e5; // far past the time-out: the next case starts a new gesture
    }

    set ("delay_sync", 0.0f);
    EXPECT_FALSE (block->tap.isEnabled()) << "TAP is disabled while the time is free";
    set ("delay_bpm", 100.0f);
    // These calls go straight to the method, past the disabled key, so the method itself has to
    // refuse.
    block->tapAt (start);
    block->tapAt (start + 500.0);
    EXPECT_FLOAT_EQ (value ("delay_bpm"), 100.0f) << "taps while free write nothing";
}

TEST_F (DelayRig, AWholeTapGestureIsOneUndoStep)
{
    // Lets the workspace run before the count is taken, so that a step recorded by these ticks is
    // not mistaken for the gesture's.
    for (int i = 0; i < 40; ++i)
        processor->getWorkspace().tick();
    const auto before = undoSteps();
    const double t0 = 1.0e6;
    // The taps fall at 0, 500, 1000 and 1700 ms. Their mean interval is 1700 / 3 = 566.7 ms, or
    // 105.9 BPM, rounded to 106.
    for (int i = 0; i < 4; ++i)
        block->tapAt (t0 + 500.0 * i + (i == 3 ? 200.0 : 0.0));
    EXPECT_FLOAT_EQ (value ("delay_bpm"), 106.0f); // mean of 500, 500, 700
    block->endTapGestureIfStale (t0 + 1700.0 + 2000.0);
    EXPECT_EQ (undoSteps(), before) << "the gesture is still open 2 s after the last tap";
    // One millisecond past the limit closes the gesture, and that is when the undo step appears.
    block->endTapGestureIfStale (t0 + 1700.0 + 2001.0);
    ASSERT_EQ (undoSteps(), before + 1);
    auto& ws = processor->getWorkspace();
    EXPECT_EQ (ws.slots[static_cast<size_t> (ws.active)].undo.back().label, "Tap tempo");
    ws.undo();
    EXPECT_FLOAT_EQ (value ("delay_bpm"), 120.0f) << "one undo takes back every tap";

    // Closing the editor less than 2 s after the taps still records them as one step.
    block->tapAt (t0 + 10000.0);
    // An interval of 400 ms gives 150 BPM.
    block->tapAt (t0 + 10400.0);
    ASSERT_FLOAT_EQ (value ("delay_bpm"), 150.0f);
    // The block dies with the editor and must not be touched from here on. The workspace belongs
    // to the processor, so the reference to it stays valid.
    editor.reset();
    // The undo above took the earlier step off the list, so the count was back at its starting
    // value and this gesture makes it one more.
    ASSERT_EQ (undoSteps(), before + 1) << "the editor's end closes the open tap gesture";
    EXPECT_EQ (ws.slots[static_cast<size_t> (ws.active)].undo.back().label, "Tap tempo");
}

TEST_F (DelayRig, TimeFieldDragsAndTypedValues)
{
    struct Case
    {
        const char* what;
        bool synced;
        float start;
        int pixels;        // a drag, or
        const char* typed; // typed text (when not null)
        float expected;
    };
    // Free time moves 2 ms per pixel: 40 px up gives 350 + 80 = 430, and 200 px down would give
    // -50, held at 20. The tempo moves 0.25 BPM per pixel, so 40 px gives 130. Typed numbers are
    // held to the same limits, but an empty text, a lone 0 and a lone point leave the value as it
    // was.
    const Case cases[] = {
        { "free, 40 px up", false, 350.0f, 40, nullptr, 430.0f },
        { "free, 200 px down clamps", false, 350.0f, -200, nullptr, 20.0f },
        { "synced, 40 px up", true, 120.0f, 40, nullptr, 130.0f },
        { "typed 5000 while free", false, 350.0f, 0, "5000", 2000.0f },
        { "typed 12.5 while synced", true, 120.0f, 0, "12.5", 40.0f },
        { "typed nothing", false, 350.0f, 0, "", 350.0f },
        { "typed a lone 0", false, 350.0f, 0, "0", 350.0f },
        { "typed a lone point", true, 120.0f, 0, ".", 120.0f },
    };
    for (const auto& c : cases)
    {
        set ("delay_sync", c.synced ? 1.0f : 0.0f);
        const char* id = c.synced ? "delay_bpm" : "delay_time_ms";
        set (id, c.start);
        // Listens from here on, so the values written to prepare the case are not counted.
        test::GestureCount gestures (param (id));
        if (c.typed != nullptr)
        {
            block->commitTime (c.typed);
        }
        else
        {
            // The first argument is the phase: 0 starts the drag, 1 moves it, 2 ends it. The
            // distance is measured from the start and not from the last move; if the moves of 20
            // and 40 px were added up, the result would be 470 instead of 430.
            block->dragTime (0, 0);
            block->dragTime (1, c.pixels / 2);
            block->dragTime (1, c.pixels);
            block->dragTime (2, 0);
        }
        EXPECT_NEAR (value (id), c.expected, 1.0e-3f) << c.what;
        // Typed text that leaves the value alone is not held to a gesture count. A drag, or an
        // entry that changes the value, must open and close exactly one.
        if (c.typed == nullptr || ! juce::approximatelyEqual (c.expected, c.start))
        {
            EXPECT_EQ (gestures.begins, 1) << c.what;
            EXPECT_EQ (gestures.ends, 1) << c.what;
        }
    }
    set ("delay_sync", 0.0f);
    set ("delay_time_ms", 350.0f);
    EXPECT_EQ (block->timeText(), "350 MS");
    set ("delay_sync", 1.0f);
    EXPECT_EQ (block->timeText(), "120 BPM");
}

TEST_F (DelayRig, ADoubleClickWritesNothingAndOpensTheEditorWithTheNumber)
{
    set ("delay_sync", 0.0f);
    set ("delay_time_ms", 350.0f);
    auto& field = block->timeField;
    // With this size the point used below is the middle of the field.
    field.setSize (80, 22);
    test::GestureCount gestures (param ("delay_time_ms"));
    const juce::Point<float> at { 40.0f, 11.0f };
    field.mouseDown (test::mouseAt (field, at));
    field.mouseUp (test::mouseAt (field, at));
    EXPECT_EQ (field.getEditor(), nullptr);
    // The final 2 is the click count, which makes this press a double click.
    field.mouseDown (test::mouseAt (field, at, juce::ModifierKeys::leftButtonModifier, at, 2));
    field.mouseUp (test::mouseAt (field, at, juce::ModifierKeys::leftButtonModifier, at, 2));
    EXPECT_EQ (gestures.values, 0) << "clicks without movement write nothing";
    ASSERT_NE (field.getEditor(), nullptr);
    EXPECT_EQ (field.getEditor()->getText(), "350");

    field.getEditor()->setText ("480");
    field.getEditor()->onReturnKey();
    EXPECT_EQ (field.getEditor(), nullptr);
    EXPECT_FLOAT_EQ (value ("delay_time_ms"), 480.0f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10); // the closed editor is deleted
}

TEST_F (DelayRig, TheTimeMenuPicksADivisionOrFreeTime)
{
    juce::PopupMenu caught;
    std::function<void (int)> answer;
    setMenuHook ([&] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)> callback) {
        // The menu is copied because the hook's reference need not outlive the call.
        caught = menu;
        answer = std::move (callback);
    });
    auto items = [&] {
        juce::StringArray texts;
        for (juce::PopupMenu::MenuItemIterator it (caught); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator)
                continue;
            texts.add (item.text + (item.isTicked ? "*" : ""));
        }
        return texts.joinIntoString (",");
    };

    set ("delay_on", 1.0f);
    set ("delay_sync", 0.0f);
    block->showTimeMenu();
    EXPECT_EQ (items(), "ON*,1/1,1/2.,1/2,1/2T,1/4.,1/4,1/4T,1/8.,1/8,1/8T,1/16.,1/16,1/16T,FREE*,TEMPO,HOST  (no tempo)*,OWN  120 BPM");
    // The thirteen divisions take positions 0 to 12, so 13 stands for free time.
    EXPECT_EQ (block->timeSelector.selected, 13);

    test::GestureCount syncGestures (param ("delay_sync"));
    // Division ids start at 1, so id 9 is position 8 in the list, and that is the number stored in
    // the parameter.
    answer (9); // "1/8" while free: the division, then synced
    EXPECT_EQ (juce::roundToInt (value ("delay_div")), 8);
    EXPECT_GT (value ("delay_sync"), 0.5f);
    EXPECT_EQ (syncGestures.begins, 1);
    EXPECT_EQ (block->timeSelector.selected, 8);
    EXPECT_TRUE (block->tap.isEnabled());

    block->showTimeMenu();
    // 0 is what JUCE passes when a menu is closed without a choice.
    answer (0);
    EXPECT_GT (value ("delay_sync"), 0.5f) << "a dismissed menu changes nothing";
    block->showTimeMenu();
    // 100 is the id of FREE, which switches sync off; 102 below picks the block's own tempo over
    // the host's.
    answer (100);
    EXPECT_LT (value ("delay_sync"), 0.5f);
    block->showTimeMenu();
    answer (102);
    EXPECT_LT (value ("delay_host_tempo"), 0.5f);
}

TEST (DelayBlockOwnBpm, HostTempoDrivesTheFieldAndLocksItsInputs)
{
    test::TreeHost host ([] {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "delay_on", 1 }, "on", true));
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "delay_sync", 1 }, "sync", true));
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "delay_host_tempo", 1 }, "host", true));
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "delay_bpm", 1 }, "bpm",
                                                                 juce::NormalisableRange<float> (40.0f, 240.0f, 0.1f), 120.0f));
        return layout;
    }());
    // The source reads this variable by reference, so the test changes the host's tempo by
    // assigning to it. It is declared before the block and therefore outlives it.
    float hostBpm = 98.4f;
    DelayBlock::Sources sources;
    sources.hostBpm = [&hostBpm] { return hostBpm; };
    sources.standalone = false;
    DelayBlock block (host.tree, sources);
    EXPECT_FALSE (block.tap.isVisible()) << "the plug-in has no TAP key";
    EXPECT_TRUE (block.hostTempoInUse());
    EXPECT_EQ (block.timeText(), "HOST 98");
    // While the host's tempo is in use, drags and typed numbers must not reach the parameter: the
    // drag alone would have made it 130, the entry 90.
    block.dragTime (0, 0);
    block.dragTime (1, 40);
    block.dragTime (2, 0);
    block.commitTime ("90");
    block.tapAt (0.0);
    block.tapAt (500.0);
    EXPECT_FLOAT_EQ (host["delay_bpm"].convertFrom0to1 (host["delay_bpm"].getValue()), 120.0f);
    // A host tempo of 0 means there is none, so the block falls back to its own BPM although the
    // host switch is still on.
    hostBpm = 0.0f;
    EXPECT_FALSE (block.hostTempoInUse());
    EXPECT_EQ (block.timeText(), "120 BPM");
}

TEST (DelayComb, EchoTrainLength)
{
    test::TreeHost host ([] {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "delay_sync", 1 }, "sync", false));
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "delay_time_ms", 1 }, "time",
                                                                 juce::NormalisableRange<float> (20.0f, 2000.0f, 1.0f, 0.5f), 350.0f));
        for (const char* id : { "delay_repeats", "delay_mix" })
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id,
                                                                     juce::NormalisableRange<float> (0.0f, 100.0f, 0.1f), 35.0f));
        return layout;
    }());
    DelayBlock block (host.tree, {});
    struct Case
    {
        float repeats, mix, timeMs;
        int bars;
    };
    // Echoes stop at the end of the axis, at 24 bars, or when they become too low to draw. In the
    // last case the fourth bar is 0.3 x 0.5^3 = 0.0375 and stays, while the fifth would be 0.019.
    // At 20 ms about a hundred echoes would fit the axis, so the limit of 24 decides.
    const Case cases[] = {
        { 0.0f, 35.0f, 350.0f, 1 },    // only the first echo
        { 100.0f, 35.0f, 350.0f, 5 },  // a 2000 ms axis; the sixth would sit at 2100 ms
        { 100.0f, 35.0f, 1000.0f, 3 }, // a 3500 ms axis
        { 100.0f, 0.0f, 20.0f, 24 },   // never more than 24
        { 50.0f, 0.0f, 100.0f, 4 },    // 0.3 x 0.5^4 is below 0.02
    };
    for (const auto& c : cases)
    {
        for (const auto& [id, v] : { std::pair { "delay_repeats", c.repeats }, { "delay_mix", c.mix }, { "delay_time_ms", c.timeMs } })
            host[id].setValueNotifyingHost (host[id].convertTo0to1 (v));
        EXPECT_EQ (block.echoBarCount(), c.bars) << c.repeats << " % reps, " << c.timeMs << " ms";
    }
}

// MIX on the block and a typed time reach the audio: an echo of a short burst appears at
// the typed time, and only with MIX up.
TEST_F (DelayRig, MixAndTypedTimeAreHeardThroughTheProcessor)
{
    // With the other effects off and no repeats, the burst is followed by a single echo. Sync has
    // to be off before the time is typed, or 250 would be taken as a tempo and held at 240.
    for (const auto& [id, v] : { std::pair { "stereo_mode", 1.0f }, { "cab_on", 0.0f }, { "limiter_on", 0.0f }, { "reverb_on", 0.0f },
                                 { "delay_on", 1.0f }, { "delay_sync", 0.0f }, { "delay_repeats", 0.0f } })
        set (id, v);
    block->commitTime ("250");
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    processor->prepareToPlay (rate, blockSize);

    // Energy in 10 ms windows after a 5 ms burst, over 400 ms.
    auto response = [&] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        // 200 blocks of 256 samples are about 1.07 s, long enough for the 250 ms echo of an
        // earlier run to pass.
        for (int i = 0; i < 200; ++i) // settle, in silence
        {
            buffer.clear();
            processor->processBlock (buffer, midi);
        }
        std::vector<float> out;
        int n = 0;
        // 0.4 s is 19200 samples, exactly 75 blocks, which later divide into 40 windows of 480.
        for (int b = 0; b < static_cast<int> (0.4 * rate) / blockSize; ++b)
        {
            for (int i = 0; i < blockSize; ++i, ++n)
            {
                const float s = n < 240 ? 0.3f * std::sin (0.2f * static_cast<float> (n)) : 0.0f;
                buffer.setSample (0, i, s);
                buffer.setSample (1, i, s);
            }
            processor->processBlock (buffer, midi);
            for (int i = 0; i < blockSize; ++i)
                out.push_back (buffer.getSample (0, i));
        }
        std::vector<float> windows;
        for (size_t w = 0; w + 480 <= out.size(); w += 480)
        {
            double e = 0.0;
            for (size_t i = w; i < w + 480; ++i)
                e += static_cast<double> (out[i]) * out[i];
            // The small constant keeps the logarithm finite: a silent window reads -200 dB.
            windows.push_back (static_cast<float> (10.0 * std::log10 (e + 1.0e-20)));
        }
        return windows;
    };

    // The synchronous notification lets the knob's listeners write the parameter before the audio
    // runs.
    block->mix.setValue (0.0, juce::sendNotificationSync);
    const auto dry = response();
    block->mix.setValue (50.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (value ("delay_mix"), 50.0f);
    const auto wet = response();

    ASSERT_EQ (dry.size(), wet.size());
    // Whatever latency the chain has moves the burst and its echo alike.
    size_t burst = 0;
    for (size_t w = 0; w < dry.size(); ++w)
        if (dry[w] > dry[burst])
            burst = w;
    // The search starts 50 ms after the burst so that the burst's own tail is not taken for the
    // echo.
    size_t loudest = burst + 5;
    for (size_t w = burst + 5; w < wet.size(); ++w)
        if (wet[w] > wet[loudest])
            loudest = w;
    // 250 ms is 25 windows; one window either way allows for an echo that straddles a boundary.
    EXPECT_GE (loudest - burst, 24u) << "the echo arrives 250 ms after the burst";
    EXPECT_LE (loudest - burst, 26u);
    // 20 dB is ten times the amplitude of the same window without the echo.
    EXPECT_GT (wet[loudest] - dry[loudest], 20.0f) << "with MIX up the echo stands out of the dry tail";
    EXPECT_GT (dry[burst], wet[loudest] - 20.0f) << "the burst itself sounds";
    processor->releaseResources();
}
} // namespace tonewell
