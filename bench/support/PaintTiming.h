#pragma once

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace tonewell::bench
{
// Paints `frames` frames of `component` with JUCE's software renderer, calling
// `freshen (frame)` and then `render (frame)` before each paint, and returns the
// milliseconds each frame took, sorted: the render and the paint are timed together (what a
// frame costs when the view behind the glass is drawn on the message thread), the freshen
// is not.
template <typename Freshen, typename Render>
std::vector<double> frameTimes (benchmark::State& state, juce::Component& component, int frames, Freshen freshen, Render render,
                                bool clearEachFrame = false)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true, juce::SoftwareImageType());
    std::vector<double> ms (static_cast<size_t> (frames));
    for (auto _ : state)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            freshen (frame);
            if (clearEachFrame)
                image.clear (image.getBounds());
            juce::Graphics g (image);
            const auto start = std::chrono::steady_clock::now();
            render (frame);
            component.paintEntireComponent (g, true);
            ms[static_cast<size_t> (frame)] = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
        }
        benchmark::DoNotOptimize (image.getPixelAt (5, 5));
    }
    std::sort (ms.begin(), ms.end());
    return ms;
}

// As frameTimes with nothing rendered: only the paint itself is timed.
template <typename Freshen>
std::vector<double> paintTimes (benchmark::State& state, juce::Component& component, int frames, Freshen freshen,
                                bool clearEachFrame = false)
{
    return frameTimes (state, component, frames, freshen, [] (int) {}, clearEachFrame);
}
} // namespace tonewell::bench
