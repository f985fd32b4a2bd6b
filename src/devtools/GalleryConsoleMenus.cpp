/*
 * Draws the console's menus, sheets and MIDI panel in chosen states, for the plug-in and the
 * standalone form. Most menus come from a MenuRig, which sets parameters on a bare processor and
 * lets the menu classes build from its entries; addMenu then draws the result as an ordinary
 * component. The last group builds a whole console with a holder and an input picker, and takes
 * its menus from that console. Entries read the processor when a menu is built, so parameters must
 * be set before the build call, and a later change affects only later menus.
 */
#include "devtools/GalleryConsoleMenus.h"

#include "art/MidiCommands.h"
#include "console/LoadSheet.h"
#include "console/MidiPanel.h"
#include "console/ProductConsole.h"
#include "console/StandaloneHolder.h"
#include "console/StandInFace.h"
#include "console/Sheet.h"
#include "console/menus/BoostMenu.h"
#include "console/menus/DelayMenu.h"
#include "console/menus/GateMenu.h"
#include "console/menus/InputLines.h"
#include "console/menus/OutputMenu.h"
#include "console/menus/ReverbMenu.h"
#include "console/menus/SettingsMenu.h"
#include "console/menus/TunerMenu.h"
#include "devtools/GalleryConsole.h"
#include "devtools/MenuPicture.h"
#include "editor/InputPicker.h"
#include "processor/AmpProcessor.h"
#include "products/MossdenProduct.h"
#include "products/ProductRegistry.h"

namespace tonewell::devtools
{
namespace
{
using namespace tonewell::face;

// The console as its menus see it: a processor in one of the two forms and a stand-in
// component whose life guards the entries.
struct MenuRig
{
    explicit MenuRig (bool standaloneForm)
    {
        // A JUCE processor takes its wrapper type from this setting while it is being constructed.
        // It is put back to undefined right afterwards, so that processors made later do not
        // inherit the form.
        juce::AudioProcessor::setTypeOfNextNewPlugin (standaloneForm ? juce::AudioProcessor::wrapperType_Standalone
                                                                     : juce::AudioProcessor::wrapperType_VST3);
        processor = std::make_unique<AmpProcessor> (mossden::product());
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        // Fixed answers in place of a real console: a holder exists, the window is not full
        // screen, the gate is not learning and the drive moves in steps.
        side.holderExists = [] { return true; };
        side.fullScreen = [] { return false; };
        side.gateLearning = [] { return false; };
        side.driveSteps = [] { return true; };
    }

    void set (const char* id, float value)
    {
        // Takes the value in the parameter's own units, such as -42 for a threshold in dB, and
        // converts it to the 0 to 1 range that JUCE expects. The id must exist, as the pointer is
        // used unchecked.
        auto* p = processor->getParameterTree().getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    MenuEntries entries() { return MenuEntries (*processor, console, side); }

    std::unique_ptr<AmpProcessor> processor;
    juce::Component console;
    ConsoleSide side;
};

void addMenu (std::vector<Shot>& shots, const juce::String& name, const juce::String& caption, const juce::PopupMenu& menu)
{
    // The menu is drawn by a component, so no popup window has to open.
    MenuPicture picture (menu);
    shots.push_back ({ name, caption, snapshot (picture) });
}

// The sheet over a console-sized dark ground, holding a panel.
void addSheet (std::vector<Shot>& shots, const juce::String& name, const juce::String& caption, std::unique_ptr<juce::Component> panel)
{
    struct Ground : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff2a2440)); }
    } ground;
    ground.setSize (1024, 576);
    // The sheet takes over the panel. Being declared after the ground, it is destroyed first and
    // leaves its parent cleanly.
    Sheet sheet (std::move (panel));
    ground.addAndMakeVisible (sheet);
    sheet.setBounds (ground.getLocalBounds());
    shots.push_back ({ name, caption, snapshot (ground) });
}

