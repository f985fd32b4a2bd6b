/*
 * Does the disk work for user cabinets and keeps no state between calls. An import handles one
 * path at a time: it lists what the folder holds, lets IrFileImport copy, then scans again and
 * deletes new files over the size limit. What was refused goes back to the caller as text, so
 * nothing here opens a dialog. Renaming cleans the typed name first and moves the file only when
 * the new name is free.
 */
#include "console/CabinetFiles.h"

#include "cabinet/IrFileImport.h"
#include "cabinet/IrLibrary.h"
#include "appkit/ZipDirectory.h"
#include "products/CabFiles.h"

namespace tonewell::face
{
namespace
{
juce::StringArray pathsBelow (const juce::File& folder)
{
    juce::StringArray paths;
    for (const auto& file : device::IrLibrary::scan (folder))
        paths.add (file.getFullPathName());
    return paths;
}

// hasFileExtension ignores letter case, so "Room.WAV" passes; a name such as "._Room.wav" does
// not.
bool isIrName (const juce::File& file)
{
    return file.hasFileExtension ("wav;aif;aiff") && ! file.getFileName().startsWithChar ('.');
}
} // namespace

bool CabinetFiles::isInside (const juce::File& folder, const juce::File& item)
{
    return item.isAChildOf (folder);
}

// Catches a loose file before anything is copied. A file of exactly maxCabFileBytes is accepted,
// here and in dropOversizeCopies.
bool CabinetFiles::isOversizeIr (const juce::File& item)
{
    return item.existsAsFile() && isIrName (item) && item.getSize() > channels::maxCabFileBytes;
}

CabinetFiles::Refusals CabinetFiles::importInto (const juce::StringArray& paths, const juce::File& folder)
{
    Refusals refused;
    for (const auto& path : paths)
    {
        const juce::File item (path);
        if (item == folder || isInside (folder, item))
            continue;
        if (isOversizeIr (item))
        {
            refused.tooLarge.add (item.getFileName());
            continue;
        }
        // Listed anew for each path, so copies kept from earlier paths count as present and only
        // this path's copies can be taken back.
        const auto before = pathsBelow (folder);
        // A folder whose copies are all over the limit still counts as imported here, and its
        // files are named as too large. A loose file that gives nothing and is no zip gets no
        // message.
        if (IrFileImport::importIrs (item, folder) > 0)
            refused.tooLarge.addArray (dropOversizeCopies (folder, before));
        else if (item.isDirectory() || (item.existsAsFile() && item.hasFileExtension ("zip")))
            refused.unusable.add (whyNothingFrom (item));
    }
    return refused;
}

juce::String CabinetFiles::whyNothingFrom (const juce::File& item)
{
    const auto name = "\"" + item.getFileName() + "\"";
    // An empty problem text means the archive itself reads well, so the general sentence below
    // applies.
    if (! item.isDirectory())
        if (const auto problem = vardo::appkit::ZipDirectory::problemWith (item.getFullPathName().toStdString()); ! problem.empty())
            return name + ": " + juce::String::fromUTF8 (problem.c_str());
    return name + " holds no WAV or AIFF file that could be copied.";
}

// Whatever the scan finds that `before` does not list came from the import just made. The climb
// through emptied folders ends at the import folder, because isInside is false for the folder
// itself.
juce::StringArray CabinetFiles::dropOversizeCopies (const juce::File& folder, const juce::StringArray& before)
{
    juce::StringArray names;
    for (const auto& file : device::IrLibrary::scan (folder))
    {
        // Exact comparison: a file the user had is never touched.
        if (before.contains (file.getFullPathName()) || file.getSize() <= channels::maxCabFileBytes)
            continue;
        names.add (file.getFileName());
        file.deleteFile();
        // Folders and archives land under free names, so every folder above a copy was made
        // by this import; one it leaves empty goes too.
        for (auto dir = file.getParentDirectory(); isInside (folder, dir) && dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0;
             dir = dir.getParentDirectory())
            dir.deleteFile();
    }
    return names;
}

juce::String CabinetFiles::baseNameFrom (const juce::String& typed)
{
    auto base = juce::File::createLegalFileName (typed.trim());
    // "Room 4.wav" gives "Room 4", and a name without a dot stays whole. ".hidden.wav" is cut to
    // ".hidden", which the last line turns into an empty name.
    if (base.containsChar ('.'))
        base = base.upToLastOccurrenceOf (".", false, false);
    return base.startsWithChar ('.') ? juce::String() : base;
}

juce::File CabinetFiles::rename (const juce::File& root, const juce::File& file, const juce::String& typed)
{
    if (! file.exists() || ! isInside (root, file))
        return {};
    const auto base = baseNameFrom (typed);
    if (base.isEmpty())
        return {};
    const auto target = file.getSiblingFile (base + file.getFileExtension());
    // Tested before exists(), which would find the file itself and report its own name as taken.
    if (target == file)
        return file;
    if (target.exists() || ! file.moveFileTo (target))
        return {};
    return target;
}

juce::String CabinetFiles::saveName (const juce::String& product, const juce::File& source)
{
    return product + "-IR-" + channels::tidyCabName (source.getFullPathName()) + source.getFileExtension();
}
} // namespace tonewell::face
