#include "appkit/CheckedFileBytes.h"

#include "appkit/VisitedFolders.h"

namespace vardo::appkit
{
juce::String readFileBytes (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes)
{
    bytes.reset();
    if (! file.existsAsFile())
        return "the file cannot be found";
    if (! isPlainFile (file.getFullPathName().toStdString()))
        return "it is not a plain file";
    if (file.getSize() > maxBytes)
        return "it is far larger than any of our files";

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return "the file cannot be opened";
    // Read at most one byte past the limit: a file that grew meanwhile is still refused.
    const auto wanted = static_cast<size_t> (maxBytes) + 1;
    in.readIntoMemoryBlock (bytes, static_cast<ssize_t> (wanted));
    if (static_cast<juce::int64> (bytes.getSize()) > maxBytes)
    {
        bytes.reset();
        return "it is far larger than any of our files";
    }
    return {};
}
} // namespace vardo::appkit
