/*
 * Turns one channel of a rig into a laid-out face: channelOf gathers the knobs and switches,
 * controlsFor gives the switches key slots, and placesFor computes the boxes. The control list and
 * the key row's centres run in parallel, so entry i of one belongs to entry i of the other.
 * placesFor fills one layout step by step, and the order matters because the key scale and the
 * first control key's index must be set before later steps or callers rely on them.
 */
#include "console/ChannelLayout.h"

#include "console/RowLayout.h"
#include "console/SwitchWords.h"
#include "console/ToneCurve.h"
#include "devices/CapturedBlock.h"
#include "processor/ProcessorFace.h"
#include "products/ParameterAccess.h"

namespace tonewell::face
{
// Names, ids and tones are matched by position alone, so all three must stay in knob order.
ChannelLayout::Channel ChannelLayout::channelOf (const channels::Rig& rig, int channel)
{
    Channel c;
    c.knobNames = rig.knobsOf (channel);
    for (int i = 0; i < c.knobNames.size(); ++i)
        c.knobIds.add (rig.knobParameterId (channel, i));

    auto tones = rig.bassControls (channel);
    if (rig.processor.getProduct().bass())
    {
        // A bass device lists switches and a special entry among its tone entries: keep
        // the knobs' entries, in knob order.
        const auto map = channels::Rig::bassKnobMap (tones);
        // The map holds indices into the full tone list, so knobs {2, 0} would give entries 2 and
        // 0 in that order. The old list is replaced only after the copying is done.
        std::vector<vardo::rigplayer::Section> knobTones;
        for (int index : map.knobs)
            knobTones.push_back (tones[(size_t) index]);
        tones = std::move (knobTones);
    }
    c.tones = std::move (tones);
    c.switches = rig.settingsOf (channel);
    return c;
}

//==============================================================================
std::vector<KeyControl> ChannelLayout::controlsFor (const std::vector<channels::Rig::SelectorSetting>& switches,
                                                    const bool (&keyOwned)[keySlotCount],
                                                    const juce::String (&keyCaptions)[keySlotCount])
{
    // Both lists are in ascending slot order. With slot 5 owned, the free slots are 2, 3, 4, 6 and
    // 7. A toggle then takes 2 and a three-way switch takes 3, 4 and 6. A following two-way choice
    // no longer fits and is left out, but a later toggle can still take 7.
    std::vector<int> free, owned;
    for (int slot = firstSwitchSlot; slot < keySlotCount; ++slot)
        (keyOwned[slot] ? owned : free).push_back (slot);

    std::vector<KeyControl> controls;
    size_t used = 0;
    for (const auto& s : switches)
    {
        if (s.channelSets) // the channel's boost: the product's boost key serves it
            continue;
        const auto k = (size_t) s.labels.size();
        // Exactly one of the two labels must be an off word. If both or neither are, the switch
        // gets one key per label. The count is tested first, which keeps the label access in
        // range.
        const bool toggle = k == 2 && isOffWord (s.labels[0]) != isOffWord (s.labels[1]);
        if (toggle)
        {
            // A toggle without room is dropped here and does not fall through to the branch for
            // choices.
            if (used + 1 <= free.size())
                addToggle (controls, s, free[used++]);
        }
        else if (k > 0 && used + k <= free.size())
        {
            addChoices (controls, s, { free.begin() + (long) used, free.begin() + (long) (used + k) });
            used += k;
        }
    }

    // Owned keys follow all switch keys, so the list is not sorted by slot: an owned slot 5 comes
    // after slot 7. They get no switch index here, only a slot and a caption.
    for (int slot : owned)
    {
        KeyControl key;
        key.slot = slot;
        key.caption = keyCaptions[slot];
        controls.push_back (key);
    }
    return controls;
}

std::vector<KeyControl> ChannelLayout::controlsFor (const channels::Rig& rig, int channel,
                                                    const bool (&keyOwned)[keySlotCount],
                                                    const juce::String (&keyCaptions)[keySlotCount])
{
    return controlsFor (rig.settingsOf (channel), keyOwned, keyCaptions);
}

void ChannelLayout::addToggle (std::vector<KeyControl>& out, const channels::Rig::SelectorSetting& s, int slot)
{
    KeyControl key;
    key.slot = slot;
    key.switchIndex = s.index;
    // The label order varies between switches: with the off word first, choice 1 is on, otherwise
    // choice 0. As there are exactly two labels, the other one is 1 minus this.
    key.onChoice = isOffWord (s.labels[0]) ? 1 : 0;
    key.offChoice = 1 - key.onChoice;
    key.name = s.name;
    key.caption = s.name.toUpperCase();
    out.push_back (key);
}

void ChannelLayout::addChoices (std::vector<KeyControl>& out, const channels::Rig::SelectorSetting& s, const std::vector<int>& slots)
{
    // One label that is neither a state nor a number word is enough to drop the shared legend, and
    // each key then names the switch itself.
    bool allWords = true;
    for (const auto& label : s.labels)
        allWords = allWords && isStateOrNumberWord (label);

    // The label's position is also the selector choice the key stands for, so the labels must not
    // be reordered. There must be at least one slot per label.
    for (int j = 0; j < s.labels.size(); ++j)
    {
        KeyControl key;
        key.slot = slots[(size_t) j];
        key.switchIndex = s.index;
        key.onChoice = j;
        key.name = s.name;
        // Bare numbers read well under one legend naming the switch.
        key.caption = allWords ? s.labels[j].trim().toUpperCase() : switchLine (s.name, s.labels[j]);
        // An empty group matters later: it gives the key no legend and allows its caption to be
        // staggered.
        key.group = allWords ? s.name.trim().toUpperCase() : juce::String();
        out.push_back (key);
    }
}

bool ChannelLayout::isLit (ProcessorFace& processor, const KeyControl& control)
{
    if (control.switchIndex < 0)
        return false;
    // The parameter value is a float, so it is rounded before being compared with the whole-number
    // choice.
    const auto id = core::CapturedBlock::selParamId ("preamp", control.switchIndex);
    return juce::roundToInt (channels::parameterValue (processor, id)) == control.onChoice;
}

juce::String ChannelLayout::keyCaption (const KeyControl& control)
{
    return control.group.isNotEmpty() ? control.group + " " + control.caption : control.caption;
}

//==============================================================================
ConsoleLayout ChannelLayout::placesFor (const ConsolePlaces& places, const Channel& channel,
                                       const std::vector<KeyControl>& controls)
{
    ConsoleLayout layout;
    placeKnobs (layout, places, channel);
    if (places.filterKeys)
        placeFilterKeys (layout, places);
    // Must be read before the control keys are added: it is 2 when the filter keys were placed and
    // 0 when they were not.
    layout.firstControlKey = (int) layout.keyPlaces.size();

    const auto row = layRow (places.keyRow, (int) controls.size());
    // Set before the calls below, which size the keys, legends and frame by it.
    layout.keyScale = row.scale;
    placeControlKeys (layout, places, controls, row.centres);
    placeGroups (layout, places, controls, row.centres);
    placeKeyFrame (layout, places, row.centres);
    return layout;
}

ConsoleLayout ChannelLayout::placesFor (const ConsolePlaces& places, const channels::Rig& rig, int channel,
                                       const std::vector<KeyControl>& controls)
{
    return placesFor (places, channelOf (rig, channel), controls);
}

void ChannelLayout::placeKnobs (ConsoleLayout& layout, const ConsolePlaces& places, const Channel& channel)
{
    const auto row = layRow (places.knobRow, channel.knobNames.size());
    layout.knobScale = row.scale;
    layout.curveHeight = places.curveHeight;

    const float s = row.scale;
    for (size_t i = 0; i < row.centres.size(); ++i)
    {
        const auto centre = row.centres[i];
        const float d = places.knobDiameter * s;
        // The caption is 8 units narrower than the scaled pitch: a pitch of 100 at scale 0.8 gives
        // 72.
        const float w = s * places.knobRow.pitch - 8;
        ConsoleLayout::Knob knob;
        knob.box = { centre.x - d / 2, centre.y - d / 2, d, d };
        // Only the width follows the scale. The height stays 28, centred on the caption line plus
        // its drop, so all captions of the row share one line.
        knob.captionBox = { centre.x - w / 2, places.knobCaptionY + places.knobCaptionDrop - 14, w, 28 };
        knob.caption = channel.knobNames[(int) i].toUpperCase();
        knob.index = (int) i;
        knob.parameterId = channel.knobIds[(int) i];
        // There may be fewer tones than knobs; the knobs beyond them keep the default curve.
        if (i < channel.tones.size())
            knob.curve = ToneCurve::of (channel.tones[i]);
        layout.knobPlaces.push_back (std::move (knob));
    }
}

void ChannelLayout::placeFilterKeys (ConsoleLayout& layout, const ConsolePlaces& places)
{
    // Width and height fall back to the plain key size independently of each other.
    const float w = places.filterKeyWidth > 0 ? places.filterKeyWidth : places.keySize;
    const float h = places.filterKeyHeight > 0 ? places.filterKeyHeight : places.keySize;
    // The order is fixed, as HPF and LPF must come first in the key list. These keys keep their
    // full size, since the control row's scale is not applied to them.
    for (const auto& [centre, text] : { std::pair { places.hpfKeyCentre, "HPF" }, std::pair { places.lpfKeyCentre, "LPF" } })
    {
        ConsoleLayout::Key key;
        key.box = { centre.x - w / 2, centre.y - h / 2, w, h };
        key.captionBox = key.box;
        key.text = text;
        key.captionOnKey = true;
        layout.keyPlaces.push_back (key);
    }
}

void ChannelLayout::placeControlKeys (ConsoleLayout& layout, const ConsolePlaces& places, const std::vector<KeyControl>& controls,
                                      const std::vector<juce::Point<float>>& centres)
{
    const float k = places.keySize * layout.keyScale;
    // Runs over the centres, so controls without a centre get no key. There must never be more
    // centres than controls.
    for (size_t i = 0; i < centres.size(); ++i)
    {
        const auto centre = centres[i];
        const auto& control = controls[i];
        ConsoleLayout::Key key;
        key.box = { centre.x - k / 2, centre.y - k / 2, k, k };
        if (places.captionsOnKeys)
        {
            key.captionBox = key.box;
        }
        else
        {
            // Staggered faces lift every other caption of the plain keys to avoid crowding.
            const bool upper = places.staggerCaptions && i % 2 == 1 && control.group.isEmpty();
            // Keys in a group stay on the lower line because their legend may occupy the upper
            // one. Odd positions are counted over the whole row, grouped keys included.
            const float line = upper ? places.upperCaptionLine : places.captionLine;
            key.captionBox = { centre.x - places.captionWidth / 2, line - 10, places.captionWidth, 20 };
        }
        key.text = control.caption;
        key.captionOnKey = places.captionsOnKeys;
        layout.keyPlaces.push_back (key);
    }
}

void ChannelLayout::placeGroups (ConsoleLayout& layout, const ConsolePlaces& places, const std::vector<KeyControl>& controls,
                                 const std::vector<juce::Point<float>>& centres)
{
    const float ks = layout.keyScale;
    // Only the keys that found a place can carry a legend.
    const size_t count = std::min (controls.size(), centres.size());
    for (size_t i = 0; i < count;)
    {
        // Finds the run i to j of neighbouring keys that share one legend. The switch index is
        // compared as well as the text, so two adjacent switches of the same name keep separate
        // legends.
        size_t j = i;
        while (j + 1 < count && controls[j + 1].switchIndex == controls[i].switchIndex && controls[j + 1].group == controls[i].group)
            ++j;
        if (controls[i].group.isNotEmpty())
        {
            const bool aboveKeys = places.captionsOnKeys || places.upperCaptionLine <= 0;
            // Above the keys, the legend is centred 12 units over their top edge: a key of 40 at y
            // 300 starts at 280, so the legend's middle is at 268 and its box runs from 258 to
            // 278.
            const float base = aboveKeys ? centres[i].y - places.keySize * ks * 0.5f - 12 : places.upperCaptionLine;
            // Reaches half a pitch beyond the outer centres: for keys at 100, 150 and 200 with
            // pitch 50 and scale 1, the width is 50 + 100 = 150, from 75 to 225.
            const float w = ks * places.keyRow.pitch + (centres[j].x - centres[i].x);
            layout.groups.push_back ({ { (centres[i].x + centres[j].x) / 2 - w / 2, base - 10, w, 20 }, controls[i].group });
        }
        // Continues after the run, so each run gets at most one legend.
        i = j + 1;
    }
}

void ChannelLayout::placeKeyFrame (ConsoleLayout& layout, const ConsolePlaces& places, const std::vector<juce::Point<float>>& centres)
{
    // Without keys there is no first or last centre to measure from, and a height of 0 means the
    // face has no frame; the layout's frame is then left untouched.
    if (centres.empty() || places.keyFrameHeight <= 0)
        return;
    const float ks = layout.keyScale;
    const float half = places.keyRow.pitch * 0.5f * ks;
    // The frame starts half a pitch before the first centre plus its left margin. With centres
    // from 100 to 200, pitch 50, margins of 10 and scale 1, it runs from 65 to 235.
    const float x = centres.front().x - half - places.keyFrameLeft * ks;
    // Centred on the middle of the key row: a row at y 200 of height 60 with a frame of 40 puts
    // the top at 210. The frame shrinks with the keys while its middle stays in place.
    const float y = places.keyRow.y + places.keyRow.height * 0.5f - places.keyFrameHeight * 0.5f * ks;
    const float right = centres.back().x + half + places.keyFrameRight * ks;
    layout.keyFrame = { x, y, right - x, places.keyFrameHeight * ks };
}
} // namespace tonewell::face
