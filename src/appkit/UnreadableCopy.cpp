#include "appkit/UnreadableCopy.h"

namespace vardo::appkit
{
namespace
{
// Copies kept beside one file before giving up (a folder full of them is a sign of a
// deeper fault).
constexpr int maxKeptCopies = 100;

juce::File freeCopyName (const juce::File& file)
{
    for (int number = 1; number <= maxKeptCopies; ++number)
    {
        const auto suffix = number > 1 ? ".unreadable." + juce::String (number) : juce::String (".unreadable");
        const auto candidate = file.getSiblingFile (file.getFileName() + suffix);
        if (! candidate.exists())
            return candidate;
    }
    return {};
}
} // namespace

juce::File keepUnreadableCopy (const juce::File& file)
{
    const auto kept = freeCopyName (file);
    juce::MemoryBlock bytes;
    if (kept == juce::File() || ! file.loadFileAsData (bytes))
        return {};

    bool copied = false;
    {
        juce::FileOutputStream out (kept);
        copied = out.openedOk() && out.write (bytes.getData(), bytes.getSize());
        out.flush();
        copied = copied && out.getStatus().wasOk();
    }
    // A short copy (disk full, file size limit) is not a copy.
    copied = copied && kept.getSize() == static_cast<juce::int64> (bytes.getSize());
    if (! copied)
    {
        kept.deleteFile();
        return {};
    }
    return kept;
}
} // namespace vardo::appkit
