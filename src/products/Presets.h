#pragma once

#include "products/PresetStore.h"

namespace tonewell
{
class ProcessorFace;
}

namespace tonewell::channels
{
class Rig;

// An amp's presets: its own folder and extension, the current preset kept in the product
// state with a digest of the sound it had, saving, renaming, loading and the "Init"
// reset. Holds no state of its own. Message thread.
class Presets
{
public:
    Presets (ProcessorFace& processor, Rig& rig) : processor (&processor), rig (&rig) {}

    PresetStore store() const;
    bool exists (const juce::String& name) const;
    bool isModified() const;
    juce::String soundId() const;
    void setCurrent (const juce::String& name);
    // Writes what plays now as the preset of the name and makes it current. It never
    // replaces another preset silently: false when the name's file exists and is not the
    // current preset's (different names can map to one file), or when no file name can
    // hold the name. The console asks first (`wouldReplace`) and then calls `replace`.
    bool save (const juce::String& name);
    // As `save`, replacing an existing preset of the name: only after the user agreed.
    bool replace (const juce::String& name);
    // Whether saving under the name would replace a preset other than the current one.
    bool wouldReplace (const juce::String& name) const;
    bool rename (const juce::String& newName);
    void init();

    // Loads a preset of this product into the active snapshot as one undo step "Load
    // <name>", keeping the live input trim and drive smoothing, and makes it the current,
    // saved preset. Returns an empty text on success, else what was wrong in plain words;
    // a refused file changes nothing. `notThisAmps`, when given, tells whether a refusal
    // was because the file is no preset of this amp (missing, unreadable, another amp's or
    // the other chain's) rather than what it carries or the moment.
    juce::String load (const juce::String& name, bool* notThisAmps = nullptr);

    ProcessorFace* processor;
    Rig* rig;

private:
    juce::String currentName() const;
    bool write (const juce::String& name);
    juce::ValueTree soundTree() const;
    // Writes the parameter's live value (its own range, or 0..1) into the tree's entry.
    void keepLiveValue (juce::ValueTree& tree, const juce::String& id, bool normalised) const;
};
} // namespace tonewell::channels
