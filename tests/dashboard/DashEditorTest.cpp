// The dashboard editor of each wherry product on a folder holding only its dashboard
// picture: how it opens, what it reads from the settings, where its world sits, and how
// every way of changing the channel shows on lever, TURBO, header and world.
#include "appkit/SettingsStore.h"
#include "dashboard/BrassLarkEditor.h"
#include "dashboard/DashboardPicture.h"
#include "products/WherryProducts.h"
#include "dashboard/WherryLayouts.h"
#include "face/FactoryMissingEditor.h"
#include "face/WebpWriter.h"
#include "processor/AmpProcessor.h"
#include "products/ProductRegistry.h"
#include "products/ProductSpec.h"
#include "products/Rig.h"

#include "AmpFixture.h"
#include "FaceProbe.h"
#include "FakeDrive.h"
#include "ScopedEnv.h"
#include "ProcessTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <thread>
#include <vector>

namespace tonewell::brasslark::test
{
namespace
{
// One folder for all three products holding only "dashboard.webp"; written once, as the
// art cache reads each product once per process.
const juce::File& artFolder()
{
    static const tonewell::test::ProcessTempFolder removedAtExit ("dash-editor-art");
    static const juce::File folder = [] {
        const juce::File f (removedAtExit.path());
        juce::Image dashboard (juce::Image::ARGB, 167, 94, true);
        juce::Graphics (dashboard).fillAll (juce::Colour (0xff30343c));
        face::writeWebp (f.getChildFile ("dashboard.webp"), dashboard, 70.0f);
        return f;
    }();
    return folder;
}

struct Dash
{
    ScopedEnv brass { "BRASSLARK_ART_DIR", artFolder().getFullPathName().toStdString() };
    ScopedEnv tin { "TINFINCH_ART_DIR", artFolder().getFullPathName().toStdString() };
    ScopedEnv copper { "COPPERWREN_ART_DIR", artFolder().getFullPathName().toStdString() };
    std::unique_ptr<juce::AudioProcessor> owner;
    AmpProcessor* processor = nullptr;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    explicit Dash (const char* code)
    {
        owner = products::createForCode (code, juce::AudioProcessor::wrapperType_VST3);
        processor = dynamic_cast<AmpProcessor*> (owner.get());
    }

    BrassLarkEditor& open()
    {
        editor.reset (processor->createEditor());
        auto* dash = dynamic_cast<BrassLarkEditor*> (editor.get());
        if (dash == nullptr)
            throw std::runtime_error ("not a dashboard");
        return *dash;
    }

    ~Dash() { editor.reset(); }

    vardo::appkit::SettingsStore& settings() { return vardo::appkit::SettingsStore::forName (processor->getProduct()); }
    int channel() { return dynamic_cast<BrassLarkEditor&> (*editor).rig.channelIndex(); }
};

struct Item
{
    juce::String text;
    bool enabled, ticked, header;
    std::function<void()> action;
};

std::vector<Item> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<Item> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.push_back ({ it.getItem().text, it.getItem().isEnabled, it.getItem().isTicked, it.getItem().isSectionHeader,
                           it.getItem().action });
    return items;
}

// What a world saw of its last frames and of its end, written from the GL thread and read
// after the world is gone.
struct Ledger
{
    std::atomic<int> renders { 0 };
    std::atomic<bool> inFrame { false }, released { false }, drawnAfterRelease { false };
    std::atomic<bool> destroyed { false }, destroyedMidFrame { false }, releasedBeforeDestroyed { false };
};

// A world whose frames take a few milliseconds, so that a close easily falls inside one.
struct SlowDrive : FakeDrive
{
    explicit SlowDrive (Ledger& l) : ledger (l) {}
    ~SlowDrive() override
    {
        ledger.destroyedMidFrame = ledger.inFrame.load();
        ledger.releasedBeforeDestroyed = ledger.released.load();
        ledger.destroyed = true;
    }
    void render (int, int, unsigned, int, int, float) override
    {
        ledger.inFrame = true;
        if (ledger.released)
            ledger.drawnAfterRelease = true;
        std::this_thread::sleep_for (std::chrono::milliseconds (4));
        ++ledger.renders;
        ledger.inFrame = false;
    }
    void releaseGl() override { ledger.released = true; }
    Ledger& ledger;
};

juce::KeyPress typed (juce::juce_wchar c)
{
    return juce::KeyPress ((int) c, juce::ModifierKeys(), c);
}
} // namespace

TEST (DashEditor, OpensOnlyOnItsDashboardPictureAndLeavesNoUndoStep)
{
    {
        Dash dash ("Brlk");
        juce::TemporaryFile empty;
        empty.getFile().createDirectory();
        ScopedEnv nowhere ("BRASSLARK_ART_DIR", empty.getFile().getFullPathName().toStdString());
        std::unique_ptr<juce::AudioProcessorEditor> missing (dash.processor->createEditor());
        ASSERT_NE (dynamic_cast<ui::FactoryMissingEditor*> (missing.get()), nullptr);
        EXPECT_EQ (missing->getWidth(), 720);
        EXPECT_EQ (missing->getHeight(), 420);
        empty.getFile().deleteRecursively();
    }
    for (const char* code : { "Brlk", "Tnfc", "Cpwr" })
    {
        Dash dash (code);
        const auto before = dash.processor->getWorkspace().activeSlot().undo.size();
        auto& editor = dash.open();
        EXPECT_LE (dash.processor->getWorkspace().activeSlot().undo.size(), before + 1) << code;
        EXPECT_EQ (editor.getWidth(), 1024) << code;
        const auto& art = dashArt (editor.spec);
        EXPECT_TRUE (art.dashboard.isValid());
        EXPECT_FALSE (art.knobDrive.isValid() || art.lever.isValid() || art.turboUp.isValid() || art.lamps[2].isValid());
    }
}

