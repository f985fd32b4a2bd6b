// The EQ section's slope combo: its text, where a long text sits, and its slope list.
#include "editor/EqSection.h"
#include "editor/UiText.h"

#include "TreeHost.h"

#include <gtest/gtest.h>

namespace tonewell
{
TEST (SlopeCombo, ShowsTheClampedSlopeOrItsOwnTextEndingTwelvePixelsFromTheRight)
{
    EqSection::SlopeCombo combo;
    combo.setSize (70, 20);
    EXPECT_TRUE (combo.textAndBox().first.isEmpty()) << "without a getter or a text nothing is painted";

    int index = 1;
    combo.getIndex = [&index] { return index; };
    const std::pair<int, const char*> shown[] = { { 1, "12 DB" }, { 4, "48 DB" }, { 9, "48 DB" }, { -3, "6 DB" } };
    for (const auto& [i, text] : shown)
    {
        index = i;
        EXPECT_EQ (combo.textAndBox().first, text) << i;
        EXPECT_EQ (combo.textAndBox().second, juce::Rectangle<float> (0.0f, 0.0f, 59.0f, 20.0f));
    }

    combo.getText = [] { return juce::String ("FINGERS"); };
    const float tw = ui::textWidth ("FINGERS", ui::font (13.0f), 0.04f);
    ASSERT_GT (tw + 2.0f, 58.0f) << "the text is wider than the combo";
    const auto box = combo.textAndBox().second;
    EXPECT_FLOAT_EQ (box.getRight(), 58.0f);
    EXPECT_FLOAT_EQ (box.getWidth(), tw + 2.0f);
    EXPECT_LT (box.getX(), 0.0f) << "it runs out to the left";

    combo.setSize (200, 20);
    EXPECT_EQ (combo.textAndBox().second, juce::Rectangle<float> (0.0f, 0.0f, 189.0f, 20.0f)) << "a text that fits is centred";
}

TEST (SlopeCombo, TheSlopeListSetsAnIndexAndADismissChangesNothing)
{
    juce::PopupMenu caught;
    std::function<void (int)> answer;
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
    combo.mouseDown (test::mouseAt (combo, { 30.0f, 10.0f }));
    ASSERT_TRUE (answer);
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it (caught); it.next();)
        items.add (it.getItem().text + (it.getItem().isTicked ? "*" : ""));
    EXPECT_EQ (items.joinIntoString (","), "6 dB/oct,12 dB/oct*,18 dB/oct,24 dB/oct,48 dB/oct");
    answer (0);
    EXPECT_TRUE (set.empty());
    answer (5);
    EXPECT_EQ (set, std::vector<int> { 4 });

