// The EQ section's slope combo: its text, where a long text sits, and its slope list.
#include "editor/EqSection.h"
#include "editor/UiText.h"

#include "TreeHost.h"

#include <gtest/gtest.h>

namespace tonewell
{
// The box ends 11 px from the right edge while the text fits (70 - 11 = 59) and 12 px from it once
// the text is too wide (70 - 12 = 58). The steps share one combo and build on each other: no text
// source, an index getter, an own text, then a wider combo.
TEST (SlopeCombo, ShowsTheClampedSlopeOrItsOwnTextEndingTwelvePixelsFromTheRight)
{
    EqSection::SlopeCombo combo;
    combo.setSize (70, 20);
    EXPECT_TRUE (combo.textAndBox().first.isEmpty()) << "without a getter or a text nothing is painted";

    // The getter captures this variable by reference, so the loop below changes what the combo
    // reads without setting the getter again.
    int index = 1;
    combo.getIndex = [&index] { return index; };
    // Indexes 0 to 4 stand for 6, 12, 18, 24 and 48 dB per octave. An index outside that range
    // goes to the nearest end: 9 is shown as 4, and -3 as 0.
    const std::pair<int, const char*> shown[] = { { 1, "12 DB" }, { 4, "48 DB" }, { 9, "48 DB" }, { -3, "6 DB" } };
    for (const auto& [i, text] : shown)
    {
        index = i;
        EXPECT_EQ (combo.textAndBox().first, text) << i;
        EXPECT_EQ (combo.textAndBox().second, juce::Rectangle<float> (0.0f, 0.0f, 59.0f, 20.0f));
    }

    // The own text wins over the index getter, which is still set and returns -3 at this point.
    combo.getText = [] { return juce::String ("FINGERS"); };
    // The combo has to measure with the same font and spacing argument, or the width check below
    // no longer matches.
    const float tw = ui::textWidth ("FINGERS", ui::font (13.0f), 0.04f);
    // Asserted rather than expected, because the three box checks that follow hold for a text too
    // wide for its room.
    ASSERT_GT (tw + 2.0f, 58.0f) << "the text is wider than the combo";
    // The box is the text's width plus 2 and is pinned at its right edge, so the excess pushes its
    // left edge below zero.
    const auto box = combo.textAndBox().second;
    EXPECT_FLOAT_EQ (box.getRight(), 58.0f);
    EXPECT_FLOAT_EQ (box.getWidth(), tw + 2.0f);
    EXPECT_LT (box.getX(), 0.0f) << "it runs out to the left";

    // With room again the box goes back to the fitting rule: it starts at 0 and is 200 - 11 = 189
    // wide, even though the own text is still in use.
    combo.setSize (200, 20);
    EXPECT_EQ (combo.textAndBox().second, juce::Rectangle<float> (0.0f, 0.0f, 189.0f, 20.0f)) << "a text that fits is centred";
}

TEST (SlopeCombo, TheSlopeListSetsAnIndexAndADismissChangesNothing)
{
    juce::PopupMenu caught;
    std::function<void (int)> answer;
    // The hook receives the menu and its callback in place of a menu on screen. The test keeps
    // both, reads the items from the copy and plays the user's choice by calling the callback
    // itself.
    setMenuHook ([&] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)> callback) {
        caught = menu;
        answer = std::move (callback);
    });
    EqSection::SlopeCombo combo;
    combo.setSize (70, 20);
    combo.mouseDown (test::mouseAt (combo, { 30.0f, 10.0f }));
    EXPECT_FALSE (answer) << "no getter and setter, no list";

    int index = 1;
    std::vector<int> set;
    combo.getIndex = [&index] { return index; };
    combo.setIndex = [&set] (int i) { set.push_back (i); };
    // The same press as before now opens the list, because both the getter and the setter are
    // there.
    combo.mouseDown (test::mouseAt (combo, { 30.0f, 10.0f }));
    ASSERT_TRUE (answer);
    juce::StringArray items;
    // A star marks a ticked item, so one string checks the texts, their order and the tick. Index
    // 1 puts the tick on 12 dB/oct.
    for (juce::PopupMenu::MenuItemIterator it (caught); it.next();)
        items.add (it.getItem().text + (it.getItem().isTicked ? "*" : ""));
    EXPECT_EQ (items.joinIntoString (","), "6 dB/oct,12 dB/oct*,18 dB/oct,24 dB/oct,48 dB/oct");
    // JUCE reports a dismissed menu as result 0, so the item ids start at 1 and the index is the
    // id less one: answer 5 sets index 4. Passing 0 through the same subtraction would set -1.
    answer (0);
    EXPECT_TRUE (set.empty());
    answer (5);
    EXPECT_EQ (set, std::vector<int> { 4 });

    int clicks = 0;
    // Emptied so that the callback left from the earlier press can't be taken for a new list.
    answer = nullptr;
    combo.onClick = [&clicks] { ++clicks; };
    combo.mouseDown (test::mouseAt (combo, { 30.0f, 10.0f }));
    EXPECT_EQ (clicks, 1);
    EXPECT_FALSE (answer) << "an own press action replaces the list";
    // The hook refers to this test's local variables, so it is taken out before they go out of
    // scope.
    setMenuHook (nullptr);
}
} // namespace tonewell