TEST (DashEditor, TheWorldShowsThroughTheGlassOfThePicture)
{
    Dash dash ("Brlk");
    auto& editor = dash.open();
    editor.setSize (1672, 941);
    editor.windscreen->setMode (1);
    const auto shot = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    const auto& palette = editor.windscreen->cpu.palette;
    const auto& glass = brassLarkLayout().windscreen;
    for (const auto at : { juce::Point<int> ((int) (glass.x + glass.width / 2), (int) (glass.y + glass.height / 2)),
                           juce::Point<int> ((int) (glass.x + 200), (int) (glass.y + glass.height - 20)) })
    {
        const auto pixel = shot.getPixelAt (at.x, at.y).getARGB();
        EXPECT_NE (std::find (palette.begin(), palette.end(), pixel), palette.end()) << "not a colour of the world at " << at.toString();
    }
    // Outside the glass the picture covers the windscreen's box.
    const auto outside = shot.getPixelAt ((int) glass.x + 2, (int) (glass.y + glass.height) - 2);
    const auto art = dashArt (editor.spec).dashboard.getPixelAt (8, 80);
    EXPECT_NEAR (outside.getRed(), art.getRed(), 2);
    EXPECT_NEAR (outside.getGreen(), art.getGreen(), 2);
    EXPECT_NEAR (outside.getBlue(), art.getBlue(), 2);

    // The live layer's rectangle in the header, per product.
    struct HoleCase
    {
        const Product& record;
        juce::Rectangle<int> hole;
    };
    for (const auto& c : { HoleCase { brasslark::product(), { 643, 0, 318, 47 } }, HoleCase { tinfinch::product(), { 644, 0, 318, 47 } },
                           HoleCase { copperwren::product(), { 638, 0, 358, 47 } } })
        EXPECT_EQ (Dashboard (*c.record.spec).hole(), c.hole) << c.record.name;
}

namespace
{
// The pixels of `picture` painted over `background` under `clip` that differ from `whole`
// (the picture painted unclipped over the same background) inside the clip, or from the
// background outside it; the first of them in `first`.
int differencesUnderClip (Dashboard& picture, const juce::Image& background, const juce::Image& whole,
                          const juce::RectangleList<int>& clip, juce::Point<int>& first)
{
    auto pieces = background.createCopy();
    {
        juce::Graphics g (pieces);
        g.reduceClipRegion (clip);
        picture.paint (g);
    }
    // The lettering, blended from its own images, may round a step apart from lettering
    // engraved straight onto the base.
    const auto near = [] (juce::Colour a, juce::Colour b) {
        return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2
               && std::abs (a.getBlue() - b.getBlue()) <= 2 && std::abs (a.getAlpha() - b.getAlpha()) <= 2;
    };
    // The renderer's coverage of a path's edge pixels at the clip's own border may differ
    // from an unclipped fill by a step: the two pixels next to it are not compared.
    juce::RectangleList<int> inner;
    for (const auto& r : clip)
        inner.add (r.reduced (2));
    int differing = 0;
    for (int y = 0; y < whole.getHeight(); ++y)
        for (int x = 0; x < whole.getWidth(); ++x)
        {
            const juce::Image* wanted = inner.containsPoint ({ x, y }) ? &whole : ! clip.containsPoint ({ x, y }) ? &background : nullptr;
            if (wanted != nullptr && ! near (pieces.getPixelAt (x, y), wanted->getPixelAt (x, y)) && differing++ == 0)
                first = { x, y };
        }
    return differing;
}
} // namespace

// At one pixel a unit the picture copies, skips and blends pieces of its cached base instead
// of drawing it whole, and blends its live lettering from images of its own or leaves out
// what the clip does not reach; over any background and under any clip that must give,
// inside the clip, the pixels of the whole base and the whole live layer drawn over it, and
// nothing outside; in one history state and then in another.
TEST (DashEditor, ThePicturePaintsInsideItsClipAsAWholePaintDoes)
{
    Dash dash ("Brlk");
    auto& editor = dash.open();
    editor.setSize (1672, 941);
    const auto& laidOut = dynamic_cast<Dashboard&> (*editor.picture).face::Picture::layout; // with the channel's key captions
    juce::Image background (juce::Image::ARGB, Dashboard::stageWidth, Dashboard::stageHeight, false, juce::SoftwareImageType());
    juce::Random random (35);
    for (int y = 0; y < background.getHeight(); ++y)
        for (int x = 0; x < background.getWidth(); ++x)
            background.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt() | 0xff000000u));
    // Whole; about the glass's slanted edge; half the header's letters; each key caption's
    // right end; two patches apart.
    std::vector<juce::RectangleList<int>> clips = { juce::Rectangle<int> (0, 0, Dashboard::stageWidth, Dashboard::stageHeight),
                                                    juce::Rectangle<int> (90, 30, 170, 300), juce::Rectangle<int> (640, 0, 240, 34) };
    for (const auto& key : laidOut.keyPlaces)
        if (key.shown && ! key.text.isEmpty())
            clips.push_back (juce::Rectangle<int> ((int) key.captionBox.getCentreX() + 20, (int) key.captionBox.getY() - 4, 60, 30));
    juce::RectangleList<int> twoApart (juce::Rectangle<int> (1400, 20, 200, 320));
    twoApart.add (juce::Rectangle<int> (5, 300, 400, 100));
    clips.push_back (twoApart);

    for (const auto* record : { &brasslark::product(), &tinfinch::product(), &copperwren::product() })
    {
        Dashboard picture (*record->spec);
        picture.face::Picture::layout = laidOut;
        picture.setBounds (0, 0, Dashboard::stageWidth, Dashboard::stageHeight);
        for (const bool undoable : { true, false })
        {
            picture.canUndo = undoable;
            picture.activeSlot = undoable ? 2 : 0;
            auto whole = background.createCopy();
            {
                juce::Graphics g (whole);
                picture.face::Picture::paint (g);
            }
            for (const auto& clip : clips)
            {
                juce::Point<int> first;
                EXPECT_EQ (differencesUnderClip (picture, background, whole, clip, first), 0)
                    << record->name << (undoable ? " undoable" : "") << " under " << clip.getBounds().toString() << ", first at "
                    << first.toString();
            }
        }
    }
}

