#pragma once

#include "face/CabSource.h"
#include "face/WordKey.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace tonewell::face
{
// The cabinet chooser an amp console shows on its sheet: the product's factory files in
// titled columns grouped by folder, then the user's own under "Yours", and a row of word
// keys. Four times a second it compares its list with the source and rebuilds what changed.
// Every action is a callback the owner fills. Message thread; the source outlives the panel.
class CabPanel : public juce::Component,
                 public juce::Timer
{
public:
    struct Section
    {
        juce::String title;
        int first = 0;
        int count = 0;
    };

    // The columns of entries; the viewport scrolls it sideways.
    class Lists : public juce::Component
    {
    public:
        explicit Lists (CabPanel& owner);
        ~Lists() override;

        // Columns taken by a section, and where it starts.
        int columnsOf (size_t section) const;
        int sectionX (size_t section) const;
        // The row box of an entry; empty when no section holds it.
        juce::Rectangle<int> rowBox (int index) const;
        // The entry whose row box holds the point, -1 for none.
        int entryAt (juce::Point<int> p) const;
        // The end of the last section.
        int contentWidth() const;

        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

        CabPanel* owner;
        int rowsPerColumn = 1;
        std::vector<int> columnWidths;
        int hovered = -1;
    };

    // `limit`: the largest size offered, the console's size less 72 each way.
    CabPanel (CabSource& rig, juce::Point<int> limit);
    ~CabPanel() override;

    std::function<void (int)> onChoose;
    std::function<void()> onAdd, onSave, onRename, onRemove, onClose, onBypass;

    CabSource* rig;
    juce::Point<int> limit;
    juce::Array<juce::String> names;
    std::vector<Section> sections;
    int factoryCount = 0;
    int selected = -1;
    Lists lists;
    juce::Viewport viewport;
    panel::WordKey addKey { "Add" }, bypassKey { "Bypass" }, saveKey { "Save" }, renameKey { "Rename" }, removeKey { "Remove" },
        okKey { "OK" };
    bool bypassed = false;

    // Brings the panel in step with the source; rebuilds only when the list changed.
    void refresh();
    void timerCallback() override;

    static constexpr int rowHeight = 28, listTop = 34, sectionGap = 24, minWidth = 652;

private:
    bool listDiffers() const;
    void buildSections();
    void layOut();
};
} // namespace tonewell::face
