/*
 * Answers whether a drag is taken, testing that a path is absolute before building a juce::File,
 * which expects a full path.
 */
#include "console/FileDrops.h"

#include "cabinet/IrFileImport.h"

namespace tonewell::face
{
bool FileDrops::isInterested (const juce::StringArray& paths, bool drawnCabinets)
{
    if (drawnCabinets)
        return false;
    for (const auto& path : paths)
        if (juce::File::isAbsolutePath (path) && IrFileImport::isImportable (juce::File (path)))
            return true;
    return false;
}
} // namespace tonewell::face