// No product ships a glowing emblem, but a record that asks for one gets the lit emblem in its
// look: the glow lights the six points at the emblem's corners, where the plain mark and the
// dashboard leave the panel's own colour.
TEST (DashEditor, ARecordWithAGlowingEmblemDrawsItLit)
{
    Dash dash ("Brlk");
    ProductSpec glowing = *brasslark::product().spec;
    glowing.emblemGlows = true;
    glowing.emblemGlowLook = { juce::Colour (0xff24222b), juce::Colour (0xff111016), juce::Colour (0xff867c98),
                               { juce::Colour (0xffd8d2ee), juce::Colour (0xff9a7aff), 0.4f, 0.9f, juce::Colour (0xffd8d2ee) },
                               juce::Colour (0xff20ff60) };
    const auto paintOf = [] (const ProductSpec& spec) {
        Dashboard picture (spec);
        picture.setBounds (0, 0, Dashboard::stageWidth, Dashboard::stageHeight);
        juce::Image image (juce::Image::ARGB, Dashboard::stageWidth, Dashboard::stageHeight, true);
        juce::Graphics g (image);
        picture.face::Picture::paint (g);
        return image;
    };
    const auto lit = paintOf (glowing), plain = paintOf (*brasslark::product().spec);
    const auto green = [] (juce::Colour c) { return c.getGreen() > c.getRed() + 80 && c.getGreen() > c.getBlue() + 60; };
    const auto& layout = dashLayout (glowing);
    for (const auto& p : layout.emblemGlowPoints)
    {
        EXPECT_TRUE (green (lit.getPixelAt ((int) p.x, (int) p.y))) << p.x << ", " << p.y;
        EXPECT_FALSE (green (plain.getPixelAt ((int) p.x, (int) p.y))) << p.x << ", " << p.y;
    }
    // Inside the emblem, away from the mark and the points, the face's own dark fill.
    const auto face = lit.getPixelAt (836, 377);
    EXPECT_LT (face.getBrightness(), 0.2f) << face.toDisplayString (true);
}

TEST (DashEditor, StoredSettingsAreClampedIntoTheirModes)
{
    struct ViewCase
    {
        const char* word;
        int mode;
    };
    for (const auto c : { ViewCase { "1993", 1 }, ViewCase { "still", 2 }, ViewCase { "PLAINS", 0 }, ViewCase { "", 0 }, ViewCase { "plains", 0 } })
        EXPECT_EQ (dash::viewModeOf (c.word), c.mode) << c.word;
    EXPECT_EQ (dash::refreshOf (59), 30);
    EXPECT_EQ (dash::refreshOf (60), 60);
    EXPECT_EQ (dash::refreshOf (120), 60);
    EXPECT_EQ (dash::screenOf (0), 1);
    EXPECT_EQ (dash::screenOf (7), 5);

    Dash dash ("Cpwr");
    dash.settings().set ("landscape", "1993");
    dash.settings().set ("landscape_fps", 59);
    dash.settings().set ("screen", 7);
    dash.settings().set ("wipers", 9);
    dash.settings().set ("searchlights", 2);
    auto& editor = dash.open();
    EXPECT_EQ (editor.windscreen->mode, 1);
    EXPECT_TRUE (editor.windscreen->cpu.image.isValid());
    EXPECT_EQ (editor.windscreen->refreshHz, 30);
    EXPECT_EQ (editor.monitor.mode, 5);
    EXPECT_EQ (editor.monitor.getTimerInterval(), 1000 / 60);
    EXPECT_EQ (editor.wipers, 3);
    EXPECT_EQ (editor.windscreen->wipers.load(), 3);
    EXPECT_EQ (editor.windscreen->lights.load(), 2);
    EXPECT_FALSE (editor.keys[4]->isLit());
    EXPECT_TRUE (editor.keys[5]->isLit());
}

