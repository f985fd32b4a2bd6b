/*
 * Draws the program's editors, blocks, menus and panels in chosen states and gathers the pictures
 * as Shots, which end up as PNG files, an HTML contact sheet and a text manifest. The parts table
 * ties names to functions that append shots; renderGalleryPart() prepares what a part needs, then
 * calls its function. The functions here set parameters and meters, play made-up notes and call
 * timer methods by hand, so a picture needn't wait for a real player. Parts share the process's
 * cabinet cache and the data folder. writeShots() must come before writeContactSheet(), which
 * lists the entries it gathered.
 */
#include "devtools/Gallery.h"
#include "devtools/GalleryLearn.h"
#include "devtools/GalleryPresets.h"
#include "devtools/GalleryFooterSetup.h"
#include "devtools/GalleryFace.h"
#include "devtools/GalleryArt.h"
#include "devtools/GalleryConsole.h"
#include "devtools/GalleryAbout.h"
#include "devtools/GalleryDevices.h"
#include "devtools/AmpPictures.h"
#include "devtools/FaceKitGallery.h"
#include "devtools/ConsoleCabinetGallery.h"
#include "devtools/ConsoleChannelGallery.h"
#include "devtools/GalleryFacePanels.h"
#include "devtools/AmpStationGallery.h"
#include "devtools/ConsolePresetGallery.h"

#include "constants/Palette.h"
#include "devtools/GalleryConsoleMenus.h"
#include "devtools/GalleryMidiInputs.h"
#include "devtools/GalleryDashboard.h"
#include "devtools/GallerySolvane.h"
#include "devtools/GalleryWorlds.h"
#if TONEWELL_SOLVANE_GALLERY
#include "devtools/SolvaneGallery.h"
#endif
#include "devtools/TitanGallery.h"
#include "devtools/GalleryMossden.h"
#include "devtools/MenuPicture.h"
#include "devtools/ParameterHost.h"
#include "devtools/TonePictures.h"
#include "devtools/WidgetGallery.h"
#include "rigwindow/AmpEditor.h"
#include "editor/DelayBlock.h"
#include "editor/EqCurve.h"
#include "editor/EqSection.h"
#include "editor/ReverbBlock.h"
#include "panels/CabinetBlock.h"
#include "cabinet/IrFolders.h"
#include "cabinet/Presets.h"
#include "chain/EqCascade.h"
#include "devtools/BassTestProduct.h"
#include "devtools/CabinetPictures.h"
#include "devtools/DeviceListGallery.h"
#include "devtools/ChromeGallery.h"
#include "devtools/ExportsGallery.h"
#include "editor/ChorusBlock.h"
#include "editor/CompBlock.h"
#include "editor/FilterBlock.h"
#include "editor/DriveBlock.h"
#include "rigwindow/FaceplateView.h"
#include "editor/GuardBlock.h"
#include "editor/OctaveScope.h"
#include "editor/Knob.h"
#include "editor/LevelColumns.h"
#include "editor/LevelReadout.h"
#include "editor/VoicingSelector.h"
#include "editor/Stations.h"
#include "editor/UiText.h"
#include "panels/CapturedBlockPanel.h"
#include "devices/CapturedBlock.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"
#include "products/ProductRegistry.h"

#include <array>
#include <cmath>
#include <memory>

namespace tonewell::devtools
{
namespace
{
// Runs parallel to stationTitles: rigStates() uses one index for both arrays, so a station added,
// removed or moved in one must change in the other.
const char* const stationOnIds[] = { "gate_on", "comp_on", "drive_on", "preamp_on", "delay_on", "reverb_on", "cab_on", "limiter_on" };
// These go into shot names and thus into file names, so they stay lower case without spaces; the
// caption gets its capitals from toUpperCase().
const char* const stationTitles[] = { "gate", "comp", "drive", "amp", "delay", "reverb", "cab-ir", "limit" };

// Takes the host's 0 to 1 value, so it suits switches (0 or 1) and values already converted;
// setPlain() is the one for Hz, dB or ms. An id the product doesn't have is passed over without a
// word, so one list of ids can serve several products.
void set (AmpProcessor& processor, const char* id, float normalised)
{
    if (auto* p = processor.getParameterTree().getParameter (id))
        p->setValueNotifyingHost (normalised);
}

// Runs the message loop until the processor's first-start cabinet (built in the background,
// or at once from the process's cabinet cache) plays.
void awaitFirstCabinet (AmpProcessor& processor)
{
    // Each pass counts as 20 ms, so the limit is 1500 passes or about 30 s of message loop, not
    // counting the time spent in timerCallback(). When the limit is reached the function just
    // returns, and the caller goes on without a cabinet name.
    for (int waited = 0; waited < 30000 && processor.getCurrentIrName().isEmpty(); waited += 20)
    {
        // The message loop has to turn here, or results that a background build posts to this
        // thread would not be handled while we wait.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        // Ticked by hand after each slice, so the name tested by the loop condition comes from a
        // processor that has just had its timer work done.
        processor.timerCallback();
    }
}

// The rig with COMP and DRIVE in or out of the strip, once its first-start cabinet plays, as
// a player sees it a moment after the program opens.
std::unique_ptr<AmpProcessor> rigProcessor (bool wide)
{
    // The processor comes back prepared at 48 kHz with blocks of 512. playThrough() relies on
    // these two numbers, as it doesn't prepare the processor again.
    auto processor = std::make_unique<AmpProcessor> (rigProduct());
    // Presence is set before an editor or strip is made, so callers find the blocks already in or
    // out when they build one over this processor.
    set (*processor, "comp_present", wide ? 1.0f : 0.0f);
    set (*processor, "drive_present", wide ? 1.0f : 0.0f);
    // As a host does: the rate first (the footer reads it), then the preparation.
    processor->setRateAndBufferSizeDetails (48000.0, 512);
    processor->prepareToPlay (48000.0, 512);
    awaitFirstCabinet (*processor);
    return processor;
}

// The user's IRs the CAB IR station lists: three takes in "Studio", two in "Live".
void writeUserIrs (const juce::File& irs)
{
    // k = 0, 1, 2 gives Take 1 to Take 3 in "Studio", k = 3 and 4 gives Take 4 and Take 5 in
    // "Live". Files are replaced, so a second call in the same folder leaves the same five files.
    for (int k = 0; k < 5; ++k)
    {
        juce::MemoryBlock bytes;
        {
            // The writer takes over this raw pointer and deletes the stream with itself. That
            // happens at the end of the inner scope, where the WAV header gets its final lengths;
            // reading `bytes` before that brace would give an unfinished file.
            auto* stream = new juce::MemoryOutputStream (bytes, false);
            std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream, 48000.0, 1, 24, {}, 0));
            // Half a second of mono at 48 kHz. The level falls from 0.6 by e^-8 to about 0.0002 at
            // the end, and the tone is (k + 1) times about 535 Hz, so the five takes have plainly
            // different spectra.
            juce::AudioBuffer<float> ir (1, 24000);
            for (int i = 0; i < ir.getNumSamples(); ++i)
                ir.setSample (0, i, 0.6f * std::exp (-8.0f * (float) i / 24000.0f) * std::cos (0.07f * (float) ((k + 1) * i)));
            writer->writeFromAudioSampleBuffer (ir, 0, ir.getNumSamples());
        }
        const auto folder = irs.getChildFile (k < 3 ? "Studio" : "Live");
        folder.createDirectory();
        folder.getChildFile ("Take " + juce::String (k + 1) + ".wav").replaceWithData (bytes.getData(), bytes.getSize());
    }
}

// The processor's product must be one whose createEditor() makes an AmpEditor. The editor refers
// to the processor, so callers declare the processor first and let the editor be destroyed before
// it.
std::unique_ptr<AmpEditor> rigEditor (AmpProcessor& processor, int w, int h)
{
    std::unique_ptr<AmpEditor> editor (dynamic_cast<AmpEditor*> (processor.createEditor()));
    editor->setSize (w, h);
    return editor;
}

// A picture of a strip on the editor's ground.
class StripPicture : public juce::Component
{
public:
    // Gives the strip a 10 px margin on all sides. The strip isn't owned: it must have its size
    // already and is only borrowed as a child.
    explicit StripPicture (juce::Component& strip)
    {
        addAndMakeVisible (strip);
        // Measured once, here. A caller that resizes the strip later must set the picture to the
        // new size plus 20 itself, as eqCurveStates() does with 200 x 110 and 220 x 130.
        setSize (strip.getWidth() + 20, strip.getHeight() + 20);
        strip.setTopLeftPosition (10, 10);
    }
    void paint (juce::Graphics& g) override { g.fillAll (theme::ground); }
};

// Catches the next menu shown through the menu hook.
class MenuCatcher
{
public:
    // The hook holds `this`, so a catcher must stay where it was built, and it must exist before
    // the call that opens the menu. The callback for the chosen item is ignored: nothing is
    // picked, the menu is only kept.
    MenuCatcher()
    {
        setMenuHook ([this] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)>) {
            // A copy, because the reference is the caller's and the picture is drawn after the
            // call has returned. If more than one menu is shown, the last one stays.
            caught = menu;
            any = true;
        });
    }
    // Clears the hook instead of bringing back an earlier one, so catchers must not overlap; each
    // use here has a scope of its own.
    ~MenuCatcher() { setMenuHook (nullptr); }

    // Tells "no menu was shown" from "an empty menu was shown", which `caught` alone can't.
    bool any = false;
    juce::PopupMenu caught;
};

void addMenu (std::vector<Shot>& shots, const juce::String& name, const juce::String& caption, const MenuCatcher& catcher)
{
    // No menu, no shot: the entry is simply absent from the sheet, and nothing reports it.
    if (! catcher.any)
        return;
    // Drawn from the caught copy, so no real popup window is opened.
    MenuPicture picture (catcher.caught);
    shots.push_back ({ name, caption, snapshot (picture) });
}

