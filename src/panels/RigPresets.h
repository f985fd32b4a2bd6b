#pragma once

#include "products/PresetChecks.h"
#include "products/PresetStore.h"

namespace tonewell
{
class ProcessorFace;

// The rig's preset files: one XML file per preset in the product's "Presets" folder with
// the extension ".tonewell", holding the live parameter state, the product and chain tags
// and the bytes of the user impulse responses it refers to. Loading and resetting act on
// the active snapshot slot as one undo step. Holds nothing but the processor; the folder
// is read afresh on every call. Message thread.
class RigPresets
{
public:
    explicit RigPresets (ProcessorFace& processor) : processor (processor) {}

    // The largest preset file read, and how many impulse responses one may carry (a
    // preset refers to one; the rest leaves room for states with more).
    static constexpr juce::int64 maxFileBytes = presetChecks::maxFileBytes;
    static constexpr int maxEmbeddedIrs = presetChecks::maxEmbeddedIrs;

    PresetStore store() const;
    juce::StringArray list() const;
    bool exists (const juce::String& name) const;

    // Writes what plays now as the preset of the name, replacing a file of that name in
    // one step; a failed write leaves an old file as it was. The saved-change mark moves
    // only on success.
    bool write (const juce::String& name);

    // Loads a preset into the active slot as one "Load <name>" undo step. Returns an empty
    // text on success, else what is wrong in plain words; a refused preset changes nothing.
    juce::String load (const juce::String& name);

    // True when the preset of the chain of the other kind (bass or guitar) was refused by
    // the last load.
    bool lastRefusalWasChain() const noexcept { return refusedForChain; }

    // Renames a preset file; false when the old one is missing, the new name is blank,
    // taken, or the file system refuses.
    bool rename (const juce::String& from, const juce::String& to);

    // Deletes the preset file of the name; a missing file is no error.
    bool remove (const juce::String& name);

    // Every parameter back to its reset default, the device and user cabinet choices
    // dropped, as one "Reset to default" undo step in the active slot.
    void resetToDefault();

private:
    juce::String refuse (const juce::String& name, const juce::String& why);
    void loadIntoActiveSlot (const juce::ValueTree& tree, const juce::String& label);

    ProcessorFace& processor;
    bool refusedForChain = false;
};
} // namespace tonewell
