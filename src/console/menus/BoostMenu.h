#pragma once

#include "console/menus/MenuEntries.h"

namespace tonewell::face
{
// The turbo output's level, for the products with a boost control. Message thread.
class BoostMenu
{
public:
    explicit BoostMenu (const MenuEntries& entries);

    // The "TURBO OUTPUT" section: -3 to +9 dB, ticked at "out_boost" taken to whole dB.
    void addLevels (juce::PopupMenu& menu) const;
    juce::PopupMenu build() const;
    void show() const;

    static constexpr int levels[] = { -3, 0, 3, 6, 9 };

private:
    const MenuEntries& entries;
};
} // namespace tonewell::face
