#include "devtools/GalleryFacePanels.h"

#include "devtools/BareProcessor.h"
#include "devtools/FaceArt.h"
#include "devtools/MenuPicture.h"
#include "face/CabPanel.h"
#include "face/FaceColours.h"
#include "face/Lettering.h"
#include "face/Monitor.h"
#include "face/emberline/CabinetScreen.h"
#include "face/emberline/ChannelLever.h"
#include "face/emberline/GrColumn.h"
#include "face/emberline/Readout.h"
#include "face/menus/PhaserMenu.h"

#include <cmath>
#include <memory>
#include <vector>

namespace tonewell::devtools
{
namespace
{
using namespace tonewell::face;

// One ink for the Ground captions, the readouts, the channel lever and the cabinet screens, so the
// lettering on a sheet matches.
const Ink boardInk { colours::ink, colours::white, colours::orange, juce::Colour (0x30ffffff), 0.35f, juce::Colour (0xaa000000), 0.0f };

// The sheet-like ground the panels sit on, with engraved captions.
class Ground : public juce::Component
{
public:
    Ground (int w, int h) { setSize (w, h); }

    // The caption is only stored here and drawn in paint(), so it has to be added before the
    // snapshot.
    void caption (const juce::String& text, juce::Rectangle<int> under) { captions.push_back ({ text, under }); }

    // Creates the widget from the trailing arguments, places it and keeps it in owned. The
    // returned reference stays valid for the life of the ground, because moving the unique_ptr
    // into the vector does not move the widget. Callers set the widget's fields through that
    // reference after its bounds are already set. An empty text places the widget without a
    // caption.
    template <typename Widget, typename... Args>
    Widget& put (juce::Rectangle<int> bounds, const juce::String& text, Args&&... args)
    {
        auto widget = std::make_unique<Widget> (std::forward<Args> (args)...);
        auto& w = *widget;
        addAndMakeVisible (w);
        w.setBounds (bounds);
        if (text.isNotEmpty())
            caption (text, bounds);
        owned.push_back (std::move (widget));
        return w;
    }

    void paint (juce::Graphics& g) override
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1c1a26), 0.0f, 0.0f, juce::Colour (0xff09080d), 0.0f, (float) getHeight(), false));
        g.fillAll();
        g.setColour (colours::violet.withAlpha ((juce::uint8) 0x3d));
        g.drawRect (getLocalBounds(), 1);
        // The text box starts 6 px below the widget and reaches 40 px past it on both sides, so a
        // caption may be wider than a narrow widget. A column 14 px wide gets a text box of 94 px.
        for (const auto& [text, box] : captions)
            engrave (boardInk, g, text, colours::ink.withAlpha ((juce::uint8) 0xb0),
                     { (float) box.getX() - 40.0f, (float) box.getBottom() + 6.0f, (float) box.getWidth() + 80.0f, 16.0f }, 11.0f, 0.08f);
    }

private:
    std::vector<std::pair<juce::String, juce::Rectangle<int>>> captions;
    // Destroyed before the Component base class, so the children can still detach themselves from
    // a living parent.
    std::vector<std::unique_ptr<juce::Component>> owned;
};

// A product's cabinet list as the console would hand it over.
struct ListedCabs : CabSource
{
    // Parallel lists: folders[i] belongs to files[i], so both must grow together. An empty folder
    // name marks one of the user's own files.
    juce::StringArray files, folders;
    // The factory entries come first and this is how many there are; whatever follows is the
    // user's. A current of -1 means that no file is chosen.
    int factory = 0, current = -1;
    bool on = true;

    int entryCount() const override { return files.size(); }
    juce::String entry (int i) const override { return files[i]; }
    int factoryCount() const override { return factory; }
    int currentIndex() const override { return current; }
    bool cabinetOn() const override { return on; }
    juce::String folderOf (int i) const override { return folders[i]; }
    juce::String captionOf (const juce::String& e) const override
    {
        // Drops the number up to the first space and turns dashes and underscores into spaces:
        // "/factory/Greenback/01 4x12_Greenback_SM57.wav" becomes "4x12 Greenback SM57". A name
        // without a space would give an empty caption.
        return juce::File (e).getFileNameWithoutExtension().fromFirstOccurrenceOf (" ", false, false).replaceCharacters ("-_", "  ");
    }
};

