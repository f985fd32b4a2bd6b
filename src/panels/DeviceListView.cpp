/*
 * Keeps an on-screen list in step with a product's Devices folder and carries out the changes the
 * user makes to it. Dropped paths and those picked in the Add dialog meet in importPaths, which
 * filters, checks, copies and replaces packs on disk. A successful import or removal ends in
 * changedLater, which posts a message that first tells the owner and then rebuilds the rows from a
 * fresh scan. Rows are therefore never edited one by one, and are not destroyed while a click on
 * one of them is still being handled. Two texts share the status line: the result of the last
 * action, and what the last scan left out.
 */
#include "panels/DeviceListView.h"

#include "appkit/OpenExternally.h"
#include "appkit/Trash.h"
#include "appkit/VisitedFolders.h"
#include "cabinet/IrFolders.h"
#include "cabinet/UniqueChildFile.h"
#include "devices/CaptureCheck.h"
#include "devices/RigFile.h"
#include "editor/UiText.h"
#include "editor/VoicingSelector.h"

#include <set>

namespace tonewell
{
namespace
{
using device::DeviceLibrary;

// Colours are written as alpha, red, green, blue. The frame line's alpha of 3d is 61 of 255, so it
// is about a quarter opaque.
const juce::Colour frameFill { 0xff050509 };
const juce::Colour frameLine { 0x3d9778ff };
const juce::Colour dropLine { 0xffff8a3d };
const juce::Colour brightText { 0xffece9f6 };
const juce::Colour dimText { 0xffa6a2bd };
const juce::Colour faintText { 0xff6f6b86 };
const juce::Colour crossColour { 0xffe06a6a };

// The buttons under the list are flat labels in the panel's face, like the rest of the
// setup panel.
void styleButton (vardo::appkit::chrome::FlatItem& button, const juce::String& text)
{
    button.setButtonText (text);
    // These two values equal brightText and dimText above; change them together to keep the
    // buttons matching the list.
    button.theme.text = juce::Colour (0xffece9f6);
    button.theme.dimText = juce::Colour (0xffa6a2bd);
    button.theme.typeface = ui::typeface();
    button.textHeight = 12.0f;
}

std::filesystem::path pathOf (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

bool isZipPack (const juce::File& f)
{
    // The full double ending is tested, so an ordinary .zip file is not taken for a pack although
    // the Add dialog offers it.
    return f.existsAsFile() && f.getFileName().endsWithIgnoreCase (".toneset.zip");
}

bool isFolderPack (const juce::File& f)
{
    return f.isDirectory() && f.getChildFile ("rig.json").existsAsFile();
}

// Why the bytes of a capture would not load; empty when they would.
juce::String captureProblem (const juce::MemoryBlock& bytes)
{
    return juce::String::fromUTF8 (vardo::nam::captureProblem (bytes.getData(), bytes.getSize()).c_str());
}

// Copies the folder `source` (entered by the walk) with everything in it into `target`.
// Links are followed, every folder once; pipes, sockets and devices are left out.
bool copyFolder (const juce::File& source, const juce::File& target, vardo::appkit::VisitedFolders& visited)
{
    // A failure returns at once through all levels and leaves a partial copy behind, which
    // copyItem deletes.
    if (! target.createDirectory())
        return false;
    // The iterator stays on one level and follows no links itself; descending is done by the
    // recursive call, so that each subfolder passes through `visited` first.
    for (const auto& entry : juce::RangedDirectoryIterator (source, false, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::no))
    {
        const auto child = entry.getFile();
        const auto copy = target.getChildFile (child.getFileName());
        if (child.isDirectory())
        {
            // A folder that `visited` turns down is skipped and does not count as a failure, so a
            // link back to a parent cannot make the copy endless or spoil it.
            if (visited.enter (pathOf (child)) && ! copyFolder (child, copy, visited))
                return false;
        }
        else if (vardo::appkit::isPlainFile (pathOf (child)) && ! child.copyFileTo (copy))
            return false;
    }
    return true;
}

// Copies a pack file or folder to `target` (which does not exist); a copy that fails is
// removed again.
bool copyItem (const juce::File& source, const juce::File& target)
{
    bool copied = false;
    if (source.isDirectory())
    {
        vardo::appkit::VisitedFolders visited (pathOf (source));
        // The target is excluded before the walk starts, so a walk that reaches it does not copy
        // the copy. The source itself must be entered here, because copyFolder enters only the
        // children.
        visited.exclude (pathOf (target));
        copied = visited.enter (pathOf (source)) && copyFolder (source, target, visited);
    }
    else
        copied = vardo::appkit::isPlainFile (pathOf (source)) && source.copyFileTo (target);
    // Since the target did not exist before, whatever is deleted here was made by this call.
    if (! copied && target.exists())
        target.deleteRecursively();
    return copied;
}

juce::String quoted (const juce::String& name)
{
    // The curly quotes are given as UTF-8 bytes and need fromUTF8, as a juce::String built from a
    // plain char literal expects ASCII.
    return juce::String::fromUTF8 ("\xe2\x80\x9c") + name + juce::String::fromUTF8 ("\xe2\x80\x9d");
}
} // namespace

const juce::String DeviceListView::emptyHint =
    juce::String::fromUTF8 ("No devices yet \xe2\x80\x94 Add\xe2\x80\xa6 or drop .nam / .qorb / .toneset.zip packs here.");

//==============================================================================
DeviceListView::Row::Row (const DeviceLibrary::Pack& p) : pack (p)
{
    del.colour = crossColour;
    // The row stays lit while the pointer is on its cross.
    del.addMouseListener (this, false);
    addAndMakeVisible (del);
}

void DeviceListView::Row::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void DeviceListView::Row::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

DeviceListView::Row::Parts DeviceListView::Row::partsFor (int w, int h) const
{
    Parts parts;
    // Space is handed out from the right: cross, badge, "ANY", then the dot and name share what is
    // left. For w = 300 and h = 26 the text width is 260, the badge starts at 212, "ANY" at 168,
    // the dot at 12, and the name runs from 26 to 164. The min and max calls keep text widths from
    // going negative in a narrow row.
    const int textW = std::max (std::max (w - 16, 0) - 24, 0);
    const int badgeW = std::min (56, textW);
    int left = textW - badgeW;
    parts.badge = { 8 + left, 0, badgeW, h };
    // Without the "ANY" label its 44 pixels go to the name.
    if (pack.slot == DeviceLibrary::Slot::Any)
    {
        const int anyW = std::min (44, left);
        left -= anyW;
        parts.any = { 8 + left, 0, anyW, h };
    }
    const int dotSlot = std::min (left, 14);
    parts.dot = { 8 + (dotSlot - 6) / 2, (h - 6) / 2, 6, 6 };
    const int nameX = 8 + dotSlot + 4;
    parts.name = { nameX, 0, std::max (8 + left - 4 - nameX, 0), h };
    return parts;
}

void DeviceListView::Row::paint (juce::Graphics& g)
{
    if (hover)
        g.fillAll (juce::Colour (0x10ffffff));
    const auto parts = partsFor (getWidth(), getHeight());

    g.setFont (ui::font (13.0f));
    g.setColour (faintText);
    g.drawText (pack.isLoose ? "NAM" : "PACK", parts.badge, juce::Justification::centredRight, true);
    if (! parts.any.isEmpty())
        g.drawText ("ANY", parts.any, juce::Justification::centredRight, true);

    g.setColour (voicingColour (pack.toneLevel));
    g.fillRect (parts.dot);

    g.setColour (brightText);
    g.drawText (pack.title.isNotEmpty() ? pack.title : pack.name, parts.name, juce::Justification::centredLeft, true);
}

void DeviceListView::Row::resized()
{
    // The 24 pixels taken here are the same 24 that partsFor subtracts; they must change together
    // or the cross covers the badge. In a row 26 high the cross gets 20 by 18.
    del.setBounds (getLocalBounds().removeFromRight (24).reduced (2, 4));
}

//==============================================================================
DeviceListView::DeviceListView (const juce::String& product, DeviceLibrary::Slot s) : productName (product), slot (s)
{
    viewport.setScrollBarsShown (true, false);
    // The false means the viewport does not own the content, which is a member and would otherwise
    // be deleted twice.
    viewport.setViewedComponent (&content, false);
    addAndMakeVisible (viewport);
    styleButton (addButton, juce::String::fromUTF8 ("Add\xe2\x80\xa6"));
    styleButton (revealButton, "Reveal folder");
    for (auto* button : { &addButton, &revealButton })
        addAndMakeVisible (*button);
    addButton.onClick = [this] { addClicked(); };
    revealButton.onClick = [this] { revealFolder(); };
}

DeviceListView::~DeviceListView()
{
    // The dialog goes first, while the view is still whole. The content is then detached because
    // it is declared after the viewport and so is destroyed before it.
    chooser.reset();
    viewport.setViewedComponent (nullptr, false);
}

juce::File DeviceListView::devicesFolder() const { return DeviceLibrary::devicesFolder (productName); }

void DeviceListView::rebuild()
{
    // This destroys every Row, so no reference or pointer to a row may be kept across a rebuild.
    for (auto& row : rows)
        content.removeChildComponent (row.get());
    rows.clear();

    juce::Array<DeviceLibrary::Refusal> refused;
    const auto packs = DeviceLibrary::scan (productName, slot, false, &refused);
    // The list is the user's Devices folder: what the factory folder left out is not the user's to mend.
    juce::StringArray leftOutLines;
    for (const auto& refusal : refused)
        if (refusal.path.isAChildOf (DeviceLibrary::devicesFolderPath (productName)))
            leftOutLines.add (refusal.message);
    leftOut = leftOutLines.joinIntoString (" ");

    for (const auto& pack : packs)
    {
        if (pack.isFactory)
            continue;
        auto row = std::make_unique<Row> (pack);
        // The index is the place in `rows`, not in the scan result. With a factory pack followed
        // by A and B, A gets 0 and B gets 1, which is what trashRow expects.
        const int index = (int) rows.size();
        row->del.onClick = [this, index] { trashRow (index); };
        content.addAndMakeVisible (*row);
        rows.push_back (std::move (row));
    }

    const int height = rowHeight * (int) rows.size();
    // Width is taken off only when the rows overflow: 10 rows need 260 pixels, so a viewport 200
    // high loses the scroll bar's thickness and one 300 high loses nothing.
    const int scrollBar = height > viewport.getHeight() ? viewport.getScrollBarThickness() : 0;
    const int width = std::max (viewport.getWidth() - scrollBar, 0);
    // Passing the current position back keeps the list scrolled where it was as far as the new
    // height allows.
    content.setBounds (content.getX(), content.getY(), width, height);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->setBounds (0, rowHeight * (int) i, width, rowHeight);
    repaint();
}

void DeviceListView::changedLater()
{
    // The weak reference lets the posted message do nothing if the view was destroyed in the
    // meantime. Posting also lets a row's click handler finish before the rebuild deletes that
    // row.
    juce::WeakReference<DeviceListView> weak (this);
    juce::MessageManager::callAsync ([weak] {
        if (auto* view = weak.get(); view != nullptr && view->onDevicesChanged)
            view->onDevicesChanged();
        // The callback may have closed the view.
        if (auto* view = weak.get())
            view->rebuild();
    });
}

bool DeviceListView::isDeviceFile (const juce::File& f)
{
    // A folder is judged by its rig.json alone, so one that merely has a name ending in .nam is
    // not accepted.
    if (f.isDirectory())
        return f.getChildFile ("rig.json").existsAsFile();
    return f.existsAsFile() && (f.hasFileExtension ("nam;qorb") || f.getFileName().endsWithIgnoreCase (".toneset.zip"));
}

juce::String DeviceListView::rigIdOf (const juce::File& f)
{
    DeviceLibrary::Pack pack;
    pack.path = f;
    pack.isZip = isZipPack (f);
    // Loose captures leave here without an identity, so importPaths never treats them as
    // duplicates: adding the same one again makes a second copy.
    if (! pack.isZip && ! isFolderPack (f))
        return {};
    const auto bytes = DeviceLibrary::readPackFile (pack, "rig.json");
    if (bytes.isEmpty())
        return {};
    device::RigFile rig;
    bool ok = false;
    device::readRigJson (rig, bytes.toString().toStdString(), &ok);
    return juce::String::fromUTF8 (rig.rigId.c_str()).trim();
}

juce::StringArray DeviceListView::packsWithRigId (const juce::File& folder, const juce::String& id)
{
    // The result is empty when the folder is missing. Otherwise the rig.json of every pack in it
    // is read, so the cost grows with the number of packs. Identities must match exactly,
    // including letter case.
    juce::StringArray found;
    if (! folder.isDirectory())
        return found;
    for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
        if ((isZipPack (child) || isFolderPack (child)) && rigIdOf (child) == id)
            found.add (child.getFullPathName());
    return found;
}

juce::String DeviceListView::problemOf (const juce::File& item)
{
    DeviceLibrary::Pack pack;
    juce::String refusal;
    // A loose capture that would not load is refused by the reading itself.
    if (! DeviceLibrary::readPack (item, pack, refusal))
        return refusal.isNotEmpty() ? refusal : juce::String ("it is not a device pack");

    // Every capture the pack names must load: the library lists a pack by its rig.json alone.
    std::set<std::string> checked;
    for (const auto& rig : pack.rigFile.chain)
    {
        if (rig.kind != vardo::rigplayer::RigKind::Nam || pack.isLoose)
            continue;
        for (const auto& capture : rig.captures.captures)
        {
            // The insert reports false for a name already seen, so a file shared by several
            // captures or rigs is read and tested once. Captures that name no file are passed
            // over.
            if (capture.file.empty() || ! checked.insert (capture.file).second)
                continue;
            const auto name = juce::String::fromUTF8 (capture.file.c_str());
            // The first bad capture ends the check, so the message names one file even if more
            // would fail.
            if (const auto problem = captureProblem (DeviceLibrary::readPackFile (pack, name)); problem.isNotEmpty())
                return "its capture " + quoted (name) + " " + problem;
        }
    }
    return {};
}

void DeviceListView::importPaths (const juce::StringArray& paths)
{
    const auto d = devicesFolder();
    const auto f = device::irRoots();
    // A pack in `f` blocks an import only if its file name is also in this list; having the same
    // identity is not enough.
    const auto setList = device::readSetFile (f, productName);
    juce::StringArray shipped, problems;
    bool imported = false;

    for (const auto& path : paths)
    {
        const juce::File src (path);
        // A pack folder that holds the Devices folder would be copied into itself.
        if (! isDeviceFile (src) || d == src || d.isAChildOf (src))
            continue;

        juce::StringArray older;
        if (const auto id = rigIdOf (src); id.isNotEmpty())
        {
            juce::String ships;
            for (const auto& factoryPack : packsWithRigId (f, id))
                if (setList.contains (juce::File (factoryPack).getFileName()))
                {
                    // The text up to the first dot is shown: "Lead.toneset.zip" is reported as
                    // "Lead".
                    ships = juce::File (factoryPack).getFileName().upToFirstOccurrenceOf (".", false, false);
                    break;
                }
            if (ships.isNotEmpty())
            {
                shipped.addIfNotAlreadyThere (ships);
                continue;
            }
            // The older copies are collected before anything is copied, so the new copy can never
            // be among those moved to the Trash below.
            older = packsWithRigId (d, id);
            // The chosen pack already lies in the Devices folder. Going on would copy it and then
            // trash the original, so it only counts as imported, which refreshes the list.
            if (containsIgnoringCase (older, src.getFullPathName()))
            {
                imported = true;
                continue;
            }
        }

        // A pack the player could not load is not copied: the folder keeps what plays.
        if (const auto problem = problemOf (src); problem.isNotEmpty())
        {
            problems.add (quoted (src.getFileName()) + ": " + problem + " - not added");
            continue;
        }

        // The copy takes a free name while any older pack is still in place. The old one goes only
        // after the copy succeeded, so a failed copy costs the user nothing.
        const auto target = uniqueChildFile (d, src.getFileName());
        if (! copyItem (src, target))
            continue;
        imported = true;
        for (const auto& old : older)
            if (! vardo::appkit::moveToTrash (juce::File (old)))
                problems.add ("The older copy " + quoted (juce::File (old).getFileName()) + " could not be moved to the Trash.");
        // Once the older pack is gone, its name may be free and the copy moves to it. If a
        // different pack holds that name, or the old one could not be trashed, the copy keeps its
        // unique name.
        const auto plain = d.getChildFile (src.getFileName());
        if (target != plain && ! plain.exists())
            target.moveFileTo (plain);
    }

    juce::StringArray parts;
    if (shipped.size() == 1)
        parts.add (shipped[0] + " already ships with Tonewell - not added");
    else if (shipped.size() > 1)
        parts.add (shipped.joinIntoString (", ") + " already ship with Tonewell - not added");
    parts.addArray (problems);
    // The line is replaced on every import, so an import without complaints clears the earlier
    // message.
    status = parts.joinIntoString ("; ");
    repaint();
    if (imported)
        changedLater();
}

void DeviceListView::addClicked()
{
    // JUCE's own browser: the desktop dialogs cannot pick files and folders together.
    chooser = std::make_unique<juce::FileChooser> (juce::String::fromUTF8 ("Add devices \xe2\x80\x94 models, packs, or pack folders"),
                                                   juce::File(), "*.nam;*.qorb;*.zip", false);
    juce::WeakReference<DeviceListView> weak (this);
    const auto flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                       | juce::FileBrowserComponent::canSelectDirectories | juce::FileBrowserComponent::canSelectMultipleItems;
    // The view may be gone when the dialog closes, hence the weak reference. Cancelling gives an
    // empty list, which imports nothing but still clears the status line.
    chooser->launchAsync (flags, [weak] (const juce::FileChooser& fc) {
        juce::StringArray chosen;
        for (const auto& file : fc.getResults())
            chosen.add (file.getFullPathName());
        if (auto* view = weak.get())
            view->importPaths (chosen);
    });
}

bool DeviceListView::trashRow (int index)
{
    if (index < 0 || index >= (int) rows.size())
        return false;
    // This reference stays valid to the end of the method because changedLater only posts the
    // rebuild.
    const auto& pack = rows[(size_t) index]->pack;
    const auto d = devicesFolder();
    // The path is checked again at the time of the click: the pack may have vanished since the
    // last scan, and nothing outside the Devices folder may be moved.
    if (pack.isFactory || ! pack.path.exists() || ! pack.path.isAChildOf (d))
        return false;
    if (! vardo::appkit::moveToTrash (pack.path))
    {
        status = quoted (pack.path.getFileName()) + " could not be moved to the Trash.";
        repaint();
        return false;
    }
    changedLater();
    return true;
}

bool DeviceListView::revealFolder (const juce::String& opener)
{
    return vardo::appkit::openExternally (devicesFolder().getFullPathName(), opener);
}

bool DeviceListView::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One usable item is enough to accept the whole drag; importPaths skips the others.
    for (const auto& path : files)
        if (isDeviceFile (juce::File (path)))
            return true;
    return false;
}

void DeviceListView::fileDragEnter (const juce::StringArray&, int, int)
{
    dragOver = true;
    repaint();
}

void DeviceListView::fileDragExit (const juce::StringArray&)
{
    dragOver = false;
    repaint();
}

void DeviceListView::filesDropped (const juce::StringArray& files, int, int)
{
    // The highlight is cleared here as well as in fileDragExit, since a drop also ends the drag.
    dragOver = false;
    importPaths (files);
    repaint();
}

void DeviceListView::paint (juce::Graphics& g)
{
    const auto v = viewport.getBounds().toFloat();
    g.setColour (frameFill);
    g.fillRoundedRectangle (v, 5.0f);
    // The half pixel inset centres the one pixel line on whole pixels, so it stays sharp and
    // inside the frame.
    g.setColour (dragOver ? dropLine : frameLine);
    g.drawRoundedRectangle (v.reduced (0.5f), 5.0f, dragOver ? 1.5f : 1.0f);

    g.setFont (ui::font (13.0f));
    if (const auto& line = shownStatus(); line.isNotEmpty())
    {
        g.setColour (dimText);
        g.drawText (line, statusArea, juce::Justification::centredLeft, true);
    }
    if (rows.empty())
    {
        // The hint is painted behind the viewport and shows through because the content has no
        // rows and no height.
        g.setColour (faintText);
        g.drawText (emptyHint, viewport.getBounds(), juce::Justification::centred, true);
    }
}

juce::String DeviceListView::getTooltip()
{
    // An empty string means no tooltip, so it appears only over the status text and not over the
    // rest of the view.
    return statusArea.contains (getMouseXYRelative()) ? shownStatus() : juce::String();
}

const juce::String& DeviceListView::shownStatus() const
{
    // The result of an action hides the scan's findings; they show again once an import clears
    // `status`.
    return status.isNotEmpty() ? status : leftOut;
}

void DeviceListView::resized()
{
    auto area = getLocalBounds();
    // At a width of 400, "Add" takes 0 to 56, "Reveal folder" 62 to 154, and the status line the
    // remaining 234 from 166. The bar and the gap above it use 32 pixels of height.
    auto bar = area.removeFromBottom (std::min (area.getHeight(), 26));
    addButton.setBounds (bar.removeFromLeft (std::min (bar.getWidth(), 56)));
    bar.removeFromLeft (std::min (bar.getWidth(), 6));
    revealButton.setBounds (bar.removeFromLeft (std::min (bar.getWidth(), 92)));
    bar.removeFromLeft (std::min (bar.getWidth(), 12));
    statusArea = bar;
    area.removeFromBottom (std::min (area.getHeight(), 6));
    viewport.setBounds (area);
    // Row widths depend on the viewport's new bounds, so this comes last. It also rescans the disk
    // on every layout.
    rebuild();
}
} // namespace tonewell
