#include "processor/AmpProcessor.h"
#include "devices/CaptureSearch.h"
#include "processor/SettingValues.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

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

// The sweep positions the rig has captures for at its current selector settings, ascending.
std::vector<double> sweepTable (const vardo::rigplayer::RigPlayer& player)
{
    std::vector<double> table;
    table.reserve (player.pair.entries.size());
    for (const auto& entry : player.pair.entries)
        table.push_back (entry.position);
    return table;
}

// The captured position nearest to `target` (the first of equally near positions wins);
// `target` itself when none is captured.
double nearestCapturedPosition (const std::vector<double>& table, double target)
{
    double best = target;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const double position : table)
    {
        const double distance = std::abs (position - target);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = position;
        }
    }
    return best;
}

// Where the built-in boost takes the gain: two captured steps up the sweep, and 3 dB of
// level for every step the sweep cannot take.
struct BoostedGain
{
    double position;
    float db;
};

BoostedGain walkBoost (const std::vector<double>& p, double target)
{
    const int n = static_cast<int> (p.size());
    if (n <= 1)
        return { n == 1 ? p[0] : target, 6.0f };

    // Fractional index of the target in the table.
    double q = n - 1;
    if (p[1] > target)
        q = (target - p[0]) / (p[1] - p[0]);
    else
        for (int i = 1; i <= n - 2; ++i)
            if (p[(size_t) i + 1] > target)
            {
                q = i + (target - p[(size_t) i]) / (p[(size_t) i + 1] - p[(size_t) i]);
                break;
            }

    const double w = q + 2.0;
    if (w >= n - 1)
        return { p[(size_t) n - 1], static_cast<float> ((w - (n - 1)) * 3.0) };
    if (w < 0.0)
        return { p[0] + w * (p[1] - p[0]), 0.0f };
    const int k = static_cast<int> (std::floor (w));
    return { p[(size_t) k] + (w - k) * (p[(size_t) k + 1] - p[(size_t) k]), 0.0f };
}

bool namedBoost (const juce::String& name)
{
    return name.trim().equalsIgnoreCase ("boost");
}

// Which of the first two selectors is the device's boost switch; -1 when neither.
int boostSlotOf (const juce::Array<core::CapturedBlock::SelectorChoice>& choices)
{
    if (! choices.isEmpty() && namedBoost (choices.getReference (0).name))
        return 0;
    if (choices.size() > 1 && namedBoost (choices.getReference (1).name))
        return 1;
    return -1;
}

// The device parameters as the rig sees them.
struct RigSettings
{
    int selectors[2] = { 0, 0 };
    bool smooth = false;
    float gain = 5.0f;
    bool builtInBoost = false;
    bool universalEq = false;
    float measures[6] = {};
};

void pushSelectors (core::CapturedBlock& block, const juce::Array<core::CapturedBlock::SelectorChoice>& choices,
                    const RigSettings& settings)
{
    for (int i = 0; i < 2 && i < choices.size(); ++i)
    {
        const auto& choice = choices.getReference (i);
        const int index = std::clamp (settings.selectors[i], 0, std::max (0, choice.values.size() - 1));
        if (index == block.lastSelector[i])
            continue;
        block.lastSelector[i] = index;
        block.player.setControlLabel (choice.name.toStdString(), choice.values[index].toStdString());
    }
}

void pushSmoothing (core::CapturedBlock& block, bool smooth)
{
    if (smooth == block.lastSmooth)
        return;
    block.lastSmooth = smooth;
    auto& player = block.player;
    player.pickCenter = 0.5;
    player.pickSmoothing = smooth ? 1.0 : 0.0;
    if (player.rigLoaded)
        player.update();
    block.lastGain = -1.0f; // the gain goes again with the new smoothing
}

// The amp stage's level and extra gain in front of the device, which the audio thread
// ramps to.
struct StageGains
{
    dsp::AmpLevelGain& level;
    dsp::AmpOffsetGain& offset;
};

