/*
 * Builds real popup menus over one Mossden amp processor, pictures each and appends it to the
 * caller's list. The preset menus come first, then a register key's menu, then the two DRIVE
 * menus. They share the processor, so a sound change made for one picture is still there for the
 * next. The order inside a group matters, because each menu is built from the state at that
 * moment.
 */
#include "devtools/ConsolePresetGallery.h"

#include "appkit/SettingsStore.h"
#include "console/AmpPresetMenu.h"
#include "console/CaptureSaver.h"
#include "console/DriveMenu.h"
#include "console/RegisterMenu.h"
#include "devtools/MenuPicture.h"
#include "processor/AmpProcessor.h"
#include "products/BundleConstants.h"
#include "products/Engine.h"
#include "products/MossdenProduct.h"
#include "products/ParameterAccess.h"

namespace tonewell::devtools
{
namespace
{
// The picture component lives just for this call, so the shot holds the finished image and no link
// to the menu.
void addMenu (std::vector<Shot>& shots, const juce::String& name, const juce::String& caption, const juce::PopupMenu& menu)
{
    MenuPicture picture (menu);
    shots.push_back ({ name, caption, snapshot (picture) });
}

void presetMenus (std::vector<Shot>& shots, AmpProcessor& processor, channels::Engine& engine)
{
    channels::Presets presets (processor, engine.rig);
    // The first picture needs an empty list, so whatever the store's folder holds goes before the
    // menu is built.
    presets.store().folder().deleteRecursively();
    face::AmpPresetMenu menu (presets, face::standardSeams());
    addMenu (shots, "console-preset-menu-none", "The console's preset menu before any preset: \"No preset\", Rename and Delete off",
             menu.build (menu.snapshot()));

    for (const char* name : { "Clean Sunday", "Crunch", "Lead" })
        presets.save (name);
    addMenu (shots, "console-preset-menu", "The preset menu with three presets, the current one ticked", menu.build (menu.snapshot()));

    // This has to follow the saves with no save after it: a parameter moved away from the current
    // preset is what the header reports as changed.
    channels::setParameterValue (processor, "reverb_mix", 61.0f);
    addMenu (shots, "console-preset-menu-changed", "The preset menu after the sound moved: \"  (changed)\" in the header",
             menu.build (menu.snapshot()));
    presets.store().folder().deleteRecursively();
}

void driveMenus (std::vector<Shot>& shots, AmpProcessor& processor)
{
    face::DriveSteps steps (processor);
    face::CaptureSaver saver (processor, face::standardSeams());
    face::DriveMenu menu (steps, saver, face::standardSeams());
    // The turn choice is read before the loop and set again after it; otherwise the loop's last
    // value, true, would stay on the processor.
    const bool stored = steps.inSteps();
    for (const bool inSteps : { false, true })
    {
        steps.set (inSteps);
        addMenu (shots, inSteps ? "console-drive-menu-steps" : "console-drive-menu-smooth",
                 inSteps ? "The DRIVE menu with the knob in steps: saving takes the sound that plays"
                         : "The DRIVE menu with the knob turning smoothly: saving takes the nearest capture",
                 menu.build());
    }
    steps.set (stored);
}
} // namespace

void consolePresetStates (std::vector<Shot>& shots)
{
    AmpProcessor processor (mossden::product());
    auto* engine = dynamic_cast<channels::Engine*> (processor.getEngine());
    // A product whose engine is of another type adds no shots at all.
    if (engine == nullptr)
        return;
    presetMenus (shots, processor, *engine);
    face::RegisterMenu registers (processor.getWorkspace(), face::standardSeams());
    // Register keys count from 0, so A is 0, B is 1, C is 2 and D is 3.
    addMenu (shots, "console-register-menu-d", "The menu of register key D: copy its slot onto another", registers.build (3));
    driveMenus (shots, processor);
}
} // namespace tonewell::devtools
