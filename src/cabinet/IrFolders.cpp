/*
 * Works out where impulse responses live and parses the text lists that name them. User paths hang
 * off dataFolder, while irRoots probes the candidates from factoryFolder on each call; nothing is
 * cached, so a folder that appears later is found by the next call.
 */
#include "cabinet/IrFolders.h"

#include "appkit/AppSupport.h"

namespace tonewell::device
{
juce::File dataFolder()
{
    return juce::File (vardo::appkit::makerDir().string());
}

juce::File userFolder (const juce::String& name)
{
    auto folder = dataFolder().getChildFile (name);
    if (! folder.isDirectory())
        folder.createDirectory();
    return folder;
}

juce::Array<juce::File> factoryFolder()
{
    juce::Array<juce::File> folders;
    for (const auto& candidate : vardo::appkit::factoryDirCandidates())
        folders.add (juce::File (candidate.string()));
    return folders;
}

juce::File irRoots()
{
    const auto candidates = factoryFolder();
    for (const auto& candidate : candidates)
        if (candidate.isDirectory())
            return candidate;
    return candidates.getFirst();
}

juce::StringArray readSetFile (const juce::File& root, const juce::String& setName)
{
    // The legal name has characters such as slashes removed, so a set called "A/B" is looked up as
    // "AB.txt" directly inside "sets".
    const auto file = root.getChildFile ("sets").getChildFile (juce::File::createLegalFileName (setName) + ".txt");
    // Lines may end in CR LF, LF or a lone CR.
    const auto text = file.loadFileAsString().replace ("\r\n", "\n").replace ("\r", "\n");
    const auto lines = juce::StringArray::fromLines (text);
    juce::StringArray entries;
    for (auto line : lines)
    {
        // Trimming comes first so that an indented "#" still marks a comment.
        line = line.trim();
        if (line.isNotEmpty() && ! line.startsWith ("#"))
            entries.add (line);
    }
    return entries;
}
} // namespace tonewell::device