#include "editor/BlockFrame.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"

namespace tonewell
{
namespace
{
// Fixture with a guitar EQ section on a real processor's parameters. The members are declared in
// the order they depend on each other: the section is built on the processor's tree and is
// destroyed before the processor and the host frame.
class Section : public ::testing::Test
{
protected:
    void SetUp() override { section.setStandard (EqSection::guitar, host); }
    // Tests name parameters by the part after "preamp_eq_". The lookup's result is dereferenced
    // directly, so the suffix has to belong to a parameter the product declares.
    juce::RangedAudioParameter& param (const char* suffix) { return *tree().getParameter (juce::String ("preamp_eq_") + suffix); }
    // Parameters store 0 to 1; this converts to the real unit, such as dB, Hz or a slope index.
    float value (const char* suffix) { return param (suffix).convertFrom0to1 (param (suffix).getValue()); }
    // Takes a real unit and goes through the host notification, the path by which listeners such
    // as the section hear of a change.
    void set (const char* suffix, float v) { param (suffix).setValueNotifyingHost (param (suffix).convertTo0to1 (v)); }
    juce::AudioProcessorValueTreeState& tree() { return processor.getParameterTree(); }

    AmpProcessor processor { rigProduct() };
    BlockFrame host { "Amp", 0 };
    EqSection section { processor.getParameterTree() };
};
} // namespace

TEST_F (Section, HandlesFollowTheParametersAndKnobsAreTheFourBands)
{
    juce::StringArray names;
    for (const auto& knob : section.getKnobs())
        names.add (knob->getKnobName());
    EXPECT_EQ (names.joinIntoString (","), "LO,L MID,H MID,HI");

    // One digit per handle in the order of the handle list: low shelf, band 1, band 2, band 3,
    // high shelf, high-pass, low-pass. "1110100" therefore has zeros for band 3 and the two cuts.
    auto shown = [this] {
        juce::String s;
        for (const auto& h : section.curve.handles)
            s << (h.shown ? "1" : "0");
        return s;
    };
    EXPECT_EQ (shown(), "1110100") << "band 3 and both cuts are off by default";
    set ("hpf_on", 1.0f);
    set ("b3_on", 1.0f);
    set ("lo_db", 4.5f);
    // No refresh is called after the three changes; the section has to follow the parameters by
    // itself. The low-pass, last in the string, stays hidden.
    EXPECT_EQ (shown(), "1111110");
    EXPECT_NEAR (section.curve.handles[0].db, 4.5, 1e-3);
    // The low shelf is raised by 4.5 dB here, yet 25 Hz still has to come out more than 6 dB down.
    EXPECT_LT (section.responseDb (25.0), -6.0) << "the picture's response has the high-pass in it";
    EXPECT_NEAR (section.responseDb (2000.0), 0.0, 0.5);
}

TEST_F (Section, DraggedGainsAreHeldWithinFifteenDecibelsAndFrequenciesFollow)
{
    // Each case gives the handle, the dragged gain, the parameter that must receive it and the
    // value expected there. Requests past either end, such as 40 or -99, stop at 15 or -15.
    const std::tuple<int, double, const char*, float> cases[] = {
        { EqSection::lowShelf, 40.0, "lo_db", 15.0f },
        { EqSection::band1, -99.0, "b1_db", -15.0f },
        { EqSection::band2, 7.24, "b2_db", 7.2f }, // the parameter's 0.1 dB step
        { EqSection::highShelf, 22.0, "hi_db", 15.0f },
        { EqSection::band3, -30.0, "b3_db", -15.0f },
    };
    for (const auto& [handle, db, id, expected] : cases)
    {
        // A drag sits between a begin and an end call, which is what lets a host record it as one
        // automation gesture.
        section.handleGesture (handle, true);
        section.dragHandle (handle, 700.0, db);
        section.handleGesture (handle, false);
        // The tolerance is half of the 0.1 dB step plus a little for float rounding.
        EXPECT_NEAR (value (id), expected, 0.051f) << id;
    }
    // The 700 Hz passed with the drag arrives unchanged, as it is inside the band's range.
    EXPECT_NEAR (value ("b1_hz"), 700.0f, 0.1f);
    // The handle shows the held value, not the -99 dB that was asked for.
    EXPECT_NEAR (section.curve.handles[EqSection::band1].db, -15.0, 1e-3);
}

TEST_F (Section, SlopeStepsClampAndTheWheelScalesQ)
{
    set ("hpf_slope", 3.0f); // 24 dB/oct
    section.stepSlope (EqSection::highPass, 1);
    EXPECT_EQ (juce::roundToInt (value ("hpf_slope")), 4);
    section.stepSlope (EqSection::highPass, 1);
    EXPECT_EQ (juce::roundToInt (value ("hpf_slope")), 4) << "48 is the steepest";
    set ("lpf_slope", 2.0f);
    section.wheelOverHandle (EqSection::lowPass, 0.0f);
    EXPECT_EQ (juce::roundToInt (value ("lpf_slope")), 2) << "a sideways swipe leaves the slope alone";
    // The wheel's sign picks the direction, and this small movement of -0.1 is still one whole
    // step, from 2 to 1.
    section.wheelOverHandle (EqSection::lowPass, -0.1f);
    EXPECT_EQ (juce::roundToInt (value ("lpf_slope")), 1) << "a wheel step down makes the slope gentler";
    // Three steps down from 1 would be -2; the index stops at 0, the gentlest slope.
    section.stepSlope (EqSection::lowPass, -3);
    EXPECT_EQ (juce::roundToInt (value ("lpf_slope")), 0);

    set ("b2_q", 1.0f);
    // Over a bell the wheel changes Q instead of a slope: a movement of 0.25 takes it from 1.0 to
    // 1.6.
    section.wheelOverHandle (EqSection::band2, 0.25f);
    EXPECT_NEAR (value ("b2_q"), 1.6f, 0.01f);
    const float lo = value ("lo_hz");
    section.wheelOverHandle (EqSection::lowShelf, 0.25f);
    EXPECT_FLOAT_EQ (value ("lo_hz"), lo) << "the wheel over a shelf does nothing";
}

TEST_F (Section, DoubleClicksPlaceAndRemoveBandThree)
{
    // One double-click on the empty curve both switches band 3 on and moves it to the clicked
    // frequency; one on its handle switches it off again.
    section.doubleClickEmpty (1234.0);
    EXPECT_GT (value ("b3_on"), 0.5f);
    EXPECT_NEAR (value ("b3_hz"), 1234.0f, 0.1f);
    EXPECT_TRUE (section.curve.handles[EqSection::band3].shown);
    section.doubleClickHandle (EqSection::band3);
    EXPECT_LT (value ("b3_on"), 0.5f);
}

TEST_F (Section, ResetReturnsExactlyTheTwentyEqParameters)
{
    const char* const suffixes[] = { "hpf_on", "hpf_hz", "hpf_slope", "lo_db", "lo_hz", "b1_db", "b1_hz", "b1_q", "b2_db", "b2_hz",
                                     "b2_q",   "b3_on",  "b3_db",     "b3_hz", "b3_q",  "hi_db", "hi_hz", "lpf_on", "lpf_hz", "lpf_slope" };
    for (const char* s : suffixes)
    {
        auto& p = param (s);
        // Moves each parameter to the far side of its default, in 0 to 1 terms: a default of 0.2
        // goes to 0.9, one of 0.8 goes to 0.1. A reset that skipped one would then show.
        p.setValueNotifyingHost (p.getDefaultValue() > 0.5f ? 0.1f : 0.9f);
    }
    // A parameter of the same preamp but outside the EQ, moved too so that a reset reaching too
    // far is caught.
    auto& gain = *tree().getParameter ("preamp_gain");
    gain.setValueNotifyingHost (0.9f);
    juce::PopupMenu caught;
    std::function<void (int)> answer;
    setMenuHook ([&] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)> callback) {
        caught = menu;
        answer = std::move (callback);
    });
    int resets = 0;
    section.onReset = [&resets] { ++resets; };
    section.curve.mouseDown (test::mouseAt (section.curve, { 5.0f, 5.0f }, juce::ModifierKeys::rightButtonModifier));
    ASSERT_TRUE (answer);
    answer (0);
    EXPECT_EQ (resets, 0) << "a dismissed menu resets nothing";
    // 100 is the id of the reset item. Choosing it resets the parameters and calls onReset once.
    answer (100);
    setMenuHook (nullptr);
    EXPECT_EQ (resets, 1);
    for (const char* s : suffixes)
        EXPECT_FLOAT_EQ (param (s).getValue(), param (s).getDefaultValue()) << s;
    EXPECT_FLOAT_EQ (gain.getValue(), 0.9f) << "only the EQ's own parameters";
}
} // namespace tonewell

