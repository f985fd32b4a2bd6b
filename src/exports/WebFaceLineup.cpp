/*
 * Builds the channel, cabinet, boost and colour sections of a JSON document as juce::var trees.
 * lineup walks the channel table and calls channel for each entry, which calls channelFace in
 * turn; that step draws the tone curves and hands them to the console's addSprite, so building the
 * lineup is more than a read. Channel defaults are looked up through channelDefault, while ranges
 * come from the console's parameters through paramJson. boostLevel and look take a const console
 * and register nothing. Keys keep the order in which they are set, so moving a setProperty call
 * changes the document.
 */
#include "exports/WebFaceLineup.h"

#include "cabinet/Presets.h"
#include "console/ChannelLayout.h"
#include "console/Console.h"
#include "exports/WebFaceForms.h"
#include "face/LineDrawing.h"
#include "products/CabFiles.h"
#include "products/Rig.h"

#include <algorithm>
#include <cmath>

namespace tonewell::face
{
namespace
{
// Indexed by the reverb_type default through nameAt, so position carries the meaning: 3 gives
// "Plate". Inserting or reordering names would relabel existing values.
const juce::StringArray reverbTypes { "Ambience", "Room", "Hall", "Plate", "Spring", "Modulated" };
// Indexed in the same way by delay_div: 5 gives "1/4" and 8 gives "1/8".
const juce::StringArray delayDivisions { "1/1", "1/2.", "1/2", "1/2T", "1/4.", "1/4", "1/4T",
                                         "1/8.", "1/8", "1/8T", "1/16.", "1/16", "1/16T" };

constexpr std::uint32_t violet = 0xff9778ff, lavender = 0xffb9a6ff, orange = 0xffff8a3d, green = 0xff5fc97a,
                        pale = 0xffece9f6, lilac = 0xffc9b8f5;

// A channel table's switched-in section: its first entry in the fixed parameters, or
// present when it has none.
bool present (const channels::Channels& table, const char* id)
{
    for (const auto& fixed : table.fixedParameters)
        if (fixed.id == id)
            return fixed.value > 0.5f;
    return true;
}

juce::var object (std::initializer_list<std::pair<const char*, juce::var>> entries)
{
    auto* o = new juce::DynamicObject();
    for (const auto& [key, value] : entries)
        o->setProperty (key, value);
    return o;
}

juce::var withAlpha (std::uint32_t argb, int alpha)
{
    // The mask clears the constant's own alpha first: lavender with 0x59 becomes 0x59b9a6ff,
    // written "#b9a6ff59". Without it the OR would leave alpha at 0xff. The alpha is expected in 0
    // to 255.
    return colourJson ((argb & 0x00ffffffu) | ((std::uint32_t) alpha << 24));
}
} // namespace

juce::String WebFaceLineup::nameAt (const juce::StringArray& names, float value)
{
    if (! std::isfinite (value))
        return {};
    // 0.5 gives index 0, while 1.5 and 2.5 both give index 2.
    const double rounded = std::nearbyint ((double) value); // the default rounding: halves to even
    // The range is checked while the value is still a double, because casting one too large for
    // int is undefined. An input of -0.4 rounds to negative zero, which passes the test and picks
    // the first name.
    return rounded >= 0.0 && rounded < (double) names.size() ? names[(int) rounded] : juce::String();
}

juce::var WebFaceLineup::lineup (Console& console, const juce::File& folder)
{
    const auto& table = console.rig.channels;
    const bool reverbPresent = present (table, "reverb_present");
    const bool delayPresent = present (table, "delay_present");

    juce::Array<juce::var> channelList;
    for (int c = 0; c < (int) table.entries.size(); ++c)
        channelList.add (channel (console, folder, c, reverbPresent, delayPresent));

    const auto cabinetList = cabinets (console);
    const int cabinetCount = cabinetList.size();

    auto* o = new juce::DynamicObject();
    o->setProperty ("channels", channelList);
    o->setProperty ("cabinet", defaultCabinet (console));
    o->setProperty ("cabinets", cabinetList);
    // Three or more cabinets give their own count; 0, 1 and 2 all give 2.
    o->setProperty ("cabSteps", cabinetCount >= 3 ? cabinetCount : 2);
    // Division and tempo are taken from channel 0 for the whole amp, whereas the delay mix is
    // written per channel.
    o->setProperty ("delay", object ({ { "division", nameAt (delayDivisions, channels::channelDefault (console.rig, 0, "delay_div")) },
                                       { "bpm", (double) channels::channelDefault (console.rig, 0, "delay_bpm") } }));
    return o;
}

juce::var WebFaceLineup::channel (Console& console, const juce::File& folder, int c, bool reverbPresent, bool delayPresent)
{
    const auto& rig = console.rig;
    const auto& record = rig.channels.entries[(size_t) c];
    auto defaultOf = [&rig, c] (const juce::String& id) { return channels::channelDefault (rig, c, id); };

    // Stays an empty object when the channel has no boost label; a label without a state maps to
    // an empty string.
    auto* held = new juce::DynamicObject();
    if (record.boostLabel != nullptr)
        held->setProperty (record.boostLabel, juce::String (record.boostState != nullptr ? record.boostState : ""));

    juce::Array<juce::var> tones;
    const auto knobNames = rig.knobsOf (c);
    for (int k = 0; k < knobNames.size(); ++k)
    {
        const auto id = rig.knobParameterId (c, k);
        // paramJson returns an object even for an unknown parameter, so the getDynamicObject call
        // below does not yield null. The name goes in after the parameter's own keys.
        auto tone = paramJson (console, id, defaultOf (id));
        tone.getDynamicObject()->setProperty ("name", knobNames[k]);
        tones.add (tone);
    }

    juce::Array<juce::var> switches;
    for (const auto& setting : rig.settingsOf (c))
    {
        juce::Array<juce::var> values;
        for (const auto& label : setting.labels)
            values.add (label);
        switches.add (object ({ { "name", setting.name }, { "values", values }, { "opening", setting.selected },
                                { "held", setting.channelSets } }));
    }

    auto* o = new juce::DynamicObject();
    o->setProperty ("name", juce::String (record.name != nullptr ? record.name : ""));
    o->setProperty ("pack", juce::String (record.capture != nullptr ? record.capture : ""));
    o->setProperty ("held", held);
    // XOR with 1 swaps neighbours: 0 with 1, 2 with 3. This relies on paired channels being
    // adjacent and starting at an even index. Without pairs the value is a void var.
    o->setProperty ("pair", rig.channels.pairs ? juce::var (c ^ 1) : juce::var());
    o->setProperty ("hot", record.hot);
    o->setProperty ("reverb", nameAt (reverbTypes, defaultOf ("reverb_type")));
    // An absent section reports a mix of 0 whatever the channel's default is, while the reverb
    // name is still written.
    o->setProperty ("reverbMix", reverbPresent ? (double) defaultOf ("reverb_mix") : 0.0);
    o->setProperty ("delayMix", delayPresent ? (double) defaultOf ("delay_mix") : 0.0);
    o->setProperty ("drive", paramJson (console, "preamp_gain", defaultOf ("preamp_gain")));
    o->setProperty ("tones", tones);
    o->setProperty ("face", channelFace (console, folder, c));
    o->setProperty ("switches", switches);
    return o;
}

juce::Image WebFaceLineup::toneIcon (const std::vector<float>& curve, juce::Rectangle<float> label, float curveHeight,
                                     juce::Colour ink)
{
    // Two pixels per label unit, rounded: a 60 by 20 label gives a 120 by 40 image. A side that
    // rounds below one pixel gives a null image, which channelFace passes straight on to
    // addSprite.
    const int w = (int) std::lround (label.getWidth() * 2.0f), h = (int) std::lround (label.getHeight() * 2.0f);
    if (w < 1 || h < 1)
        return {};
    juce::Image icon (juce::Image::ARGB, w, h, true);
    juce::Graphics g (icon);
    // From here on drawing is in label units, so the box and the curve height must not be doubled
    // again.
    g.addTransform (juce::AffineTransform::scale (2.0f));
    const auto area = juce::Rectangle<float> (label.getWidth(), label.getHeight());
    // At most 52 units wide: in a label 60 wide the box runs from x = 4 to x = 56. The height is
    // taken as given and is not limited to the label.
    const auto box = area.withSizeKeepingCentre (std::min (label.getWidth(), 52.0f), curveHeight);
    static const float flat[] = { 0.5f, 0.5f };
    // Fewer than two points make no line, so a level one at 0.5 is drawn in their place.
    if (curve.size() < 2)
        drawCurve (g, flat, flat + 2, ink, box);
    else
        drawCurve (g, curve.data(), curve.data() + curve.size(), ink, box);
    return icon;
}

juce::var WebFaceLineup::channelFace (Console& console, const juce::File& folder, int c)
{
    const auto controls = ChannelLayout::controlsFor (console.rig, c, console.keyOwned, console.keyCaptions);
    const auto layout = ChannelLayout::placesFor (console.places, console.rig, c, controls);
    // The console may have no picture; the tone icons then use the same lilac that look writes as
    // labelLilac.
    const auto ink = console.picture != nullptr ? console.picture->ink() : juce::Colour (lilac);

    juce::Array<juce::var> tones;
    for (const auto& place : layout.knobPlaces)
    {
        // Channel and place index together keep the sprites of different channels apart: place 0
        // of channel 2 is "tone-2-0".
        const auto name = "tone-" + juce::String (c) + "-" + juce::String (place.index);
        const auto icon = console.addSprite (folder, name, toneIcon (place.curve, place.captionBox, layout.curveHeight, ink));
        tones.add (object ({ { "box", rectJson (place.box) }, { "label", rectJson (place.captionBox) }, { "icon", icon },
                             { "text", place.caption }, { "tone", place.index }, { "param", place.parameterId } }));
    }

    juce::Array<juce::var> keys;
    for (int k = layout.firstControlKey; k < (int) layout.keyPlaces.size(); ++k)
    {
        // Controls are matched by slot number, not by their order in the list. A slot without a
        // control is skipped, so an index in "keys" need not equal the slot.
        const auto it = std::find_if (controls.begin(), controls.end(), [k] (const KeyControl& control) { return control.slot == k; });
        if (it == controls.end())
            continue;
        const auto& place = layout.keyPlaces[(size_t) k];
        auto* key = new juce::DynamicObject();
        key->setProperty ("box", rectJson (place.box));
        key->setProperty ("label", rectJson (place.captionBox));
        key->setProperty ("text", place.text);
        // A negative switch index marks a key with no selector parameter, so it carries "own" and
        // none of the control fields.
        if (it->switchIndex < 0)
        {
            key->setProperty ("own", true);
        }
        else
        {
            key->setProperty ("control", it->name);
            // Parameter names count from one: switchIndex 0 is "preamp_sel1".
            key->setProperty ("param", "preamp_sel" + juce::String (it->switchIndex + 1));
            key->setProperty ("lit", it->onChoice);
            // A negative offChoice means there is none; the key is then left out, not written as a
            // negative number.
            if (it->offChoice >= 0)
                key->setProperty ("off", it->offChoice);
        }
        keys.add (key);
    }

    auto* o = new juce::DynamicObject();
    o->setProperty ("tones", tones);
    o->setProperty ("toneScale", (double) layout.knobScale);
    o->setProperty ("keys", keys);
    o->setProperty ("keyScale", (double) layout.keyScale);
    // A frame without area is written as a void var, so a reader can tell it from a real
    // rectangle.
    o->setProperty ("frame", layout.keyFrame.getWidth() > 0.0f && layout.keyFrame.getHeight() > 0.0f ? rectJson (layout.keyFrame)
                                                                                                      : juce::var());
    return o;
}

juce::var WebFaceLineup::cabinets (const Console& console)
{
    const auto& table = console.rig.channels;
    juce::Array<juce::var> list;
    if (table.usesCabinetSlots)
    {
        // Entries with a null id stay in the list with empty strings. List positions therefore
        // equal the slot numbers that defaultCabinet uses on the same table.
        for (const auto& cabinet : table.cabinets)
        {
            const juce::String id (cabinet.id != nullptr ? cabinet.id : "");
            juce::String name;
            if (id.isNotEmpty())
            {
                // The second set of featured names is tried when the first returns 0. A match
                // supplies the preset table in first and the entry within it in second; with no
                // match, or a negative entry, the name stays empty and the id is still written.
                auto found = channels::cabinetSlotText (id, channels::featuredCabinetNames (1), 1);
                if (found.first == 0)
                    found = channels::cabinetSlotText (id, channels::featuredCabinetNames (2), 2);
                if (found.first != 0 && found.second >= 0)
                    name = juce::String::fromUTF8 (cabir::Presets::top12 (found.first)[(size_t) found.second].name.c_str());
            }
            list.add (object ({ { "file", id }, { "name", name }, { "folder", juce::String() } }));
        }
        return list;
    }
    const auto& rig = console.rig;
    // Without slots the list follows rig.cabFiles, and the same index i links a file to its
    // userCabName.
    for (int i = 0; i < rig.cabFiles.size(); ++i)
        list.add (object ({ { "file", channels::tidyCabName (rig.cabFiles[i]) }, { "name", channels::prettyCabName (rig.cabFiles[i]) },
                            { "folder", rig.userCabName (i) } }));
    return list;
}

juce::String WebFaceLineup::defaultCabinet (const Console& console)
{
    const auto& table = console.rig.channels;
    const juce::String fallback (table.defaultCabinet != nullptr ? table.defaultCabinet : "");
    // The empty test must come before the clamp below, whose upper limit would otherwise be -1.
    if (! table.usesCabinetSlots || table.entries.empty())
        return fallback;
    // A default channel of 9 among 4 entries becomes 3.
    const int c = juce::jlimit (0, (int) table.entries.size() - 1, table.defaultChannel);
    const int slot = table.entries[(size_t) c].cabinet;
    // A slot inside the table with a null id gives an empty string; the fallback serves slots
    // outside the table.
    if (slot >= 0 && slot < (int) table.cabinets.size())
        return table.cabinets[(size_t) slot].id != nullptr ? juce::String (table.cabinets[(size_t) slot].id) : juce::String();
    return fallback;
}

juce::var WebFaceLineup::boostLevel (const Console& console)
{
    juce::Array<juce::var> levels { -3, 0, 3, 6, 9 };
    // Used when the console has no out_boost parameter. Otherwise the normalised default is
    // converted to the parameter's own units, to match the levels.
    double fallback = 3.0;
    if (auto* p = console.parameter ("out_boost"))
        fallback = (double) p->convertFrom0to1 (p->getDefaultValue());
    return object ({ { "param", "out_boost" }, { "levels", levels }, { "default", fallback } });
}

juce::var WebFaceLineup::look (const Console& console)
{
    const auto& l = console.exportLook;
    const auto& ink = l.ink;
    auto* inkObject = new juce::DynamicObject();
    inkObject->setProperty ("words", colourJson (ink.ink));
    inkObject->setProperty ("values", colourJson (ink.valueInk));
    inkObject->setProperty ("state", colourJson (ink.accent));
    inkObject->setProperty ("edge", colourJson (ink.highlight));
    inkObject->setProperty ("shade", colourJson (ink.shadow));
    inkObject->setProperty ("weight", (double) ink.weight);
    inkObject->setProperty ("leastAlpha", (double) ink.inkAlpha);
    inkObject->setProperty ("edgeDrop", 1.0);

    auto* tuner = new juce::DynamicObject();
    tuner->setProperty ("off", colourJson (violet));
    tuner->setProperty ("on", colourJson (orange));
    tuner->setProperty ("note", colourJson (pale));
    tuner->setProperty ("inTune", colourJson (green));
    // One lavender at three strengths: 0x59 is about 0.35, 0xcc is 0.8 and 0x99 is 0.6.
    tuner->setProperty ("idle", withAlpha (lavender, 0x59));
    tuner->setProperty ("quiet", withAlpha (lavender, 0xcc));
    tuner->setProperty ("numbers", withAlpha (lavender, 0x99));
    tuner->setProperty ("tick", colourJson (violet));
    tuner->setProperty ("centreTick", colourJson (orange));
    // Widened from float, so the value is 0.8999999761581421; a plain 0.9 would alter the
    // document.
    tuner->setProperty ("majorTickAlpha", (double) 0.9f);
    tuner->setProperty ("minorTickAlpha", (double) 0.4f);
    tuner->setProperty ("needleWarmsToOrangeByCents", 25.0);

    auto* o = new juce::DynamicObject();
    o->setProperty ("drivePointer", ringJson (l.drivePointer.inner, l.drivePointer.outer, l.drivePointer.width));
    o->setProperty ("tonePointer", ringJson (l.tonePointer.inner, l.tonePointer.outer, l.tonePointer.width));
    o->setProperty ("pointerColour", colourJson (0xffd9c8ffu));
    o->setProperty ("pointerGlow", colourJson (violet));
    o->setProperty ("handLight", colourJson (l.handLight));
    o->setProperty ("ink", inkObject);
    o->setProperty ("labelLilac", colourJson (lilac));
    o->setProperty ("labelPx", object ({ { "px11", 17.9609375 }, { "px13", 21.2265625 }, { "px15", 24.4921875 },
                                         { "px16", (double) 26.125002f } }));
    o->setProperty ("keyTracking", (double) 0.04f);
    o->setProperty ("tuner", tuner);
    return o;
}
} // namespace tonewell::face
