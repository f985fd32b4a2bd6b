// The console's frame: the stage fitted into the window with letterbox bars, the window's
// limits, what construction leaves in the history, the places' switches and the callbacks
// a destroyed console leaves behind, and the mark it hands the about panel.
#include "ConsoleFixture.h"
#include "FaceProbe.h"
#include "HostileTexts.h"
#include "PoisonedProcessor.h"
#include "ValueSweep.h"
#include "../au/ToleratedHostAssertion.h"
#include "QuickestWebp.h"

#include "face/AmpFaceEditor.h"
#include "face/WebpWriter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tonewell::face::test
{
namespace
{
bool isBlack (juce::Colour c)
{
    return c.getAlpha() == 255 && c.getRed() == 0 && c.getGreen() == 0 && c.getBlue() == 0;
}
} // namespace

TEST_F (ConsoleFixture, TheStageFitsUniformlyWithBarsOnlyBeyondOnePixel)
{
    open();
    struct Case
    {
        int w, h;
        float scale;
        int x, y;
        bool bars;
    };
    const Case cases[] = {
        { 1672, 941, 1.0f, 0, 0, false },
        { 1024, 576, 1024.0f / 1672.0f, 0, 0, false }, // 941 s is within 1 unit of 576
        { 1673, 941, 1673.0f / 1672.0f, 0, 0, false }, // within 1 unit: no bar
        { 1674, 941, 1.0f, 1, 0, true },
        { 2000, 941, 1.0f, 164, 0, true },
        { 1672, 1101, 1.0f, 0, 80, true },
    };
    for (const auto& c : cases)
    {
        const auto fit = Console::fitStage (c.w, c.h);
        EXPECT_FLOAT_EQ (fit.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_EQ (fit.x, c.x) << c.w << "x" << c.h;
        EXPECT_EQ (fit.y, c.y) << c.w << "x" << c.h;

        juce::Image image (juce::Image::ARGB, c.w, c.h, true);
        {
            juce::Graphics g (image);
            console->setBounds (0, 0, c.w, c.h);
            console->paint (g);
        }
        // The bars, and the stage's outermost pixel with them; never the stage's inside.
        EXPECT_EQ (isBlack (image.getPixelAt (0, 0)), c.bars) << c.w << "x" << c.h;
        EXPECT_EQ (isBlack (image.getPixelAt (c.w - 1, c.h - 1)), c.bars) << c.w << "x" << c.h;
        EXPECT_EQ (isBlack (image.getPixelAt (c.x / 2, c.y / 2)), c.bars) << c.w << "x" << c.h;
        EXPECT_FALSE (isBlack (image.getPixelAt (c.x + 3, c.y + 3))) << "the stage itself is not covered";
        EXPECT_FALSE (isBlack (image.getPixelAt (c.w / 2, c.h / 2)));

        // The whole editor: the stage's picture fills the middle.
        const auto whole = paintOf (*console);
        EXPECT_EQ (whole.getPixelAt (c.w / 2, c.h / 2), juce::Colour (0xff101016)) << c.w << "x" << c.h;
        const auto t = console->stage.getTransform();
        EXPECT_FLOAT_EQ (t.mat00, c.scale);
        EXPECT_FLOAT_EQ (t.mat02, (float) c.x);
        EXPECT_FLOAT_EQ (t.mat12, (float) c.y);
    }
}

TEST_F (ConsoleFixture, OpensAt1024By576WithinItsLimits)
{
    open();
    EXPECT_EQ (console->getWidth(), 1024);
    EXPECT_EQ (console->getHeight(), 576);
    EXPECT_TRUE (console->isResizable());
    auto* constrainer = console->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1672.0 / 941.0);
    EXPECT_EQ (constrainer->getMinimumWidth(), 960);
    EXPECT_EQ (constrainer->getMinimumHeight(), 540);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2048);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1153);
    EXPECT_EQ (console->stage.getBounds(), juce::Rectangle<int> (0, 0, 1672, 941));
    EXPECT_EQ (console->nameTag.getParentComponent(), &console->stage);
    EXPECT_EQ (console->stage.getChildComponent (console->stage.getNumChildComponents() - 1), &console->nameTag)
        << "captions lie above every control";
}

