#pragma once

namespace tonewell::dsp
{
// A host that runs a mono track through the plug-in's stereo input leaves the second
// input unfed: exact digital silence while the first carries the guitar (Ardour on a
// track without strict I/O, jalv with only input 1 cabled). A stereo guitar chain would
// then play on one side only. Until the second input has carried any sample, this gives it
// the first one's signal; from the first block in which it carries something it keeps its
// own, untouched: a stereo source plays as it comes in. A real input is never exact
// silence for a whole block while the other side plays; a source whose second side starts
// later than its first is heard to switch over once.
//
// Threads: reset with audio stopped; fill on the audio thread (no allocation, no lock).
class UnfedSideFill
{
public:
    void reset() noexcept { secondFed = false; }

    // Fills `second` from `first` while it is unfed; in place.
    void fill (const float* first, float* second, int n) noexcept;

    bool secondIsFed() const noexcept { return secondFed; }

private:
    bool secondFed = false;
};
} // namespace tonewell::dsp
