#pragma once

#include "solvane/world/CabinPicture.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tonewell::solvane
{
constexpr int cabinLayerCount = 13;
constexpr int cabinLightCount = 3;

// One finished cabin layer on its way from the loader thread to the GL thread. Crop and
// window boxes are inclusive, in source pixels; pixels (premultiplied RGBA, rows top first)
// belong to the loader until the hand-over slot is emptied.
struct LayerResult
{
    int light = 0;
    int layer = 0;
    int generation = 0;
    int width = 0;
    int height = 0;
    float scale = 0.0f;
    bool loaded = false;
    int cropX0 = 0, cropY0 = 0, cropX1 = -1, cropY1 = -1;
    int windowX0 = 0, windowY0 = 0, windowX1 = -1, windowY1 = -1;
    bool hasWindow = false;
    const std::uint8_t* pixels = nullptr;
};

// The picture name of a layer: "dashboard", "wheel", "front", "needle_compass", ...
const std::string& cabinLayerName (int layer);

// Layers that turn about the picture's centre (the wheel and the needles) keep a crop
// centred on the picture.
bool layerTurnsAboutCentre (int layer);

// Output pixels per source pixel for a request at scale (output pixels per stage pixel; the
// source is drawn at twice the stage).
float resampleFactor (float scale);

// Area-averaging weights: for each of n outputs over m inputs, its taps (input, weight).
struct Tap
{
    int index;
    double weight;
};
std::vector<std::vector<Tap>> areaWeights (int inputs, int outputs);

// Scans, crops and resamples a usable picture into out, filling the result's sizes, crop,
// window (layer 0 only) and pixels; the result is loaded even when nothing is opaque (then
// 0 x 0). False, with the result not loaded, when the output buffer cannot be mapped.
bool cropLayer (const CabinPicture& picture, int layer, float scale, MappedBytes& out, LayerResult& result);
} // namespace tonewell::solvane