TEST_F (ConsoleFixture, ConstructionLeavesAtMostOneUndoStepAndNoOpenEdit)
{
    workspace().tick();
    const auto before = undoSteps();
    open();
    for (int i = 0; i < 20; ++i)
        workspace().tick();
    EXPECT_LE (undoSteps(), before + 1);
    EXPECT_EQ (workspace().editDepth, 0);
    EXPECT_EQ (workspace().gestureDepth, 0);
}

TEST_F (ConsoleFixture, PlacesSwitchOffTheMixSlidersAndTheFilterKeys)
{
    for (const bool shown : { true, false })
    {
        places.showTempo = shown;
        places.filterKeys = shown;
        open();
        for (auto* c : std::initializer_list<juce::Component*> { console->reverbSlider.get(), console->delaySlider.get(), console->cabinetSlider.get(),
                                                                  &console->reverbLegend, &console->cabinetLegend, &console->delayLegend,
                                                                  &console->divisionLegend, console->keys[0].get(), console->keys[1].get() })
            EXPECT_EQ (c->isVisible(), shown) << c->getName();

        // A bound slider and key follow their parameters; unbound ones keep what they show.
        param ("reverb_mix").setValueNotifyingHost (param ("reverb_mix").convertTo0to1 (75.0f));
        param ("cab_hpf_on").setValueNotifyingHost (1.0f);
        EXPECT_EQ (std::abs (console->reverbSlider->getValue() - param ("reverb_mix").getValue()) < 1e-5f, shown);
        EXPECT_EQ (console->keys[0]->isLit(), shown);
        param ("cab_hpf_on").setValueNotifyingHost (0.0f);
        console.reset();
    }
}

TEST_F (ConsoleFixture, TheWebExportRunsOnlyWhenAskedAndOnlyForALivingConsole)
{
    const auto folder = temp.getFile().getChildFile ("web");
    {
        const ScopedEnv empty ("TONEWELL_WEB_EXPORT", "");
        open();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_FALSE (folder.exists());
        console.reset();
    }
    const ScopedEnv set ("TONEWELL_WEB_EXPORT", folder.getFullPathName().toStdString());
    open();
    console.reset(); // deleted before the posted call runs
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (folder.exists());
    open();
    console->webpEffort = tonewell::test::quickestWebpEffort;
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_TRUE (folder.isDirectory());
}

TEST_F (ConsoleFixture, ADestroyedConsoleLeavesNoCallbacksBehind)
{
    open();
    auto& engine = dynamic_cast<channels::Engine&> (*processor.getEngine());
    EXPECT_TRUE (static_cast<bool> (workspace().onChanged));
    EXPECT_TRUE (static_cast<bool> (engine.onChange));
    console->tapTempo(); // an open tap gesture is closed too
    console.reset();
    EXPECT_FALSE (static_cast<bool> (workspace().onChanged));
    EXPECT_FALSE (static_cast<bool> (engine.onChange));
    EXPECT_EQ (workspace().gestureDepth, 0);
    // The processor runs on: a channel change and a history step reach nobody.
    param ("mossden_channel").setValueNotifyingHost (1.0f);
    processor.getEngine()->update();
    workspace().undo();
}

TEST_F (ConsoleFixture, ChoosingAChannelOutsideTheSetChangesNothing)
{
    open();
    auto& engine = dynamic_cast<channels::Engine&> (*processor.getEngine());
    const int before = engine.rig.channelIndex();
    console->chooseChannel (-1);
    console->chooseChannel ((int) engine.rig.channels.entries.size());
    EXPECT_EQ (engine.rig.channelIndex(), before);
    console->chooseChannel (1);
    EXPECT_EQ (engine.rig.channelIndex(), 1);
}
} // namespace tonewell::face::test

