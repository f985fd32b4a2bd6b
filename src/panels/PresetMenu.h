#pragma once

#include "panels/RigPresets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell
{
class ProcessorFace;

// The rig's preset menu behind the top bar's preset cell: load a preset, save, save under
// a new name, delete the current preset, reset to the defaults. It keeps the name the cell
// shows; the cell's click calls `show` and the cell repaints from `onCurrentChanged`.
// The preset folder is read afresh at every opening. Message thread.
class PresetMenu
{
public:
    explicit PresetMenu (ProcessorFace& processor);

    // Ids of the fixed items; a preset's item has its index in the list plus one.
    enum ItemId
    {
        saveId = 0x50000001,
        saveAsId,
        deleteId,
        resetId
    };

    // The menu for these preset names, as it is shown.
    juce::PopupMenu build (const juce::StringArray& names) const;
    // Lists the folder and shows the menu under the target (the preset cell's name).
    void show (juce::Component& target);
    // Runs a menu result chosen among these names; 0 and unknown ids do nothing.
    void choose (int result, const juce::StringArray& names);

    void loadPreset (const juce::String& name);
    // "Save" (false) rewrites the current preset without asking when its file exists;
    // otherwise, and for "Save as…" (true), asks for a name first.
    void savePreset (bool asNew);
    // Saves under a name the user typed: a name whose file exists already (different names
    // can map to one file) is written only once the user agrees to replace that preset; a
    // name no file name can hold is refused.
    void saveUnderName (const juce::String& name);
    // Writes what plays now under the name and makes it the current preset.
    void writePreset (const juce::String& name);
    void deleteCurrent();
    void resetToDefault();

    const juce::String& getCurrentPreset() const noexcept { return currentPreset; }

    // Called after the current name changed.
    std::function<void()> onCurrentChanged;
    // Shows a refusal; by default an asynchronous warning box. Tests replace it.
    std::function<void (const juce::String& title, const juce::String& message)> showProblem;
    // Asks whether an existing preset may be replaced; `onReplace` runs only on yes. By
    // default an asynchronous question box. Tests replace it.
    std::function<void (const juce::String& title, const juce::String& message, std::function<void()> onReplace)> askReplace;
    // Asks for a name; by default the program's one-line text prompt. Tests replace it.
    std::function<void (const juce::String& title, const juce::String& initial, std::function<void (juce::String)> onOk)> askName;

private:
    void setCurrent (const juce::String& name);

    ProcessorFace& processor;
    RigPresets presets;
    juce::String currentPreset { "Default" };

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetMenu)
    JUCE_DECLARE_NON_COPYABLE (PresetMenu)
};
} // namespace tonewell
