// The console's sheet: its card geometry and paint, what closes it, one sheet at a time,
// focus back to the console after a close; and the panels it shows from the menus.
#include "MenuProbe.h"

#include "console/LoadSheet.h"
#include "console/MidiPanel.h"
#include "console/SheetSlot.h"
#include "face/FaceFont.h"
#include "products/MossdenProduct.h"

namespace
{
using namespace console_test;
using namespace tonewell::face;

std::unique_ptr<juce::Component> panelOf (int w, int h)
{
    auto c = std::make_unique<juce::Component>();
    c->setSize (w, h);
    return c;
}

// A single, undragged click at p, with the same component as target and origin, so p is already in
// the coordinates that mouseDown reads.
juce::MouseEvent clickAt (juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods = {})
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent (source, p.toFloat(), mods, 1.0f, 0, 0, 0, 0, &c, &c, juce::Time(), p.toFloat(), juce::Time(), 1, false);
}

TEST (Sheet, CardGeometryAndWhatClosesIt)
{
    Sheet sheet (panelOf (300, 200));
    int closes = 0;
    // Only counts, and the sheet stays open, so one sheet can take the whole series of clicks and
    // keys.
    sheet.onClose = [&] { ++closes; };
    sheet.setBounds (0, 0, 1025, 577);

    // Centred with halves rounded down: (1025 - 300) / 2 gives 362 and (577 - 200) / 2 gives 188.
    // The card adds 12 pixels on each side, hence 350, 176 and a size of 324 by 224.
    EXPECT_EQ (sheet.content->getPosition(), juce::Point<int> (362, 188));
    EXPECT_EQ (sheet.card(), juce::Rectangle<int> (350, 176, 324, 224));

    struct Case
    {
        juce::Point<int> at;
        bool closes;
    };
    // The clicks sit on both sides of the card's edges. It covers x 350 to 673 and y 176 to 399,
    // so 673 and 399 are still inside while 674 and 400 are outside and close the sheet.
    const Case clicks[] = { { { 351, 177 }, false }, { { 673, 399 }, false }, { { 500, 300 }, false },
                            { { 349, 300 }, true },  { { 674, 300 }, true },  { { 500, 400 }, true } };
    for (const auto& c : clicks)
    {
        SCOPED_TRACE (c.at.toString());
        const int before = closes;
        sheet.mouseDown (clickAt (sheet, c.at));
        EXPECT_EQ (closes - before, c.closes ? 1 : 0);
    }

    const int before = closes;
    // Escape closes only without modifiers, and a key that is not taken returns false so that it
    // can travel on to other components.
    EXPECT_FALSE (sheet.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (sheet.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (sheet.keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (closes, before);
    EXPECT_TRUE (sheet.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closes, before + 1);

    // A content that grows is centred again.
    sheet.content->setSize (400, 300);
    // Nobody calls setBounds on the sheet again; the content's own change of size has to trigger
    // the centring. (1025 - 400) / 2 gives 312 and (577 - 300) / 2 gives 138.
    EXPECT_EQ (sheet.content->getPosition(), juce::Point<int> (312, 138));
}

TEST (Sheet, PaintsADimmedGroundAndADarkCardWithAVioletEdge)
{
    Sheet sheet (panelOf (100, 60));
    sheet.setBounds (0, 0, 300, 200);
    juce::Image image (juce::Image::ARGB, 300, 200, true);
    {
        // The inner scope ends the Graphics before the pixels are read, so the drawing is finished
        // by then.
        juce::Graphics g (image);
        sheet.paintEntireComponent (g, false);
    }
    const auto card = sheet.card(); // (88, 58, 124, 84)
    // The image starts transparent, so the alpha outside the card is that of the dimming layer
    // alone.
    EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 0x38);
    const auto inside = image.getPixelAt (card.getCentreX(), card.getCentreY());
    EXPECT_EQ (inside.getARGB(), 0xff0b0a12u);
    const auto edge = image.getPixelAt (card.getCentreX(), card.getY());
    EXPECT_GT (edge.getBlue(), 0x60);
    EXPECT_GT (edge.getRed(), 0x40);
    EXPECT_GT (edge.getBlue(), edge.getGreen());
}

TEST (SheetSlot, ASecondSheetDeletesTheFirstAndFocusReturnsAfterAClose)
{
    StandInConsole console;
    // Keyboard focus needs a component in a desktop window, so the console must be on the desktop
    // and visible for the focus check at the end.
    console.addToDesktop (0);
    console.setVisible (true);
    SheetSlot slot (console);

    auto first = panelOf (200, 100);
    // A SafePointer turns null when its component is deleted, which lets the test see the deletion
    // without touching freed memory.
    juce::Component::SafePointer<juce::Component> firstShown (first.get());
    slot.show (std::move (first));
    ASSERT_NE (slot.current(), nullptr);
    juce::Component::SafePointer<Sheet> firstSheet (slot.current());
    auto* askedToClose = slot.current();

    slot.show (panelOf (300, 100));
    EXPECT_EQ (firstShown, nullptr); // deleted at once, with its content
    EXPECT_EQ (firstSheet, nullptr);
    auto* second = slot.current();
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->getParentComponent(), &console);
    EXPECT_EQ (second->getBounds(), console.getLocalBounds());
    // The last child is the front one, so the sheet covers the rest of the console.
    EXPECT_EQ (console.getIndexOfChildComponent (second), console.getNumChildComponents() - 1);
    juce::ignoreUnused (askedToClose);

    console.setSize (1200, 700);
    slot.fit();
    EXPECT_EQ (second->getBounds(), console.getLocalBounds());

    // The request comes from the sheet's own handler. Deleting the sheet there would pull it away
    // under running code, so the slot waits for the message loop, which pump() runs.
    second->onClose();
    EXPECT_EQ (slot.current(), second); // never inside the handler that asked
    pump();
    EXPECT_EQ (slot.current(), nullptr);
    EXPECT_EQ (console.getNumChildComponents(), 0);
    EXPECT_TRUE (console.hasKeyboardFocus (false));
}

TEST (SheetSlot, ALateCloseTouchesNeitherANewerSheetNorAGoneConsole)
{
    auto console = std::make_unique<StandInConsole>();
    auto slot = std::make_unique<SheetSlot> (*console);
    slot->show (panelOf (50, 50));
    // The close is still queued when the next sheet replaces this one. It must apply only to the
    // sheet that asked, or it would take down the newer one.
    slot->current()->onClose(); // asks; the answer comes later
    slot->show (panelOf (60, 60));
    auto* newer = slot->current();
    pump();
    EXPECT_EQ (slot->current(), newer);

    newer->onClose();
    // The slot refers to the console, so it goes first. The queued close then runs with both gone.
    slot.reset();
    console.reset();
    pump(); // must not touch the deleted console or slot
}

TEST (SheetPanels, LoadBreakdownInTheFaceInkAndTheMidiCommandList)
{
    auto processor = std::make_unique<tonewell::AmpProcessor> (tonewell::mossden::product());
    const auto load = LoadSheet::make (*processor);
    EXPECT_EQ (load->textColour, juce::Colour (0xd9c9b8f5u));
    EXPECT_EQ (load->dimColour, juce::Colour (0x73c9b8f5u));
    EXPECT_GT (load->getHeight(), 0);

    // A tab splits a command from its meaning, and spaces round the meaning are trimmed. Both
    // kinds of line ending occur in this text, and the blank line in the middle becomes a gap.
    const MidiPanel panel ("MossdenAmp", "PROGRAM CHANGE\r\nPC 0\tCLEAN\nPC 1\t EDGE \nPC 2\tCRUNCH\n\nCommands are taken on every MIDI channel.\n");
    const auto& rows = panel.rowsShown();
    ASSERT_EQ (rows.size(), 7u); // heading, three commands, gap, note, the empty last line
    EXPECT_EQ (rows[0].kind, MidiPanel::Row::heading);
    // Three commands: the left column takes two, the right one.
    EXPECT_EQ (rows[1].x, 0);
    EXPECT_EQ (rows[2].y - rows[1].y, 20);
    EXPECT_EQ (rows[3].x, 184);
    EXPECT_EQ (rows[3].y, rows[1].y);
    EXPECT_EQ (rows[2].right, "EDGE");
    EXPECT_EQ (rows[4].kind, MidiPanel::Row::gap);
    // The heading takes 22 and the command block two rows of 20, since the taller left column sets
    // its height. The gap therefore starts at 62.
    EXPECT_EQ (rows[4].y, 22 + 40);
    EXPECT_EQ (rows[5].kind, MidiPanel::Row::note);
    EXPECT_GT (rows[5].height, 2);
    // Below the commands come 10 for the gap, the note's own height and 10 more for the empty last
    // line.
    EXPECT_EQ (panel.listHeight(), 22 + 40 + 10 + rows[5].height + 10);
    EXPECT_EQ (panel.getWidth(), MidiPanel::width);

    const MidiPanel empty ("MossdenAmp", {});
    EXPECT_TRUE (empty.rowsShown().empty());

    // A wide command keeps clear of its meaning; the column never grows past half its cell.
    const MidiPanel controls ("MossdenAmp", "CC 26\tTREBLE\nPC 0\tCLEAN\n");
    // The width is measured in this lettering, so the lower bound follows the font installed on
    // the machine. The upper bound of 92 is half of the 184 pixel column step.
    const auto lettering = tonewell::face::font (13.0f).withExtraKerningFactor (0.08f);
    EXPECT_GT ((float) controls.keyColumnWidth(), lettering.getStringWidthFloat ("CC 26") + 4.0f);
    EXPECT_LE (controls.keyColumnWidth(), 92);
}
} // namespace