namespace tonewell
{
// A dragged low-shelf handle is heard: a quiet 80 Hz tone comes out about 12 dB louder.
TEST (SectionAudio, ALowShelfDragRaisesTheLowsThroughTheProcessor)
{
    // JUCE gives this type to the next processor that is constructed, so it is set just before and
    // put back right after, or later processors in the test run would inherit it.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    AmpProcessor processor (rigProduct());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    auto& tree = processor.getParameterTree();
    // Switches the cab and the other effects off so that the level difference comes from the EQ.
    // Ids the product doesn't have are skipped.
    for (const auto& [id, v] : { std::pair { "stereo_mode", 1.0f }, { "cab_on", 0.0f }, { "limiter_on", 0.0f }, { "reverb_on", 0.0f },
                                 { "delay_on", 0.0f }, { "comp_present", 0.0f }, { "drive_present", 0.0f }, { "gate_on", 0.0f } })
        if (auto* p = tree.getParameter (id))
            p->setValueNotifyingHost (p->convertTo0to1 (v));
    BlockFrame host ("Amp", 0);
    EqSection section (tree);
    section.setStandard (EqSection::guitar, host);
    processor.prepareToPlay (48000.0, 512);

    // Plays 120 blocks of 512 samples and returns the mean power of the left channel in dB. The
    // first 60 blocks, 0.64 s at 48 kHz, are left out so that smoothing and the start of the tone
    // don't count.
    auto level = [&processor] {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        double sum = 0.0;
        int n = 0;
        for (int b = 0; b < 120; ++b)
        {
            // The phase runs on across blocks through b * 512 + i, so the block borders add no
            // clicks. The buffer is refilled each time because processBlock writes its output into
            // it.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (ch, i, 0.01f * std::sin (2.0f * juce::MathConstants<float>::pi * 80.0f * static_cast<float> (b * 512 + i) / 48000.0f));
            processor.processBlock (buffer, midi);
            if (b >= 60)
                for (int i = 0; i < 512; ++i, ++n)
                    sum += static_cast<double> (buffer.getSample (0, i)) * buffer.getSample (0, i);
        }
        // The tiny addend keeps the logarithm finite for silence, which would read -300 dB.
        return 10.0 * std::log10 (sum / n + 1e-30);
    };
    const double flat = level();
    section.handleGesture (EqSection::lowShelf, true);
    section.dragHandle (EqSection::lowShelf, 150.0, 12.0);
    section.handleGesture (EqSection::lowShelf, false);
    const double raised = level();
    // The range around 12 dB leaves room for the shelf's slope: 80 Hz lies less than an octave
    // below the 150 Hz it was dragged to.
    EXPECT_GT (raised - flat, 8.0);
    EXPECT_LT (raised - flat, 14.0);
    processor.releaseResources();
}
} // namespace tonewell

