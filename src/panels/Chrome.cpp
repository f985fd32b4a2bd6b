/*
 * Builds the top bar and ties its buttons to the processor's workspace. Clicks, drops and the copy
 * menu act on the workspace, and its `onChanged` callback leads back to refreshRegisters(), so the
 * marks are read from the workspace rather than kept here. Settings, full screen and the preset
 * menu are handed to the owner through callbacks that are looked up at click time and may be set
 * after construction. The layout is fixed cells from both ends, with the preset cell taking what
 * remains.
 */
#include "panels/Chrome.h"

#include "editor/UiText.h"
#include "processor/ProcessorFace.h"
#include "processor/Product.h"

#include "BinaryData.h"

#include <cmath>

#ifndef TONEWELL_WEB_SITE
// A build may define its own site; it needs the trailing slash, since the path is appended
// directly.
#define TONEWELL_WEB_SITE "https://quarrybell.example/"
#endif

namespace tonewell
{
namespace
{
constexpr int rowHeight = 34;

char letterOf (int slot)
{
    return static_cast<char> ('A' + slot);
}

std::unique_ptr<juce::Drawable> makerLogo()
{
    // Without embedded data there is no logo, and the brand is given a null one.
    if (BinaryData::bellmark_svgSize <= 0)
        return nullptr;
    return juce::Drawable::createFromImageData (BinaryData::bellmark_svg, static_cast<size_t> (BinaryData::bellmark_svgSize));
}
} // namespace

vardo::appkit::chrome::ChromeTheme topBarTheme()
{
    vardo::appkit::chrome::ChromeTheme t;
    t.background = juce::Colour (0xff111119);
    t.surface = juce::Colour (0x00000000);
    t.accent = juce::Colour (0xff9778ff);
    t.warm = juce::Colour (0xffff8a3d);
    t.text = juce::Colour (0xffece9f6);
    t.dimText = juce::Colour (0xffa6a2bd);
    t.bright = juce::Colour (0xffffffff);
    t.typeface = loadChromeTypeface();
    t.tracking = 0.06f;
    return t;
}

juce::Typeface::Ptr loadChromeTypeface()
{
    // The bar letters in the interface face: one embedded font serves the whole program.
    static const juce::Typeface::Ptr face = ui::typeface();
    return face;
}

juce::String productPageUrl (const Product& product, bool standalone)
{
    const auto lower = productName (product).toLowerCase();
    // Escaped because the name goes into both the path and the query: "Iron Bell" becomes
    // "iron%20bell".
    const auto slug = juce::URL::addEscapeChars (lower, true);
    return juce::String (TONEWELL_WEB_SITE) + "vardo/" + (product.bass() ? "bass-amps" : "amps") + "/" + slug
           + "?utm_source=" + slug + "&utm_medium=" + (standalone ? "app" : "plugin");
}

// `theme` is declared before `presetCell` in the class, so it is ready when the cell is built from
// it.
Chrome::Chrome (ProcessorFace& p) : processor (p), theme (topBarTheme()), presetCell (theme)
{
    const auto& product = processor.getProduct();
    brand.name = productName (product);
    brand.link = productPageUrl (product, processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone);
    brand.byline = "by Quarrybell";
    brand.logo = makerLogo();
    brand.typeface = ui::typeface();
    brand.textRowHeight = rowHeight;
    brand.nameHeight = 26.0f;
    brand.bylineHeight = 16.0f;
    brand.bass = product.bass();
    addAndMakeVisible (brand);

    // The button callbacks below keep this reference, so the workspace has to outlive the bar.
    auto& workspace = processor.getWorkspace();
    for (auto* button : { &undoButton, &redoButton, &setupButton })
    {
        button->iconColour = theme.dimText;
        button->boxColour = theme.background;
        addAndMakeVisible (*button);
    }
    undoButton.onClick = [&workspace] { workspace.undo(); };
    redoButton.onClick = [&workspace] { workspace.redo(); };
    setupButton.onClick = [this] {
        if (onSettings)
            onSettings (setupButton.localPointToGlobal (juce::Point<int> (0, setupButton.getHeight())));
    };

    fullScreenButton.iconColour = juce::Colour (0xffa6a2bd);
    fullScreenButton.onClick = [this] {
        if (onFullScreen)
            onFullScreen();
    };
    addAndMakeVisible (fullScreenButton);

    for (int i = 0; i < workspace.slotCount; ++i)
    {
        auto button = std::make_unique<vardo::appkit::chrome::RegisterButton>();
        button->setButtonText (juce::String::charToString (static_cast<juce::juce_wchar> (letterOf (i))));
        button->theme = theme;
        button->labelHeight = 14.5f;
        button->index = i;
        // The slot number is captured by value, as `i` changes with each pass while the callback
        // stays.
        button->onClick = [&workspace, i] { workspace.select (i); };
        button->onMenu = [this, i] { showRegisterMenu (i); };
        button->onDrop = [&workspace] (int from, int to) { workspace.copySnap (from, to); };
        addAndMakeVisible (*button);
        registers.push_back (std::move (button));
    }

    presetCell.setName (currentPreset);
    presetCell.onOpen = [this] { showPresetMenu(); };
    addAndMakeVisible (presetCell);

    // This replaces any handler already set, and the destructor clears it, so a workspace serves
    // one bar at a time.
    workspace.onChanged = [this] { refreshRegisters(); };
}

Chrome::~Chrome()
{
    // The workspace outlives the bar: it must not call back into it.
    processor.getWorkspace().onChanged = nullptr;
}

void Chrome::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    // The brand first gets the full bar, so that its preferred width is asked for at the real
    // height; the second call narrows it.
    brand.setBounds (0, 0, w, h);
    // The 360 px held back are 10 of gap, 76 for undo and redo, 124 for the registers, 86 at the
    // right end and 64 for the preset cell. Below 360 the brand shrinks to nothing.
    const int b = std::max (0, std::min (static_cast<int> (std::lround (brand.preferredWidth())), w - 360));
    brand.setBounds (0, 0, b, h);

