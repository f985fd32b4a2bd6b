// The dashboard's channel hooks and menus: every channel change shows on the lever, the
// TURBO key, the header and the world; the screen menu and the LANDSCAPE section. Message
// thread.
#include "dashboard/BrassLarkEditor.h"

#include "appkit/SettingsStore.h"
#include "processor/ProcessorFace.h"
#include "processor/Preferences.h"
#include "products/Engine.h"
#include "products/ProductSpec.h"
#include "products/Rig.h"

namespace tonewell::brasslark
{
namespace
{
// Upper case of a typed letter without the C library's locale: ASCII, Latin-1 and Cyrillic
// (the T key of a Russian layout types "е").
juce::juce_wchar upper (juce::juce_wchar c)
{
    // Latin-1 capitals sit 0x20 below their small letters. 0xf7 is the division sign, not a
    // letter, so it is left out, and 0xff lies outside the range because its capital is not in
    // Latin-1.
    if ((c >= 'a' && c <= 'z') || (c >= 0xe0 && c <= 0xfe && c != 0xf7))
        return c - 0x20;
    // The basic Cyrillic letters use the same step of 0x20, so 0x435 becomes 0x415, the value
    // channelKey compares with.
    if (c >= 0x430 && c <= 0x44f)
        return c - 0x20;
    // The extended Cyrillic letters lie 0x50 above their capitals, so 0x451 becomes 0x401.
    if (c >= 0x450 && c <= 0x45f)
        return c - 0x50;
    return c;
}
} // namespace

void BrassLarkEditor::showChannel (int c)
{
    const int n = gearLever.count;
    // Channels come in pairs, two to a gear, the odd one being turbo: channel 5 is gear index 2
    // with turbo on. Channel -1 divides to 0 by truncation, so it shows the first gear with turbo
    // off.
    const int g = c / 2;
    const bool turbo = c >= 0 && c % 2 == 1;
    // While the user holds the lever it is not moved from here; the key, the header and the world
    // still follow the channel.
    if (! gearLever.dragging)
    {
        const int detent = c < -1 ? 0 : std::min (n - 1, std::max (0, g));
        if (detent != gearLever.detent)
            gearLever.showGear (detent);
    }
    if (turbo != turboKey.isLit())
    {
        turboKey.setLit (turbo);
        // A caption shown while hovering follows the new state.
        if (turboKey.onHover && turboKey.isMouseOver())
            turboKey.onHover (true);
    }

    const auto word = dash::gearWord (g, n);
    const int channels = (int) spec.channels->entries.size();
    juce::String name;
    // Each byte becomes one character of the same value. The cast to unsigned char keeps bytes
    // above 0x7f from turning into negative, hence huge, character codes.
    if (spec.channelNamesInHeader && c >= 0 && c < channels)
        for (const char* b = spec.channels->entries[(size_t) c].name; b != nullptr && *b != 0; ++b)
            name += juce::String::charToString ((juce::juce_wchar) (unsigned char) *b);
    // The header is repainted just when its text differs, so repeated calls for the same channel
    // cost no drawing.
    if (word != navHeader.gearWord || name != navHeader.channelName)
    {
        navHeader.gearWord = word;
        navHeader.channelName = name;
        navHeader.repaint();
    }
    // The world counts gears from 1 where the lever counts from 0. Channel 5 gives gear 3, cut to
    // the number of gears the drive has; anything below -1 gives gear 1.
    windscreen->gear = c >= -1 ? std::min (windscreen->drive->gearCount(), std::max (1, g + 1)) : 1;
    windscreen->turbo = turbo;
}

bool BrassLarkEditor::channelKey (const juce::KeyPress& key)
{
    // Some key presses carry no text character; the key code then stands in for it.
    const auto k = upper (key.getTextCharacter() != 0 ? key.getTextCharacter() : (juce::juce_wchar) key.getKeyCode());
    const int n = gearLever.count;
    // With three gears the keys 1, 2 and 3 are taken, and 4 falls through as unhandled.
    if (k >= '1' && k < (juce::juce_wchar) ('1' + n))
    {
        // During a drag the digit is still consumed, but the lever stays with the mouse.
        if (! gearLever.dragging)
            gearLever.pickGear (std::min (n - 1, (int) (k - '1')));
        return true;
    }
    if (k == 'T' || k == 0x0415)
    {
        const int c = rig.channelIndex();
        // Flips turbo inside the current gear: 4 goes to 5 and 5 back to 4. With no channel (-1)
        // the remainder is -1, not 0, so this selects channel 0.
        select (2 * (c / 2) + (c % 2 == 0 ? 1 : 0));
        return true;
    }
    return false;
}

void BrassLarkEditor::chooseChannel (int c)
{
    if (c < 0 || c >= (int) spec.channels->entries.size())
        return;
    select (c);
}

void BrassLarkEditor::setBoost (bool on)
{
    const int c = rig.channelIndex();
    // A request for the state already in force selects nothing. Channel -1 counts as boost off, so
    // switching on from there selects channel 1.
    if (on == (c >= 0 && c % 2 == 1))
        return;
    select (2 * (c / 2) + (on ? 1 : 0));
}

//==============================================================================
bool BrassLarkEditor::handleClick (juce::Point<int> p)
{
    const juce::Rectangle<float> header (geometry.header.x, geometry.header.y, geometry.header.width, geometry.header.height);
    const juce::Rectangle<float> picture (geometry.picture.x, geometry.picture.y, geometry.picture.width, geometry.picture.height);
    // The clickable area is the box around header and picture, so a gap between the two also opens
    // the menu. If both are empty nothing is hit.
    juce::Rectangle<float> hot = header;
    if (picture.isEmpty())
        hot = header;
    else if (header.isEmpty())
        hot = picture;
    else
        hot = header.getUnion (picture);
    if (! hot.contains (p.toFloat()))
        return false;
    endTap();
    showScreenMenu();
    return true;
}

juce::PopupMenu BrassLarkEditor::screenMenu()
{
    static const char* names[] = { "None", "Spectrum", "Wave", "Shape", "Envelope", "Transfer" };
    juce::PopupMenu menu;
    menu.addSectionHeader ("SCREEN");
    // Starts at 1, so "None" is not offered; the index into names is also the mode number that
    // chooseScreen stores.
    for (int m = 1; m <= 5; ++m)
        menu.addItem (names[m], true, monitor.mode == m, [this, m] { chooseScreen (m); });
    return menu;
}

void BrassLarkEditor::showScreenMenu()
{
    screenMenu().showMenuAsync (juce::PopupMenu::Options().withMousePosition());
}

void BrassLarkEditor::chooseScreen (int m)
{
    settings().set ("screen", m);
    monitor.mode = m;
    monitor.setVisible (m != 0);
    // A hidden screen needs no ticks, so its timer stops; mode 1 runs at 30 Hz and the other modes
    // at 60.
    if (m == 0)
        monitor.stopTimer();
    else
        monitor.startTimerHz (m == 1 ? 30 : 60);
    monitor.repaint();
}

void BrassLarkEditor::addWindowSections (juce::PopupMenu& menu)
{
    Console::addWindowSections (menu);
    menu.addSectionHeader ("LANDSCAPE");
    const auto status = windscreen->status();
    // The first view is greyed out once OpenGL has failed; the others stay selectable.
    for (int i = 0; i < spec.viewModeLabels.size(); ++i)
        menu.addItem (spec.viewModeLabels[i], i != 0 || ! status.glFailed, windscreen->mode == i, [this, i] { chooseView (i); });
    // The rates are greyed out in view 2, though the tick still shows the current one.
    for (int rate : { 60, 30 })
        menu.addItem (juce::String (rate) + " frames a second", windscreen->mode != 2, windscreen->refreshHz == rate,
                      [this, rate] { chooseFrameRate (rate); });
    // The state is captured when the menu is built, and chooseLit inverts that value, so a pick
    // reverses what the tick showed.
    const bool lit = litByGuitar();
    menu.addItem ("Lit by the guitar", true, lit, [this, lit] { chooseLit (lit); });
}

void BrassLarkEditor::chooseView (int i)
{
    settings().set ("landscape", dash::viewWordOf (i));
    windscreen->setMode (i);
}

void BrassLarkEditor::chooseFrameRate (int f)
{
    // The setting keeps the number as picked, while the windscreen gets the value refreshOf makes
    // of it.
    settings().set ("landscape_fps", f);
    windscreen->refreshHz = dash::refreshOf (f);
}

void BrassLarkEditor::chooseLit (bool wasOn)
{
    // A product may have no such flag; the setting is written either way.
    if (bool* flag = prefs::litByGuitar (processor.getProduct()))
        *flag = ! wasOn;
    settings().set ("view_lit_by_guitar", ! wasOn);
}
} // namespace tonewell::brasslark