void formMenus (std::vector<Shot>& shots, bool standaloneForm)
{
    const juce::String form = standaloneForm ? "standalone" : "plugin";
    const juce::String where = standaloneForm ? " (standalone)" : " (plug-in)";
    MenuRig rig (standaloneForm);
    // Mute stays set while the tuner is off, to show that a locked entry keeps its tick.
    rig.set ("tuner_on", 0.0f);
    rig.set ("tuner_mute", 1.0f);
    rig.set ("stereo_mode", 0.0f);
    rig.processor->inputChoice = 2;
    const auto entries = rig.entries();

    addMenu (shots, "console-menu-tuner-" + form, "Tuner menu, tuner off: mute locked but ticked" + where, TunerMenu (entries).build());

    // No call hands the picker to the menus. It is alive while the input and settings menus are
    // built and released before the output and delay menus; the plug-in form never has one.
    std::unique_ptr<standaloneInputs::Picker> picker;
    if (standaloneForm)
    {
        picker = std::make_unique<standaloneInputs::Picker> (nullptr);
        picker->deviceStarted ("Interface", { "In 1", "In 2", "In 3", "In 4" }, 48000.0);
    }
    juce::PopupMenu input;
    InputLines (entries).addTo (input, true);
    addMenu (shots, "console-menu-input-" + form,
             standaloneForm ? "Input menu with the interface's four inputs" : "Input menu: L+R chosen, Mono output", input);
    addMenu (shots, "console-menu-settings-" + form, "Settings menu, drive in steps" + where, SettingsMenu (entries).build());
    picker.reset();

    // The ceiling keeps its value while the limiter is off, so the locked list still has a current
    // choice.
    rig.set ("limiter_on", 0.0f);
    rig.set ("limiter_ceiling", -1.0f);
    addMenu (shots, "console-menu-output-" + form, "Output menu, limiter off at -1.0 dB: ceilings locked" + where, OutputMenu (entries).build());

    // Division 9 is the 1/8T of the captions; plainMenus passes 5 for 1/4.
    rig.set ("delay_div", 9.0f);
    juce::PopupMenu delay;
    DelayMenu (entries).addDivisions (delay);
    addMenu (shots, "console-menu-delay-" + form,
             standaloneForm ? "Delay menu at 1/8T: no host line in the program" : "Delay menu at 1/8T: the host gives no tempo", delay);
}

void plainMenus (std::vector<Shot>& shots)
{
    MenuRig rig (false);
    const auto entries = rig.entries();

    // The entries were made before these values were set, which works because the menu reads them
    // at build time. -42 lies between the menu's steps, and the tick goes to the close one at -40.
    rig.set ("gate_on", 1.0f);
    rig.set ("gate_threshold", -42.0f);
    rig.set ("gate_decay", 1.0f);
    addMenu (shots, "console-menu-gate-on", "Gate menu at -42 dB: -40 dB ticked, closes Metal", GateMenu (entries).build());
    // Only the switch changes here; threshold and decay keep the values set above.
    rig.set ("gate_on", 0.0f);
    addMenu (shots, "console-menu-gate-off", "Gate menu with the gate off: the three settings locked", GateMenu (entries).build());

    rig.set ("out_boost", 6.0f);
    addMenu (shots, "console-menu-boost", "Boost menu at +6 dB", BoostMenu (entries).build());

    juce::PopupMenu delay;
    // The static form is given the division and the tempo directly, since the rig has no host that
    // could report 120 BPM.
    DelayMenu::addDivisions (delay, 5, false, 120.0f);
    addMenu (shots, "console-menu-delay-host-tempo", "Delay menu at 1/4 in a host at 120 BPM", delay);

    rig.set ("reverb_type", 3.0f);
    addMenu (shots, "console-menu-reverb", "Reverb menu: Plate, before the cabinet", ReverbMenu (entries).build());

    addSheet (shots, "console-sheet-load", "The DSP load breakdown on the console's sheet", LoadSheet::make (*rig.processor));
    addSheet (shots, "console-sheet-midi", "The MIDI command list on the console's sheet (MossdenAmp)",
              std::make_unique<MidiPanel> ("MossdenAmp", art::midiCommands ("MossdenAmp")));
}
// A standalone program's plug-in holder with its settings in memory.
struct GalleryHolder : StandaloneHolder
{
    // Settings live in memory, so a run starts from an empty set and leaves no file behind.
    juce::PropertySet* settings() override { return &properties; }
    // No MIDI input: the picture does not depend on the machine it is drawn on.
    juce::Array<juce::MidiDeviceInfo> midiInputs() override { return {}; }
    juce::PropertySet properties;
};

