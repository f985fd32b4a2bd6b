#pragma once

#include <juce_events/juce_events.h>

#include <vector>

namespace tonewell
{
class PolledAttachment;

// The one timer that brings every polled attachment of this library up to date, at the
// rate the editors repaint. Attachments join and leave it while they live (held through
// a SharedResourcePointer, so it goes with the last of them). Message thread only: nothing
// of it ever runs on the audio thread, whatever thread moves a parameter.
class AttachmentPoller : private juce::Timer
{
public:
    static constexpr int pollsPerSecond = 30;

    AttachmentPoller() = default;
    ~AttachmentPoller() override;

    void add (PolledAttachment& attachment);
    void remove (PolledAttachment& attachment);

    // Lets every attachment see its parameter now. Safe from inside an attachment's
    // callback, including one that adds or removes attachments.
    void pollAll();

private:
    void timerCallback() override;

    std::vector<PolledAttachment*> members;
    std::size_t live = 0;
    int depth = 0;
    bool holes = false;

    JUCE_DECLARE_NON_COPYABLE (AttachmentPoller)
};
} // namespace tonewell