// With a sweep the knob moves along the captured gain positions; without one it is an
// output level from -20 dB to +20 dB, 0 dB at 5.
void pushGain (core::CapturedBlock& block, StageGains gains, const RigSettings& settings)
{
    auto& player = block.player;
    if (! player.rigLoaded)
    {
        gains.offset.setDb (0.0f);
        return;
    }
    if (player.sweepName.empty())
    {
        const float db = (settings.gain - 5.0f) * 4.0f;
        gains.level.setTarget (db > -100.0f ? std::pow (10.0f, db * 0.05f) : 0.0f);
        gains.offset.setDb (settings.builtInBoost ? 6.0f : 0.0f);
        return;
    }

    gains.level.setTarget (1.0f);
    if (params::sameSetting (settings.gain, block.lastGain) && settings.builtInBoost == block.lastBoostOn)
        return;
    block.lastGain = settings.gain;
    block.lastBoostOn = settings.builtInBoost;

    double target = player.sweepSteps * std::clamp (static_cast<double> (settings.gain) / 10.0, 0.0, 1.0);
    const auto table = sweepTable (player);
    if (! settings.smooth)
        target = nearestCapturedPosition (table, target);
    if (settings.builtInBoost)
    {
        const auto boosted = walkBoost (table, target);
        target = boosted.position;
        gains.offset.setDb (boosted.db);
    }
    else
        gains.offset.setDb (0.0f);
    block.lastSweepValue = target;
    player.setControlValue (player.sweepName, target);
}

void pushToneControls (core::CapturedBlock& block, const RigSettings& settings)
{
    auto& player = block.player;
    if (block.sectionsAtReference || ! player.rigLoaded)
        return;
    bool changed = false;
    for (size_t i = 0; i < 6; ++i)
        changed = changed || ! params::sameSetting (settings.measures[i], block.lastMeasure[i]);
    if (! changed)
        return; // nothing to send: spare the copy of the sections
    const auto sections = player.effectiveSections();
    for (size_t i = 0; i < 6 && i < sections.size(); ++i)
    {
        const float value = settings.measures[i];
        if (params::sameSetting (value, block.lastMeasure[i]))
            continue;
        block.lastMeasure[i] = value;
        const auto& section = sections[i];
        const double share = std::clamp (static_cast<double> (value), 0.0, 1.0);
        if (section.sweep > 0)
            player.setControlValue (section.name, section.sweep * share);
        else if (! section.positions.empty())
        {
            const int last = static_cast<int> (section.positions.size()) - 1;
            const int index = std::clamp (params::nearestInt (value * static_cast<float> (last)), 0, last);
            player.setControlLabel (section.name, section.positions[(size_t) index].value);
        }
    }
}

void pushEqMode (core::CapturedBlock& block, bool universal)
{
    if (universal == block.sectionsAtReference)
        return;
    block.sectionsAtReference = universal;
    if (universal)
        block.reapplySections();
    else
        std::fill (std::begin (block.lastMeasure), std::end (block.lastMeasure), -1.0f); // all tones go again
}

bool onMessageThread()
{
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    return messages == nullptr || messages->isThisTheMessageThread();
}
} // namespace

void AmpProcessor::pushStateToRig()
{
    if (! capturedBlock.chainBuilt)
    {
        // The device list was scanned by restorePreampDevice at construction.
        capturedBlock.chainBuilt = true;
        capturedBlock.rebuildChain();
        // The block hands its loads and measurements back on the message thread, which
        // may run while a host deletes the processor on its own thread.
        capturedBlock.handBackRunner = [gate = handBackGate] (const std::function<void()>& work) { gate->run (work); };
        capturedBlock.onLoadsDone = [this, gate = handBackGate] { gate->run ([this] { playRigOnceLoaded(); }); };
        capturedBlock.playerLock = &captureControlLock;
    }

    bool selected = false;
    {
        // A host may prepare the player on its own thread while this tick runs.
        const std::lock_guard<std::mutex> hold (captureControlLock);
        if (auto* device = raw ("preamp_device"))
        {
            const int index = deviceWithheld.isNotEmpty() ? core::CapturedBlock::noPack : params::nearestInt (device->load());
            if (index != capturedBlock.selectedIndex)
            {
                capturedBlock.select (index);
                selected = true;
            }
        }
        pushRigControls();
        capturedBlock.collectGarbage();
        capturedBlock.pump (&captureLoader);
    }
    if (selected)
        loadSelectedDevice();
    capturedBlock.serveFit (&captureLoader);
    if (raw ("amp_blend_wet") != nullptr && onMessageThread())
        syncCapturedBlock();
}

