// How the face's controls follow and set their parameters: resets, tap tempo and tempo
// drag, MIDI commands, lever captions and the drive's steps.
#include "ConsoleFixture.h"
#include "FaceProbe.h"

#include "console/CaptureSnap.h"
#include "devices/RigRecords.h"

namespace tonewell::face::test
{
// Each case follows one path: move the parameter off its reset text, commit, double-click, then
// compare the text and the undo count. Comparing text rather than raw values means rounding below
// the displayed precision cannot fail a case.
TEST_F (ConsoleFixture, ADoubleClickResetsEachParameterAsOneUndoStep)
{
    open();
    // Stands in for a widget in the cases whose widget is null. It is declared outside the loop
    // while its attachment lives inside it, so the knob outlives each attachment and is bound to
    // one parameter at a time.
    ArtKnob stray (art.tone, { 0.3f, 0.8f }, 0.1f);
    stray.setBounds (0, 0, 80, 80);
    struct Case
    {
        const char* id;
        juce::Component* widget; // null: the stray knob, attached here
        juce::String expected;    // the parameter's text after the reset
    };
    // Read from the parameter itself, so a changed default gain needs no edit here. getText takes
    // a normalised value, which is why the real values in the table go through convertTo0to1
    // first.
    const auto defaultGain = param ("preamp_gain").getText (param ("preamp_gain").getDefaultValue(), 64);
    const Case cases[] = {
        { "reverb_mix", console->reverbSlider.get(), param ("reverb_mix").getText (param ("reverb_mix").convertTo0to1 (30.0f), 64) },
        { "delay_mix", console->delaySlider.get(), param ("delay_mix").getText (param ("delay_mix").convertTo0to1 (0.0f), 64) },
        { "preamp_gain", &console->driveKnob, defaultGain },
        { "stereo_mode", nullptr, param ("stereo_mode").getText (0.0f, 64) },
        { "reverb_type", nullptr, "Plate" },
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<PolledAttachment> strayBinding;
        if (c.widget == nullptr)
            strayBinding = console->attach (stray, c.id);
        auto* widget = c.widget != nullptr ? c.widget : &stray;
        auto& p = param (c.id);
        // Moves only while the text still equals the expected one. A delay_mix already at 0 goes
        // to 1.0, and the 0.5 and 0.0 passes are then skipped; a parameter that starts elsewhere
        // is left where it is.
        for (const float away : { 1.0f, 0.5f, 0.0f })
            if (p.getCurrentValueAsText() == c.expected)
                p.setValueNotifyingHost (away);
        // Without this, a double-click that did nothing could pass the text check.
        ASSERT_NE (p.getCurrentValueAsText(), c.expected) << c.id;
        // Puts the move away into the history before counting, so the one extra step below belongs
        // to the double-click alone.
        workspace().commit();
        const auto before = undoSteps();

        widget->mouseDoubleClick (mouseAt (*widget, { 20.0f, 10.0f }, juce::ModifierKeys::leftButtonModifier, 2));
        EXPECT_EQ (p.getCurrentValueAsText(), c.expected) << c.id;
        EXPECT_EQ (undoSteps(), before + 1) << c.id;
    }
}

TEST_F (ConsoleFixture, TapsSetTheTempoAsOneUndoStep)
{
    open();
    struct Case
    {
        std::vector<double> taps;
        float bpm;
    };
    // The tempo is 60000 divided by the mean interval in ms, held between 40 and 240. In the fifth
    // case the last four intervals average 500, giving 120, where all five would average 600 and
    // give 100. In the sixth, 2500 / 4 = 625 gives 96.
    const Case cases[] = {
        { { 0, 500 }, 120.0f },
        { { 0, 100 }, 240.0f },                               // 600 clamped
        { { 0, 2000 }, 40.0f },                               // 30 clamped
        { { 0, 2100 }, 77.0f },                               // too long: not counted
        { { 0, 1000, 1500, 2000, 2500, 3000 }, 120.0f },      // the fifth interval drops the first
        { { 0, 1000, 1500, 2000, 2500 }, 96.0f },            // mean of 1000, 500, 500, 500
    };
    for (const auto& c : cases)
    {
        // 77 is the result of no counted tap sequence, so finding it afterwards means the taps
        // changed nothing.
        param ("delay_bpm").setValueNotifyingHost (param ("delay_bpm").convertTo0to1 (77.0f));
        workspace().commit();
        const auto before = undoSteps();
        double now = 0;
        // The console reads the time through this function, so assigning now before a press sets
        // that tap's time with no waiting.
        console->clock = [&now] { return now; };
        for (const double t : c.taps)
        {
            now = t;
            console->delayLegend.mouseDown (mouseAt (console->delayLegend, { 5.0f, 5.0f }));
            console->delayLegend.mouseUp (mouseAt (console->delayLegend, { 5.0f, 5.0f }));
        }
        EXPECT_TRUE (console->tapping);
        EXPECT_FLOAT_EQ (real ("delay_bpm"), c.bpm) << c.taps.size() << " taps ending " << c.taps.back();
        // Called by hand to end the tapping at once; the undo steps are counted only after that.
        console->after.timerCallback(); // 2000 ms after the last tap
        EXPECT_FALSE (console->tapping);
        const bool changed = c.bpm != 77.0f;
        // An ASSERT, because the label check below calls back() on the undo list, which needs at
        // least one entry.
        ASSERT_EQ (undoSteps(), before + (changed ? 1 : 0));
        if (changed)
        {
            EXPECT_EQ (workspace().activeSlot().undo.back().label, "Tap tempo");
        }
    }
}

TEST_F (ConsoleFixture, DraggingTheTempoMovesOneBeatPerThreeUnits)
{
    open();
    struct Case
    {
        float from;
        std::vector<float> drags;
        float to;
    };
    // Units short of a beat carry over within a drag: 2 alone moves nothing, but 2 and 2 make 4,
    // one beat with 1 left. 239 plus three beats would be 242 and stops at 240; -6 gives two beats
    // down.
    const Case cases[] = { { 120, { 2 }, 120 }, { 120, { 3 }, 121 }, { 120, { 2, 2 }, 121 }, { 239, { 9 }, 240 }, { 120, { -6 }, 118 } };
    for (const auto& c : cases)
    {
        param ("delay_bpm").setValueNotifyingHost (param ("delay_bpm").convertTo0to1 (c.from));
        // Starts each case with no units left from the one before, which could otherwise tip a
        // later drag over an extra beat.
        console->tempoDragRest = 0;
        console->tempoLegend.onDragStart();
        for (const float d : c.drags)
            console->tempoLegend.onDrag (d);
        console->tempoLegend.onDragEnd();
        EXPECT_FLOAT_EQ (real ("delay_bpm"), c.to) << c.from;
    }
    // The last case left the tempo at 118, so 120 here can only come from the double-click.
    console->tempoLegend.onDoubleClick();
    EXPECT_FLOAT_EQ (real ("delay_bpm"), 120.0f);
}

TEST_F (ConsoleFixture, MidiCommandsActOnceAndABatchIsOneUndoStep)
{
    open();
    processor.setPlayConfigDetails (2, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    // Plays both sides in turn on this thread: the messages enter at the start of one silent
    // block, then a single poll takes them. Everything passed in one call is therefore one batch.
    auto send = [this] (std::initializer_list<juce::MidiMessage> messages) {
        juce::MidiBuffer midi;
        for (const auto& m : messages)
            midi.addEvent (m, 0);
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        processor.processBlock (buffer, midi);
        console->pollMidi();
    };

    struct Case
    {
        int controller, value;
        const char* id;
        float normalised;
    };
    // Controllers 21 and 22 act as switches, off at 63 and on from 64. Controller 23 maps 0 to 127
    // onto the whole gain range.
    const Case cases[] = { { 21, 63, "cab_hpf_on", 0.0f }, { 21, 64, "cab_hpf_on", 1.0f }, { 22, 64, "cab_lpf_on", 1.0f },
                           { 22, 0, "cab_lpf_on", 0.0f },  { 23, 127, "preamp_gain", 1.0f }, { 23, 0, "preamp_gain", 0.0f } };
    for (const auto& c : cases)
    {
        send ({ juce::MidiMessage::controllerEvent (3, c.controller, c.value) });
        EXPECT_FLOAT_EQ (param (c.id).getValue(), c.normalised) << c.controller << "=" << c.value;
    }
    // Taken once: a poll with nothing new changes nothing.
    param ("preamp_gain").setValueNotifyingHost (0.25f);
    // The last controller 23 message asked for 0, so taking it a second time would overwrite the
    // 0.25.
    console->pollMidi();
    EXPECT_FLOAT_EQ (param ("preamp_gain").getValue(), 0.25f);

    // Both filters start off so that the batch changes each of them and the single undo has a
    // different value to bring back. The commit also fixes the gain at 0.25 as part of that state.
    param ("cab_hpf_on").setValueNotifyingHost (0.0f);
    param ("cab_lpf_on").setValueNotifyingHost (0.0f);
    workspace().commit();
    const auto before = undoSteps();
    send ({ juce::MidiMessage::controllerEvent (1, 21, 127), juce::MidiMessage::controllerEvent (1, 22, 127),
            juce::MidiMessage::controllerEvent (1, 23, 127) });
    EXPECT_EQ (undoSteps(), before + 1);
    EXPECT_FLOAT_EQ (param ("cab_lpf_on").getValue(), 1.0f);
    workspace().undo();
    EXPECT_FLOAT_EQ (param ("cab_hpf_on").getValue(), 0.0f);
    EXPECT_FLOAT_EQ (param ("cab_lpf_on").getValue(), 0.0f);
    EXPECT_FLOAT_EQ (param ("preamp_gain").getValue(), 0.25f);

    // A program change picks the channel, closing an open tap first.
    auto& engine = dynamic_cast<channels::Engine&> (*processor.getEngine());
    console->tapTempo();
    ASSERT_TRUE (console->tapping);
    send ({ juce::MidiMessage::programChange (5, 1) });
    EXPECT_FALSE (console->tapping);
    EXPECT_EQ (engine.rig.channelIndex(), 1);
    send ({ juce::MidiMessage::programChange (5, 0) });
    EXPECT_EQ (engine.rig.channelIndex(), 0);
    processor.releaseResources();
}

TEST_F (ConsoleFixture, LeverCaptionsShowTheValueAndHideOnRelease)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // Values that round to zero carry no sign, from either side; others show a plus or minus and
    // one decimal. leverText is called without a console, so this runs before open().
    for (const auto& c : { Case { 0.04f, "0.0 dB" }, Case { -0.04f, "0.0 dB" }, Case { 1.5f, "+1.5 dB" }, Case { -3.0f, "-3.0 dB" } })
        EXPECT_EQ (Console::leverText (c.value), c.text) << c.value;

    open();
    auto& fader = console->inputFader;
    param ("in_trim").setValueNotifyingHost (param ("in_trim").convertTo0to1 (0.0f));
    fader.onGestureStart();
    EXPECT_TRUE (console->nameTag.isVisible());
    EXPECT_EQ (console->nameTag.text, "INPUT  0.0 dB");
    fader.onGestureEnd(); // released without moving
    EXPECT_FALSE (console->nameTag.isVisible());
}

TEST (CaptureSnap, SnapsToTheNearestCapturePosition)
{
    const GainSteps steps { 10, { 0, 5, 10 } };
    struct Case
    {
        float in, out;
    };
    // On a scale of 10 the positions normalise to 0, 0.5 and 1. 0.3 is nearest to 0.5; 0.25 lies
    // midway between 0 and 0.5 and goes to the lower; inputs outside 0 to 1 end on the nearest end
    // position.
    for (const auto& c : { Case { 0.3f, 0.5f }, Case { 0.25f, 0.0f }, Case { 0.8f, 1.0f }, Case { 1.4f, 1.0f }, Case { -1.0f, 0.0f } })
        EXPECT_FLOAT_EQ (snapToCapture (c.in, steps), c.out) << c.in;
    // With no positions there is nothing to snap to, and the value passes through unchanged.
    EXPECT_FLOAT_EQ (snapToCapture (0.3f, {}), 0.3f);

    vardo::rigplayer::Rig rig;
    vardo::rigplayer::Control gain;
    gain.name = "Gain";
    gain.role = vardo::rigplayer::ControlRole::Gain;
    gain.sweep = 10;
    rig.captures.controls.push_back (gain);
    // Positions are stored as text, and 5 occurs twice: the result must hold numbers, with the
    // repeated one listed once.
    for (const char* at : { "0", "5", "10", "5" })
    {
        vardo::rigplayer::Capture capture;
        capture.settings["Gain"] = at;
        rig.captures.captures.push_back (capture);
    }
    const auto found = gainStepsOf (&rig);
    EXPECT_EQ (found.scale, 10);
    EXPECT_EQ (found.positions, (std::vector<double> { 0, 5, 10 }));
    EXPECT_EQ (gainStepsOf (nullptr).positions.size(), 0u);
}

TEST_F (ConsoleFixture, TheDriveKnobMovesFreelyUnlessInSteps)
{
    open();
    ASSERT_FALSE (console->driveSteps);
    EXPECT_FLOAT_EQ (console->mapDrive (0.37f), 0.37f);
    console->setDriveSteps (true);
    EXPECT_FLOAT_EQ (param ("preamp_smooth").getValue(), 0.0f) << "steps play the captures as they are";
    // Leaving steps must write preamp_smooth back to 1, or the knob would move freely with
    // smoothing still off.
    console->setDriveSteps (false);
    EXPECT_FLOAT_EQ (param ("preamp_smooth").getValue(), 1.0f);
}
} // namespace tonewell::face::test

