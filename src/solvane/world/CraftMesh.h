#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tonewell::solvane
{
// A craft mesh file, little-endian: "CBMESH1", one spare byte, vertex count V, index count
// I (uint32 each), V vertices of 40 bytes (position, normal, u, v as float32; sRGB colour
// bytes; material byte; 4 unread bytes), I uint32 indices, three per triangle. Bytes after
// the indices are ignored.
struct CraftMesh
{
    static constexpr std::size_t headerBytes = 16;
    static constexpr std::size_t vertexBytes = 40;

    std::uint32_t vertexCount = 0;
    std::uint32_t indexCount = 0;
    float boundsMin[3] { 1e9f, 1e9f, 1e9f };   // kept when there are no vertices
    float boundsMax[3] { -1e9f, -1e9f, -1e9f };
    std::vector<std::uint8_t> vertices;        // the 40-byte records as read
    std::vector<std::uint32_t> indices;
    bool ok = false;
};

// Refuses (ok false, everything else empty) a file shorter than its counts say (sizes are
// taken in 64 bits, so huge counts cannot wrap), a wrong magic, or an index that names no
// vertex: the renderer draws these indices straight from the file.
CraftMesh readCraftMesh (const std::uint8_t* begin, const std::uint8_t* end);
} // namespace tonewell::solvane
