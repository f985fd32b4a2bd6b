// Plain first forms of the console's layout, pointer, menu and refresh entries: enough for
// a working face (knobs bound in a row, the cabinet named, registers lit), each replaced
// whole by its own topic.
#include "console/Console.h"

#include "processor/AmpProcessor.h"
#include "products/Engine.h"
#include "products/ParameterAccess.h"

namespace tonewell::face
{
void Console::refreshChannel()
{
    const int channel = rig.channelIndex();
    for (int k = 0; k < 6; ++k)
        knobParameterIds[k] = rig.knobParameterId (channel, k);
    bindKnobs();
    layOut();
    refreshCabinet();
    cabinetsChanged();
    showChannel (channel);
}

void Console::bindKnobs()
{
    for (int k = 0; k < 6; ++k)
    {
        knobAttachments[k].reset();
        if (knobParameterIds[k].isNotEmpty())
            knobAttachments[k] = attach (*knobs[k], knobParameterIds[k]);
        knobs[k]->setVisible (knobAttachments[k] != nullptr);
    }
}

void Console::layOut()
{
    const auto names = rig.knobsOf (rig.channelIndex());
    Layout next;
    int shown = 0;
    for (const auto& knob : knobs)
        shown += knob->isVisible() ? 1 : 0;
    const auto& row = places.knobRow;
    const float pitch = row.pitch > 0 ? row.pitch : row.width / (float) std::max (1, shown);
    const float scale = shown > 0 ? std::min (1.0f, row.width / (pitch * (float) shown)) : 1.0f;
    const float size = (places.knobDiameter > 0 ? places.knobDiameter : row.size) * scale;
    float x = row.x + (row.width - pitch * scale * (float) shown) / 2.0f + pitch * scale / 2.0f;
    const float cy = row.y + row.height / 2.0f;
    for (int k = 0; k < 6; ++k)
    {
        if (! knobs[k]->isVisible())
            continue;
        Layout::Knob place;
        place.box = { x - size / 2.0f, cy - size / 2.0f, size, size };
        place.captionBox = { x - pitch * scale / 2.0f, places.knobCaptionY, pitch * scale, 24.0f };
        place.caption = names[k];
        place.index = k;
        place.parameterId = knobParameterIds[k];
        knobs[k]->setBounds (place.box.toNearestInt());
        next.knobPlaces.push_back (place);
        x += pitch * scale;
    }
    next.knobScale = scale;
    next.curveHeight = places.curveHeight;
    for (int i = 2; i < 8; ++i)
        keys[i]->setVisible (false);
    layout = next;
    picture->layout = layout;
    layExtras (layout);
}

void Console::refreshCabinet()
{
    juce::String name = "OFF";
    if (rig.cabOn())
    {
        const auto& cabinets = rig.channels.cabinets;
        const int slot = rig.cabinetIndex();
        if (! rig.channels.usesCabinetSlots)
            name = rig.userCabFile();
        else if (slot >= 0 && slot < (int) cabinets.size() && cabinets[(size_t) slot].id != nullptr)
            name = cabinets[(size_t) slot].id;
    }
    if (cabinetLegend.caption != "CAB" || cabinetLegend.valueText != name)
    {
        cabinetLegend.caption = "CAB";
        cabinetLegend.valueText = name;
        cabinetLegend.repaint();
    }
}

void Console::cabinetsChanged()
{
    const int count = rig.channels.usesCabinetSlots ? (int) rig.channels.cabinets.size() : rig.cabFiles.size();
    const int index = rig.channels.usesCabinetSlots ? rig.cabinetIndex() : std::max (0, rig.userCabIndex());
    cabinetSlider->setValue (count > 1 ? (float) index / (float) (count - 1) : 0.0f);
}

void Console::refreshHistory()
{
    const auto& workspace = processor.getWorkspace();
    const auto& slot = workspace.slots[(size_t) workspace.active];
    picture->canUndo = ! slot.undo.empty();
    picture->canRedo = ! slot.redo.empty();
    picture->activeSlot = workspace.active;
    for (int i = 0; i < 4; ++i)
        if (registerKeys[i] != nullptr && registerKeys[i]->isLit() != (i == workspace.active))
            registerKeys[i]->setLit (i == workspace.active);
}

void Console::timerCallback()
{
    ++tickCount;
    const bool hostTempo = processor.getHostTempo() > 0.0f;
    if (hostTempo != hostTempoSeen)
    {
        hostTempoSeen = hostTempo;
        showDelayTime();
    }
}

void Console::mouseDown (const juce::MouseEvent&) {}
void Console::mouseDoubleClick (const juce::MouseEvent&) {}
bool Console::keyPressed (const juce::KeyPress&) { return false; }
bool Console::isInterestedInFileDrag (const juce::StringArray&) { return false; }
void Console::fileDragEnter (const juce::StringArray&, int, int) {}
void Console::fileDragExit (const juce::StringArray&) {}
void Console::filesDropped (const juce::StringArray&, int, int) {}

void Console::setFullScreen (bool on)
{
    fullScreen = on && standalone;
}

void Console::sayForAMoment (const juce::String& text, juce::Point<float> at)
{
    nameTag.show (text, at);
}

void Console::showSheet (std::unique_ptr<juce::Component> content)
{
    sheet = std::move (content);
    if (sheet == nullptr)
        return;
    addAndMakeVisible (*sheet);
    sheet->setBounds (getLocalBounds());
}

void Console::showCabs() {}
void Console::showDrawnCabs() {}
void Console::showTunerMenu() {}
void Console::showInputMenu() {}
void Console::showOutputMenu() {}
void Console::showSettingsMenu() {}
void Console::showGateMenu() {}
void Console::showBoostMenu() {}
void Console::showReverbMenu() {}
void Console::showDelayMenu() {}
void Console::showPresetMenu() {}
void Console::showRegisterMenu (int) {}
void Console::showDriveMenu() {}

void Console::setDriveSteps (bool steps)
{
    driveSteps = steps;
    applyDriveSteps();
}

void Console::exportForWeb (const juce::File& folder)
{
    // The web face is written here; until then the folder is all an export leaves.
    folder.createDirectory();
}
} // namespace tonewell::face
