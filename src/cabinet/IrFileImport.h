#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace tonewell
{
// Copies impulse responses the user drops or adds into a user IR folder: single wav/aif/
// aiff files, folders (their IR files only) and zip archives (their IR entries only). Only
// IR files are written, always under free names; nothing is deleted or overwritten.
class IrFileImport
{
public:
    // An existing IR file whose name does not begin with ".", an existing folder, or an
    // existing zip file; the files must be plain files.
    static bool isImportable (const juce::File& item);

    // Copies `item` into `folder`; gives the number of files written.
    static int importIrs (const juce::File& item, const juce::File& folder);

    // Copies the IR files below `source` into `destination`, keeping the sub-folders;
    // folders without IR files are not made. Links are followed, but every folder is
    // copied once (a folder of the source reached through a link only at its own place),
    // and the destination is never walked.
    static int copyIrFolder (const juce::File& source, const juce::File& destination);

    // What an archive may expand to. A larger entry or archive is a zip bomb: the entry
    // (or the rest of the archive) is not written.
    static constexpr std::int64_t maxEntryBytes = 64ll << 20;
    static constexpr std::int64_t maxArchiveBytes = 512ll << 20;
    static constexpr int maxEntries = 10000;

private:
    static int extractZip (const juce::File& archive, const juce::File& folder);
};
} // namespace tonewell
