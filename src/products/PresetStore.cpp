#include "products/PresetStore.h"

#include "appkit/AppSupport.h"
#include "appkit/VisitedFolders.h"

namespace tonewell
{
juce::File PresetStore::folder() const
{
    const auto dir = juce::File (vardo::appkit::productDir (productName.toStdString()).string()).getChildFile ("Presets");
    if (! dir.isDirectory())
        dir.createDirectory();
    return dir;
}

juce::File PresetStore::fileFor (const juce::String& name) const
{
    return folder().getChildFile (juce::File::createLegalFileName (name) + extension);
}

juce::StringArray PresetStore::list() const
{
    juce::StringArray names;
    for (const auto& file : folder().findChildFiles (juce::File::findFiles, false, "*" + extension))
        if (vardo::appkit::isPlainFile (file.getFullPathName().toStdString()))
            names.add (file.getFileNameWithoutExtension());
    names.sortNatural();
    return names;
}

bool PresetStore::write (const juce::ValueTree& tree, const juce::String& name) const
{
    if (! tree.isValid())
        return false;
    const auto xml = tree.createXml();
    if (xml == nullptr)
        return false;
    return fileFor (name).replaceWithText (xml->toString(), false, false, "\r\n");
}
} // namespace tonewell
