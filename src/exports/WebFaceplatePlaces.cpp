// The "places" of the faceplate document: where the blocks and parts a page animates sit on
// the stage, their control descriptions and the picture series of the views that follow a
// parameter. Message thread only, between the driver's freeze and thaw.
#include "exports/WebFaceplate.h"

#include "constants/ChoiceLists.h"
#include "exports/EditorParts.h"
#include "processor/ProcessorFace.h"
#include "devices/CapturedBlock.h"

namespace tonewell
{
namespace
{
// Reaches the object inside a var so that properties can be added to it. There is no null check: v
// must already hold a DynamicObject, as the rectangles and descriptions passed in here do.
juce::DynamicObject& placesObject (juce::var& v)
{
    return *v.getDynamicObject();
}

// The parameter is taken by value, but copies of a var share one object, so the id also shows up
// in the caller's rectangle if it kept one.
juce::var withParam (juce::var rect, const juce::String& id)
{
    placesObject (rect).setProperty ("param", id);
    return rect;
}

// On this logarithmic axis a frequency f sits at log (f / 20) / log (1000) of the width, so about
// 632 Hz falls in the middle.
juce::var axisObject()
{
    auto* axis = new juce::DynamicObject();
    axis->setProperty ("minHz", 20.0);
    axis->setProperty ("maxHz", 20000.0);
    axis->setProperty ("x", "log: minHz at the box's left edge, maxHz at its right");
    axis->setProperty ("rangeDb", 15.0);
    axis->setProperty ("insetY", 6.0);
    return juce::var (axis);
}
} // namespace

// Zero-based title positions 21 to 30, at most ten of them, cut off at the end of the list: 25
// titles give 21 to 24, and 21 or fewer give none. buildLineup and cabEntry both use it, which
// keeps the catalogue and the cabinet pictures on the same indices.
std::vector<int> WebFaceplate::irStates (int titleCount)
{
    std::vector<int> states;
    for (int i = 21; i <= 30 && i < titleCount; ++i)
        states.push_back (i);
    return states;
}

// Asks for each block before describing it; a block the editor lacks simply has no key. These
// tests are also what allows ampEntry, delayEntry, reverbEntry and cabEntry to dereference their
// block unchecked.
juce::var WebFaceplate::buildPlaces()
{
    auto* places = new juce::DynamicObject();
    juce::var result (places);
    if (exports::ampPanel (editor) != nullptr)
        places->setProperty ("amp", ampEntry());
    if (exports::delayBlock (editor) != nullptr)
        places->setProperty ("delay", delayEntry());
    if (exports::reverbBlock (editor) != nullptr)
        places->setProperty ("reverb", reverbEntry());
    if (exports::cabinetBlock (editor) != nullptr)
        places->setProperty ("cab", cabEntry());
    places->setProperty ("inColumn", describeColumn (editor.getInColumn(), "in-column"));
    places->setProperty ("outColumn", describeColumn (editor.getOutColumn(), "out-column"));
    places->setProperty ("tuner", tunerEntry());
    // Writes several keys straight into the top-level object, unlike the other helpers, which
    // return one entry.
    chromeEntries (*places);
    return result;
}

// Needs an amp panel to exist. Besides describing the panel it writes the curve's opening sprite,
// registers poster patches and adds to hiddenForCabin, so calling it twice would add those parts
// again.
juce::var WebFaceplate::ampEntry()
{
    auto& amp = *exports::ampPanel (editor);
    auto* o = new juce::DynamicObject();
    juce::var entry (o);
    o->setProperty ("block", rectValue (stageRect (amp)));

    auto& selector = amp.getDeviceSelector();
    // The selector's bounds are converted into the panel's coordinates, widened by 6 on the left
    // and right, then snapped. A selector 100 wide at x 50 becomes 112 wide at x 44 before
    // snapping.
    auto area = amp.getLocalArea (&selector, selector.getLocalBounds()).toFloat();
    area = halfPixelSnap ({ area.getX() - 6.0f, area.getY(), std::max (0.0f, area.getWidth() + 12.0f), std::max (0.0f, area.getHeight()) });
    // An empty area, as from a selector without a size yet, is replaced by the whole panel so that
    // the page never gets a box of no size from it.
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        area = amp.getLocalBounds().toFloat();
    auto device = rectValue (stageRect (selector));
    auto* deviceLive = new juce::DynamicObject();
    // The area is still relative to the panel; adding the panel's stage position makes it a stage
    // rectangle like the others.
    deviceLive->setProperty ("at", rectValue (area + stagePosition (amp)));
    placesObject (device).setProperty ("live", juce::var (deviceLive));
    o->setProperty ("device", device);
    // The parts given a "live" property in this document section are the ones listed here: the
    // selector, the channel lever, the equaliser curve and the tuner. The list holds borrowed
    // pointers.
    hiddenForCabin.push_back (&selector);

    // The lever can be absent or hidden; in both cases the document has no "channelRow" and the
    // lever is not listed as hidden.
    if (auto* lever = amp.getChannelLever(); lever != nullptr && lever->isVisible())
    {
        const auto* family = exports::selectedFamily (amp);
        const auto& packs = processor.getCapturedBlock().packs;
        auto row = rectValue (stageRect (*lever));
        juce::Array<juce::var> keys;
        for (size_t i = 0; i < lever->labelRects.size(); ++i)
        {
            // Grown by 1 on each side before snapping; a label without an area falls back to the
            // whole lever.
            auto r = halfPixelSnap (lever->labelRects[i].expanded (1.0f));
            if (r.getWidth() <= 0.0f || r.getHeight() <= 0.0f)
                r = lever->getLocalBounds().toFloat();
            auto key = rectValue (r + stagePosition (*lever));
            auto& k = placesObject (key);
            k.setProperty ("key", (int) i < lever->names.size() ? lever->names[(int) i] : juce::String());
            // Key i on the lever stands for pack i of the family. When that index is missing or
            // out of range the key is still listed with its place and name, but without a pack or
            // sprites.
            if (family != nullptr && (int) i < family->packs.size() && family->packs[(int) i] >= 0 && family->packs[(int) i] < packs.size())
            {
                // The same deviceKey that buildLineup writes as "pack", so a key on the stage can
                // be matched to its channel in the lineup.
                const auto packKey = CapturedBlockPanel::deviceKey (packs.getReference (family->packs[(int) i]));
                k.setProperty ("pack", packKey);
                k.setProperty ("lit", "sprites/key-" + slug (packKey) + "-lit.png");
                k.setProperty ("unlit", "sprites/key-" + slug (packKey) + "-unlit.png");
                // Tells the page which of the two pictures to start with, from the channel
                // selected at this moment.
                k.setProperty ("opens", (int) i == lever->selected ? "lit" : "unlit");
            }
            keys.add (key);
        }
        placesObject (row).setProperty ("keys", keys);
        placesObject (row).setProperty ("live", true);
        o->setProperty ("channelRow", row);
        hiddenForCabin.push_back (lever);
    }

    auto gain = describeKnob (amp.getGainKnob(), "preamp_gain", "gain");
    o->setProperty ("gain", gain);
    // Repeats the "knob" part of the gain description one level higher; it is void if the
    // description has none.
    o->setProperty ("gainKnob", gain.getProperty ("knob", {}));
    o->setProperty ("smooth", withParam (rectValue (stageRect (amp.getSmoothTag())), juce::String (amp.getPrefix()) + "_smooth"));

    if (auto* picture = amp.getPicture (0))
    {
        const auto r = stageRect (*picture);
        o->setProperty ("picture", rectValue (r));
        // The 6 pixel inset takes 12 off both dimensions. A picture of 200 by 80 gives a band of
        // 188 by 68; one that is 12 or less either way keeps its full rectangle.
        const bool fits = r.getWidth() - 12.0f > 0.0f && r.getHeight() - 12.0f > 0.0f;
        o->setProperty ("shapeBand", rectValue (fits ? r.reduced (6.0f) : r));
    }

    auto& eq = amp.getEq();
    juce::Array<juce::var> tones;
    const auto& bands = eq.getBands();
    // Knobs and bands are paired by position and the loop stops at the shorter list.
    // buildReferences uses the same pairing and the same slug, so the names agree.
    for (size_t i = 0; i < eq.getKnobs().size() && i < bands.size(); ++i)
    {
        auto tone = describeKnob (*eq.getKnobs()[i], bands[i].paramId, slug (bands[i].name));
        placesObject (tone).setProperty ("name", bands[i].name.toUpperCase());
        placesObject (tone).setProperty ("marker", colourValue (bands[i].colour));
        placesObject (tone).setProperty ("anchorHz", bands[i].markerHz);
        tones.add (tone);
    }
    o->setProperty ("tones", tones);

    auto curve = rectValue (stageRect (eq.curve));
    placesObject (curve).setProperty ("axis", axisObject());
    auto* curveLive = new juce::DynamicObject();
    curveLive->setProperty ("at", rectValue (stageRect (eq.curve)));
    // Shot with the parameters as they stand, so it shows the curve the page opens with.
    curveLive->setProperty ("opens", writeSprite ("open-eq-curve.png", shootComponent (eq.curve)));
    placesObject (curve).setProperty ("live", juce::var (curveLive));
    o->setProperty ("eqCurve", curve);
    hiddenForCabin.push_back (&eq.curve);

    // The header part right of the device selector, inside the span the selector is centred in.
    const int titleRight = amp.showTitle ? amp.titleBounds().getRight() : 18;
    // Halving and doubling rounds an odd power button width down to an even number: 27 takes away
    // 26.
    const int usable = amp.getWidth() - (amp.showsPowerButton() ? (amp.powerWidth / 2) * 2 : 0);
    const int span = std::max (0, usable - 36 - titleRight);
    // With the title ending at 100 and 600 usable, span is 464 and spanLeft is 341 - 232 = 109, so
    // the span ends at 573. A selector ending at 400 gives left 406 and a tag 167 wide.
    const int spanLeft = (titleRight + usable - 18) / 2 - span / 2;
    const int left = amp.getLocalArea (&selector, selector.getLocalBounds()).getRight() + 6;
    // A selector that reaches past the end of the span would make the width negative; it becomes 0
    // and the whole panel is used instead.
    const int width = std::max (0, spanLeft + span - left);
    juce::Rectangle<float> tag ((float) left, 1.0f, (float) width, (float) amp.headerHeight);
    if (tag.getWidth() <= 0.0f || tag.getHeight() <= 0.0f)
        tag = amp.getLocalBounds().toFloat();
    o->setProperty ("loudnessTag", rectValue (tag + stagePosition (amp)));

    addPosterPatch ("smooth", amp.getSmoothTag());
    addPosterPatch ("eqHpf", eq.hpfSwitch);
    addPosterPatch ("eqLpf", eq.lpfSwitch);
    addPosterPatch ("eqHpfLabel", eq.hpfLabel);
    addPosterPatch ("eqLpfLabel", eq.lpfLabel);
    addPosterPatch ("eqHpfSlope", eq.hpfSlope);
    addPosterPatch ("eqLpfSlope", eq.lpfSlope);
    // The three picture tags share one patch name, so "pictureGlyph" does not identify a single
    // place.
    addPosterPatch ("pictureGlyph", amp.getExpandTag());
    addPosterPatch ("pictureGlyph", amp.getPageTag());
    addPosterPatch ("pictureGlyph", amp.getHalfTag());
    return entry;
}

// One picture of `view` with a parameter at a plain value, put back at once; void when the
// parameter is missing.
static juce::var sweepShot (WebFaceplate& exporter, const juce::String& id, float plain, juce::Component& view, const juce::String& name)
{
    auto* p = exporter.processor.getParameterTree().getParameter (id);
    if (p == nullptr)
        return {};
    const float before = p->getValue();
    // The caller passes a value in the parameter's own range, such as 75 for a mix, and it is
    // normalised here. The shot must come before the restore below.
    p->setValueNotifyingHost (p->convertTo0to1 (plain));
    const auto path = exporter.writeSprite (name, WebFaceplate::shootComponent (view));
    p->setValueNotifyingHost (before);
    return path;
}

// Needs a delay block to exist. The comb is photographed through sweepShot, which returns the mix
// to its old value after each picture.
juce::var WebFaceplate::delayEntry()
{
    auto& delay = *exports::delayBlock (editor);
    auto* o = new juce::DynamicObject();
    juce::var entry (o);
    o->setProperty ("block", rectValue (stageRect (delay)));
    o->setProperty ("time", rectValue (stageRect (delay.timeSelector)));
    o->setProperty ("field", rectValue (stageRect (delay.timeField)));
    o->setProperty ("mix", describeKnob (delay.mix, "delay_mix", "delay-mix"));
    o->setProperty ("repeats", withParam (rectValue (stageRect (delay.reps)), "delay_repeats"));
    o->setProperty ("dark", withParam (rectValue (stageRect (delay.dark)), "delay_dark"));
    o->setProperty ("offset", withParam (rectValue (stageRect (delay.offset)), "delay_offset"));
    auto comb = rectValue (stageRect (delay.comb));
    auto* byMix = new juce::DynamicObject();
    // Plain mix values, used both as keys and in file names: 25 gives key "25" and
    // delay-comb-25.png. If the parameter is missing each shot is void and "byMix" stays an empty
    // object.
    for (const int v : { 0, 25, 50, 75, 100 })
    {
        const auto path = sweepShot (*this, "delay_mix", (float) v, delay.comb, "delay-comb-" + juce::String (v) + ".png");
        if (! path.isVoid())
            byMix->setProperty (juce::String (v), path);
    }
    placesObject (comb).setProperty ("byMix", juce::var (byMix));
    o->setProperty ("comb", comb);

    addPosterPatch ("delayTime", delay.timeSelector);
    addPosterPatch ("delayField", delay.timeField);
    addPosterPatch ("delayRepeats", delay.reps);
    addPosterPatch ("delayDark", delay.dark);
    addPosterPatch ("delayOffset", delay.offset);
    return entry;
}

juce::var WebFaceplate::reverbEntry()
{
    auto& reverb = *exports::reverbBlock (editor);
    auto* o = new juce::DynamicObject();
    juce::var entry (o);
    o->setProperty ("block", rectValue (stageRect (reverb)));
    std::vector<int> rooms;
    // Covers the full list of rooms, where the cabinet uses the limited range from irStates.
    for (int r = 0; r < reverbTypeChoices.size(); ++r)
        rooms.push_back (r);
    juce::StringArray texts;
    // texts goes in empty and is read back in the loop below for keys and file names, so this call
    // has to stay ahead of the picture series.
    o->setProperty ("character", describeSelector (reverb, reverb.typeSelector, "reverb_type", "room", rooms, texts));
    o->setProperty ("mix", describeKnob (reverb.mix, "reverb_mix", "reverb-mix"));
    o->setProperty ("decay", withParam (rectValue (stageRect (reverb.decay)), "reverb_decay"));
    o->setProperty ("pre", withParam (rectValue (stageRect (reverb.pre)), "reverb_predelay"));
    auto picture = rectValue (stageRect (reverb.picture));
    auto* byRoom = new juce::DynamicObject();
    for (const int r : rooms)
    {
        const auto text = r < texts.size() ? texts[r] : juce::String();
        // The index r is itself the plain value of the choice parameter. The readable text becomes
        // the key, its slug the file name.
        const auto path = sweepShot (*this, "reverb_type", (float) r, reverb.picture, "reverb-picture-" + slug (text) + ".png");
        if (! path.isVoid())
            byRoom->setProperty (text, path);
    }
    placesObject (picture).setProperty ("byRoom", juce::var (byRoom));
    o->setProperty ("picture", picture);

    addPosterPatch ("reverbDecay", reverb.decay);
    addPosterPatch ("reverbPre", reverb.pre);
    return entry;
}

// Needs a cabinet block to exist. For each cabinet state it shoots the picture with the four
// combinations of the two cut switches, so ten states make up to 40 sprites.
juce::var WebFaceplate::cabEntry()
{
    auto& cab = *exports::cabinetBlock (editor);
    auto* o = new juce::DynamicObject();
    juce::var entry (o);
    o->setProperty ("block", rectValue (stageRect (cab)));
    const auto states = irStates (factoryIrTitles.size());
    juce::StringArray texts;
    o->setProperty ("ir", describeSelector (cab, cab.selector(), "cab_ir", "ir", states, texts));
    o->setProperty ("hpf", describeSwitch (cab.cutSwitch (0), "cab_hpf_on", "orange"));
    o->setProperty ("lpf", describeSwitch (cab.cutSwitch (1), "cab_lpf_on", "violet"));
    o->setProperty ("trim", rectValue (stageRect (cab.trimSelector())));

    auto& view = cab.picture();
    auto picture = rectValue (stageRect (view));
    auto* byIr = new juce::DynamicObject();
    auto& tree = processor.getParameterTree();
    auto* ir = tree.getParameter ("cab_ir");
    // k is a position in states and in texts, not the parameter's value: k = 0 selects value 21.
    // Without the "cab_ir" parameter the loop does not run and "byIr" stays empty.
    for (size_t k = 0; ir != nullptr && k < states.size(); ++k)
    {
        const auto text = (int) k < texts.size() ? texts[(int) k] : juce::String();
        const float irBefore = ir->getValue();
        ir->setValueNotifyingHost (ir->convertTo0to1 ((float) states[k]));
        auto* filters = new juce::DynamicObject();
        // The settings are spelled out for both switches in each case, so a picture does not
        // depend on how the player had left them.
        for (const auto& [key, hpf, lpf] : { std::tuple<const char*, bool, bool> { "none", false, false }, { "hpf", true, false },
                                             { "lpf", false, true }, { "both", true, true } })
        {
            // Without the high-pass parameter no combination is shot. Without the low-pass one the
            // high-pass switch is still moved and put back, but no sprite is written.
            auto* high = tree.getParameter ("cab_hpf_on");
            if (high == nullptr)
                continue;
            const float highBefore = high->getValue();
            high->setValueNotifyingHost (hpf ? 1.0f : 0.0f);
            if (auto* low = tree.getParameter ("cab_lpf_on"))
            {
                const float lowBefore = low->getValue();
                low->setValueNotifyingHost (lpf ? 1.0f : 0.0f);
                filters->setProperty (key, writeSprite ("cab-picture-" + slug (text) + "-" + key + ".png", shootComponent (view)));
                // Values go back from the inside out: low-pass, then high-pass, then the cabinet
                // after its four pictures.
                low->setValueNotifyingHost (lowBefore);
            }
            high->setValueNotifyingHost (highBefore);
        }
        byIr->setProperty (text, juce::var (filters));
        ir->setValueNotifyingHost (irBefore);
    }
    placesObject (picture).setProperty ("byIr", juce::var (byIr));
    o->setProperty ("picture", picture);

    addPosterPatch ("cabTrim", cab.trimSelector());
    return entry;
}

// The outer rectangle and "live.at" are the same box here, unlike the device selector, whose live
// box is widened.
juce::var WebFaceplate::tunerEntry()
{
    auto& tuner = editor.getTuner();
    auto entry = rectValue (stageRect (tuner));
    auto* live = new juce::DynamicObject();
    live->setProperty ("at", rectValue (stageRect (tuner)));
    live->setProperty ("opens", writeSprite ("open-tuner.png", shootComponent (tuner)));
    placesObject (entry).setProperty ("live", juce::var (live));
    hiddenForCabin.push_back (&tuner);
    return entry;
}

void WebFaceplate::chromeEntries (juce::DynamicObject& places)
{
    auto& chrome = editor.getChrome();
    auto& brand = chrome.getBrand();
    const auto b = stageRect (brand);
    const float h = b.getHeight(), w = b.getWidth();
    // A square of side h - 4, set in by 4 from the left and 2 from the top: a brand 40 high gives
    // 36 by 36. With a height of 4 or less the whole brand is used.
    places.setProperty ("emblem", rectValue (h - 4.0f > 0.0f ? juce::Rectangle<float> (b.getX() + 4.0f, b.getY() + 2.0f, h - 4.0f, h - 4.0f) : b));
    places.setProperty ("chrome", rectValue (stageRect (chrome)));
    places.setProperty ("layoutStrip", rectValue (stageRect (editor.getLayoutStrip())));
    places.setProperty ("footer", rectValue (stageRect (editor.getFooter())));

    // The patch starts at x = h, which is where the emblem square ends (4 + h - 4). A brand of 160
    // by 40 is patched from x 40 over a width of 120; one no wider than it is high is patched
    // whole.
    if (w - h > 0.0f)
        addPosterPatch ("brand", brand, { h, 0.0f }, { std::max (0.0f, w - h), h });
    else
        addPosterPatch ("brand", brand);
    addPosterPatch ("undo", chrome.getUndoButton());
    addPosterPatch ("redo", chrome.getRedoButton());
    // The registers share one patch name, however many there are.
    for (int i = 0; i < chrome.getNumRegisters(); ++i)
        addPosterPatch ("register", chrome.getRegister (i));
    addPosterPatch ("preset", chrome.getPresetCell());
    addPosterPatch ("fullScreen", chrome.getFullScreenButton());
    addPosterPatch ("setup", chrome.getSetupButton());
    addPosterPatch ("layoutStrip", editor.getLayoutStrip());
    addPosterPatch ("footer", editor.getFooter());
}
} // namespace tonewell
