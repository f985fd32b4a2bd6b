/*
 * Draws the top bar, its registers, its buttons and the register menu in fixed states and appends
 * the images as shots. The entry function first makes a separate processor and bar for each
 * product and width, then keeps one more bar and moves it from state to state: brand hover, edits
 * in two registers, a drag, an undo and a menu. Those steps build on each other, so their order
 * decides what the pictures show. Mouse, drag and menu are imitated by direct calls, with no real
 * pointer or popup. The preset and restart pictures use processors of their own and leave that
 * bar's registers as they are.
 */
#include "devtools/ChromeGallery.h"

#include "constants/Palette.h"
#include "devtools/BassTestProduct.h"
#include "devtools/MenuPicture.h"
#include "rigwindow/AmpEditor.h"
#include "editor/UiText.h"
#include "panels/Chrome.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"

#include <functional>
#include <memory>

namespace tonewell::devtools
{
namespace
{
// A component drawn over the editor's ground colour, as it shows in the window.
juce::Image onGround (juce::Component& c, float scale = 1.0f)
{
    // The image grows with the scale and the component is painted through a transform, so text and
    // lines are drawn at the larger size, not enlarged afterwards. The ground is filled before the
    // transform is added and so covers the whole image.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (c.getWidth() * scale), juce::roundToInt (c.getHeight() * scale), true);
    juce::Graphics g (image);
    g.fillAll (theme::ground);
    g.addTransform (juce::AffineTransform::scale (scale));
    c.paintEntireComponent (g, false);
    return image;
}

// One change of the output trim, as a labelled step of the active slot.
void changeTrim (AmpProcessor& processor, float db)
{
    auto& ws = processor.getWorkspace();
    // Looked up before the gesture starts, so a tree without this parameter leaves no empty step
    // behind.
    auto* p = processor.getParameterTree().getParameter ("out_trim");
    if (p == nullptr)
        return;
    ws.beginGesture ("Output trim");
    // The host-facing setter takes a value from 0 to 1, so the decibels go through the parameter's
    // own range first. The gesture around it makes the change a single undo step.
    p->setValueNotifyingHost (p->convertTo0to1 (db));
    ws.endGesture();
}

// A row of widgets side by side, each drawn by `paint` into its cell.
struct Sheet : juce::Component
{
    // Caption and painter of each cell. A painter gets an area that starts at 0, 0, because the
    // origin has already been moved to its cell.
    std::vector<std::pair<juce::String, std::function<void (juce::Graphics&, juce::Rectangle<int>)>>> cells;
    int cellWidth = 96;

