#pragma once

#include "editor/FlatItem.h"

#include "panels/MiniButtons.h"

#include "devices/DeviceLibrary.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tonewell
{
// The list of the device packs the user installed for one product (the packs of the
// product's "Devices" folder; factory packs are never listed), with "Add…", drops of
// files and folders, a cross per row that moves the pack to the Trash, "Reveal folder" and
// a status line. A pack is known by its rig identity: one the product already ships is
// refused, and a new copy of one the user has replaces the old one under its plain name.
// Every change is made on disk; the list is a picture of the folder, rebuilt after each
// change. Message thread only.
class DeviceListView : public juce::Component, public juce::FileDragAndDropTarget, public juce::TooltipClient
{
public:
    // One listed pack: voicing dot, name, "ANY" for packs that state no slot, the kind
    // ("NAM" for a single capture file, else "PACK") and the cross.
    class Row : public juce::Component
    {
    public:
        explicit Row (const device::DeviceLibrary::Pack& pack);

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        void resized() override;

        // Where the row paints its parts, for a row w wide (also read by tests).
        struct Parts
        {
            juce::Rectangle<int> dot, name, any, badge;
        };
        Parts partsFor (int width, int height) const;

        device::DeviceLibrary::Pack pack; // a copy: valid whatever the library does later
        bool hover = false;
        MiniClose del;
    };

    static constexpr int rowHeight = 26;

    DeviceListView (const juce::String& productName, device::DeviceLibrary::Slot slot);
    ~DeviceListView() override;

    // Rescans the library and replaces the rows. The owner calls it whenever the list is
    // shown; every layout calls it too.
    void rebuild();
    // One message later: the change callback, then a rebuild, if the view still exists.
    void changedLater();
    // Copies packs, capture files and pack folders into the Devices folder under the rules
    // above and sets the status line (empty when nothing was refused).
    void importPaths (const juce::StringArray& paths);
    // The Add dialog; the chosen items go to importPaths together.
    void addClicked();
    // Moves the pack of row `index` to the Trash when it lies in the Devices folder; true
    // when it went.
    bool trashRow (int index);
    // Hands the Devices folder to the desktop's file manager through `opener`.
    bool revealFolder (const juce::String& opener = "xdg-open");
    // The product's Devices folder (created when missing).
    juce::File devicesFolder() const;

    // Something the view can import: a folder holding a file named "rig.json", or an
    // existing file named *.nam, *.qorb or *.toneset.zip (any letter case).
    static bool isDeviceFile (const juce::File& f);
    // The trimmed rig identity of a zip or folder pack; empty for anything else or a pack
    // whose rig.json names none.
    static juce::String rigIdOf (const juce::File& f);
    // The packs among the immediate children of `folder` whose rig identity is `id`.
    static juce::StringArray packsWithRigId (const juce::File& folder, const juce::String& id);
    // Why the item cannot be played, as the rest of a sentence that begins with its name
    // ("its rig.json is not valid JSON"); empty when the library and the capture loader
    // would take it.
    static juce::String problemOf (const juce::File& item);

    // Runs one message after an import or a removal changed the Devices folder, before the
    // list rebuilds; the owner lets the processor rescan its device library there.
    std::function<void()> onDevicesChanged;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray&, int, int) override;
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray& files, int, int) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    // The whole status line while the pointer is on it (a long one is cut short).
    juce::String getTooltip() override;

    juce::String productName;
    device::DeviceLibrary::Slot slot;
    juce::Viewport viewport;
    juce::Component content;
    std::vector<std::unique_ptr<Row>> rows;
    vardo::appkit::chrome::FlatItem addButton;
    vardo::appkit::chrome::FlatItem revealButton;
    std::unique_ptr<juce::FileChooser> chooser;
    bool dragOver = false;
    juce::String status;
    // What the last rebuild found in the Devices folder and left out, one sentence each
    // (naming the file and why); shown while the status line has nothing newer to say.
    juce::String leftOut;
    juce::Rectangle<int> statusArea;
    const juce::String& shownStatus() const;

    static const juce::String emptyHint;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (DeviceListView)
};
} // namespace tonewell
