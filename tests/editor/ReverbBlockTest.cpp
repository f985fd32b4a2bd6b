// The REVERB block: the decay preview rendered off the message thread, the dragged LOW CUT
// line, the type selector, and MIX heard through the whole processor.
#include "rigwindow/AmpEditor.h"
#include "editor/DelayBlock.h"
#include "rigwindow/FaceplateView.h"
#include "editor/ReverbBlock.h"
#include "editor/UiText.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"

#include "TreeHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>

namespace tonewell
{
namespace
{
// Points of an envelope above -50 dB: how long the tail rings audibly.
int ringingPoints (const std::vector<float>& levels)
{
    // Counts all points above the limit, wherever they lie, so a gap in the tail would not end the
    // count.
    return static_cast<int> (std::count_if (levels.begin(), levels.end(), [] (float l) { return l > -50.0f; }));
}

// Renders on the calling thread with a new reverb, so nothing rings over from an earlier render.
// Other tests compare its result for exact equality with what the worker delivers, so the same
// settings must give the same floats every time.
std::vector<float> renderOnce (const ReverbPreview::Settings& s)
{
    dsp::Reverb reverb;
    EXPECT_TRUE (ReverbPreview::prepare (reverb));
    std::vector<float> l, r;
    return ReverbPreview::render (reverb, s, l, r);
}

// Runs the message loop for up to 20 s, since the worker's results are delivered there; sleeping
// instead would keep them from arriving.
bool waitFor (const std::function<bool()>& done)
{
    const auto until = juce::Time::getMillisecondCounter() + 20000;
    while (! done() && juce::Time::getMillisecondCounter() < until)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return done();
}
} // namespace

TEST (ReverbPreviewRender, TheTailFollowsDecayTypeAndMixAndNeverRisesAfterItsPeak)
{
    // The fields are type, mix as a fraction, decay factor and pre-delay in milliseconds.
    ReverbPreview::Settings shortTail { 0, 0.5f, 0.5f, 0.0f }; // Ambience, shortest decay
    ReverbPreview::Settings longTail { 2, 0.5f, 2.0f, 0.0f };  // Hall, longest decay
    const auto a = renderOnce (shortTail);
    const auto b = renderOnce (longTail);
    ASSERT_EQ (a.size(), 240u);
    // The margin of 40 points is a sixth of the 240-point curve, so a slightly longer tail would
    // not pass.
    EXPECT_LT (ringingPoints (a) + 40, ringingPoints (b)) << "a long hall rings far longer than a short ambience";
    // The onset may rise, so the check starts after the highest point. Equal neighbours are
    // allowed, which lets a flat stretch pass.
    const auto peak = std::max_element (b.begin(), b.end()) - b.begin();
    for (size_t k = static_cast<size_t> (peak) + 1; k < b.size(); ++k)
        ASSERT_LE (b[k], b[k - 1]) << k;

    ReverbPreview::Settings delayed = longTail;
    delayed.predelayMs = 100.0f;
    const auto c = renderOnce (delayed);
    EXPECT_LE (c[8], -59.0f) << "the first 50 ms stay silent with 100 ms of pre-delay";
    // The same point without pre-delay is already above -59 dB, so the quiet in the delayed tail
    // comes from the pre-delay and not from a slow onset.
    EXPECT_GT (b[8], -59.0f);

    ReverbPreview::Settings silent = longTail;
    silent.mix = 0.0f;
    const auto d = renderOnce (silent);
    EXPECT_EQ (ringingPoints (d), 0) << "no mix, no tail";
}

TEST (ReverbPreviewThread, TheNewestRequestWinsAndArrivesOnTheMessageThread)
{
    ReverbPreview preview;
    std::vector<float> got;
    bool onMessageThread = false;
    // Installed before the first request, so no tail can arrive without a receiver.
    preview.onTail = [&] (const std::vector<float>& levels) {
        got = levels;
        onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
    };
    ReverbPreview::Settings s { 1, 0.4f, 0.6f, 0.0f };
    for (int i = 0; i < 6; ++i)
    {
        // Decays of 0.6, 0.85, 1.1, 1.35, 1.6 and 1.85. After the loop `s` holds the last one,
        // which serves as the reference below.
        s.decay = 0.6f + 0.25f * static_cast<float> (i);
        preview.request (s); // returns at once; the worker renders
    }
    ASSERT_TRUE (waitFor ([&] { return ! got.empty(); }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300); // anything late would arrive now
    EXPECT_TRUE (onMessageThread);
    EXPECT_EQ (preview.deliveredCount(), 1) << "the overtaken requests deliver nothing";
    // Renders may outnumber deliveries: one that had begun before a newer request came is counted
    // here, though its result is dropped.
    EXPECT_LE (preview.renderedCount(), 3) << "waiting requests collapse into the newest";
    EXPECT_EQ (got, renderOnce (s)) << "what arrives is the newest setting's tail";
}

namespace
{
// Runs the reverb block inside a real processor and editor, so a test can follow a change from the
// control through the parameter to the preview or the sound.
class ReverbRig : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // JUCE reads this setting while a processor is being constructed. It is put back right
        // after, or later processors on this thread would also take themselves for VST3.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        processor = std::make_unique<AmpProcessor> (rigProduct());
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        editor.reset (dynamic_cast<AmpEditor*> (processor->createEditor()));
        block = dynamic_cast<ReverbBlock*> (editor->getFaceplate().blockFor ("REVERB"));
        ASSERT_NE (block, nullptr) << "the strip's REVERB station is the reverb block";
        // Wide enough for every control and the picture; the layout test narrows it on purpose.
        block->setSize (420, 200);
    }
    void TearDown() override
    {
        // The editor goes first because it holds a reference to the processor.
        editor.reset();
        processor.reset();
    }
    // The tree returns null for an id it does not know, and the result is dereferenced here, so
    // `id` must name an existing parameter.
    juce::RangedAudioParameter& param (const char* id) { return *processor->getParameterTree().getParameter (id); }
    float value (const char* id) { return param (id).convertFrom0to1 (param (id).getValue()); }
    // Takes the parameter's own units, such as 300 for Hz or 60 for percent, and notifies as a
    // host's change would.
    void set (const char* id, float v) { param (id).setValueNotifyingHost (param (id).convertTo0to1 (v)); }

    std::unique_ptr<AmpProcessor> processor;
    std::unique_ptr<AmpEditor> editor;
    // Owned by the editor, so it is valid only until the editor is reset.
    ReverbBlock* block = nullptr;
};
} // namespace

