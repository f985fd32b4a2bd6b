/*
 * Converts between a slider's 0..1 value, its step and a cabinet of the rig: of n steps, step i
 * stands at i / (n - 1). Whether the rig uses fixed slots or a list of files decides the branch,
 * both when the current cabinet is read and when a new one is set. Nothing is stored here; the rig
 * passed in holds the state.
 */
#include "console/CabinetSteps.h"

#include "cabinet/Presets.h"
#include "products/CabFiles.h"

#include <algorithm>

namespace tonewell::face
{
int CabinetSteps::countFor (int cabinets)
{
    return std::max (2, cabinets);
}

int CabinetSteps::stepOf (int steps, float value)
{
    // Rounds to the nearest step: 5 steps at 0.6 give 4 * 0.6 = 2.4, so step 2.
    return steps < 2 ? 0 : juce::roundToInt ((float) (steps - 1) * value);
}

float CabinetSteps::valueOf (int steps, int step)
{
    return steps < 2 ? 0.0f : std::min (1.0f, (float) step / (float) (steps - 1));
}

float CabinetSteps::keptValue (int oldSteps, float value, int newSteps)
{
    // A slider of 5 steps at 0.75 stands at step 3; with 3 new steps that becomes step 2, value 1.
    // newSteps must be at least 1, or the limits are reversed.
    const int step = juce::jlimit (0, newSteps - 1, stepOf (oldSteps, value));
    return valueOf (newSteps, step);
}

std::optional<float> CabinetSteps::valueForCurrent (channels::Rig& rig, int steps)
{
    if (steps < 2)
        return std::nullopt;
    if (rig.channels.usesCabinetSlots)
        return valueOf (steps, juce::jlimit (0, steps - 1, rig.cabinetIndex()));
    const int index = rig.userCabIndex();
    if (index < 0)
        return std::nullopt;
    return valueOf (steps, index);
}

bool CabinetSteps::stepTo (channels::Rig& rig, int step)
{
    if (rig.channels.usesCabinetSlots)
    {
        rig.setCabinetIndex (step);
        rig.setCabOn (true);
        return true;
    }
    const int n = rig.cabFiles.size();
    if (n < 2)
        return false;
    if (step >= 0 && step < n && step != rig.userCabIndex())
        rig.importUserIr (juce::File (rig.cabFiles[step]));
    // Reached even when nothing was loaded, so choosing the current file again still switches the
    // cabinet on.
    rig.setCabOn (true);
    return true;
}

int CabinetSteps::cabinetCount (const channels::Rig& rig)
{
    return rig.channels.usesCabinetSlots ? (int) rig.channels.cabinets.size() : rig.cabFiles.size();
}

bool CabinetSteps::isEnabled (bool fixedList, int cabinets)
{
    return fixedList || cabinets > 1;
}

juce::String CabinetSteps::legendValue (channels::Rig& rig, int sliderStep)
{
    if (! rig.cabOn())
        return "OFF";
    if (rig.channels.usesCabinetSlots)
    {
        const int i = rig.cabinetIndex();
        const auto& list = rig.channels.cabinets;
        if (i < 0 || i >= (int) list.size() || list[(size_t) i].id == nullptr)
            return {};
        return featuredName (list[(size_t) i].id);
    }
    if (sliderStep < 0 || sliderStep >= rig.cabFiles.size())
        return {};
    return channels::prettyCabName (rig.cabFiles[sliderStep]);
}

juce::String CabinetSteps::featuredName (const char* cabinetId)
{
    // A first part of 0 means the id is not in that list, so the second list is tried. On a match,
    // the first part selects the preset table and the second is the index into it.
    auto found = channels::cabinetSlotText (cabinetId, channels::featuredCabinetNames (1), 1);
    if (found.first == 0)
        found = channels::cabinetSlotText (cabinetId, channels::featuredCabinetNames (2), 2);
    if (found.first == 0 || found.second < 0)
        return {};
    const auto& presets = cabir::Presets::top12 (found.first);
    if ((size_t) found.second >= presets.size())
        return {};
    return juce::String::fromUTF8 (presets[(size_t) found.second].name.c_str());
}
} // namespace tonewell::face