void AmpProcessor::pushRigControls()
{
    const auto plain = [this] (const juce::String& id, float fallback)
    {
        const auto* value = raw (id.toRawUTF8());
        return value != nullptr ? value->load() : fallback;
    };

    RigSettings settings;
    for (int i = 0; i < 2; ++i)
        settings.selectors[i] = params::nearestInt (plain (core::CapturedBlock::selParamId ("preamp", i), 0.0f));
    settings.smooth = plain ("preamp_smooth", 0.0f) > 0.5f;
    settings.gain = plain ("preamp_gain", 5.0f);
    for (int i = 0; i < 6; ++i)
        settings.measures[i] = plain ("preamp_meas" + juce::String (i + 1), 0.0f);

    // The selector controls stay the same for the whole pass: the pack was selected above.
    const auto choices = capturedBlock.selectorChoices();
    const int slot = boostSlotOf (choices);
    boostSlot.store (slot);
    settings.builtInBoost = slot == -1 && plain ("preamp_boost", 0.0f) > 0.5f && ! product.bass();
    settings.universalEq = product.bass() ? ! capturedBlock.hasNativeTone : params::nearestInt (plain ("preamp_eq_mode", 0.0f)) == 1;

    pushEqMode (capturedBlock, settings.universalEq);
    pushSelectors (capturedBlock, choices, settings);
    pushSmoothing (capturedBlock, settings.smooth);
    pushGain (capturedBlock, { ampLevelGain, ampOffsetGain }, settings);
    pushToneControls (capturedBlock, settings);
}

void AmpProcessor::syncCapturedBlock()
{
    const std::lock_guard<std::mutex> hold (blendLock);
    const auto* wetParameter = raw ("amp_blend_wet");
    const auto* hzParameter = raw ("amp_blend_hz");
    float wet = wetParameter != nullptr ? wetParameter->load() : 1.0f;
    if (engine != nullptr)
        if (const auto forced = engine->blendOverride())
            wet = *forced;
    const float hz = product.fullBandBlend ? 20000.0f : (hzParameter != nullptr ? hzParameter->load() : 150.0f);

    auto& block = capturedBlock;
    auto& clean = block.player.clean;
    const float dry = 1.0f - wet;
    if (dry != block.lastBlendDry)
    {
        block.lastBlendDry = dry;
        if (std::isfinite (dry))
            clean.dry.store (std::clamp (dry, 0.0f, 1.0f));
    }
    if (hz != block.lastBlendHz)
    {
        block.lastBlendHz = hz;
        if (std::isfinite (hz))
            clean.hz.store (hz >= 20000.0f ? 20000.0f : (hz < 20.0f ? 20.0f : std::min (hz, 2000.0f)));
    }
}

void AmpProcessor::playRigOnceLoaded()
{
    // Every activation after the selection is one of the selected rig's models: loads of
    // an earlier rig are dropped by the player.
    if (! rigSelected || capturedBlock.player.switchSequence.load() == rigSwitchesAtSelect)
        return;
    if (rigAmp.requestedMode() != dsp::RigAmpDevice::Mode::player)
    {
        // The stage fades over as soon as the player sounds.
        rigAmp.setMode (dsp::RigAmpDevice::Mode::player);
        setCaptureStatus ({});
    }
    holdPlayedModel();
    checkBypassWire();
}