TEST_F (ReverbRig, DefaultsTypeChoiceAndThePreviewRenderedOnce)
{
    EXPECT_EQ (block->typeSelector.items[static_cast<size_t> (block->typeSelector.selected)].name, "Plate");
    EXPECT_EQ (block->mix.textForValue (block->mix.getValue()), "30%");
    EXPECT_EQ (block->decay.textForValue (block->decay.getValue()), "1.0x");
    EXPECT_EQ (block->pre.textForValue (block->pre.getValue()), "0");
    EXPECT_EQ (block->lowCut.textForValue (block->lowCut.getValue()), "120");
    ASSERT_TRUE (waitFor ([&] { return ! block->getTailCurve().empty(); }));
    // The reference repeats the defaults just checked: type 3 is Plate, 30% is 0.3, then 1.0x and
    // no pre-delay.
    EXPECT_EQ (block->getTailCurve(), renderOnce ({ 3, 0.3f, 1.0f, 0.0f }));

    test::GestureCount gestures (param ("reverb_type"));
    // Calls the selector's callback directly, as a click on the third entry would; parameter and
    // selector must both follow at once.
    block->typeSelector.onChange (2);
    EXPECT_EQ (juce::roundToInt (value ("reverb_type")), 2);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (block->typeSelector.selected, 2);
    // Waits for the right contents and not merely for a curve, because the Plate's tail is still
    // there until the Hall's arrives.
    ASSERT_TRUE (waitFor ([&] { return block->getTailCurve() == renderOnce ({ 2, 0.3f, 1.0f, 0.0f }); })) << "the Hall's tail arrives";

    // LOW CUT leaves the preview alone; MIX renders it again.
    const int before = block->getPreview().renderedCount();
    set ("reverb_hpf_hz", 300.0f);
    // Leaves 200 ms in which an unwanted render would raise the count.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_EQ (block->getPreview().renderedCount(), before);
    set ("reverb_mix", 60.0f);
    EXPECT_TRUE (waitFor ([&] { return block->getPreview().renderedCount() > before; }));
}

TEST_F (ReverbRig, ABodyOf46OrLessHoldsMixOnly)
{
    for (const int body : { 46, 30 })
    {
        // The body is the block's width less 12 px on each side, so adding 24 gives exactly the
        // body under test.
        block->setSize (body + 24, 200);
        EXPECT_EQ (block->mix.getBounds(), juce::Rectangle<int> (12, 23, body, 166)) << body;
        // The controls have different types, so the casts give the list one common pointer type.
        for (juce::Component* c : { static_cast<juce::Component*> (&block->decay), static_cast<juce::Component*> (&block->pre),
                                    static_cast<juce::Component*> (&block->lowCut), static_cast<juce::Component*> (&block->picture) })
            EXPECT_EQ (c->getWidth(), 0) << body;
    }
    block->setSize (124, 200); // a body of 100: MIX, a gap of 10, and 44 for the knobs and the picture
    // MIX keeps 100 - 10 - 44 = 46 px, so the second column starts at 12 + 46 + 10 = 68.
    EXPECT_EQ (block->decay.getX(), 68);
    // The picture begins at y 88 and is 101 px high, so it ends at 189, level with the bottom of
    // MIX.
    EXPECT_EQ (block->picture.getBounds(), juce::Rectangle<int> (68, 23 + 59 + 6, 44, 166 - 59 - 6));
}

