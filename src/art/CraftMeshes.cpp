/*
 * Builds the craft's meshes and description texts in code. craftPieces lists each file with a
 * function that makes its bytes on demand: a mesh function starts an empty builder, adds solids to
 * it and lets meshBytes lay out the result. The solids of a mesh share one vertex list and one
 * index list, so each solid notes the vertex count before it adds its own and counts its indices
 * from there. The spin lines name the spinning meshes by file name, so the two must change
 * together.
 */
#include "art/CraftMeshes.h"

#include <cmath>
#include <cstring>

namespace tonewell::art
{
namespace
{
constexpr float pi = 3.14159265358979f;

struct Colour3
{
    std::uint8_t r, g, b;
};

// Builds a mesh from simple solids.
class MeshBuilder
{
public:
    // A stretched sphere (or its upper half), lit normals.
    void ellipsoid (float cx, float cy, float cz, float rx, float ry, float rz, int rings, int segments, Colour3 colour,
                    std::uint8_t material, bool upperHalf = false, float channel = 0)
    {
        // Writes rings + 1 rows of segments + 1 vertices. The last column lies on the first but
        // needs its own vertices, because its v differs.
        const auto first = (std::uint32_t) vertices.size();
        const int ringCount = rings;
        for (int i = 0; i <= ringCount; ++i)
        {
            // Runs from the top pole down to the bottom one, or only to the equator for the upper
            // half, which stays open underneath.
            const float polar = (upperHalf ? 0.5f : 1.0f) * pi * (float) i / (float) ringCount;
            for (int j = 0; j <= segments; ++j)
            {
                const float azimuth = 2 * pi * (float) j / (float) segments;
                const float nx = std::sin (polar) * std::cos (azimuth), ny = std::cos (polar), nz = std::sin (polar) * std::sin (azimuth);
                // Dividing by the radii keeps the normal at right angles to a stretched surface;
                // the plain direction would fit only a sphere. In v the whole part is the channel
                // and the fraction the phase. Dividing by segments + 1 keeps the fraction below 1:
                // 16 segments on channel 4 end at 4 + 16/17, about 4.94, short of channel 5.
                add ({ cx + rx * nx, cy + ry * ny, cz + rz * nz }, normalised ({ nx / rx, ny / ry, nz / rz }), 0,
                     channel + (float) j / (float) (segments + 1), colour, material);
            }
        }
        grid (first, ringCount, segments);
    }

    // Sizes are full widths about the centre: a height of 8 at cy -22 spans -26 to -18. Each face
    // has four vertices of its own, 24 in all, since a corner belongs to three faces with three
    // different normals.
    void box (float cx, float cy, float cz, float sx, float sy, float sz, Colour3 colour, std::uint8_t material)
    {
        const float axes[6][3] = { { 1, 0, 0 }, { -1, 0, 0 }, { 0, 1, 0 }, { 0, -1, 0 }, { 0, 0, 1 }, { 0, 0, -1 } };
        for (const auto& n : axes)
        {
            const auto first = (std::uint32_t) vertices.size();
            // Two axes across the face.
            const float a[3] = { n[1] != 0 || n[2] != 0 ? 1.0f : 0.0f, n[0] != 0 ? 1.0f : 0.0f, 0 };
            // The cross product of n and a, at right angles to both. For the top face n is (0, 1,
            // 0), a is (1, 0, 0) and b is (0, 0, -1).
            const float b[3] = { n[1] * a[2] - n[2] * a[1], n[2] * a[0] - n[0] * a[2], n[0] * a[1] - n[1] * a[0] };
            for (int k = 0; k < 4; ++k)
            {
                // k walks round the face: (-1, -1), (1, -1), (1, 1), (-1, 1). The indices below
                // rely on this order to split the face along the diagonal from corner 0 to corner
                // 2.
                const float su = (k == 1 || k == 2) ? 1.0f : -1.0f, sv = k >= 2 ? 1.0f : -1.0f;
                const Point p { cx + 0.5f * sx * (n[0] + su * a[0] + sv * b[0]), cy + 0.5f * sy * (n[1] + su * a[1] + sv * b[1]),
                                cz + 0.5f * sz * (n[2] + su * a[2] + sv * b[2]) };
                add (p, { n[0], n[1], n[2] }, 0, 0, colour, material);
            }
            indices.insert (indices.end(), { first, first + 1, first + 2, first, first + 2, first + 3 });
        }
    }

