#pragma once

// The "DEVICES & TRADEMARKS" overlay of the rig editor: over a dimmed editor, a card with
// the product's notice about device names, trademarks and photographs, and under it the
// table of every physical unit the installed device packs capture, one entry per unit and
// section, expandable to the unit's photograph and facts. Message thread only: opening
// scans the device library and decodes photographs synchronously.
#include "devices/DeviceLibrary.h"
#include "panels/MiniButtons.h"
#include "panels/PhotoLoader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace tonewell
{
class DisclaimerPanel : public juce::Component,
                        private juce::ComponentListener
{
public:
    using Pack = device::DeviceLibrary::Pack;

    // One physical unit named by one or more packs of a section.
    struct Device
    {
        struct Channel
        {
            int toneType = 0; // 0 clean, 1 edge, 2 crunch, 3 high-gain, 4 modern
            juce::String name;
        };

        juce::String make, model, serial, designedIn, madeIn, modeledBy;
        juce::String unitKey; // serial, else the pack family, else the pack name
        juce::String title;   // what the MODEL column shows
        juce::String packName;
        juce::Array<int> years;
        int captures = 0;
        std::vector<Channel> channels;
        juce::StringArray controls;
        std::shared_ptr<const Pack> picturePack; // first pack naming a photograph
        juce::Image picture;
        bool pictureTried = false;
    };

    // Folds packs into the units of the factory section and of the user's section.
    static void buildLists (const juce::Array<Pack>& packs, std::vector<Device>& shipped, std::vector<Device>& added);
    static void assignTitles (std::vector<Device>& devices);
    static bool deviceLess (const Device& a, const Device& b);

    // The notice, wrapped at textWidth.
    class Prose : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override;
        int textWidth = 600;
    };

    // The scrolling table of units under the notice.
    class Table : public juce::Component
    {
    public:
        struct Row
        {
            const Device* device = nullptr;
            juce::Rectangle<int> bounds;
        };
        struct Heading
        {
            juce::String text;
            juce::Rectangle<int> bounds;
        };

        // Rescans the library and refills both lists; nothing expanded or hovered.
        void rebuildDevices();
        // Places headings, rows and the detail area and sizes the table.
        void relayout();
        void addSection (int& y, const juce::String& heading, const std::vector<Device>& devices);
        static juce::String joinYears (const Device& d);
        // The six text boxes of a row (maker, model, captures, year, serial, origin).
        static std::array<juce::Rectangle<int>, 6> columnBoxes (juce::Rectangle<int> row);
        static juce::String originOf (const Device& d);
        // The facts of the expanded unit as label and value, empty values left out.
        static std::vector<std::pair<juce::String, juce::String>> factsOf (const Device& d);

        void mouseMove (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

        std::vector<Device> shipped, added;
        std::vector<Row> rows;
        std::vector<Heading> headings;
        juce::Rectangle<int> detailArea;
        int expanded = -1;
        int hovered = -1;
        int contentWidth = 640;
        juce::String productName;
        // Reads the photograph of the unit opened last, off the message thread.
        PhotoLoader photos;

    private:
        int rowAt (juce::Point<int> p) const;
        void loadPicture (Device& d);
        void scrollExpandedIntoView();
        void paintDetail (juce::Graphics& g, const Device& d) const;
    };

    explicit DisclaimerPanel (const juce::String& productName);
    ~DisclaimerPanel() override;

    // Rebuilds the lists and shows the panel over its parent with the keyboard focus.
    void open();
    // Makes the panel a hidden child of the editor covering all of it (following its size)
    // and opens it: the footer's DEVICES link calls this with the editor component.
    void showOver (juce::Component& editor);

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    // The notice as shown: the embedded text, trimmed.
    static juce::String noticeText();

    // Read by tests and the gallery.
    juce::Rectangle<int> getCard() const noexcept { return card; }
    juce::Rectangle<int> getDivider() const noexcept { return divider; }
    juce::Viewport& getProseView() noexcept { return proseView; }
    juce::Viewport& getTableView() noexcept { return tableView; }
    Prose& getProse() noexcept { return prose; }
    Table& getTable() noexcept { return table; }
    MiniClose& getClose() noexcept { return close; }

private:
    void componentMovedOrResized (juce::Component& c, bool moved, bool resized) override;

    juce::Rectangle<int> card;
    juce::Rectangle<int> divider;
    juce::Viewport proseView;
    juce::Viewport tableView;
    Prose prose;
    Table table;
    MiniClose close;
    juce::Component::SafePointer<juce::Component> followed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DisclaimerPanel)
};
} // namespace tonewell
