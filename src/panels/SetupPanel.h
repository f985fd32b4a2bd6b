#pragma once

#include "panels/IrTreeView.h"
#include "panels/MiniButtons.h"
#include "panels/SettingsList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tonewell
{
class ProcessorFace;

// The rig editor's settings overlay: a dimmed backdrop over the whole editor and a centred
// card with the title "SETUP", one tab per page, a caption and a close button. Pages:
// LIBRARY (the user's device and impulse-response folders and one preset-level option),
// VIEW (display options of this machine), TUNER, and, where the product and its
// parameters have them, PEDALS and EFFECTS (placement options that are parameters, so
// they travel with presets and snapshots; each change is one undo step).
// Created hidden; Escape, a click on the backdrop or the close button hide it again.
// Message thread only.
class SetupPanel : public juce::Component
{
public:
    struct Page
    {
        juce::String label;
        juce::Component* content = nullptr; // not owned
        std::function<void()> onSelect;
        juce::Rectangle<int> tab;
    };

    explicit SetupPanel (ProcessorFace& processor);
    ~SetupPanel() override;

    // Set by the editor: the device list's content changed (an import or a removal).
    std::function<void()> onDevicesChanged;
    // Set by the editor: a VIEW option changed.
    std::function<void()> onViewChanged;

    // The list of the product's devices for the AMP tab of LIBRARY. `refresh` runs each time
    // the tab is chosen or the panel is shown on it; its owner calls `onDevicesChanged`
    // after an import or removal. Until one is given the tab shows a placeholder.
    void setDeviceList (std::unique_ptr<juce::Component> list, std::function<void()> refresh);

    // Runs the current page's select action (fresh values), shows the panel over its
    // parent, brings it to the front and gives it the keyboard focus.
    void show();
    void hide();

    void selectPage (int index);
    void selectLibraryTab (int index);
    int getCurrentPage() const noexcept { return currentPage; }
    int getCurrentLibraryTab() const noexcept { return currentLibraryTab; }
    const std::vector<Page>& getPages() const noexcept { return pages; }
    const std::vector<Page>& getLibraryTabs() const noexcept { return libraryTabs; }

    // The caption in the header's right part for the current page.
    juce::String caption() const;
    // Where the caption is drawn, right-aligned; empty when the tabs leave it no room.
    juce::Rectangle<int> captionBounds() const;
    // The room the caption keeps on each side: from the last tab and from the close button.
    static constexpr int captionGap = 16;
    juce::Rectangle<int> getCard() const noexcept { return card; }
    juce::Rectangle<int> getHeader() const noexcept { return header; }
    juce::Rectangle<int> getContentArea() const noexcept { return content; }

    void buildViewPage();
    void buildTunerPage();

    // For tests and the gallery.
    SettingsList& getLibraryOptions() noexcept { return libraryOptions; }
    SettingsList& getViewList() noexcept { return viewList; }
    SettingsList& getTunerList() noexcept { return tunerList; }
    SettingsList& getPedalsList() noexcept { return pedalsList; }
    SettingsList& getEffectsList() noexcept { return effectsList; }
    IrTreeView& getIrTree() noexcept { return irTree; }
    juce::Component& getLibraryContent() noexcept { return libraryContent; }
    juce::Component& getDeviceList() noexcept { return *deviceList; }
    MiniClose& getCloseButton() noexcept { return closeButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    void buildLibraryOptions();
    void buildPedalsPage();
    void buildEffectsPage();
    // A switch or choice row on a parameter, changed as one undo step.
    SettingsList::Row placeRow (const char* id, const juce::String& title, const juce::String& help);
    void layoutTabs (std::vector<Page>& tabs, int x, int y, int height, int right) const;
    void paintTabs (juce::Graphics& g, const std::vector<Page>& tabs, size_t current, juce::Point<int> offset) const;

    ProcessorFace& processor;
    std::vector<Page> pages;
    std::vector<Page> libraryTabs;
    int currentPage = 0;
    int currentLibraryTab = 0;
    juce::Rectangle<int> card, header, content;

    juce::Component libraryContent;
    std::unique_ptr<juce::Component> deviceList;
    std::function<void()> refreshDeviceList;
    IrTreeView irTree;
    SettingsList libraryOptions, viewList, tunerList, pedalsList, effectsList;
    juce::Viewport viewViewport;
    MiniClose closeButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SetupPanel)
};
} // namespace tonewell
