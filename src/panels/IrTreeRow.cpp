/*
 * Builds what one tree row shows: an editable or plain name, a delete button and, for folders, an
 * add button, a file count and a drop highlight. Actions that change the disk end in the owner's
 * changedLater(), directly or through its methods, and the tree is then rebuilt from disk with new
 * rows. A row can therefore vanish while a menu or dialog is open, which is why delayed callbacks
 * hold weak references and copied paths.
 */
#include "panels/IrTreeView.h"
#include "appkit/Trash.h"

#include "cabinet/IrFileImport.h"

namespace tonewell
{
using Row = IrTreeView::Item::RowComponent;

Row::RowComponent (Item& i) : item (i)
{
    const bool folder = item.node.isFolder;
    name.setText (item.node.path.getFileName(), juce::dontSendNotification);
    name.setFont (juce::Font (13.0f));
    name.setBorderSize ({ 1, 2, 1, 2 });
    name.setColour (juce::Label::textColourId, juce::Colour (folder ? 0xffece9f6 : 0xffa6a2bd));
    name.setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xffece9f6));
    name.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x669778ff));
    if (folder)
    {
        // Editing starts on a double click, and losing the focus keeps the text rather than
        // dropping it.
        name.setEditable (false, true, false);
        name.addListener (this);
        // The editable label takes the mouse for itself, so the row listens in to still get the
        // right click that opens its menu.
        name.addMouseListener (this, false);
    }
    else
    {
        // A file's label lets clicks fall through to the row, so selecting and dragging work over
        // the name.
        name.setInterceptsMouseClicks (false, false);
    }
    addAndMakeVisible (name);

    del.colour = juce::Colour (0xffe06a6a);
    del.onClick = [this] { trashEntry(); };
    addAndMakeVisible (del);

    if (folder)
    {
        add.colour = juce::Colour (0xffa6a2bd);
        add.setTooltip ("Add IRs into this folder");
        juce::WeakReference<IrTreeView> view (&item.owner);
        const auto target = item.node.path;
        add.onClick = [view, target] {
            if (auto* v = view.get())
                v->addClicked (target);
        };
        addAndMakeVisible (add);
    }
}

Row::~RowComponent() { name.removeListener (this); }

// Counts files at any depth and not the folders: two files beside a subfolder of three give 5, and
// an empty folder gives 0.
int Row::fileCount (const device::IrLibrary::Node& node)
{
    if (! node.isFolder)
        return 1;
    int total = 0;
    for (const auto& child : node.children)
        total += fileCount (child);
    return total;
}

bool Row::trashEntry()
{
    const auto entry = item.node.path;
    const auto r = item.owner.irFolder();
    // Refuses an entry that is gone, the IR folder itself and anything outside it.
    if (! entry.exists() || entry == r || ! entry.isAChildOf (r))
        return false;
    // The desktop's Trash, created when the user has none yet (JUCE's own move gives up then).
    if (! vardo::appkit::moveToTrash (entry))
        return false;
    // The rebuild has to wait: it deletes this row, whose button is still in the middle of its
    // click.
    item.owner.changedLater();
    return true;
}

void Row::labelTextChanged (juce::Label*)
{
    const auto entry = item.node.path;
    const auto r = item.owner.irFolder();
    const auto wanted = IrTreeView::folderNameFrom (name.getText());
    bool done = false;
    if (entry.exists() && entry != r && entry.isAChildOf (r) && wanted.isNotEmpty())
    {
        const auto target = entry.getSiblingFile (wanted);
        // An unchanged name counts as done, while a name already taken fails instead of replacing
        // what is there.
        done = target == entry || (! target.exists() && entry.moveFileTo (target));
    }
    if (done)
        item.owner.changedLater();
    else
        name.setText (entry.getFileName(), juce::dontSendNotification);
}

// While the flag is set, getDragSourceDescription() returns nothing, so selecting text with the
// mouse doesn't drag the row away.
void Row::editorShown (juce::Label*, juce::TextEditor&) { item.renaming = true; }

void Row::editorHidden (juce::Label*, juce::TextEditor&) { item.renaming = false; }

bool Row::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (! item.node.isFolder)
        return false;
    // One importable path is enough to accept the whole drag. A file row declines, which leaves
    // the drop to the view behind it.
    for (const auto& path : files)
        if (IrFileImport::isImportable (juce::File (path)))
            return true;
    return false;
}

void Row::fileDragEnter (const juce::StringArray&, int, int)
{
    dropHover = true;
    repaint();
}

void Row::fileDragExit (const juce::StringArray&)
{
    dropHover = false;
    repaint();
}

void Row::filesDropped (const juce::StringArray& files, int, int)
{
    dropHover = false;
    repaint();
    if (IrTreeView::importInto (files, item.node.path) > 0)
        item.owner.changedLater();
}