TEST (DashEditor, TheWorldSitsUnderTheLayoutsWindscreenInAnyWindow)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> area;
    };
    const auto& brass = brassLarkLayout();
    // Halves to even: 115.5 -> 116, 47.5 -> 48, 1440.5 -> 1440, 269.5 -> 270.
    for (const auto c : { Case { 1672, 941, { 116, 48, 1440, 270 } }, Case { 1672, 1200, { 116, 178, 1440, 270 } },
                          Case { 2000, 941, { 280, 48, 1440, 270 } } })
        EXPECT_EQ (dash::screenArea (brass, c.w, c.h), c.area) << c.w << " x " << c.h;
    // One pixel short the width still decides; one and a half, the height.
    EXPECT_EQ (face::Console::fitStage (1672, 940).scale, 1.0f);
    EXPECT_NEAR (face::Console::fitStage (1672, 939).scale, 939.0f / 941.0f, 1e-6f);

    Dash dash ("Brlk");
    auto& editor = dash.open();
    editor.setSize (1672, 1200);
    EXPECT_EQ (editor.screenRect(), juce::Rectangle<int> (116, 178, 1440, 270));
}

// The lever's glow rests in the product's light colour (the rings round its knobs), not in
// the lettering ink, which is lavender on BrassLark and CopperWren and near black on TinFinch.
TEST (DashEditor, TheLeversGlowTakesTheProductsLightColour)
{
    const std::pair<const char*, juce::uint32> cases[] = { { "Brlk", 0xff3fe6f2 }, { "Tnfc", 0xff46e4ff }, { "Cpwr", 0xfff2f6ff } };
    for (const auto& [code, light] : cases)
    {
        Dash dash (code);
        auto& editor = dash.open();
        EXPECT_EQ (editor.gearLever.glowTint(), juce::Colour (light)) << code;
        EXPECT_EQ (editor.spec.lightColour, juce::Colour (light)) << code;
    }
}

// The REVERB, DELAY and CAB legends stay clear of their sliders' caps (and of the slider
// above) wherever a cap stands: at its default the cap used to cover the legend's letters.
TEST (DashEditor, NoSliderCapCoversALegendAtAnyValue)
{
    for (const char* code : { "Brlk", "Tnfc", "Cpwr" })
    {
        Dash dash (code);
        auto& editor = dash.open();
        editor.setSize (1672, 941);
        const auto inkOnStage = [] (juce::Component& c) { return face::test::inkBounds (face::test::paintOf (c), 40) + c.getPosition(); };
        std::vector<std::pair<const char*, juce::Rectangle<int>>> legends;
        for (auto* legend : { &editor.reverbLegend, &editor.delayLegend, &editor.divisionLegend, &editor.tempoLegend, &editor.cabinetLegend })
            if (legend->isVisible())
                legends.push_back ({ legend->caption.isNotEmpty() ? legend->caption.toRawUTF8() : legend->valueText.toRawUTF8(), inkOnStage (*legend) });
        ASSERT_GE (legends.size(), 4u) << code;
        for (auto* slider : { editor.reverbSlider.get(), editor.delaySlider.get(), editor.cabinetSlider.get() })
            for (int step = 0; step <= 20; ++step)
            {
                slider->setValue ((float) step / 20.0f);
                const auto cap = inkOnStage (*slider).expanded (2); // and a little air
                for (const auto& [name, ink] : legends)
                    EXPECT_FALSE (cap.intersects (ink)) << code << ": " << name << " under a slider at " << step * 5 << " %, "
                                                        << cap.toString() << " over " << ink.toString();
            }
    }
}

TEST (DashEditor, EveryChannelShowsOnLeverTurboHeaderAndWorld)
{
    struct Case
    {
        const char* code;
        int channel, detent;
        bool turbo;
        const char* word;
        int worldGear;
    };
    const Case cases[] = {
        { "Brlk", 3, 1, true, "HI-GAIN", 2 },  { "Brlk", -1, 0, false, "CRUNCH", 1 }, { "Brlk", -2, 0, false, "CLEAN", 1 },
        { "Brlk", 0, 0, false, "CRUNCH", 1 },  { "Tnfc", 0, 0, false, "CLEAN", 1 },   { "Tnfc", 5, 2, true, "HI-GAIN", 3 },
    };
    for (const auto& c : cases)
    {
        Dash dash (c.code);
        auto& editor = dash.open();
        editor.showChannel (c.channel);
        editor.gearLever.timerCallback();
        EXPECT_EQ (editor.gearLever.detent, c.detent) << c.code << " channel " << c.channel;
        EXPECT_EQ (editor.turboKey.isLit(), c.turbo) << c.code << " channel " << c.channel;
        EXPECT_EQ (editor.navHeader.gearWord, c.word) << c.code << " channel " << c.channel;
        EXPECT_EQ (editor.windscreen->gear.load(), c.worldGear) << c.code << " channel " << c.channel;
        EXPECT_EQ (editor.windscreen->turbo.load(), c.turbo) << c.code << " channel " << c.channel;
    }
}

// The channel changes that reach the editor from outside: a MIDI program change the
// console polls, and the host moving the channel parameter.
TEST (DashEditor, MidiAndTheHostsChannelShowOnLeverTurboHeaderAndWorld)
{
    Dash dash ("Brlk");
    auto& editor = dash.open();
    auto& processor = *dash.processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    const auto expectShown = [&editor] (int detent, bool turbo, const char* word, int gear, const char* how) {
        EXPECT_EQ (editor.gearLever.detent, detent) << how;
        EXPECT_EQ (editor.turboKey.isLit(), turbo) << how;
        EXPECT_EQ (editor.navHeader.gearWord, word) << how;
        EXPECT_EQ (editor.windscreen->gear.load(), gear) << how;
        EXPECT_EQ (editor.windscreen->turbo.load(), turbo) << how;
    };
    editor.chooseChannel (0);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (1, 3), 0);
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    processor.processBlock (buffer, midi);
    editor.pollMidi();
    ASSERT_EQ (dash.channel(), 3);
    expectShown (1, true, "HI-GAIN", 2, "program change 3");

    juce::RangedAudioParameter* channel = nullptr;
    for (auto* p : processor.getParameters())
        if (p->getName (64) == "Channel")
            channel = dynamic_cast<juce::RangedAudioParameter*> (p);
    ASSERT_NE (channel, nullptr);
    channel->setValueNotifyingHost (channel->convertTo0to1 (2.0f));
    for (int i = 0; i < 50 && dash.channel() != 2; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_EQ (dash.channel(), 2);
    expectShown (1, false, "HI-GAIN", 2, "the host's channel 2");

    processor.releaseResources();
}

