#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace tonewell::solvane
{
// A still layer of the cabin rendered once into an image of the whole stage at the screen's
// pixel density, then copied (not resampled) into every repaint's clip, only where it holds
// ink. It is drawn again only when the physical scale or the caller's key changes, or after
// clear(). Message thread.
class StageCache
{
public:
    // An opaque cache is an RGB image, copied rather than blended; its painter fills every pixel.
    explicit StageCache (bool opaque = false) : opaque (opaque) {}

    // Paints `painter` (in stage units) through the cache into g, whose transform maps stage
    // units to screen pixels.
    void draw (juce::Graphics& g, std::uint64_t key, const std::function<void (juce::Graphics&)>& painter);
    void clear();
    const juce::Image& image() const noexcept { return cached; }

private:
    // Finds where `cached` holds ink: bands of rows split into runs of columns with ink, so
    // clear stretches cost nothing to blend.
    void findInk();

    bool opaque;
    juce::Image cached;
    std::vector<juce::Rectangle<int>> inked;
    float cachedScale = 0.0f;
    std::uint64_t cachedKey = 0;
};

// Mixes v into a running key.
std::uint64_t mixKey (std::uint64_t key, std::uint64_t v);
} // namespace tonewell::solvane
