#pragma once

namespace tonewell
{
// An editor that can be told its processor is going while it is still open. JUCE's VST3
// wrapper deletes the processor when the host ends the instance, and the editor only when
// the host lets go of its view, later; the timers of the editor run in between. Told in
// time, the editor lets go of every timer, feed, attachment and listener that reaches the
// processor, so that what is left of it touches nothing of the processor, neither on a
// timer nor when it is deleted at last.
class OutlivingEditor
{
public:
    // Message thread, from the processor's destructor while all of the processor lives.
    virtual void processorGoing() = 0;

protected:
    ~OutlivingEditor() = default;
};
} // namespace tonewell
