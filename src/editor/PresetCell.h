#pragma once

#include "editor/FlatItem.h"

#include <functional>

namespace vardo::appkit::chrome
{
// The top bar's preset name: a flat item that opens the preset menu and shows the name it
// is given. Message thread only.
class PresetCell : public juce::Component
{
public:
    explicit PresetCell (const ChromeTheme& theme);

    // Shows a preset name; the item repaints only when its text changes.
    void setName (const juce::String& newName);
    const juce::String& getName() const noexcept { return name; }

    void resized() override;

    ChromeTheme theme;
    FlatItem item;
    std::function<void()> onOpen;

private:
    juce::String name;
};
} // namespace vardo::appkit::chrome
