#include "processor/AmpProcessor.h"
#include "devices/CaptureSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

// The sweep position nearest to `target` among those the rig has captures for (the
// first of equally near positions wins); `target` itself when none is captured.
double nearestCapturedPosition (const vardo::rigplayer::RigPlayer& player, double target)
{
    double best = target;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const auto& capture : player.rig.captures.captures)
    {
        const auto setting = capture.settings.find (player.sweepName);
        int position = 0;
        if (setting == capture.settings.end() || ! vardo::rigplayer::numberOfText (setting->second, position))
            continue;
        const double distance = std::abs (position - target);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = position;
        }
    }
    return best;
}

// Floats that differ by no more than rounding count as the same setting.
bool sameSetting (float a, float b) noexcept
{
    if (! std::isfinite (a) || ! std::isfinite (b))
        return a == b;
    const float diff = std::fabs (a - b);
    return diff <= 1.17549435e-38f || diff <= std::max (std::fabs (a), std::fabs (b)) * 1.1920929e-07f;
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
        capturedBlock.onLoadsDone = [this] { playRigOnceLoaded(); };
        capturedBlock.playerLock = &captureControlLock;
    }

    bool selected = false;
    {
        // A host may prepare the player on its own thread while this tick runs.
        const std::lock_guard<std::mutex> hold (captureControlLock);
        if (auto* device = raw ("preamp_device"))
        {
            const int index = static_cast<int> (std::nearbyint (device->load()));
            if (index != capturedBlock.selectedIndex)
            {
                capturedBlock.select (index);
                appliedRigGain = -1.0f;
                appliedRigSmoothing = -1;
                selected = true;
            }
        }
        pushRigControls();
        capturedBlock.pump (&captureLoader);
    }
    if (selected)
        loadSelectedDevice();
    capturedBlock.serveFit (&captureLoader);
}

void AmpProcessor::pushRigControls()
{
    auto& player = capturedBlock.player;
    if (! player.rigLoaded)
        return;

    const auto* smoothing = raw ("preamp_smooth");
    const int smooth = smoothing != nullptr && smoothing->load() > 0.5f ? 1 : 0;
    if (smooth != appliedRigSmoothing)
    {
        appliedRigSmoothing = smooth;
        player.pickCenter = 0.5;
        player.pickSmoothing = smooth == 1 ? 1.0 : 0.0;
        player.update();
        appliedRigGain = -1.0f; // the gain goes again with the new smoothing
    }

    const auto* gain = raw ("preamp_gain");
    if (gain == nullptr || player.sweepName.empty())
        return;
    const float value = gain->load();
    if (sameSetting (value, appliedRigGain))
        return;
    appliedRigGain = value;
    double target = player.sweepSteps * std::clamp (static_cast<double> (value) / 10.0, 0.0, 1.0);
    if (smooth == 0)
        target = nearestCapturedPosition (player, target);
    player.setControlValue (player.sweepName, target);
}

void AmpProcessor::playRigOnceLoaded()
{
    // Every activation after the selection is one of the selected rig's models: loads of
    // an earlier rig are dropped by the player.
    if (rigSelected && capturedBlock.player.switchSequence.load() != rigSwitchesAtSelect)
    {
        rigAmp.setMode (dsp::RigAmpDevice::Mode::player);
        checkBypassWire();
    }
}

void AmpProcessor::loadSelectedDevice()
{
    if (capturedBlock.pack == nullptr)
        return; // no device packs on this machine: the amp keeps what it plays
    const auto* rig = capturedBlock.loadedRig();
    const auto* capture = rig != nullptr ? startingCapture (*rig) : nullptr;

    // The player now holds the new pack (or nothing playable): until it has loaded a model
    // of it, the capture that played last goes on.
    rigSelected = capture != nullptr;
    rigAmp.setMode (rigSelected ? dsp::RigAmpDevice::Mode::playerAside : dsp::RigAmpDevice::Mode::loose);
    rigSwitchesAtSelect = capturedBlock.player.switchSequence.load();
    checkBypassWire();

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
