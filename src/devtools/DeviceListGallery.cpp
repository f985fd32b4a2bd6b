/*
 * Writes small device packs and capture files into a temporary folder, shows them in a real
 * DeviceListView and takes a picture after each change. Two environment variables lead the view to
 * that folder, so they are set before the view is made and put back after it is gone. The pictures
 * build on each other: each one starts from the files and the view the last one left, so flags and
 * messages meant for one picture are cleared before the next.
 */
#include "devtools/DeviceListGallery.h"

#include "panels/DeviceListView.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

namespace tonewell::devtools
{
namespace
{
// Sets an environment variable for the life of the object and puts the old value back.
class ScopedEnv
{
public:
    // The old value is copied before setenv runs, because the text getenv points to may change
    // with it. The variable's name is kept as a bare pointer and must outlive the object, as a
    // string literal does.
    ScopedEnv (const char* variable, const juce::String& value) : name (variable)
    {
        const char* old = std::getenv (variable);
        // Keeps a variable that was set to empty text apart from one that was not set.
        had = old != nullptr;
        previous = had ? juce::String (old) : juce::String();
        setenv (variable, value.toRawUTF8(), 1);
    }
    // A variable that did not exist is removed again, since code that tests for its presence would
    // see an empty value as set.
    ~ScopedEnv()
    {
        if (had)
            setenv (name, previous.toRawUTF8(), 1);
        else
            unsetenv (name);
    }

private:
    const char* name;
    bool had = false;
    juce::String previous;
};

// The list on the setup panel's background, at the size the AMP tab of a full-size setup
// panel gives it.
class Backdrop : public juce::Component
{
public:
    // The view is not owned. It is declared before the backdrop in deviceListStates and so is
    // destroyed after it.
    explicit Backdrop (DeviceListView& v) : view (v)
    {
        addAndMakeVisible (view);
        // Setting the size calls resized, which gives the view its place: 712 less 12 on both
        // sides is 688 wide, and 340 becomes 316 high.
        setSize (712, 340);
    }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff1b1620)); }
    void resized() override { view.setBounds (getLocalBounds().reduced (12)); }

private:
    DeviceListView& view;
};

// The chain holds a single stage. A null slot leaves the key out instead of writing a null, which
// is how the pack that states no slot is made.
nlohmann::json rigOf (const juce::String& name, const char* rigId, const char* tone, const char* slot)
{
    nlohmann::json stage = { { "kind", "nam" }, { "tone_type", tone }, { "files", { { { "file", "models/a.nam" } } } } };
    if (slot != nullptr)
        stage["slot"] = slot;
    return { { "format", "toneset" }, { "name", name.toStdString() }, { "rig_id", rigId }, { "chain", { stage } } };
}

void folderPack (const juce::File& parent, const juce::String& name, const char* rigId, const char* tone, const char* slot)
{
    // The folder gets the manifest alone; the model file it names is not written.
    const auto folder = parent.getChildFile (name);
    folder.createDirectory();
    folder.getChildFile ("rig.json").replaceWithText (rigOf (name, rigId, tone, slot).dump());
}

void zipPack (const juce::File& parent, const juce::String& fileName, const char* rigId, const char* tone, const char* slot)
{
    // The rig's name is the file name up to its first dot: "Klon Centaur.toneset.zip" gives "Klon
    // Centaur".
    const auto text = rigOf (fileName.upToFirstOccurrenceOf (".", false, false), rigId, tone, slot).dump();
    juce::ZipFile::Builder builder;
    // The builder takes ownership of the stream, and the true makes the stream keep its own copy
    // of the text.
    builder.addEntry (new juce::MemoryInputStream (text.data(), text.size(), true), 9, "rig.json", juce::Time::getCurrentTime());
    const auto zip = parent.getChildFile (fileName);
    // A FileOutputStream on an existing file writes after the old content, so an earlier zip has
    // to go first.
    zip.deleteFile();
    juce::FileOutputStream out (zip);
    builder.writeToStream (out, nullptr);
}

// A capture file (a small Linear model that plays) with the metadata the list shows.
void looseCapture (const juce::File& parent, const juce::String& fileName, const char* model, const char* tone)
{
    // Two weights match the receptive field of 2, and with bias off no further weight is needed.
    // The content is the same JSON whatever extension the file name has.
    const nlohmann::json capture = { { "version", "0.5.4" }, { "architecture", "Linear" }, { "sample_rate", 48000 },
                                     { "config", { { "receptive_field", 2 }, { "bias", false } } }, { "weights", { 0.5, 0.0 } },
                                     { "metadata", { { "gear_model", model }, { "tone_type", tone } } } };
    parent.getChildFile (fileName).replaceWithText (capture.dump());
}
} // namespace

