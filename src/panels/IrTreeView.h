#pragma once

#include "editor/FlatItem.h"

#include "panels/MiniButtons.h"

#include "cabinet/IrLibrary.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tonewell
{
// The browser of the user's IR folder: a tree of its folders and IR files with buttons to
// add, make folders and reveal the folder. Every action works on the disk; the tree is a
// picture of the folder, rebuilt from disk after each change. Message thread only.
class IrTreeView : public juce::Component, public juce::FileDragAndDropTarget, public juce::DragAndDropContainer
{
public:
    // One folder or file of the tree; the root stands for the IR folder itself.
    class Item : public juce::TreeViewItem
    {
    public:
        class RowComponent;

        Item (IrTreeView& owner, device::IrLibrary::Node node);

        bool mightContainSubItems() override;
        juce::String getUniqueName() const override;
        int getItemHeight() const override;
        bool canBeSelected() const override;
        std::unique_ptr<juce::Component> createItemComponent() override;
        void paintOpenCloseButton (juce::Graphics&, const juce::Rectangle<float>& area, juce::Colour background, bool isMouseOver) override;
        bool customComponentUsesTreeViewMouseHandler() const override;
        void itemDoubleClicked (const juce::MouseEvent&) override;
        juce::var getDragSourceDescription() override;
        bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails&) override;
        void itemDropped (const juce::DragAndDropTarget::SourceDetails&, int insertIndex) override;

        bool renaming = false;
        IrTreeView& owner;
        device::IrLibrary::Node node;
    };

    static constexpr const char* dragPrefix = "tonewell-ir:";

    explicit IrTreeView (juce::String folderName);
    ~IrTreeView() override;

    // Rescans the folder and replaces the tree, keeping open folders, selection and scroll.
    void rebuild();
    // A rebuild one message later, if the view still exists.
    void changedLater();
    // The Add dialog: chosen files, folders and zips are imported into `target`.
    void addClicked (const juce::File& target);
    // Asks a folder name and makes the folder inside `parent`.
    void newFolderPrompt (const juce::File& parent);
    // Makes a folder named from `text` (trimmed, made legal, the next free numbered name on
    // a clash) inside `parent`, which must lie in the IR folder. False when nothing was made.
    bool createFolder (const juce::File& parent, const juce::String& text);
    // The folder name a typed text gives (trimmed, made legal); empty when none is left or
    // it begins with a dot: "." and ".." name no new folder, and the IR library hides
    // dot-names, so such a folder would vanish from every list.
    static juce::String folderNameFrom (const juce::String& text);
    // Hands the IR folder to the desktop's file manager through `opener`.
    bool revealFolder (const juce::String& opener = "xdg-open");
    // Every folder below the root, depth first, each before its own subfolders.
    juce::Array<juce::File> allFolders() const;
    // Moves entries on disk into `destination` under free names.
    void moveInto (const juce::StringArray& paths, const juce::File& destination);
    static juce::StringArray movableSources (const juce::File& irFolder, const juce::StringArray& paths, const juce::File& destination);
    static juce::StringArray pathsFromDescription (const juce::var& description);
    juce::StringArray selectedPaths() const;
    // Imports dropped or chosen items into a folder; gives the number of IR files written.
    static int importInto (const juce::StringArray& files, const juce::File& folder);

    juce::File irFolder() const;

    // Called after every rebuild from disk, so lists of the same folder elsewhere (the
    // cabinet block's) can follow the browser's adds, renames, moves and trashes.
    std::function<void()> onFolderChanged;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray&, int, int) override;
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray& files, int, int) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    juce::String folderName;
    juce::TreeView tree;
    std::unique_ptr<Item> root;
    vardo::appkit::chrome::FlatItem addButton;
    vardo::appkit::chrome::FlatItem newFolderButton;
    vardo::appkit::chrome::FlatItem revealButton;
    std::unique_ptr<juce::FileChooser> chooser;
    bool dragOver = false;
    bool hasItems = false;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (IrTreeView)
};

// The row of one entry: its name, on folder rows the IR count and a plus button, and the
// cross that moves the entry to the Trash; the row menu, folder renaming and drops.
class IrTreeView::Item::RowComponent : public juce::Component,
                                       public juce::FileDragAndDropTarget,
                                       public juce::DragAndDropTarget,
                                       public juce::Label::Listener
{
public:
    explicit RowComponent (Item&);
    ~RowComponent() override;

    void labelTextChanged (juce::Label*) override;
    void editorShown (juce::Label*, juce::TextEditor&) override;
    void editorHidden (juce::Label*, juce::TextEditor&) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray&, int, int) override;
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray& files, int, int) override;
    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // Moves the entry to the Trash; true when it went.
    bool trashEntry();
    // The row menu as it would open now (the selection as it is).
    juce::PopupMenu buildMenu();
    // The number of IR files in a node's whole subtree.
    static int fileCount (const device::IrLibrary::Node& node);

    Item& item;
    juce::Label name;
    MiniClose del;
    MiniPlus add;
    bool dropHover = false;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (RowComponent)
};
} // namespace tonewell
