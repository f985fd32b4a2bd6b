#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace tonewell
{
class AttachmentPoller;

// Binds a control to a parameter as juce::ParameterAttachment does (same calls, same
// gestures and undo steps), but never acts on the audio thread: a host's automation runs
// there, and JUCE's attachment posts a message (a heap call) per move. A change made on the
// message thread calls `onChange` at once, as JUCE's does; a change made on any other
// thread is left alone there (the listener only sees it is not the message thread) and is
// found by the shared poller on the message thread, which calls `onChange` with the
// denormalised value when it differs from the last one seen.
// Made, used and destroyed on the message thread.
class PolledAttachment : private juce::AudioProcessorParameter::Listener
{
public:
    PolledAttachment (juce::RangedAudioParameter& parameter, std::function<void (float)> onChange, juce::UndoManager* undoManager = nullptr);
    ~PolledAttachment() override;

    // Calls `onChange` with the parameter's value now, changed or not.
    void sendInitialUpdate();

    // A user's change (denormalised), sent to the host only when it differs from the
    // parameter's value: in a gesture of its own, or inside begin/endGesture.
    void setValueAsCompleteGesture (float newDenormalisedValue);
    void beginGesture();
    void setValueAsPartOfGesture (float newDenormalisedValue);
    void endGesture();

    juce::RangedAudioParameter& getParameter() const noexcept { return parameter; }

    // The poller's look: calls `onChange` when the parameter moved since last seen.
    void poll();

private:
    // Any thread: acts on the message thread only, and there only.
    void parameterValueChanged (int, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void sendIfChanged (float newDenormalisedValue, bool asGesture);

    juce::RangedAudioParameter& parameter;
    juce::UndoManager* undoManager;
    std::function<void (float)> onChange;
    float lastSeen;
    juce::SharedResourcePointer<AttachmentPoller> poller;

    JUCE_DECLARE_NON_COPYABLE (PolledAttachment)
};
} // namespace tonewell