namespace tonewell::face::test
{
TEST_F (ConsoleFixture, AMarkTheCheckedReaderRefusesLeavesTheAboutPanelItsBuiltInMark)
{
    // A mark as the art program draws it is painted in the about panel, centred on the point
    // the panel hands it (asked for away from the picture's centre, so that a painter taking
    // the point for the square's corner shows in both axes); for a mark that JUCE's SVG
    // builder could not build safely the panel keeps its own.
    struct Ink
    {
        int lit = 0;
        double x = 0.0, y = 0.0;
    };
    auto drawnBy = [] (const vardo::appkit::VersionBadge::MarkDrawer& draw) {
        juce::Image image (juce::Image::ARGB, 96, 96, true);
        {
            juce::Graphics g (image);
            draw (g, 36.0f, 52.0f, 56.0f);
        }
        Ink ink;
        double weight = 0.0;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x)
                if (const auto alpha = image.getPixelAt (x, y).getAlpha(); alpha > 0)
                {
                    ++ink.lit;
                    weight += alpha;
                    ink.x += alpha * (x + 0.5);
                    ink.y += alpha * (y + 0.5);
                }
        if (weight > 0.0)
            ink = { ink.lit, ink.x / weight, ink.y / weight };
        return ink;
    };
    art.mark = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\"><circle cx=\"50\" cy=\"50\" r=\"40\" fill=\"#ff8a3d\"/></svg>";
    open();
    ASSERT_TRUE (console->versionBadge.getConfig().drawProductMark);
    // The disc fills the 56-pixel square and its ink is centred on the point asked for.
    const auto ink = drawnBy (console->versionBadge.getConfig().drawProductMark);
    EXPECT_NEAR (ink.lit, 3.14159 * 28 * 28, 150.0);
    EXPECT_NEAR (ink.x, 36.0, 0.5);
    EXPECT_NEAR (ink.y, 52.0, 0.5);
    console.reset();

    const auto reproducers = hostile::marks();
    for (const auto* what : { "5,000 nested groups", "a width of 3e9", "a radius of 1e30", "a use of itself", "an image of a device" })
    {
        const auto found = std::find_if (reproducers.begin(), reproducers.end(), [what] (const auto& r) { return juce::String (r.what) == what; });
        ASSERT_NE (found, reproducers.end()) << what;
        art.mark = juce::String::fromUTF8 (found->bytes.data(), (int) found->bytes.size());
        open();
        EXPECT_FALSE (console->versionBadge.getConfig().drawProductMark) << what;
        console.reset();
    }
}

// With its gate art installed an amp opens its console; a face whose construction throws
// gives the host's plain parameter view instead, and the processor plays on.
TEST_F (ConsoleFixture, AnAmpWithItsArtOpensAConsoleAndAThrowingFaceFallsBackToThePlainEditor)
{
    juce::Image art (juce::Image::RGB, 32, 18, true);
    art.clear (art.getBounds(), juce::Colours::darkslateblue);
    ASSERT_TRUE (writeWebp (temp.getFile().getChildFile ("Faces/BrassLarkAmp/dashboard.webp"), art, 70.0f));
    auto brassLark = products::createForCode ("Brlk", juce::AudioProcessor::wrapperType_VST3);
    auto& amp = dynamic_cast<AmpProcessor&> (*brassLark);

    std::unique_ptr<juce::AudioProcessorEditor> editor (amp.createEditor());
    auto* opened = dynamic_cast<Console*> (editor.get());
    ASSERT_NE (opened, nullptr);
    EXPECT_EQ (opened->getWidth(), 1024);
    EXPECT_TRUE (opened->knobs[0]->isVisible() || opened->driveKnob.isVisible());
    editor.reset();

    std::unique_ptr<juce::AudioProcessorEditor> fallback (
        openAmpFace (amp, [] (ProcessorFace&, const FaceGate&) -> juce::AudioProcessorEditor* { throw std::runtime_error ("broken face"); }));
    EXPECT_NE (dynamic_cast<juce::GenericAudioProcessorEditor*> (fallback.get()), nullptr);
    fallback.reset();

    amp.setPlayConfigDetails (2, 2, 48000.0, 256);
    amp.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    for (int i = 0; i < 256; ++i)
        buffer.setSample (0, i, 0.2f * std::sin (0.1f * (float) i));
    buffer.copyFrom (1, 0, buffer, 0, 0, 256);
    amp.processBlock (buffer, midi);
    EXPECT_TRUE (std::isfinite (buffer.getSample (0, 100)));
    amp.releaseResources();
}

