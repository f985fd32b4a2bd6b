// The "lineup" of the faceplate document (the device family, its channels and the channel
// memory, the room, delay and cabinet settings) and the reference sprites of "look".
// Message thread only; the lineup only reads, the references put back every value they set.
#include "exports/WebFaceplate.h"

#include "cabinet/Cabinets.h"
#include "constants/ChoiceLists.h"
#include "exports/EditorParts.h"
#include "processor/ProcessorFace.h"
#include "processor/Product.h"
#include "devices/CapturedBlock.h"

namespace tonewell
{
namespace
{
// Gives six normalised tone positions for one pack. The first Nam rig in the pack's chain decides
// them through deviceDefaultPositions; a pack without such a rig gets 0.5, the middle, for all
// six. buildLineup reads no more of them than the equaliser has bands.
std::array<float, 6> openingTones (const device::DeviceLibrary::Pack& pack)
{
    // Chain order matters: the loop returns at the first match, so a second Nam rig further down
    // has no say in the tones.
    for (const auto& rig : pack.rigFile.chain)
        if (rig.kind == vardo::rigplayer::RigKind::Nam)
            return CapturedBlockPanel::deviceDefaultPositions (rig.sections);
    // A local std::array of floats starts with indeterminate values, so the fill below has to come
    // before the return.
    std::array<float, 6> tones;
    tones.fill (0.5f);
    return tones;
}
} // namespace

// Collects the current parameter values into one object tree. "device" and "channels" appear only
// when there is an amp panel with a selected family; the memory, reverb, delay, cab and cuts
// sections are written in either case.
juce::var WebFaceplate::buildLineup()
{
    auto& tree = processor.getParameterTree();
    // Turns the stored 0 to 1 value into the parameter's own range. An unknown id yields 0.0, so
    // in the document a missing parameter looks the same as one standing at zero.
    const auto plain = [&tree] (const char* id) {
        auto* p = tree.getParameter (id);
        return p != nullptr ? (double) p->convertFrom0to1 (p->getValue()) : 0.0;
    };
    // Same lookup, but returns the display text, asked for with a limit of 64 characters; an
    // unknown id yields an empty string.
    const auto text = [&tree] (const char* id) {
        auto* p = tree.getParameter (id);
        return p != nullptr ? p->getText (p->getValue(), 64) : juce::String();
    };

    auto* lineup = new juce::DynamicObject();
    // The var shares ownership of the reference-counted object from here on, so the raw pointer
    // stays valid for as long as result lives.
    juce::var result (lineup);
    auto* amp = exports::ampPanel (editor);
    // The fallback prefix is needed even without a panel, because the memory section below builds
    // a parameter id from it.
    const juce::String prefix = amp != nullptr ? juce::String (amp->getPrefix()) : juce::String ("preamp");
    if (const auto* family = amp != nullptr ? exports::selectedFamily (*amp) : nullptr)
    {
        lineup->setProperty ("device", family->name);
        const auto& packs = processor.getCapturedBlock().packs;
        // openingTones returns six positions, so the band count is capped at six. A panel with
        // three bands writes three tones, and the other three positions are dropped.
        const size_t bands = std::min<size_t> (6, amp->getEq().getBands().size());
        juce::Array<juce::var> channels;
        for (int i = 0; i < family->packs.size(); ++i)
        {
            // The family stores indices into the captured block's pack list. An index outside that
            // list is skipped, so "channels" can be shorter than family->packs, while i still
            // pairs the remaining packs with their own labels.
            const int index = family->packs[i];
            if (index < 0 || index >= packs.size())
                continue;
            const auto& pack = packs.getReference (index);
            auto* channel = new juce::DynamicObject();
            channel->setProperty ("pack", CapturedBlockPanel::deviceKey (pack));
            // There may be fewer labels than packs; a channel past the last label gets an empty
            // key.
            channel->setProperty ("key", i < family->labels.size() ? family->labels[i] : juce::String());
            channel->setProperty ("toneType", toneTypeName (pack.toneLevel));
            auto* opening = new juce::DynamicObject();
            // Gain and smooth are read from the live parameters, so they come out the same for
            // each channel in this loop. The tones are what differs, as they come from the pack.
            opening->setProperty ("gain", plain ("preamp_gain"));
            // The temporary string lives until the end of the full expression, so its raw pointer
            // is still valid inside plain. A value above 0.5 counts as on.
            opening->setProperty ("smooth", plain ((prefix + "_smooth").toRawUTF8()) > 0.5);
            juce::Array<juce::var> tones;
            const auto positions = openingTones (pack);
            for (size_t j = 0; j < bands; ++j)
                tones.add ((double) positions[j]);
            opening->setProperty ("tones", tones);
            channel->setProperty ("opening", juce::var (opening));
            channels.add (juce::var (channel));
        }
        lineup->setProperty ("channels", channels);
    }

    auto* memory = new juce::DynamicObject();
    memory->setProperty ("kind", "tonewell");
    juce::Array<juce::var> kept;
    for (const auto& id : CapturedBlockPanel::channelParamIds (processor))
        kept.add (id);
    memory->setProperty ("keptPerChannel", kept);
    // The last item is a pattern for a group of ids, not an id that can be looked up.
    memory->setProperty ("firstVisitCarries", juce::Array<juce::var> { "preamp_gain", prefix + "_smooth", "preamp_eq_*" });
    memory->setProperty ("firstVisitOpens", "the pack's own tones and switches (device::PackOpening)");
    memory->setProperty ("global", "the room, both mixes, the cabinet, the cuts, IN and OUT: one for every channel");
    lineup->setProperty ("memory", juce::var (memory));

    auto* reverb = new juce::DynamicObject();
    reverb->setProperty ("type", text ("reverb_type"));
    reverb->setProperty ("mix", plain ("reverb_mix"));
    lineup->setProperty ("reverb", juce::var (reverb));
    auto* delay = new juce::DynamicObject();
    delay->setProperty ("division", text ("delay_div"));
    delay->setProperty ("bpm", plain ("delay_bpm"));
    delay->setProperty ("mix", plain ("delay_mix"));
    delay->setProperty ("repeats", plain ("delay_repeats"));
    lineup->setProperty ("delay", juce::var (delay));

    auto* cab = new juce::DynamicObject();
    // The choice index arrives as a floating-point value that may sit a hair off a whole number.
    // Rounding turns 21.9999 into 22, where a plain cast would give 21.
    const int k = (int) std::nearbyint (plain ("cab_ir"));
    cab->setProperty ("irName", k >= 0 && k < factoryIrTitles.size() ? factoryIrTitles[k] : juce::String());
    juce::Array<juce::var> catalog;
    // irStates begins at index 21, so a list of 21 titles or fewer has nothing to catalogue; the
    // cabinet set is then not loaded and the catalogue stays an empty array.
    if (factoryIrTitles.size() > 21)
    {
        const auto& set = device::Cabinets::loadSet (processor.getProduct().name);
        for (const int i : irStates (factoryIrTitles.size()))
        {
            auto* item = new juce::DynamicObject();
            item->setProperty ("index", i);
            item->setProperty ("name", factoryIrTitles[i]);
            // The loaded set can be shorter than the title list; such an entry keeps its index and
            // name but has an empty file name.
            item->setProperty ("file", i < (int) set.size() ? set[(size_t) i].fileName : juce::String());
            item->setProperty ("sprite", "sprites/ir-" + slug (factoryIrTitles[i]) + ".png");
            catalog.add (juce::var (item));
        }
    }
    cab->setProperty ("catalog", catalog);
    lineup->setProperty ("cab", juce::var (cab));

    auto* cuts = new juce::DynamicObject();
    cuts->setProperty ("hpfHz", plain ("cab_hpf_hz"));
    cuts->setProperty ("lpfHz", plain ("cab_lpf_hz"));
    lineup->setProperty ("cuts", juce::var (cuts));
    lineup->setProperty ("turbo", "none");
    return result;
}

// Photographs controls at fixed positions and returns the sprite paths, grouped by control.
// Parameters are restored after each shot or pass, the level columns after their three shots.
juce::var WebFaceplate::buildReferences()
{
    auto* references = new juce::DynamicObject();
    juce::var result (references);
    auto* amp = exports::ampPanel (editor);

    // Gathers name, knob and parameter id first, so that one loop can shoot them. The pointers are
    // borrowed from the editor and a block that is absent adds no entry.
    std::vector<std::tuple<juce::String, Knob*, juce::String>> knobs;
    if (amp != nullptr)
        knobs.emplace_back ("gain", &amp->getGainKnob(), "preamp_gain");
    if (auto* reverb = exports::reverbBlock (editor))
        knobs.emplace_back ("reverb-mix", &reverb->mix, "reverb_mix");
    if (auto* delay = exports::delayBlock (editor))
        knobs.emplace_back ("delay-mix", &delay->mix, "delay_mix");
    if (amp != nullptr)
    {
        const auto& bands = amp->getEq().getBands();
        for (size_t i = 0; i < amp->getEq().getKnobs().size() && i < bands.size(); ++i)
            knobs.emplace_back (slug (bands[i].name), amp->getEq().getKnobs()[i].get(), bands[i].paramId);
    }

    for (const auto& [name, knob, id] : knobs)
    {
        auto* reference = new juce::DynamicObject();
        // Without its parameter a knob still gets an entry, but an empty one.
        if (auto* p = parameter (id))
            for (const auto& [key, value] : { std::pair<const char*, float> { "min", 0.0f }, { "default", p->getDefaultValue() }, { "max", 1.0f } })
            {
                const float before = p->getValue();
                p->setValueNotifyingHost (value);
                reference->setProperty (key, writeSprite ("ref-" + name + "-" + key + ".png", shootComponent (*knob)));
                // Putting the value back inside the loop keeps "before" true for the next pass: a
                // gain at 0.4 goes 0, 0.4, default, 0.4, 1, 0.4.
                p->setValueNotifyingHost (before);
            }
        references->setProperty (name, juce::var (reference));
    }

    for (auto* column : { &editor.getInColumn(), &editor.getOutColumn() })
    {
        const bool input = column == &editor.getInColumn();
        // Column levels are not parameters, so both the shown and the held level are saved here
        // and given back together after the three shots.
        const float shown = column->getShownDb(), held = column->getHoldDb();
        auto* reference = new juce::DynamicObject();
        for (const auto& [key, level] : { std::pair<const char*, float> { "floor", -90.0f }, { "-12", -12.0f }, { "0", 0.0f } })
        {
            column->setShownLevels (level, level);
            // The minus sign is spelled out in the file name alone: key "-12" for the input column
            // gives ref-in-column-minus12.png, while the property keeps "-12".
            const auto file = juce::String (input ? "ref-in-column-" : "ref-out-column-") + juce::String (key).replace ("-", "minus") + ".png";
            reference->setProperty (key, writeSprite (file, shootComponent (*column)));
        }
        column->setShownLevels (shown, held);
        column->repaint();
        references->setProperty (input ? "inColumn" : "outColumn", juce::var (reference));
    }

    auto* curve = new juce::DynamicObject();
    if (amp != nullptr)
    {
        const auto& bands = amp->getEq().getBands();
        for (const auto& [key, value] : { std::pair<const char*, float> { "min", 0.0f }, { "mid", 0.5f }, { "max", 1.0f } })
        {
            // The bands move together, so their old values are kept as pairs. A band whose
            // parameter is missing is left out of both the change and the restoring.
            std::vector<std::pair<juce::RangedAudioParameter*, float>> before;
            for (const auto& band : bands)
                if (auto* p = parameter (band.paramId))
                {
                    before.emplace_back (p, p->getValue());
                    p->setValueNotifyingHost (value);
                }
            // The refresh comes after the last band is set and before the photograph, so that the
            // curve is shot with all the new values.
            amp->getEq().refresh();
            curve->setProperty (key, writeSprite ("ref-eq-curve-" + juce::String (key) + ".png", shootComponent (amp->getEq().curve)));
            for (const auto& [p, v] : before)
                p->setValueNotifyingHost (v);
        }
        // The passes above restore values without refreshing, since the next pass refreshes
        // anyway. After the last one this call brings the display back to the restored tones.
        amp->getEq().refresh();
    }
    references->setProperty ("eqCurve", juce::var (curve));
    return result;
}
} // namespace tonewell
