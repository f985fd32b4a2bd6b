// Craft mesh files and descriptions: every malformed file is refused or skipped, never
// trusted; the shipped set parses whole.
#include "CheckoutPaths.h"
#include "solvane/world/CraftDescription.h"
#include "solvane/world/CraftMesh.h"
#include "solvane/world/CraftTraffic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace tonewell::solvane;

namespace
{
// Builds mesh files and description texts in memory, some whole and some damaged, and checks what
// the two readers accept and what they leave behind when they refuse. The byte helpers stack up
// into triangle, the valid file that most mesh tests alter. Random damage comes from a generator
// with a fixed seed, so a failing round repeats on the next run. Descriptions also go on to
// CraftTraffic, and the last test reads real files when an art folder is found.
void put32 (std::vector<std::uint8_t>& out, std::uint32_t v)
{
    // Lowest byte first whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out.push_back ((std::uint8_t) (v >> (8 * i)));
}

void putFloat (std::vector<std::uint8_t>& out, float f)
{
    std::uint32_t bits;
    // Copies the float's bits unchanged; reading them through a cast pointer would be undefined
    // behaviour.
    std::memcpy (&bits, &f, 4);
    put32 (out, bits);
}

// Sixteen bytes: eight of magic, then the vertex count at offset 8 and the index count at 12.
// Nothing ties the counts to what follows, so tests can announce data that is not there.
std::vector<std::uint8_t> header (std::uint32_t v, std::uint32_t i)
{
    std::vector<std::uint8_t> out { 'C', 'B', 'M', 'E', 'S', 'H', '1', 0x7f };
    put32 (out, v);
    put32 (out, i);
    return out;
}

// One triangle: V 3, I 3, 148 bytes.
std::vector<std::uint8_t> triangle (std::uint32_t lastIndex = 2)
{
    auto out = header (3, 3);
    const float corners[3][3] = { { -1.0f, 2.0f, 0.5f }, { 4.0f, -3.0f, 0.0f }, { 0.0f, 0.0f, 7.5f } };
    // Each vertex takes 40 bytes: 12 of position, 20 for five more floats and 8 single bytes. With
    // the header and three indices that makes 16 + 120 + 12 = 148.
    for (const auto& p : corners)
    {
        for (const float f : p)
            putFloat (out, f);
        for (const float f : { 0.0f, 0.0f, 1.0f, 0.25f, 1.5f })
            putFloat (out, f);
        out.insert (out.end(), { 200, 100, 50, 1, 0, 0, 0, 0 });
    }
    put32 (out, 0);
    put32 (out, 1);
    put32 (out, lastIndex);
    return out;
}

CraftMesh parse (const std::vector<std::uint8_t>& bytes)
{
    return readCraftMesh (bytes.data(), bytes.data() + bytes.size());
}

CraftDescription describe (const std::string& text)
{
    return readCraftDescription (text.data(), text.size());
}

std::string artFolder()
{
    // The environment variable wins over the folder built in at compile time, and a variable set
    // to nothing counts as unset. With neither, the result is an empty string.
    if (const char* dir = std::getenv ("SOLVANE_ART_DIR"); dir != nullptr && *dir != 0)
        return dir;
#ifdef SOLVANE_TEST_ART
    return SOLVANE_TEST_ART;
#else
    return {};
#endif
}

// A file that cannot be opened gives an empty vector rather than an error; the mesh reader then
// refuses it as shorter than a header.
std::vector<std::uint8_t> readFile (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}
} // namespace

