/*
 * Forwards each of the cabinet panel's questions to the rig and keeps no copy, so a change in the
 * rig shows at the next call.
 */
#include "console/RigCabSource.h"

#include "products/CabFiles.h"
#include "products/Rig.h"

namespace tonewell::face
{
RigCabSource::RigCabSource (channels::Rig& r) : rig (r) {}

int RigCabSource::entryCount() const
{
    return rig.cabFiles.size();
}

juce::String RigCabSource::entry (int index) const
{
    return rig.cabFiles[index];
}

int RigCabSource::factoryCount() const
{
    return rig.factoryCabCount;
}

int RigCabSource::currentIndex() const
{
    return rig.userCabIndex();
}

bool RigCabSource::cabinetOn() const
{
    return rig.cabOn();
}

juce::String RigCabSource::folderOf (int index) const
{
    return rig.userCabName (index);
}

// Works from the path text alone, without the rig, so the path need not be in the file list.
juce::String RigCabSource::captionOf (const juce::String& path) const
{
    return channels::prettyCabName (path);
}
} // namespace tonewell::face
