/*
 * Pictures an amp console's cabinet sheet in two states and its drawn-cabinet menu, and appends
 * them as shots. For the sheet it writes small wav files into a temporary factory folder and user
 * folder, points two environment variables there, and drives a rig and a cabinet shelf over them.
 * The shelf hands its panel to a callback, and a backdrop component then takes the panel over for
 * the picture. The menu part uses the rig of a real product engine and runs after the variables
 * are back at their old values. The temporary folder goes last, once both parts have let go of
 * their objects.
 */
#include "devtools/ConsoleCabinetGallery.h"

#include "console/CabinetShelf.h"
#include "console/Sheet.h"
#include "devtools/MenuPicture.h"
#include "processor/AmpProcessor.h"
#include "products/CabFiles.h"
#include "products/Engine.h"
#include "products/MossdenProduct.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdlib>

namespace tonewell::devtools
{
namespace
{
// Sets an environment variable for the life of the object and puts the old value back.
class ScopedEnv
{
public:
    // The name is kept as a pointer, so the text must outlive the object; the callers pass
    // literals. The old value is copied before setenv, which may invalidate what getenv returned.
    ScopedEnv (const char* variable, const juce::String& value) : name (variable)
    {
        const char* old = std::getenv (variable);
        had = old != nullptr;
        previous = had ? juce::String (old) : juce::String();
        setenv (variable, value.toRawUTF8(), 1);
    }
    ~ScopedEnv()
    {
        if (had)
            setenv (name, previous.toRawUTF8(), 1);
        else
            unsetenv (name);
    }

private:
    const char* name;
    // Tells an unset variable from one set to empty text, so the first is removed again and the
    // second restored as empty.
    bool had = false;
    juce::String previous;
};

// Writes a mono file of 64 samples that is silent but for an impulse of the given level at sample
// 0. The writer is destroyed on return, which completes the header and closes the file.
void writeWav (const juce::File& file, float level)
{
    file.getParentDirectory().createDirectory();
    juce::AudioBuffer<float> buffer (1, 64);
    buffer.clear();
    buffer.setSample (0, 0, level);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 24, {}, 0));
    if (writer != nullptr)
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

// The face at design size with the console's sheet over it.
class FaceUnderSheet : public juce::Component
{
public:
    explicit FaceUnderSheet (std::unique_ptr<juce::Component> content) : sheet (std::move (content))
    {
        // The size comes first, because the sheet takes its bounds from it.
        setSize (1672, 941);
        addAndMakeVisible (sheet);
        sheet.setBounds (getLocalBounds());
    }

    void paint (juce::Graphics& g) override
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2436), 0.0f, 0.0f, juce::Colour (0xff0d0b12), 0.0f, (float) getHeight(), false));
        g.fillAll();
        g.setColour (juce::Colour (0x1fb9a6ff));
        for (int x = 120; x < getWidth(); x += 240)
            g.fillEllipse ((float) x - 50.0f, 600.0f, 100.0f, 100.0f); // where the face's knobs sit
    }

    face::Sheet sheet;
};