// Plays a plucked phrase (a note every half second, low E upwards) through the processor in
// real time for `seconds` while the editor's timers run, so meters, tuner, spectra and
// pictures show what a player sees while playing.
void playThrough (AmpProcessor& processor, double seconds)
{
    // Must match the rate and block size rigProcessor() prepared with.
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    // The index steps on every 24000 samples and wraps after six notes. A run of 2.0 s plays the
    // first four for half a second each.
    const double notes[] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63 };
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    long t = 0;
    // Whole blocks only, so the run may go past `seconds`: 2.0 s is 96000 samples, which takes 188
    // blocks or 96256 samples.
    for (; t < static_cast<long> (seconds * rate); t += block)
    {
        for (int i = 0; i < block; ++i)
        {
            const long n = t + i;
            const double f = notes[(n / 24000) % 6];
            // Seconds since the current note was plucked, from 0 up to just under 0.5. Both the
            // sine and the decay use it, so each note begins at zero and at full strength.
            const double u = static_cast<double> (n % 24000) / rate;
            double x = 0.0;
            // Six harmonics at 1/h of the level, each fading at a rate of 2 + h, so the tone loses
            // its brightness as a string does: after half a second the first is down to e^-1.5
            // (0.22) and the sixth to e^-4 (0.02).
            for (int h = 1; h <= 6; ++h)
                x += std::sin (2.0 * juce::MathConstants<double>::pi * f * h * u) / h * std::exp (-u * (2.0 + h));
            buffer.setSample (0, i, static_cast<float> (0.3 * x));
            buffer.setSample (1, i, static_cast<float> (0.3 * x));
        }
        // The processor works in the buffer itself, so the input is written afresh for each block.
        processor.processBlock (buffer, midi);
        // One block lasts 10.67 ms, cut here to 10. The loop has to run between blocks, or the
        // editor's timers would not fire and the meters and spectra would stand still.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (static_cast<int> (1000.0 * block / rate));
    }
}

// One processor and one editor serve all the wide shots in turn, so a state set for one shot is
// put back before the next unless the next is meant to show it as well. Keep to that when adding a
// shot in the middle.
void rigStates (std::vector<Shot>& shots)
{
    {
        // Processor before editor in each of the two scopes, so the editor goes first when the
        // scope closes.
        auto processor = rigProcessor (true);
        auto editor = rigEditor (*processor, 1482, 540);
        shots.push_back ({ "rig-wide", "Rig editor at its design size, COMP and DRIVE in the strip", snapshot (*editor) });
        // A component counts as showing in JUCE only when it sits in a window on the desktop, so
        // the editor gets a window for the playing shot. It is taken down again afterwards, and
        // the remaining shots are drawn without one.
        editor->addToDesktop (0);
        editor->setVisible (true);
        playThrough (*processor, 2.0);
        shots.push_back ({ "rig-playing", "The rig program while a guitar plays into it (48 kHz, no device pack installed)", snapshot (*editor) });
        editor->removeFromDesktop();
        // Exactly half of 1482 x 540, so the proportions stay the same and only the scale changes.
        editor->setSize (741, 270);
        shots.push_back ({ "rig-wide-half-scale", "The same window at its smallest, half scale", snapshot (*editor) });
        editor->setSize (1482, 540);

        // Each station is switched back on right after its shot, so a picture shows just one
        // station off.
        for (size_t i = 0; i < std::size (stationOnIds); ++i)
        {
            set (*processor, stationOnIds[i], 0.0f);
            shots.push_back ({ juce::String ("rig-off-") + stationTitles[i], juce::String (stationTitles[i]).toUpperCase() + " switched off",
                               snapshot (*editor) });
            set (*processor, stationOnIds[i], 1.0f);
        }
        for (const char* id : stationOnIds)
            set (*processor, id, 0.0f);
        shots.push_back ({ "rig-all-off", "Every station switched off", snapshot (*editor) });
        for (const char* id : stationOnIds)
            set (*processor, id, 1.0f);

        // The places are changed through parameters, and resized() is then called by hand so that
        // the strip is laid out for them at once, before the snapshot. Putting the values back
        // needs the same call, or later shots would keep the old layout.
        set (*processor, "delay_place", 1.0f);
        set (*processor, "reverb_place", 1.0f);
        editor->getFaceplate().resized();
        shots.push_back ({ "rig-delay-reverb-post", "DELAY and REVERB behind the cabinet", snapshot (*editor) });
        set (*processor, "delay_place", 0.0f);
        set (*processor, "reverb_place", 0.0f);
        editor->getFaceplate().resized();

        // Levels moving, a clip, a raised input trim and its ruler shown as during a drag.
        processor->meters.inputLevelDb = -9.0f;
        // Written straight into the processor's meters. No audio is processed between here and the
        // snapshot, so nothing overwrites the values.
        processor->meters.outputLevelDb = -2.5f;
        processor->meters.outputClip = true;
        // set() wants 0 to 1, so the parameter's own range turns 4.5 into that first.
        set (*processor, "in_trim", processor->getParameterTree().getParameter ("in_trim")->convertTo0to1 (4.5f));
        // The columns take the new levels in their timer callbacks, and the message loop isn't
        // running here. Eight ticks by hand do that work without any waiting.
        for (int i = 0; i < 8; ++i)
        {
            editor->getInColumn().timerCallback();
            editor->getOutColumn().timerCallback();
        }
        editor->getInRuler().setVisible (true);
        shots.push_back ({ "rig-levels-and-trim", "Levels, a held peak, the output clip lamp and the input ruler during a trim drag",
                           snapshot (*editor) });
        editor->getInRuler().setVisible (false);
        // The lamp and the ruler belong to the shot above only; both are put back before the menus
        // are opened.
        processor->meters.outputClip = false;

        // The editor has no window at this point, so isShowing() would be false for all its
        // blocks. isVisible() asks only for a block's own flag, which doesn't depend on a window.
        editor->getFaceplate().isBlockShowing = [] (juce::Component& block) { return block.isVisible(); };
        if (auto* time = processor->getParameterTree().getParameter ("delay_time_ms"))
            time->setValueNotifyingHost (time->convertTo0to1 (437.0f));
        for (const char* station : { "COMP", "DELAY", "REVERB", "CAB IR" })
        {
            // A new catcher for each station, so a station that opens no menu gives no shot
            // instead of the menu of the station before it.
            MenuCatcher catcher;
            editor->getFaceplate().openMenu (station);
            // For example "CAB IR" becomes "menu-station-cab-ir", which is also the name of the
            // PNG file.
            const auto name = "menu-station-" + juce::String (station).toLowerCase().replaceCharacter (' ', '-');
            addMenu (shots, name, juce::String (station) + " station menu, submenus opened", catcher);
        }
        // The strip may have no such button; then this picture is left out.
        if (auto* button = editor->getLayoutStrip().getChecklistButton())
        {
            MenuCatcher checklist;
            editor->showChecklist (*button);
            addMenu (shots, "menu-in-the-strip", "The checklist of optional blocks", checklist);
        }
    }
    {
        // A second rig, since COMP and DRIVE are taken out before the editor is made. The widths
        // 884 and 1188 are the two ends of this strip's range at a height of 540.
        auto processor = rigProcessor (false);
        auto editor = rigEditor (*processor, 884, 540);
        shots.push_back ({ "rig-narrow", "Rig editor without COMP and DRIVE, at its narrowest", snapshot (*editor) });
        editor->setSize (1188, 540);
        shots.push_back ({ "rig-narrow-stretched", "The same strip stretched to its widest aspect", snapshot (*editor) });
    }
}

void menuStates (std::vector<Shot>& shots)
{
    // Declared ahead of the frames because two of them attach to its parameter and must be gone
    // before it is.
    ParameterHost host ({ "fx_on" });
    {
        BlockFrame bound ("Delay", 1);
        // This attachment is the only difference from the `loose` frame below, so the two menu
        // shots show what a bound parameter adds to the menu.
        bound.attachPower (*host.tree.getParameter ("fx_on"));
        MenuCatcher catcher;
        // The call goes to the catcher's hook, so it returns without a window or a choice.
        bound.showPowerMenu ({ 0, 0 });
        addMenu (shots, "menu-power", "Power menu of a block with an on switch", catcher);
    }
    {
        BlockFrame loose ("Delay", 1);
        MenuCatcher catcher;
        loose.showPowerMenu ({ 0, 0 });
        addMenu (shots, "menu-power-unbound", "Power menu of a block without a parameter", catcher);
    }
    {
        BlockFrame frame ("Reverb", 1);
        frame.setSize (240, 160);
        frame.attachPower (*host.tree.getParameter ("fx_on"));
        // The frame already has its size here, as the picture takes its own size from it.
        StripPicture picture (frame);
        shots.push_back ({ "block-frame-switch-on", "A block frame with its power switch, on", snapshot (picture) });
        // Switched through the parameter and not through the frame, so the second shot shows the
        // frame following its attachment. The same picture object is drawn twice.
        host.tree.getParameter ("fx_on")->setValueNotifyingHost (0.0f);
        shots.push_back ({ "block-frame-switch-off", "The same block switched off", snapshot (picture) });
    }
}

// The block kit: knobs in both forms and with their value fields, and voicing selectors.
class KitSheet : public BlockFrame
{
public:
    // `volume` feeds both the readout and the fader of the level columns. It is held by reference,
    // so the ParameterHost must outlive the sheet.
    explicit KitSheet (juce::RangedAudioParameter& volume) : BlockFrame ("Block kit", 1), readout (volume)
    {
        // Fixed peaks take the place of a processor's meters, which lets the sheet be drawn
        // without any audio.
        columns.inPeak = [] { return 0.35f; };
        columns.outPeak = [] { return 0.7f; };
        columns.attachOutFader (volume);
        // Ticks by hand, as no message loop runs between building the sheet and drawing it.
        for (int i = 0; i < 4; ++i)
            columns.timerCallback();
        addAndMakeVisible (columns);
        addAndMakeVisible (readout);
        setHasPowerButton (false);
        // The first three knobs share a range of 0 to 10 and stand at 0, 3.5 and 10: both ends and
        // a point between. The fourth is set up apart, with a range of -12 to 12.
        const float values[] = { 0.0f, 0.35f, 1.0f };
        for (int i = 0; i < 3; ++i)
        {
            auto& knob = knobs[static_cast<size_t> (i)];
            // Range first, then value: a slider limits a value to the range it has at that moment.
            knob.setRange (0.0, 10.0);
            knob.setValue (values[i] * 10.0f);
            addAndMakeVisible (knob);
        }
        // One trait or pair of traits to a knob, so each form can be told apart on the sheet: knob
        // 1 has the gradient arc, knob 2 the value field without the centre value, knob 3 the
        // column form.
        knobs[1].gradientArc = true;
        knobs[2].setShowValueField (true);
        knobs[2].showCentreValue = false;
        knobs[3].setRange (-12.0, 12.0);
        knobs[3].setValue (4.0);
        knobs[3].setColumn (true);
        knobs[3].setShowValueField (true);
        addAndMakeVisible (knobs[3]);

        boxed.items = { { "Clean", 0, false }, { "Crunch", 2, false }, { "Lead", 4, true } };
        boxed.selected = 1;
        boxed.fontHeight = 11.0f;
        pill.items = { { "Plate", 1, false } };
        pill.boxed = false;
        pill.fontHeight = 11.0f;
        // Twenty-eight characters at 16 px, and layoutBody() gives this selector a fixed 120 px,
        // while the other two get their idealWidth(). It shows what happens to a name with too
        // little room.
        longName.items = { { "Brown sound deluxe overdrive", 3, false } };
        longName.fontHeight = 16.0f;
        for (auto* selector : { &boxed, &pill, &longName })
            addAndMakeVisible (*selector);
        // Comes last because the size brings the layout with it, and that asks the selectors for
        // widths which depend on the items and font heights set above.
        setSize (640, 220);
    }