namespace tonewell
{
namespace
{
// The EQ and bass cut parameters a bass product declares (no product of the system is one).
juce::AudioProcessorValueTreeState::ParameterLayout bassEqLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    auto addBool = [&layout] (const juce::String& id, bool on) {
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, id, on));
    };
    auto addFloat = [&layout] (const juce::String& id, float lo, float hi, float v) {
        // All float parameters get a step of 0.1, frequencies and Q included.
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id, juce::NormalisableRange<float> (lo, hi, 0.1f), v));
    };
    auto addChoice = [&layout] (const juce::String& id, juce::StringArray choices, int v) {
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 1 }, id, choices, v));
    };
    const juce::String eq = "preamp_eq_";
    for (const char* id : { "hpf_on", "lpf_on", "b3_on" })
        addBool (eq + id, false);
    // The choices stand in the same order as the slope combo's list, so default 1 is 12 dB per
    // octave.
    addChoice (eq + "hpf_slope", { "6", "12", "18", "24", "48" }, 1);
    addChoice (eq + "lpf_slope", { "6", "12", "18", "24", "48" }, 1);
    addFloat (eq + "hpf_hz", 20.0f, 1000.0f, 80.0f);
    addFloat (eq + "lpf_hz", 1200.0f, 20000.0f, 10000.0f);
    for (const char* id : { "lo_db", "b1_db", "b2_db", "b3_db", "hi_db" })
        addFloat (eq + id, -15.0f, 15.0f, 0.0f);
    addFloat (eq + "lo_hz", 30.0f, 500.0f, 100.0f);
    addFloat (eq + "b1_hz", 60.0f, 5000.0f, 400.0f);
    addFloat (eq + "b2_hz", 200.0f, 8000.0f, 2500.0f);
    addFloat (eq + "b3_hz", 200.0f, 12000.0f, 3000.0f);
    addFloat (eq + "hi_hz", 1500.0f, 16000.0f, 8000.0f);
    for (const char* id : { "b1_q", "b2_q", "b3_q" })
        addFloat (eq + id, 0.3f, 8.0f, 1.0f);
    // "5 Str" comes first and is the default, while the STR switch has four strings first. The two
    // indexes therefore run in opposite directions.
    addChoice ("bass_hpf", { "5 Str", "4 Str" }, 0);
    addChoice ("bass_lpf", { "Fingers", "Slap" }, 0);
    addBool ("bass_hpf_on", false);
    addBool ("bass_lpf_on", false);
    // Each string count and each style has its own cut frequency; the choice parameters above pick
    // which one applies.
    addFloat ("bass_hpf_hz_4", 20.0f, 80.0f, 40.0f);
    addFloat ("bass_hpf_hz_5", 20.0f, 80.0f, 60.0f);
    addFloat ("bass_lpf_hz_fingers", 2000.0f, 12000.0f, 5000.0f);
    addFloat ("bass_lpf_hz_slap", 2000.0f, 12000.0f, 9000.0f);
    return layout;
}