namespace tonewell::face::test
{
// UNDO, REDO and A-D close an open tap first, then step the history or pick the slot; the
// lit register follows the workspace.
TEST_F (ConsoleFixture, HistoryKeysStepTheWorkspaceAndCloseATapFirst)
{
    open();
    param ("preamp_gain").setValueNotifyingHost (0.2f);
    workspace().commit();
    param ("preamp_gain").setValueNotifyingHost (0.7f);
    workspace().commit();

    // A single tap gives no interval and so no tempo change. Closing it must add no undo step, or
    // the undo below would not take the gain from 0.7 back to 0.2.
    console->tapTempo();
    console->undoKey->onClick();
    EXPECT_FALSE (console->tapping);
    EXPECT_FLOAT_EQ (param ("preamp_gain").getValue(), 0.2f);
    EXPECT_FLOAT_EQ (console->driveKnob.getValue(), 0.2f) << "the knob follows the restored value";
    console->redoKey->onClick();
    EXPECT_FLOAT_EQ (param ("preamp_gain").getValue(), 0.7f);

    // The undo key closed the earlier tap, so a new one is opened to test the register key.
    console->tapTempo();
    console->registerKeys[2]->onClick();
    EXPECT_FALSE (console->tapping);
    EXPECT_EQ (workspace().active, 2);
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ (console->registerKeys[slot]->isLit(), slot == 2) << slot;
    // The picture keeps its own slot number apart from the keys' lamps, so it is checked
    // separately.
    EXPECT_EQ (console->picture->activeSlot, 2);
}
} // namespace tonewell::face::test