    // Fixed offsets from the left of the body: three knobs 80 px wide at a step of 90, the column
    // knob at 280, the selectors from 350, the readout and level columns from 470 to 534. The
    // sheet is 640 wide, so a new item fits on the right without moving the others.
    void layoutBody (juce::Rectangle<int> body) override
    {
        for (int i = 0; i < 3; ++i)
            knobs[static_cast<size_t> (i)].setBounds (body.getX() + i * 90, body.getY() + 8, 80, 107);
        knobs[3].setBounds (body.getX() + 280, body.getY() + 4, 46, 150);
        boxed.setBounds (body.getX() + 350, body.getY() + 10, boxed.idealWidth(), 22);
        pill.setBounds (body.getX() + 350, body.getY() + 44, pill.idealWidth(), 20);
        longName.setBounds (body.getX() + 350, body.getY() + 76, 120, 26);
        columns.setBounds (body.getX() + 500, body.getY() + 4, 26, 104);
        readout.setBounds (body.getX() + 470, body.getY() + 120, 64, 16);
    }

private:
    // The constructor and layoutBody() reach the knobs by index, and index 3 is the column knob,
    // so the order here must stay in step with both.
    std::array<Knob, 4> knobs { Knob ("Gain", theme::orange, 11), Knob ("Tone", theme::violet, 0), Knob ("Mix", theme::lilac, 0),
                                Knob ("Volume", theme::orange, 0) };
    VoicingSelector boxed, pill, longName;
    LevelColumns columns;
    LevelReadout readout;
};

void kitStates (std::vector<Shot>& shots)
{
    // No switch parameters are asked for: the sheet needs only the host's volume.
    ParameterHost host ({});
    KitSheet sheet (*host.volume);
    StripPicture picture (sheet);
    shots.push_back ({ "block-kit", "Knobs (stepped, gradient arc, value field, column), voicing selectors, level columns and readout",
                       snapshot (picture) });
}

// One block of the rig's strip on the editor's ground, at its own size or another width.
void addBlock (std::vector<Shot>& shots, FaceplateView& strip, const char* station, int width, const juce::String& name,
               const juce::String& caption)
{
    // A station that isn't in this strip gives null and no shot, so callers may name stations
    // without checking first.
    auto* block = strip.blockFor (station);
    if (block == nullptr)
        return;
    // The block stays a child of the strip and is only widened for the picture. Its bounds are
    // restored at the end, so the strip's layout is unchanged for the next shot.
    const auto kept = block->getBounds();
    if (width > 0)
        block->setSize (width, block->getHeight());
    // Drawn into an image of its own with the same 10 px margin as StripPicture. Putting the block
    // into a StripPicture would take it out of the strip, since a component has one parent.
    juce::Image image (juce::Image::ARGB, block->getWidth() + 20, block->getHeight() + 20, true);
    {
        // The inner scope ends the Graphics object before the image is handed on, so all drawing
        // is finished by then.
        juce::Graphics g (image);
        g.fillAll (theme::ground);
        g.drawImageAt (snapshot (*block), 10, 10);
    }
    shots.push_back ({ name, caption, image });
    block->setBounds (kept);
}

// Plays plucked notes through the rig so the compressor's history has something to show.
void playPlucks (AmpProcessor& processor)
{
    // Prepares for blocks of 256, in place of the 512 of rigProcessor(). The run is 500 blocks or
    // 128000 samples, about 2.7 s.
    processor.prepareToPlay (48000.0, 256);
    // Set before the first block, so the whole phrase is processed with the graph marked as shown.
    // It isn't cleared afterwards.
    processor.compGraphShown = true;
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    long t = 0;
    for (int block = 0; block < 500; ++block)
    {
        // t counts on across blocks, so neither the sine nor the pluck rhythm jumps at a block's
        // edge.
        for (int i = 0; i < 256; ++i, ++t)
        {
            // A pluck every 24000 samples. The sixth falls at sample 120000, so the run stops 8000
            // samples or 0.17 s later, while that note is still sounding at 0.7 * e^-0.83, about
            // 0.3.
            const float sincePluck = static_cast<float> (t % 24000) / 48000.0f;
            const float v = 0.7f * std::exp (-5.0f * sincePluck) * std::sin (0.03f * static_cast<float> (t));
            buffer.setSample (0, i, v);
            buffer.setSample (1, i, v);
        }
        processor.processBlock (buffer, midi);
    }
    processor.releaseResources();
}

// Three rounds over the same four blocks: live levels at three widths, extreme values, switched
// off. The strip stands alone, without an editor and without a running message loop, so refresh()
// has to do what the blocks' timers would.
void effectBlockStates (std::vector<Shot>& shots)
{
    auto processor = rigProcessor (true);
    for (const char* id : { "gate_on", "comp_on", "drive_on", "limiter_on" })
        set (*processor, id, 1.0f);
    // Must come before the meters are set by hand below, because processing audio would write its
    // own values over them.
    playPlucks (*processor);
    FaceplateView strip (*processor);
    strip.setSize (1386, 412);
    auto& tree = processor->getParameterTree();
    auto setReal = [&tree] (const char* id, float v) {
        if (auto* p = tree.getParameter (id))
            p->setValueNotifyingHost (p->convertTo0to1 (v));
    };
    // Carries the current meters and histories into the blocks. Call it after a change to the
    // meters or switches and before the snapshot. Blocks that are absent or of another type fail
    // the cast and are passed over.
    auto refresh = [&strip, &processor] {
        processor->meters.inputLevelDb = -20.0f;
        for (const char* station : { "GATE", "LIMIT" })
            if (auto* guard = dynamic_cast<GuardBlock*> (strip.blockFor (station)))
                guard->getLamp().poll();
        if (auto* comp = dynamic_cast<CompBlock*> (strip.blockFor ("COMP")))
        {
            // Fetches what playPlucks() left in the compressor's history; the notes were played
            // before this strip even existed.
            comp->getGraph().pullHistory();
            comp->getGrColumn().poll (true);
        }
        // The level columns work in timer steps, so they get four of them for each refresh.
        if (auto* drive = dynamic_cast<DriveBlock*> (strip.blockFor ("DRIVE")))
            for (int i = 0; i < 4; ++i)
                drive->getLevels().timerCallback();
    };

    // Lamps half lit with the activity dot, drive levels moving.
    processor->meters.gateGainDb = -20.0f;
    // With the other values set here this gives a half-way picture: gate at -20 dB, limiter
    // pulling 3 dB, drive peaks at 0.25 and 0.4. The extreme round goes to -60, -9 and full scale.
    processor->meters.gateCutWhilePlaying = true;
    processor->meters.limiterReductionDb = -3.0f;
    processor->meters.limiterActive = true;
    processor->meters.driveInPeak = 0.25f;
    processor->meters.driveOutPeak = 0.4f;
    refresh();
    for (const auto& [station, name] : { std::pair<const char*, const char*> { "GATE", "gate" }, { "LIMIT", "limit" }, { "DRIVE", "drive" },
                                         { "COMP", "comp" } })
    {
        auto* block = strip.blockFor (station);
        if (block == nullptr)
            continue;
        // Read once before the shots. addBlock() restores the bounds each time, so both other
        // widths are derived from the design width: 200 px would give 150 and 300.
        const int w = block->getWidth();
        addBlock (shots, strip, station, 0, juce::String ("block-") + name, juce::String (station) + " at its design size, with live levels");
        addBlock (shots, strip, station, w * 3 / 4, juce::String ("block-") + name + "-narrow", juce::String (station) + " narrowed to 3/4");
        addBlock (shots, strip, station, w * 3 / 2, juce::String ("block-") + name + "-wide", juce::String (station) + " widened to 3/2");
    }

    // Extreme values.
    setReal ("gate_threshold", -30.0f);
    // These are plain units, which setReal() converts through each parameter's range. The switches
    // are still on, so the blocks are drawn active at these values.
    setReal ("limiter_ceiling", -3.0f);
    setReal ("drive_gain", 10.0f);
    setReal ("drive_tone", 0.0f);
    setReal ("drive_volume", 12.0f);
    setReal ("comp_threshold", -48.0f);
    setReal ("comp_ratio", 10.0f);
    setReal ("comp_character", 4.0f);
    setReal ("comp", 0.0f);
    processor->meters.gateGainDb = -60.0f;
    processor->meters.limiterReductionDb = -9.0f;
    processor->meters.driveInPeak = 1.0f;
    processor->meters.driveOutPeak = 1.0f;
    refresh();
    for (const auto& [station, name] : { std::pair<const char*, const char*> { "GATE", "gate" }, { "LIMIT", "limit" }, { "DRIVE", "drive" },
                                         { "COMP", "comp" } })
        addBlock (shots, strip, station, 0, juce::String ("block-") + name + "-extreme",
                  juce::String (station) + " at extreme values (COMP: mix 0 dims the graph)");

    // Only the switches change. The extreme values stay, so the "off" pictures show the knobs
    // where the round before left them.
    for (const char* id : { "gate_on", "comp_on", "drive_on", "limiter_on" })
        set (*processor, id, 0.0f);
    refresh();
    for (const auto& [station, name] : { std::pair<const char*, const char*> { "GATE", "gate" }, { "LIMIT", "limit" }, { "DRIVE", "drive" },
                                         { "COMP", "comp" } })
        addBlock (shots, strip, station, 0, juce::String ("block-") + name + "-off", juce::String (station) + " switched off");
}