    // A hanging strand: a thin ribbon from the root downwards, u from 0 at the root to 1 at the tip.
    void strand (float x, float y, float z, float length, float width, float channel, float phase, Colour3 colour)
    {
        // Nine pairs of vertices make eight quads. phase must stay below 1, or v would spill into
        // the next channel.
        const auto first = (std::uint32_t) vertices.size();
        const int steps = 8;
        for (int i = 0; i <= steps; ++i)
        {
            const float t = (float) i / (float) steps;
            // Tapers to a fifth: a width of 1.4 at the root is 0.28 at the tip.
            const float half = width * (1.0f - 0.8f * t) * 0.5f;
            add ({ x - half, y - length * t, z }, { 0, 0, 1 }, t, channel + phase, colour, 0);
            add ({ x + half, y - length * t, z }, { 0, 0, 1 }, t, channel + phase, colour, 0);
        }
        for (std::uint32_t i = 0; i < (std::uint32_t) steps; ++i)
        {
            const auto a = first + 2 * i;
            indices.insert (indices.end(), { a, a + 1, a + 3, a, a + 3, a + 2 });
        }
    }

    // A flat rotor of blades about the z axis through the origin.
    void rotor (int blades, float radius, float chord, Colour3 colour)
    {
        // Each blade is one quad that starts at the axis, so the blades overlap there. It narrows
        // from the full chord to 0.6 of it, and its tip corners sit 0.05 to either side of the
        // plane for a slight twist. (pc, ps) points across the blade.
        for (int k = 0; k < blades; ++k)
        {
            const float angle = 2 * pi * (float) k / (float) blades;
            const auto first = (std::uint32_t) vertices.size();
            const float c = std::cos (angle), s = std::sin (angle), pc = -s, ps = c;
            const Point corners[] = { { pc * chord * 0.5f, ps * chord * 0.5f, 0 }, { c * radius + pc * chord * 0.3f, s * radius + ps * chord * 0.3f, 0.05f },
                                      { c * radius - pc * chord * 0.3f, s * radius - ps * chord * 0.3f, -0.05f }, { -pc * chord * 0.5f, -ps * chord * 0.5f, 0 } };
            for (const auto& p : corners)
                add (p, { 0, 0, 1 }, 0, 0, colour, 1);
            indices.insert (indices.end(), { first, first + 1, first + 2, first, first + 2, first + 3 });
        }
    }

    juce::MemoryBlock bytes() const { return meshBytes (vertices, indices); }

private:
    struct Point
    {
        float x, y, z;
    };

    static Point normalised (Point p)
    {
        const float length = std::sqrt (p.x * p.x + p.y * p.y + p.z * p.z);
        // A zero vector has no direction; it becomes straight up instead of a division by zero.
        return length > 0 ? Point { p.x / length, p.y / length, p.z / length } : Point { 0, 1, 0 };
    }

    void add (Point p, Point n, float u, float v, Colour3 colour, std::uint8_t material)
    {
        vertices.push_back ({ { p.x, p.y, p.z }, { n.x, n.y, n.z }, u, v, { colour.r, colour.g, colour.b }, material });
    }

