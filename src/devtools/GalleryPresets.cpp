/*
 * Draws the preset menu, the demo strip and a rig editor with the strip in place, and adds them to
 * the shots. Menus are not opened on screen: caughtMenu puts a hook in their way, runs the code
 * that asks for one and hands the menu to addMenuShot, which paints it. The states of a group
 * share one processor and often one strip, so each picture depends on the steps before it. Presets
 * and settings are written to disk for real, which relies on the separate settings folder drawPart
 * gives a worker.
 */
#include "devtools/GalleryPresets.h"

#include "appkit/SettingsStore.h"
#include "constants/Palette.h"
#include "constants/SettingsKeys.h"
#include "devtools/MenuPicture.h"
#include "rigwindow/AmpEditor.h"
#include "editor/UiText.h"
#include "panels/DemoStrip.h"
#include "panels/PresetMenu.h"
#include "processor/AmpProcessor.h"
#include "processor/DemoLoops.h"
#include "processor/Product.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace tonewell::devtools
{
namespace
{
// The menu the next request through the menu hook would show.
std::optional<juce::PopupMenu> caughtMenu (const std::function<void()>& open)
{
    // Stays empty when open asks for no menu, and addMenuShot then adds nothing. The hook refers
    // to this local, so open must ask before it returns, and the hook is taken out afterwards. The
    // callback for a chosen item is not called, so nothing is picked.
    std::optional<juce::PopupMenu> caught;
    setMenuHook ([&caught] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)>) { caught = menu; });
    open();
    setMenuHook (nullptr);
    return caught;
}

void addMenuShot (std::vector<Shot>& shots, const juce::String& name, const juce::String& caption, const std::optional<juce::PopupMenu>& menu)
{
    if (! menu.has_value())
        return;
    MenuPicture picture (*menu);
    shots.push_back ({ name, caption, snapshot (picture) });
}

// A strip on the editor's ground with a margin.
class PresetBackdrop : public juce::Component
{
public:
    explicit PresetBackdrop (juce::Component& strip)
    {
        addAndMakeVisible (strip);
        setSize (strip.getWidth() + 20, strip.getHeight() + 20);
        strip.setTopLeftPosition (10, 10);
    }
    void paint (juce::Graphics& g) override { g.fillAll (theme::ground); }
};

// Points HOME at a folder with one demo loop file for the life of the object, so the rig
// editor offers its demo strip.
class DemoHome
{
public:
    DemoHome()
    {
        // Copied into a string, since setenv may invalidate what getenv returned. No value means
        // HOME was unset, and the destructor then unsets it again.
        if (const char* home = std::getenv ("HOME"))
            oldHome = home;
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tonewell-gallery-demo-home");
        folder.deleteRecursively();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        // The list must name at least one file. Only an empty file is created, along with its
        // parent folders: it is there to be found, not played.
        const auto& list = loops::demoLoops (false);
        folder.getChildFile (list.folder).getChildFile (list.files[0]).create();
    }
    ~DemoHome()
    {
        if (oldHome.has_value())
            setenv ("HOME", oldHome->c_str(), 1);
        else
            unsetenv ("HOME");
        folder.deleteRecursively();
    }

private:
    std::optional<std::string> oldHome;
    juce::File folder;
};

void presetMenuStates (std::vector<Shot>& shots)
{
    AmpProcessor processor (rigProduct());
    PresetMenu menu (processor);
    // Clears presets left from before, so that the first menu is truly empty.
    RigPresets (processor).store().folder().deleteRecursively();
    juce::Component cell;
    addMenuShot (shots, "preset-menu-empty", "Preset menu before any preset is saved: Delete is off",
                 caughtMenu ([&] { menu.show (cell); }));

    // Crunch 2 is written last and so becomes the current preset. Natural order puts it before
    // Crunch 10, where plain text order would put it after.
    for (const char* name : { "Clean", "Crunch 10", "Lead", "Crunch 2" })
        menu.writePreset (name);
    addMenuShot (shots, "preset-menu", "Preset menu in natural order, the current preset \"Crunch 2\" ticked",
                 caughtMenu ([&] { menu.show (cell); }));
    RigPresets (processor).store().folder().deleteRecursively();
}

void demoStripStates (std::vector<Shot>& shots)
{
    AmpProcessor processor (rigProduct());
    {
        DemoStrip strip (processor, {});
        strip.setSize (600, 26);
        PresetBackdrop backdrop (strip);
        shots.push_back ({ "demo-strip-empty", "Demo strip without demo loops: a dim dash, no menu", snapshot (backdrop) });
    }
    const juce::StringArray titles { "Night Ride 1", "Night Ride 2", "Slow Burn", "Open Road" };
    {
        DemoStrip strip (processor, titles);
        strip.setSize (600, 26);
        // Counted from zero: 2 is "Slow Burn", the third title.
        strip.getSelector().selected = 2;
        PresetBackdrop backdrop (strip);
        shots.push_back ({ "demo-strip-loops", "Demo strip with a stand-in loop list, third loop chosen, stopped", snapshot (backdrop) });

        DemoStrip::togglePlay (processor);
        strip.getSelector().hover = true;
        shots.push_back ({ "demo-strip-playing", "Playing: the stop square and the lit outline; the pointer over the chooser",
                           snapshot (backdrop) });
        // Playing belongs to the processor, not the strip, so this second toggle stops it again
        // before the later pictures.
        DemoStrip::togglePlay (processor);
        strip.getSelector().hover = false;

        addMenuShot (shots, "menu-demo-loops", "The demo strip's loop menu", caughtMenu ([&] {
                         auto& selector = strip.getSelector();
                         const auto centre = selector.fieldArea().getCentre().toFloat();
                         const auto now = juce::Time::getCurrentTime();
                         selector.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre,
                                                               juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                                               &selector, &selector, now, centre, now, 1, false));
                     }));

        strip.setSize (250, 26);
        // The backdrop sizes itself only when made, so it is fitted by hand: 250 + 20 by 26 + 20.
        backdrop.setSize (270, 46);
        shots.push_back ({ "demo-strip-narrow", "A strip narrower than 256 px has no \"Demo\" label", snapshot (backdrop) });
    }

    // In place: the rig editor of a machine with the developer's loops, strip shown.
    DemoHome home;
    // Static, so the characters the product's name points at outlive the product and the
    // processor. A name of its own also keeps the setting below apart from the ordinary rig's.
    static const std::string name = "Gallery Demo Rig";
    Product product = rigProduct();
    product.name = name.c_str();
    // Stored before the processor and editor are made, so that they start with the demo player
    // shown.
    vardo::appkit::SettingsStore::forName (product).set (keys::show_demo_player, true);
    AmpProcessor rig (product);
    std::unique_ptr<AmpEditor> editor (dynamic_cast<AmpEditor*> (rig.createEditor()));
    editor->setSize (editor->getMinimumWidth() + 4, 566);
    shots.push_back ({ "rig-demo-strip", "Rig editor offering the demo player: the strip under the footer", snapshot (*editor) });
}
} // namespace

void presetAndDemoStates (std::vector<Shot>& shots)
{
    presetMenuStates (shots);
    demoStripStates (shots);
}
} // namespace tonewell::devtools
