// The console's fixed controls: where they sit, their colours, the timers, the stage fit
// and the letterbox bars.
#include "console/Console.h"
#include "console/LoadSheet.h"

#include "appkit/EnvironmentString.h"
#include "editor/PolledAttachment.h"
#include "panels/Chrome.h"
#include "panels/LoadBreakdown.h"
#include "processor/ProcessorFace.h"
#include "products/Engine.h"
#include "products/ParameterAccess.h"

#include <algorithm>
#include <cmath>

namespace tonewell::face
{
namespace
{
// Places and colours the console's fixed controls on the stage, gives them their hooks, starts the
// timers and fits the stage into the window. Positions are in stage units, and `resized` turns
// them into window pixels through one transform that `fitStage` works out; `paint` uses the same
// fit to fill the bars beside it. The placing functions read `places` for geometry and for
// optional parts. Several of them override colours that `styleLegends` sets for all legends, so
// the order of these calls matters. Most hooks capture `this` and read the watches when they run,
// testing for null because a parameter may not exist.
const juce::Identifier presetKey ("preset");

void colourLegend (Legend& legend, const Ink& ink, float weightFactor)
{
    legend.ink = ink.ink;
    legend.valueInk = ink.valueInk;
    legend.highlight = ink.highlight;
    legend.shadow = ink.shadow;
    legend.weight = ink.weight * weightFactor;
}

// Turns a component about the centre of its box (stage units).
void placeTurned (juce::Component& c, juce::Rectangle<float> box, float angle)
{
    c.setBounds (box.toNearestInt());
    // The pivot is in the parent's coordinates, as a component's transform works there. An angle
    // of zero sets no transform at all.
    if (angle != 0.0f)
        c.setTransform (juce::AffineTransform::rotation (angle, box.getCentreX(), box.getCentreY()));
}
} // namespace

juce::Colour Console::derivedColour() const
{
    // Ink fainter than 0.85 is raised to that: an alpha of 0.5 gives 0.85 and a byte of 217. From
    // 1 upwards the byte is fixed at 255, since a larger product would not fit into eight bits.
    const float alpha = std::max (ink.inkAlpha, 0.85f);
    const auto byte = alpha >= 1.0f ? 255 : juce::roundToInt (255.0f * alpha);
    return ink.ink.withAlpha (static_cast<juce::uint8> (byte));
}

// Sets every colour of these legends, so it belongs before `wireEffectLegends`, `placeReadouts`
// and `placeDoors`; run after them, it would undo their own inks.
void Console::styleLegends()
{
    for (auto* legend : { &reverbLegend, &cabinetLegend, &delayLegend, &divisionLegend, &tempoLegend, &versionLegend,
                          &cpuLegend, &memoryLegend, &presetLegend })
        colourLegend (*legend, ink, 1.0f);
    colourLegend (gateLegend, ink, 1.6f);
    colourLegend (limiterLegend, ink, 1.6f);
}

void Console::wireEffectLegends()
{
    reverbLegend.setBounds (places.reverbNameBox.toNearestInt());
    reverbLegend.onClick = [this] { showReverbMenu(); };
    // Replaces the general ink for the delay caption alone.
    delayLegend.ink = ink.accent;
    delayLegend.onClick = [this] { tapTempo(); };
    delayLegend.onHover = [this] (bool entering) {
        if (! entering)
            nameTag.show ({}, {});
        else
            nameTag.show (manualTempo ? "TAP TEMPO" : "HOST TEMPO",
                          { (float) delayLegend.getBounds().getCentreX(), (float) delayLegend.getY() - 22.0f });
    };
    divisionLegend.onClick = [this] { showDelayMenu(); };
    tempoLegend.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    // A drag is one gesture: the workspace opens first and the parameter second, and the end hook
    // closes them in reverse order. The workspace is opened and closed even when there is no tempo
    // parameter, so its calls stay paired.
    tempoLegend.onDragStart = [this] {
        processor.getWorkspace().beginGesture ({});
        if (tempoWatch != nullptr)
            tempoWatch->beginGesture();
    };
    tempoLegend.onDragEnd = [this] {
        if (tempoWatch != nullptr)
            tempoWatch->endGesture();
        processor.getWorkspace().endGesture();
    };
    tempoLegend.onDrag = [this] (float amount) { dragTempo (amount); };
    tempoLegend.onDoubleClick = [this] {
        // A running tap is ended before the tempo goes back to 120, so the two do not both set it.
        endTap();
        setRealAsGesture (tempoWatch, 120.0f);
    };
    for (auto* legend : { &reverbLegend, &cabinetLegend, &delayLegend, &divisionLegend, &tempoLegend })
    {
        legend->setVisible (places.showTempo);
        // `addChildComponent` leaves the visibility just set alone, where `addAndMakeVisible`
        // would show legends that this face does without.
        stage.addChildComponent (*legend);
    }

    reverbTypeWatch = watch ("reverb_type", [this] (float v) { reverbTypeChanged (v); });
    // `watch` sends no first value, so the name is filled in here. `getValue` is normalised from 0
    // to 1 and has to be converted to the real choice index that `reverbTypeChanged` expects.
    if (auto* p = parameter ("reverb_type"))
        reverbTypeChanged (p->convertFrom0to1 (p->getValue()));
    divisionWatch = watch ("delay_div", [this] (float) { showDelayTime(); });
    tempoWatch = watch ("delay_bpm", [this] (float) { showDelayTime(); });
    // Both watches above share this function, so one call fills in division and tempo and places
    // the row.
    showDelayTime();
    cabinetLegend.setBounds (places.cabinetNameBox.toNearestInt());
    cabinetLegend.setInterceptsMouseClicks (false, false);
    // This also runs a full `refreshChannel`, so the picture, knobs, keys and cabinet slider must
    // exist by now.
    cabinetsChanged();
}

void Console::reverbTypeChanged (float value)
{
    juce::String name;
    // The value is the real index as a float. It is rounded and clamped to the list, so with three
    // choices a 7 would show the last one.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter ("reverb_type")); choice != nullptr && ! choice->choices.isEmpty())
        name = choice->choices[juce::jlimit (0, choice->choices.size() - 1, juce::roundToInt (value))];
    if (reverbLegend.caption != "REVERB" || reverbLegend.valueText != name)
    {
        reverbLegend.caption = "REVERB";
        reverbLegend.valueText = name;
        reverbLegend.repaint();
    }
}

void Console::placeMetersAndTuner (const Look& look)
{
    for (auto* fader : { &inputFader, &outputFader })
    {
        fader->capWidth = places.faderCapLength;
        // Zero or less stands for no squash given, and the cap keeps its full size.
        fader->capSquash = places.faderCapSquash > 0.0f ? places.faderCapSquash : 1.0f;
        fader->outlineColour = look.handLight;
        stage.addAndMakeVisible (*fader);
    }
    inputFader.setBounds (places.inFader.toNearestInt());
    outputFader.setBounds (places.outFader.toNearestInt());
    inputFader.onPopup = [this] { showInputMenu(); };
    outputFader.onPopup = [this] { showOutputMenu(); };

    for (auto* meter : { &inputMeter, &outputMeter })
    {
        meter->dotCount = places.meterDots.count;
        meter->dotSize = places.meterDots.size;
        stage.addAndMakeVisible (*meter);
    }
    inputMeter.setBounds (places.inMeter.toNearestInt());
    outputMeter.setBounds (places.outMeter.toNearestInt());

    // This array, the colours and `places.lamps` run in parallel: input clip, output clip, gate,
    // limiter. A change of order has to be made in all three.
    Lamp* lamps[] = { &inputClipLamp, &outputClipLamp, &gateLamp, &limiterLamp };
    const juce::Colour colours[] = { juce::Colour (0xffff4646), juce::Colour (0xffff4646), juce::Colour (0xffff8a3d), juce::Colour (0xffff8a3d) };
    for (int i = 0; i < 4; ++i)
    {
        lamps[i]->diameter = places.lampDot;
        lamps[i]->colour = colours[i];
        lamps[i]->setBounds (places.lamps[i].toNearestInt());
        lamps[i]->setInterceptsMouseClicks (false, false);
        stage.addAndMakeVisible (*lamps[i]);
    }

    tunerFace.compact = places.tunerStrip;
    tunerFace.centre = places.tunerDial.pivot;
    tunerFace.radius = places.tunerDial.reach;
    tunerFace.halfAngle = places.tunerDial.sweep;
    tunerFace.noteBox = places.tunerDial.window;
    tunerFace.setInterceptsMouseClicks (false, false);
    tunerFace.setBounds (places.tuner.toNearestInt());
    stage.addAndMakeVisible (tunerFace);
    // Covers the same box as the tuner and is added after it, so it lies on top.
    learnGlass.setBounds (places.tuner.toNearestInt());
    stage.addAndMakeVisible (learnGlass);
}

void Console::bindFaceControls()
{
    // Must be in place before the knob is attached below, so that the first value shown already
    // goes through the map.
    driveKnob.valueMap = [this] (float v) { return mapDrive (v); };
    driveKnob.onPopup = [this] { showDriveMenu(); };
    // Only real attachments are stored, so a parameter the product lacks leaves no null entry in
    // the list.
    auto keep = [this] (std::unique_ptr<PolledAttachment> a) {
        if (a != nullptr)
            attachments.push_back (std::move (a));
    };
    keep (attach (driveKnob, "preamp_gain"));
    // A face without the tempo row leaves the reverb and delay sliders unattached.
    if (places.showTempo)
    {
        keep (attach (*reverbSlider, "reverb_mix"));
        keep (attach (*delaySlider, "delay_mix"));
    }
    keep (attach (inputFader, "in_trim"));
    keep (attach (outputFader, "out_trim"));
    watch ("cab_on", [this] (float) { refreshCabinet(); });
    watch ("tuner_on", [this] (float) { tunerChanged(); });
    watch ("tuner_mute", [this] (float) { tunerChanged(); });
    // The watches above send no first value, so the tuner's state is read once here.
    tunerChanged();
    // Comes after the faders are attached, because it wraps the hooks it finds at that moment.
    sayLever (inputFader, "INPUT", [this] { return channels::parameterValue (processor, "in_trim"); });
    sayLever (outputFader, "OUTPUT", [this] { return channels::parameterValue (processor, "out_trim"); });
    bindKnobs();
    // With filter keys, the first two slots are tied straight to their parameters. Slots 2 to 7 go
    // through `switchKey` instead, as what they switch depends on the channel.
    if (places.filterKeys)
    {
        bindButton (*keys[0], "cab_hpf_on");
        bindButton (*keys[1], "cab_lpf_on");
    }
    for (int i = 2; i < 8; ++i)
        keys[i]->onToggle = [this, i] (bool lit) { switchKey (i, lit); };
    // Either selection can change which keys are lit, so the whole layout is worked out again;
    // `layOut` reads the states itself and the value passed in is not needed.
    watch ("preamp_sel1", [this] (float) { layOut(); });
    watch ("preamp_sel2", [this] (float) { layOut(); });
    refreshChannel();
}

void Console::placeEmblem (const Look& look)
{
    juce::Path outline;
    // `front` on an empty list is undefined, so a face without an outline leaves the path empty.
    if (! places.emblemFace.empty())
    {
        outline.startNewSubPath (places.emblemFace.front());
        for (size_t i = 1; i < places.emblemFace.size(); ++i)
            outline.lineTo (places.emblemFace[i]);
        outline.closeSubPath();
    }
    emblem.hitOutline = outline;
    emblem.markBox = places.emblemMark;
    emblem.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    const auto area = outline.getBounds().expanded (6.0f);
    // Rounds outwards so that no part of the widened outline is cut off: a left edge of 4.4
    // becomes 4 and a right edge of 56.2 becomes 57.
    emblem.setBounds (juce::Rectangle<int>::leftTopRightBottom ((int) std::floor (area.getX()), (int) std::floor (area.getY()),
                                                                 (int) std::ceil (area.getRight()), (int) std::ceil (area.getBottom())));
    // The link is worked out once and copied into the hook, so a click does not need the console.
    const auto link = productPageUrl();
    emblem.onClick = [link] { juce::URL (link).launchInDefaultBrowser(); };
    emblem.glowColour = look.emblemGlow;
    stage.addAndMakeVisible (emblem);
    emblem.repaint();
}

void Console::placeReadouts()
{
    const auto derived = derivedColour();
    // A fully transparent colour means none was given. The readouts then take the derived ink, and
    // the version takes its own colour, else the readouts' one.
    const auto readout = places.readoutColour.getAlpha() != 0 ? places.readoutColour : derived;
    const auto versionInk = places.versionColour.getAlpha() != 0 ? places.versionColour : readout;

    versionLegend.upperCase = false;
    versionLegend.valueInk = versionInk;
    versionLegend.valueText = "v" + processor.getUpdateChecker().getConfig().currentVersion;
    versionLegend.onClick = [this] { versionBadge.showAbout (this); };
    versionLegend.setBounds (places.version.toNearestInt());

    cpuLegend.leftAligned = true;
    cpuLegend.squeeze = places.readingsFit;
    cpuLegend.ink = readout;
    cpuLegend.onClick = [this] {
        showSheet (LoadSheet::make (processor));
    };
    cpuLegend.setBounds (places.load.toNearestInt());

    memoryLegend.leftAligned = true;
    memoryLegend.squeeze = places.readingsFit;
    memoryLegend.ink = readout;
    memoryLegend.valueInk = readout;
    memoryLegend.setInterceptsMouseClicks (false, false);
    memoryLegend.setBounds (places.memory.toNearestInt());

    presetLegend.ink = readout;
    presetLegend.valueInk = readout;
    // Squeezing applies only when the preset's name is shown, as the fixed word below has a known
    // length.
    presetLegend.squeeze = places.showPreset && places.readingsFit;
    if (places.showPreset)
    {
        presetLegend.caption = "PRESET";
        // Read once here; later changes of the stored name do not reach the legend through this
        // function.
        presetLegend.valueText = channels::stateValue (processor, rig.channels.id, presetKey).toString();
    }
    else
    {
        // Without a name to show, the legend is just a button with the word on it.
        presetLegend.valueText = "PRESET";
    }
    presetLegend.onClick = [this] { showPresetMenu(); };
    presetLegend.setBounds (places.preset.toNearestInt());

    for (auto* legend : { &versionLegend, &cpuLegend, &memoryLegend, &presetLegend })
        stage.addAndMakeVisible (*legend);
}

void Console::placeDoors()
{
    const auto derived = derivedColour();
    gateLegend.valueText = "GATE";
    // The text may be null, which would not do as a string, so it becomes an empty one.
    limiterLegend.valueText = places.limiterText != nullptr ? places.limiterText : "";
    for (auto* door : { &gateLegend, &limiterLegend })
    {
        door->valueInk = derived;
        door->squeeze = places.doorsFit;
        stage.addAndMakeVisible (*door);
    }
    // The doors may stand at an angle, so they are placed with their turn instead of by bounds
    // alone.
    placeTurned (gateLegend, places.gateDoor, places.gateDoorAngle);
    placeTurned (limiterLegend, places.limiterDoor, places.limiterDoorAngle);
    gateLegend.onClick = [this] { showGateMenu(); };
    // The limiter has no menu of its own here; its door opens the output menu.
    limiterLegend.onClick = [this] { showOutputMenu(); };
}

void Console::startTimers()
{
    // Called once by hand, so the face is up to date at once instead of after the first quarter of
    // a second.
    timerCallback();
    startTimerHz (4);
    pulse.onTick = [this] { pollMidi(); };
    // MIDI is polled every 10 ms, apart from the slower face timer at 4 Hz, so that commands do
    // not wait up to 250 ms.
    pulse.startTimer (10);
    pulse.lockTo (*this);
    // With `false`, only events on the stage itself arrive, not those of its child components.
    stage.addMouseListener (this, false);
    setWantsKeyboardFocus (true);
    // The console may be deleted or hidden within the 300 ms. The safe pointer turns null in the
    // first case, and the second is tested because JUCE expects a component to be showing when it
    // takes the focus.
    juce::Timer::callAfterDelay (300, [safe = juce::Component::SafePointer<Console> (this)] {
        if (safe != nullptr && safe->isShowing())
            safe->grabKeyboardFocus();
    });
}

void Console::collectSprites (const Look& look)
{
    // These four images are dereferenced without a test, so the look must supply them. Each call
    // appends to the list, so a second one would enter every sprite twice.
    sprites.push_back ({ "knob-drive", *look.drive });
    sprites.push_back ({ "knob-tone", *look.tone });
    sprites.push_back ({ "slider-cap", *look.sliderCap });
    sprites.push_back ({ "fader-cap", *look.faderCap });
    // Lamps without an image are skipped but numbers are not closed up: images 0 and 2 give
    // "lamp-0" and "lamp-2".
    for (int i = 0; i < 4; ++i)
        if (look.lamps[i] != nullptr)
            sprites.push_back ({ "lamp-" + juce::String (i), *look.lamps[i] });
    exportLook = { look.drivePointer, look.tonePointer, look.handLight, look.ink };
}

void Console::postWebExport()
{
    const auto value = vardo::appkit::environmentString ("TONEWELL_WEB_EXPORT").trim();
    if (value.isEmpty())
        return;
    // A relative folder is the starting shell's; the export refuses one it cannot write.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (value);
    // Runs from the message loop, after the present call has returned. The weak reference makes it
    // do nothing if the console has gone by then.
    juce::MessageManager::callAsync ([weak = juce::WeakReference<Console> (this), folder] {
        if (auto* console = weak.get())
            console->exportForWeb (folder);
    });
}

juce::String Console::productPageUrl() const
{
    return ::tonewell::productPageUrl (processor.getProduct(), standalone);
}

//==============================================================================
Console::Fit Console::fitStage (int w, int h)
{
    Fit fit;
    // Fits by width first, then by height if the stage would be more than a pixel too tall. For a
    // 1000 by 500 stage in a 1000 by 400 window, the width gives 1.0, 500 exceeds 401, and the
    // scale becomes 0.8; the stage is then 800 wide with x = 100 and y = 0.
    fit.scale = (float) w / (float) stageWidth;
    if ((float) stageHeight * fit.scale > (float) h + 1.0f)
        fit.scale = (float) h / (float) stageHeight;
    // A window of no size still scales the stage to a pixel: a zero scale has no inverse for
    // the mouse, and strokes under it assert.
    fit.scale = std::max (fit.scale, 1.0f / (float) stageWidth);
    const float ox = ((float) w - (float) stageWidth * fit.scale) * 0.5f;
    const float oy = ((float) h - (float) stageHeight * fit.scale) * 0.5f;
    // An offset below zero, from the tolerated pixel or the smallest scale, is held at zero so the
    // stage starts inside the window.
    fit.x = ox > 0.0f ? (int) std::lround (ox) : 0;
    fit.y = oy > 0.0f ? (int) std::lround (oy) : 0;
    return fit;
}

void Console::resized()
{
    if (processorGone)
        return;
    const auto fit = fitStage (getWidth(), getHeight());
    // Scaling comes before the shift, so the offsets stay in window pixels and are not scaled
    // themselves.
    stage.setTransform (juce::AffineTransform::scale (fit.scale).translated ((float) fit.x, (float) fit.y));
    placeScene();
    sheets.fit();
}

void Console::paint (juce::Graphics& g)
{
    if (processorGone)
    {
        g.fillAll (juce::Colours::black);
        return;
    }
    const int w = getWidth(), h = getHeight();
    const auto fit = fitStage (w, h);
    const float sw = (float) stageWidth * fit.scale, sh = (float) stageHeight * fit.scale;
    // Bars are drawn only where the window exceeds the stage by more than a pixel, which matches
    // the tolerance in `fitStage`.
    if (! ((float) w > sw + 1.0f || (float) h > sh + 1.0f))
        return;
    g.saveState();
    // The area left out is a pixel smaller than the stage on each side, so the black reaches just
    // under its edge and rounding leaves no gap. The `max` keeps a tiny stage from giving a
    // negative size.
    g.excludeClipRegion (juce::Rectangle<float> ((float) fit.x + 1.0f, (float) fit.y + 1.0f, std::max (0.0f, sw - 2.0f), std::max (0.0f, sh - 2.0f))
                             .toNearestInt());
    g.fillAll (juce::Colours::black);
    g.restoreState();
}

//==============================================================================
void Console::chooseChannel (int index)
{
    // An index outside the channel list is ignored before anything changes, so even a running tap
    // goes on.
    if (index < 0 || index >= (int) rig.channels.entries.size())
        return;
    endTap();
    engine.selectChannel (index);
    // Must follow the selection, because the refresh asks the rig for its current channel.
    refreshChannel();
}

// These do nothing here, but their place in the sequence matters: `showChannel` runs before the
// knobs are bound, `layExtras` last in `layOut` with the finished layout, and `placeScene` once
// the stage has its transform and before the sheets are fitted.
void Console::showChannel (int) {}
bool Console::channelKey (const juce::KeyPress&) { return false; }
void Console::setBoost (bool) {}
bool Console::handlePlainClick (juce::Point<int>) { return false; }
bool Console::handleClick (juce::Point<int>) { return false; }
void Console::placeScene() {}
void Console::webExtras (const juce::File&, juce::DynamicObject&, juce::DynamicObject&) {}
void Console::layExtras (const Layout&) {}

void Console::addWindowSections (juce::PopupMenu& menu)
{
    menus.addWindowSections (menu);
}
} // namespace tonewell::face
