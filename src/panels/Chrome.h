#pragma once

#include "editor/ChromeTheme.h"
#include "editor/FullScreenIcon.h"
#include "editor/IconButton.h"
#include "editor/PresetCell.h"
#include "editor/TwoLineBrand.h"
#include "panels/RegisterButton.h"

#include <functional>
#include <memory>
#include <vector>

namespace tonewell
{
class ProcessorFace;
struct Product;

// The colours, face and tracking of the rig's top bar.
vardo::appkit::chrome::ChromeTheme topBarTheme();

// The top bar's label face, made once per process and kept until exit; null when it could
// not be made (the widgets then use the default face).
juce::Typeface::Ptr loadChromeTypeface();

// The product's page on the maker's site, tagged with where the visit came from: the
// standalone program ("app") or a host ("plugin").
juce::String productPageUrl (const Product& product, bool standalone);

// The strip along the top of the rig editor: brand, undo and redo, one register per
// snapshot slot, the preset cell, full-screen and setup buttons. It is the drag-and-drop
// container the registers are dragged within, and it keeps the registers and the undo and
// redo buttons in step with the processor's workspace through the workspace's change
// callback, which it removes again when it goes. Message thread only.
class Chrome : public juce::Component,
               public juce::DragAndDropContainer
{
public:
    using FullScreenIcon = tonewell::FullScreenIcon;

    explicit Chrome (ProcessorFace& processor);
    ~Chrome() override;

    void resized() override;

    // Brings the registers' active and edited marks and the undo and redo buttons in step
    // with the workspace.
    void refreshRegisters();
    // The context menu of one register: "Copy X to Y" for every other slot.
    void showRegisterMenu (int index);
    // The preset cell's click: runs `onPresetMenu` when set.
    void showPresetMenu();

    // The preset name the cell shows; a new bar starts at "Default".
    void setCurrentPreset (const juce::String& name);
    const juce::String& getCurrentPreset() const noexcept { return currentPreset; }

    // Called by the setup button with its bottom-left corner on the screen.
    std::function<void (juce::Point<int>)> onSettings;
    // Called by the full-screen button.
    std::function<void()> onFullScreen;
    // Called by a click on the preset name, to open the preset menu.
    std::function<void()> onPresetMenu;

    // Children, for the editor's layout, tests and the gallery.
    TwoLineBrand& getBrand() noexcept { return brand; }
    vardo::appkit::IconButton& getUndoButton() noexcept { return undoButton; }
    vardo::appkit::IconButton& getRedoButton() noexcept { return redoButton; }
    vardo::appkit::IconButton& getSetupButton() noexcept { return setupButton; }
    FullScreenIcon& getFullScreenButton() noexcept { return fullScreenButton; }
    vardo::appkit::chrome::PresetCell& getPresetCell() noexcept { return presetCell; }
    int getNumRegisters() const noexcept { return static_cast<int> (registers.size()); }
    vardo::appkit::chrome::RegisterButton& getRegister (int i) { return *registers[static_cast<size_t> (i)]; }
    const vardo::appkit::chrome::ChromeTheme& getTheme() const noexcept { return theme; }

private:
    ProcessorFace& processor;
    vardo::appkit::chrome::ChromeTheme theme;
    TwoLineBrand brand;
    vardo::appkit::IconButton undoButton { vardo::appkit::IconButton::undo };
    vardo::appkit::IconButton redoButton { vardo::appkit::IconButton::redo };
    vardo::appkit::IconButton setupButton { vardo::appkit::IconButton::setup };
    FullScreenIcon fullScreenButton;
    std::vector<std::unique_ptr<vardo::appkit::chrome::RegisterButton>> registers;
    vardo::appkit::chrome::PresetCell presetCell;
    juce::String currentPreset { "Default" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Chrome)
};
} // namespace tonewell