ListedCabs factoryAndYours()
{
    ListedCabs cabs;
    const char* const factory[][2] = { { "Greenback", "01 4x12_Greenback_SM57" }, { "Greenback", "02 4x12_Greenback_Ribbon" },
                                       { "Greenback", "03 2x12_Greenback_Edge" }, { "Vintage 30", "04 4x12_V30_Centre" },
                                       { "Vintage 30", "05 4x12_V30_Off-axis" },  { "Bass", "06 8x10_Fridge_DI-Blend" },
                                       { "Bass", "07 1x15_Old-Reflex" } };
    for (const auto& f : factory)
    {
        cabs.files.add (juce::String ("/factory/") + f[0] + "/" + f[1] + ".wav");
        cabs.folders.add (f[0]);
    }
    // Taken between the two loops, while the list holds just the 7 factory files, so indices 0 to
    // 6 are factory and 7 to 9 the user's.
    cabs.factory = cabs.files.size();
    for (const char* mine : { "01 Room-Mic_Blend", "02 Closet_Cab_Dark", "03 Studio_4x12_Bright_With_A_Long_Name" })
    {
        cabs.files.add (juce::String ("/home/me/IRs/") + mine + ".wav");
        cabs.folders.add ({});
    }
    // Index 8 is the second of the user's files, "02 Closet_Cab_Dark". Adding or removing a
    // factory entry shifts what this number points to.
    cabs.current = 8;
    return cabs;
}

void cabPanels (std::vector<Shot>& shots)
{
    // One picture per row. The panel is given the console width less 72 px, so 1600 makes it 1528
    // wide and 1100 makes it 1028, both 348 high.
    struct State
    {
        const char* name;
        const char* caption;
        bool empty, bypassed;
        int consoleWidth;
    };
    const State states[] = {
        { "face-cabpanel", "Cabinet panel: factory folders and Yours, the user's file chosen", false, false, 1600 },
        { "face-cabpanel-bypassed", "Cabinet panel on a narrower console, bypassed: scrolled to the chosen file, lists dimmed, Bypass lit",
          false, true, 1100 },
        { "face-cabpanel-empty", "Cabinet panel without factory or user files: the drop hint", true, false, 1100 },
    };
    for (const auto& s : states)
    {
        auto cabs = s.empty ? ListedCabs() : factoryAndYours();
        cabs.on = ! s.bypassed;
        CabPanel panel (cabs, { s.consoleWidth - 72, 420 - 72 });
        // Stopped at once, so that no timer tick can change the state set up below.
        panel.stopTimer();
        Ground ground (panel.getWidth() + 40, panel.getHeight() + 40);
        ground.addAndMakeVisible (panel);
        panel.setTopLeftPosition (20, 20);
        // Stands in for the mouse resting on a row. The empty list has no entries to hover.
        if (! s.empty)
            panel.lists.hovered = 1;
        shots.push_back ({ s.name, s.caption, snapshot (ground) });
        ground.removeChildComponent (&panel);
    }
}

// Plucked notes twice a second through a soft clipper: the dry side decays, the wet one is
// squarer and carries more harmonics.
void playInto (dsp::AmpMonitor& taps, int blocks, int& clock)
{
    std::vector<float> dry (256), wet (256);
    constexpr double rate = 48000.0;
    for (int b = 0; b < blocks; ++b)
    {
        for (int i = 0; i < 256; ++i, ++clock)
        {
            // The time restarts every 24000 samples, which is half a second at 48 kHz, and with it
            // the envelope: it falls from 1 to about 0.14 before the next note. The clock is the
            // caller's, so the next call goes on where this one ended.
            const double t = (clock % 24000) / rate;
            const double envelope = std::exp (-4.0 * t);
            double x = 0.0;
            // Six harmonics from 110 to 660 Hz, each weaker by the square of its number and
            // shifted in phase so that their peaks do not all line up.
            for (int h = 1; h <= 6; ++h)
                x += std::sin (juce::MathConstants<double>::twoPi * 110.0 * h * t + h) / (h * h);
            dry[(size_t) i] = (float) (0.45 * envelope * x);
            // The gain of 12 drives even soft samples into the curve: a dry 0.1 comes out near
            // 0.58 and a dry 0.3 near 0.70, the ceiling that tanh cannot pass.
            wet[(size_t) i] = (float) (0.7 * std::tanh (12.0 * dry[(size_t) i]));
        }
        taps.feed (dry.data(), wet.data(), 256);
    }
}

