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
    // Hidden files are left out: a save cut off by a crash leaves its hidden temporary copy.
    for (const auto& file : folder().findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false, "*" + extension))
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
    return replaceFileWithText (fileFor (name), xml->toString());
}

bool PresetStore::replaceFileWithText (const juce::File& target, const juce::String& text)
{
    // The text goes to a hidden file beside the target, which takes the target's place
    // only once every byte is on the disk: a full disk or a refused write must never leave
    // a cut-off preset in place of a good one.
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    juce::int64 written = 0;
    {
        juce::FileOutputStream out (temporary.getFile());
        if (out.failedToOpen() || ! out.writeText (text, false, false, "\r\n"))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
        written = out.getPosition();
    }
    if (written <= 0 || temporary.getFile().getSize() != written)
        return false;
    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace tonewell
