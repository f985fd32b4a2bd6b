/*
 * Checks a properties file with the checked XML reader before JUCE parses it, moving a refused one
 * aside so that settings can start afresh. Reloading goes through the same check first.
 */
#include "appkit/CheckedProperties.h"

#include "appkit/CheckedXml.h"
#include "appkit/UnreadableCopy.h"

namespace vardo::appkit::checkedProperties
{
bool clearUnreadable (const juce::File& file)
{
    if (! file.exists())
        return true;
    const auto read = CheckedXml::fromFile (file, maxBytes);
    if (read.xml != nullptr)
        return true;

    // The copy comes before the deletion, and the deletion is tried only once a copy exists, so
    // the user's only settings are never removed.
    const auto kept = keepUnreadableCopy (file);
    if (kept != juce::File() && file.deleteFile())
    {
        juce::Logger::writeToLog ("Settings file " + file.getFullPathName() + " could not be read (" + read.problem
                                  + "); it was kept as " + kept.getFileName() + " and a new one started");
        return true;
    }
    juce::Logger::writeToLog ("Settings file " + file.getFullPathName() + " could not be read (" + read.problem
                              + "), and no copy of it could be kept, so it was left as it is and not used");
    return false;
}

bool reload (juce::PropertiesFile& properties)
{
    if (! clearUnreadable (properties.getFile()))
        return false;
    return properties.reload();
}
} // namespace vardo::appkit::checkedProperties
