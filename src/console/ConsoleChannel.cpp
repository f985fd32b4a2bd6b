// The console's channel layout: which knobs and keys the current channel shows, where they
// sit, and the cabinet slider and legend. Message thread.
#include "console/CabinetSteps.h"
#include "console/ChannelLayout.h"
#include "console/Console.h"
#include "console/PictureLayout.h"

#include "products/Engine.h"

namespace tonewell::face
{
// Brings knobs, keys, picture and cabinet legend in line with the rig's current channel.
// `refreshChannel` is the common path: it binds the knobs, lays out the controls, then sets the
// cabinet slider before the legend, because the legend's text is worked out from the slider's
// position. `layOut` builds `layout` and `keyControls` afresh and passes the result to the
// picture. `cabinetsChanged` adjusts the slider's steps and ends in `refreshChannel`, so calling
// it from there would never return.
void Console::refreshChannel()
{
    showChannel (rig.channelIndex());
    bindKnobs();
    layOut();
    if (const auto value = CabinetSteps::valueForCurrent (rig, cabinetSlider->getSteps()))
        cabinetSlider->setValue (*value);
    refreshCabinet();
}

void Console::bindKnobs()
{
    const int channel = rig.channelIndex();
    for (int k = 0; k < 6; ++k)
    {
        auto id = rig.knobParameterId (channel, k);
        // An id the processor does not have is treated like no id, so the knob is released below.
        if (parameter (id) == nullptr)
            id = {};
        // A knob that keeps its parameter keeps its attachment, so repeated refreshes do not
        // rebuild it.
        if (id.isNotEmpty() && id == knobParameterIds[k])
            continue;
        if (id.isEmpty())
        {
            // The knob's hooks refer to the attachment: they go with it.
            knobs[k]->onGestureStart = nullptr;
            knobs[k]->onGestureEnd = nullptr;
            knobs[k]->onChange = nullptr;
            knobAttachments[k].reset();
            knobParameterIds[k] = {};
            continue;
        }
        // The new attachment is made while the old one still exists; the move on the next line
        // destroys the old one.
        auto next = attach (*knobs[k], id);
        knobAttachments[k] = std::move (next);
        knobParameterIds[k] = id;
    }
}

void Console::layOut()
{
    const int channel = rig.channelIndex();
    keyControls = ChannelLayout::controlsFor (rig, channel, keyOwned, keyCaptions);
    for (const auto& control : keyControls)
    {
        // A negative index means there is no switch behind this control, so its key keeps its
        // state.
        if (control.switchIndex < 0)
            continue;
        auto& key = *keys[control.slot];
        key.setEnabled (true);
        const bool lit = ChannelLayout::isLit (processor, control);
        if (lit != key.isLit())
            key.setLit (lit);
        keyCaptions[control.slot] = ChannelLayout::keyCaption (control);
    }

    layout = ChannelLayout::placesFor (places, rig, channel, keyControls);

    for (int k = 0; k < 6; ++k)
    {
        const bool shown = k < (int) layout.knobPlaces.size();
        knobs[k]->setVisible (shown);
        knobSpots[k]->setVisible (shown);
        if (shown)
        {
            knobs[k]->setBounds (layout.knobPlaces[(size_t) k].box.toNearestInt());
            knobSpots[k]->setBounds (layout.knobPlaces[(size_t) k].captionBox.toNearestInt());
        }
    }

    // Indexed by key slot, so the slots handed out by the layout must stay below 8.
    bool used[8] = {};
    for (size_t j = 0; j < keyControls.size(); ++j)
    {
        // Places before `firstControlKey` are not for these controls: with a first key of 2,
        // control 0 takes place 2 and control 1 place 3. When the places run out, the remaining
        // controls stay unmarked and their keys are hidden below.
        const size_t place = (size_t) layout.firstControlKey + j;
        if (place >= layout.keyPlaces.size())
            break;
        const int slot = keyControls[j].slot;
        keys[slot]->setBounds (layout.keyPlaces[place].box.toNearestInt());
        // The picture gets the lit state through the layout, so the keys must be set before this
        // and the layout handed over after it.
        layout.keyPlaces[place].lit = keys[slot]->isLit();
        used[slot] = true;
    }
    for (int slot = ChannelLayout::firstSwitchSlot; slot < ChannelLayout::keySlotCount; ++slot)
        keys[slot]->setVisible (used[slot]);

    PictureLayout::handTo (*picture, layout);
    layExtras (layout);
}

void Console::refreshCabinet()
{
    // Goes by the slider and not by the rig, so the slider must be up to date first.
    const int step = CabinetSteps::stepOf (cabinetSlider->getSteps(), cabinetSlider->getValue());
    const auto value = CabinetSteps::legendValue (rig, step);
    if (cabinetLegend.caption != "CAB" || cabinetLegend.valueText != value)
    {
        cabinetLegend.caption = "CAB";
        cabinetLegend.valueText = value;
        cabinetLegend.repaint();
    }
}

void Console::cabinetsChanged()
{
    const int count = CabinetSteps::cabinetCount (rig);
    const int steps = CabinetSteps::countFor (count);
    auto& slider = *cabinetSlider;
    if (steps != slider.getSteps())
    {
        // Worked out from the old step count and value, so it has to come before `setSteps`.
        const float kept = CabinetSteps::keptValue (slider.getSteps(), slider.getValue(), steps);
        slider.setSteps (steps);
        slider.setValue (kept);
    }
    // A rig with cabinet slots gets the step hook whatever the count; otherwise at least two
    // cabinets are needed, so a single one leaves the slider without a hook.
    const bool fixedList = rig.channels.usesCabinetSlots;
    if (fixedList || count >= 2)
        slider.onStep = [this] (int step) {
            // The legend follows only when the step was taken.
            if (CabinetSteps::stepTo (rig, step))
                refreshCabinet();
        };
    else
        slider.onStep = nullptr;
    const bool enabled = CabinetSteps::isEnabled (fixedList, count);
    slider.setEnabled (enabled);
    const float alpha = enabled ? 1.0f : CabinetSteps::dimmedAlpha;
    if (slider.getAlpha() != alpha)
        slider.setAlpha (alpha);
    refreshChannel();
}
} // namespace tonewell::face