// A channel brought back by the workspace (undo, redo, another register, a state the host
// restores) shows on the next tick of the processor, as any other channel change does.
TEST (DashEditor, UndoRedoRegistersAndARestoredStateShowTheirChannel)
{
    Dash dash ("Brlk");
    auto& editor = dash.open();
    auto& processor = *dash.processor;
    const auto shows = [&] (int channel) {
        for (int i = 0; i < 50 && (editor.gearLever.detent != channel / 2 || editor.turboKey.isLit() != (channel % 2 == 1)); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        return dash.channel() == channel && editor.gearLever.detent == channel / 2 && editor.turboKey.isLit() == (channel % 2 == 1)
               && editor.navHeader.gearWord == dash::gearWord (channel / 2, 2) && editor.windscreen->gear.load() == channel / 2 + 1
               && editor.windscreen->turbo.load() == (channel % 2 == 1);
    };
    editor.chooseChannel (0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    editor.chooseChannel (3);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    ASSERT_TRUE (shows (3));

    editor.undoKey->onClick();
    EXPECT_TRUE (shows (0)) << "undo";
    editor.redoKey->onClick();
    EXPECT_TRUE (shows (3)) << "redo";
    editor.registerKeys[1]->onClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    const int inB = dash.channel();
    editor.chooseChannel (inB == 2 ? 1 : 2);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    editor.registerKeys[0]->onClick();
    EXPECT_TRUE (shows (3)) << "back to register A";

    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_TRUE (shows (0)) << "the restored state";
}

TEST (DashEditor, LeverTurboAndKeysPickThePairAndItsTwin)
{
    Dash dash ("Brlk");
    auto& editor = dash.open();
    editor.chooseChannel (1); // "Crunch Turbo"
    ASSERT_EQ (dash.channel(), 1);
    editor.gearLever.onDetent (1);
    EXPECT_EQ (dash.channel(), 2); // "Hi-Gain": that pair was never played in turbo
    editor.gearLever.onDetent (0);
    EXPECT_EQ (dash.channel(), 1); // back to the twin last played there
    EXPECT_TRUE (editor.turboKey.isLit());

    editor.chooseChannel (3);
    editor.turboKey.onClick();
    EXPECT_EQ (dash.channel(), 2);
    editor.turboKey.onClick();
    EXPECT_EQ (dash.channel(), 3);

    editor.setBoost (true); // already the twin: nothing
    EXPECT_EQ (dash.channel(), 3);
    editor.setBoost (false);
    EXPECT_EQ (dash.channel(), 2);

    struct KeyCase
    {
        juce::juce_wchar key;
        bool handled;
        int channel;
    };
    // From channel 2: the digits pick gears; a digit beyond the two gears is not ours; "t",
    // "T" and the Cyrillic letter on the same key flip the twin.
    for (const auto k : { KeyCase { '1', true, 1 }, KeyCase { '3', false, 1 }, KeyCase { 't', true, 0 }, KeyCase { 'T', true, 1 },
                          KeyCase { 0x0435, true, 0 }, KeyCase { 0x0415, true, 1 }, KeyCase { '2', true, 2 } })
    {
        EXPECT_EQ (editor.channelKey (typed (k.key)), k.handled) << (int) k.key;
        EXPECT_EQ (dash.channel(), k.channel) << (int) k.key;
    }
}

TEST (DashEditor, GateAndLimiterFadersFollowTheirParameters)
{
    Dash dash ("Brlk");
    auto& editor = dash.open();
    auto set = [&] (const char* id, float real) {
        auto* p = dash.processor->getParameterTree().getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (real));
    };
    set ("gate_threshold", -80.0f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_FLOAT_EQ (editor.gateFader.getValue(), 0.0f);
    set ("gate_threshold", -40.0f);
    set ("limiter_ceiling", -3.0f);
    set ("gate_on", 0.0f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_FLOAT_EQ (editor.gateFader.getValue(), 1.0f);
    EXPECT_FLOAT_EQ (editor.limiterFader.getValue(), 0.0f);
    EXPECT_FLOAT_EQ (editor.gateFader.getAlpha(), 0.6f);

    editor.gateFader.onGestureStart();
    editor.gateFader.onChange (0.5f);
    editor.gateFader.onGestureEnd();
    auto* gate = dash.processor->getParameterTree().getParameter ("gate_threshold");
    EXPECT_NEAR (gate->convertFrom0to1 (gate->getValue()), -55.0f, 0.05f);
}

TEST (DashEditor, CopperWrensWiperAndSearchlightKeysAreStored)
{
    Dash dash ("Cpwr");
    auto& editor = dash.open();
    ASSERT_EQ (editor.wiperKeys.size(), 4u);
    editor.wiperKeys[3]->onClick();
    EXPECT_EQ ((int) dash.settings().get ("wipers", -1), 3);
    EXPECT_EQ (editor.windscreen->wipers.load(), 3);

    auto& left = *editor.keys[4];
    auto& right = *editor.keys[5];
    for (auto* key : { &left, &right })
        if (! key->isLit())
        {
            key->setLit (true);
            key->onToggle (true);
        }
    EXPECT_EQ ((int) dash.settings().get ("searchlights", -1), 3);
    EXPECT_EQ (editor.windscreen->lights.load(), 3);
    left.setLit (false);
    left.onToggle (false);
    EXPECT_EQ ((int) dash.settings().get ("searchlights", -1), 2);

    // Its learn key and speed read-out; its glass over the nav header and the screen picture
    // (where the tuner is a dial); elsewhere the glass spans the header and the tuner strip.
    EXPECT_TRUE (editor.learnGateKey.isVisible());
    EXPECT_TRUE (editor.speedHud.isVisible());
    EXPECT_EQ (editor.glassFilm.getBounds(), juce::Rectangle<int> (123, 531, 154, 91));

    Dash brass ("Brlk");
    auto& plain = brass.open();
    EXPECT_EQ (plain.glassFilm.getBounds(), juce::Rectangle<int> (567, 426, 430, 189));
    EXPECT_TRUE (plain.wiperKeys.empty());
    EXPECT_FALSE (plain.speedHud.isVisible());
    EXPECT_FALSE (plain.learnGateKey.isVisible());
}

TEST (DashEditor, ScreenAndLandscapeMenusChooseAndStore)
{
    Dash dash ("Brlk");
    auto& editor = dash.open();
    editor.chooseScreen (3);
    auto screen = itemsOf (editor.screenMenu());
    ASSERT_EQ (screen.size(), 6u);
    EXPECT_TRUE (screen[0].header);
    for (size_t i = 1; i < screen.size(); ++i)
        EXPECT_EQ (screen[i].ticked, screen[i].text == "Shape") << screen[i].text;
    screen[1].action(); // Spectrum
    EXPECT_EQ (editor.monitor.getTimerInterval(), 1000 / 30);
    itemsOf (editor.screenMenu())[2].action(); // Wave
    EXPECT_EQ (editor.monitor.getTimerInterval(), 1000 / 60);
    EXPECT_EQ ((int) dash.settings().get ("screen", 0), 2);

    // A click on the header's right edge is outside; inside the picture it is the screen's.
    const auto& l = brassLarkLayout();
    EXPECT_FALSE (editor.handleClick ({ (int) (l.header.x + l.header.width), (int) l.header.y + 5 }));

    editor.windscreen->glFailed = true;
    juce::PopupMenu settings;
    editor.addWindowSections (settings);
    const auto items = itemsOf (settings);
    juce::StringArray texts;
    for (const auto& item : items)
        texts.add (item.text);
    EXPECT_EQ (texts.joinIntoString ("|"), "LANDSCAPE|Plains (GPU)|1993 (CPU)|Still|60 frames a second|30 frames a second|Lit by the guitar");
    EXPECT_FALSE (items[1].enabled);
    items[2].action();
    EXPECT_EQ (dash.settings().get ("landscape", "").toString(), "1993");
    EXPECT_EQ (editor.windscreen->mode, 1);
    items[6].action();
    EXPECT_TRUE (editor.litByGuitar());
    EXPECT_TRUE ((bool) dash.settings().get ("view_lit_by_guitar", false));
}

TEST (DashEditor, TheWorldHearsWhatArrivedSinceItsLastReading)
{
    Dash dash ("Brlk");
    auto& editor = dash.open();
    auto& meters = dash.processor->meters;
    meters.litPeak = 0.3f;
    meters.litRatio = 2.5f;
    auto heard = editor.hear();
    EXPECT_FLOAT_EQ (heard.level, 0.3f);
    EXPECT_FLOAT_EQ (heard.attack, 2.5f);
    meters.inputLevelDb = -20.0f;
    heard = editor.hear();
    EXPECT_NEAR (heard.level, 0.1f, 1e-6f);
    EXPECT_FLOAT_EQ (heard.attack, 1.0f);
    meters.inputLevelDb = -90.0f;
    EXPECT_FLOAT_EQ (editor.hear().level, 0.0f);
}

TEST (DashEditor, ADeveloperMayOpenOnAChannel)
{
    for (const auto& [text, channel] : { std::pair { "3", 3 }, std::pair { "x", 0 } })
    {
        ScopedEnv start ("WHERRY_CHANNEL", text);
        Dash dash ("Brlk");
        auto& editor = dash.open();
        EXPECT_EQ (dash.channel(), channel) << text;
        EXPECT_EQ (editor.turboKey.isLit(), channel % 2 == 1);
    }
}
// Needs a display (xvfb-run): the editor's own context renders the world on its GL thread.
TEST (DashEditor, ClosingWhileTheWorldRendersStopsTheContextBeforeTheWorldGoes)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";
    Ledger ledger;
    {
        Dash dash ("Brlk");
        dash.settings().set ("landscape", "plains");
        auto& editor = dash.open();
        // The context is not created before the editor is on screen: the world can be swapped.
        editor.windscreen->drive = std::make_unique<SlowDrive> (ledger);
        editor.windscreen->setMode (0);
        editor.addToDesktop (0);
        editor.setVisible (true);
        const auto deadline = juce::Time::getMillisecondCounter() + 20000;
        while (ledger.renders.load() < 8 && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        ASSERT_GE (ledger.renders.load(), 8) << "the world never rendered in the editor's context";
        ASSERT_FALSE (ledger.released.load());
        dash.editor.reset();
    }
    EXPECT_TRUE (ledger.destroyed.load());
    EXPECT_TRUE (ledger.releasedBeforeDestroyed.load()) << "the world went before its GL objects were let go";
    EXPECT_FALSE (ledger.destroyedMidFrame.load()) << "the world went while a frame of it was drawn";
    EXPECT_FALSE (ledger.drawnAfterRelease.load());
}
} // namespace tonewell::brasslark::test

namespace tonewell::brasslark::test
{
namespace
{
// How far the pixels of a box stand off a flat grey: the ink of the lettering in it.
double inkIn (Dashboard& picture, juce::Rectangle<float> box)
{
    juce::Image image (juce::Image::ARGB, Dashboard::stageWidth, Dashboard::stageHeight, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff30343c));
        picture.face::Picture::paint (g);
    }
    const float grey = juce::Colour (0xff30343c).getBrightness();
    double sum = 0.0;
    const auto area = box.getSmallestIntegerContainer().getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += std::abs (image.getPixelAt (x, y).getBrightness() - grey);
    return sum;
}
} // namespace

// A channel key switched on draws its caption at full ink, the others at the dim floor
// (a key going dark with it, as a switch moves on); the picture keeps its cached dashboard.
TEST (DashEditor, AKeysCaptionLightsWithTheKey)
{
    // Device packs of the test's own give the channel its keys (a boost and a voice A/B/C).
    juce::TemporaryFile home { "home" };
    ScopedEnv data { "XDG_DATA_HOME", home.getFile().getFullPathName().toStdString() };
    ScopedEnv factory { "TONEWELL_FACTORY_DIR", home.getFile().getChildFile ("factory").getFullPathName().toStdString() };
    amps_test::writePacksFor ("BrassLarkAmp", brasslark::channels());
    Dash dash ("Brlk");
    auto& editor = dash.open();
    editor.setSize (1672, 941);
    auto& picture = dynamic_cast<Dashboard&> (*editor.picture);
    const auto& layout = picture.face::Picture::layout;
    const auto captionOf = [&layout] (size_t j) {
        const auto c = layout.keyPlaces[(size_t) layout.firstControlKey + j].captionBox.getCentre();
        return juce::Rectangle<float> (c.x - 60, c.y - 10, 120, 20);
    };
    const auto litAsTheKeys = [&] {
        for (size_t j = 0; j < editor.keyControls.size(); ++j)
            if (layout.keyPlaces[(size_t) layout.firstControlKey + j].lit != editor.keys[editor.keyControls[j].slot]->isLit())
                return false;
        return true;
    };
    EXPECT_TRUE (litAsTheKeys());
    bool tried = false;
    for (size_t j = 0; j < editor.keyControls.size() && ! tried; ++j)
    {
        const auto control = editor.keyControls[j];
        if (control.switchIndex < 0 || editor.keys[control.slot]->isLit()
            || layout.keyPlaces[(size_t) layout.firstControlKey + j].text.isEmpty())
            continue;
        const double dim = inkIn (picture, captionOf (j));
        editor.switchKey (control.slot, true);
        ASSERT_TRUE (editor.keys[control.slot]->isLit()) << control.caption;
        EXPECT_TRUE (litAsTheKeys()) << control.caption;
        EXPECT_GT (inkIn (picture, captionOf (j)), dim * 1.2) << control.caption << " stands out more when on";
        tried = true;
    }
    EXPECT_TRUE (tried) << "the first channel has a key that is off";
    editor.setVisible (false);
    dash.editor.reset();
    home.getFile().deleteRecursively();
}

// The still view's scope moves with the audio under the glass film, which each frame copies
// from its resampled film: made once for the window, and made again for a new window size.
TEST (DashEditor, TheScopeUnderTheGlassFollowsTheAudioAndTheFilmItsWindow)
{
    Dash dash ("Brlk");
    auto& editor = dash.open();
    editor.chooseView (2);
    editor.chooseScreen (3); // the shape of the wave
    auto& taps = editor.monitor.taps;
    taps.prepare (48000.0);
    const auto play = [&taps] (double hz) {
        std::vector<float> dry (256), wet (256);
        for (int b = 0; b < 24; ++b)
        {
            for (int i = 0; i < 256; ++i)
            {
                dry[(size_t) i] = 0.4f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * (b * 256 + i) / 48000.0);
                wet[(size_t) i] = std::tanh (3.0f * dry[(size_t) i]) / 3.0f;
            }
            taps.feed (dry.data(), wet.data(), 256);
        }
    };
    const auto shot = [&editor] {
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        return image;
    };
    const auto differing = [] (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> box) {
        int n = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return n;
    };

    for (const auto size : { juce::Point<int> (1024, 576), juce::Point<int> (1254, 705) })
    {
        SCOPED_TRACE (size.toString());
        editor.setSize (size.x, size.y);
        const auto scope = editor.getLocalArea (&editor.monitor, editor.monitor.getLocalBounds());
        const auto film = editor.getLocalArea (&editor.glassFilm, editor.glassFilm.getLocalBounds());
        ASSERT_TRUE (film.contains (scope));
        play (110.0);
        const auto low = shot();
        const auto* copy = editor.glassFilm.placed.getPixelData();
        ASSERT_NE (copy, nullptr);
        // The stage's scale: the copy is the film at the window's pixels, not the stage's.
        EXPECT_NEAR (editor.glassFilm.placed.getWidth(), film.getWidth(), 2);
        EXPECT_NEAR (editor.glassFilm.placed.getHeight(), film.getHeight(), 2);

        play (440.0);
        const auto high = shot();
        EXPECT_GT (differing (low, high, scope), scope.getWidth() * 4) << "a new note, a new wave";
        EXPECT_EQ (editor.glassFilm.placed.getPixelData(), copy) << "the same film for the same window";

        editor.glassFilm.setVisible (false);
        const auto bare = shot();
        editor.glassFilm.setVisible (true);
        EXPECT_GT (differing (high, bare, scope), scope.getWidth() * scope.getHeight() / 2) << "the film lies over the scope";
    }
}

