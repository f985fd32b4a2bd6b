#pragma once

#include "console/CabinetFiles.h"
#include "console/RigCabPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tonewell::channels
{
class Rig;
}

namespace tonewell::face
{
// How an amp console manages its cabinets: impulse-response files dropped on the face or
// picked in a chooser become user cabinets in the user IR folder; the cabinet panel chooses,
// bypasses, saves a copy of, renames and removes them; channel sets with drawn cabinets get
// a short menu instead. The console hands in what it needs of itself as the hooks below.
//
// Message thread only. Dialogs are asynchronous; their callbacks hold a weak reference to
// the shelf and do nothing once it is gone.
class CabinetShelf
{
public:
    explicit CabinetShelf (channels::Rig& rig);
    ~CabinetShelf();

    // The console's side; any hook may stay empty.
    std::function<void()> endTap;          // closes an open tap-tempo gesture
    std::function<void()> cabinetsChanged; // the cabinet list changed on disk
    std::function<void()> refreshChannel;  // re-lay the face for the current channel and cabinet
    std::function<void()> refreshCabinet;  // bring the cabinet legend up to date
    std::function<juce::Point<int>()> consoleSize;
    std::function<void (std::unique_ptr<juce::Component>)> showSheet;
    std::function<void()> closeSheet;

    // The dialogs: the desktop's own unless replaced (tests answer them directly).
    struct FileRequest
    {
        juce::String title;
        juce::File start; // a folder, or the proposed file of a save
        juce::String patterns;
        bool save = false;
    };
    // Gets the chosen files; an empty list when the user cancelled.
    std::function<void (const FileRequest&, std::function<void (juce::Array<juce::File>)>)> chooseFiles;
    std::function<void (const juce::String& title, const juce::String& message)> warn;
    // Gets true for the first button ("Remove"), false for "Cancel".
    std::function<void (const juce::String& title, const juce::String& message, std::function<void (bool)>)> ask;
    // Gets the typed text on OK; nothing on cancel.
    std::function<void (const juce::String& title, const juce::String& initial, std::function<void (juce::String)>)> prompt;
    std::function<void (juce::PopupMenu)> showMenu;

    // Imports files and folders as user cabinets, selects the first new one and names the
    // files refused for their size in one "Not added" box.
    void addCabs (const juce::StringArray& paths);

    // The drawn-cabinet menu as it would open now, and opening it at the pointer.
    juce::PopupMenu drawnCabMenu();
    void showDrawnCabs();

    // The cabinet panel with its callbacks, sized within `room`; and showing it on a sheet.
    std::unique_ptr<RigCabPanel> makePanel (juce::Point<int> room);
    void showCabs();

    void chooseCabsToAdd();
    void saveCab();
    void renameCab();
    void removeCab();

    // Where user cabinets live: "Bass IRs" for a bass product, else "IRs"; made when missing.
    juce::File userFolder() const;
    // The add and save choosers' start: the `cab_folder` setting when it is a folder, else
    // the user's Documents.
    juce::File startFolder() const;

    // The open add or save chooser; a new one replaces (and closes) it.
    std::unique_ptr<juce::FileChooser> cabinetChooser;

    static constexpr juce::uint32 entryColour = 0xffb9a6ff;

private:
    void useDesktopDialogs();
    void tellRefused (const CabinetFiles::Refusals& refused);
    void choose (int index);
    // Makes a listed file the current cabinet; a file that will not load is named.
    void play (int index);
    void saveTo (const juce::File& source, const juce::File& target);
    void renameTo (const juce::File& file, const juce::String& typed);
    bool renameInState (const juce::File& file, const juce::String& typed);
    void removeFile (const juce::File& file);
    bool isUserEntry (int index) const;
    juce::String product() const;

    static void call (const std::function<void()>& hook);

    channels::Rig& rig;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CabinetShelf)
};
} // namespace tonewell::face