void monitors (std::vector<Shot>& shots)
{
    const std::pair<int, const char*> views[] = { { Monitor::spectrum, "Spectrum" },
                                                  { Monitor::wave, "Wave" },
                                                  { Monitor::shape, "Shape" },
                                                  { Monitor::envelope, "Envelope" },
                                                  { Monitor::transfer, "Transfer" } };
    Ground ground (5 * 250 + 20, 200);
    // Held by pointer because each monitor is handed a reference to its tap, and growing the
    // vector must not move the taps.
    std::vector<std::unique_ptr<dsp::AmpMonitor>> taps;
    std::vector<Monitor*> shown;
    for (int v = 0; v < 5; ++v)
    {
        taps.push_back (std::make_unique<dsp::AmpMonitor>());
        taps.back()->prepare (48000.0);
        auto& m = ground.put<Monitor> ({ 20 + v * 250, 20, 230, 140 }, views[v].second, *taps.back());
        m.mode = views[v].first;
        // The 230 x 140 widget less a margin of 6 px on each side.
        m.band = { 6.0f, 6.0f, 218.0f, 128.0f };
        m.setVisible (true);
        shown.push_back (&m);
    }
    // The wave picture asks for its history layout at its first paint; then the notes play
    // for most of two seconds while the spectra tick at 30 Hz.
    snapshot (ground);
    // A clock per view, all starting at 0, so the five views are fed identical samples and differ
    // only in how they draw them.
    int clock[5] = {};
    for (int tick = 0; tick < 52; ++tick)
        for (int v = 0; v < 5; ++v)
        {
            // Six blocks of 256 samples make 32 ms, about one tick at 30 Hz. After 52 ticks some
            // 1.66 s have played, so the picture catches the fourth note about 0.16 s after its
            // attack.
            playInto (*taps[(size_t) v], 6, clock[v]);
            shown[(size_t) v]->timerCallback();
        }
    shots.push_back ({ "face-monitor", "Monitor: spectrum, wave, shape, envelope and transfer of one plucked note through a soft clipper",
                       snapshot (ground) });
}

// Exists only because a parameter tree needs a processor to belong to.
struct PhaserHost : BareProcessor
{
    const juce::String getName() const override { return "Phaser"; }
};

void phaserMenus (std::vector<Shot>& shots)
{
    // No value is set after construction, so the defaults given here are what the menu shows. A
    // choice's default is an index: 1 in the stages list is "6", 0 in the place list is "Pre".
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "phaser_rate", 1 }, "Rate",
                                                             juce::NormalisableRange<float> (0.05f, 10.0f, 0.0f, 0.4f), 2.0f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "phaser_depth", 1 }, "Depth", 0.0f, 1.0f, 0.6f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "phaser_feedback", 1 }, "Feedback", 0.0f, 0.9f, 0.3f));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "phaser_stages", 1 }, "Stages",
                                                              juce::StringArray { "4", "6", "8", "12" }, 1));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "phaser_place", 1 }, "Place",
                                                              juce::StringArray { "Pre", "Post" }, 0));
    // Declared before the tree, which refers to it, so that it is destroyed after it.
    PhaserHost processor;
    juce::AudioProcessorValueTreeState state (processor, nullptr, "PHASER", std::move (layout));
    juce::PopupMenu menu;
    phasermenu::add (menu, state);
    MenuPicture picture (menu);
    shots.push_back ({ "face-phaser-menu", "Phaser menu at rate 2 Hz (custom), depth 60 % (custom), feedback 30 %, 6 stages, PRE",
                       snapshot (picture) });
}

