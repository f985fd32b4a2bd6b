#pragma once

#include "console/menus/MenuEntries.h"

namespace tonewell::face
{
// The console's tuner menu: the tuner switch, muting the amp while tuning, the reference
// pitch and the display. The reference and display are the product's settings, kept in
// the tuner's per-product cache and in the product's settings store. Message thread.
class TunerMenu
{
public:
    explicit TunerMenu (const MenuEntries& entries);

    juce::PopupMenu build() const;
    // Ends an open tap gesture, then shows the menu at the pointer.
    void show() const;

    // The reference pitches offered (433 to 435 are not).
    static constexpr int references[] = { 432, 436, 437, 438, 439, 440, 441, 442, 443, 444, 445 };
    // The offered pitch nearest to `hz` (the lower of two equally near ones).
    static int nearestReference (int hz) noexcept;

    // The product's reference and display as the tuner reads them.
    int reference() const;
    int display() const;

private:
    juce::PopupMenu referenceMenu (int current) const;
    juce::PopupMenu displayMenu (int current) const;

    const MenuEntries& entries;
};
} // namespace tonewell::face
