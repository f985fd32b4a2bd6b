#pragma once

#include <juce_core/juce_core.h>

namespace tonewell::face
{
// What the cabinet panel reads of a product's cabinet list: the impulse-response files it can
// play, the factory ones first, and the cabinet state. The console fills it from its rig; the
// panel keeps no cabinet logic of its own. Message thread.
class CabSource
{
public:
    virtual ~CabSource() = default;

    // The files in list order.
    virtual int entryCount() const = 0;
    virtual juce::String entry (int index) const = 0;
    // How many leading entries are factory files.
    virtual int factoryCount() const = 0;
    // The entry playing now, -1 when the cabinet is not a listed file.
    virtual int currentIndex() const = 0;
    virtual bool cabinetOn() const = 0;
    // The factory folder an entry comes from; empty when it has none.
    virtual juce::String folderOf (int index) const = 0;
    // The caption an entry is shown under.
    virtual juce::String captionOf (const juce::String& entry) const = 0;
};
} // namespace tonewell::face