void filePanels (std::vector<Shot>& shots, const juce::File& temp)
{
    const auto factory = temp.getChildFile ("factory");
    const char* const factoryFiles[] = { "IRs/Greenback/01 4x12 Greenback SM57.wav", "IRs/Greenback/02 4x12 Greenback Ribbon.wav",
                                         "IRs/Greenback/03 2x12 Greenback Edge.wav", "IRs/Vintage 30/04 4x12 V30 Centre.wav",
                                         "IRs/Vintage 30/05 4x12 V30 Off-axis.wav",  "IRs/Open Back/06 1x12 Open Back Room.wav" };
    juce::String set;
    float level = 0.2f;
    for (const char* path : factoryFiles)
    {
        // The level rises before each use, so the six factory files run from 0.3 to 0.8 and the
        // three user files below from 0.85 to 0.95. No two files hold the same impulse, and none
        // reaches full scale.
        writeWav (factory.getChildFile (path), level += 0.1f);
        // The set file names the factory files by path relative to the factory folder, one on each
        // line.
        set << path << "\n";
    }
    factory.getChildFile ("sets").createDirectory();
    factory.getChildFile ("sets/MossdenAmp.txt").replaceWithText (set);

    // Both variables are set before the processor and rig are made, and being declared first they
    // are restored after those are destroyed.
    ScopedEnv data ("TONEWELL_APP_SUPPORT", temp.getChildFile ("data").getFullPathName());
    ScopedEnv root ("TONEWELL_FACTORY_DIR", factory.getFullPathName());

    // A copy of the product's channel table, so giving it its own ids and turning the cabinet
    // slots off leaves the product's table alone.
    auto table = mossden::channels();
    table.id = "gallerycabs";
    table.channelParameterId = "gallerycabs_channel";
    table.usesCabinetSlots = false;
    AmpProcessor processor (mossden::product());
    channels::Rig rig (processor, table);
    rig.snapshot();
    const auto user = channels::userIrFolder (false);

    face::CabinetShelf shelf (rig);
    std::unique_ptr<juce::Component> shown;
    // The shelf delivers its panel here, and the variable keeps it alive until the backdrop takes
    // it.
    shelf.showSheet = [&] (std::unique_ptr<juce::Component> content) { shown = std::move (content); };
    shelf.consoleSize = [] { return juce::Point<int> (1672, 941); };

    auto shoot = [&] (const char* name, const char* caption) {
        shelf.showCabs();
        // Stops the panel's timer, so no tick changes the panel before its picture is taken.
        if (auto* panel = dynamic_cast<face::CabPanel*> (shown.get()))
            panel->stopTimer();
        // Moving the panel out leaves the variable empty for the next picture.
        FaceUnderSheet face (std::move (shown));
        shots.push_back ({ name, caption, snapshot (face) });
    };

    rig.scanUserCabs();
    // The factory files come first in the list, so index 4 is one of the six. This picture must be
    // taken before any user file is written, since it shows the sheet without them.
    rig.importUserIr (juce::File (rig.cabFiles[4]));
    rig.setCabOn (false);
    shoot ("console-cabinets-sheet-factory-bypassed",
           "MossdenAmp cabinet sheet: a factory file chosen, the cabinet bypassed, no files of the user's own yet (drop hint)");

    for (const char* mine : { "Closet 1x12 Dark.wav", "Studio 4x12 Bright.wav", "Room Mic Blend.aif" })
        writeWav (user.getChildFile (mine), level += 0.05f);
    // Scans again so that the new files are in the list before one is picked by index. With six
    // factory files, factoryCabCount + 1 is 7, the second of the user's.
    rig.scanUserCabs();
    rig.setCabOn (true);
    rig.importUserIr (juce::File (rig.cabFiles[rig.factoryCabCount + 1]));
    shoot ("console-cabinets-sheet", "MossdenAmp cabinet sheet: factory folders, then Yours with the user's file chosen");
}

void drawnMenu (std::vector<Shot>& shots)
{
    AmpProcessor processor (mossden::product());
    auto* engine = dynamic_cast<channels::Engine*> (processor.getEngine());
    if (engine == nullptr)
        return;
    // Replaced before a cabinet is chosen, so that the choice below asks for no cabinet to be
    // synthesised.
    engine->rig.requestCabSynth = [] (const cabir::State&) {};
    // Counted from 0, so 5 ticks the sixth cabinet.
    engine->rig.setCabinetIndex (5);
    engine->rig.setCabOn (true);
    face::CabinetShelf shelf (engine->rig);
    MenuPicture picture (shelf.drawnCabMenu());
    shots.push_back ({ "console-cabinets-drawn-menu", "MossdenAmp drawn-cabinet menu: the twelve featured cabinets, the sixth ticked, and OFF",
                       snapshot (picture) });
}
} // namespace

void consoleCabinetStates (std::vector<Shot>& shots)
{
    const auto temp = juce::File::createTempFile ("gallery-cabinets");
    filePanels (shots, temp);
    drawnMenu (shots);
    temp.deleteRecursively();
}
} // namespace tonewell::devtools
