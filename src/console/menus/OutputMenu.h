#pragma once

#include "console/menus/MenuEntries.h"

namespace tonewell::face
{
// The console's output menu: the limiter's switch and its ceiling. The ceilings stay
// ticked but locked while the limiter is off. Message thread.
class OutputMenu
{
public:
    explicit OutputMenu (const MenuEntries& entries);

    juce::PopupMenu build() const;
    void show() const;

    static constexpr float ceilings[] = { -0.1f, -0.3f, -0.5f, -1.0f, -2.0f, -3.0f };

private:
    const MenuEntries& entries;
};
} // namespace tonewell::face
