#pragma once

#include "editor/FlatItem.h"

#include <functional>

namespace vardo::appkit::chrome
{
// The top bar's preset name: a flat item that opens the preset menu. The cell shows the
// name it is given and, when told the rig differs from that preset, a small warm dot after
// it. Message thread only.
class PresetCell : public juce::Component
{
public:
    explicit PresetCell (const ChromeTheme& theme);

    // Shows a preset name; the item repaints only when its text changes.
    void setName (const juce::String& newName);
    const juce::String& getName() const noexcept { return name; }

    // Whether the rig has changed since that preset was loaded or saved.
    void setModified (bool isModified);
    bool isModified() const noexcept { return modified; }

    // Where the modified dot sits, in the cell's coordinates (empty when not modified).
    juce::Rectangle<float> modifiedDotBounds() const;

    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;

    ChromeTheme theme;
    FlatItem item;
    std::function<void()> onOpen;

private:
    juce::String name;
    bool modified = false;
};
} // namespace vardo::appkit::chrome