TEST_F (ReverbRig, TheLowCutLineIsTakenWithin14PixelsAndDraggedAlongTheLogAxis)
{
    auto& picture = block->picture;
    const float w = static_cast<float> (picture.getWidth());
    ASSERT_GT (w, 100.0f);
    // The axis starts at 20 Hz and spans a factor of 1000, so a frequency lies at w x log (f / 20)
    // / log (1000). 120 Hz is 6 times 20, and log 6 / log 1000 is about 0.26.
    const float line = w * static_cast<float> (std::log (6.0) / std::log (1000.0)); // 120 Hz, about 26 %
    EXPECT_TRUE (block->lineGrabbed ({ line + 13.0f, 10.0f }));
    // 13 px still takes the line and 14 px no longer does: the limit itself is outside.
    EXPECT_FALSE (block->lineGrabbed ({ line - 14.0f, 10.0f }));

    test::GestureCount gestures (param ("reverb_hpf_hz"));
    const juce::Point<float> press { line + 13.0f, 20.0f };
    picture.mouseDown (test::mouseAt (picture, press));
    EXPECT_TRUE (picture.dragging);
    // The inverse of the axis formula. The line jumps to the pointer and does not keep the 13 px
    // offset of the press.
    EXPECT_NEAR (value ("reverb_hpf_hz"), 20.0f * std::pow (1000.0f, press.x / w), 0.2f) << "the press sets the pointer's frequency";
    picture.mouseDrag (test::mouseAt (picture, { -50.0f, 20.0f }, juce::ModifierKeys::leftButtonModifier, press));
    // Left of the picture the axis would give less than 20 Hz, and right of it more than 20 kHz;
    // the value stops at 40 and 500 Hz.
    EXPECT_FLOAT_EQ (value ("reverb_hpf_hz"), 40.0f);
    picture.mouseDrag (test::mouseAt (picture, { w + 80.0f, 20.0f }, juce::ModifierKeys::leftButtonModifier, press));
    EXPECT_FLOAT_EQ (value ("reverb_hpf_hz"), 500.0f);
    picture.mouseUp (test::mouseAt (picture, { w + 80.0f, 20.0f }, juce::ModifierKeys::leftButtonModifier, press));
    EXPECT_FALSE (picture.dragging);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    // At 500 Hz the line stands near 47% of the width, over 46 px in a picture wider than 100, so
    // x 2 is well outside its reach.
    picture.mouseDown (test::mouseAt (picture, { 2.0f, 20.0f }));
    EXPECT_FALSE (picture.dragging) << "a press beside the line starts nothing";
    EXPECT_FLOAT_EQ (value ("reverb_hpf_hz"), 500.0f);
}

// MIX on the block reaches the audio: a burst leaves a reverb tail only with MIX up.
TEST_F (ReverbRig, MixIsHeardThroughTheProcessor)
{
    // Cabinet, limiter and delay are off so that they add no tail of their own and do not change
    // the level; with no pre-delay the reverb starts right after the burst.
    for (const auto& [id, v] : { std::pair { "stereo_mode", 1.0f }, { "cab_on", 0.0f }, { "limiter_on", 0.0f }, { "delay_on", 0.0f },
                                 { "reverb_on", 1.0f }, { "reverb_predelay", 0.0f } })
        set (id, v);
    processor->prepareToPlay (48000.0, 256);
    // Returns the mean power of the left channel's tail in dB. Each call first clears what the
    // last one left, so the dry and the wet run start alike.
    auto tailDb = [&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        // 400 blocks of 256 samples are about 2.1 s of silence, in which the previous tail dies
        // away and a changed MIX can settle.
        for (int i = 0; i < 400; ++i)
        {
            // The processor writes its output into the same buffer, so without clearing, that
            // output would be fed back in as input.
            buffer.clear();
            processor->processBlock (buffer, midi);
        }
        double sum = 0.0;
        int n = 0;
        for (int b = 0; b < 150; ++b)
        {
            for (int i = 0; i < 256; ++i)
            {
                // Counts samples across blocks, so the sine keeps its phase at block borders. The
                // burst lasts 480 samples, 10 ms at 48 kHz, and ends in the second block.
                const int t = b * 256 + i;
                const float s = t < 480 ? 0.3f * std::sin (0.1f * static_cast<float> (t)) : 0.0f;
                buffer.setSample (0, i, s);
                buffer.setSample (1, i, s);
            }
            processor->processBlock (buffer, midi);
            if (b >= 40) // from 213 ms on: only the tail
                for (int i = 0; i < 256; ++i, ++n)
                    sum += static_cast<double> (buffer.getSample (0, i)) * buffer.getSample (0, i);
        }
        // The tiny addend keeps the logarithm finite: complete silence gives -300 dB and not minus
        // infinity.
        return 10.0 * std::log10 (sum / n + 1e-30);
    };
    // Set through the knob and not the parameter, so the test also covers the link between the
    // two.
    block->mix.setValue (0.0, juce::sendNotificationSync);
    const double dry = tailDb();
    block->mix.setValue (60.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (value ("reverb_mix"), 60.0f);
    const double wet = tailDb();
    // 20 dB is a hundredfold difference in mean power.
    EXPECT_GT (wet - dry, 20.0) << "with MIX up the burst rings on";
    processor->releaseResources();
}
} // namespace tonewell

