/*
 * Assembles the settings menu section by section, each helper reading the current state and
 * appending entries that carry their own actions. State that is not a parameter, such as full
 * screen or the drive mode, goes through the callbacks in entries.side, which are tested before
 * use because they may be empty. Actions capture values and copies of callbacks, not this object,
 * since they run after build() has returned.
 */
#include "console/menus/SettingsMenu.h"

#include "console/MidiPanel.h"
#include "console/menus/GateMenu.h"
#include "console/menus/InputLines.h"
#include "constants/ChoiceLists.h"
#include "rigwindow/AmpEditor.h"
#include "processor/ProcessorFace.h"
#include "processor/DemoLoops.h"
#include "processor/Product.h"

namespace tonewell::face
{
const juce::StringArray SettingsMenu::driveNames { "Smoothly", "In steps" };

SettingsMenu::SettingsMenu (const MenuEntries& e) : entries (e) {}

void SettingsMenu::addDefaultWindowSections (const MenuEntries& entries, juce::PopupMenu& menu)
{
    if (! entries.standalone())
        return;
    // With no fullScreen callback the entry reads as off. The action sets the opposite of the
    // state seen here, not of the state at the time of the click.
    const bool full = entries.side.fullScreen && entries.side.fullScreen();
    menu.addSectionHeader ("WINDOW");
    entries.addChoice (menu, "Full screen", full, [set = entries.side.setFullScreen, full] {
        if (set)
            set (! full);
    });
}

void SettingsMenu::addInput (juce::PopupMenu& menu) const
{
    menu.addSectionHeader ("INPUT");
    const InputLines lines (entries);
    juce::PopupMenu sub;
    // The submenu is attached only if addTo() reports true, so no empty input submenu appears.
    if (lines.addTo (sub, false))
        menu.addSubMenu (lines.title(), sub, true);
}

void SettingsMenu::addDrive (juce::PopupMenu& menu) const
{
    const bool steps = entries.side.driveSteps && entries.side.driveSteps();
    juce::PopupMenu sub;
    // Index 1 means steps. With steps false, entry 0 is ticked because (0 == 1) == false holds, so
    // exactly one of the two has the tick.
    for (int i = 0; i < 2; ++i)
        entries.addChoice (sub, driveNames[i], (i == 1) == steps, [set = entries.side.setDriveSteps, i] {
            if (set)
                set (i == 1);
        });
    menu.addSubMenu ("DRIVE turns  " + driveNames[steps ? 1 : 0], sub, true);
}

void SettingsMenu::addOutput (juce::PopupMenu& menu) const
{
    const int mode = entries.level ("stereo_mode");
    menu.addSectionHeader ("OUTPUT");
    // The setter takes a value in the parameter's own range, so the list index is passed as it is:
    // "Stereo Space" writes 2.
    for (int i = 0; i < stereoModeChoices.size(); ++i)
        entries.addChoice (menu, stereoModeChoices[i], i == mode, entries.setter ("stereo_mode", (float) i));
}

void SettingsMenu::addMidi (juce::PopupMenu& menu) const
{
    if (! entries.standalone() || ! entries.side.holderExists || ! entries.side.holderExists())
        return;
    menu.addSeparator();
    // The name and text are captured now, but the panel itself is created only when the entry is
    // chosen, and its ownership passes to showSheet.
    entries.addChoice (menu, "MIDI...", false, [show = entries.side.showSheet, name = productName (entries.processor.getProduct()),
                                                text = entries.side.midiText] {
        if (show)
            show (std::make_unique<MidiPanel> (name, text));
    });
}

void SettingsMenu::addDemo (juce::PopupMenu& menu) const
{
    auto& processor = entries.processor;
    const bool bass = processor.getProduct().bass();
    if (! hasDeveloperLoops (bass))
        return;
    const bool playing = processor.demoPlaying.load();
    const bool loaded = processor.demoBuffer.getNumSamples() > 0;
    // With nothing loaded the tick sits on loop 0, which is also the loop that Play would load.
    const int current = loaded ? processor.demoLoopIndex : 0;

    menu.addSectionHeader ("DEMO");
    entries.addChoice (menu, "Play", playing, [p = &processor] {
        if (p->demoPlaying.load())
        {
            {
                // The inner scope releases demoLock as soon as the position is rewound, before the
                // playing flag is cleared.
                const juce::SpinLock::ScopedLockType lock (p->demoLock);
                p->demoPosition = 0.0;
            }
            p->demoPlaying.exchange (false);
            return;
        }
        // A loop that is already loaded is kept; only an empty buffer brings in the first one, and
        // playing is switched on after the load.
        if (p->demoBuffer.getNumSamples() == 0)
            loops::loadDemoLoop (*p, 0);
        p->demoPlaying.exchange (true);
    });
    const auto& titles = loops::demoLoops (bass).titles;
    for (int i = 0; i < titles.size(); ++i)
        entries.addChoice (menu, titles[i], i == current, [p = &processor, i] {
            loops::loadDemoLoop (*p, i);
            p->demoPlaying.exchange (true);
        });
}

juce::PopupMenu SettingsMenu::build() const
{
    juce::PopupMenu menu;
    // A supplied callback replaces the default window entries entirely, even if it adds nothing.
    if (entries.side.addWindowSections)
        entries.side.addWindowSections (menu);
    else
        addDefaultWindowSections (entries, menu);
    addInput (menu);
    addDrive (menu);
    addOutput (menu);
    menu.addSectionHeader ("GATE");
    GateMenu (entries).addLearnAndSwitch (menu);
    addMidi (menu);
    addDemo (menu);
    return menu;
}

void SettingsMenu::show() const
{
    entries.endTap();
    MenuEntries::showAtPointer (build());
}
} // namespace tonewell::face