TEST (CraftMesh, FileTable)
{
    struct Case { const char* what; std::vector<std::uint8_t> bytes; bool ok; };
    auto shortByOne = triangle();
    shortByOne.pop_back();
    auto trailing = triangle();
    trailing.insert (trailing.end(), 9, 0xee);
    auto wrongMagic = triangle();
    wrongMagic[6] = '2';
    // 40 x 2^30 wraps to 0 in 32 bits: only a 64-bit size check refuses this 16-byte file.
    const auto hugeCount = header (1u << 30, 0);
    // 4 x 2^30 also wraps to 0 in 32 bits, so the index part needs the wide size check as well.
    const auto hugeIndices = header (0, 1u << 30);
    const auto whole = header (0, 0);
    const std::vector<std::uint8_t> truncatedHeader (whole.begin(), whole.begin() + 15);

    // The size check is a lower bound, so extra bytes at the end pass. Three vertices allow
    // indices 0 to 2, which makes 3 the first one out of range.
    const std::vector<Case> cases {
        { "empty mesh", header (0, 0), true },
        { "triangle", triangle(), true },
        { "one byte short", shortByOne, false },
        { "trailing bytes", trailing, true },
        { "wrong magic", wrongMagic, false },
        { "shorter than a header", truncatedHeader, false },
        { "V of 2^30", hugeCount, false },
        { "I of 2^30", hugeIndices, false },
        { "index = V", triangle (3), false },
        { "index far beyond V", triangle (0xffffffffu), false },
    };
    for (const auto& c : cases)
    {
        const auto mesh = parse (c.bytes);
        EXPECT_EQ (mesh.ok, c.ok) << c.what;
        // A refused mesh must come back empty, not filled up to the point of failure, so that
        // nobody uses half-read data.
        if (! c.ok)
        {
            EXPECT_TRUE (mesh.vertices.empty()) << c.what;
            EXPECT_TRUE (mesh.indices.empty()) << c.what;
            EXPECT_EQ (mesh.vertexCount, 0u) << c.what;
        }
    }
    EXPECT_EQ (readCraftMesh (nullptr, nullptr).ok, false);
}

TEST (CraftMesh, EmptyMeshKeepsItsStartingBoundsAndATriangleItsOwn)
{
    const auto empty = parse (header (0, 0));
    for (int a = 0; a < 3; ++a)
    {
        // The bounds start inside out, the minimum far above the maximum, so the first vertex
        // replaces both. With no vertices they stay that way, and code that uses them must expect
        // it.
        EXPECT_EQ (empty.boundsMin[a], 1e9f);
        EXPECT_EQ (empty.boundsMax[a], -1e9f);
    }
    const auto mesh = parse (triangle());
    ASSERT_TRUE (mesh.ok);
    EXPECT_EQ (mesh.vertexCount, 3u);
    EXPECT_EQ (mesh.indexCount, 3u);
    EXPECT_EQ (mesh.vertices.size(), 120u);
    EXPECT_EQ (mesh.indices, (std::vector<std::uint32_t> { 0, 1, 2 }));
    const float lo[3] = { -1.0f, -3.0f, 0.0f }, hi[3] = { 4.0f, 2.0f, 7.5f };
    for (int a = 0; a < 3; ++a)
    {
        EXPECT_EQ (mesh.boundsMin[a], lo[a]);
        EXPECT_EQ (mesh.boundsMax[a], hi[a]);
    }
    // Offset 32 is the first byte after the vertex's eight floats.
    EXPECT_EQ (mesh.vertices[32], 200); // the colour bytes kept whole
}

TEST (CraftMesh, MutatedFilesNeverYieldAnIndexOutsideTheirVertices)
{
    const auto base = triangle();
    std::uint32_t state = 12345u;
    // Unsigned arithmetic wraps by definition, so the sequence is the same on every platform.
    const auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    int accepted = 0;
    for (int round = 0; round < 3000; ++round)
    {
        auto bytes = base;
        const int flips = 1 + (int) (next() % 4);
        for (int f = 0; f < flips; ++f)
            bytes[next() % bytes.size()] = (std::uint8_t) next();
        // About a third of the rounds also cut the file, to any length from nothing to its full
        // size.
        if (next() % 3 == 0)
            bytes.resize (next() % (bytes.size() + 1));
        const auto mesh = parse (bytes);
        if (! mesh.ok)
            continue;
        ++accepted;
        ASSERT_EQ (mesh.vertices.size(), (size_t) mesh.vertexCount * CraftMesh::vertexBytes);
        ASSERT_EQ (mesh.indices.size(), (size_t) mesh.indexCount);
        // The 64-bit constants keep this sum from wrapping, so a huge vertex count cannot slip
        // past the check itself.
        ASSERT_LE (16u + 40ull * mesh.vertexCount + 4ull * mesh.indexCount, bytes.size());
        for (const auto i : mesh.indices)
            ASSERT_LT (i, mesh.vertexCount);
    }
    // Without this, a reader that refused everything would pass the loop above.
    EXPECT_GT (accepted, 100); // the mutations that leave the layout whole still parse
}