bool Row::isInterestedInDragSource (const SourceDetails& details)
{
    // Asks the same filter moveInto() uses, so a folder lights up only if at least one dragged
    // entry could move there.
    return item.node.isFolder
           && ! IrTreeView::movableSources (item.owner.irFolder(), IrTreeView::pathsFromDescription (details.description), item.node.path).isEmpty();
}

void Row::itemDragEnter (const SourceDetails&)
{
    dropHover = true;
    repaint();
}

void Row::itemDragExit (const SourceDetails&)
{
    dropHover = false;
    repaint();
}

void Row::itemDropped (const SourceDetails& details)
{
    dropHover = false;
    repaint();
    item.owner.moveInto (IrTreeView::pathsFromDescription (details.description), item.node.path);
}

juce::PopupMenu Row::buildMenu()
{
    auto& view = item.owner;
    juce::WeakReference<IrTreeView> weakView (&view);
    const auto folder = item.node.path;
    juce::PopupMenu menu;
    if (item.node.isFolder)
    {
        // Renaming needs this very component, so it holds the row weakly; the other entries need
        // just the view and a path.
        juce::WeakReference<RowComponent> weakRow (this);
        menu.addItem ("Rename", [weakRow] {
            if (auto* row = weakRow.get())
                row->name.showEditor();
        });
        menu.addItem (juce::String::fromUTF8 ("Add IRs here\xe2\x80\xa6"), [weakView, folder] {
            if (auto* v = weakView.get())
                v->addClicked (folder);
        });
        menu.addItem (juce::String::fromUTF8 ("New folder inside\xe2\x80\xa6"), [weakView, folder] {
            if (auto* v = weakView.get())
                v->newFolderPrompt (folder);
        });
        menu.addSeparator();
    }

    // Fixed when the menu is built: a later change of selection doesn't alter what the chosen
    // entry moves.
    const auto selection = view.selectedPaths();
    const auto r = view.irFolder();
    juce::PopupMenu moveMenu;
    auto addTarget = [&] (const juce::String& label, const juce::File& destination) {
        // A destination that none of the selected entries can move to stays listed but greyed out.
        const bool enabled = ! IrTreeView::movableSources (r, selection, destination).isEmpty();
        moveMenu.addItem (label, enabled, false, [weakView, selection, destination] {
            if (auto* v = weakView.get())
                v->moveInto (selection, destination);
        });
    };
    addTarget ("Top level", r);
    moveMenu.addSeparator();
    for (const auto& destination : view.allFolders())
        addTarget (destination.getRelativePathFrom (r).replaceCharacter ('\\', '/'), destination);
    menu.addSubMenu (selection.size() > 1 ? "Move " + juce::String (selection.size()) + " to" : juce::String ("Move to"), moveMenu);
    return menu;
}

void Row::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
        return;
    // A right click outside the selection selects this row alone; inside it the selection stays,
    // so several entries can be moved together.
    if (! item.isSelected())
        item.setSelected (true, true);
    buildMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this));
}

void Row::paint (juce::Graphics& g)
{
    if (! item.node.isFolder)
        return;
    const auto bounds = getLocalBounds().toFloat();
    if (dropHover)
    {
        g.setColour (juce::Colour (0x29ff8a3d));
        g.fillRoundedRectangle (bounds, 3.0f);
        g.setColour (juce::Colour (0xffff8a3d));
        g.drawRoundedRectangle (bounds.reduced (0.5f), 3.0f, 1.0f);
    }
    const int w = getWidth();
    // The 48 is the two 24-pixel buttons at the right. In a row of 300 the count is drawn from 218
    // to 252, the strip resized() leaves free.
    const int left = w - std::min (w, 48);
    const int columnWidth = std::min (left, 34);
    g.setColour (juce::Colour (0xff6f6b86));
    g.setFont (juce::Font (13.0f));
    g.drawText (juce::String (fileCount (item.node)), left - columnWidth, 2, columnWidth, getHeight() - 4, juce::Justification::centredRight, true);
}

// Cuts from the right edge, so the order matters: delete, add, the strip for the count, then the
// name gets the rest. In a folder row of 300 the name is 218 wide; in a file row it is 276.
void Row::resized()
{
    auto area = getLocalBounds();
    del.setBounds (area.removeFromRight (std::min (area.getWidth(), 24)).reduced (2, 4));
    if (item.node.isFolder)
    {
        add.setBounds (area.removeFromRight (std::min (area.getWidth(), 24)).reduced (2, 4));
        area.removeFromRight (std::min (area.getWidth(), 34));
    }
    name.setBounds (area);
}
} // namespace tonewell