// A real console in a standalone program, against a holder and an interface with four
// inputs: its settings and input menus as the console builds them, and the MIDI panel
// opened from its "MIDI..." entry.
void programStates (std::vector<Shot>& shots)
{
    const juce::String product = "MossdenAmp";
    const auto places = StandInFace::placesFor (product);
    auto owner = products::createForCode (ampCodeOf (product), juce::AudioProcessor::wrapperType_Standalone);
    auto* processor = dynamic_cast<AmpProcessor*> (owner.get());
    // Without places or an AmpProcessor all pictures of this group are left out.
    if (! places.has_value() || processor == nullptr)
        return;
    // The picker is given a pointer to the holder's properties, so the holder comes first and
    // outlives it. The console follows both and is destroyed before them.
    GalleryHolder holder;
    standaloneInputs::Picker picker (&holder.properties);
    picker.deviceStarted ("Interface", { "In 1", "In 2", "In 3", "In 4" }, 48000.0);
    // The first value is a bit mask of inputs, the lowest bit being IN 1: 0b0011 is IN 1 + IN 2.
    // The second tells whether the two form a stereo pair.
    picker.choose ({ 0b0011, false });

    ProductConsole console (*processor, consoleArt (product), *places);
    // A fixed memory figure of 412 MiB (412 shifted by 20 bits is 432,013,312 bytes) keeps the
    // picture the same on every machine.
    console.footprint = [] { return std::optional<std::uint64_t> (std::uint64_t (412) << 20); };
    console.tickCount = 0;
    // The tick is run by hand, after the footprint is set, so the picture need not wait for a
    // message loop.
    console.timerCallback();
    console.setSize (1672, 941);
    shots.push_back ({ "console-program-face", "MossdenAmp console in its program: MEM shows, Stereo Space on the first start",
                       snapshot (console) });

    const auto& entries = console.menus.entries();
    addMenu (shots, "console-program-settings", "Settings menu of the program: window, the picker's IN 1 + IN 2, MIDI...",
             SettingsMenu (entries).build());
    // The mask 0b0110 selects IN 2 and IN 3, now as a pair. The settings menu above was built
    // earlier and still shows the first choice.
    picker.choose ({ 0b0110, true });
    juce::PopupMenu input;
    console.menus.addInputLines (input, true);
    addMenu (shots, "console-program-input", "Input menu of the program: IN 2 and IN 3 as a stereo pair", input);

    // The panel is opened through the entry's own action, found by its text among the top-level
    // items. If no item matches, nothing opens and the last picture shows the plain console.
    const auto settings = SettingsMenu (entries).build();
    for (juce::PopupMenu::MenuItemIterator it (settings); it.next();)
        if (it.getItem().text == "MIDI..." && it.getItem().action)
            it.getItem().action();
    shots.push_back ({ "console-program-midi", "The MIDI panel opened from the program's \"MIDI...\" entry", snapshot (console) });
}
} // namespace

void consoleMenuStates (std::vector<Shot>& shots)
{
    // The call order is the order of the shots. Each group builds its own processors, so
    // parameters set in one do not reach the next.
    formMenus (shots, false);
    formMenus (shots, true);
    plainMenus (shots);
    programStates (shots);
}
} // namespace tonewell::devtools