TEST (CraftDescription, LineTable)
{
    struct Case { const char* line; int channel; float amp, period, wave, extra, gulp, radius; };
    // Amp, wave, extra and radius start at 0, period at 10 and gulp at 3. A period or gulp of 0
    // counts as not given and falls back to its start. Channel 2.7 is cut to 2, bulge wins over
    // lift, and the later of two amps holds. A value that is no number reads as 0 without stopping
    // the words after it.
    const Case cases[] {
        { "channel 2.7 hose amp 0.3", 2, 0.3f, 10, 0, 0, 3, 0 },
        { "channel 1 tentacle amp 0.4 period 0", 1, 0.4f, 10, 0, 0, 3, 0 },
        { "channel 1 t gulp 0", 1, 0, 10, 0, 0, 3, 0 },
        { "channel 1 t bulge 0.2 lift 0.5", 1, 0, 10, 0, 0.2f, 3, 0 },
        { "channel 1 t lift 0.5", 1, 0, 10, 0, 0.5f, 3, 0 },
        { "channel 1 t amp", 1, 0, 10, 0, 0, 3, 0 },
        { "channel 1 t amp 1 amp 2", 1, 2, 10, 0, 0, 3, 0 },
        { "channel 5 t amp nan period 4 wave 0.5 gulp 2 radius 0.7\r", 5, 0, 4, 0.5f, 0, 2, 0.7f },
        { "channel 3 t amp word period 6", 3, 0, 6, 0, 0, 3, 0 },
    };
    for (const auto& c : cases)
    {
        const auto d = describe (c.line);
        const auto& a = d.channelA[(size_t) c.channel];
        const auto& b = d.channelB[(size_t) c.channel];
        EXPECT_EQ (a[0], c.amp) << c.line;
        EXPECT_EQ (a[1], c.period) << c.line;
        EXPECT_EQ (a[2], c.wave) << c.line;
        EXPECT_EQ (a[3], c.extra) << c.line;
        EXPECT_EQ (b[0], c.gulp) << c.line;
        EXPECT_EQ (b[1], c.radius) << c.line;
    }
    // Skipped lines leave every channel at its start.
    const CraftDescription fresh;
    // Among these are channel numbers out of range or not numeric, a channel without the word that
    // must follow it, an unknown shape, and a spin line with six numbers where seven are needed.
    for (const char* skipped : { "channel 9 hose amp 1", "channel -1 x amp 1", "channel 1", "channel nan x amp 1",
                                 "hard box 1 2 3", "hard", "spin rotor.mesh 0 1 0 0 1 0", "sail 1 2 3", "" })
    {
        const auto d = describe (skipped);
        EXPECT_EQ (d.channelA, fresh.channelA) << skipped;
        EXPECT_EQ (d.channelB, fresh.channelB) << skipped;
        EXPECT_TRUE (d.hards.empty()) << skipped;
        EXPECT_TRUE (d.spins.empty()) << skipped;
    }
}

TEST (CraftDescription, HardAndSpinLines)
{
    const auto d = describe ("hard sphere 1 2 3 4\n"
                             "hard capsule 0 0 0 0 5 0 2 moves 3 0.5\n"
                             "hard capsule 1 2\n"
                             "hard sphere 0 0 0 1 moves\n"
                             "spin rotor.mesh 0 1 0 0 1 0 0.6\n");
    // Unlike a short spin line, a hard line with a known shape is kept even when numbers are
    // missing, so all four appear.
    ASSERT_EQ (d.hards.size(), 4u);
    const auto& sphere = d.hards[0];
    EXPECT_FALSE (sphere.capsule);
    EXPECT_EQ (sphere.a[0], 1.0);
    EXPECT_EQ (sphere.a[1], 2.0);
    EXPECT_EQ (sphere.a[2], 3.0);
    EXPECT_EQ (sphere.radius, 4.0);
    EXPECT_EQ (sphere.movesChannel, 0);
    const auto& capsule = d.hards[1];
    EXPECT_TRUE (capsule.capsule);
    EXPECT_EQ (capsule.b[1], 5.0);
    EXPECT_EQ (capsule.radius, 2.0);
    EXPECT_EQ (capsule.movesChannel, 3);
    EXPECT_EQ (capsule.movesShare, 0.5);
    // Absent numbers are not-a-number; a bare "moves" leaves the shape unmoved.
    EXPECT_EQ (d.hards[2].a[1], 2.0);
    EXPECT_TRUE (std::isnan (d.hards[2].a[2]));
    EXPECT_TRUE (std::isnan (d.hards[2].radius));
    EXPECT_EQ (d.hards[3].movesChannel, 0);
    ASSERT_EQ (d.spins.size(), 1u);
    EXPECT_EQ (d.spins[0].mesh, "rotor.mesh");
    EXPECT_EQ (d.spins[0].axis[1], 1.0);
    EXPECT_EQ (d.spins[0].rate, 0.6);
}