// A host ending an amp's instance with its console still open (JUCE's VST3 wrapper deletes
// the processor first and the editor with the host's view, later): what is left of the
// console runs its timers, paints, resizes and takes keys and clicks without touching the
// processor's memory.
TEST_F (ConsoleFixture, AConsoleLeftAfterItsProcessorTouchesNothingOfIt)
{
    juce::Image art (juce::Image::RGB, 32, 18, true);
    art.clear (art.getBounds(), juce::Colours::darkslateblue);
    ASSERT_TRUE (writeWebp (temp.getFile().getChildFile ("Faces/BrassLarkAmp/dashboard.webp"), art, 70.0f));
    const auto* entry = std::find_if (std::begin (productRegistry), std::end (productRegistry),
                                      [] (const ProductEntry& e) { return juce::String (e.code) == "Brlk"; });
    ASSERT_NE (entry, std::end (productRegistry));
    tonewell::test::PoisonedProcessor amp (entry->getter(), juce::AudioProcessor::wrapperType_VST3);
    std::unique_ptr<juce::AudioProcessorEditor> editor (amp->createEditorIfNeeded());
    ASSERT_NE (dynamic_cast<Console*> (editor.get()), nullptr);
    tonewell::test::fireTimers (*editor);

    amp.destroy();
    EXPECT_FALSE (dynamic_cast<Console*> (editor.get())->hasProcessor()) << "the processor's destructor told the console";
    tonewell::test::fireTimers (*editor);
    juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    {
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
    }
    editor->setSize (editor->getWidth() + 40, editor->getHeight() + 20);
    editor->keyPressed (juce::KeyPress ('1'));
    const auto click = mouseAt (*editor, { 100.0f, 100.0f });
    editor->mouseDown (click);
    editor->mouseUp (click);
    amp.restoreRemains();
    editor.reset();
}

// Every amp's console with every parameter and meter at each extreme value: after its timers
// ran, the console and each of its pictures paint at every size.
TEST_F (ConsoleFixture, EveryConsolePaintsEveryExtremeValueAtEverySize)
{
    juce::Image art (juce::Image::RGB, 32, 18, true);
    art.clear (art.getBounds(), juce::Colours::darkslateblue);
    for (const char* product : { "BrassLarkAmp", "TinFinchAmp", "CopperWrenAmp" })
        ASSERT_TRUE (writeWebp (temp.getFile().getChildFile ("Faces").getChildFile (product).getChildFile ("dashboard.webp"), art, 70.0f));
    ASSERT_TRUE (writeWebp (temp.getFile().getChildFile ("Faces/MossdenAmp/cockpit.webp"), art, 70.0f));
    ASSERT_TRUE (writeWebp (temp.getFile().getChildFile ("Faces/MorrowgateAmp/dashboard.webp"), art, 70.0f));
    // JUCE's ranges assert that what they convert lies in their range; NaN does not, and
    // comes out as NaN, which is what the pictures are given here.
    const hosted::ToleratedHostAssertion nanInRanges { "juce_NormalisableRange.h" };
    for (const auto& entry : productRegistry)
        for (const auto& v : tonewell::test::sweptValues())
        {
            SCOPED_TRACE (juce::String (entry.code) + " " + v.name);
            auto owned = products::createForCode (entry.code, juce::AudioProcessor::wrapperType_VST3);
            auto& amp = dynamic_cast<AmpProcessor&> (*owned);
            std::unique_ptr<juce::AudioProcessorEditor> editor (amp.createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            tonewell::test::setEveryParameter (amp, v);
            tonewell::test::setEveryMeter (amp, v.normalised >= 0.0f ? (v.normalised > 0.5f ? 24.0f : -200.0f) : v.raw);
            amp.timerCallback();
            tonewell::test::fireTimers (*editor);
            tonewell::test::paintEverySize (*editor);
            amp.editorBeingDeleted (editor.get());
            editor.reset();
        }
}
} // namespace tonewell::face::test
