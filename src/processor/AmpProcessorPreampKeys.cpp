// Device and tone-position keys. The device parameter is an index into this machine's
// device list and the tone parameters are fractions along a control's positions: both
// lose their meaning when packs are added, removed or updated. The state therefore also
// keeps the selected device's key and the label each tone control stands at, and maps
// them back onto the parameters after a restore or a rescan.
#include "processor/AmpProcessor.h"
#include "processor/SettingValues.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tonewell
{
namespace
{
constexpr int toneCount = 6;

const juce::Identifier deviceKeyId ("preamp_device_dev");

const std::array<juce::Identifier, toneCount> tonePositionIds = [] {
    std::array<juce::Identifier, toneCount> ids;
    for (int n = 1; n <= toneCount; ++n)
        ids[static_cast<size_t> (n - 1)] = juce::Identifier ("preamp_meas" + juce::String (n) + "_pos");
    return ids;
}();

juce::String keyOf (const device::DeviceLibrary::Pack& pack)
{
    return pack.title.isNotEmpty() ? pack.title : pack.name;
}

int indexOfKey (const juce::Array<device::DeviceLibrary::Pack>& packs, const juce::String& key)
{
    if (key.isEmpty())
        return -1;
    for (int i = 0; i < packs.size(); ++i)
        if (keyOf (packs.getReference (i)) == key)
            return i;
    return -1;
}

// The first position of a control with positions (no sweep) that has `label`, as a
// fraction 0..1 of the control's range; false when there is none.
bool fractionOfLabel (const std::vector<vardo::rigplayer::Section>& controls, int index, const juce::String& label,
                      float& fraction)
{
    if (index < 0 || index >= static_cast<int> (controls.size()))
        return false;
    const auto& control = controls[static_cast<size_t> (index)];
    if (control.sweep > 0 || control.positions.empty())
        return false;
    const auto count = control.positions.size();
    for (size_t j = 0; j < count; ++j)
    {
        if (juce::String::fromUTF8 (control.positions[j].value.c_str()) != label)
            continue;
        fraction = count > 1 ? static_cast<float> (static_cast<double> (j) / static_cast<double> (count - 1)) : 0.0f;
        return true;
    }
    return false;
}

// Parameter changes a settling pass makes, applied together at its end.
struct PendingChanges
{
    std::array<std::pair<juce::RangedAudioParameter*, float>, toneCount + 1> changes {};
    int count = 0;

    void add (juce::RangedAudioParameter* parameter, float normalised) { changes[static_cast<size_t> (count++)] = { parameter, normalised }; }
};
} // namespace

void AmpProcessor::cachePreampKeyParameters()
{
    preampDeviceParameter = parameters.getParameter ("preamp_device");
    preampDeviceValue = parameters.getRawParameterValue ("preamp_device");
    for (size_t i = 0; i < toneCount; ++i)
    {
        const auto id = "preamp_meas" + juce::String (static_cast<int> (i) + 1);
        preampToneParameters[i] = parameters.getParameter (id);
        preampToneValues[i] = parameters.getRawParameterValue (id);
    }
}

juce::String AmpProcessor::tonePositionLabel (const core::CapturedBlock& block, int index, float value)
{
    const auto controls = block.player.effectiveSections();
    if (index < 0 || index >= static_cast<int> (controls.size()))
        return {};
    const auto& control = controls[static_cast<size_t> (index)];
    if (control.sweep > 0 || control.positions.empty())
        return {};

    const auto last = static_cast<double> (control.positions.size() - 1);
    double position = std::nearbyint (static_cast<double> (value) * last);
    if (std::isnan (position))
        position = 0.0;
    position = std::clamp (position, 0.0, last);
    return juce::String::fromUTF8 (control.positions[static_cast<size_t> (position)].value.c_str());
}

juce::String AmpProcessor::preampKeyOf (const juce::String& parameterId)
{
    if (parameterId == "preamp_device")
        return deviceKeyId.toString();
    for (int n = 1; n <= toneCount; ++n)
        if (parameterId == "preamp_meas" + juce::String (n))
            return tonePositionIds[static_cast<size_t> (n - 1)].toString();
    return {};
}

bool AmpProcessor::storePreampKeys (bool rewrite)
{
    if (preampDeviceValue == nullptr)
        return false;
    const float device = preampDeviceValue->load();
    if (params::nearestInt (device) != capturedBlock.selectedIndex)
        return false;

    auto& state = parameters.state;
    if (capturedBlock.selectedName.isNotEmpty())
        state.setProperty (deviceKeyId, capturedBlock.selectedName, nullptr);
    else
        state.removeProperty (deviceKeyId, nullptr);
    lastDeviceValue = device;

    for (int i = 0; i < toneCount; ++i)
    {
        // Rewriting moves every label behind the other properties, as a fresh write would.
        if (rewrite && preampToneValues[static_cast<size_t> (i)] != nullptr)
            state.removeProperty (tonePositionIds[static_cast<size_t> (i)], nullptr);
        storeToneKey (i);
    }
    return true;
}

void AmpProcessor::storeToneKey (int index)
{
    auto* tone = preampToneValues[static_cast<size_t> (index)];
    if (tone == nullptr)
        return;
    const float value = tone->load();
    const auto& id = tonePositionIds[static_cast<size_t> (index)];
    const auto label = tonePositionLabel (capturedBlock, index, value);
    if (label.isNotEmpty())
        parameters.state.setProperty (id, label, nullptr);
    else
        parameters.state.removeProperty (id, nullptr);
    lastToneValues[static_cast<size_t> (index)] = value;
}

void AmpProcessor::syncPreampDevice()
{
    const float device = preampDeviceValue != nullptr ? preampDeviceValue->load() : lastDeviceValue;
    if (preampSettleTicks > 0 || ! preampKeysPrimed)
    {
        // While a restore settles the keys it brought are the truth: only note the values.
        lastDeviceValue = device;
        for (int i = 0; i < toneCount; ++i)
            if (auto* tone = preampToneValues[static_cast<size_t> (i)])
                lastToneValues[static_cast<size_t> (i)] = tone->load();
    }
    else if (params::sameSetting (device, lastDeviceValue))
    {
        lastDeviceValue = device;
        for (int i = 0; i < toneCount; ++i)
        {
            auto* tone = preampToneValues[static_cast<size_t> (i)];
            if (tone == nullptr)
                continue;
            const float value = tone->load();
            if (params::sameSetting (value, lastToneValues[static_cast<size_t> (i)]))
                lastToneValues[static_cast<size_t> (i)] = value;
            else
                storeToneKey (i);
        }
    }
    else
    {
        // The device moved: until the block has selected it this keeps failing, and the
        // next tick tries again.
        storePreampKeys (true);
    }
    preampKeysPrimed = true;
}

void AmpProcessor::settleRestoredPreamp()
{
    if (preampSettleTicks <= 0)
        return;
    --preampSettleTicks;

    PendingChanges pending;
    bool retry = false;
    bool settleTones = true;

    const auto savedKey = parameters.state.getProperty (deviceKeyId).toString();
    if (savedKey.isNotEmpty() && preampDeviceParameter != nullptr)
    {
        const float current = preampDeviceParameter->getValue();
        if (! params::sameSetting (current, lastDeviceNormal))
        {
            // The user picked a device after the restore: its keys replace the saved ones.
            if (storePreampKeys (true))
            {
                lastDeviceNormal = preampDeviceParameter->getValue();
            }
            else
            {
                retry = true;
                settleTones = false;
            }
        }
        else
        {
            const int index = indexOfKey (capturedBlock.packs, savedKey);
            const float highest = preampDeviceParameter->convertFrom0to1 (1.0f);
            // A device this machine lacks, or one the parameter cannot name, keeps the index.
            if (index < 0 || static_cast<float> (index) > highest)
            {
                settleTones = false;
            }
            else
            {
                const float wanted = preampDeviceParameter->convertTo0to1 (static_cast<float> (index));
                if (! params::sameSetting (current, wanted))
                {
                    pending.add (preampDeviceParameter, wanted);
                    lastDeviceNormal = wanted;
                }
                if (capturedBlock.selectedName != savedKey)
                {
                    // The saved device is not loaded yet.
                    retry = true;
                    settleTones = false;
                }
            }
        }
    }

    if (settleTones)
    {
        const bool rigLoaded = capturedBlock.player.rigLoaded;
        const auto controls = capturedBlock.player.effectiveSections();
        for (int i = 0; i < toneCount; ++i)
        {
            auto* tone = preampToneParameters[static_cast<size_t> (i)];
            const auto label = parameters.state.getProperty (tonePositionIds[static_cast<size_t> (i)]).toString();
            if (tone == nullptr || label.isEmpty())
                continue;

            auto& lastNormal = lastToneNormals[static_cast<size_t> (i)];
            const float current = tone->getValue();
            if (! params::sameSetting (current, lastNormal))
            {
                // Moved by the user after the restore: the new position is the truth.
                storeToneKey (i);
                lastNormal = tone->getValue();
                continue;
            }
            if (rigLoaded && tonePositionLabel (capturedBlock, i, current) == label)
                continue;

            float fraction = 0.0f;
            if (fractionOfLabel (controls, i, label, fraction))
            {
                if (! params::sameSetting (current, fraction))
                {
                    pending.add (tone, fraction);
                    lastNormal = tone->convertTo0to1 (tone->convertFrom0to1 (fraction));
                }
            }
            else if (! rigLoaded)
            {
                retry = true; // the labels can only be looked up once a rig is there
            }
        }
    }

    if (pending.count > 0)
    {
        workspace.beginEdit();
        for (int i = 0; i < pending.count; ++i)
        {
            const auto& [parameter, value] = pending.changes[static_cast<size_t> (i)];
            parameter->setValueNotifyingHost (value);
        }
        workspace.endEdit();
    }

    if (settleTones && ! retry)
        preampSettleTicks = 0;
}

void AmpProcessor::restorePreampDevice()
{
    const auto oldKey = capturedBlock.selectedName;
    const float device = preampDeviceValue != nullptr ? preampDeviceValue->load() : 0.0f;
    const int named = params::nearestInt (device);

    deviceRefusals.clearQuick();
    capturedBlock.packs = device::DeviceLibrary::scan (productName (product), capturedBlock.librarySlot, true, &deviceRefusals);
    const int moved = indexOfKey (capturedBlock.packs, oldKey);
    selectPreampDevice (moved >= 0 ? moved : named);

    // The parameter follows the device to its new index, when it can name that index.
    const bool follow = preampDeviceParameter != nullptr && moved >= 0 && moved != named
                        && static_cast<float> (moved) <= preampDeviceParameter->convertFrom0to1 (1.0f);
    const bool needKeys = ! parameters.state.hasProperty (deviceKeyId) && capturedBlock.selectedName.isNotEmpty();
    if (follow || needKeys)
    {
        workspace.beginEdit();
        if (follow)
            preampDeviceParameter->setValueNotifyingHost (preampDeviceParameter->convertTo0to1 (static_cast<float> (moved)));
        if (needKeys)
            storePreampKeys (false);
        workspace.endEdit();
    }

    // A restored device that this scan brought (back) is settled over the next ticks.
    const auto savedKey = parameters.state.getProperty (deviceKeyId).toString();
    if (savedKey.isNotEmpty() && savedKey != capturedBlock.selectedName && indexOfKey (capturedBlock.packs, savedKey) >= 0)
        postApply();
}

void AmpProcessor::selectPreampDevice (int index)
{
    {
        // A host may prepare the player on its own thread meanwhile.
        const std::lock_guard<std::mutex> hold (captureControlLock);
        capturedBlock.select (deviceWithheld.isNotEmpty() ? core::CapturedBlock::noPack : index);
    }
    loadSelectedDevice();
}
} // namespace tonewell
