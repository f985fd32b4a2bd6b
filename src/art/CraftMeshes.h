#pragma once

#include "art/ArtSet.h"

#include <cstdint>
#include <vector>

// The Solvane world's craft: for each kind a mesh ("CBMESH1", little-endian: magic and a
// spare byte, vertex and index counts, 40-byte vertices, uint32 indices) and a description
// text (spin, hard and channel lines), plus the spinning parts' meshes, under craft/<kind>3d/.
namespace tonewell::art
{
struct MeshVertex
{
    float position[3];
    float normal[3];
    float u, v;               // root-to-tip share; animation channel plus phase
    std::uint8_t colour[3];
    std::uint8_t material;    // 0 matte, 1 metal, 2 glass, 3 lamp
};

// The mesh file's bytes.
juce::MemoryBlock meshBytes (const std::vector<MeshVertex>& vertices, const std::vector<std::uint32_t>& indices);

std::vector<ArtPiece> craftPieces();
} // namespace tonewell::art
