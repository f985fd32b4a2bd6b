#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstddef>
#include <memory>

// One lighting of the Solvane cabin decoded at one display scale, and the blends of lights
// the cabin paints. A built light never changes, so painters on several editors share it.
namespace tonewell::solvane
{
// The light sets: 0 the "clean" art, 1 the "dirty" art, 2 the lightning flash.
using Light = int;

struct CabinLayer
{
    juce::Image image;              // null when the art is missing or wholly transparent
    juce::Rectangle<float> area;    // stage units the pixels cover
};

struct CabinLight
{
    static constexpr int layerCount = 13;
    enum Index
    {
        dashboard = 0,
        wheel = 1,
        front = 2,
        glass = 3,
        firstNeedle = 4,
        drumNote = 11,
        drumSharp = 12
    };

    std::array<CabinLayer, layerCount> layers;
    float scale = 1.0f;

    const CabinLayer& operator[] (int i) const { return layers[(size_t) i]; }
    size_t memoryBytes() const;
};

// The art file of a layer in a set: "dashboard.webp" for set 0's dashboard, else
// base_clean, _dirty or _flash (the set limited to 0..2).
juce::String layerFile (const juce::String& base, Light set);
// The art base name and the stage rectangle of layer i.
juce::String layerBase (int i);
juce::Rectangle<float> layerRect (int i);

// Decodes one layer of WebP art drawn for `rect`: only its opaque part, no larger than
// `scale` stage pixels per unit. An eighth-size preview finds where the art inks; only that
// window (with a margin) is decoded at full size, into memory mapped for the purpose and
// returned to the system at once; a file is read mapped. Any thread; missing, damaged or
// animated art gives an empty layer.
CabinLayer loadLayer (const juce::File& file, juce::Rectangle<float> rect, float scale);
CabinLayer loadLayer (const juce::MemoryBlock& bytes, juce::Rectangle<float> rect, float scale);
CabinLayer loadLayer (const void* bytes, std::size_t size, juce::Rectangle<float> rect, float scale);
// The art folder's file of that name (the product's Faces folder or SOLVANE_ART_DIR).
juce::File artFile (const juce::String& name);
// A whole light of a set at a scale limited to 0.25..2. Any thread.
std::shared_ptr<const CabinLight> buildLight (Light set, float scale);

// The console's control art ("knob-drive.webp", "knob-tone.webp", "fader-cap.webp" and a
// fourth piece that stays empty), loaded on first use and kept for the process; a missing
// piece is null. Any thread.
struct ControlArt
{
    juce::Image drive, tone, faderCap, spare;
};
const ControlArt& controlArt();

// Blends: every byte ((256 - k) a + k b + 128) >> 8, k = round(256 t).
juce::Image mixImages (const juce::Image& a, const juce::Image& b, float t);
CabinLayer mixLayer (const CabinLayer& a, const CabinLayer& b, float t, float scale);
void mixLights (CabinLight& out, const CabinLight& a, const CabinLight& b, float scale, float t);
void copyLight (CabinLight& out, const CabinLight& in);
} // namespace tonewell::solvane
