/*
 * Shows the IR folder as a tree and changes it by importing, creating and moving files. The disk
 * is the only model: an operation works on files, then calls changedLater(), which queues a
 * rebuild() that reads the folder afresh and replaces the items. A drag travels as one string made
 * by getDragSourceDescription(), is parsed by pathsFromDescription(), filtered by movableSources()
 * and carried out by moveInto(). Callbacks that may run after the view is gone hold it through a
 * weak reference.
 */
#include "panels/IrTreeView.h"

#include "appkit/OpenExternally.h"
#include "appkit/TextPrompt.h"
#include "cabinet/IrFileImport.h"
#include "cabinet/IrFolders.h"
#include "cabinet/UniqueChildFile.h"
#include "editor/UiText.h"

namespace tonewell
{
namespace
{
// The buttons under the list are flat labels in the panel's face, like the rest of the
// setup panel.
void styleButton (vardo::appkit::chrome::FlatItem& button, const juce::String& text)
{
    button.setButtonText (text);
    button.theme.text = juce::Colour (0xffece9f6);
    button.theme.dimText = juce::Colour (0xffa6a2bd);
    button.theme.typeface = ui::typeface();
    button.textHeight = 12.0f;
}

// The entry may be acted on: it exists, is not the IR folder and lies inside it.
bool insideFolder (const juce::File& entry, const juce::File& folder)
{
    return entry.exists() && entry != folder && entry.isAChildOf (folder);
}

// Lists a folder before its subfolders, in tree order. The starting node isn't added, so the IR
// folder never appears in its own list.
void collectFolders (const device::IrLibrary::Node& node, juce::Array<juce::File>& out)
{
    for (const auto& child : node.children)
        if (child.isFolder)
        {
            out.add (child.path);
            collectFolders (child, out);
        }
}

void collectSelected (const juce::TreeViewItem& item, juce::StringArray& out)
{
    for (int i = 0; i < item.getNumSubItems(); ++i)
    {
        // The cast holds because an Item gives itself only Items as children.
        auto* sub = static_cast<const IrTreeView::Item*> (item.getSubItem (i));
        if (sub->isSelected())
            out.add (sub->node.path.getFullPathName());
        // Goes on below a selected folder, so a folder and a file in it may both be listed;
        // movableSources() sorts that out.
        collectSelected (*sub, out);
    }
}
} // namespace

IrTreeView::Item::Item (IrTreeView& ownerView, device::IrLibrary::Node n) : owner (ownerView), node (std::move (n))
{
    // Creating a child creates its children in turn, so one root Item builds the whole tree.
    // addSubItem() takes ownership.
    for (const auto& child : node.children)
        addSubItem (new Item (owner, child));
}

// Goes by the kind of entry, so an empty folder counts as well.
bool IrTreeView::Item::mightContainSubItems() { return node.isFolder; }

// The saved open state is matched by this name. The full path keeps folders of the same name
// apart, but a renamed or moved folder comes back closed.
juce::String IrTreeView::Item::getUniqueName() const { return node.path.getFullPathName(); }

int IrTreeView::Item::getItemHeight() const { return 24; }

bool IrTreeView::Item::canBeSelected() const { return true; }

std::unique_ptr<juce::Component> IrTreeView::Item::createItemComponent() { return std::make_unique<RowComponent> (*this); }

void IrTreeView::Item::paintOpenCloseButton (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour, bool isMouseOver)
{
    // Trims 32 percent of the width from each side: an area 20 wide loses 6.4 left and right. An
    // open folder gets a downward arrow, a closed one an arrow to the right.
    const auto r = area.reduced (0.32f * area.getWidth());
    juce::Path arrow;
    if (isOpen())
    {
        arrow.startNewSubPath (r.getTopLeft());
        arrow.lineTo (r.getCentreX(), r.getBottom());
        arrow.lineTo (r.getTopRight());
    }
    else
    {
        arrow.startNewSubPath (r.getTopLeft());
        arrow.lineTo (r.getRight(), r.getCentreY());
        arrow.lineTo (r.getBottomLeft());
    }
    g.setColour (juce::Colour (isMouseOver ? 0xffece9f6 : 0xffa6a2bd));
    g.strokePath (arrow, juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// Lets the tree handle clicks on the row's component, so selection and dragging work as they do
// for plain rows.
bool IrTreeView::Item::customComponentUsesTreeViewMouseHandler() const { return true; }

// Left empty on purpose of the rename: by default a double click opens or closes the item, and
// here it edits the name.
void IrTreeView::Item::itemDoubleClicked (const juce::MouseEvent&) {}

juce::var IrTreeView::Item::getDragSourceDescription()
{
    // A press on the row's plus or cross clicks the button; it never starts a drag.
    auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    // An empty value tells the tree there is nothing to drag.
    if (renaming || dynamic_cast<juce::Button*> (under) != nullptr)
        return {};
    // Dragging a selected row takes the whole selection along, dragging an unselected one takes
    // that row alone. Two files travel as the prefix followed by their full paths, one to a line.
    const auto paths = isSelected() ? owner.selectedPaths() : juce::StringArray { node.path.getFullPathName() };
    return juce::String (dragPrefix) + paths.joinIntoString ("\n");
}

bool IrTreeView::Item::isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details)
{
    return node.isFolder && ! movableSources (owner.irFolder(), pathsFromDescription (details.description), node.path).isEmpty();
}

void IrTreeView::Item::itemDropped (const juce::DragAndDropTarget::SourceDetails& details, int)
{
    owner.moveInto (pathsFromDescription (details.description), node.path);
}

IrTreeView::IrTreeView (juce::String name) : folderName (std::move (name))
{
    // The IR folder itself has no row, so its direct children appear as the top level.
    tree.setRootItemVisible (false);
    tree.setMultiSelectEnabled (true);
    tree.setIndentSize (14);
    tree.setDefaultOpenness (false);
    tree.setColour (juce::TreeView::selectedItemBackgroundColourId, juce::Colour (0x479778ff));
    tree.setColour (juce::TreeView::dragAndDropIndicatorColourId, juce::Colour (0xffff8a3d));
    addAndMakeVisible (tree);
    styleButton (addButton, juce::String::fromUTF8 ("Add\xe2\x80\xa6"));
    styleButton (newFolderButton, juce::String::fromUTF8 ("New folder\xe2\x80\xa6"));
    styleButton (revealButton, "Reveal folder");
    for (auto* button : { &addButton, &newFolderButton, &revealButton })
        addAndMakeVisible (*button);
    addButton.onClick = [this] { addClicked (irFolder()); };
    newFolderButton.onClick = [this] { newFolderPrompt (irFolder()); };
    revealButton.onClick = [this] { revealFolder(); };
}

IrTreeView::~IrTreeView()
{
    // The tree keeps only a plain pointer to the root, so it must let go before the items are
    // destroyed.
    tree.setRootItem (nullptr);
    chooser.reset();
}

// Worked out afresh on each call instead of being stored.
juce::File IrTreeView::irFolder() const { return device::userFolder (folderName); }

// Replaces all items and with them the row components, so it must not run from inside a row's own
// callback; those go through changedLater(). Open folders, scroll position and selection are saved
// before and restored after.
void IrTreeView::rebuild()
{
    std::unique_ptr<juce::XmlElement> state;
    // On the first build there is no earlier state to keep.
    if (root != nullptr)
        state = tree.getOpennessState (true);
    // Detaches the old root before the next line frees it.
    tree.setRootItem (nullptr);
    root = std::make_unique<Item> (*this, device::IrLibrary::Node (irFolder()));
    // The tree lays a new root out once before it knows the root's own row height, which
    // leaves the rows one row down until its next update; the second setting places them
    // at the top at once (a picture or a probe taken right away sees them there).
    tree.setRootItem (root.get());
    tree.setRootItem (nullptr);
    tree.setRootItem (root.get());
    // Items start closed, and a closed root would hide everything, since it has no row to open it
    // with.
    root->setOpen (true);
    if (state != nullptr)
        tree.restoreOpennessState (*state, true);
    hasItems = root->getNumSubItems() > 0;
    repaint();
    if (onFolderChanged)
        onFolderChanged();
}

// Runs the rebuild from the message queue, once the current mouse or button callback has returned.
// Two calls queue two rebuilds; they aren't merged.
void IrTreeView::changedLater()
{
    juce::WeakReference<IrTreeView> weak (this);
    juce::MessageManager::callAsync ([weak] {
        if (auto* view = weak.get())
            view->rebuild();
    });
}

int IrTreeView::importInto (const juce::StringArray& files, const juce::File& folder)
{
    // Adds up what importIrs() reports per path. Callers read a total above zero as a change and
    // rebuild only then.
    int total = 0;
    for (const auto& path : files)
        total += IrFileImport::importIrs (juce::File (path), folder);
    return total;
}

void IrTreeView::addClicked (const juce::File& target)
{
    // A member, because the chooser must outlive this call while its dialog is open.
    chooser = std::make_unique<juce::FileChooser> (juce::String::fromUTF8 ("Add IRs\xe2\x80\xa6"), juce::File(), "*.wav;*.aif;*.aiff;*.zip");
    juce::WeakReference<IrTreeView> weak (this);
    const auto flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                       | juce::FileBrowserComponent::canSelectDirectories | juce::FileBrowserComponent::canSelectMultipleItems;
    chooser->launchAsync (flags, [weak, target] (const juce::FileChooser& fc) {
        juce::StringArray chosen;
        for (const auto& file : fc.getResults())
            chosen.add (file.getFullPathName());
        // A cancelled dialog yields no results, so the total is 0 and nothing is rebuilt.
        if (importInto (chosen, target) > 0)
            if (auto* view = weak.get())
                view->changedLater();
    });
}

void IrTreeView::newFolderPrompt (const juce::File& parent)
{
    juce::WeakReference<IrTreeView> weak (this);
    vardo::appkit::textPrompt ("New folder", {}, [weak, parent] (juce::String text) {
        if (auto* view = weak.get())
            view->createFolder (parent, text);
    });
}

bool IrTreeView::createFolder (const juce::File& parent, const juce::String& text)
{
    const auto r = irFolder();
    // Accepts the IR folder or something inside it. The parent may have been moved or deleted
    // while the prompt was open, so this is checked at the time of creation.
    if (! (parent == r || (parent.exists() && parent.isAChildOf (r))))
        return false;
    const auto name = folderNameFrom (text);
    if (name.isEmpty() || ! parent.isDirectory())
        return false;
    if (! uniqueChildFile (parent, name).createDirectory().wasOk())
        return false;
    changedLater();
    return true;
}

// Turns typed text into a usable folder name, or an empty string that callers treat as a refusal.
// " Cabs " becomes "Cabs", "4x12/V30" loses its slash and becomes "4x12V30", and ".old" is refused
// for its leading dot.
juce::String IrTreeView::folderNameFrom (const juce::String& text)
{
    const auto name = juce::File::createLegalFileName (text.trim());
    return name.startsWithChar ('.') ? juce::String() : name;
}

bool IrTreeView::revealFolder (const juce::String& opener) { return vardo::appkit::openExternally (irFolder().getFullPathName(), opener); }

// Reads the items and not the disk, so the list is as fresh as the last rebuild and empty before
// the first.
juce::Array<juce::File> IrTreeView::allFolders() const
{
    juce::Array<juce::File> out;
    if (root != nullptr)
        collectFolders (root->node, out);
    return out;
}

// Reduces the paths to those that can move to d, where r is the IR folder. An empty result means a
// drop there would do nothing, which is how the rows and menus decide what to offer.
juce::StringArray IrTreeView::movableSources (const juce::File& r, const juce::StringArray& paths, const juce::File& d)
{
    juce::StringArray kept;
    for (const auto& path : paths)
    {
        const juce::File entry (path);
        // Drops entries outside the IR folder and those already lying directly in the destination.
        if (! insideFolder (entry, r) || entry.getParentDirectory() == d)
            continue;
        // A folder can't go into itself or into one of its own subfolders.
        if (entry.isDirectory() && (d == entry || d.isAChildOf (entry)))
            continue;
        kept.addIfNotAlreadyThere (entry.getFullPathName());
    }
    // Only the outermost of nested entries moves: an entry inside another candidate folder
    // goes with that folder.
    juce::StringArray outermost;
    for (const auto& path : kept)
    {
        const juce::File entry (path);
        bool nested = false;
        // Compares with all given paths, not just the kept ones. With "a" and "a/x.wav" dragged to
        // the folder that already holds "a", the first is dropped above, yet x.wav still counts as
        // nested and stays where it is.
        for (const auto& other : paths)
            nested = nested || (juce::File (other) != entry && juce::File (other).isDirectory() && entry.isAChildOf (juce::File (other)));
        if (! nested)
            outermost.add (path);
    }
    return outermost;
}

void IrTreeView::moveInto (const juce::StringArray& paths, const juce::File& d)
{
    const auto r = irFolder();
    bool changed = false;
    for (const auto& path : movableSources (r, paths, d))
    {
        const juce::File entry (path);
        // Checked again for each entry, because an earlier move in this loop may have changed what
        // is on disk.
        if (! insideFolder (entry, r) || ! (d == r || insideFolder (d, r)) || ! d.isDirectory())
            continue;
        if (entry.getParentDirectory() == d)
        {
            changed = true;
            continue;
        }
        if (entry.isDirectory() && (d == entry || d.isAChildOf (entry)))
            continue;
        // The move stands left of the || so that it runs even when changed is already true. A
        // failed move doesn't stop the rest. The target goes through uniqueChildFile() since
        // moveFileTo() would replace a file already there.
        changed = entry.moveFileTo (uniqueChildFile (d, entry.getFileName())) || changed;
    }
    if (changed)
        changedLater();
}

juce::StringArray IrTreeView::pathsFromDescription (const juce::var& description)
{
    const auto text = description.toString();
    // A drag that didn't start in an IR tree lacks the prefix and gives an empty list, which makes
    // the drop targets decline it.
    if (! description.isString() || ! text.startsWith (dragPrefix))
        return {};
    juce::StringArray lines;
    lines.addLines (text.substring ((int) std::strlen (dragPrefix)));
    lines.removeEmptyStrings();
    return lines;
}

juce::StringArray IrTreeView::selectedPaths() const
{
    juce::StringArray out;
    if (root != nullptr)
        collectSelected (*root, out);
    return out;
}

bool IrTreeView::isInterestedInFileDrag (const juce::StringArray& files)
{
    for (const auto& path : files)
        if (IrFileImport::isImportable (juce::File (path)))
            return true;
    return false;
}

void IrTreeView::fileDragEnter (const juce::StringArray&, int, int)
{
    dragOver = true;
    repaint();
}

void IrTreeView::fileDragExit (const juce::StringArray&)
{
    dragOver = false;
    repaint();
}

void IrTreeView::filesDropped (const juce::StringArray& files, int, int)
{
    dragOver = false;
    repaint();
    // Files dropped on the view itself, rather than on a folder's row, go to the top level.
    if (importInto (files, irFolder()) > 0)
        changedLater();
}

void IrTreeView::paint (juce::Graphics& g)
{
    // Undoes the 4-pixel inset resized() gives the tree, so the frame surrounds the rows without
    // touching them.
    const auto frame = tree.getBounds().toFloat().expanded (4.0f);
    g.setColour (juce::Colour (0xff050509));
    g.fillRoundedRectangle (frame, 5.0f);
    g.setColour (juce::Colour (dragOver ? 0xffff8a3d : 0x3d9778ff));
    g.drawRoundedRectangle (frame.reduced (0.5f), 5.0f, dragOver ? 1.5f : 1.0f);
    // The flag comes from the last rebuild, so painting never reads the disk.
    if (! hasItems)
    {
        g.setColour (juce::Colour (0xff6f6b86));
        g.setFont (juce::Font (13.0f));
        g.drawText (juce::String::fromUTF8 ("No IRs yet \xe2\x80\x94 Add\xe2\x80\xa6 or drop wavs, folders, or zips here."), tree.getBounds(),
                    juce::Justification::centred, true);
    }
}

void IrTreeView::resized()
{
    // Cuts the button bar and a gap of 6 from the bottom and gives the tree the rest. At 420 by
    // 360 the bar starts at y = 334 and the tree gets 412 by 320; the buttons start at 0, 62 and
    // 164. The min calls keep the parts from going negative in a tiny view.
    auto area = getLocalBounds();
    auto bar = area.removeFromBottom (std::min (area.getHeight(), 26));
    addButton.setBounds (bar.removeFromLeft (std::min (bar.getWidth(), 56)));
    bar.removeFromLeft (std::min (bar.getWidth(), 6));
    newFolderButton.setBounds (bar.removeFromLeft (std::min (bar.getWidth(), 96)));
    bar.removeFromLeft (std::min (bar.getWidth(), 6));
    revealButton.setBounds (bar.removeFromLeft (std::min (bar.getWidth(), 92)));
    area.removeFromBottom (std::min (area.getHeight(), 6));
    tree.setBounds (area.reduced (4));
    // The constructor reads nothing from disk, so the first sizing is also what fills the tree.
    rebuild();
}
} // namespace tonewell
