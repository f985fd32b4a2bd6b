// The AMP station's own controls around the pictures: the gain column with the SMOOTH tag
// and the selector rows, the BLEND rail of bass products, the row of EQ knobs with its switch
// slots, the loudness tag in the header and the device's tone defaults. Message thread only.
#include "panels/CapturedBlockPanel.h"

#include "cabinet/IrFolders.h"
#include "devices/CapturedBlock.h"
#include "editor/UiText.h"
#include "processor/Product.h"

#include <cmath>

namespace tonewell
{
namespace
{
// Lays out and paints the controls around the pictures and fills in the texts and menus that go
// with them. The layout methods divide a given rectangle, and the label areas left by
// layoutLeftColumn are what paintRowLabels draws in and stepSelectorByLabel tests clicks against,
// so layout has to come first. In the header, followLoudness asks for a repaint when the player's
// state changes, and paintLoudnessTag chooses the wording and records where a tooltip applies. The
// device's default tone positions are worked out from its sections and written to the parameters
// as host gestures.
const juce::Colour orange (0xffff8a3d), dimText (0xffa6a2bd), taggedText (0x8c6f6b86), stationBackground (0xff1b1620);
constexpr float compactTracking = 0.04f;

// The parts of a compact toggle beside its track: caption and first label, and last label.
float captionPart (const ToggleSwitch& t)
{
    return t.switchLeft();
}

float valuePart (const ToggleSwitch& t)
{
    return ui::textWidth (t.shownLabel (t.labels.size() - 1), ui::font (12.0f), compactTracking) + 3.0f;
}

// A word in the pieces a line may end after: a path's folders, each with its '/'.
juce::StringArray breakablePieces (const juce::String& word)
{
    juce::StringArray pieces;
    int start = 0;
    // The last character is not examined, so a closing '/' stays with its folder and makes no
    // empty piece: "~/Music/x/" gives "~/", "Music/" and "x/". A word without '/' comes back
    // whole.
    for (int i = 0; i + 1 < word.length(); ++i)
        if (word[i] == '/')
        {
            pieces.add (word.substring (start, i + 1));
            start = i + 1;
        }
    pieces.add (word.substring (start));
    return pieces;
}

// Drops characters from the end until the rest fits together with the ellipsis. One character
// always stays, so the loop ends even for a tiny width, and the result can then be wider than
// asked.
juce::String elided (juce::String piece, const juce::Font& font, float width)
{
    const auto ellipsis = juce::String::charToString (static_cast<juce::juce_wchar> (0x2026));
    if (font.getStringWidthFloat (piece) <= width)
        return piece;
    while (piece.length() > 1 && font.getStringWidthFloat (piece + ellipsis) > width)
        piece = piece.dropLastCharacters (1);
    return piece + ellipsis;
}
} // namespace

// Null when there are no bass knobs; callers must test it.
GuardRail* CapturedBlockPanel::getBlendRail() noexcept
{
    return bassKnobs != nullptr ? &bassKnobs->blend : nullptr;
}

int CapturedBlockPanel::smoothTagWidth()
{
    return SmoothTag::preferredWidth();
}

// A bare number or on/off says nothing alone, so the name goes in front: "Gain" with "2" becomes
// "GAIN 2", while "Bright" stays "BRIGHT". The test for an empty value is needed because
// containsOnly is true for an empty string; such a value yields an empty line.
juce::String CapturedBlockPanel::specLine (const juce::String& name, const juce::String& value)
{
    const auto v = value.trim();
    const auto lower = v.toLowerCase();
    if (lower == "on" || lower == "off" || (v.isNotEmpty() && v.containsOnly ("0123456789.+-")))
        return (name.trim() + " " + v).toUpperCase();
    return v.toUpperCase();
}

// Font and spacing must stay the same as in paintRowLabels, otherwise the column is sized for
// different text than it shows. An on/off row paints its name whatever its position, so its values
// are not measured.
float CapturedBlockPanel::rowLabelWidth (const SelectorRow& row)
{
    // Measured as painted, so a value shown with its name ("GAIN 2") fits too.
    const auto font = ui::font (13.0f);
    if (row.onOff)
        return ui::textWidth (row.name.toUpperCase(), font, 0.08f);
    float widest = 0.0f;
    for (const auto& v : row.values)
        widest = std::max (widest, ui::textWidth (specLine (row.name, v), font, 0.08f));
    return widest;
}

// Passes one state on to the dial and the tag. Snapping is the opposite of SMOOTH: with it off,
// the dial stops at the captured positions.
void CapturedBlockPanel::smoothChanged (bool on)
{
    smoothOn = on;
    gainKnob.snapToSteps = ! on;
    smoothTag.on = on;
    smoothTag.setTooltip (on ? "SMOOTH: between two captures both play, mixed by angle (2x CPU while between)"
                             : "STEP: the dial lands on the captured positions; settled, one model runs");
    smoothTag.repaint();
}

//==============================================================================
void CapturedBlockPanel::layoutLeftColumn (juce::Rectangle<int> column)
{
    const int x = column.getX(), y = column.getY(), h = column.getHeight();
    int width = column.getWidth();
    if (bassKnobs != nullptr)
    {
        // The BLEND rail stands at the column's right end, the whole body high.
        const int railColumn = std::min (width, 66);
        // The rail is centred in a strip of up to 66 pixels, and the strip is then taken off the
        // width, so everything below is centred in what remains: a column of 200 leaves 134.
        const int rw = std::min (bassKnobs->blend.preferredWidth, railColumn);
        bassKnobs->blend.setBounds (x + width - railColumn + (railColumn - rw) / 2, y, rw, h);
        width -= railColumn;
    }

    // The SMOOTH tag and the named selector rows stack under the gain dial.
    int widest = smoothTagWidth(), entries = 1;
    for (const auto& row : selectorRows)
        if (row.segmented != nullptr)
        {
            // The 38 pixels are the switch and its gap, the same amount paintRowLabels trims from
            // the left before drawing.
            widest = std::max (widest, juce::roundToInt (rowLabelWidth (row)) + 38);
            ++entries;
        }
    const int stackW = std::min (widest, width);
    // Each entry is 18 high with a gap of 3. At least two are reserved, so the dial keeps its size
    // whether a device has no selector row or one: both give 39.
    const int stackH = std::min (h, 21 * std::max (entries, 2) - 3);
    // The dial gets what the stack leaves, less a gap of up to 4. With a height of 240 and two
    // rows the stack takes 60, the dial's area is 176 and the dial is 160 across, if the width
    // allows, plus 16 more in height.
    const int knobArea = h - stackH - std::min (h - stackH, 4);
    const int size = std::max (0, std::min ({ knobArea - 16, width, 200 }));
    gainKnob.setBounds (x + (width - size) / 2, y + (knobArea - (size + 16)) / 2, size, size + 16);

    const int left = x + (width - stackW) / 2;
    const int stackTop = y + h - stackH, stackBottom = y + h;
    smoothTag.setBounds (left, stackTop, smoothTagWidth(), std::min (18, stackH));
    smoothTag.setVisible (shownRig);
    int at = smoothTag.getBottom();
    for (auto& row : selectorRows)
    {
        // Cleared for every row first, so a row without a segmented switch keeps no old area that
        // could still catch a click.
        row.labelArea = {};
        if (row.segmented == nullptr)
            continue;
        at += 3;
        // Rows that no longer fit shrink to nothing at the stack's end instead of running out of
        // the column. An empty area is neither painted nor clickable.
        const int areaH = std::max (0, std::min (18, stackBottom - at));
        row.labelArea = { left, at, stackW, areaH };
        row.segmented->setBounds (left, at + 1, std::min (30, stackW), std::max (areaH, 2) - 2);
        at += areaH;
    }
}

// Works in two modes, chosen by whether the device brings any toggles. Without them the low and
// high cut controls flank the EQ knobs; with them those controls hide and the two EQ switches and
// the device's toggles take the sides. Both modes end up giving the knobs the width left in the
// middle.
void CapturedBlockPanel::layoutEqRow (juce::Rectangle<int> row)
{
    const int x3 = row.getX(), top = row.getY(), w3 = row.getWidth(), r = row.getHeight();

    // Up to two switches of the device share the row: its selector toggles, then its tone
    // switches (bass products).
    std::vector<ToggleSwitch*> slots;
    for (auto& selector : selectorRows)
        if (selector.toggle != nullptr)
            slots.push_back (selector.toggle.get());
    for (auto& tone : toneSwitches)
        if (tone.toggle != nullptr)
            slots.push_back (tone.toggle.get());
    // Selector toggles were collected first, so they win the two places over tone switches. The
    // others are hidden before the list is cut, since afterwards nothing here would reach them.
    for (size_t i = 2; i < slots.size(); ++i)
        slots[i]->setVisible (false);
    slots.resize (std::min<size_t> (slots.size(), 2));

    juce::Component* cutControls[] = { &eq.hpfSwitch, &eq.lpfSwitch, &eq.hpfLabel, &eq.lpfLabel, &eq.hpfSlope, &eq.lpfSlope };
    if (slots.empty())
    {
        // The cut controls are shown again only on return from the switch-row mode; a repeated
        // layout in this mode leaves their visibility alone.
        if (eq.bassSwitchesShown)
            for (auto* c : cutControls)
                c->setVisible (true);
        eq.strSwitch.setVisible (false);
        eq.stylSwitch.setVisible (false);
        eq.bassSwitchesShown = false;
        const int nameH = eq.getKnobs().empty() ? 14 : eq.getKnobs().front()->nameHeight;
        auto cutColumn = [&] (juce::Label& label, juce::Component& slope, juce::Component& zone, int cx, int cw) {
            label.setBounds (cx, top, cw, std::min (r, nameH));
            // Placed before the zone, which takes its position from it. With a row 100 high the
            // slope covers 82 to 100 and the zone 46 to 62.
            slope.setBounds (cx, top + r - 18, cw, 18);
            const int zw = std::min (cw, 30);
            zone.setBounds (cx + (cw - zw) / 2, slope.getY() - 20 - 16, zw, 16);
        };
        const int hpW = std::min (w3, 64);
        // The left column is served first: at a width of 100 it takes 64, the right one 36, and
        // the knobs get 0, never a negative width.
        const int lpW = std::min (w3 - hpW, 64);
        cutColumn (eq.hpfLabel, eq.hpfSlope, eq.hpfSwitch, x3, hpW);
        cutColumn (eq.lpfLabel, eq.lpfSlope, eq.lpfSwitch, x3 + w3 - lpW, lpW);
        eq.placeKnobs ({ x3 + hpW, top, std::max (0, w3 - hpW - lpW), r });
        return;
    }

    // Switch-row mode: the string-count and style toggles take the cut columns' place, each
    // over one of the device's switches, captions aligned.
    for (auto* c : cutControls)
        c->setVisible (false);
    eq.bassSwitchesShown = true;
    eq.strSwitch.setVisible (true);
    eq.stylSwitch.setVisible (true);
    for (auto* t : slots)
        t->setVisible (true);
    ToggleSwitch* slot0 = slots[0];
    ToggleSwitch* slot1 = slots.size() > 1 ? slots[1] : nullptr;
    // One width serves both toggles of a side, using the wider caption and the wider value, so
    // their tracks line up. A caption of 50 and a value of 20.5 give 113: 110.5 rounded up, plus
    // 2. The caption width is handed back to become switchX.
    auto sideWidth = [] (ToggleSwitch& section, ToggleSwitch* slot, int room, float& caption) {
        caption = std::max (captionPart (section), slot != nullptr ? captionPart (*slot) : 0.0f);
        const float value = std::max (valuePart (section), slot != nullptr ? valuePart (*slot) : 0.0f);
        return std::max (0, std::min (room, (int) std::ceil (caption + 40.0f + value) + 2));
    };
    float leftCaption = 0.0f, rightCaption = 0.0f;
    const int leftW = sideWidth (eq.strSwitch, slot0, w3, leftCaption);
    const int rightW = sideWidth (eq.stylSwitch, slot1, w3 - leftW, rightCaption);
    eq.placeKnobs ({ x3 + leftW, top, std::max (0, w3 - leftW - rightW), r });
    // The toggles are 24 high and centred on the thirds of the row: at a height of 96 they start
    // at 20 and 52, with centres at 32 and 64.
    const int upper = top + r / 3 - 12, lower = top + 2 * r / 3 - 12;
    eq.strSwitch.setBounds (x3, upper, leftW, 24);
    eq.stylSwitch.setBounds (x3 + w3 - rightW, upper, rightW, 24);
    eq.strSwitch.switchX = leftCaption;
    eq.stylSwitch.switchX = rightCaption;
    slot0->setBounds (x3, lower, leftW, 24);
    slot0->switchX = leftCaption;
    if (slot1 != nullptr)
    {
        slot1->setBounds (x3 + w3 - rightW, lower, rightW, 24);
        slot1->switchX = rightCaption;
    }
}

//==============================================================================
juce::String CapturedBlockPanel::loudnessText (double mix, const StageLoudness& first, const StageLoudness& second, int shortness)
{
    // The text describes the capture with the larger share; an even mix of 0.5 counts as the
    // first. "Of two" needs a mix strictly between 0 and 1 and two different models, so one
    // capture loaded in both slots is not called two. Example: mix 0.7 with a second capture
    // tagged -18 gives "-18.0 dB tagged, of two", and without the ending from shortness 1 on.
    const auto& measured = mix > 0.5 ? second : first;
    const bool ofTwo = mix > 0.0 && mix < 1.0 && first.present && second.present && first.model != second.model;
    if (measured.tagged)
        return juce::String (measured.db, 1) + " dB tagged" + (ofTwo && shortness == 0 ? ", of two" : "");
    if (shortness >= 2)
        return "RAW";
    return ofTwo && shortness == 0 ? "no loudness tag on the louder of two - plays raw" : "no loudness tag - plays raw";
}

void CapturedBlockPanel::paintLoudnessTag (juce::Graphics& g)
{
    // Cleared before the early return, so a tag that is no longer painted leaves no text and no
    // tooltip area behind.
    rawMarkArea = {};
    loudnessTag = {};
    if (block.loadedRig() == nullptr || ! loudnessTagShown)
        return;
    const auto& player = block.player;
    auto stage = [&player] (const vardo::nam::NamStage& s, int slotIndex) {
        StageLoudness l;
        l.present = s.hasModel();
        l.tagged = s.modelHasLoudness();
        l.db = s.modelLoudness();
        l.model = player.slotModel[slotIndex].load (std::memory_order_relaxed);
        return l;
    };
    const auto first = stage (*player.stageA.load(), 0), second = stage (*player.stageB.load(), 1);

    // The tag ends where the header selector's span ends and shortens to fit beside it.
    const int headerW = getWidth() - (showsPowerButton() ? (powerWidth / 2) * 2 : 0);
    const float right = (float) (headerW - 27);
    const float room = right - (float) deviceSelector.getRight() - 12.0f;
    const auto font = ui::font (13.0f);
    juce::String text;
    // Takes the first wording that fits. If none does, the shortest is used anyway and may run
    // wider than the room.
    for (int shortness = 0; shortness <= 2; ++shortness)
    {
        text = loudnessText (player.slotMix, first, second, shortness);
        if (ui::textWidth (text, font, 0.09f) + 1.0f <= room)
            break;
    }
    loudnessTag = text;
    const float tw = ui::textWidth (text, font, 0.09f) + 1.0f;
    const juce::Rectangle<float> box (right - tw, (float) headerHeight / 2.0f - 8.0f, tw, 18.0f);
    // Only the short form needs a tooltip; the longer wordings already say that the capture plays
    // raw.
    if (text == "RAW")
        rawMarkArea = box;
    // Painted before the text: a thin strip in the station's background, reaching 6 pixels past
    // the text on both sides.
    g.setColour (stationBackground);
    g.fillRect (juce::Rectangle<float> (tw + 12.0f, 3.5f).withCentre ({ box.getCentreX(), (float) headerHeight / 2.0f + 1.0f }));
    // Must use the same threshold as loudnessText, or the colour would belong to one capture and
    // the words to the other.
    const auto measured = player.slotMix > 0.5 ? second : first;
    g.setColour (measured.tagged ? taggedText : orange);
    ui::drawText (g, text, font, juce::Justification::centredRight, box, 0.09f);
}

void CapturedBlockPanel::setLoudnessTagShown (bool shown)
{
    if (shown == loudnessTagShown)
        return;
    loudnessTagShown = shown;
    repaint (0, 0, getWidth(), headerHeight + 2);
}

// Meant to be called repeatedly. Everything paintLoudnessTag takes from the player is joined into
// one string and compared with the last one, so an unchanged state costs no repaint. A new input
// to the tag has to be added to this string as well.
void CapturedBlockPanel::followLoudness()
{
    // Captures load after the device shows and the dial moves between them: the header tag
    // is painted again when what it reads changes.
    const auto& player = block.player;
    auto* a = player.stageA.load();
    auto* b = player.stageB.load();
    // The rounding holds back repaints for tiny moves of the dial: 0.2501 and 0.2504 both read
    // 0.250. Levels are compared to one decimal, as the tag prints them.
    const auto now = juce::String (player.slotMix, 3) + "|" + juce::String ((juce::int64) player.slotModel[0].load (std::memory_order_relaxed))
                     + "|" + juce::String ((juce::int64) player.slotModel[1].load (std::memory_order_relaxed)) + "|"
                     + juce::String ((int) a->hasModel()) + juce::String ((int) a->modelHasLoudness()) + juce::String (a->modelLoudness(), 1)
                     + "|" + juce::String ((int) b->hasModel()) + juce::String ((int) b->modelHasLoudness()) + juce::String (b->modelLoudness(), 1)
                     + "|" + juce::String ((int) (block.loadedRig() != nullptr));
    if (now == loudnessInputs)
        return;
    loudnessInputs = now;
    repaint (0, 0, getWidth(), headerHeight + 2);
}

juce::String CapturedBlockPanel::noCapturesHint (const juce::String& product)
{
    // One thought a line, the folder on a line of its own (shortened to "~" under the home
    // folder), so a path is never broken inside a word.
    const auto folder = device::DeviceLibrary::devicesFolder (product);
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto shown = folder.isAChildOf (home) ? "~/" + folder.getRelativePathFrom (home) : folder.getFullPathName();
    return "No captures yet: the amp passes your guitar through.\nPut .nam, .qorb or .toneset.zip files into\n" + shown
         + "\nand start again.";
}

// Fills each line with as many words as fit. Line breaks in the text stay breaks, and runs of
// spaces shrink to one.
juce::StringArray CapturedBlockPanel::hintLines (const juce::String& text, const juce::Font& font, float width)
{
    const auto fits = [&font, width] (const juce::String& s) { return font.getStringWidthFloat (s) <= width; };
    juce::StringArray lines;
    for (const auto& paragraph : juce::StringArray::fromLines (text))
    {
        juce::String line;
        for (const auto& word : juce::StringArray::fromTokens (paragraph, " ", ""))
        {
            if (word.isEmpty())
                continue;
            const auto joined = line.isEmpty() ? word : line + " " + word;
            if (fits (joined))
            {
                line = joined;
                continue;
            }
            if (line.isNotEmpty())
                lines.add (line);
            // A word that does not fit where it stands starts a line; one wider than a line
            // fills as many lines as its pieces need.
            line = {};
            // The line starts empty here, so a word that fits alone just becomes the new line. A
            // long path fills lines folder by folder, and its last piece stays open for the next
            // word to join.
            for (const auto& piece : breakablePieces (word))
            {
                if (fits (line + piece))
                {
                    line += piece;
                    continue;
                }
                if (line.isNotEmpty())
                    lines.add (line);
                // The piece starts a line of its own and is shortened only if it is wider than a
                // whole line.
                line = elided (piece, font, width);
            }
        }
        // Added even when empty, which keeps a blank line of the text as a blank line.
        lines.add (line);
    }
    return lines;
}

juce::PopupMenu CapturedBlockPanel::noCapturesMenu (const juce::String& product)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("NO CAPTURES YET");
    // The hint's lines are items that cannot be chosen.
    const juce::StringArray lines { "The amp passes your guitar through.", "Put .nam, .qorb or .toneset.zip files into",
                                    device::DeviceLibrary::devicesFolder (product).getFullPathName(), "and start again." };
    // The lines take the ids just after the folder item's, so none of them shares the one id that
    // can be chosen.
    for (int i = 0; i < lines.size(); ++i)
        menu.addItem (openDevicesFolderId + 1 + i, lines[i], false);
    menu.addSeparator();
    menu.addItem (openDevicesFolderId, "Open the Devices folder");
    return menu;
}

