#pragma once

#include "face/CabSource.h"

namespace tonewell::channels
{
class Rig;
}

namespace tonewell::face
{
// The cabinet panel's view of an amp's rig: its impulse-response file list (factory files
// first), the current file and the cabinet switch, read afresh at every call. Message
// thread; the rig outlives the source.
class RigCabSource : public CabSource
{
public:
    explicit RigCabSource (channels::Rig& rig);

    int entryCount() const override;
    juce::String entry (int index) const override;
    int factoryCount() const override;
    int currentIndex() const override;
    bool cabinetOn() const override;
    juce::String folderOf (int index) const override;
    juce::String captionOf (const juce::String& entry) const override;

private:
    channels::Rig& rig;
};
} // namespace tonewell::face