// The bass strip's own blocks with the test bass product, the chorus trace running.
void bassBlockStates (std::vector<Shot>& shots)
{
    // The bass blocks exist only for a product that declares them, hence the test product in place
    // of the rig.
    AmpProcessor processor (bassProduct());
    auto& tree = processor.getParameterTree();
    auto setReal = [&tree] (const char* id, float v) {
        if (auto* p = tree.getParameter (id))
            p->setValueNotifyingHost (p->convertTo0to1 (v));
    };
    // The "present" switches are set before the strip is built, so its first layout already has
    // these blocks in it.
    for (const char* id : { "octave_on", "chorus_on", "octave_present", "chorus_present", "filter_present" })
        setReal (id, 1.0f);
    setReal ("octave", 0.4f);
    setReal ("octave_tone_hz", 160.0f);
    setReal ("chorus", 0.6f);
    setReal ("chorus_rate_hz", 1.2f);
    FaceplateView strip (processor);
    strip.setSize (1386, 600);
    setReal ("filter_on", 1.0f);
    setReal ("filter", 0.5f);
    // These come back null if a block is absent or of another type. Audio is played only if both
    // CHORUS and ENVELOPE were found; the scope is optional within that.
    auto* chorus = dynamic_cast<ChorusBlock*> (strip.blockFor ("CHORUS"));
    auto* envelope = dynamic_cast<FilterBlock*> (strip.blockFor ("ENVELOPE"));
    auto* octave = dynamic_cast<GuardBlock*> (strip.blockFor ("OCTAVE"));
    // OCTAVE is a GuardBlock like GATE and LIMIT, and its picture is the block's body, so two
    // casts are needed to reach it.
    auto* scope = octave != nullptr ? dynamic_cast<OctaveScope*> (octave->getBody()) : nullptr;
    if (chorus != nullptr && envelope != nullptr)
    {
        processor.prepareToPlay (48000.0, 256);
        // The traces are brought up to date once before the phrase and again after it, as no timer
        // runs here to do so while the blocks are processed.
        chorus->getPicture().refresh (true);
        envelope->getCurve().syncTrace (true);
        if (scope != nullptr)
            scope->refresh (true);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        // 100 blocks of 256 are 25600 samples, about 0.53 s. At the 1.2 Hz set above, the chorus
        // goes through some 0.64 of a cycle in that time.
        for (int block = 0; block < 100; ++block)
        {
            // The phase comes from the sample's number in the whole run, so the steady tone of
            // about 153 Hz has no steps between blocks.
            for (int i = 0; i < 256; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, 0.3f * std::sin (0.02f * static_cast<float> (block * 256 + i)));
            processor.processBlock (buffer, midi);
        }
        chorus->getPicture().refresh (true);
        envelope->getCurve().syncTrace (true);
        if (scope != nullptr)
            scope->pull();
        processor.releaseResources();
    }
    for (const auto& [station, name] : { std::pair<const char*, const char*> { "OCTAVE", "octave" }, { "ENVELOPE", "envelope" }, { "CHORUS", "chorus" } })
    {
        auto* block = strip.blockFor (station);
        if (block == nullptr)
            continue;
        // The design width, kept because both other widths are worked out from it.
        const int w = block->getWidth();
        addBlock (shots, strip, station, 0, juce::String ("block-") + name, juce::String (station) + " of the bass strip");
        addBlock (shots, strip, station, w * 3 / 4, juce::String ("block-") + name + "-narrow", juce::String (station) + " narrowed to 3/4");
        addBlock (shots, strip, station, w * 3 / 2, juce::String ("block-") + name + "-wide", juce::String (station) + " widened to 3/2");
    }
    // From here on nothing is played: the shots show what the parameters alone do to the blocks
    // and their response pictures.
    setReal ("octave", 1.0f);
    setReal ("octave_tone_hz", 500.0f);
    setReal ("chorus", 1.0f);
    setReal ("chorus_rate_hz", 5.0f);
    setReal ("chorus_crossover_hz", 500.0f);
    addBlock (shots, strip, "OCTAVE", 0, "block-octave-extreme", "OCTAVE at full mix and the highest tone");
    addBlock (shots, strip, "CHORUS", 0, "block-chorus-extreme", "CHORUS at full mix, fastest rate, highest crossover");
    // Range 2, direction 1 and mode 1 are choices, not amounts: High, downwards and band-pass, as
    // the caption lists them.
    setReal ("filter", 1.0f);
    setReal ("filter_range", 2.0f);
    setReal ("filter_direction", 1.0f);
    setReal ("filter_mode", 1.0f);
    setReal ("filter_resonance", 12.0f);
    setReal ("filter_release_ms", 1000.0f);
    addBlock (shots, strip, "ENVELOPE", 0, "block-envelope-extreme", "ENVELOPE at full amount, High range going down, band-pass, most resonance");
    // Amount 0 with the switch still on is a state of its own, drawn before the switch goes off,
    // so the dimmed picture can be compared with the "off" one. The extreme settings above aren't
    // undone.
    setReal ("filter", 0.0f);
    addBlock (shots, strip, "ENVELOPE", 0, "block-envelope-idle", "ENVELOPE with no amount: flat response, the picture dimmed");
    setReal ("filter_on", 0.0f);
    addBlock (shots, strip, "ENVELOPE", 0, "block-envelope-off", "ENVELOPE switched off");
    setReal ("chorus", 0.0f);
    addBlock (shots, strip, "CHORUS", 0, "block-chorus-idle", "CHORUS with no mix: the picture dimmed, the dots at the centre");
    setReal ("octave_on", 0.0f);
    setReal ("chorus_on", 0.0f);
    addBlock (shots, strip, "OCTAVE", 0, "block-octave-off", "OCTAVE switched off");
    addBlock (shots, strip, "CHORUS", 0, "block-chorus-off", "CHORUS switched off");
}

// Two separate things: first a strip over bare parameters, with no processor at all, then the full
// editor over a real processor with the test bass product.
void bassStates (std::vector<Shot>& shots)
{
    // No product of this system is a bass product; this record is the rig's, marked bass.
    Product bass = rigProduct();
    // `bass` is a copy, so the mark doesn't reach the rig's own record, which other parts use.
    bass.isBass = 1;
    // The strip looks its parameters up in this tree, so the list has to hold the "present"
    // switches of the optional blocks as well as the "on" switches.
    ParameterHost host ({ "octave_present", "filter_present", "chorus_present", "delay_present", "reverb_present", "gate_on",
                          "comp_on", "octave_on", "filter_on", "preamp_on", "chorus_on", "delay_on", "reverb_on", "cab_on",
                          "limiter_on" });
    // Asked with the tree at its starting values, that is with all the optional blocks in. The
    // width then stays the same for the second picture, where four of them are out.
    const int width = stations::minimumWidth (bass, host.tree) - 96;
    FaceplateView strip (bass, host.tree);
    strip.setSize (width, 588);
    StripPicture picture (strip);
    shots.push_back ({ "bass-strip", "Bass test product: three rows, every optional block in", snapshot (picture) });

    // REVERB is the one left in.
    for (const char* id : { "octave_present", "filter_present", "chorus_present", "delay_present" })
        host.tree.getParameter (id)->setValueNotifyingHost (0.0f);
    // Lays the rows out again at once for the changed switches; the strip's size hasn't changed,
    // so no setSize() would do it.
    strip.resized();
    shots.push_back ({ "bass-strip-few", "Bass test product with only REVERB of the optional blocks", snapshot (picture) });

    // The whole editor of the bass test product, with its blocks' parameters: the
    // processor runs its bass chain and every bass block shows its panel.
    AmpProcessor processor (devtools::bassProduct());
    // Made before anything has been awaited, so the cabinet is on show at once only if the
    // process's cache already holds it. That is why this part asks for firstCabinets in the table.
    std::unique_ptr<AmpEditor> editor (dynamic_cast<AmpEditor*> (processor.createEditor()));
    // Both measures come from the editor itself, so the shot follows if the bass layout's needs
    // change.
    editor->setSize (editor->getMinimumWidth() + 4, editor->designHeight());
    shots.push_back ({ "bass-editor", "Bass test product: the editor at its 712 px design height", snapshot (*editor) });
}

// Takes the value in the parameter's own unit and turns it into 0 to 1 with the parameter's range:
// 2000 for "delay_time_ms" means 2000 ms, whereas set() would need the matching fraction. Unknown
// ids are ignored, as in set().
void setPlain (AmpProcessor& processor, const char* id, float value)
{
    if (auto* p = processor.getParameterTree().getParameter (id))
        p->setValueNotifyingHost (p->convertTo0to1 (value));
}

// The DELAY block as the standalone rig shows it (with TAP), its picture swelling with a
// played burst, in its main states; then loose blocks at narrow and wide sizes.
void delayStates (std::vector<Shot>& shots)
{
    // JUCE gives this type to the processor constructed next, so it must be set before
    // rigProcessor() and reset straight after. Left standing, it would make later processors on
    // this thread believe they run standalone too.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    auto processor = rigProcessor (true);
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    auto editor = rigEditor (*processor, 1482, 540);
    // Without a DELAY block the whole part ends here and gives no shots.
    auto* block = dynamic_cast<DelayBlock*> (editor->getFaceplate().blockFor ("DELAY"));
    if (block == nullptr)
        return;
    // The editor has no window in this part, so the test for a visible picture is answered with a
    // plain yes.
    block->isPictureShowing = [] { return true; };
    setPlain (*processor, "delay_on", 1.0f);
    setPlain (*processor, "delay_mix", 40.0f);
    setPlain (*processor, "delay_offset", 8.0f);

    // A few beats of a plucked tone, so the echoes of loud moments swell.
    processor->prepareToPlay (48000.0, 480);
    // 480 samples are 10 ms at 48 kHz, so the three blocks of a tick stand for 30 ms and the 60
    // ticks for 1.8 s.
    juce::AudioBuffer<float> buffer (2, 480);
    juce::MidiBuffer midi;
    for (int tick = 0; tick < 60; ++tick)
    {
        // The tone is written in ticks 0 and 1 out of every 15 and silence in the rest, which puts
        // a pluck at ticks 0, 15, 30 and 45, or every 450 ms.
        const float level = tick % 15 < 2 ? 0.8f : 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 480; ++i)
                buffer.setSample (ch, i, level * std::sin (0.06f * static_cast<float> (i)));
        for (int k = 0; k < 3; ++k)
            processor->processBlock (buffer, midi);
        // One history step for each 30 ms of audio, called directly because the block's timer
        // doesn't run here.
        block->advanceHistory();
    }
    processor->releaseResources();
    shots.push_back ({ "delay-on", "DELAY at its design size in the strip, synced to 1/4 at 120 BPM, echoes swelling after plucks",
                       snapshot (*block) });

    setPlain (*processor, "delay_on", 0.0f);
    // Only the switch differs from the shot before, and it goes back on for the extremes.
    shots.push_back ({ "delay-off", "DELAY switched off", snapshot (*block) });
    setPlain (*processor, "delay_on", 1.0f);

    // The picture follows the time the stage runs with: let the stage glide to the new values.
    auto settle = [&processor, &buffer, &midi] {
        // 200 blocks of 480 samples are 2 s, as long as the longest delay time set below. Call
        // this after changing the time and before the snapshot, or the picture would still be on
        // its way from the old value.
        processor->prepareToPlay (48000.0, 480);
        buffer.clear();
        for (int i = 0; i < 200; ++i)
            processor->processBlock (buffer, midi);
        processor->releaseResources();
    };
    // With sync off the time in ms counts; with it on, the note value does.
    setPlain (*processor, "delay_sync", 0.0f);
    setPlain (*processor, "delay_time_ms", 20.0f);
    for (const auto& [id, v] : { std::pair { "delay_mix", 100.0f }, { "delay_repeats", 100.0f }, { "delay_dark", 100.0f }, { "delay_offset", -30.0f } })
        setPlain (*processor, id, v);
    settle();
    // The flash is a passing state of the TAP button. It is set by hand for this one shot and
    // cleared before the next.
    block->tap.flash = 1.0f;
    shots.push_back ({ "delay-extreme-high", "FREE at 20 ms, MIX, REPS and DARK full, OFFSET -30 (the picture follows the stage's time), TAP flashing",
                       snapshot (*block) });
    block->tap.flash = 0.0f;
    setPlain (*processor, "delay_time_ms", 2000.0f);
    for (const auto& [id, v] : { std::pair { "delay_mix", 0.0f }, { "delay_repeats", 0.0f }, { "delay_dark", 0.0f }, { "delay_offset", 30.0f } })
        setPlain (*processor, id, v);
    settle();
    shots.push_back ({ "delay-extreme-low", "FREE at 2000 ms, MIX, REPS and DARK at 0, OFFSET +30", snapshot (*block) });
    // The field must be in its editing state during the snapshot only; endEdit() closes it before
    // the menu is opened.
    block->timeField.beginEdit();
    shots.push_back ({ "delay-time-typing", "The time field after a double-click, ready for a typed value", snapshot (*block) });
    block->timeField.endEdit();

    {
        MenuCatcher catcher;
        block->showTimeMenu();
        addMenu (shots, "menu-delay-time", "The DELAY time menu (standalone: no TEMPO section)", catcher);
    }

    // Loose blocks over the same parameters, as a plug-in would show them (no TAP).
    setPlain (*processor, "delay_sync", 1.0f);
    // Back from the extremes to middle values, so the two widths can be compared on an ordinary
    // setting.
    setPlain (*processor, "delay_mix", 30.0f);
    setPlain (*processor, "delay_repeats", 55.0f);
    for (const auto& [name, width] : { std::pair { "delay-narrow", 190 }, { "delay-wide", 460 } })
    {
        // With `standalone` false and a fixed host tempo the block follows the host: at 98 BPM a
        // quarter note lasts about 612 ms.
        DelayBlock::Sources sources;
        sources.standalone = false;
        sources.hostBpm = [] { return 98.0f; };
        // Shares the processor's parameters with the block in the editor. Each loose block lives
        // for one pass, and the picture that borrows it is declared after it and so goes first.
        DelayBlock loose (processor->getParameterTree(), sources);
        loose.setSize (width, 200);
        StripPicture picture (loose);
        shots.push_back ({ name, juce::String ("DELAY ") + juce::String (width) + " px wide in a plug-in, following the host's 98 BPM",
                           snapshot (picture) });
    }
}

