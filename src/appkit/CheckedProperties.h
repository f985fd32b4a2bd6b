#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace vardo::appkit
{
// JUCE's properties files parse their XML with JUCE's parser on construction and on
// reload; these put the checked XML reader in front of it.
namespace checkedProperties
{
// The largest properties file read: the standalone program keeps its whole saved state
// in one.
constexpr juce::int64 maxBytes = 128 * 1024 * 1024;

// Before a properties file reads `file`: a file that the checked reader refuses is kept
// as "<name>.unreadable" (see keepUnreadableCopy) and removed, so the properties start
// empty instead of hanging or crashing the program. True when the file may be read (it is
// absent, reads well, or was put aside); false when a refused file could not be put
// aside, and so must not be read. The reason is written to the log. Any thread; call it
// under the properties' process lock where they have one.
bool clearUnreadable (const juce::File& file);

// `properties.reload()` after the same check; false (nothing reloaded) when the file had
// to stay as it was.
bool reload (juce::PropertiesFile& properties);
} // namespace checkedProperties
} // namespace vardo::appkit
