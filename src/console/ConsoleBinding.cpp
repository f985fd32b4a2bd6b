// How the face's widgets follow and set the processor's parameters.
#include "console/Console.h"

#include "editor/PolledAttachment.h"
#include "processor/ProcessorFace.h"
#include "processor/ParameterLayout.h"
#include "products/ParameterAccess.h"

namespace tonewell::face
{
// Looks up parameters by id and ties them to the face's keys, faders and legends. Attachments made
// here are owned by `attachments`; the raw pointers returned by `watch` or captured in a key's
// hook are only borrowed from it. Fader hooks are wrapped rather than replaced, so the name tag
// comes on top of what a fader already does. The tuner and delay functions read the parameters
// afresh and compare them with what is shown, so a call without a change causes no repaint.
juce::RangedAudioParameter* Console::parameter (const juce::String& id) const
{
    return processor.getParameterTree().getParameter (id);
}

Workspace& Console::history() const
{
    return processor.getWorkspace();
}

float Console::resetValueOf (const juce::RangedAudioParameter& p) const
{
    // The default depends on the preamp device selected at the time of the call, so the same
    // parameter can reset to another value after the device changes.
    const int device = juce::roundToInt (channels::parameterValue (processor, "preamp_device"));
    return params::defaultFor (p, device);
}

// Returns null for an unknown id, so callers that keep the pointer must test it. No first update
// is sent here: whoever needs the starting state shows it separately, as `showDelayTime` and
// `tunerChanged` are called once after their watches are made.
PolledAttachment* Console::watch (const juce::String& id, std::function<void (float)> callback)
{
    auto* p = parameter (id);
    if (p == nullptr)
        return nullptr;
    attachments.push_back (std::make_unique<PolledAttachment> (*p, std::move (callback), nullptr));
    return attachments.back().get();
}

void Console::bindButton (PushButton& key, const char* id)
{
    auto* p = parameter (id);
    if (p == nullptr)
        return;
    auto attachment = std::make_unique<PolledAttachment> (
        *p,
        [&key] (float real) {
            const bool on = real > 0.5f;
            if (on != key.isLit())
                key.setLit (on);
        },
        nullptr);
    // The hook keeps a plain pointer. Moving the `unique_ptr` into the vector, or the vector
    // growing later, does not move the attachment itself, so the pointer holds as long as the
    // entry does.
    auto* raw = attachment.get();
    key.onToggle = [this, raw] (bool on) {
        auto& workspace = processor.getWorkspace();
        // The parameter change sits between the workspace's begin and end, which must stay paired.
        workspace.beginGesture ({});
        raw->setValueAsCompleteGesture (on ? 1.0f : 0.0f);
        workspace.endGesture();
    };
    // Gives the key the parameter's present state before anyone touches it.
    attachment->sendInitialUpdate();
    attachments.push_back (std::move (attachment));
}

juce::String Console::leverText (float v)
{
    // Values that would round to zero become exactly zero, so -0.04 reads "0.0 dB" rather than
    // "-0.0 dB", and 0.04 gets no plus sign.
    if (std::abs (v) < 0.05f)
        v = 0.0f;
    return (v > 0.0f ? "+" : "") + juce::String (v, 1) + " dB";
}

void Console::sayLever (ColumnFader& fader, const juce::String& name, std::function<float()> value)
{
    sayLeverAs (fader, name, [value = std::move (value)] { return leverText (value()); });
}

void Console::sayLeverAs (ColumnFader& fader, const juce::String& name, std::function<juce::String()> text)
{
    sayLeverOver (fader, fader, name, std::move (text));
}

// Call this after the fader's other hooks are set: it wraps those it finds, and a plain assignment
// afterwards would drop the tag. `over` is held by reference and must outlive the hooks.
void Console::sayLeverOver (ColumnFader& fader, const juce::Component& over, const juce::String& name, std::function<juce::String()> text)
{
    auto show = [this, &over, name, text] {
        // The box is read at each showing, so the tag follows when `over` has been moved.
        const auto box = over.getBoundsInParent().toFloat();
        nameTag.show (name + "  " + text(), { box.getX() + box.getWidth() * 0.5f, box.getY() - 24.0f });
    };
    fader.onGestureStart = [previous = fader.onGestureStart, show] {
        if (previous)
            previous();
        show();
    };
    fader.onChange = [previous = fader.onChange, show] (float p) {
        if (previous)
            previous (p);
        // The earlier hook runs first, so the text is fetched after whatever that hook did with
        // the new position.
        show();
    };
    fader.onGestureEnd = [this, previous = fader.onGestureEnd] {
        if (previous)
            previous();
        nameTag.show ({}, {});
    };
}

void Console::tunerChanged()
{
    const bool on = channels::parameterValue (processor, "tuner_on") > 0.5f;
    // Mute counts only while the tuner is on. With the tuner off, a change of the mute parameter
    // leaves both flags false and nothing is repainted.
    const bool muted = on && channels::parameterValue (processor, "tuner_mute") > 0.5f;
    if (on == tunerFace.on && muted == tunerFace.mute)
        return;
    tunerFace.on = on;
    tunerFace.mute = muted;
    tunerFace.repaint();
}

void Console::showDelayTime()
{
    if (delayLegend.caption != "DELAY" || delayLegend.valueText.isNotEmpty())
    {
        delayLegend.caption = "DELAY";
        delayLegend.valueText = {};
        delayLegend.repaint();
    }

    juce::String division;
    // The index is clamped to the list; a parameter that is missing, not a choice or without
    // choices gives an empty division.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter ("delay_div")); choice != nullptr && ! choice->choices.isEmpty())
        division = choice->choices[juce::jlimit (0, choice->choices.size() - 1, choice->getIndex())];
    if (divisionLegend.caption.isNotEmpty() || divisionLegend.valueText != division)
    {
        divisionLegend.caption = {};
        divisionLegend.valueText = division;
        divisionLegend.repaint();
    }

    // The tempo is the player's own to set when running standalone or when the host reports none,
    // that is zero or less.
    manualTempo = standalone || processor.getHostTempo() <= 0.0f;
    tempoLegend.setVisible (manualTempo && places.showTempo);
    const auto tempo = juce::String (juce::roundToInt (channels::parameterValue (processor, "delay_bpm"))) + " BPM";
    if (tempoLegend.valueText != tempo)
    {
        tempoLegend.valueText = tempo;
        tempoLegend.repaint();
    }

    const auto area = places.delayArea;
    // Widths are measured only now because they depend on the texts set above.
    const float titleWidth = delayLegend.naturalWidth() + 8.0f;
    const float divisionWidth = divisionLegend.naturalWidth() + 8.0f;
    const float tempoWidth = manualTempo ? tempoLegend.naturalWidth() + 8.0f : 0.0f;
    const float tempoPart = manualTempo ? 22.0f + tempoWidth : 0.0f;
    // Centres the whole row in the area. With widths of 60 and 40 and no tempo the row is 60 + 6 +
    // 40 = 106 wide and starts 53 left of the centre; a tempo of width 50 adds 22 + 50, so it
    // starts 89 left.
    const float start = area.getX() + area.getWidth() / 2.0f - (titleWidth + 6.0f + divisionWidth + tempoPart) / 2.0f;
    auto place = [&area] (Legend& legend, float x, float w) {
        legend.setBounds (juce::roundToInt (x), juce::roundToInt (area.getY()), juce::roundToInt (w), juce::roundToInt (area.getHeight()));
    };
    place (delayLegend, start, titleWidth);
    place (divisionLegend, start + titleWidth + 6.0f, divisionWidth);
    place (tempoLegend, start + titleWidth + 6.0f + divisionWidth + 22.0f, tempoWidth);
}
} // namespace tonewell::face