// Like the guitar fixture, but on a bare parameter tree without a processor, and its helpers take
// full parameter ids.
class BassSection : public ::testing::Test
{
protected:
    void SetUp() override { section.setStandard (EqSection::bass, block); }
    float value (const char* id) { return host[id].convertFrom0to1 (host[id].getValue()); }
    void set (const char* id, float v) { host[id].setValueNotifyingHost (host[id].convertTo0to1 (v)); }

    test::TreeHost host { bassEqLayout() };
    BlockFrame block { "Amp", 0 };
    EqSection section { host.tree };
};
} // namespace

TEST_F (BassSection, ThreeBandsNoCutHandlesAndTheCutsByStringsAndStyle)
{
    juce::StringArray names;
    for (const auto& knob : section.getKnobs())
        names.add (knob->getKnobName());
    EXPECT_EQ (names.joinIntoString (","), "BASS,MIDDLE,TREBLE");
    juce::String shown;
    for (const auto& h : section.curve.handles)
        shown << (h.shown ? "1" : "0");
    EXPECT_EQ (shown, "1100100");
    // Gain-only handles fit the BASS and TREBLE knobs, which set a gain and offer no frequency.
    EXPECT_EQ (section.curve.handles[EqSection::lowShelf].kind, EqCurve::Handle::gainOnly);
    EXPECT_EQ (section.curve.handles[EqSection::highShelf].kind, EqCurve::Handle::gainOnly);
    EXPECT_EQ (section.hpfSlope.textAndBox().first, "5 STR");
    EXPECT_EQ (section.lpfSlope.textAndBox().first, "FINGERS");

    // STR "4": four strings, and the low cut comes on; the picture includes it at 12 dB/oct.
    EXPECT_NEAR (section.responseDb (25.0), 0.0, 0.5);
    // Segment 0 of the switch is four strings, which is choice 1 of the parameter.
    section.strSwitch.onChange (0);
    EXPECT_EQ (juce::roundToInt (value ("bass_hpf")), 1);
    EXPECT_GT (value ("bass_hpf_on"), 0.5f);
    EXPECT_EQ (section.hpfSlope.textAndBox().first, "4 STR");
    EXPECT_EQ (section.strSwitch.index, 0);
    EXPECT_LT (section.responseDb (20.0), -3.0) << "the 40 Hz cut of four strings";
    // The cut is on and part of the response, but the bass curve offers no handle for it.
    EXPECT_FALSE (section.curve.handles[EqSection::highPass].shown);
    section.stylSwitch.onChange (1);
    EXPECT_EQ (juce::roundToInt (value ("bass_lpf")), 1);
    EXPECT_EQ (section.lpfSlope.textAndBox().first, "SLAP");

    // MIDDLE keeps its frequency within 200..3000 Hz; double-clicks place no band 3.
    section.handleGesture (EqSection::band1, true);
    // The parameter itself would accept 90 Hz, as its range starts at 60; the 200 Hz limit comes
    // from the section.
    section.dragHandle (EqSection::band1, 90.0, 4.0);
    section.handleGesture (EqSection::band1, false);
    EXPECT_NEAR (value ("preamp_eq_b1_hz"), 200.0f, 0.1f);
    EXPECT_NEAR (value ("preamp_eq_b1_db"), 4.0f, 0.05f);
    section.dragHandle (EqSection::highShelf, 8000.0, -6.0);
    EXPECT_NEAR (value ("preamp_eq_hi_db"), -6.0f, 0.05f) << "TREBLE is the third knob";
    section.doubleClickEmpty (1000.0);
    EXPECT_LT (value ("preamp_eq_b3_on"), 0.5f);
}