    // Expects (rows + 1) x (columns + 1) vertices, stored row by row from first. With first 0 and
    // 20 columns the stride is 21, so row 1, column 2 has a = 23 and b = 44 and gives the
    // triangles 23, 44, 24 and 24, 44, 45.
    void grid (std::uint32_t first, int rows, int columns)
    {
        const auto stride = (std::uint32_t) columns + 1;
        for (std::uint32_t i = 0; i < (std::uint32_t) rows; ++i)
            for (std::uint32_t j = 0; j < (std::uint32_t) columns; ++j)
            {
                const auto a = first + i * stride + j, b = a + stride;
                indices.insert (indices.end(), { a, b, a + 1, a + 1, b, b + 1 });
            }
    }

    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

constexpr Colour3 hull { 214, 206, 190 }, fittingBrass { 201, 160, 88 }, rust { 150, 82, 48 }, glassTint { 160, 220, 200 },
    lamp { 255, 196, 120 }, jelly { 170, 140, 230 }, acid { 170, 220, 60 }, dark { 60, 56, 64 };

juce::MemoryBlock text (const char* content)
{
    return juce::MemoryBlock (content, std::strlen (content));
}

// build runs on a new builder at each call, so asking twice gives the same bytes. The picture slot
// stays empty, which sends the piece down the bytes path in writeProductArt.
ArtPiece meshPiece (const juce::String& path, std::function<void (MeshBuilder&)> build)
{
    return { path, {}, [build]
             {
                 MeshBuilder builder;
                 build (builder);
                 return builder.bytes();
             } };
}
} // namespace

// The header takes 16 bytes, so a single box (24 vertices, 36 indices) makes 16 + 960 + 144 = 1120
// bytes. Fields are written one by one, which keeps the file independent of how the machine lays
// out the struct.
juce::MemoryBlock meshBytes (const std::vector<MeshVertex>& vertices, const std::vector<std::uint32_t>& indices)
{
    juce::MemoryOutputStream out;
    out.write ("CBMESH1", 7);
    out.writeByte (0);
    out.writeInt ((int) vertices.size());     // JUCE writes little-endian
    out.writeInt ((int) indices.size());
    for (const auto& v : vertices)
    {
        for (const float f : v.position)
            out.writeFloat (f);
        for (const float f : v.normal)
            out.writeFloat (f);
        out.writeFloat (v.u);
        out.writeFloat (v.v);
        out.write (v.colour, 3);
        out.writeByte ((char) v.material);
        // Pads the vertex from 36 to 40 bytes; a reader steps by 40, so these must stay.
        out.writeInt (0);
    }
    for (const auto index : indices)
        out.writeInt ((int) index);
    return out.getMemoryBlock();
}

std::vector<ArtPiece> craftPieces()
{
    return {
        meshPiece ("craft/airship_city3d/airship_city.mesh", [] (MeshBuilder& m)
                   {
                       m.ellipsoid (0, 0, 0, 18, 16, 70, 12, 20, hull, 0);
                       // The deck's top is at -18. The buildings are centred at -16 and are 6, 9
                       // or 12 high, so their lower ends (-19, -20.5, -22) are sunk into the deck.
                       m.box (0, -22, 0, 40, 8, 60, dark, 1);
                       for (int i = 0; i < 6; ++i)
                           m.box (-12 + 5.0f * (float) i, -16, -20 + 8.0f * (float) i, 4, 6 + (float) (i % 3) * 3, 4, hull, 0);
                       for (int i = 0; i < 8; ++i)
                           m.ellipsoid (-18 + 5.0f * (float) i, -27, 28, 0.8f, 0.8f, 0.8f, 3, 6, lamp, 3);
                   }),
        meshPiece ("craft/airship_city3d/rotor.mesh", [] (MeshBuilder& m) { m.rotor (4, 9, 2.4f, fittingBrass); }),
        { "craft/airship_city3d/airship_city.txt", {}, []
          {
              return text ("# A city under an envelope, two rotors at the stern.\n"
                           "spin rotor.mesh -12 0 -72 0 0 1 0.6\n"
                           "spin rotor.mesh 12 0 -72 0 0 1 -0.6\n"
                           "hard capsule 0 0 -60 0 0 60 19\n"
                           "hard sphere 0 -22 0 24\n"
                           "channel 3 sway amp 0.4 period 14\n");
          } },
        meshPiece ("craft/caravan3d/caravan.mesh", [] (MeshBuilder& m)
                   {
                       for (int i = 0; i < 3; ++i)
                       {
                           m.ellipsoid (0, 6, -14 + 14.0f * (float) i, 5, 5, 6, 8, 12, i == 1 ? rust : hull, 0);
                           m.box (0, -2, -14 + 14.0f * (float) i, 4, 3, 6, dark, 1);
                           m.ellipsoid (0, -4, -14 + 14.0f * (float) i, 0.5f, 0.5f, 0.5f, 3, 6, lamp, 3);
                       }
                   }),
        meshPiece ("craft/caravan3d/fan.mesh", [] (MeshBuilder& m) { m.rotor (3, 2.5f, 0.8f, fittingBrass); }),
        { "craft/caravan3d/caravan.txt", {}, []
          {
              return text ("# Three gas cells in a line, a pusher fan behind.\n"
                           "spin fan.mesh 0 -2 -22 0 0 1 2.5\n"
                           "hard capsule 0 4 -20 0 4 20 6.5\n"
                           "channel 3 sway amp 0.8 period 9\n"
                           "channel 6 sway amp 0.3 period 5 wave 0.5\n");
          } },
        meshPiece ("craft/acid_barge3d/acid_barge.mesh", [] (MeshBuilder& m)
                   {
                       // The barge's top is at 2 and the tanks reach down to 1, so they are sunk
                       // by one unit.
                       m.box (0, 0, 0, 14, 4, 44, rust, 1);
                       for (int i = 0; i < 4; ++i)
                           m.ellipsoid (0, 5, -15 + 10.0f * (float) i, 4, 4, 4.5f, 8, 12, acid, 2);
                       m.box (0, 6, 20, 6, 6, 4, dark, 1);
                       m.ellipsoid (0, 10, 20, 0.6f, 0.6f, 0.6f, 3, 6, lamp, 3);
                   }),
        { "craft/acid_barge3d/acid_barge.txt", {}, []
          {
              return text ("# A barge of acid tanks riding the cloud tops.\n"
                           "hard capsule 0 2 -22 0 2 22 8\n"
                           "channel 6 sway amp 0.5 period 7 wave 0.3\n");
          } },
        meshPiece ("craft/greenhouse3d/greenhouse.mesh", [] (MeshBuilder& m)
                   {
                       // The dome is an open half. The deck's top lies at y 0, level with the rim,
                       // and closes it; it is 34 wide against the dome's 32.
                       m.ellipsoid (0, 0, 0, 16, 11, 16, 8, 16, glassTint, 2, true);
                       m.box (0, -1, 0, 34, 2, 34, fittingBrass, 1);
                       for (int i = 0; i < 6; ++i)
                           m.ellipsoid (-8 + 3.2f * (float) i, 2, -4 + 1.5f * (float) i, 2, 2.5f, 2, 4, 6, { 80, 150, 70 }, 0);
                   }),
        meshPiece ("craft/greenhouse3d/vane.mesh", [] (MeshBuilder& m) { m.rotor (6, 4, 1.2f, fittingBrass); }),
        { "craft/greenhouse3d/greenhouse.txt", {}, []
          {
              return text ("# A glass dome garden on a brass deck, a wind vane on top.\n"
                           "spin vane.mesh 0 12 0 0 1 0 0.3\n"
                           "hard sphere 0 0 0 17\n"
                           "channel 3 sway amp 0.2 period 12\n");
          } },
        meshPiece ("craft/jellyfish3d/jellyfish.mesh", [] (MeshBuilder& m)
                   {
                       // The bell uses channel 4 and the tentacles 1, 2 and 5; the channel lines
                       // of the text below carry the same numbers.
                       m.ellipsoid (0, 0, 0, 10, 7, 10, 8, 16, jelly, 2, true, 4);
                       for (int i = 0; i < 12; ++i)
                       {
                           const float angle = 2 * pi * (float) i / 12.0f;
                           const float channel = (float) (i % 3 == 0 ? 1 : i % 3 == 1 ? 2 : 5);
                           // Channels repeat every 3 strands and lengths (24, 28, 32, 36) every 4,
                           // so the twelve strands make twelve different pairs. The phase ends at
                           // 11/13, below 1.
                           m.strand (7 * std::cos (angle), 0, 7 * std::sin (angle), 24 + (float) (i % 4) * 4, 1.4f, channel,
                                     (float) i / 13.0f, jelly);
                       }
                   }),
        { "craft/jellyfish3d/jellyfish.txt", {}, []
          {
              return text ("# A drifting bell with three sets of tentacles.\n"
                           "hard sphere 0 0 0 10\n"
                           "hard capsule 0 -4 0 0 -24 0 4 moves 1 0.6\n"
                           "channel 1 tentacle amp 1.2 period 6 wave 0.8 radius 0.7\n"
                           "channel 2 hose amp 0.9 period 5 wave 1.1 bulge 0.3 gulp 4 radius 0.9\n"
                           "channel 4 bell amp 0.6 period 3 lift 0.8\n"
                           "channel 5 tentacle amp 1.5 period 8 wave 0.6 radius 0.5\n");
          } },
    };
}
} // namespace tonewell::art