// The EQ picture over the chain's own EQ cascade, in a plain host (the amp block that
// carries it comes later): a shaped EQ with a hovered band, the flat EQ, both extremes, and
// narrow and wide sizes.
void eqCurveStates (std::vector<Shot>& shots)
{
    // The curve's function holds this by reference, so the cascade must be declared before the
    // curve and outlive it.
    dsp::EqCascade cascade;
    cascade.prepare (48000.0, 2);
    // -200 dB is the floor: a magnitude of 0 gives -200 and not minus infinity, so the curve has a
    // finite point at every frequency.
    EqCurve curve ([&cascade] (double hz) { return juce::Decibels::gainToDecibels (cascade.magnitudeAt (hz), -200.0); });

    // Draws curve and handles from the same settings, so the nodes lie where the response was
    // designed. The cascade is designed first, as the curve reads its response from it.
    auto show = [&] (const dsp::EqSettings& s) {
        cascade.design (s, true);
        curve.responseChanged();
        const juce::Colour nodes[] = { theme::eqNode[0], theme::eqNode[1], theme::eqNode[2], theme::eqNode[3], theme::eqNode[4] };
        // Without this the seven handles of the last call would stay beside the new ones.
        curve.handles.clear();
        const std::pair<double, double> gains[] = { { s.loHz, s.loDb }, { s.b1Hz, s.b1Db }, { s.b2Hz, s.b2Db }, { s.b3Hz, s.b3Db }, { s.hiHz, s.hiDb } };
        for (int i = 0; i < 5; ++i)
        {
            EqCurve::Handle h;
            h.hz = gains[i].first;
            h.db = gains[i].second;
            // The first and last handles move in gain only; the three between move in frequency
            // too.
            h.kind = i == 0 || i == 4 ? EqCurve::Handle::gainOnly : EqCurve::Handle::free;
            // Only index 3, band 3, can be hidden. It stays in the list with `shown` false, so the
            // handles after it keep their places.
            h.shown = i != 3 || s.b3On;
            h.colour = nodes[i];
            curve.handles.push_back (h);
        }
        // The two cut filters have a frequency and no gain, so `db` is left as it is in a new
        // Handle.
        for (const auto& [on, hz] : { std::pair { s.hpfOn, s.hpfHz }, { s.lpfOn, s.lpfHz } })
        {
            EqCurve::Handle h;
            h.hz = hz;
            h.kind = EqCurve::Handle::cut;
            h.shown = on;
            h.colour = theme::violet;
            curve.handles.push_back (h);
        }
    };
    // Hands the curve a made-up mouse event at p in its own coordinates, so hovering needs no real
    // pointer and no window.
    auto hoverAt = [&curve] (juce::Point<float> p) {
        const auto now = juce::Time::getCurrentTime();
        curve.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &curve,
                                           &curve, now, p, now, 1, false));
    };

    // Fields not set here keep their defaults, among them the frequencies of the first two bands.
    dsp::EqSettings shaped;
    shaped.hpfOn = true;
    shaped.hpfHz = 70.0;
    shaped.loDb = 3.0;
    shaped.b1Db = -4.5;
    shaped.b2Db = 5.0;
    shaped.b3On = true;
    shaped.b3Db = -9.0;
    shaped.b3Hz = 5200.0;
    shaped.hiDb = -2.0;
    shaped.lpfOn = true;
    shaped.lpfHz = 9000.0;

    // The size comes before hoverAt() below, because xForHz() and yForDb() turn values into pixels
    // of the current size.
    curve.setSize (560, 220);
    StripPicture picture (curve);
    show (shaped);
    hoverAt ({ static_cast<float> (curve.xForHz (shaped.b2Hz)), static_cast<float> (curve.yForDb (shaped.b2Db)) });
    shots.push_back ({ "eq-curve", "EQ picture, 560 x 220: high-pass, lows up, a cut at 400 Hz, band 2 hovered, a notch, the low-pass", snapshot (picture) });
    hoverAt ({ 0.0f, 0.0f }); // away from every handle
    show (dsp::EqSettings {});
    shots.push_back ({ "eq-curve-flat", "EQ picture of the flat EQ: cut filters off, band 3 hidden", snapshot (picture) });

    dsp::EqSettings high;
    high.hpfOn = high.lpfOn = true;
    // A cut's slope counts only if the cut is on, so both switches are set along with the 48 dB
    // slopes.
    high.hpfSlope = high.lpfSlope = 48;
    high.hpfHz = 300.0;
    high.lpfHz = 3000.0;
    high.loDb = high.b1Db = high.b2Db = high.hiDb = 15.0;
    high.b3On = true;
    high.b3Db = -15.0;
    show (high);
    shots.push_back ({ "eq-curve-extreme", "EQ picture at the extremes: 48 dB cuts at 300 Hz and 3 kHz, every gain at +15, band 3 at -15",
                       snapshot (picture) });

    // The curve changes size, not the picture around it, so the picture is set by hand to 20 px
    // more each way. The same goes for 900 x 260 below.
    curve.setSize (200, 110);
    picture.setSize (220, 130);
    show (shaped);
    shots.push_back ({ "eq-curve-narrow", "EQ picture at 200 x 110: only the frequency labels that fit, +-6 but no +-12", snapshot (picture) });
    curve.setSize (900, 260);
    picture.setSize (920, 280);
    shots.push_back ({ "eq-curve-wide", "EQ picture at 900 x 260", snapshot (picture) });
    picture.removeChildComponent (&curve);

    // The slope combos (a slope, the top of the list, an own text wider than the combo that
    // runs out to the left) and a pair name, on the block colour.
    struct Sheet : juce::Component
    {
        // The combos take their index or text from functions, so fixed answers are enough and no
        // parameters are needed: index 1 shows 12 DB and index 4 shows 48 DB.
        Sheet()
        {
            twelve.getIndex = [] { return 1; };
            steepest.getIndex = [] { return 4; };
            fingers.getText = [] { return juce::String ("FINGERS"); };
            pair.text = "LOW  100 HZ";
            // Three combos 70 px wide at x = 70, 160 and 250, which leaves 20 px between
            // neighbours.
            int x = 70;
            for (auto* c : { &twelve, &steepest, &fingers })
            {
                addAndMakeVisible (*c);
                c->setBounds (x, 10, 70, 22);
                x += 90;
            }
            // Lets the combo draw outside its own bounds. Otherwise JUCE would cut off the part of
            // the text that runs out past the left edge.
            fingers.setPaintingIsUnclipped (true);
            addAndMakeVisible (pair);
            pair.setBounds (10, 44, 300, 18);
            setSize (340, 72);
        }
        void paint (juce::Graphics& g) override { g.fillAll (theme::panel); }
        EqSection::SlopeCombo twelve, steepest, fingers;
        EqSection::PairName pair;
    } sheet;
    shots.push_back ({ "eq-slope-combos", "Slope combos (12 DB, 48 DB, an own text running out to the left) and a pair name", snapshot (sheet) });
}

// Plays 2 s of plucked low notes through the processor, calling `tick` every 1/30 s.
void playPlucks (AmpProcessor& processor, const std::function<void()>& tick)
{
    // Four blocks of 400 samples make 1600, which is exactly 1/30 s at 48 kHz, and 60 such ticks
    // make the 2 s.
    processor.prepareToPlay (48000.0, 400);
    juce::AudioBuffer<float> buffer (2, 400);
    juce::MidiBuffer midi;
    long n = 0;
    for (int t = 0; t < 60; ++t)
    {
        for (int k = 0; k < 4; ++k)
        {
            for (int i = 0; i < 400; ++i, ++n)
            {
                // Starts again from 0 every half second, which gives four plucks. Both partials,
                // 110 and 1320 Hz, complete whole cycles in that time, so the sine has no break
                // where a new pluck begins.
                const double s = static_cast<double> (n % 24000) / 48000.0;
                const auto x = static_cast<float> (0.4 * std::exp (-3.0 * s)
                                                   * (std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * s)
                                                      + 0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 1320.0 * s)));
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
            }
            processor.processBlock (buffer, midi);
        }
        // Runs on this thread after the four blocks are done, so the callback may read what they
        // produced, such as spectra, without audio being processed at the same moment.
        tick();
    }
    processor.releaseResources();
}