TEST_F (Section, DeviceToneShowsMarkersOnTheCurveAndOnlyTheCuts)
{
    std::vector<EqSection::Band> own;
    // Two device controls that carry a marker frequency instead of being EQ gains. Both may point
    // at the same parameter, since the test looks at markers and texts.
    for (const auto& [name, hz] : { std::pair { "BASS", 120.0 }, { "TREBLE", 3200.0 } })
    {
        EqSection::Band b;
        b.name = name;
        b.paramId = "preamp_gain";
        b.isGain = false;
        b.markerHz = hz;
        b.colour = juce::Colours::white;
        own.push_back (b);
    }
    section.buildBands (own);
    // Stands in for the device's tone curve: 4 dB below 1 kHz and -2 dB from there up, so the two
    // checks below can tell its halves apart.
    section.deviceResponse = [] (double hz) { return hz < 1000.0 ? 4.0 : -2.0; };
    set ("hpf_on", 1.0f);
    section.refresh();
    ASSERT_EQ (section.curve.markers.size(), 2u);
    EXPECT_DOUBLE_EQ (section.curve.markers[1].hz, 3200.0);
    juce::String shown;
    for (const auto& h : section.curve.handles)
        shown << (h.shown ? "1" : "0");
    // The high-pass is the sole handle left; shelves and bells give way to the device's own
    // controls.
    EXPECT_EQ (shown, "0000010");
    EXPECT_NEAR (section.responseDb (500.0), 4.0, 0.3) << "above the cut the device's own tone";
    EXPECT_NEAR (section.responseDb (5000.0), -2.0, 0.3);
    section.doubleClickEmpty (700.0);
    EXPECT_LT (value ("b3_on"), 0.5f) << "no band 3 in Device Tone";
    // The knob's 0 to 1 position is shown times ten.
    EXPECT_EQ (section.getKnobs()[0]->textForValue (0.55), "5.5") << "device controls read 0 to 10";
}