    int clicks = 0;
    answer = nullptr;
    combo.onClick = [&clicks] { ++clicks; };
    combo.mouseDown (test::mouseAt (combo, { 30.0f, 10.0f }));
    EXPECT_EQ (clicks, 1);
    EXPECT_FALSE (answer) << "an own press action replaces the list";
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
class Section : public ::testing::Test
{
protected:
    void SetUp() override { section.setHost (host); }
    juce::RangedAudioParameter& param (const char* suffix) { return *tree().getParameter (juce::String ("preamp_eq_") + suffix); }
    float value (const char* suffix) { return param (suffix).convertFrom0to1 (param (suffix).getValue()); }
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
    EXPECT_EQ (shown(), "1111110");
    EXPECT_NEAR (section.curve.handles[0].db, 4.5, 1e-3);
    EXPECT_LT (section.responseDb (25.0), -6.0) << "the picture's response has the high-pass in it";
    EXPECT_NEAR (section.responseDb (2000.0), 0.0, 0.5);
}

TEST_F (Section, DraggedGainsAreHeldWithinFifteenDecibelsAndFrequenciesFollow)
{
    const std::tuple<int, double, const char*, float> cases[] = {
        { EqSection::lowShelf, 40.0, "lo_db", 15.0f },
        { EqSection::band1, -99.0, "b1_db", -15.0f },
        { EqSection::band2, 7.24, "b2_db", 7.2f }, // the parameter's 0.1 dB step
        { EqSection::highShelf, 22.0, "hi_db", 15.0f },
        { EqSection::band3, -30.0, "b3_db", -15.0f },
    };
    for (const auto& [handle, db, id, expected] : cases)
    {
        section.handleGesture (handle, true);
        section.dragHandle (handle, 700.0, db);
        section.handleGesture (handle, false);
        EXPECT_NEAR (value (id), expected, 0.051f) << id;
    }
    EXPECT_NEAR (value ("b1_hz"), 700.0f, 0.1f);
    EXPECT_NEAR (section.curve.handles[EqSection::band1].db, -15.0, 1e-3);
}

TEST_F (Section, SlopeStepsClampAndTheWheelScalesQ)
{
    set ("hpf_slope", 3.0f); // 24 dB/oct
    section.stepSlope (EqSection::highPass, 1);
    EXPECT_EQ (juce::roundToInt (value ("hpf_slope")), 4);
    section.stepSlope (EqSection::highPass, 1);
    EXPECT_EQ (juce::roundToInt (value ("hpf_slope")), 4) << "48 is the steepest";
    section.wheelOverHandle (EqSection::lowPass, 0.0f);
    EXPECT_EQ (juce::roundToInt (value ("lpf_slope")), 0) << "a zero wheel delta steps down";
    section.stepSlope (EqSection::lowPass, -3);
    EXPECT_EQ (juce::roundToInt (value ("lpf_slope")), 0);

    set ("b2_q", 1.0f);
    section.wheelOverHandle (EqSection::band2, 0.25f);
    EXPECT_NEAR (value ("b2_q"), 1.6f, 0.01f);
    const float lo = value ("lo_hz");
    section.wheelOverHandle (EqSection::lowShelf, 0.25f);
    EXPECT_FLOAT_EQ (value ("lo_hz"), lo) << "the wheel over a shelf does nothing";
}

TEST_F (Section, DoubleClicksPlaceAndRemoveBandThree)
{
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
        p.setValueNotifyingHost (p.getDefaultValue() > 0.5f ? 0.1f : 0.9f);
    }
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
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    AmpProcessor processor (rigProduct());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    auto& tree = processor.getParameterTree();
    for (const auto& [id, v] : { std::pair { "stereo_mode", 1.0f }, { "cab_on", 0.0f }, { "limiter_on", 0.0f }, { "reverb_on", 0.0f },
                                 { "delay_on", 0.0f }, { "comp_present", 0.0f }, { "drive_present", 0.0f }, { "gate_on", 0.0f } })
        if (auto* p = tree.getParameter (id))
            p->setValueNotifyingHost (p->convertTo0to1 (v));
    BlockFrame host ("Amp", 0);
    EqSection section (tree);
    section.setHost (host);
    processor.prepareToPlay (48000.0, 512);

    auto level = [&processor] {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        double sum = 0.0;
        int n = 0;
        for (int b = 0; b < 120; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (ch, i, 0.01f * std::sin (2.0f * juce::MathConstants<float>::pi * 80.0f * static_cast<float> (b * 512 + i) / 48000.0f));
            processor.processBlock (buffer, midi);
            if (b >= 60)
                for (int i = 0; i < 512; ++i, ++n)
                    sum += static_cast<double> (buffer.getSample (0, i)) * buffer.getSample (0, i);
        }
        return 10.0 * std::log10 (sum / n + 1e-30);
    };
    const double flat = level();
    section.handleGesture (EqSection::lowShelf, true);
    section.dragHandle (EqSection::lowShelf, 150.0, 12.0);
    section.handleGesture (EqSection::lowShelf, false);
    const double raised = level();
    EXPECT_GT (raised - flat, 8.0);
    EXPECT_LT (raised - flat, 14.0);
    processor.releaseResources();
}
} // namespace tonewell