void CapturedBlockPanel::addLeftOut (juce::PopupMenu& menu, const juce::Array<device::DeviceLibrary::Refusal>& refused)
{
    // Returns before the separator, so a menu with nothing refused gets no empty section.
    if (refused.isEmpty())
        return;
    menu.addSeparator();
    menu.addSectionHeader ("LEFT OUT");
    // Lines that cannot be chosen, with ids far above any device's.
    for (int i = 0; i < refused.size(); ++i)
        menu.addItem (leftOutFirstId + i, refused.getReference (i).message, false);
}

// The right and lower edges are excluded, so the empty area left when RAW was not painted matches
// no point, not even 0, 0. Coordinates are compared as floats because the painted box can have
// fractional edges.
juce::String CapturedBlockPanel::tooltipAt (juce::Point<int> at) const
{
    const auto r = rawMarkArea;
    const float px = (float) at.x, py = (float) at.y;
    if (px >= r.getX() && py >= r.getY() && px < r.getRight() && py < r.getBottom())
        return "No loudness tag: plays raw";
    return {};
}

juce::String CapturedBlockPanel::getTooltip()
{
    return tooltipAt (getMouseXYRelative());
}

//==============================================================================
void CapturedBlockPanel::paintRowLabels (juce::Graphics& g)
{
    for (const auto& row : selectorRows)
    {
        if (row.segmented == nullptr || row.labelArea.isEmpty())
            continue;
        const int at = row.segmented->index;
        // An index outside the values gives an empty text instead of reading past the array.
        const auto text = row.onOff ? row.name.toUpperCase()
                                    : specLine (row.name, at >= 0 && at < row.values.size() ? row.values[at] : juce::String());
        // An on/off row is dimmed at position 0; the other rows are always lit, since each of
        // their positions is a choice.
        g.setColour (row.onOff && at == 0 ? dimText : orange);
        const auto area = row.labelArea.withTrimmedLeft (std::min (row.labelArea.getWidth(), 38));
        ui::drawText (g, text, ui::font (13.0f), juce::Justification::centredLeft, area.toFloat(), 0.08f);
    }
}

