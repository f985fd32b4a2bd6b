#include "console/CaptureSaver.h"

#include "appkit/SettingsStore.h"
#include "console/CaptureName.h"
#include "devices/CapturedBlock.h"
#include "devices/QorbReader.h"
#include "processor/ProcessorFace.h"
#include "products/BundleConstants.h"

namespace tonewell::face
{
CaptureSaver::Source CaptureSaver::Source::of (const core::CapturedBlock& block)
{
    const auto& player = block.player;
    Source source;
    source.packs = block.packs;
    source.selectedPack = block.selectedIndex;
    source.rigLoaded = player.rigLoaded;
    source.records = player.rig.captures.captures;
    source.first = player.pair.captureA;
    source.second = player.pair.captureB;
    source.blend = player.pair.mix;
    source.sweepName = player.sweepName;
    source.sweepSpan = player.sweepSteps;
    return source;
}

CaptureSaver::CaptureSaver (ProcessorFace& p, ConsoleSeams s) : processor (p), seams (std::move (s)) {}

std::optional<CaptureSaver::Pick> CaptureSaver::pick (const Source& source, const juce::String& productName)
{
    if (source.packs.isEmpty() || ! source.rigLoaded)
        return std::nullopt;
    const bool selected = source.selectedPack >= 0 && source.selectedPack < source.packs.size();
    const auto& pack = source.packs.getReference (selected ? source.selectedPack : 0);

    const int chosen = source.blend > 0.5 ? source.second : source.first;
    if (chosen < 0 || chosen >= static_cast<int> (source.records.size()))
        return std::nullopt;
    const auto& file = source.records[static_cast<size_t> (chosen)].file;

    auto bytes = plainModel (device::DeviceLibrary::readPackFile (pack, juce::String::fromUTF8 (file.c_str())));
    if (bytes.isEmpty())
        return std::nullopt;
    const double hours = captureName::clockHours (source.records, file, source.sweepName, source.sweepSpan);
    return Pick { std::move (bytes), captureName::fileName (productName, juce::String::fromUTF8 (file.c_str()), hours) };
}

juce::MemoryBlock CaptureSaver::plainModel (juce::MemoryBlock bytes)
{
    if (! qorb::isQorb (bytes.getData(), bytes.getSize()))
        return bytes;
    const auto text = qorb::unpack (bytes.getData(), bytes.getSize(), maxUnpackedBytes);
    return juce::MemoryBlock (text.data(), text.size());
}

juce::File CaptureSaver::startFolder() const
{
    const auto stored = vardo::appkit::SettingsStore::forName (processor.getProduct()).get (keys::capture_folder, {}).toString();
    // Only a full path counts: a relative one would be taken from wherever the host runs.
    if (juce::File::isAbsolutePath (stored) && juce::File (stored).isDirectory())
        return juce::File (stored);
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

void CaptureSaver::save()
{
    const auto product = productName (processor.getProduct());
    auto chosen = pick (Source::of (processor.getCapturedBlock()), product);
    if (! chosen.has_value() || ! seams.chooseSaveFile)
        return;
    // The reply holds copies only (the bytes, the product name, the warning), never the
    // seams themselves: the dialog they keep would then keep itself alive.
    seams.chooseSaveFile ("Save the capture", startFolder().getChildFile (chosen->name), "*.nam",
                          [bytes = std::move (chosen->bytes), product, warn = seams.warn] (const juce::File& file) {
                              write (file, bytes, product, warn);
                          });
}

void CaptureSaver::write (const juce::File& file, const juce::MemoryBlock& bytes, const juce::String& productName,
                          const Warn& warn)
{
    if (file == juce::File())
        return;
    // The folder is remembered even when the write fails: the user chose it.
    vardo::appkit::SettingsStore::forName (productName).set (keys::capture_folder, file.getParentDirectory().getFullPathName());
    if (! replaceWhole (file, bytes) && warn)
        warn ("Not saved", file.getFullPathName());
}

bool CaptureSaver::replaceWhole (const juce::File& file, const juce::MemoryBlock& bytes)
{
    // Through a hidden file beside the target that takes its place only once it is whole:
    // a full disk never leaves a cut-off model where a good one was.
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (out.failedToOpen() || ! out.write (bytes.getData(), bytes.getSize()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace tonewell::face
