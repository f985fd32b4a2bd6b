#pragma once

#include <juce_core/juce_core.h>

namespace vardo::appkit
{
// The user's Trash of the desktop: $XDG_DATA_HOME/Trash, else ~/.local/share/Trash.
juce::File trashFolder();

// Moves a file or folder into the user's Trash the way file managers do, so it can be seen
// and put back from there: the item goes to Trash/files under a free name, with a
// Trash/info/<name>.trashinfo record of where it came from and when. The Trash is created
// when missing. False, with the item left where it was, when the item does not exist or
// cannot be moved there (another file system, no rights).
bool moveToTrash (const juce::File& item);
} // namespace vardo::appkit