    // A bar lower than a row shifts the cells up so both edges lose about the same: at height 28
    // the top is -3.
    const int top = h >= rowHeight ? 0 : -((rowHeight - h) / 2);
    auto cell = [top] (int x, int width) { return juce::Rectangle<int> (x, top, std::max (0, width), rowHeight); };

    int x = b + 10;
    undoButton.setBounds (cell (x, 34).reduced (3));
    redoButton.setBounds (cell (x + 34, 34).reduced (3));
    x += 76;

    const auto block = cell (x, 124).reduced (6, 3);
    // At least 1, so a bar without registers does not divide by zero.
    const int n = std::max (1, getNumRegisters());
    const int part = block.getWidth() / n;
    for (int i = 0; i < getNumRegisters(); ++i)
    {
        const int left = block.getX() + i * part;
        // The last register takes the rounding remainder: 112 px among three gives 37, 37 and 38.
        const int width = i == n - 1 ? block.getRight() - left : part;
        registers[static_cast<size_t> (i)]->setBounds (juce::Rectangle<int> (left, block.getY(), width, block.getHeight()).reduced (2, 0));
    }
    x += 124;

    setupButton.setBounds (cell (w - 40, 40).reduced (4, 2));
    fullScreenButton.setBounds (cell (w - 80, 40).reduced (4, 2));
    const int right = w - 86;
    presetCell.setBounds (cell (x, right - x).reduced (7, 2));
}

void Chrome::refreshRegisters()
{
    auto& workspace = processor.getWorkspace();
    for (int i = 0; i < getNumRegisters(); ++i)
    {
        auto& button = *registers[static_cast<size_t> (i)];
        // No notification, because that would count as a click and run `onClick`, selecting the
        // slot again.
        button.setToggleState (i == workspace.active, juce::dontSendNotification);
        button.setEdited (workspace.isSlotEdited (i));
    }
    // Undo history belongs to a slot, so choosing another register can change both buttons.
    const auto& slot = workspace.activeSlot();
    undoButton.setEnabled (! slot.undo.empty());
    redoButton.setEnabled (! slot.redo.empty());
}

void Chrome::showRegisterMenu (int index)
{
    if (index < 0 || index >= getNumRegisters())
        return;
    juce::PopupMenu menu;
    // Item ids are slot numbers plus one, since a menu returns 0 when dismissed. From B, choosing
    // C returns 3 and copies slot 1 to slot 2.
    for (int j = 0; j < getNumRegisters(); ++j)
        if (j != index)
            menu.addItem (j + 1, juce::String ("Copy ") + letterOf (index) + " to " + letterOf (j));

    // The menu's answer may come after the bar is gone; the safe pointer is then null and the
    // choice is dropped.
    juce::Component::SafePointer<Chrome> self (this);
    showMenuHooked (menu, juce::PopupMenu::Options().withTargetComponent (registers[static_cast<size_t> (index)].get()),
                    [self, index] (int chosen) {
                        if (self == nullptr || chosen <= 0)
                            return;
                        self->processor.getWorkspace().copySnap (index, chosen - 1);
                    });
}

void Chrome::showPresetMenu()
{
    if (onPresetMenu)
        onPresetMenu();
}

void Chrome::setCurrentPreset (const juce::String& name)
{
    currentPreset = name;
    presetCell.setName (name);
    // A save marks the slot as stored: its edited dot goes.
    refreshRegisters();
}
} // namespace tonewell
