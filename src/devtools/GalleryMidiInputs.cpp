/*
 * Poses the MIDI inputs panel twice, once with no devices and once with three, and adds a picture
 * of each to the shots. InjectedInputs answers the holder's calls for settings, devices and
 * switched-on inputs from plain fields, so the pictures do not depend on what is plugged into the
 * machine. addPanel builds a new panel on a sheet for each picture and runs the caller's pose just
 * before the snapshot.
 */
#include "devtools/GalleryMidiInputs.h"

#include "art/MidiCommands.h"
#include "console/MidiPanel.h"
#include "console/Sheet.h"
#include "console/StandaloneHolder.h"

namespace tonewell::devtools
{
namespace
{
using namespace tonewell::face;

// A program's holder with the MIDI inputs the picture names, in memory.
struct InjectedInputs : StandaloneHolder
{
    juce::PropertySet* settings() override { return &properties; }
    juce::Array<juce::MidiDeviceInfo> midiInputs() override { return devices; }
    bool midiInputEnabled (const juce::String& id) override { return on.contains (id); }
    void enableMidiInput (const juce::String& id, bool enable) override
    {
        if (enable)
            on.addIfNotAlreadyThere (id);
        else
            on.removeString (id);
    }

    juce::PropertySet properties;
    juce::Array<juce::MidiDeviceInfo> devices;
    // Identifiers of the switched-on inputs, not their names, such as 24:0 for the foot
    // controller; each is kept once.
    juce::StringArray on;
};

void addPanel (std::vector<Shot>& shots, const juce::String& name, const juce::String& caption, const juce::String& product,
               const std::function<void (MidiPanel&)>& pose)
{
    struct Ground : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff2a2440)); }
    } ground;
    ground.setSize (1024, 576);
    auto panel = std::make_unique<MidiPanel> (product, art::midiCommands (product));
    // Taken before the move below leaves panel empty; the pose still needs the panel once the
    // sheet has it.
    auto* shown = panel.get();
    Sheet sheet (std::move (panel));
    ground.addAndMakeVisible (sheet);
    sheet.setBounds (ground.getLocalBounds());
    pose (*shown);
    shots.push_back ({ name, caption, snapshot (ground) });
}
} // namespace

void midiInputsStates (std::vector<Shot>& shots)
{
    InjectedInputs holder;
    addPanel (shots, "program-midi-inputs-none", "MIDI inputs panel of MossdenAmp: no MIDI input found", "MossdenAmp",
              [] (MidiPanel&) {});

    for (const auto& [name, id] : { std::pair { "Midi Through Port-0", "14:0" }, { "USB MIDI Foot Controller", "24:0" }, { "Launch Control XL", "28:0" } })
        holder.devices.add (juce::MidiDeviceInfo (name, id));
    holder.on = { "24:0" };
    addPanel (shots, "program-midi-inputs-three", "MIDI inputs panel of BrassLarkAmp: three inputs, the foot controller on, the pointer on the third",
              "BrassLarkAmp", [] (MidiPanel& panel) {
                  panel.refresh();
                  // The middle of the third row: 34 + 2 * 30 + 15 = 109, for rows 30 high from 34
                  // down. The numbers must follow the panel's layout, or the pointer lands
                  // elsewhere.
                  const juce::Point<float> third (100.0f, 34.0f + 2 * 30.0f + 15.0f);
                  const auto now = juce::Time::getCurrentTime();
                  panel.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), third, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                                     &panel, &panel, now, third, now, 1, false));
              });
}
} // namespace tonewell::devtools
