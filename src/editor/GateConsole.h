#pragma once

#include "editor/GateLearner.h"
#include "editor/PolledAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>

namespace tonewell
{
// The GATE block's menu and its learner: ON, LEARN, three threshold presets, the decay
// character, where the gate mutes and (bass) RESET. Learn results become one short line
// for the learn overlay through `onStatus`. Message thread.
class GateConsole
{
public:
    GateConsole (juce::AudioProcessorValueTreeState& parameters, const std::atomic<float>& inputLevel);
    ~GateConsole();

    enum Ids
    {
        on = 20,
        learn = 5,
        soft = 2,
        medium = 3,
        hard = 4,
        decayNormal = 10,
        decayMetal = 11,
        mutesAtStart = 12,
        mutesAtEnd = 13,
        reset = 30
    };

    std::function<void()> onLearnStarted;
    std::function<void (const juce::String&)> onStatus;
    bool isBass = false;
    GateLearner learner;

    // The menu as it stands (built without showing it), and what a chosen id does.
    juce::PopupMenu buildMenu() const;
    void handle (int id, std::optional<float> bottom);
    void showMenu (juce::Point<int> screenPos, std::optional<float> bottom);

private:
    void set (PolledAttachment* attachment, float value);

    juce::RangedAudioParameter* gateOn;
    juce::RangedAudioParameter* threshold;
    juce::RangedAudioParameter* decay;
    juce::RangedAudioParameter* mutePos;
    std::unique_ptr<PolledAttachment> onAttachment, thresholdAttachment, decayAttachment, mutePosAttachment;

    JUCE_DECLARE_WEAK_REFERENCEABLE (GateConsole)
};

// The LIMIT block's menu: ON, three ceilings and (bass) RESET. Message thread.
namespace limitermenu
{
enum Ids
{
    on = 20,
    safety = 2,
    normal = 3,
    tight = 4,
    reset = 30
};

juce::PopupMenu build (juce::AudioProcessorValueTreeState& parameters, bool bass);
void handle (int id, juce::AudioProcessorValueTreeState& parameters);
// Shows the menu at a screen point; the choice acts while `owner` still exists.
void show (juce::AudioProcessorValueTreeState& parameters, bool bass, juce::Component* owner, juce::Point<int> screenPoint);
} // namespace limitermenu
} // namespace tonewell