    void paint (juce::Graphics& g) override
    {
        g.fillAll (theme::ground);
        int x = 0;
        for (auto& [caption, draw] : cells)
        {
            const juce::Rectangle<int> cell (x, 0, cellWidth, getHeight());
            g.setColour (juce::Colour (0xffa6a2bd));
            ui::drawText (g, caption, ui::font (10.0f), juce::Justification::centredTop, cell.toFloat().withTrimmedTop (4.0f), 0.06f);
            // Moving the origin adds up from call to call, so it is undone at the end of each
            // pass. Without this the second cell would be shifted by the first one's offset as
            // well.
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (cell.getPosition() + juce::Point<int> (0, 22));
            draw (g, { 0, 0, cellWidth, getHeight() - 22 });
            x += cellWidth;
        }
    }
};

// The lambda holds the shared pointer by value, so the button lives as long as any copy of the
// painter. Hover and press are passed straight to paintButton, which shows these states without a
// mouse.
template <typename ButtonType>
std::function<void (juce::Graphics&, juce::Rectangle<int>)> drawButton (std::shared_ptr<ButtonType> button, bool highlighted, bool down)
{
    return [button, highlighted, down] (juce::Graphics& g, juce::Rectangle<int> area) {
        // Centres the button: a 28 by 28 icon in the 96 by 48 area starts at 48 - 14 = 34 and 24 -
        // 14 = 10.
        g.setOrigin (area.getCentre() - juce::Point<int> (button->getWidth() / 2, button->getHeight() / 2));
        button->paintButton (g, highlighted, down);
    };
}

void widgetSheet (std::vector<Shot>& shots)
{
    const auto barTheme = topBarTheme();
    Sheet sheet;
    // Each call makes a new button, so the enabled and boxed settings of one cell don't reach
    // another.
    auto icon = [&] (int kind, bool enabled, bool boxed) {
        auto b = std::make_shared<vardo::appkit::IconButton> (kind);
        b->iconColour = barTheme.dimText;
        b->boxColour = barTheme.background;
        b->boxed = boxed;
        b->setBounds (0, 0, 28, 28);
        b->setEnabled (enabled);
        return b;
    };
    sheet.cells.push_back ({ "UNDO", drawButton (icon (2, true, false), false, false) });
    sheet.cells.push_back ({ "UNDO HOVER", drawButton (icon (2, true, false), true, false) });
    sheet.cells.push_back ({ "UNDO OFF", drawButton (icon (2, false, false), false, false) });
    sheet.cells.push_back ({ "REDO", drawButton (icon (3, true, false), false, false) });
    sheet.cells.push_back ({ "REDO PRESSED", drawButton (icon (3, true, false), false, true) });
    sheet.cells.push_back ({ "SETUP", drawButton (icon (4, true, false), false, false) });
    sheet.cells.push_back ({ "SETUP BOXED", drawButton (icon (4, true, true), true, false) });
    auto full = std::make_shared<FullScreenIcon>();
    full->setBounds (0, 0, 32, 30);
    sheet.cells.push_back ({ "FULL SCREEN", drawButton (full, false, false) });
    sheet.cells.push_back ({ "FULL HOVER", drawButton (full, true, false) });
    auto item = [&] (bool enabled) {
        auto f = std::make_shared<vardo::appkit::chrome::FlatItem>();
        f->theme = barTheme;
        f->setButtonText ("Default");
        f->setBounds (0, 0, 90, 22);
        f->setEnabled (enabled);
        return f;
    };
    sheet.cells.push_back ({ "FLAT ITEM", drawButton (item (true), false, false) });
    sheet.cells.push_back ({ "FLAT HOVER", drawButton (item (true), true, false) });
    // Painted with the hover flag set, to show how a disabled item looks under the mouse.
    sheet.cells.push_back ({ "FLAT OFF", drawButton (item (false), true, false) });
    // The 96 has to match cellWidth. Twelve cells make 1152 by 70, and the scale of 2 turns that
    // into a picture of 2304 by 140.
    sheet.setSize (96 * static_cast<int> (sheet.cells.size()), 70);
    shots.push_back ({ "chrome-widgets", "The top bar's icon buttons, full-screen button and flat item: resting, hovered, pressed, disabled",
                       onGround (sheet, 2.0f) });
}
// "My Crunch" loaded, changed, then saved: the dot goes; the program started again on its
// saved state names the preset in its top bar.
void savedAndRestarted (std::vector<Shot>& shots)
{
    // Declared outside the block so that the state outlives the first processor, which is gone
    // before the second one is made.
    juce::MemoryBlock saved;
    {
        // The processor is declared before its editor, so the editor is destroyed first. The same
        // holds for the restarted pair below.
        AmpProcessor processor (rigProduct());
        std::unique_ptr<AmpEditor> editor (dynamic_cast<AmpEditor*> (processor.createEditor()));
        if (editor == nullptr)
            return;
        auto& menu = editor->getPresetMenu();
        // Answers the name question at once and drops problem messages, so no dialog holds up the
        // run.
        menu.askName = [] (const juce::String&, const juce::String&, std::function<void (juce::String)> ok) { ok ("My Crunch"); };
        menu.showProblem = [] (const juce::String&, const juce::String&) {};
        // The preset has to exist before it can be loaded by name, hence saving first. The trim
        // change then makes the loaded preset differ from its saved form.
        menu.savePreset (true);
        menu.loadPreset ("My Crunch");
        changeTrim (processor, -6.0f);
        auto& bar = editor->getChrome();
        shots.push_back ({ "topbar-preset-changed", "\"My Crunch\" loaded, then the output trim changed: A's warm dot", onGround (bar) });
        menu.savePreset (false);
        shots.push_back ({ "topbar-preset-saved", "The same after Save: the change is in the preset, no dot", onGround (bar) });
        // Taken after the second save, so the state that is restored below belongs to a preset
        // without open changes.
        processor.getStateInformation (saved);
    }
    AmpProcessor restarted (rigProduct());
    restarted.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    std::unique_ptr<AmpEditor> editor (dynamic_cast<AmpEditor*> (restarted.createEditor()));
    if (editor == nullptr)
        return;
    shots.push_back ({ "topbar-after-restart", "The program started again on its saved state: the preset cell names \"My Crunch\"",
                       onGround (editor->getChrome()) });
}
} // namespace

void topBarStates (std::vector<Shot>& shots)
{
    struct Bar
    {
        const char* name;
        const Product* product;
        int width;
        const char* caption;
    };
    const Bar bars[] = {
        { "topbar-guitar-wide", &rigProduct(), 1478, "Top bar of the guitar rig at the design width" },
        { "topbar-guitar-600", &rigProduct(), 600, "Top bar at 600 px: the brand gives way, the preset cell keeps 50 px" },
        { "topbar-bass", &bassProduct(), 1100, "Top bar of a bass product: the ring in the emblem" },
    };
    for (const auto& b : bars)
    {
        // A fresh processor for each bar, so nothing carries over from one product to the next.
        AmpProcessor processor (*b.product);
        Chrome bar (processor);
        bar.setBounds (0, 0, b.width, 68);
        bar.refreshRegisters();
        shots.push_back ({ b.name, b.caption, onGround (bar) });
    }

    AmpProcessor processor (rigProduct());
    Chrome bar (processor);
    bar.setBounds (0, 0, 1100, 68);
    bar.refreshRegisters();
    // A made-up event at 20, 20 stands for the mouse. The matching exit follows the picture, so
    // that later ones don't show the brand lit.
    bar.getBrand().mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 20.0f, 20.0f }, {}, 1.0f, 0, 0, 0, 0,
                                                 &bar.getBrand(), &bar.getBrand(), juce::Time(), { 20.0f, 20.0f }, juce::Time(), 1, false));
    shots.push_back ({ "topbar-brand-hover", "The brand under the mouse: both hot areas lit, name white", onGround (bar) });
    bar.getBrand().mouseExit (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 900.0f, 60.0f }, {}, 1.0f, 0, 0, 0, 0,
                                                &bar.getBrand(), &bar.getBrand(), juce::Time(), { 900.0f, 60.0f }, juce::Time(), 1, false));

    // A changed in two steps, then B selected and changed once; undo of B's step done.
    changeTrim (processor, -6.0f);
    changeTrim (processor, -3.0f);
    // Registers count from 0, so this makes B active. A keeps its two steps, and the next change
    // belongs to B alone.
    processor.getWorkspace().select (1);
    changeTrim (processor, -9.0f);
    bar.setCurrentPreset ("Crunch Lead");
    shots.push_back ({ "topbar-registers-edited", "B active; A and B have something to undo (warm dots)",
                       onGround (bar) });

    // A dragged over C: C shows its drop ring.
    auto& c = bar.getRegister (2);
    // Describes a drag that starts at register 0, which is A. Entering the target directly is
    // enough to light its ring.
    const juce::DragAndDropTarget::SourceDetails details (vardo::appkit::chrome::RegisterButton::dragDescription (0), &bar.getRegister (0), {});
    c.itemDragEnter (details);
    // Spans from the undo button to the fourth register, with 8 px added at the sides and 3 px
    // above and below.
    const auto registersArea = bar.getUndoButton().getBounds().getUnion (bar.getRegister (3).getBounds()).expanded (8, 3);
    {
        // The whole bar is drawn at three times its size and then cropped, so the crop rectangle
        // must be scaled by the same factor or it would cut out the wrong part.
        auto whole = onGround (bar, 3.0f);
        shots.push_back ({ "registers-copy-drag", "Undo, redo and registers, three times enlarged, while A is dragged over C (B active, undo lit)",
                           whole.getClippedImage (registersArea.transformedBy (juce::AffineTransform::scale (3.0f))) });
    }
    // Ends the drag, or the ring would still be there in the next picture.
    c.itemDragExit (details);
    // Acts on the active register B and takes back its one step, which leaves B nothing to undo
    // and something to redo.
    processor.getWorkspace().undo();
    shots.push_back ({ "topbar-registers-redo", "B after its undo: undo dimmed, redo lit, B's dot gone", onGround (bar) });

    savedAndRestarted (shots);

    {
        juce::PopupMenu caught;
        // The hook keeps a copy of the menu instead of letting it open, and never calls the result
        // callback, so no entry is chosen. It refers to a local variable and is therefore removed
        // right after the call.
        setMenuHook ([&caught] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)>) { caught = menu; });
        bar.showRegisterMenu (1);
        setMenuHook (nullptr);
        MenuPicture picture (caught);
        shots.push_back ({ "menu-register-b", "Right-click on register B", picture.createComponentSnapshot (picture.getLocalBounds(), true, 1.0f) });
    }

    widgetSheet (shots);
}
} // namespace tonewell::devtools
