/*
 * Finds the nearest MenuOpener at or above a component and hands it the station; false means none
 * was found.
 */
#include "editor/MenuOpener.h"

namespace tonewell::bass
{
bool open (juce::Component* from, const juce::String& station)
{
    for (auto* c = from; c != nullptr; c = c->getParentComponent())
        if (auto* opener = dynamic_cast<MenuOpener*> (c))
        {
            opener->openMenu (station);
            return true;
        }
    return false;
}
} // namespace tonewell::bass