void emberlineWidgets (std::vector<Shot>& shots)
{
    // Drawn on the first call and then shared by both cabinet screens.
    static const juce::Image cap = faceart::faderCap (44);
    Ground ground (900, 420);

    const char* const texts[] = { "CRUNCH", "A VERY LONG CABINET NAME SQUEEZED" };
    for (int i = 0; i < 2; ++i)
    {
        auto& r = ground.put<emberline::Readout> ({ 30 + i * 200, 30, 170, 30 }, i == 0 ? "readout" : "readout squeezed");
        r.ink = boardInk;
        r.fontHeight = 20.0f;
        r.text = texts[i];
        r.colour = colours::white;
    }

    const float reductions[] = { 0.0f, -6.0f, -24.0f };
    for (int i = 0; i < 3; ++i)
    {
        const float db = reductions[i];
        // The reduction is captured by value: db ends with this pass of the loop, but the widget
        // lives on in the ground and reads it later.
        auto& column = ground.put<emberline::GrColumn> ({ 460 + i * 50, 30, 14, 110 }, juce::String ((int) db) + " dB", [db] { return db; });
        column.stopTimer();
        // One tick by hand, now that the timer is stopped, lets the column take in its reduction
        // before the snapshot.
        column.timerCallback();
        auto& capsule = ground.put<emberline::GrColumn> ({ 640, 30 + i * 40, 200, 14 }, "", [db] { return db; });
        capsule.horizontal = true;
        capsule.stopTimer();
        capsule.timerCallback();
        ground.caption ("capsule " + juce::String ((int) db) + " dB", { 640, 30 + i * 40 - 4, 200, 0 });
    }

    auto& lever = ground.put<emberline::ChannelLever> ({ 30, 120, 240, 200 }, "channel lever", 3);
    lever.labelInk = boardInk;
    lever.fontHeight = 21.2265625f;
    // Labels, detent heights and label points run in the same order, one for each of the lever's 3
    // positions.
    lever.labels = { "CLEAN", "CRUNCH", "LEAD OVERDRIVE" };
    lever.detentYs = { 30.0f, 100.0f, 170.0f };
    lever.labelPoints = { { 150.0f, 30.0f }, { 150.0f, 100.0f }, { 150.0f, 170.0f } };
    // Positions count from 0, so 1 is CRUNCH, at height 100.
    lever.setDetent (1, false);

    // The two readouts are made before the screen because it is given pointers to them. The ground
    // owns all three, so the pointers hold while it lives.
    auto& name = ground.put<emberline::Readout> ({ 380, 250, 300, 30 }, "");
    auto& slot = ground.put<emberline::Readout> ({ 330, 250, 40, 30 }, "");
    for (auto* r : { &name, &slot })
    {
        r->ink = boardInk;
        r->fontHeight = 20.0f;
        r->leftAligned = r == &name;
    }
    slot.colour = colours::orange;
    auto& screen = ground.put<emberline::CabinetScreen> ({ 330, 290, 360, 56 }, "cabinet screen: slot, name, fader and gear", boardInk, cap,
                                                         12.0f, 0.5f);
    screen.stopTimer();
    screen.count = 6;
    screen.accent = 0xffff8a3d;
    screen.onGear = [] {};
    screen.nameReadout = &name;
    screen.slotReadout = &slot;
    screen.textSource = [] { return juce::String ("3: Greenback 4x12"); };
    // The index counts from 0, so 2 goes with the 3 in the text above.
    screen.indexSource = [] { return 2; };
    // put() has already set the bounds, before these fields had their values, so the layout and
    // the text are brought up to date by hand.
    screen.resized();
    screen.updateText();

    auto& offName = ground.put<emberline::Readout> ({ 720, 250, 160, 30 }, "");
    offName.ink = boardInk;
    offName.fontHeight = 20.0f;
    auto& off = ground.put<emberline::CabinetScreen> ({ 720, 290, 160, 56 }, "cabinet OFF", boardInk, cap, 12.0f, 0.5f);
    off.stopTimer();
    off.count = 4;
    off.nameReadout = &offName;
    // This screen gets neither a slot readout nor a gear action, unlike the one before it, so the
    // two pictures show both setups.
    off.textSource = [] { return juce::String ("OFF"); };
    off.indexSource = [] { return 0; };
    off.resized();
    off.updateText();

    shots.push_back ({ "face-emberline", "Solvane widgets: readouts (plain, squeezed), gain-reduction columns and capsules at 0, -6, -24 dB, "
                                         "channel lever on CRUNCH, cabinet screen with slot and gear, and OFF",
                       snapshot (ground) });
}
} // namespace

void facePanelStates (std::vector<Shot>& shots)
{
    cabPanels (shots);
    monitors (shots);
    phaserMenus (shots);
    emberlineWidgets (shots);
}
} // namespace tonewell::devtools