namespace tonewell
{
// A block standing without the strip's right-click action opens its own picture menu:
// PLACE for both, and RESET TO DEFAULT for the reverb (type, switch and place stay).
TEST (BlockPictureMenus, PlaceAndResetWithoutTheStrip)
{
    AmpProcessor processor (rigProduct());
    auto& tree = processor.getParameterTree();
    auto set = [&tree] (const char* id, float v) { tree.getParameter (id)->setValueNotifyingHost (tree.getParameter (id)->convertTo0to1 (v)); };
    auto value = [&tree] (const char* id) { return tree.getParameter (id)->convertFrom0to1 (tree.getParameter (id)->getValue()); };
    juce::PopupMenu caught;
    std::function<void (int)> answer;
    // Catches each menu instead of showing it, and keeps its callback. Calling `answer` with an
    // item id then stands for the user's choice.
    setMenuHook ([&] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)> callback) {
        caught = menu;
        answer = std::move (callback);
    });
    // Lists the items in order without separators and marks a ticked one with "*", so one string
    // comparison covers text, order and tick.
    auto texts = [&caught] {
        juce::StringArray t;
        for (juce::PopupMenu::MenuItemIterator it (caught); it.next();)
            if (! it.getItem().isSeparator)
                t.add (it.getItem().text + (it.getItem().isTicked ? "*" : ""));
        return t.joinIntoString (",");
    };
    const auto popup = juce::ModifierKeys::rightButtonModifier;

    DelayBlock delay (tree, {});
    // The picture gets a size of its own, so that the press at 10, 10 falls inside it.
    delay.comb.setSize (200, 80);
    delay.comb.mouseDown (test::mouseAt (delay.comb, { 10.0f, 10.0f }, popup));
    ASSERT_TRUE (answer);
    EXPECT_TRUE (texts().endsWith ("PLACE,PRE, before the cabinet*,POST, after the cabinet")) << texts();
    answer (9002);
    // Choosing POST moves the parameter past the midpoint of its two places.
    EXPECT_GT (value ("delay_place"), 0.5f);

    ReverbBlock reverb (tree);
    reverb.picture.setSize (200, 80);
    // Moves the four knobs off their defaults so that the reset has something to undo, and sets a
    // type other than the default to show that the reset leaves it.
    for (const auto& [id, v] : { std::pair { "reverb_mix", 80.0f }, { "reverb_decay", 1.7f }, { "reverb_predelay", 40.0f }, { "reverb_hpf_hz", 300.0f },
                                 { "reverb_type", 1.0f } })
        set (id, v);
    // Emptied before each press, so a callback found afterwards must come from that press.
    answer = nullptr;
    reverb.picture.mouseDown (test::mouseAt (reverb.picture, { 10.0f, 10.0f }, popup));
    ASSERT_TRUE (answer);
    EXPECT_TRUE (texts().endsWith ("PLACE,PRE, before the cabinet*,POST, after the cabinet,RESET TO DEFAULT")) << texts();
    // Item 1 is RESET TO DEFAULT.
    answer (1);
    EXPECT_FLOAT_EQ (value ("reverb_mix"), 30.0f);
    EXPECT_FLOAT_EQ (value ("reverb_decay"), 1.0f);
    EXPECT_FLOAT_EQ (value ("reverb_predelay"), 0.0f);
    EXPECT_NEAR (value ("reverb_hpf_hz"), 120.0f, 0.01f);
    EXPECT_EQ (juce::roundToInt (value ("reverb_type")), 1) << "the type stays";

    // With the strip's action installed the frame's listener handles the click instead.
    int stationMenus = 0;
    reverb.setRightClick ([&stationMenus] { ++stationMenus; });
    answer = nullptr;
    reverb.picture.mouseDown (test::mouseAt (reverb.picture, { 10.0f, 10.0f }, popup));
    EXPECT_FALSE (answer) << "no second menu";
    // The hook refers to local variables of this test, so it is removed before they go out of
    // scope.
    setMenuHook (nullptr);
}
} // namespace tonewell