// The face's repaints between two 60 Hz frames of the monitor wait for the next one; with
// the monitor at 30 Hz they go straight on.
TEST (DashEditor, TheFacesRepaintsRideTheMonitorsFrames)
{
    Dash dash ("Brlk");
    auto& editor = dash.open();
    ASSERT_NE (editor.repaintGate, nullptr);
    editor.chooseScreen (3);
    const auto waitPastTheFrame = [] { juce::Thread::sleep (2 * (int) tonewell::face::RepaintGate::passMs + 2); };

    editor.monitor.timerCallback();
    waitPastTheFrame();
    auto& ring = *editor.rings[0];
    ring.repaint();
    EXPECT_TRUE (editor.repaintGate->heldBounds().contains (ring.getBounds()));
    editor.monitor.timerCallback();
    EXPECT_TRUE (editor.repaintGate->heldBounds().isEmpty()) << "handed on with the monitor's frame";

    editor.chooseScreen (1);
    waitPastTheFrame();
    ring.repaint();
    EXPECT_TRUE (editor.repaintGate->heldBounds().isEmpty()) << "a 30 Hz monitor holds nothing";

    editor.chooseScreen (3);
    editor.chooseView (1);
    waitPastTheFrame();
    editor.windscreen->repaint();
    EXPECT_TRUE (editor.repaintGate->heldBounds().isEmpty()) << "the 1993 view paints at its own pace";
}
} // namespace tonewell::brasslark::test

