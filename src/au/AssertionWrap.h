#pragma once

namespace tonewell::au
{
// Logs, through JUCE's own assertion function, the assertions met in process calls since
// the last time (AssertionWrap.cpp). Off the audio thread: it builds the lines on the heap.
void logDeferredAssertions();
} // namespace tonewell::au