// A plain block that hosts the EQ section the way an amp block would: the picture on top,
// the cut controls beside it and the band knobs in a row underneath.
class EqHost : public BlockFrame
{
public:
    // No controls are added as children here; the host passes itself to setStandard() for that.
    // The standard, guitar or bass, is fixed for the life of the host.
    explicit EqHost (juce::AudioProcessorValueTreeState& tree, int standard = EqSection::guitar) : BlockFrame ("Amp", 0), section (tree)
    {
        section.setStandard (standard, *this);
    }

    void layoutBody (juce::Rectangle<int> body) override
    {
        // A fifth of the width but at most 80 px goes to the cut controls: a body 560 wide gives
        // 80, one 340 wide gives 68. This is taken off first, so the picture and the knobs share
        // what is left.
        auto cuts = body.removeFromRight (std::min (body.getWidth() / 5, 80));
        // 96 px are kept under the picture: a gap of 6 and 90 for the knobs. In a body lower than
        // that the picture gets a height of 0, not a negative one.
        const int picture = std::max (0, body.getHeight() - 96);
        section.curve.setBounds (body.removeFromTop (picture));
        body.removeFromTop (6);
        section.placeKnobs (body);
        const int rowH = 22;
        // Each call cuts 22 px off the top of `cuts`, so the order of the calls is the order on
        // screen. Both groups with their gaps need 4 + 66 + 12 + 66 = 148 px of height.
        auto row = [&] (juce::Component& c) { c.setBounds (cuts.removeFromTop (rowH).reduced (4, 0)); };
        cuts.removeFromTop (4);
        row (section.hpfLabel);
        row (section.hpfSwitch);
        row (section.hpfSlope);
        cuts.removeFromTop (12);
        row (section.lpfLabel);
        row (section.lpfSwitch);
        row (section.lpfSlope);
    }

    // Public so that the functions below can set the taps and pull the spectra.
    EqSection section;
};

void eqSectionStates (std::vector<Shot>& shots)
{
    auto processor = rigProcessor (false);
    auto& tree = processor->getParameterTree();
    // Adds the common prefix, so "lo_db" means "preamp_eq_lo_db". Values are in plain units.
    auto plain = [&tree] (const char* suffix, float v) {
        if (auto* p = tree.getParameter (juce::String ("preamp_eq_") + suffix))
            p->setValueNotifyingHost (p->convertTo0to1 (v));
    };
    EqHost host (tree);
    // The order is post, then pre, and the rate must be the 48000 that playPlucks() prepares with,
    // or the spectra would lie at the wrong frequencies.
    host.section.setTaps (processor->getPostEqTap(), processor->getPreEqTap(), [] { return 48000.0; });
    host.setHasPowerButton (false);
    host.setSize (560, 330);
    StripPicture picture (host);
    shots.push_back ({ "eq-section-flat", "EQ section in a plain host block: the flat EQ", snapshot (picture) });

    // lpf_slope is the number of a list entry, not a figure in dB: 3 stands for 24 dB/oct, and 4,
    // used for the extremes below, for 48. hpf_slope isn't set here and keeps its default of 12.
    for (const auto& [suffix, v] : { std::pair { "hpf_on", 1.0f }, { "hpf_hz", 90.0f }, { "lo_db", 3.5f }, { "b1_db", -4.0f }, { "b2_db", 5.5f },
                                     { "b3_on", 1.0f }, { "b3_db", -8.0f }, { "b3_hz", 5200.0f }, { "hi_db", -2.0f }, { "lpf_on", 1.0f },
                                     { "lpf_hz", 9000.0f }, { "lpf_slope", 3.0f } })
        plain (suffix, v);
    // The spectra are pulled 30 times a second while the notes play, since the section's own timer
    // isn't turned here. What was pulled last is what the shot shows.
    playPlucks (*processor, [&host] { host.section.pullSpectra(); });
    shots.push_back ({ "eq-section-shaped", "EQ section shaped: both cuts on (HPF 12, LPF 24 dB/oct), band 3 notching 5.2 kHz, "
                                            "spectra before (blue) and after (orange) the EQ of plucked notes", snapshot (picture) });

    // Builds on the shaped EQ: the cut filters and band 3 are still on, and only gains and slopes
    // change.
    for (const char* suffix : { "lo_db", "b1_db", "b2_db", "hi_db" })
        plain (suffix, 15.0f);
    plain ("b3_db", -15.0f);
    plain ("hpf_slope", 4.0f);
    plain ("lpf_slope", 4.0f);
    shots.push_back ({ "eq-section-extreme", "EQ section at the extremes: every gain +15, band 3 at -15, 48 dB/oct cuts", snapshot (picture) });

    // Host and picture are resized as a pair, the picture being 20 px larger both ways.
    host.setSize (340, 260);
    picture.setSize (360, 280);
    shots.push_back ({ "eq-section-narrow", "EQ section at 340 x 260", snapshot (picture) });
    host.setSize (820, 360);
    picture.setSize (840, 380);
    shots.push_back ({ "eq-section-wide", "EQ section at 820 x 360", snapshot (picture) });
    // Set on the block directly, as this host has neither a power button nor a parameter attached.
    host.setPower (false, false);
    shots.push_back ({ "eq-section-off", "EQ section in a block switched off", snapshot (picture) });
    picture.removeChildComponent (&host);
}

// The bass EQ in the same plain host, over the test bass product (the only record that
// declares the bass cut parameters): three bands, the low cut set by string count and the
// high cut by playing style.
void bassEqSectionStates (std::vector<Shot>& shots)
{
    AmpProcessor processor (bassProduct());
    // Built with the bass standard, over a product that declares bass_hpf and bass_lpf. The rig's
    // tree, used in the guitar version, wouldn't do.
    EqHost host (processor.getParameterTree(), EqSection::bass);
    host.section.setTaps (processor.getPostEqTap(), processor.getPreEqTap(), [] { return 48000.0; });
    host.setHasPowerButton (false);
    host.setSize (560, 330);
    StripPicture picture (host);
    shots.push_back ({ "eq-section-bass", "Bass EQ in a plain host block (test bass product): BASS, MIDDLE, TREBLE, the low cut on "
                                          "for 5 strings, the high cut off (FINGERS)",
                       snapshot (picture) });

    setPlain (processor, "bass_hpf", 1.0f); // 4 strings
    setPlain (processor, "bass_lpf", 1.0f); // slap
    setPlain (processor, "bass_lpf_on", 1.0f);
    for (const auto& [id, v] : { std::pair { "preamp_eq_lo_db", 4.0f }, { "preamp_eq_b1_db", -5.0f }, { "preamp_eq_hi_db", 6.0f } })
        setPlain (processor, id, v);
    // The same phrase as for the guitar EQ, so the two pictures can be set side by side.
    playPlucks (processor, [&host] { host.section.pullSpectra(); });
    shots.push_back ({ "eq-section-bass-slap", "Bass EQ shaped for slap on 4 strings: both cuts on, BASS +4, MIDDLE -5, TREBLE +6, "
                                               "spectra of plucked notes",
                       snapshot (picture) });
    picture.removeChildComponent (&host);
}