void deviceListStates (std::vector<Shot>& shots)
{
    const auto temp = juce::File::createTempFile ("gallery-devices");
    const auto factory = temp.getChildFile ("factory");
    // Missing parent folders are made along the way, so this also creates the temporary folder and
    // the factory folder.
    factory.getChildFile ("sets").createDirectory();
    {
        ScopedEnv data ("TONEWELL_APP_SUPPORT", temp.getChildFile ("data").getFullPathName());
        ScopedEnv root ("TONEWELL_FACTORY_DIR", factory.getFullPathName());
        const juce::String product = "Tonewell";
        DeviceListView view (product, device::DeviceLibrary::Slot::Any);
        Backdrop backdrop (view);
        shots.push_back ({ "device-list-empty", "AMP tab device list with no packs of the user's own", snapshot (backdrop) });

        // The folder is asked of the view, so the packs land where the list reads them.
        const auto devices = view.devicesFolder();
        folderPack (devices, "Bluesbreaker Clean", "bb-clean", "clean", "amp");
        folderPack (devices, "Bluesbreaker Drive", "bb-drive", "edge", "amp");
        zipPack (devices, "Klon Centaur.toneset.zip", "klon", "crunch", nullptr);
        folderPack (devices, "Rectifier Modern", "rect", "modern", "amp");
        looseCapture (devices, "jcm800 ch2.nam", "JCM800 Lead", "hi-gain");
        looseCapture (devices, "tweed.qorb", "", "crunch");
        // Files written to the folder show in the list after a rebuild, so one follows each group
        // of changes.
        view.rebuild();
        // There is no real pointer here, so the flag is set by hand. Index 1 needs at least two
        // rows, which the six devices above provide.
        view.rows[1]->hover = true;
        shots.push_back ({ "device-list-packs",
                           "Device list: voicing dots, NAM for capture files, PACK for packs, ANY for a pack that states no slot; "
                           "the second row under the pointer",
                           snapshot (backdrop) });
        view.rows[1]->hover = false;

        // The shipped pack and the copy made below share the rig id "crunch-box" while their file
        // names and rig names differ. The text file lists the shipped pack for this product.
        zipPack (factory, "Crunch.toneset.zip", "crunch-box", "crunch", "amp");
        factory.getChildFile ("sets").getChildFile (product + ".txt").replaceWithText ("Crunch.toneset.zip\n");
        const auto outside = temp.getChildFile ("downloads");
        outside.createDirectory();
        zipPack (outside, "Crunch copy.toneset.zip", "crunch-box", "crunch", "amp");
        view.importPaths ({ outside.getChildFile ("Crunch copy.toneset.zip").getFullPathName() });
        shots.push_back ({ "device-list-refused", "Device list after adding a copy of a pack the product ships: the refusal on the status line",
                           snapshot (backdrop) });

        // The content is plain words and no capture data, so the import has something to refuse.
        outside.getChildFile ("Lead 2019.qorb").replaceWithText ("cut short");
        view.importPaths ({ outside.getChildFile ("Lead 2019.qorb").getFullPathName() });
        shots.push_back ({ "device-list-damaged", "Device list after adding a capture file that is cut short: why it was not added",
                           snapshot (backdrop) });

        // The message of the last import is cleared, so the next picture shows just the reason for
        // the file left out. That file's JSON stops in the middle of a key.
        view.status.clear();
        devices.getChildFile ("broken.nam").replaceWithText ("{\"version\": \"0.5.4\", \"architecture\": \"Linear\", \"wei");
        view.rebuild();
        shots.push_back ({ "device-list-left-out", "Device list with a capture file in the folder that would not play: why it is not listed",
                           snapshot (backdrop) });
        devices.getChildFile ("broken.nam").deleteFile();
        // Rebuilding after the file is gone takes the left-out note away before the drop picture.
        view.rebuild();

        view.dragOver = true;
        view.repaint();
        shots.push_back ({ "device-list-drop", "Device list while device files are dragged over it", snapshot (backdrop) });
        view.dragOver = false;

        // Odd numbers are crunch and even ones clean. With the four packs and two captures from
        // before, the user's folder now holds sixteen devices.
        for (int i = 1; i <= 10; ++i)
            looseCapture (devices, "capture " + juce::String (i) + ".nam", "", i % 2 == 0 ? "clean" : "crunch");
        view.rebuild();
        shots.push_back ({ "device-list-scroll", "Device list with more packs than fit: the rows leave room for the scroll bar",
                           snapshot (backdrop) });
    }
    // The block above has ended, so the view is gone and the variables are restored before its
    // files are deleted.
    temp.deleteRecursively();
}
} // namespace tonewell::devtools
