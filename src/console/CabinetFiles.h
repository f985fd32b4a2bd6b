#pragma once

#include <juce_core/juce_core.h>

namespace tonewell::face
{
// What the console's cabinet management does on disk, apart from any dialog. Paths compare
// exactly, letter case included, as the file system does: "IR.wav" and "ir.wav" are two
// cabinets. Message thread; every step is synchronous.
class CabinetFiles
{
public:
    // What an import left out, in the order met.
    struct Refusals
    {
        juce::StringArray tooLarge; // names of IR files over the size limit
        juce::StringArray unusable; // a sentence per folder or zip that gave no file
    };

    // Copies dropped or chosen files, folders and zips into the user IR folder under free
    // names; items already inside the folder (or the folder itself) are left alone. An IR
    // file over the size limit is not kept, whether it came loose, in a folder or in a zip.
    static Refusals importInto (const juce::StringArray& paths, const juce::File& folder);

    // Renames a file of the user IR folder after a typed name: trimmed, made legal, cut
    // before its last "." (the file keeps its own extension). Gives the renamed file, the
    // file itself when the name is unchanged, or an empty File when the file is missing or
    // not inside the root, no usable name is left, or the name is taken.
    static juce::File rename (const juce::File& root, const juce::File& file, const juce::String& typed);

    // The base name a typed text gives: empty when none is left, or when it would begin
    // with "." (the IR lists hide such files, so the cabinet would vanish).
    static juce::String baseNameFrom (const juce::String& typed);

    // The file name a saved copy is offered under: product, "-IR-", the tidy name, the
    // source's extension.
    static juce::String saveName (const juce::String& product, const juce::File& source);

    // Whether the item lies below the folder (the folder itself does not).
    static bool isInside (const juce::File& folder, const juce::File& item);

private:
    static bool isOversizeIr (const juce::File& item);
    // Why a folder or zip gave no file, in plain words.
    static juce::String whyNothingFrom (const juce::File& item);
    // Takes back the over-limit copies an import wrote; gives their names.
    static juce::StringArray dropOversizeCopies (const juce::File& folder, const juce::StringArray& before);
};
} // namespace tonewell::face
