/*
 * Reports parameter changes to a control by two routes that share lastSeen: the listener at once
 * on the message thread, and the poller for changes made elsewhere. Both record the value before
 * calling back, so a change is not reported again by the next poll. Edits from the control go the
 * other way, as host notifications within gestures.
 */
#include "editor/PolledAttachment.h"

#include "editor/AttachmentPoller.h"

#include <juce_events/juce_events.h>

namespace tonewell
{
PolledAttachment::PolledAttachment (juce::RangedAudioParameter& p, std::function<void (float)> callback, juce::UndoManager* undo)
    : parameter (p), undoManager (undo), onChange (std::move (callback)), lastSeen (p.getValue())
{
    poller->add (*this);
    parameter.addListener (this);
}

PolledAttachment::~PolledAttachment()
{
    parameter.removeListener (this);
    poller->remove (*this);
}

void PolledAttachment::parameterValueChanged (int, float newValue)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;
    lastSeen = parameter.getValue();
    if (onChange != nullptr)
        onChange (parameter.convertFrom0to1 (newValue));
}

void PolledAttachment::sendInitialUpdate()
{
    lastSeen = parameter.getValue();
    if (onChange != nullptr)
        onChange (parameter.convertFrom0to1 (lastSeen));
}

void PolledAttachment::poll()
{
    const float now = parameter.getValue();
    if (now == lastSeen)
        return;
    // Stored before the callback: if onChange moves the parameter again, the newer value recorded
    // by that nested call stays.
    lastSeen = now;
    if (onChange != nullptr)
        onChange (parameter.convertFrom0to1 (now));
}

void PolledAttachment::setValueAsCompleteGesture (float newDenormalisedValue)
{
    sendIfChanged (newDenormalisedValue, true);
}

void PolledAttachment::beginGesture()
{
    // Starts a new undo transaction, so each gesture is undone separately.
    if (undoManager != nullptr)
        undoManager->beginNewTransaction();
    parameter.beginChangeGesture();
}

void PolledAttachment::setValueAsPartOfGesture (float newDenormalisedValue)
{
    sendIfChanged (newDenormalisedValue, false);
}

void PolledAttachment::endGesture()
{
    parameter.endChangeGesture();
}

void PolledAttachment::sendIfChanged (float newDenormalisedValue, bool asGesture)
{
    const float normalised = parameter.convertTo0to1 (newDenormalisedValue);
    // Compares normalised values, and returns before a gesture opens, so an unchanged value leaves
    // no empty gesture.
    if (parameter.getValue() == normalised)
        return;
    if (asGesture)
        beginGesture();
    parameter.setValueNotifyingHost (normalised);
    if (asGesture)
        endGesture();
}
} // namespace tonewell
