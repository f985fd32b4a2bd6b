/*
 * Keeps one atomic count, raised by each added editor and each hold, and lowered when the editor
 * is deleted or the hold's last copy goes.
 */
#include "processor/DisplayWatch.h"

#include <algorithm>

namespace tonewell
{
DisplayWatch::~DisplayWatch()
{
    for (auto* editor : editors)
        editor->removeComponentListener (this);
}

void DisplayWatch::add (juce::Component& editor)
{
    // A second add would count twice, but deletion subtracts once, leaving watched() true.
    if (std::find (editors.begin(), editors.end(), &editor) != editors.end())
        return;
    editors.push_back (&editor);
    editor.addComponentListener (this);
    watchers.fetch_add (1, std::memory_order_acq_rel);
}

std::shared_ptr<void> DisplayWatch::hold()
{
    watchers.fetch_add (1, std::memory_order_acq_rel);
    // The handle's pointer is null, yet its deleter still runs.
    return std::shared_ptr<void> (nullptr, [this] (void*) { watchers.fetch_sub (1, std::memory_order_acq_rel); });
}

void DisplayWatch::componentBeingDeleted (juce::Component& component)
{
    const auto found = std::find (editors.begin(), editors.end(), &component);
    if (found == editors.end())
        return;
    editors.erase (found);
    component.removeComponentListener (this);
    watchers.fetch_sub (1, std::memory_order_acq_rel);
}
} // namespace tonewell
