/*
 * Carries out what the user asks of the cabinets: CabinetFiles or the Trash changes the disk, the
 * rig rescans its list, and the hooks then tell the console what to redraw. Work that needs an
 * answer is split in two: one method checks and opens the dialog, a second acts on the reply.
 * Between them travels a File, not an index, because the list may change while the dialog is open.
 * In rig.cabFiles the user's cabinets start at factoryCabCount, after the factory ones.
 */
#include "console/CabinetShelf.h"

#include "appkit/SettingsStore.h"
#include "appkit/TextPrompt.h"
#include "appkit/Trash.h"
#include "cabinet/Presets.h"
#include "console/CabinetFiles.h"
#include "processor/ProcessorFace.h"
#include "processor/Product.h"
#include "products/CabFiles.h"
#include "products/ParameterAccess.h"
#include "products/Rig.h"

#include <algorithm>

namespace tonewell::face
{
namespace
{
// One setting serves both choosers: saveTo writes it, and startFolder reads it for the next add or
// save.
const juce::Identifier cabFolderKey ("cab_folder");
const juce::Identifier channelType ("channel");
const juce::Identifier cabinetKey ("cabinet");

// The 8 MB here is plain text while the check uses channels::maxCabFileBytes, so the two must
// change together.
const char* const tooLargeText = "A cabinet is kept inside the session it plays in, and an IR over 8 MB does not fit.";
const char* const notRenamedText = "There is a cabinet of that name already, or the file would not move.";

// The featured preset's display text of a drawn cabinet; empty when its id is in neither table.
juce::String drawnCabText (const channels::Cabinet& cabinet)
{
    if (cabinet.id == nullptr)
        return {};
    // A first of 0 marks a miss, and only then is the second table tried. On a hit, first picks
    // the top12 list and second the place in it.
    auto found = channels::cabinetSlotText (cabinet.id, channels::featuredCabinetNames (1), 1);
    if (found.first == 0)
        found = channels::cabinetSlotText (cabinet.id, channels::featuredCabinetNames (2), 2);
    // Keeps a negative place from being cast to size_t below, where it would become a huge index.
    if (found.first == 0 || found.second < 0)
        return {};
    return juce::String::fromUTF8 (cabir::Presets::top12 (found.first)[(size_t) found.second].name.c_str());
}

// The action travels inside the item, so showMenu can open the menu without a result callback.
juce::PopupMenu::Item entry (const juce::String& text, int id, bool ticked, std::function<void()> action)
{
    juce::PopupMenu::Item item (text);
    item.itemID = id;
    item.isTicked = ticked;
    item.colour = juce::Colour (CabinetShelf::entryColour);
    item.action = std::move (action);
    return item;
}
} // namespace

CabinetShelf::CabinetShelf (channels::Rig& r) : rig (r)
{
    // Fills the dialog hooks at once, so an owner that wants its own must assign them after
    // construction.
    useDesktopDialogs();
}

CabinetShelf::~CabinetShelf() = default;

// Calling an empty std::function throws, so optional hooks without arguments go through here.
void CabinetShelf::call (const std::function<void()>& hook)
{
    if (hook)
        hook();
}

juce::String CabinetShelf::product() const
{
    return productName (rig.processor.getProduct());
}

juce::File CabinetShelf::userFolder() const
{
    return channels::userIrFolder (rig.processor.getProduct().bass());
}

juce::File CabinetShelf::startFolder() const
{
    // The absolute-path test comes first because juce::File expects a full path; it also turns
    // away an unset, empty value. The folder may have gone since it was stored, hence isDirectory.
    const auto stored = vardo::appkit::SettingsStore::forName (rig.processor.getProduct()).get (cabFolderKey, {}).toString();
    if (juce::File::isAbsolutePath (stored) && juce::File (stored).isDirectory())
        return juce::File (stored);
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

bool CabinetShelf::isUserEntry (int index) const
{
    // With 10 factory cabinets and 13 files, 10 to 12 are user entries. An index of -1 fails the
    // first test.
    return index >= rig.factoryCabCount && index < rig.cabFiles.size();
}

//==============================================================================
void CabinetShelf::addCabs (const juce::StringArray& paths)
{
    // A copy, because the rescan changes the rig's own list and the new entries are found by
    // comparing the two.
    const auto before = rig.cabFiles;
    const auto refused = CabinetFiles::importInto (paths, userFolder());
    rig.scanUserCabs();

    // Stops at the first path that `before` lacks: if 10 and 12 were known and 11 is new, first
    // becomes 11. It stays -1 when nothing was added, and the current cabinet is then left alone.
    int first = -1;
    for (int i = rig.factoryCabCount; i < rig.cabFiles.size() && first < 0; ++i)
        if (! before.contains (rig.cabFiles[i])) // letter case counts: "IR.wav" is not "ir.wav"
            first = i;

    call (cabinetsChanged);
    if (first >= 0)
    {
        // An entry that is already current is not loaded again, but the cabinet is switched on in
        // either case.
        if (first != rig.userCabIndex())
            play (first);
        rig.setCabOn (true);
        call (refreshChannel);
    }
    tellRefused (refused);
}

// Gathers both kinds of refusal into one box. Two large files and a bad zip give the two names,
// the size reason, then the zip's sentence, with blank lines between the parts.
void CabinetShelf::tellRefused (const CabinetFiles::Refusals& refused)
{
    juce::StringArray notes;
    if (! refused.tooLarge.isEmpty())
        notes.add (refused.tooLarge.joinIntoString ("\n") + "\n\n" + tooLargeText);
    if (! refused.unusable.isEmpty())
        notes.add (refused.unusable.joinIntoString ("\n"));
    if (! notes.isEmpty() && warn)
        warn ("Not added", notes.joinIntoString ("\n\n"));
}

void CabinetShelf::play (int index)
{
    // The import stands left of &&, so the file is loaded even when no warn hook is set.
    if (! rig.importUserIr (juce::File (rig.cabFiles[index])) && warn)
        warn ("Not loaded", rig.processor.getIrImportProblem());
}

//==============================================================================
juce::PopupMenu CabinetShelf::drawnCabMenu()
{
    // The actions run after this method has returned, so they reach the shelf through a weak
    // reference and hold their index by value.
    juce::WeakReference<CabinetShelf> weak (this);
    juce::PopupMenu menu;
    menu.addSectionHeader ("CABINET");

    const bool on = rig.cabOn();
    const int current = rig.cabinetIndex();
    const auto& cabinets = rig.channels.cabinets;
    // Ids start at 1 because PopupMenu reports 0 for a dismissed menu: four cabinets take 1 to 4
    // and "CABINET OFF" takes 5. While the cabinet is off no drawn cabinet is ticked, only the
    // last entry.
    for (int i = 0; i < (int) cabinets.size(); ++i)
        menu.addItem (entry (drawnCabText (cabinets[(size_t) i]), i + 1, on && i == current, [weak, i] {
            if (auto* shelf = weak.get())
            {
                shelf->rig.setCabinetIndex (i);
                shelf->rig.setCabOn (true);
                call (shelf->refreshChannel);
            }
        }));

    menu.addSeparator();
    menu.addItem (entry ("CABINET OFF", (int) cabinets.size() + 1, ! on, [weak] {
        if (auto* shelf = weak.get())
        {
            // A toggle, read when the entry is chosen: picking "CABINET OFF" while it is ticked
            // switches the cabinet on again. The cabinet index does not change, so the smaller
            // refresh is enough.
            shelf->rig.setCabOn (! shelf->rig.cabOn());
            call (shelf->refreshCabinet);
        }
    }));
    return menu;
}

void CabinetShelf::showDrawnCabs()
{
    call (endTap);
    if (showMenu)
        showMenu (drawnCabMenu());
}

//==============================================================================
std::unique_ptr<RigCabPanel> CabinetShelf::makePanel (juce::Point<int> room)
{
    auto panel = std::make_unique<RigCabPanel> (rig, room);
    juce::WeakReference<CabinetShelf> weak (this);
    // Wraps a method without arguments into a callback that first checks the shelf. The panel is
    // handed away through showSheet and may outlive the shelf, so a bare `this` would be unsafe.
    auto with = [weak] (void (CabinetShelf::*action)()) {
        return [weak, action] {
            if (auto* shelf = weak.get())
                (shelf->*action)();
        };
    };
    panel->onChoose = [weak] (int index) {
        if (auto* shelf = weak.get())
            shelf->choose (index);
    };
    panel->onAdd = with (&CabinetShelf::chooseCabsToAdd);
    panel->onSave = with (&CabinetShelf::saveCab);
    panel->onRename = with (&CabinetShelf::renameCab);
    panel->onRemove = with (&CabinetShelf::removeCab);
    panel->onClose = [weak] {
        if (auto* shelf = weak.get())
            call (shelf->closeSheet);
    };
    panel->onBypass = [weak] {
        if (auto* shelf = weak.get())
        {
            shelf->rig.setCabOn (! shelf->rig.cabOn());
            call (shelf->refreshCabinet);
        }
    };
    return panel;
}

void CabinetShelf::showCabs()
{
    call (endTap);
    // Asked at each opening, so the panel fits the console's present size. Without the hook the
    // room is 1672 - 72 by 941 - 72, that is 1600 by 869.
    const auto size = consoleSize ? consoleSize() : juce::Point<int> (1672, 941);
    auto panel = makePanel (size - juce::Point<int> (72, 72));
    if (showSheet)
        showSheet (std::move (panel));
}

void CabinetShelf::choose (int index)
{
    // Choosing the current cabinet does not reload it, yet still switches a bypassed cabinet on,
    // as does an index outside the list.
    if (index >= 0 && index < rig.cabFiles.size() && index != rig.userCabIndex())
        play (index);
    rig.setCabOn (true);
    call (refreshChannel);
}

//==============================================================================
void CabinetShelf::chooseCabsToAdd()
{
    if (! chooseFiles)
        return;
    juce::WeakReference<CabinetShelf> weak (this);
    chooseFiles ({ "Add cabinets", startFolder(), "*.wav;*.aif;*.aiff;*.zip", false }, [weak] (juce::Array<juce::File> files) {
        auto* shelf = weak.get();
        // An empty list means the user cancelled, and the shelf may be gone by the time the
        // chooser answers.
        if (shelf == nullptr || files.isEmpty())
            return;
        juce::StringArray paths;
        for (const auto& file : files)
            paths.add (file.getFullPathName());
        shelf->addCabs (paths);
    });
}

void CabinetShelf::saveCab()
{
    const int index = rig.userCabIndex();
    // Unlike renaming and removing, this asks only for a listed cabinet, so a copy of a factory
    // one can be saved too.
    if (index < 0 || index >= rig.cabFiles.size() || ! chooseFiles)
        return;
    const juce::File source (rig.cabFiles[index]);
    const auto proposed = startFolder().getChildFile (CabinetFiles::saveName (product(), source));
    juce::WeakReference<CabinetShelf> weak (this);
    // The source is captured by value: if another cabinet is chosen while the dialog is open, the
    // one it was opened for is still saved.
    chooseFiles ({ "Save the cabinet", proposed, "*" + source.getFileExtension(), true }, [weak, source] (juce::Array<juce::File> files) {
        if (auto* shelf = weak.get(); shelf != nullptr && ! files.isEmpty())
            shelf->saveTo (source, files.getFirst());
    });
}

void CabinetShelf::saveTo (const juce::File& source, const juce::File& target)
{
    // Stored before the copy is tried, so the folder is remembered even when the copy fails.
    vardo::appkit::SettingsStore::forName (rig.processor.getProduct()).set (cabFolderKey, target.getParentDirectory().getFullPathName());
    // copyFileTo replaces a file already at the target; the desktop chooser asks about that
    // beforehand through warnAboutOverwriting.
    if (! source.copyFileTo (target))
    {
        if (warn)
            warn ("Not saved", target.getFullPathName());
        return;
    }
    // A copy saved among the user's cabinets is one of them at once.
    if (CabinetFiles::isInside (userFolder(), target))
    {
        rig.scanUserCabs();
        call (cabinetsChanged);
    }
}

//==============================================================================
void CabinetShelf::renameCab()
{
    const int index = rig.userCabIndex();
    if (! isUserEntry (index) || ! prompt)
        return;
    const juce::File file (rig.cabFiles[index]);
    juce::WeakReference<CabinetShelf> weak (this);
    prompt ("Rename the cabinet", file.getFileNameWithoutExtension(), [weak, file] (juce::String typed) {
        if (auto* shelf = weak.get())
            shelf->renameTo (file, typed);
    });
}

void CabinetShelf::renameTo (const juce::File& file, const juce::String& typed)
{
    // The file and every state entry that names it change as one edit.
    auto& workspace = rig.processor.getWorkspace();
    // beginEdit and endEdit must stay paired. renameInState has several early returns, and keeping
    // it a separate method lets each of them reach endEdit. The hook and the warning follow once
    // the edit is closed.
    workspace.beginEdit();
    const bool renamed = renameInState (file, typed);
    workspace.endEdit();

    if (renamed)
        call (cabinetsChanged);
    else if (warn)
        warn ("Not renamed", typed + "\n\n" + notRenamedText);
}

bool CabinetShelf::renameInState (const juce::File& file, const juce::String& typed)
{
    // Looked up again by path, since the list may have changed while the prompt was open.
    if (! isUserEntry (rig.cabFiles.indexOf (file.getFullPathName())))
        return false;
    const auto oldBase = file.getFileNameWithoutExtension();
    const auto renamed = CabinetFiles::rename (userFolder(), file, typed);
    // An empty File means nothing moved, so the state is left untouched. An unchanged name gives
    // the file itself and counts as success.
    if (renamed == juce::File())
        return false;

    const auto newBase = renamed.getFileNameWithoutExtension();
    // Channels name their cabinet by base name, without folder or extension: renaming "Room.wav"
    // to "Hall" turns each "Room" in a channel's cabinet property into "Hall". A ValueTree child
    // is a handle to shared data, so writing through the loop's copy changes the state itself. The
    // nullptr means no JUCE UndoManager records the write.
    auto state = channels::productState (rig.processor, rig.channels.id);
    for (auto child : state)
        if (child.hasType (channelType) && child.getProperty (cabinetKey).toString() == oldBase)
            child.setProperty (cabinetKey, newBase, nullptr);
    // The old path no longer exists, so a current cabinet of that name is pointed at the new one
    // before the rescan.
    if (rig.userCabFile() == oldBase)
        rig.setUserCab (renamed.getFullPathName());
    rig.scanUserCabs();
    return true;
}

//==============================================================================
void CabinetShelf::removeCab()
{
    const int index = rig.userCabIndex();
    if (! isUserEntry (index) || ! ask)
        return;
    const juce::File file (rig.cabFiles[index]);
    juce::WeakReference<CabinetShelf> weak (this);
    ask ("Remove the cabinet?", channels::prettyCabName (file.getFullPathName()) + "\n\nIts file goes to the Trash.", [weak, file] (bool remove) {
        if (auto* shelf = weak.get(); shelf != nullptr && remove)
            shelf->removeFile (file);
    });
}

void CabinetShelf::removeFile (const juce::File& file)
{
    // Taken while the file is still listed; after the rescan its path would not be found, and the
    // choice of a successor below needs its place.
    const int index = rig.cabFiles.indexOf (file.getFullPathName());
    const auto folder = userFolder();
    if (! isUserEntry (index) || ! file.existsAsFile() || ! CabinetFiles::isInside (folder, file))
        return;
    // If the move fails, the list and the current cabinet stay as they were.
    if (! vardo::appkit::moveToTrash (file))
        return;

    rig.scanUserCabs();
    call (cabinetsChanged);
    // Removing 10 of 0 to 12 selects the new 10; removing 12 leaves 12 entries and selects 11.
    // With 10 factory cabinets and one user cabinet at 10, removing it falls back to factory entry
    // 9.
    if (! rig.cabFiles.isEmpty())
    {
        // The entry that took the removed one's place, or the one before it at the end.
        const int next = std::min (index, rig.cabFiles.size() - 1);
        if (next != rig.userCabIndex())
            play (next);
    }
    call (refreshChannel);
}

//==============================================================================
void CabinetShelf::useDesktopDialogs()
{
    // Capturing `this` is enough here because the hook is a member of the shelf. The chooser must
    // be one too: launchAsync returns at once, and the FileChooser has to live until the user
    // answers.
    chooseFiles = [this] (const FileRequest& request, std::function<void (juce::Array<juce::File>)> done) {
        using Flags = juce::FileBrowserComponent::FileChooserFlags;
        // Only the add dialog takes folders and several files; a save names a single file.
        const int flags = request.save ? Flags::saveMode | Flags::canSelectFiles | Flags::warnAboutOverwriting
                                       : Flags::openMode | Flags::canSelectFiles | Flags::canSelectDirectories | Flags::canSelectMultipleItems;
        // The desktop's own dialogs (zenity, kdialog) pick files or folders, never both, so
        // the add dialog is JUCE's own browser, which picks both at once.
        cabinetChooser = std::make_unique<juce::FileChooser> (request.title, request.start, request.patterns, request.save);
        // The callback runs on cancel as well, with empty results, so `done` is told either way.
        cabinetChooser->launchAsync (flags, [done = std::move (done)] (const juce::FileChooser& chooser) { done (chooser.getResults()); });
    };
    warn = [] (const juce::String& title, const juce::String& message) {
        juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                          .withIconType (juce::MessageBoxIconType::WarningIcon)
                                          .withTitle (title)
                                          .withMessage (message)
                                          .withButton ("OK"),
                                      nullptr);
    };
    // A result of 1 is the first button, "Remove"; anything else counts as a refusal, so the file
    // stays.
    ask = [] (const juce::String& title, const juce::String& message, std::function<void (bool)> done) {
        juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                          .withIconType (juce::MessageBoxIconType::QuestionIcon)
                                          .withTitle (title)
                                          .withMessage (message)
                                          .withButton ("Remove")
                                          .withButton ("Cancel"),
                                      [done = std::move (done)] (int result) { done (result == 1); });
    };
    prompt = [] (const juce::String& title, const juce::String& initial, std::function<void (juce::String)> done) {
        vardo::appkit::textPrompt (title, initial, std::move (done));
    };
    showMenu = [] (juce::PopupMenu menu) {
        // An empty target area at the pointer makes the menu open there; the position is read at
        // the moment of showing.
        const auto at = juce::Desktop::getMousePosition();
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ at.x, at.y, 0, 0 }));
    };
}
} // namespace tonewell::face