// Waits (running the message loop) until the reverb block's decay picture for the current
// setting has arrived from its worker.
void awaitPreview (ReverbBlock& block)
{
    // The count is taken on entry, so call this straight after the change, before the message loop
    // has run again: a picture that arrived earlier wouldn't be noticed. If no new picture is on
    // its way, the full 10 s go by and the function then returns normally.
    const int before = block.getPreview().deliveredCount();
    const auto until = juce::Time::getMillisecondCounter() + 10000;
    while (block.getPreview().deliveredCount() == before && juce::Time::getMillisecondCounter() < until)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    // A little more loop time after the first delivery, for whatever it has set off on this
    // thread.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}

// One block is taken through its states in order. Settings that alter the decay picture are
// followed by awaitPreview(), because that picture is worked out elsewhere and a snapshot taken at
// once would show the old one.
void reverbStates (std::vector<Shot>& shots)
{
    auto processor = rigProcessor (true);
    auto editor = rigEditor (*processor, 1482, 540);
    auto* block = dynamic_cast<ReverbBlock*> (editor->getFaceplate().blockFor ("REVERB"));
    if (block == nullptr)
        return;
    setPlain (*processor, "reverb_on", 1.0f);
    // Gives the newly made editor and the switch just set some loop time before the notes are
    // played.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    // As in delayStates(): no window is open, so the block is told that its picture is on show.
    block->isPictureShowing = [] { return true; };
    // The block's timer work is done by hand once in 1/30 s of audio, so its spectra follow the
    // notes.
    playPlucks (*processor, [block] { block->timerCallback(); });
    shots.push_back ({ "reverb-on", "REVERB at its design size in the strip: Plate, MIX 30%, spectra of plucked notes entering the reverb "
                                    "and of its tail, the decay of the setting and LOW CUT at 120 Hz",
                       snapshot (*block) });
    setPlain (*processor, "reverb_on", 0.0f);
    shots.push_back ({ "reverb-off", "REVERB switched off", snapshot (*block) });
    setPlain (*processor, "reverb_on", 1.0f);

    // The type is set alone and its picture awaited, then the other values with a wait of their
    // own. So each wait has a change of its own to wait for. The types used here are 0 Ambience, 2
    // Hall and 5 Modulated.
    setPlain (*processor, "reverb_type", 2.0f);
    awaitPreview (*block);
    for (const auto& [id, v] : { std::pair { "reverb_mix", 100.0f }, { "reverb_decay", 2.0f }, { "reverb_predelay", 100.0f }, { "reverb_hpf_hz", 500.0f } })
        setPlain (*processor, id, v);
    awaitPreview (*block);
    // The line is drawn differently while it is dragged. The flag takes the place of a real drag
    // and is cleared after the shot.
    block->picture.dragging = true;
    shots.push_back ({ "reverb-extreme-high", "Hall with MIX 100%, DECAY 2.0x, PRE 100 ms and LOW CUT at 500 Hz, its line held in a drag",
                       snapshot (*block) });
    block->picture.dragging = false;

    setPlain (*processor, "reverb_type", 0.0f);
    awaitPreview (*block);
    for (const auto& [id, v] : { std::pair { "reverb_mix", 5.0f }, { "reverb_decay", 0.5f }, { "reverb_predelay", 0.0f }, { "reverb_hpf_hz", 40.0f } })
        setPlain (*processor, id, v);
    awaitPreview (*block);
    shots.push_back ({ "reverb-extreme-low", "Ambience with MIX 5%, DECAY 0.5x and LOW CUT at 40 Hz", snapshot (*block) });

    setPlain (*processor, "reverb_type", 5.0f);
    setPlain (*processor, "reverb_mix", 40.0f);
    for (const auto& [name, width] : { std::pair { "reverb-narrow", 190 }, { "reverb-wide", 460 } })
    {
        // A new block asks for its own decay picture, so it is awaited here, after the size is set
        // and before the snapshot.
        ReverbBlock loose (processor->getParameterTree());
        loose.setSize (width, 200);
        awaitPreview (loose);
        StripPicture picture (loose);
        shots.push_back ({ name, juce::String ("REVERB ") + juce::String (width) + " px wide, Modulated", snapshot (picture) });
    }
}

// The CAB IR station loose at its design size: a factory response, a featured preset
// rendered, the user's IRs in their row with trim, the drop frame, a narrow block and
// its two menus. The IR files are written into this run's own data folder.
void cabinetStates (std::vector<Shot>& shots)
{
    // The steps build on each other: the factory response, then featured presets, then a user IR
    // with trim and cuts, whose state the menu and drop shots still show.
    auto processor = rigProcessor (true);
    // Drops any stored choice of a user IR from the state, so the first shot starts from the
    // factory response.
    processor->getParameterTree().state.removeProperty ("cab_ir_user", nullptr);
    set (*processor, "cab_on", 1.0f);
    CabinetBlock block (*processor);
    // An empty handler, so a refused file can't bring up a message in a run without anybody to
    // answer it.
    block.onRefused = [] (const juce::StringArray&) {};
    block.setSize (460, 210);
    StripPicture picture (block);
    shots.push_back ({ "cab-factory", "CAB IR playing a factory response: its title in the header, no slot lit", snapshot (picture) });

    const auto& featured = cabir::Presets::top12 (2);
    // Indices 0 and 5 become "cab-featured-1" and "cab-featured-6", as names and captions count
    // from 1.
    for (int i : { 0, 5 })
    {
        // Starts the change; the response is rendered in the background. The loop below turns the
        // message loop and ticks the block until it reports this entry, for 20 s at most. After
        // that the shot is taken as things stand.
        block.selectSlot (i);
        const auto until = juce::Time::getMillisecondCounter() + 20000;
        while (block.currentEntry() != i && juce::Time::getMillisecondCounter() < until)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            block.tick();
        }
        // One more tick once the entry has arrived, so the lamps and title are up to date. It also
        // covers the case where the loop above had nothing to wait for.
        block.tick();
        shots.push_back ({ "cab-featured-" + juce::String (i + 1), "Featured preset " + juce::String (i + 1) + " ("
                               + juce::String::fromUTF8 (featured[(size_t) i].name.c_str()) + ") rendered and lit in the featured row",
                           snapshot (picture) });
    }

    // The files must be there before rescanUserIrs(), and that before selectSlot(), or the slot
    // picked next would have no IR behind it.
    writeUserIrs (block.userIrFolder());
    block.rescanUserIrs();
    // Featured presets take slots 0 to size - 1 and one more slot follows them, so size + 1 is the
    // first in the user row. With 12 presets that is slot 13.
    block.selectSlot ((int) featured.size() + 1);
    // Feeds in the result that the trim menu would give for "200 MS - WET", so no menu has to be
    // opened. showTrimMenu() further down then shows that entry ticked.
    block.handleTrimResult (5);
    // Switches take set() with 0 or 1, the frequencies setPlain() with Hz.
    set (*processor, "cab_hpf_on", 1.0f);
    setPlain (*processor, "cab_hpf_hz", 90.0f);
    set (*processor, "cab_lpf_on", 1.0f);
    setPlain (*processor, "cab_lpf_hz", 6500.0f);
    block.tick();
    // The picture glides to twice the trim length.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (2500);
    shots.push_back ({ "cab-user-ir", "A user IR picked in the user row, trimmed to 200 ms, high-pass 90 Hz and low-pass 6.5 kHz",
                       snapshot (picture) });

    {
        MenuCatcher catcher;
        block.showIrMenu();
        addMenu (shots, "cab-ir-menu", "The IR menu: featured presets, BUILDER, then the user's IR folders", catcher);
    }
    {
        MenuCatcher catcher;
        block.showTrimMenu();
        addMenu (shots, "cab-trim-menu", "The trim menu with 200 MS - WET ticked", catcher);
    }

    // An empty list of files is enough for the frame. The drag is ended right after the shot, or
    // the frame would stay in the narrow one too.
    block.fileDragEnter ({}, 0, 0);
    shots.push_back ({ "cab-drop-hover", "Files dragged over the block: the drop frame", snapshot (picture) });
    block.fileDragExit ({});

    // Resized before the new picture is made, which measures it. Adding the block to `narrow` also
    // takes it out of the first picture, so that one can't be used any more.
    block.setSize (260, 190);
    StripPicture narrow (block);
    shots.push_back ({ "cab-narrow", "CAB IR 260 px wide: no title, no HPF/LPF labels", snapshot (narrow) });
}

void productStates (std::vector<Shot>& shots)
{
    for (const auto& entry : productRegistry)
    {
        // A fresh processor for each product, at its defaults. The editor is declared after it and
        // so destroyed before it, as JUCE demands.
        AmpProcessor processor (entry.getter());
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        juce::String caption = productName (entry.getter()) + " editor as it opens";
        // createEditor() may give null for a product without an editor. The generic one takes its
        // place so that the sheet still has a picture for each registered product.
        if (editor == nullptr)
        {
            // Products without their own editor yet: what a host shows instead.
            editor = std::make_unique<juce::GenericAudioProcessorEditor> (processor);
            caption = productName (entry.getter()) + ": no own editor yet, the host's generic view";
        }
        // The code becomes the file's name, so codes must differ in more than upper and lower
        // case.
        const auto name = "product-" + juce::String (entry.code).toLowerCase();
        shots.push_back ({ name, caption, snapshot (*editor) });
    }
}

// A loose device pack of one Linear capture (a delay and a gain), grouped by `family`.
void writeGalleryPack (const juce::File& devices, const juce::String& name, const juce::String& family, int lag, float gain)
{
    // `name` is used as the folder, the title and the rig id, and goes into the JSON as it stands,
    // so it must not hold quotes or backslashes.
    const auto folder = devices.getChildFile (name);
    folder.getChildFile ("models").createDirectory();
    juce::StringArray weights;
    // Eight weights, as many as the receptive_field below says, all 0 but the one at `lag`. Lag 1
    // with gain 0.5 gives 0,0.5,0,0,0,0,0,0. A lag outside 0 to 7 would leave only zeros and so
    // silence.
    for (int i = 0; i < 8; ++i)
        weights.add (i == lag ? juce::String (gain) : "0");
    folder.getChildFile ("models/amp.nam")
        .replaceWithText ("{\"version\":\"0.5.4\",\"architecture\":\"Linear\",\"sample_rate\":48000,"
                          "\"config\":{\"receptive_field\":8,\"bias\":false},\"weights\":["
                          + weights.joinIntoString (",") + "]}");
    // The family line is written only if there is one. Packs with the same family_id show up as
    // channels of one device; without it a pack stands by itself.
    folder.getChildFile ("rig.json")
        .replaceWithText ("{\"format\":\"toneset\",\"name\":\"" + name + "\",\"rig_id\":\"" + name + "\","
                          + (family.isNotEmpty() ? "\"family_id\":\"" + family + "\"," : juce::String())
                          + "\"chain\":[{\"kind\":\"nam\",\"slot\":\"amp\",\"circuit\":\"tube: 3, diode: 2\","
                            "\"gear\":{\"make\":\"Brightwell\",\"model\":\"" + name + "\"},"
                            "\"files\":[{\"file\":\"models/amp.nam\"}]}]}");
}

// A device with two selectors of its own: a three-way voice and an on/off mode.
void writeGallerySelectorPack (const juce::File& devices, const juce::String& name)
{
    // Writes a plain pack first for its folders and model file, then replaces its rig.json with
    // one that has controls.
    writeGalleryPack (devices, name, {}, 3, 0.6f);
    // One entry for each pair of settings, 3 voices times 2 modes = 6, such as Dark with OFF. All
    // name the same model file, so the switches work but the sound stays the same. The names must
    // match those under "controls" below.
    juce::StringArray files;
    for (const char* voice : { "Dark", "Normal", "Bright" })
        for (const char* mode : { "OFF", "ON" })
            files.add (juce::String ("{\"file\":\"models/amp.nam\",\"settings\":{\"Voice\":\"") + voice + "\",\"Mode\":\"" + mode
                       + "\"}}");
    devices.getChildFile (name).getChildFile ("rig.json")
        .replaceWithText ("{\"format\":\"toneset\",\"name\":\"" + name + "\",\"rig_id\":\"" + name + "\","
                          "\"chain\":[{\"kind\":\"nam\",\"slot\":\"amp\",\"circuit\":\"tube: 4\","
                          "\"gear\":{\"make\":\"Brightwell\",\"model\":\"" + name + "\"},"
                          "\"controls\":[{\"name\":\"Voice\",\"values\":[\"Dark\",\"Normal\",\"Bright\"]},"
                          "{\"name\":\"Mode\",\"values\":[\"OFF\",\"ON\"]}],"
                          "\"files\":[" + files.joinIntoString (",") + "]}]}");
}

