/*
 * Builds boards of live widgets, puts each widget into a chosen state by setting its fields or
 * calling its methods, and appends one snapshot per board to the caller's list. A board creates
 * and owns its widgets and hands back references, through which the code adjusts them until the
 * picture is taken. Levers, switches and tags each have a board of their own and share nothing but
 * the list, so the order of the calls at the end is just the order of the shots.
 */
#include "devtools/WidgetGallery.h"

#include "constants/Palette.h"
#include "editor/ToggleSwitch.h"
#include "editor/UiText.h"
#include "panels/ChannelLever.h"
#include "panels/DeviceControls.h"
#include "panels/LatchKey.h"
#include "panels/PanelTags.h"
#include "panels/VSwitch.h"

#include <memory>
#include <vector>

namespace tonewell::devtools
{
namespace
{
// A dark board that owns the widgets it shows, each with a caption under it.
class Board : public juce::Component
{
public:
    Board (int w, int h) { setSize (w, h); }

    // The arguments after the caption go to the widget's constructor. The reference returned is
    // good for as long as the board lives.
    template <typename Widget, typename... Args>
    Widget& put (juce::Rectangle<int> bounds, const juce::String& caption, Args&&... args)
    {
        auto widget = std::make_unique<Widget> (std::forward<Args> (args)...);
        // Taken before the pointer is moved into the list. When the list grows it moves the
        // pointers and not the widgets, so references from earlier calls stay valid.
        auto& w = *widget;
        addAndMakeVisible (w);
        w.setBounds (bounds);
        captions.push_back ({ caption, bounds });
        owned.push_back (std::move (widget));
        return w;
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (theme::ground);
        g.setColour (juce::Colour (0xff6f6b86));
        // The caption starts 4 pixels under the widget: for a box at y 16 with height 96 that is y
        // 116.
        for (const auto& [text, box] : captions)
            ui::drawText (g, text, ui::font (11.0f), juce::Justification::centredLeft,
                          { static_cast<float> (box.getX()), static_cast<float> (box.getBottom() + 4), 220.0f, 14.0f }, 0.04f);
    }

private:
    std::vector<std::pair<juce::String, juce::Rectangle<int>>> captions;
    // Members are destroyed before the Component base, so the widgets can still leave their parent
    // in an orderly way.
    std::vector<std::unique_ptr<juce::Component>> owned;
};

void leverStates (std::vector<Shot>& shots)
{
    // The lowest lever box ends at 136 and its caption at 154, so a height of 170 holds them all.
    Board board (620, 170);
    auto& three = board.put<ChannelLever> ({ 16, 16, 160, 96 }, "3 channels, CRUNCH active", 3);
    // The active channel is counted from 0, so 1 is CRUNCH.
    three.setChannels ({ "CLEAN", "CRUNCH", "LEAD" }, 1);

    auto& two = board.put<ChannelLever> ({ 216, 16, 120, 96 }, "2 channels, long names", 2);
    two.setChannels ({ "THE VERY LONG NAME OF CHANNEL ", "B" }, 0);

    auto& moving = board.put<ChannelLever> ({ 376, 16, 160, 120 }, "mid-drag between rows 2 and 3", 4);
    moving.setChannels ({ "I", "II", "III", "IV" }, 0);
    // A drag is posed without a mouse: 1.5 lies halfway between index 1 and index 2, which are the
    // second and third rows.
    moving.dragging = true;
    moving.moveTo (moving.coordOf (1.5f));
    shots.push_back ({ "device-channel-lever", "Channel levers: rows, the active dot, an ellipsis and a handle between rows", snapshot (board) });
}

void switchStates (std::vector<Shot>& shots)
{
    Board board (640, 300);
    // The index counts from 0, so 1 in LO, MID, HI picks MID. The last argument chooses the title
    // text as well as its place.
    auto full = [&] (juce::Rectangle<int> box, const juce::String& caption, juce::StringArray labels, int index, bool beside) {
        auto& t = board.put<ToggleSwitch> (box, caption);
        t.title = beside ? "STR" : "BRIGHT";
        t.titleBeside = beside;
        t.labels = labels;
        t.index = index;
    };
    full ({ 16, 16, 130, 34 }, "full, OFF/ON off", { "OFF", "ON" }, 0, false);
    full ({ 166, 16, 130, 34 }, "full, OFF/ON on", { "OFF", "ON" }, 1, false);
    full ({ 316, 16, 130, 34 }, "full, three positions at 1", { "LO", "MID", "HI" }, 1, false);
    full ({ 466, 26, 130, 24 }, "title beside, 4/5", { "4", "5" }, 1, true);

    auto compact = [&] (juce::Rectangle<int> box, const juce::String& caption, const juce::String& title, juce::StringArray labels, int index) {
        auto& t = board.put<ToggleSwitch> (box, caption);
        devicecontrols::setUpCompactToggle (t, title, labels, {});
        // Set after the helper has run, so that the state wanted for the picture has the last
        // word.
        t.index = index;
    };
    compact ({ 16, 90, 180, 26 }, "compact, Mid Shift at LO", "Mid Shift", { "LO", "HI" }, 0);
    compact ({ 216, 90, 180, 26 }, "compact, Mid Shift at HI", "Mid Shift", { "LO", "HI" }, 1);
    compact ({ 416, 90, 180, 26 }, "compact, three positions at 2", "Voice", { "A", "B", "C" }, 2);

    auto& vertical = board.put<VSwitch> ({ 16, 150, 90, 100 }, "vertical, 4 segments at 2");
    vertical.labels = { "I", "II", "III", "IV" };
    vertical.index = 2;
    auto& horizontal = board.put<VSwitch> ({ 156, 170, 160, 20 }, "horizontal at 0");
    // No index is set here: the caption relies on the switch starting at 0.
    devicecontrols::setUpSelectorSwitch (horizontal, { "NORM", "BRT", "DARK" }, {});
    auto& below = board.put<VSwitch> ({ 356, 162, 200, 34 }, "horizontal, labels below, at 3");
    below.horizontal = true;
    below.labelsBelow = true;
    below.labels = { "1", "2", "3", "4" };
    below.index = 3;
    shots.push_back ({ "device-switches", "Toggle switches (full and compact) and segmented switches in their states", snapshot (board) });
}

void tagStates (std::vector<Shot>& shots)
{
    Board board (640, 150);
    auto& plain = board.put<LatchKey> ({ 16, 16, 110, 26 }, "key, no latch section", "BOOST");
    // The latch text is left alone here; giving one is what sets the next two keys apart.
    plain.latched = false;
    const auto latchFont = ui::font (13.0f);
    auto latchKey = [&] (juce::Rectangle<int> box, const juce::String& caption, bool latched) {
        auto& key = board.put<LatchKey> (box, caption, "BOOST");
        key.latchText = "+6 dB";
        // Measured on a longer text than the one shown, so the section has the same width in both
        // keys with room to spare.
        key.latchTextWidth = ui::textWidth ("+12 dB", latchFont, 0.06f);
        key.latched = latched;
    };
    latchKey ({ 146, 16, 170, 26 }, "with output level, off", false);
    latchKey ({ 336, 16, 170, 26 }, "with output level, latched", true);

    auto& page = board.put<PageTag> ({ 16, 80, 100, 20 }, "page tag");
    page.label = "WAVE";
    board.put<ExpandTag> ({ 136, 80, 28, 20 }, "expand");
    auto& expanded = board.put<ExpandTag> ({ 196, 80, 28, 20 }, "restore");
    expanded.expanded = true;
    // Shown as constructed: the caption relies on the tag starting switched on, and only the next
    // one is changed. The smooth tags below work the same way.
    board.put<HalfTag> ({ 256, 80, 36, 20 }, "1/2 on");
    auto& halfOff = board.put<HalfTag> ({ 316, 80, 36, 20 }, "1/2 off");
    halfOff.on = false;
    board.put<SmoothTag> ({ 376, 80, SmoothTag::preferredWidth(), 20 }, "smooth on");
    auto& smoothOff = board.put<SmoothTag> ({ 496, 80, SmoothTag::preferredWidth(), 20 }, "smooth off");
    smoothOff.on = false;
    shots.push_back ({ "device-tags-and-boost", "BOOST key (plain, with output level, latched) and the scope tags", snapshot (board) });
}
} // namespace

void deviceWidgetStates (std::vector<Shot>& shots)
{
    leverStates (shots);
    switchStates (shots);
    tagStates (shots);
}
} // namespace tonewell::devtools
