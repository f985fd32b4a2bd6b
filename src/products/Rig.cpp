/*
 * Works out, for a channel of the amp table, which captured device plays it, which parameters its
 * knobs, switches and selectors drive, and what their defaults are. packIndexOf matches the
 * channel's capture to a scanned pack, deviceOf picks the rig inside it, and captions, ids and
 * settings are derived from that rig on each call. The number in a "preamp_meas" id is the section
 * index plus one, so captions and ids must keep the same order. Channel memory sits in the product
 * state, which snapshot creates on first use.
 */
#include "products/Rig.h"

#include "constants/ChoiceLists.h"
#include "processor/ProcessorFace.h"
#include "products/ParameterAccess.h"

namespace tonewell::channels
{
namespace
{
const juce::Identifier activeKey ("active");

// A control's position labels; rig files without labels name positions by value.
const std::vector<std::string>& labelsOf (const vardo::rigplayer::Control& control)
{
    return control.labels.empty() ? control.values : control.labels;
}

juce::String measId (int entryIndex)
{
    return "preamp_meas" + juce::String (entryIndex + 1);
}

juce::String selectorId (int index)
{
    return "preamp_sel" + juce::String (index + 1);
}

bool isNumber (const juce::String& text)
{
    return text.trim().isNotEmpty() && text.trim().containsOnly ("0123456789.-+");
}
} // namespace

Rig::Rig (ProcessorFace& p, const Channels& table)
    : processor (p), channels (table)
{
    packs = device::DeviceLibrary::scan (productName (processor.getProduct()), device::DeviceLibrary::Slot::Any, true);
}

bool Rig::isBass() const
{
    return processor.getProduct().bass();
}

juce::ValueTree Rig::liveState() const
{
    return processor.getParameterTree().state;
}

void Rig::buildIdLists()
{
    ownedIds.clear();
    knobIds.clear();
    const int count = (int) channels.entries.size();

    ownedIds.add ("preamp_gain");
    ownedIds.add ("preamp_boost");
    // Knobs run in the outer loop, so the first knobs of the channels come before their second
    // ones. An id shared by several channels is kept once.
    for (int k = 0; k < 6; ++k)
        for (int c = 0; c < count; ++c)
            if (const auto id = knobParameterId (c, k); id.isNotEmpty())
                knobIds.addIfNotAlreadyThere (id);
    ownedIds.addArray (knobIds);

    for (int c = 0; c < count; ++c)
    {
        // The special entry is in neither the knob nor the switch list, so it is added on its own.
        if (isBass())
            if (const int special = bassKnobMap (bassControls (c)).special; special >= 0)
                ownedIds.addIfNotAlreadyThere (measId (special));
        for (int s = 0; s < 6; ++s)
            if (const auto id = switchParameterId (c, s); id.isNotEmpty())
                ownedIds.addIfNotAlreadyThere (id);
    }

    for (const char* id : { "preamp_sel1", "preamp_sel2", "cab_hpf_on", "cab_lpf_on", "reverb_mix", "reverb_type", "delay_mix", "delay_div" })
        ownedIds.add (id);
    // Each channel keeps its own EQ mode; a first visit starts on the device's tone stack.
    ownedIds.add ("preamp_eq_mode");
    for (const auto& id : channels.extraIds)
        ownedIds.addIfNotAlreadyThere (id);
}

//==============================================================================
juce::ValueTree Rig::snapshot()
{
    auto state = productState (processor, channels.id);
    if (state.isValid())
        return state;

    state = juce::ValueTree (juce::Identifier (channels.id));
    // The node gets its active channel before it joins the live tree, so listeners there do not
    // see it without one.
    state.setProperty (activeKey, channels.clamp (channels.defaultChannel), nullptr);
    liveState().appendChild (state, nullptr);
    return state;
}

int Rig::channelIndex() const
{
    const auto value = stateValue (processor, channels.id, activeKey);
    return channels.clamp (value.isVoid() ? 0 : static_cast<int> (value));
}

void Rig::setStateValue (const juce::Identifier& key, const juce::var& value)
{
    // An unchanged value returns before snapshot is called, so it neither creates the state node
    // nor touches it.
    if (stateValue (processor, channels.id, key) == value)
        return;
    snapshot().setProperty (key, value, nullptr);
}

void Rig::setSwitch (int s, bool on)
{
    if (storedSwitch (processor, channels.id, s) == on)
        return;
    snapshot().setProperty (switchKey (s), on, nullptr);
}

//==============================================================================
int Rig::packIndexOf (int channel) const
{
    // Tested before the lookup, since an empty table has no entry to clamp to.
    if (channels.entries.empty())
        return -1;
    const char* capture = channels.entries[(size_t) channels.clamp (channel)].capture;
    if (capture == nullptr)
        return -1;
    for (int i = 0; i < packs.size(); ++i)
        if (packs.getReference (i).rigId == juce::String (capture))
            return i;
    return -1;
}

const vardo::rigplayer::Rig* Rig::deviceOf (int channel) const
{
    const int index = packIndexOf (channel);
    if (index < 0)
        return nullptr;
    // The result points into packs, so it holds only while that array is left unchanged.
    for (const auto& rig : packs.getReference (index).rigFile.chain)
        if (rig.kind == vardo::rigplayer::RigKind::Nam)
            return &rig;
    return nullptr;
}

std::vector<Rig::Entry> Rig::bassControls (int channel) const
{
    std::vector<Entry> entries;
    // Copies up to six sections in order, so a position in this list is also the section index
    // that measId takes. No device gives an empty list.
    if (const auto* device = deviceOf (channel))
        for (size_t i = 0; i < device->sections.size() && i < 6; ++i)
            entries.push_back (device->sections[i]);
    return entries;
}

// Sorts entries by index into three groups. A swept entry, then a special one, then an unswept one
// with response data give knobs {0}, special 1 and switches {2}. Entries that fit no group are
// left out.
Rig::KnobMap Rig::bassKnobMap (const std::vector<Entry>& entries)
{
    KnobMap map;
    for (int i = 0; i < (int) entries.size(); ++i)
    {
        const auto& entry = entries[(size_t) i];
        // Tested before the sweep, so a special entry never becomes a knob. The first special one
        // is kept and later ones are dropped.
        const bool special = ! entry.positions.empty() && entry.bands.empty() && entry.positions.front().levelDb > 0.0;
        if (special)
        {
            if (map.special < 0)
                map.special = i;
            continue;
        }
        if (entry.sweep > 0)
        {
            map.knobs.push_back (i);
            continue;
        }
        for (const auto& position : entry.positions)
            if (! position.db.empty())
            {
                map.switches.push_back (i);
                break;
            }
    }
    return map;
}

juce::StringArray Rig::knobsOf (int channel) const
{
    juce::StringArray captions;
    if (! isBass())
    {
        if (const auto* device = deviceOf (channel))
            for (size_t i = 0; i < device->sections.size() && i < 6; ++i)
                captions.add (juce::String (device->sections[i].name).trim());
        return captions;
    }

    const auto entries = bassControls (channel);
    const auto map = bassKnobMap (entries);
    if (map.knobs.empty())
    {
        // A device with switches but no knobs gets no captions. The three tone names stand in only
        // when it has neither, in step with the equaliser ids in knobParameterId.
        if (map.switches.empty())
            captions.addArray ({ "Bass", "Middle", "Treble" });
        return captions;
    }
    for (int index : map.knobs)
        captions.add (juce::String (entries[(size_t) index].name).trim());
    return captions;
}

// Maps caption k of knobsOf to its parameter, so both must treat the same cases alike. With knobs
// {0, 2}, k = 1 gives "preamp_meas3". A k past the last knob gives an empty id, which buildIdLists
// skips.
juce::String Rig::knobParameterId (int channel, int k) const
{
    if (k < 0)
        return {};
    if (! isBass())
        return k < knobsOf (channel).size() ? measId (k) : juce::String();

    const auto map = bassKnobMap (bassControls (channel));
    if (map.knobs.empty() && map.switches.empty())
    {
        static const char* const eq[] = { "preamp_eq_lo_db", "preamp_eq_b1_db", "preamp_eq_hi_db" };
        return k < 3 ? juce::String (eq[k]) : juce::String();
    }
    return k < (int) map.knobs.size() ? measId (map.knobs[(size_t) k]) : juce::String();
}

// Works like knobParameterId on the switch list: with switches {1, 3}, s = 0 gives "preamp_meas2".
// Amps that are not bass have no switch ids.
juce::String Rig::switchParameterId (int channel, int s) const
{
    if (! isBass() || s < 0)
        return {};
    const auto map = bassKnobMap (bassControls (channel));
    return s < (int) map.switches.size() ? measId (map.switches[(size_t) s]) : juce::String();
}

int Rig::toneCaption (int channel, int which) const
{
    // Whole captions are compared without regard to case, and the index found is the k that
    // knobParameterId expects.
    const auto captions = knobsOf (channel);
    for (int i = 0; i < captions.size(); ++i)
    {
        const auto& caption = captions[i];
        const bool match = which == 0   ? caption.equalsIgnoreCase ("Bass")
                         : which == 1 ? (caption.equalsIgnoreCase ("Middle") || caption.equalsIgnoreCase ("Mid"))
                                      : caption.equalsIgnoreCase ("Treble");
        if (match)
            return i;
    }
    return -1;
}

//==============================================================================
std::vector<Rig::SelectorSetting> Rig::settingsOf (int channel) const
{
    std::vector<SelectorSetting> settings;
    const auto* device = deviceOf (channel);
    if (device == nullptr)
        return settings;

    const auto& entry = channels.entries[(size_t) channels.clamp (channel)];
    for (const auto& control : device->captures.controls)
    {
        if (settings.size() >= 2)
            break;
        const auto& labels = labelsOf (control);
        // Skipped controls take no index: with a gain control first and two selectors after it,
        // the selectors get 0 and 1, and so "preamp_sel1" and "preamp_sel2".
        if (control.role == vardo::rigplayer::ControlRole::Gain || labels.size() < 2)
            continue;

        SelectorSetting setting;
        setting.index = (int) settings.size();
        setting.name = juce::String (control.name);
        for (const auto& label : labels)
            setting.labels.add (juce::String (label));

        juce::String target;
        // The control named by the channel's boost label starts where the channel says and is
        // marked as set by it; others start at their off label.
        if (entry.boostLabel != nullptr && setting.name == juce::String (entry.boostLabel))
        {
            target = entry.boostState != nullptr ? juce::String (entry.boostState) : juce::String();
            setting.channelSets = true;
        }
        else
        {
            target = channels::offLabelOf (control);
        }
        // indexOf gives -1 for a target that is not among the labels, which becomes the first
        // position.
        setting.selected = juce::jmax (0, setting.labels.indexOf (target));
        settings.push_back (setting);
    }
    return settings;
}

void Rig::applyPreamp (int channel)
{
    // Only selectors that the channel itself decides are written; the others keep their current
    // position.
    for (const auto& setting : settingsOf (channel))
        if (setting.channelSets)
            setParameterValue (processor, selectorId (setting.index), (float) setting.selected);

    const auto& entry = channels.entries[(size_t) channels.pairIndex (channel)];
    if (entry.blend.has_value() && entry.blendFixed)
        setParameterValue (processor, "amp_blend_wet", *entry.blend);
}

//==============================================================================
float channelDefault (const Rig& rig, int channel, const juce::String& id)
{
    const auto& table = rig.channels;
    const auto& entry = table.entries[(size_t) table.pairIndex (channel)];

    // The table's own values come first, then the selectors, then the device's section, and last
    // the parameter's default. A table entry without a value falls through.
    if (id == "reverb_type")
        return (float) juce::jmax (0, reverbTypeChoices.indexOf (juce::String (entry.reverbType)));
    if (id == "reverb_mix" && entry.reverbMix.has_value())
        return *entry.reverbMix;
    if (id == "delay_mix")
        return entry.delayMix;
    if (id == "amp_blend_wet" && entry.blend.has_value())
        return *entry.blend;

    for (const auto& setting : rig.settingsOf (channel))
        if (id == selectorId (setting.index))
            return (float) setting.selected;

    if (id.startsWith ("preamp_meas"))
        if (const auto* device = rig.deviceOf (table.pairIndex (channel)))
        {
            // "preamp_meas3" gives 3 and so section 2. An id without a number reads as 0 and falls
            // through to the parameter's default.
            const int n = id.fromFirstOccurrenceOf ("preamp_meas", false, false).getIntValue();
            if (n >= 1 && n <= 6 && n <= (int) device->sections.size())
                return defaultPositionOf (device->sections[(size_t) n - 1]);
        }

    // The parameter holds its default normalised, so it is converted to the parameter's own units.
    // An unknown id gives 0.
    if (auto* p = findParameter (rig.processor, id))
        return p->convertFrom0to1 (p->getDefaultValue());
    return 0.0f;
}

juce::String offLabelOf (const vardo::rigplayer::Control& control)
{
    for (const auto& label : labelsOf (control))
    {
        const auto text = juce::String (label);
        // The label is returned in its own spelling, because settingsOf looks it up with a
        // case-sensitive search.
        if (text == "0" || text.equalsIgnoreCase ("no") || text.equalsIgnoreCase ("off") || text.equalsIgnoreCase ("false"))
            return text;
    }
    return {};
}

float defaultPositionOf (const vardo::rigplayer::Section& entry)
{
    const juce::String label (entry.defaultValue);
    if (entry.sweep > 0)
    {
        if (! isNumber (label))
            return 0.5f;
        // A default of 3 on a sweep of 10 gives 0.3; values outside the sweep are held at the
        // ends.
        return juce::jlimit (0.0f, 1.0f, label.getFloatValue() / (float) entry.sweep);
    }
    const auto count = entry.positions.size();
    // Positions are spread evenly over 0 to 1: the second of five gives 1 / 4 = 0.25. A single
    // position gives 0, which avoids dividing by zero.
    for (size_t i = 0; i < count; ++i)
        if (juce::String (entry.positions[i].value) == label)
            return count > 1 ? (float) i / (float) (count - 1) : 0.0f;
    return 0.5f;
}
} // namespace tonewell::channels