// Returns true when the click landed on a row's name, even if nothing changed, so mouseDown does
// not also treat it as a click on the picture. Clicks on the switch itself are left to the switch,
// although the label area covers it too.
bool CapturedBlockPanel::stepSelectorByLabel (juce::Point<int> at)
{
    for (auto& row : selectorRows)
    {
        auto* selector = row.segmented.get();
        if (selector == nullptr || ! row.labelArea.contains (at) || selector->getBounds().contains (at))
            continue;
        const int n = selector->labels.size();
        // Wraps from the last position to the first: of three, 2 goes to 0. With fewer than two
        // labels the remainder is avoided, which would divide by zero for none.
        const int next = n < 2 ? 0 : (selector->index + 1) % n;
        if (next != selector->index)
        {
            // Set before onChange runs, so a handler that reads the selector finds the new
            // position.
            selector->index = next;
            selector->repaint();
            if (selector->onChange)
                selector->onChange (next);
        }
        return true;
    }
    return false;
}

//==============================================================================
std::array<float, 6> CapturedBlockPanel::deviceDefaultPositions (const std::vector<vardo::rigplayer::Section>& sections)
{
    // Six normalised values from 0 to 1. Sections past the sixth are ignored, and places without a
    // section, or whose default matches no position, stay in the middle at 0.5.
    std::array<float, 6> positions;
    positions.fill (0.5f);
    for (size_t i = 0; i < positions.size() && i < sections.size(); ++i)
    {
        const auto& s = sections[i];
        if (s.sweep > 0)
        {
            double norm = 0.5;
            // The result is used only if the label could be placed on the sweep; otherwise the
            // middle applies.
            positions[i] = s.normOfLabel (s.defaultValue, norm) ? (float) norm : 0.5f;
            continue;
        }
        const size_t n = s.positions.size();
        for (size_t p = 0; p < n; ++p)
            if (s.positions[p].value == s.defaultValue)
            {
                // Positions are spread evenly from 0 to 1: the second of four lies at 1/3, the
                // last at 1. A single position is 0, which avoids dividing by zero. The first
                // match wins if a value occurs twice.
                positions[i] = n == 1 ? 0.0f : (float) p / (float) (n - 1);
                break;
            }
    }
    return positions;
}

// Does nothing unless the device's own tone is showing. All six parameters are handled, numbered
// from 1, and those without a section go to the middle.
void CapturedBlockPanel::resetDeviceDefaults()
{
    if (! deviceToneShown)
        return;
    const auto positions = deviceDefaultPositions (block.player.effectiveSections());
    for (size_t i = 0; i < positions.size(); ++i)
    {
        auto* p = parameter (juce::String (prefix) + "_meas" + juce::String ((int) i + 1));
        // A parameter already at its default is skipped, so the host is told of no change that did
        // not happen.
        if (p == nullptr || std::abs (p->getValue() - positions[i]) <= 1.0e-6f)
            continue;
        // The gesture calls must enclose the change in pairs, so that the host can record it as
        // one complete move.
        p->beginChangeGesture();
        p->setValueNotifyingHost (positions[i]);
        p->endChangeGesture();
    }
}

} // namespace tonewell