namespace tonewell::brasslark::test
{
namespace
{
// What a world's GL side went through, counted on the GL thread.
struct GlCounts
{
    std::atomic<int> builds { 0 }, releases { 0 }, renders { 0 };
};

struct CountingDrive : FakeDrive
{
    explicit CountingDrive (GlCounts& c) : counts (c)
    {
        pixels = { 10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255 };
        pixelWidth = pixelHeight = 2;
    }
    bool buildGl() override
    {
        ++counts.builds;
        return true;
    }
    void releaseGl() override { ++counts.releases; }
    void render (int, int, unsigned, int, int, float) override { ++counts.renders; }
    GlCounts& counts;
};

bool waitFor (const std::function<bool()>& done)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    while (! done() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return done();
}
} // namespace

// The editor's context composites the whole face through the GPU, so it is attached only
// while a GPU frame is wanted: the live view, a still being read back, a first frame. Each
// detach lets go of the world's GL objects and the live view comes back with it built anew.
TEST (DashEditor, TheContextIsAttachedOnlyWhileTheWorldIsDrawn)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";
    GlCounts counts;
    Dash dash ("Brlk");
    dash.settings().set ("landscape", "1993");
    auto& editor = dash.open();
    auto& screen = *editor.windscreen;
    screen.drive = std::make_unique<CountingDrive> (counts);
    editor.addToDesktop (0);
    editor.setVisible (true);
    const auto attached = [&editor] { return editor.glContext.getTargetComponent() == &editor; };
    EXPECT_FALSE (attached()) << "the 1993 view is painted without GL";

