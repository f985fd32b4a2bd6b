#pragma once

#include "console/menus/MenuEntries.h"

namespace tonewell::standaloneInputs
{
class Picker;
struct Choice;
} // namespace tonewell::standaloneInputs

namespace tonewell::face
{
// Which input lines feed the amp: the entries the input menu and the settings menu share,
// and the input menu itself. In a standalone program whose interface reports inputs, the
// program's input picker supplies them; otherwise the processor's input choice: left,
// right or both, offered only with two or more input channels and, for a guitar amp, not
// in Stereo mode. Message thread.
class InputLines
{
public:
    explicit InputLines (const MenuEntries& entries);

    // Adds the entries (under a section header when `header`); false when there is
    // nothing to choose.
    bool addTo (juce::PopupMenu& menu, bool header) const;
    // "IN  " and what feeds the amp now, as the input menu's header and the settings
    // menu's sub-menu title read.
    juce::String title() const;
    // The picker's inputs as the console names them: "IN 3", "IN 1 + IN 2" played
    // together, "IN 1, IN 2" as a stereo pair.
    static juce::String pickerLabel (const standaloneInputs::Choice& choice);

    // The input menu: shown when there are lines to choose, else the settings menu
    // (`showSettings`) opens in its place. Ends an open tap gesture first.
    void show (const std::function<void()>& showSettings) const;

    // The picker when this is a standalone program with an interface that has inputs.
    standaloneInputs::Picker* picker() const;
    // A bass amp, or a guitar amp not in Stereo mode.
    bool usable() const;

    static const juce::StringArray names; // "Left", "Right", "L+R"

private:
    void addPickerEntries (juce::PopupMenu& menu, standaloneInputs::Picker& picker, bool header) const;
    std::function<void()> chooser (int line) const;

    const MenuEntries& entries;
};
} // namespace tonewell::face
