#include "processor/AmpProcessor.h"

#include <cmath>

namespace tonewell
{
namespace
{
// The capture a newly selected rig starts on: its first capture that names a file.
const vardo::rigplayer::Capture* startingCapture (const vardo::rigplayer::Rig& rig)
{
    for (const auto& capture : rig.captures.captures)
        if (! capture.file.empty())
            return &capture;
    return nullptr;
}
} // namespace

void AmpProcessor::pushStateToRig()
{
    if (! capturedBlock.chainBuilt)
    {
        // The same list, in the same order, as the device parameter's choices.
        capturedBlock.packs = device::DeviceLibrary::scan (productName (product), capturedBlock.librarySlot, true);
        capturedBlock.chainBuilt = true;
        capturedBlock.rebuildChain();
    }

    if (auto* device = raw ("preamp_device"))
    {
        const int index = static_cast<int> (std::nearbyint (device->load()));
        if (index != capturedBlock.selectedIndex)
        {
            capturedBlock.select (index);
            loadSelectedDevice();
        }
    }
    capturedBlock.serveFit (&captureLoader);
}

void AmpProcessor::loadSelectedDevice()
{
    if (capturedBlock.pack == nullptr)
        return; // no device packs on this machine: the amp keeps what it plays
    const auto* rig = capturedBlock.loadedRig();
    const auto* capture = rig != nullptr ? startingCapture (*rig) : nullptr;
    if (capture == nullptr)
    {
        // A pack without a playable capture rig leaves the playing device in place.
        setCaptureStatus ("\"" + capturedBlock.selectedName + "\" has no capture to play.");
        return;
    }
    auto job = std::make_shared<CaptureBuild>();
    job->file = capturedBlock.pack->path;
    job->pack = capturedBlock.pack;
    job->member = juce::String::fromUTF8 (capture->file.c_str());
    job->selection = capturedBlock.generation;
    startCaptureJob (std::move (job));
}
} // namespace tonewell