    editor.chooseView (0);
    EXPECT_TRUE (attached());
    ASSERT_TRUE (waitFor ([&] { return counts.renders.load() > 0; })) << "the world never rendered in the editor's context";
    if (screen.glFailed)
        GTEST_SKIP() << "no GL 3.2 context on this display";
    EXPECT_EQ (counts.builds.load(), 1);

    // No poster in this art: the still is one GPU frame read back, then the context goes.
    screen.poster = {};
    editor.chooseView (2);
    ASSERT_TRUE (waitFor ([&] { return screen.stillImage.isValid() && ! attached(); }));
    EXPECT_EQ (screen.stillImage.getPixelAt (0, 0), juce::Colour (10, 20, 30));
    EXPECT_EQ (counts.releases.load(), counts.builds.load()) << "the world's GL objects outlived the context";

    // A first frame for the web face from the still view holds the context for its job alone.
    juce::Image first;
    bool delivered = false;
    screen.firstFrame (std::make_unique<CountingDrive> (counts), 2, 2, [&] (juce::Image image) {
        first = image;
        delivered = true;
    });
    ASSERT_TRUE (waitFor ([&] { return delivered && ! attached(); }));
    EXPECT_TRUE (first.isValid());
    EXPECT_EQ (screen.mode, 2);

    const int rendered = counts.renders.load(), built = counts.builds.load();
    editor.chooseView (0);
    ASSERT_TRUE (waitFor ([&] { return counts.renders.load() > rendered; }));
    EXPECT_TRUE (attached());
    EXPECT_GT (counts.builds.load(), built) << "the world was not built again in the new context";
    editor.chooseView (1);
    EXPECT_FALSE (attached());
    EXPECT_EQ (counts.releases.load(), counts.builds.load());
}
} // namespace tonewell::brasslark::test
