/*
 * Turns files on disk into the cabinet choices a user sees. A list of files is filtered and sorted
 * into full paths, and a path is reduced to a readable name in two steps, first dropping a leading
 * number and then turning separators into spaces. Cabinet names are matched against fixed tables
 * to find their slot, while the remaining functions locate the factory and user folders and read
 * the set files. Apart from creating a user folder, nothing here writes to disk, and no results
 * are cached, so a repeated call sees the current files.
 */
#include "products/CabFiles.h"

#include "appkit/AppSupport.h"
#include "cabinet/Presets.h"

#include <algorithm>

namespace tonewell::channels
{
namespace
{
bool isAudioCandidate (const juce::File& file)
{
    // Names starting with a dot are skipped because they are hidden files, such as the "._"
    // companions macOS leaves beside real audio, which carry the same extension.
    if (! file.existsAsFile() || file.getFileName().startsWith ("."))
        return false;
    const auto ext = file.getFileExtension().toLowerCase();
    if (ext != ".wav" && ext != ".aif" && ext != ".aiff")
        return false;
    // The limit itself is allowed: a file of 8388608 bytes stays, one of 8388609 is dropped.
    return file.getSize() <= maxCabFileBytes;
}

// Natural order compares digit runs as numbers, so "cab2" comes before "cab10".
int compareNatural (const juce::String& a, const juce::String& b)
{
    return a.compareNatural (b, false);
}
} // namespace

juce::StringArray listAudioFiles (const juce::Array<juce::File>& files, const juce::File& base)
{
    juce::Array<juce::File> kept;
    for (const auto& file : files)
        if (isAudioCandidate (file))
            kept.add (file);

    // A default-constructed File means that no base was given, and then folders play no part in
    // the order.
    const bool byFolder = base != juce::File();
    std::sort (kept.begin(), kept.end(), [&] (const juce::File& a, const juce::File& b) {
        if (byFolder)
        {
            const int folders = compareNatural (a.getParentDirectory().getRelativePathFrom (base),
                                                b.getParentDirectory().getRelativePathFrom (base));
            // The file name decides only between files of the same folder, which keeps each
            // folder's files together in the list.
            if (folders != 0)
                return folders < 0;
        }
        return compareNatural (a.getFileName(), b.getFileName()) < 0;
    });

    juce::StringArray paths;
    for (const auto& file : kept)
        paths.add (file.getFullPathName());
    return paths;
}

juce::String tidyCabName (const juce::String& path)
{
    const auto name = juce::File (path).getFileNameWithoutExtension();
    int digits = 0;
    while (digits < name.length() && juce::CharacterFunctions::isDigit (name[digits]))
        ++digits;
    // Without leading digits there is nothing to strip, and a name made only of digits, such as
    // "808", is kept whole because stripping would leave it empty.
    if (digits == 0 || digits == name.length())
        return name;

    // Skips the separators after the number: in "03 - Clean" the digits end at 2 and the
    // separators at 5, which leaves "Clean".
    int end = digits;
    while (end < name.length() && juce::String ("-_. ").containsChar (name[end]))
        ++end;
    return name.substring (end);
}

juce::String prettyCabName (const juce::String& path)
{
    return tidyCabName (path).replaceCharacters ("-_", "  ").trim();
}

std::pair<int, int> cabinetSlotText (const juce::String& name, const std::vector<const char*>& table, int kind)
{
    for (size_t i = 0; i < table.size(); ++i)
        if (name == juce::String (table[i]))
        {
            // A match past the end of the kind's list still reports its kind, but with -1 in place
            // of a position.
            const bool inList = i < cabir::Presets::top12 (kind).size();
            return { kind, inList ? (int) i : -1 };
        }
    return { 0, -1 };
}

const std::vector<const char*>& featuredCabinetNames (int kind)
{
    static const std::vector<const char*> bass {
        "rock-03-8x10-stack", "rock-09-6x10-wall", "rock-08-4x10-crunch", "modern-02-4x10-sheen",
        "metal-14-2x12-torque", "punk-07-2x10-gutter", "rock-14-1x15-thump", "modern-18-1x15-extended",
        "punk-17-1x12-squat", "rock-17-1x12-club", "punk-19-4x6-box", "modern-13-4x6-neo",
    };
    static const std::vector<const char*> guitar {
        "top12-01-4x12-selfish-gene", "top12-02-4x12-ancestors-tale", "top12-03-4x12-green-mars",
        "top12-04-4x12-moonbow", "top12-05-4x12-neptunes-arcs", "top12-06-2x12-red-spot",
        "top12-07-1x12-tiktaalik", "top12-08-1x10-beagle-2", "top12-09-4x12-titan-lakes",
        "top12-10-4x12-kuiper-belt", "top12-11-4x12-quantum-leap", "top12-12-4x12-superstring",
    };
    // Any kind other than 2 gets the bass table. Both are function statics, so the returned
    // reference stays valid.
    return kind == 2 ? guitar : bass;
}

juce::File cabFactoryRoot()
{
    return juce::File (vardo::appkit::factoryDir().string());
}

juce::StringArray readCabSetFile (const juce::File& root, const juce::String& name)
{
    // createLegalFileName drops slashes and other reserved characters, so the name stays a single
    // file inside "sets".
    const auto file = root.getChildFile ("sets").getChildFile (juce::File::createLegalFileName (name) + ".txt");
    juce::StringArray lines;
    if (! file.existsAsFile())
        return lines;
    juce::StringArray raw;
    raw.addLines (file.loadFileAsString());
    for (const auto& line : raw)
    {
        const auto trimmed = line.trim();
        // Blank lines and lines starting with "#" are not entries. A missing file and one holding
        // only such lines both give an empty list.
        if (trimmed.isNotEmpty() && ! trimmed.startsWith ("#"))
            lines.add (trimmed);
    }
    return lines;
}

juce::File userIrFolderPath (bool bass)
{
    return juce::File (vardo::appkit::makerDir().string()).getChildFile (bass ? "Bass IRs" : "IRs");
}

juce::File userIrFolder (bool bass)
{
    const auto folder = userIrFolderPath (bass);
    // The path is returned even when the folder cannot be created, so callers may still find it
    // absent.
    if (! folder.isDirectory())
        folder.createDirectory();
    return folder;
}
} // namespace tonewell::channels