TEST (CraftDescription, AdoptedReachIsTheFarthestShapeAndNaNStaysNaN)
{
    CraftTraffic traffic;
    traffic.adopt (2, describe ("hard sphere 3 4 0 1\nhard capsule 0 0 0 0 0 -10 2\n"));
    EXPECT_TRUE (traffic.slots[2].loaded);
    // The sphere's centre lies 5 away and its radius adds 1, giving 6. The capsule's far end lies
    // 10 away and its radius adds 2, giving 12, which is the larger.
    EXPECT_DOUBLE_EQ (traffic.slots[2].reach, 12.0);
    traffic.adopt (3, describe ("hard capsule 1 2\n"));
    // Comparisons with not-a-number are false, so a plain search for the largest could lose it and
    // report a reach of 0. The incomplete shape has to stay visible in the result.
    EXPECT_TRUE (std::isnan (traffic.slots[3].reach));
    traffic.adopt (4, describe (""));
    EXPECT_EQ (traffic.slots[4].reach, 0.0);
    traffic.adopt (7, describe ("hard sphere 0 0 0 1")); // no such kind: ignored
    // Slot 0 was never adopted, so finding it loaded would mean the unknown kind had landed there.
    EXPECT_FALSE (traffic.slots[0].loaded);
}

TEST (CraftDescription, MutatedTextsNeverBreakTheParser)
{
    const std::string base = "spin rotor.mesh -12 0 -72 0 0 1 0.6\nhard capsule 0 0 -60 0 0 60 19 moves 3 0.5\n"
                             "hard sphere 0 -22 0 24\nchannel 3 sway amp 0.4 period 14 wave 0.2\n";
    std::uint32_t state = 99u;
    const auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    const char alphabet[] = " \n\r\t-.e0123456789abcdefghijklmnopqrstuvwxyz";
    for (int round = 0; round < 2000; ++round)
    {
        std::string text = base;
        // The array's size includes its closing zero, which the minus one keeps out of the text.
        // Newlines are in the alphabet, so an edit can also split a line in two.
        for (int f = 0; f < 5; ++f)
            text[next() % text.size()] = alphabet[next() % (sizeof alphabet - 1)];
        const auto d = describe (text);
        // The base text has two hard lines and one spin line, and damage to it must not yield more
        // shapes than that.
        ASSERT_LE (d.hards.size(), 2u);
        ASSERT_LE (d.spins.size(), 1u);
    }
}

TEST (CraftAssets, TheShippedSetParsesWhole)
{
    const std::string folder = artFolder();
    std::ifstream probe (folder + "/craft/" + craftAssetPath (0, ".mesh"));
    // An empty folder is tested separately, because the path would then start at the root of the
    // disk. Without art the test is skipped, not failed.
    if (folder.empty() || ! probe)
        GTEST_SKIP() << "no art set (SOLVANE_ART_DIR) to read";
    for (int kind = 0; kind < craftKindCount; ++kind)
    {
        const auto bytes = readFile (folder + "/craft/" + craftAssetPath (kind, ".mesh"));
        const auto mesh = parse (bytes);
        EXPECT_TRUE (mesh.ok) << craftKindName (kind);
        // A mesh with no indices still parses as ok, so a shipped file that draws nothing is
        // caught only here.
        EXPECT_GT (mesh.indexCount, 0u) << craftKindName (kind);
        const auto text = readFile (folder + "/craft/" + craftAssetPath (kind, ".txt"));
        // The bytes carry no closing zero, so the reader depends on the length passed with them.
        const auto d = readCraftDescription ((const char*) text.data(), text.size());
        EXPECT_FALSE (d.hards.empty()) << craftKindName (kind);
        for (const auto& spin : d.spins)
        {
            // A spin line names its mesh relative to the kind's own folder, the kind's name
            // followed by 3d.
            const auto part = readFile (folder + "/craft/" + craftKindName (kind) + "3d/" + spin.mesh);
            EXPECT_TRUE (parse (part).ok) << spin.mesh;
        }
    }
}