void AmpProcessor::holdPlayedModel()
{
    // The loose device keeps a copy of the model the player took last: the player empties
    // when another pack is selected, and the copy plays on until that pack sounds. It is
    // built from the bytes the player already read, at the player's gains, so the pack
    // keeps its level across the change.
    auto& player = capturedBlock.player;
    const auto id = player.switchModel.load();
    if (id == 0 || id > player.modelFiles.size() || looseTakeoverPending)
        return;
    if (id == heldModel && heldSelection == capturedBlock.generation)
        return;
    const auto& file = player.modelFiles[static_cast<size_t> (id - 1)];
    if (file.bytes == nullptr || file.bytes->empty())
        return;
    heldModel = id;
    heldSelection = capturedBlock.generation;

    auto job = std::make_shared<CaptureBuild>();
    job->held = file.bytes;
    job->selection = capturedBlock.generation;
    const int slot = player.switchSlot.load() & 1;
    const float slotGain = player.levelComp.load() ? player.slotGain[slot].load() : 1.0f;
    job->gainBefore = player.inputGain.load() * player.offsetGain.load() * slotGain;
    job->gainAfter = player.outputGain.load();
    startCaptureJob (std::move (job));
}

void AmpProcessor::rigLoadFailed (const juce::String& file, const juce::String& problem)
{
    // A capture loaded by hand since then plays instead: the pack's loads no longer matter.
    if (! rigSelected)
        return;
    setCaptureStatus ("\"" + file + "\" was not loaded: " + problem);
    // Nothing of the new pack plays yet: it is refused and the device that played goes on.
    if (rigAmp.requestedMode() == dsp::RigAmpDevice::Mode::playerAside)
    {
        rigSelected = false;
        rigAmp.setMode (dsp::RigAmpDevice::Mode::loose);
    }
}

void AmpProcessor::withholdDevice (const juce::String& reason)
{
    if (reason == deviceWithheld)
        return;
    const bool wasWithheld = deviceWithheld.isNotEmpty();
    deviceWithheld = reason;
    // The next state push selects no pack, or the parameter's pack again.
    if (reason.isNotEmpty())
        setCaptureStatus (reason);
    else if (wasWithheld)
        setCaptureStatus ({});
}

void AmpProcessor::playWithoutDevice()
{
    // The stage sounds as with no pack installed: the loose side without a capture, at
    // unity, so the stand-in alone. The player is empty; fading from it goes to that
    // sound. Copies of an earlier pack's model still being built stay out.
    looseTakeoverPending = false;
    rigSelected = false;
    heldModel = 0;
    heldTakenSelection = capturedBlock.generation + 1;
    rigAmp.setLooseSettling (false);
    rigAmp.setLooseGains (1.0f, 1.0f);
    capturedAmp.disengage();
    rigAmp.setMode (dsp::RigAmpDevice::Mode::loose);
    checkBypassWire();
    setCaptureStatus (deviceWithheld);
}

void AmpProcessor::loadSelectedDevice()
{
    if (capturedBlock.selectedIndex == core::CapturedBlock::noPack)
    {
        playWithoutDevice();
        return;
    }
    if (capturedBlock.pack == nullptr)
        return; // no device packs on this machine: the amp keeps what it plays
    const auto* rig = capturedBlock.loadedRig();
    const bool playable = rig != nullptr && startingCapture (*rig) != nullptr;

    // The player now holds the new pack (or nothing playable): it loads the models it
    // needs as it runs beside the device that played, which goes on until the player
    // sounds (or the pack turns out to be unplayable).
    capturedBlock.onLoadFailed = [this, gate = handBackGate] (const juce::String& file, const juce::String& problem)
    { gate->run ([&] { rigLoadFailed (file, problem); }); };
    looseTakeoverPending = false;
    rigSelected = playable;
    rigAmp.setMode (playable ? dsp::RigAmpDevice::Mode::playerAside : dsp::RigAmpDevice::Mode::loose);
    rigSwitchesAtSelect = capturedBlock.player.switchSequence.load();
    checkBypassWire();

    if (! playable)
        setCaptureStatus ("\"" + capturedBlock.selectedName + "\" has no capture to play.");
}
} // namespace tonewell
