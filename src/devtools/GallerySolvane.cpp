#include "devtools/GallerySolvane.h"

#include "art/ArtSet.h"
#include "devtools/ConsoleChannelGallery.h"
#include "devtools/MenuPicture.h"
#include "face/FactoryMissingEditor.h"
#include "processor/AmpProcessor.h"
#include "products/ProductRegistry.h"
#include "products/Rig.h"
#include "products/SolvaneProduct.h"
#include "solvane/cabin/SolvaneEditor.h"

#if TONEWELL_SOLVANE_WORLD
#include "solvane/world/SolvaneDrive.h"
#endif

#include <cstdlib>
#include <unistd.h>

namespace tonewell::devtools
{
namespace
{
using solvane::SolvaneEditor;

// The product's art written as the art program installs it, into a folder of this run.
juce::File writtenArt()
{
    const auto faces = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("solvane-gallery-faces-" + juce::String (getpid()));
    art::writeProductArt (faces, "MorrowgateAmp", 3);
    return faces;
}

// Ticks the editor at 60 frames a second until its light has settled on the channel's set
// (the sets arrive from the pool in their own time), for at most a minute.
void run (SolvaneEditor& editor)
{
    const int set = editor.rig.channelIndex() == 0 ? 1 : 0;
    for (int i = 0; i < 6000; ++i)
    {
        editor.tick (1.0f / 60.0f);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        int held = 0;
        for (const auto& s : editor.lightSets.slots)
            held += s != nullptr ? 1 : 0;
        if (held == 1 && editor.lightSets.slots[(size_t) set] != nullptr && std::lround (64 * editor.cabin.lit) == 64 * set)
            return;
    }
}

// Waits for every light set the current blend asks for.
void settleLights (SolvaneEditor& editor)
{
    for (int i = 0; i < 400; ++i)
    {
        editor.composedLight();
        editor.tick (0.0f);
        if (! editor.lightSets.pending[0] && ! editor.lightSets.pending[1] && ! editor.lightSets.pending[2])
            break;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
}

// Lightning on the cabin: the world's to give while it runs in the live view, else the cabin's own.
void setFlash (SolvaneEditor& editor, float flash)
{
#if TONEWELL_SOLVANE_WORLD
    if (editor.drive != nullptr)
        editor.drive->shared().cabinFlash = flash;
#endif
    editor.cabin.flash = flash;
}

// Waits, for at most a minute, for the drawn cabinet to play, so that its sketch shows.
void settleCabinet (SolvaneEditor& editor)
{
    for (int i = 0; i < 6000 && editor.processor.currentCabIr().from.isEmpty(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    editor.cabSketch.refresh();
}

juce::Image shotAt (SolvaneEditor& editor, int w, int h)
{
    editor.setSize (w, h);
    settleLights (editor);
    settleCabinet (editor);
    return snapshot (editor);
}

void menuShot (std::vector<Shot>& shots, const juce::String& name, const juce::String& caption, const juce::PopupMenu& menu)
{
    MenuPicture picture (menu);
    shots.push_back ({ name, caption, snapshot (picture) });
}

// A part of the console at its design size, shown twice as large.
juce::Image detail (SolvaneEditor& editor, juce::Rectangle<int> area)
{
    return snapshot (editor).getClippedImage (area).rescaled (area.getWidth() * 2, area.getHeight() * 2, juce::Graphics::highResamplingQuality);
}

// The name a control shows while the pointer is over it.
void hoverShot (std::vector<Shot>& shots, SolvaneEditor& editor, juce::Component& control, const juce::String& name, juce::Rectangle<int> area)
{
    for (const auto& hover : editor.hovers)
        if (hover->target == &control)
        {
            const auto over = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0, 0, 0, 0, &control, &control,
                                                juce::Time(), {}, juce::Time(), 1, false);
            hover->mouseEnter (over);
            shots.push_back ({ "solvane-hover-" + name, "The cabin console with the pointer over its " + name + ": the name it shows",
                               detail (editor, area) });
            hover->mouseExit (over);
            return;
        }
}

// The cabin console over captures with five and six tone sections: CLEAN and DIRTY lay five
// and six knobs in equal shares of the row, each on its own engraved well.
void toneRowShots (std::vector<Shot>& shots)
{
    const auto temp = juce::File::createTempFile ("gallery-solvane-packs");
    temp.createDirectory();
    {
        const DataHome home (temp);
        const auto& entries = solvane::channels().entries;
        writeGalleryPack ("MorrowgateAmp", entries[0].capture, { "Gain", "Bass", "Middle", "Treble", "Presence" }, "");
        writeGalleryPack ("MorrowgateAmp", entries[1].capture, { "Gain", "Bass", "Low Mid", "High Mid", "Treble", "Drive" }, "");
        auto owner = products::createForCode ("Slvn", juce::AudioProcessor::wrapperType_VST3);
        if (auto* processor = dynamic_cast<AmpProcessor*> (owner.get()))
        {
            SolvaneEditor editor (*processor);
            editor.setSize (1672, 941);
            for (int channel : { 0, 1 })
            {
                editor.moveLever (channel + 1, true);
                run (editor);
                const juce::String knobs (channel == 0 ? 5 : 6), name (entries[(size_t) channel].name);
                shots.push_back ({ "solvane-tone-row-" + knobs,
                                   "The cabin's tone row with " + knobs + " knobs (channel " + name.toUpperCase() + ") in equal shares",
                                   detail (editor, { 420, 740, 660, 170 }) });
            }
        }
    }
    temp.deleteRecursively();
}
} // namespace

void solvaneStates (std::vector<Shot>& shots)
{
    const auto art = writtenArt();
    setenv ("SOLVANE_ART_DIR", art.getChildFile ("MorrowgateAmp").getFullPathName().toRawUTF8(), 1);
    {
        auto owner = products::createForCode ("Slvn", juce::AudioProcessor::wrapperType_VST3);
        auto* processor = dynamic_cast<AmpProcessor*> (owner.get());
        if (processor == nullptr)
            return;
        {
            ui::FactoryMissingEditor missing (*processor);
            shots.push_back ({ "solvane-missing-data", "MorrowgateAmp without its art: the missing-data screen", snapshot (missing) });
        }
        SolvaneEditor editor (*processor);
        editor.setSize (1672, 941);
        run (editor);
        const char* places[] = { "park", "clean", "dirty" };
        for (int p : { 2, 1, 0 })
        {
            editor.moveLever (p, true);
            run (editor);
            const auto stem = juce::String ("solvane-console-") + places[p];
            const auto word = juce::String (places[p]).toUpperCase();
            shots.push_back ({ stem + "-1672", "MorrowgateAmp cabin console on " + word + " at its design size, CPU cabin over the stand-in sky",
                               shotAt (editor, 1672, 941) });
            shots.push_back ({ stem + "-836", "MorrowgateAmp cabin console on " + word + " at half size, 836 x 470", shotAt (editor, 836, 470) });
        }
        editor.setSize (1672, 941);
        editor.moveLever (2, true);
        run (editor);

        // Without a capture the tone row lays no knob and engraves no well.
        shots.push_back ({ "solvane-tone-row-none", "The cabin's tone row with no capture installed: no knobs, no empty wells",
                           detail (editor, { 420, 740, 660, 170 }) });
        // The cabinet screen with the sketch of the cabinet that plays under it.
        settleCabinet (editor);
        shots.push_back ({ "solvane-cabinet-sketch", "The cabinet screen and, under it, the sketch of the cabinet that plays",
                           detail (editor, { 1220, 750, 270, 180 }) });
        // The face keys: nothing to undo or redo yet (dim arrows), then a step to undo.
        shots.push_back ({ "solvane-face-keys", "The face keys with steps to undo and none to redo: UNDO bright, REDO dimmed, register A lit",
                           detail (editor, { 1185, 682, 440, 50 }) });
        hoverShot (shots, editor, editor.telegraph, "lever", { 150, 700, 260, 220 });
        hoverShot (shots, editor, *editor.columns[SolvaneEditor::phaser], "phaser", { 1020, 700, 200, 220 });
        hoverShot (shots, editor, *editor.cabinetScreen, "cabinet", { 1220, 730, 270, 110 });
        hoverShot (shots, editor, *editor.undoKey, "undo", { 1150, 630, 260, 110 });
        hoverShot (shots, editor, editor.driveKnob, "gain", { 400, 720, 170, 190 });

        struct Lighting
        {
            const char* name;
            float lit, flash;
            const char* caption;
        };
        const Lighting lightings[] = { { "clean-set", 0.0f, 0.0f, "light set 0 (the DIRTY channel's)" },
                                       { "dirty-set", 1.0f, 0.0f, "light set 1 (the CLEAN channel's)" },
                                       { "half", 0.5f, 0.0f, "halfway through a cross-fade" },
                                       { "flash", 0.0f, 0.6f, "in a lightning flash (set 2 at 0.6)" } };
        for (const auto& l : lightings)
        {
            editor.cabin.lit = editor.cabin.litLead = l.lit;
            setFlash (editor, l.flash);
            settleLights (editor);
            editor.cabin.lit = editor.cabin.litLead = l.lit;
            editor.cabin.flash = l.flash;
            shots.push_back ({ juce::String ("solvane-cabin-") + l.name, juce::String ("The CPU cabin over the stand-in sky, ") + l.caption,
                               snapshot (editor) });
        }
        setFlash (editor, 0.0f);

        for (auto effect : { SolvaneEditor::delay, SolvaneEditor::phaser, SolvaneEditor::reverb })
        {
            juce::PopupMenu menu;
            SolvaneEditor::buildEffectMenu (menu, editor, effect);
            static const char* names[] = { "delay", "phaser", "reverb" };
            menuShot (shots, juce::String ("solvane-menu-") + names[effect], juce::String ("The ") + names[effect] + " column's menu", menu);
        }
        juce::PopupMenu window;
        editor.addWindowSections (window);
        menuShot (shots, "solvane-menu-landscape",
                  editor.windscreen != nullptr ? "The window menu with its LANDSCAPE section, the live view chosen"
                                               : "The window menu with its LANDSCAPE section (no world built in: the view is off)",
                  window);

        // Last, as it moves the history: every step undone, so UNDO dims and REDO lights.
        auto& history = processor->getWorkspace();
        for (int i = 0; i < 100 && ! history.activeSlot().undo.empty(); ++i)
            history.undo();
        shots.push_back ({ "solvane-face-keys-undone", "The face keys with every step undone: UNDO dimmed, REDO bright",
                           detail (editor, { 1185, 682, 440, 50 }) });
    }
    toneRowShots (shots);
    unsetenv ("SOLVANE_ART_DIR");
    art.deleteRecursively();
}
} // namespace tonewell::devtools
