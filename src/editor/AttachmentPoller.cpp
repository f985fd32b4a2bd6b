#include "editor/AttachmentPoller.h"

#include "editor/PolledAttachment.h"

#include <algorithm>

namespace tonewell
{
AttachmentPoller::~AttachmentPoller()
{
    stopTimer();
}

void AttachmentPoller::add (PolledAttachment& attachment)
{
    members.push_back (&attachment);
    if (live++ == 0)
        startTimerHz (pollsPerSecond);
}

void AttachmentPoller::remove (PolledAttachment& attachment)
{
    const auto found = std::find (members.begin(), members.end(), &attachment);
    if (found == members.end())
        return;
    // A pass in progress walks by index: leave a hole and close it when the pass ends.
    if (depth > 0)
    {
        *found = nullptr;
        holes = true;
    }
    else
    {
        members.erase (found);
    }
    if (--live == 0)
        stopTimer();
}

void AttachmentPoller::pollAll()
{
    ++depth;
    // By index: a callback may add attachments (seen in this pass) or remove some (holes).
    for (std::size_t i = 0; i < members.size(); ++i)
        if (auto* attachment = members[i])
            attachment->poll();
    if (--depth == 0 && holes)
    {
        members.erase (std::remove (members.begin(), members.end(), nullptr), members.end());
        holes = false;
    }
}

void AttachmentPoller::timerCallback()
{
    pollAll();
}
} // namespace tonewell