TEST_F (Section, AGainKnobAndItsFrequencyCompanionShareOneGroupAndAPairName)
{
    auto band = [] (const char* name, const char* id, bool gain) {
        EqSection::Band b;
        b.name = name;
        b.paramId = id;
        b.isGain = gain;
        b.colour = juce::Colours::white;
        return b;
    };
    // This band follows MID and is the one with a frequency text, which makes it the companion of
    // the gain knob before it.
    auto frequency = band ("FREQ", "preamp_eq_b1_hz", false);
    frequency.hzText = [] (double hz) { return juce::String (juce::roundToInt (hz)) + " Hz"; };
    set ("b1_hz", 400.0f);
    section.buildBands ({ band ("BASS", "preamp_eq_lo_db", false), band ("MID", "preamp_eq_b1_db", false), frequency,
                          band ("TREBLE", "preamp_eq_hi_db", false) });
    const auto& knobs = section.getKnobs();
    ASSERT_EQ (knobs.size(), 4u);
    EXPECT_EQ (knobs[1]->getKnobName(), "") << "the pair is named by the strip above it";
    EXPECT_EQ (knobs[2]->getKnobName(), "");
    EXPECT_TRUE (knobs[2]->isColumn());
    EXPECT_FALSE (knobs[2]->showsValueField());
    EXPECT_EQ (knobs[2]->textForValue (1234.4), "1234 Hz");
    EXPECT_TRUE (section.pairName.isVisible());
    EXPECT_EQ (section.pairName.text, "MID 400 Hz");
    // The name strip has to update from the parameter change alone, without rebuilding the bands.
    set ("b1_hz", 800.0f);
    EXPECT_EQ (section.pairName.text, "MID 800 Hz") << "the name follows the companion";

    // Three groups of 133 in 400: the pair's gain knob is as wide as its dial is tall
    // (96 - 14 - 16 = 66), centred with its 46-wide companion 4 to its right.
    section.placeKnobs ({ 10, 200, 400, 96 });
    EXPECT_EQ (knobs[0]->getBounds(), juce::Rectangle<int> (10, 200, 133, 96));
    // The pair is 66 + 4 + 46 = 116 wide, so the 133 px group starting at 143 leaves 17; half of
    // that, rounded down, puts the gain knob at 143 + 8 = 151.
    EXPECT_EQ (knobs[1]->getBounds(), juce::Rectangle<int> (151, 200, 66, 96));
    EXPECT_EQ (knobs[2]->getBounds(), juce::Rectangle<int> (221, 200, 46, 96));
    EXPECT_EQ (knobs[2]->nameHeight, knobs[1]->nameHeight);
    // From 151 - 40 = 111 to 267 + 40 = 307, hence 196 wide.
    EXPECT_EQ (section.pairName.getBounds(), juce::Rectangle<int> (111, 200, 196, 14)) << "the name reaches 40 past the pair";
    // The third group starts at 10 + 2 * 133 = 276; the pixel left over from 400 stays at the
    // right.
    EXPECT_EQ (knobs[3]->getBounds(), juce::Rectangle<int> (276, 200, 133, 96));

    section.setControlsVisible (false);
    EXPECT_FALSE (section.pairName.isVisible());
    // The standard bands have no companion, so showing the controls again must not bring back the
    // name of the earlier pair.
    section.buildBands (EqSection::bandsFor (EqSection::guitar));
    section.setControlsVisible (true);
    EXPECT_FALSE (section.pairName.isVisible()) << "no pair, no name";
}
} // namespace tonewell
