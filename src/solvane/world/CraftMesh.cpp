/*
 * Checks a craft mesh file and unpacks it into vertex records, indices and bounds. Header, size
 * and indices are tested in that order before the result is filled in, so a refused file comes
 * back as the default mesh. Counts, indices and positions are put together byte by byte, whatever
 * the machine's byte order or the buffer's alignment.
 */
#include "solvane/world/CraftMesh.h"

#include <algorithm>
#include <cstring>

namespace tonewell::solvane
{
namespace
{
std::uint32_t readU32 (const std::uint8_t* p)
{
    return (std::uint32_t) p[0] | ((std::uint32_t) p[1] << 8) | ((std::uint32_t) p[2] << 16) | ((std::uint32_t) p[3] << 24);
}

float readF32 (const std::uint8_t* p)
{
    const std::uint32_t bits = readU32 (p);
    float f;
    std::memcpy (&f, &bits, sizeof f);
    return f;
}
} // namespace

CraftMesh readCraftMesh (const std::uint8_t* begin, const std::uint8_t* end)
{
    CraftMesh mesh;
    if (begin == nullptr || end < begin)
        return mesh;
    const auto size = (std::uint64_t) (end - begin);
    // The size test must come first: it keeps memcmp and the two count reads inside the buffer.
    if (size < CraftMesh::headerBytes || std::memcmp (begin, "CBMESH1", 7) != 0)
        return mesh;
    const std::uint32_t v = readU32 (begin + 8);
    const std::uint32_t i = readU32 (begin + 12);
    // In 64 bits: 40 V + 4 I cannot wrap around to a small number.
    const std::uint64_t needed = CraftMesh::headerBytes + CraftMesh::vertexBytes * (std::uint64_t) v + 4u * (std::uint64_t) i;
    if (size < needed)
        return mesh;

    // With V = 3 and I = 3 the file needs 16 + 120 + 12 = 148 bytes and the indices begin at byte
    // 136.
    const std::uint8_t* indexBlock = begin + CraftMesh::headerBytes + CraftMesh::vertexBytes * (std::size_t) v;
    std::vector<std::uint32_t> indices (i);
    for (std::uint32_t k = 0; k < i; ++k)
    {
        indices[k] = readU32 (indexBlock + 4u * k);
        if (indices[k] >= v)
            return mesh; // would be drawn from outside the vertex buffer
    }

    mesh.vertexCount = v;
    mesh.indexCount = i;
    mesh.vertices.assign (begin + CraftMesh::headerBytes, indexBlock);
    mesh.indices = std::move (indices);
    for (std::uint32_t k = 0; k < v; ++k)
    {
        const std::uint8_t* record = begin + CraftMesh::headerBytes + CraftMesh::vertexBytes * (std::size_t) k;
        for (int axis = 0; axis < 3; ++axis)
        {
            const float p = readF32 (record + 4 * axis);
            // The argument order matters: with the old bound first, a NaN position leaves the
            // bound as it was.
            mesh.boundsMin[axis] = std::min (mesh.boundsMin[axis], p);
            mesh.boundsMax[axis] = std::max (mesh.boundsMax[axis], p);
        }
    }
    mesh.ok = true;
    return mesh;
}
} // namespace tonewell::solvane