// The AMP station alone: without any pack, with a one-channel device and with a device of
// two channels. The packs are written into this run's own folder and removed afterwards.
void ampStationStates (std::vector<Shot>& shots)
{
    // Builds a new panel for each shot, so it shows the device chosen at that moment and keeps
    // nothing from the shot before.
    auto shoot = [&shots] (AmpProcessor& processor, const juce::String& name, const juce::String& caption) {
        CapturedBlockPanel panel (processor, processor.getCapturedBlock(), "Amp", "preamp", 0, processor.getPostEqTap(),
                                  processor.getPreEqTap());
        panel.setBounds (0, 0, 900, 300);
        shots.push_back ({ name, caption, snapshot (panel) });
    };
    {
        // Must run before the packs are written, as this shot is about a station without any. The
        // scope ends this processor before the folder is filled.
        AmpProcessor processor (rigProduct());
        processor.timerCallback();
        shoot (processor, "amp-station-no-device", "AMP station with no device pack installed");
    }

    // Made from the rig's product name, so it is the folder in which the rig's processor looks for
    // its packs.
    const auto devices = device::DeviceLibrary::devicesFolder (productName (rigProduct()));
    devices.createDirectory();
    // "Plexi Lead" has no family and is a device with one channel; the two "Twin" packs share
    // theirs and form one device with two. The differing delays and gains make each pack a model
    // of its own.
    writeGalleryPack (devices, "Plexi Lead", {}, 0, 0.7f);
    writeGalleryPack (devices, "Twin Clean", "Twin", 1, 0.5f);
    writeGalleryPack (devices, "Twin Drive", "Twin", 2, 0.4f);
    writeGallerySelectorPack (devices, "Duo Switch");
    {
        // Constructed only now, with the packs already on disk, so that it finds them.
        AmpProcessor processor (rigProduct());
        processor.setRateAndBufferSizeDetails (48000.0, 256);
        processor.prepareToPlay (48000.0, 256);
        processor.timerCallback();
        juce::AudioBuffer<float> quiet (2, 256);
        juce::MidiBuffer midi;
        // Switching a device takes audio blocks, processor ticks and message loop time. Sixty
        // passes give it all three in turn, about 300 ms of loop and 320 ms of audio. The buffer
        // is cleared each time because the output is written back into it.
        auto settle = [&] {
            for (int i = 0; i < 60; ++i)
            {
                quiet.clear();
                processor.processBlock (quiet, midi);
                processor.timerCallback();
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            }
        };
        // Looks the pack up by title, so the shots don't depend on the order in which the library
        // lists the folders. An unknown title gives 0, the first pack.
        const auto packIndex = [&processor] (const juce::String& title) {
            const auto& packs = processor.getCapturedBlock().packs;
            for (int i = 0; i < packs.size(); ++i)
                if (packs.getReference (i).title == title)
                    return i;
            return 0;
        };
        // Each choice is followed by settle() and only then by the shot; without it the panel
        // could still show the device before.
        CapturedBlockPanel::selectChannel (processor, packIndex ("Plexi Lead"));
        settle();
        shoot (processor, "amp-station-device", "AMP station with a one-channel device: name, dial, BOOST, universal EQ");
        CapturedBlockPanel::selectChannel (processor, packIndex ("Twin Drive"));
        settle();
        shoot (processor, "amp-station-channels", "AMP station with a two-channel device: the channel lever on Drive");
        CapturedBlockPanel::selectChannel (processor, packIndex ("Duo Switch"));
        settle();
        shoot (processor, "amp-station-selectors", "AMP station with a device's own selectors: VOICE and MODE switches under the dial, named beside them");
        processor.releaseResources();
    }
    // Comes after the processor's scope has closed, so nothing is using the models any more. It
    // removes the whole folder, so that parts drawn later in the same process start without packs,
    // as the caption of "rig-playing" says.
    devices.deleteRecursively();
}
} // namespace

// Takes the full bounds at a scale of 1, so a picture has as many pixels as the component,
// whatever the screen's scaling. No window is needed, but the component must have a size.
juce::Image snapshot (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

namespace
{
// What a part's pictures show that the parts before it in the contact sheet made: the
// first-start cabinets of the rig and the bass rig in the process's cabinet cache (an editor
// opened then shows its cabinet at once), and the user's IRs the CAB IR station wrote.
enum Needs
{
    // These are bits, joined with | in the table and tested with & in renderGalleryPart(), so a
    // further need would take the value 4.
    nothingEarlier = 0,
    firstCabinets = 1,
    userIrs = 2,
};

// One row of the table. The last two members have defaults, so most rows give just a name and a
// function; a slow part must spell out its needs too, since the order is fixed.
struct Part
{
    const char* name;
    // Appends its shots to the vector and must not assume that it is empty or that another part
    // has run before.
    void (*draw) (std::vector<Shot>&);
    int needs = nothingEarlier;
    bool slow = false; // tens of seconds or more: started first
};

#if TONEWELL_SOLVANE_GALLERY
// The table holds functions that take only the vector, so the pose goes in as a template argument,
// which makes a separate function for each. A pose out of range then fails when the program is
// built, not when it runs.
template <int pose>
void solvaneWorldPose (std::vector<Shot>& shots)
{
    static_assert (pose < solvaneWorldPoses);
    solvaneWorldStates (pose, shots);
}
#endif

// The processors are thrown away at once; what stays is the cabinet in the process's cache, which
// an editor opened later finds ready. With the cache filled already, the wait is short.
void renderFirstCabinets()
{
    // Pointers to the two product records, so nothing is copied; both must outlive the loop, which
    // references handed out by these functions do.
    for (const auto* product : { &rigProduct(), &bassProduct() })
    {
        // The rate and block size are the same as in rigProcessor(), and the rate is again set
        // before the preparation.
        AmpProcessor processor (*product);
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
        awaitFirstCabinet (processor);
    }
}

// The contact sheet's order.
const Part parts[] = {
    { "rig", rigStates },
    { "menus", menuStates },
    { "kit", kitStates },
    { "effect-blocks", effectBlockStates },
    { "bass-blocks", bassBlockStates },
    { "bass", bassStates, firstCabinets },
    { "delay", delayStates },
    { "eq-curve", eqCurveStates },
    { "eq-section", eqSectionStates },
    { "bass-eq-section", bassEqSectionStates },
    { "reverb", reverbStates },
    { "cabinet", cabinetStates },
    { "products", productStates, firstCabinets | userIrs },
    { "tuner-and-learn", tunerAndLearnStates },
    { "device-widgets", deviceWidgetStates },
    { "cabinet-pictures", cabinetPictureStates },
    { "amp-station", ampStationStates },
    { "amp-station-controls", ampStationControlStates },
    { "device-list", deviceListStates },
    { "top-bar", topBarStates },
    { "faceplate-export", faceplateExportStates, firstCabinets | userIrs },
    { "presets-and-demo", presetAndDemoStates, firstCabinets | userIrs },
    { "footer-and-setup", footerAndSetupStates, userIrs },
    { "about", aboutStates },
    { "device-sheet", deviceSheetStates },
    { "devices-panel", devicesPanelStates },
    { "tone-pictures", tonePictureStates },
    { "amp-pictures", ampPictureStates },
    { "face", faceStates },
    { "face-kit", faceKitStates },
    { "face-panels", facePanelStates },
    { "console-cabinets", consoleCabinetStates },
    { "art", artStates },
    { "console-menus", consoleMenuStates },
    { "midi-inputs", midiInputsStates },
    { "consoles", consoleStates, nothingEarlier, true },
    { "console-channels", consoleChannelStates },
    { "dashboard", dashboardStates, nothingEarlier, true },
    { "solvane", solvaneStates, nothingEarlier, true },
    { "worlds", worldStates },
#if TONEWELL_SOLVANE_GALLERY
    { "solvane-world-clean", solvaneWorldPose<0>, nothingEarlier, true },
    { "solvane-world-dirty", solvaneWorldPose<1>, nothingEarlier, true },
    { "solvane-world-strike", solvaneWorldPose<2>, nothingEarlier, true },
    { "solvane-world-craft", solvaneWorldPose<3>, nothingEarlier, true },
    { "solvane-cabin-clean", solvaneWorldPose<4>, nothingEarlier, true },
    { "solvane-cabin-dirty", solvaneWorldPose<5>, nothingEarlier, true },
    { "solvane-cabin-strike", solvaneWorldPose<6>, nothingEarlier, true },
#endif
    { "titan", titanStates },
    { "mossden", mossdenStates, nothingEarlier, true },
    { "console-presets", consolePresetStates },
};
} // namespace

// The number depends on the build: TONEWELL_SOLVANE_GALLERY adds seven rows in the middle of the
// table and moves those after them. An index is therefore good only within one build, while a name
// holds across builds.
int galleryPartCount()
{
    return (int) std::size (parts);
}

// An index outside the table gives an empty string instead of reading past the end.
juce::String galleryPartName (int part)
{
    return part >= 0 && part < galleryPartCount() ? parts[part].name : "";
}

// A hint for whoever hands out the parts, so that the long ones can start first. It doesn't change
// how a part is drawn. An index outside the table counts as not slow.
bool galleryPartIsSlow (int part)
{
    return part >= 0 && part < galleryPartCount() && parts[part].slow;
}

// Draws one part by itself. What the part would otherwise find left over from earlier ones is made
// here first, so parts may be drawn in different processes or in another order and still give the
// same pictures.
std::vector<Shot> renderGalleryPart (int part)
{
    std::vector<Shot> shots;
    if (part < 0 || part >= galleryPartCount())
        return shots;
    // Both needs are tested separately, as a part may have both, like "products" with 1 | 2 = 3.
    if ((parts[part].needs & firstCabinets) != 0)
        renderFirstCabinets();
    if ((parts[part].needs & userIrs) != 0)
        writeUserIrs (device::userFolder ("IRs"));
    parts[part].draw (shots);
    return shots;
}

// Returns an empty string on success, or a message at the first failure, when the remaining shots
// are not tried. Entries for the shots written up to then are in `written` all the same.
juce::String writeShots (const std::vector<Shot>& shots, const juce::File& folder, std::vector<ShotEntry>& written)
{
    // A folder that exists already counts as success.
    if (! folder.createDirectory())
        return "Could not create the folder " + folder.getFullPathName();
    for (const auto& shot : shots)
    {
        const auto file = folder.getChildFile (shot.name + ".png");
        // A FileOutputStream opens an existing file at its end, so without this a second run would
        // put the new PNG behind the old one and the file would still show the old picture.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        if (! out.openedOk() || ! png.writeImageToStream (shot.image, out))
            return "Could not write " + file.getFullPathName();
        // Appended, not replaced, so one list can gather several parts. It holds only texts and
        // sizes, so the images can be let go once they are on disk.
        written.push_back ({ shot.name, shot.caption, shot.image.getWidth(), shot.image.getHeight() });
    }
    return {};
}

// Both files follow the order of `entries`, so the caller must hand them over in the order of the
// sheet. The pages refer to the pictures by bare file name, which means `folder` has to be the one
// that writeShots() wrote to.
juce::String writeContactSheet (const std::vector<ShotEntry>& entries, const juce::File& folder)
{
    juce::String manifest;
    juce::String html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Tonewell gallery</title>\n"
                        "<style>body{background:#08080d;color:#ece9f6;font-family:sans-serif}"
                        "figure{display:inline-block;margin:12px;vertical-align:top}"
                        "img{max-width:740px;border:1px solid #3d3366}</style></head><body>\n<h1>Tonewell gallery</h1>\n";
    for (const auto& entry : entries)
    {
        // One line for each shot, such as "rig-wide 1482 540". The fields are split by spaces, so
        // shot names must not contain any.
        manifest << entry.name << " " << entry.width << " " << entry.height << "\n";
        html << "<figure><img src=\"" << entry.name << ".png\" alt=\"" << entry.name << "\"><figcaption><b>" << entry.name << "</b><br>"
             << juce::XmlElement::createTextElement (entry.caption)->getText() << "</figcaption></figure>\n";
    }
    html << "</body></html>\n";
    // The page is written first; if that fails, the manifest isn't tried, and one message covers
    // both cases.
    if (! folder.getChildFile ("index.html").replaceWithText (html) || ! folder.getChildFile ("shots.txt").replaceWithText (manifest))
        return "Could not write the contact sheet into " + folder.getFullPathName();
    return {};
}
} // namespace tonewell::devtools
