#include "cabinet/IrFileImport.h"

#include "cabinet/UniqueChildFile.h"

#include "appkit/VisitedFolders.h"
#include "appkit/ZipDirectory.h"

#include <memory>
#include <vector>

namespace tonewell
{
namespace
{
using vardo::appkit::VisitedFolders;

std::filesystem::path pathOf (const juce::File& item)
{
    return item.getFullPathName().toStdString();
}

// Only plain files: copying or unpacking a pipe under an IR's name would wait for ever.
bool isPlainFile (const juce::File& file)
{
    return vardo::appkit::isPlainFile (pathOf (file));
}

bool isIrName (const juce::File& file)
{
    return file.hasFileExtension ("wav;aif;aiff") && ! file.getFileName().startsWithChar ('.');
}

bool isZip (const juce::File& file)
{
    return file.hasFileExtension ("zip") && isPlainFile (file);
}

struct KeptEntry
{
    int index = 0;
    juce::StringArray parts;
};

// An archive member's path as legal names; empty when the member is not an IR file or any
// part is empty or hidden (which also drops "..", absolute paths and resource forks).
juce::StringArray partsOf (const juce::ZipFile::ZipEntry& entry)
{
    const auto name = entry.filename;
    if (name.endsWithChar ('/') || entry.isSymbolicLink)
        return {};
    const auto lower = name.toLowerCase();
    if (! (lower.endsWith (".wav") || lower.endsWith (".aif") || lower.endsWith (".aiff")))
        return {};

    juce::StringArray parts;
    parts.addTokens (name.replaceCharacter ('\\', '/'), "/", "");
    for (auto& part : parts)
    {
        part = juce::File::createLegalFileName (part);
        if (part.isEmpty() || part.startsWithChar ('.'))
            return {};
    }
    return parts;
}

juce::String commonTopOf (const std::vector<KeptEntry>& kept)
{
    const auto top = kept.front().parts[0];
    for (const auto& entry : kept)
        if (entry.parts.size() < 2 || entry.parts[0] != top)
            return {};
    return top;
}

// Copies the IR files below source (a folder the walk has entered) into destination.
int copyFolder (const juce::File& source, const juce::File& destination, VisitedFolders& visited)
{
    int written = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (source, false, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::no))
    {
        const auto child = entry.getFile();
        if (child.isHidden())
            continue;
        if (child.isDirectory())
        {
            if (visited.enter (pathOf (child)))
                written += copyFolder (child, destination.getChildFile (child.getFileName()), visited);
        }
        else if (isIrName (child) && isPlainFile (child) && destination.createDirectory())
            written += child.copyFileTo (uniqueChildFile (destination, child.getFileName())) ? 1 : 0;
    }
    return written;
}

// Copies one member; a member that expands beyond its limit is removed again.
bool writeEntry (juce::ZipFile& zip, int index, const juce::File& target, std::int64_t& budget)
{
    std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));
    if (in == nullptr)
        return false;
    std::unique_ptr<juce::FileOutputStream> out (target.createOutputStream (16384));
    if (out == nullptr || out->failedToOpen())
        return false;

    std::int64_t written = 0;
    char buffer[8192];
    while (! in->isExhausted())
    {
        const int n = in->read (buffer, sizeof (buffer));
        if (n <= 0)
            break;
        written += n;
        if (written > IrFileImport::maxEntryBytes || written > budget || ! out->write (buffer, static_cast<size_t> (n)))
        {
            out.reset();
            target.deleteFile(); // only the partial file written here
            if (written > budget)
                budget = 0;
            return false;
        }
    }
    budget -= written;
    return true;
}
} // namespace

bool IrFileImport::isImportable (const juce::File& item)
{
    if (item.getFullPathName().isEmpty())
        return false;
    return (isIrName (item) && isPlainFile (item)) || item.isDirectory() || isZip (item);
}

int IrFileImport::importIrs (const juce::File& item, const juce::File& folder)
{
    if (item.getFullPathName().isEmpty())
        return 0;
    if (isIrName (item) && isPlainFile (item))
        return item.copyFileTo (uniqueChildFile (folder, item.getFileName())) ? 1 : 0;
    if (item.isDirectory())
        return copyIrFolder (item, uniqueChildFile (folder, item.getFileName()));
    if (isZip (item))
        return extractZip (item, folder);
    return 0;
}

int IrFileImport::copyIrFolder (const juce::File& source, const juce::File& destination)
{
    // Links are followed once per folder; the copies themselves are never walked, even
    // when the destination lies inside the source.
    VisitedFolders visited (pathOf (source));
    visited.exclude (pathOf (destination));
    return visited.enter (pathOf (source)) ? copyFolder (source, destination, visited) : 0;
}

int IrFileImport::extractZip (const juce::File& archive, const juce::File& folder)
{
    // JUCE's zip reader trusts the archive's table of contents: check it first.
    if (! vardo::appkit::ZipDirectory::problemWith (pathOf (archive)).empty())
        return 0;
    juce::ZipFile zip (archive);
    if (zip.getNumEntries() > maxEntries)
        return 0;

    std::vector<KeptEntry> kept;
    for (int i = 0; i < zip.getNumEntries(); ++i)
        if (const auto* entry = zip.getEntry (i))
            if (auto parts = partsOf (*entry); ! parts.isEmpty())
                kept.push_back ({ i, parts });
    if (kept.empty())
        return 0;

    const auto top = commonTopOf (kept);
    auto rootName = top;
    if (rootName.isEmpty())
    {
        const auto name = archive.getFileName();
        rootName = name.length() < 5 ? juce::String() : juce::File::createLegalFileName (name.dropLastCharacters (4));
    }
    const auto root = uniqueChildFile (folder, rootName);

    std::int64_t budget = maxArchiveBytes;
    int written = 0;
    for (const auto& entry : kept)
    {
        if (zip.getEntry (entry.index)->uncompressedSize > maxEntryBytes)
            continue;
        auto target = root;
        for (int p = top.isEmpty() ? 0 : 1; p < entry.parts.size(); ++p)
            target = target.getChildFile (entry.parts[p]);
        if (! target.isAChildOf (root) || ! target.getParentDirectory().createDirectory())
            continue;
        // Two members with the same legal name: the second gets a free name of its own.
        target = uniqueChildFile (target.getParentDirectory(), target.getFileName());
        if (writeEntry (zip, entry.index, target, budget))
            ++written;
        if (budget <= 0)
            break;
    }
    return written;
}
} // namespace tonewell
