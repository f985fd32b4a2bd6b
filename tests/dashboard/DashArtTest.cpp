// The dashboard art's patch, which clones texture over a disc of the picture, and damaged
// dashboard pictures, which must read as absent and never bring the editor down; the
// build's own art under the lettering the picture and the console draw on it.
#include "art/ArtSet.h"
#include "dashboard/DashArt.h"
#include "dashboard/WherryLayouts.h"
#include "products/ProductSpec.h"
#include "products/WherryProducts.h"
#include "face/ArtFolders.h"
#include "face/WebpWriter.h"

#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <random>

namespace tonewell::brasslark::test
{
namespace
{
// Every pixel a colour of its own, so a moved pixel is found again.
juce::Image gradient (int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x & 255), (juce::uint8) (y & 255), (juce::uint8) ((x >> 8) * 16 + (y >> 8)), (juce::uint8) 255));
    return image;
}
} // namespace

TEST (DashArt, ThePatchClonesItsSourceOverTheDiscAtAnyArtScale)
{
    // CopperWren's patch: centre (327.5, 661.5), source (301.5, 603, 52, 33), diameter 52.
    for (const int scale : { 1, 2 })
    {
        const auto original = gradient (1672 * scale, 941 * scale);
        const auto patched = patchedDashboard (original, { 327.5f, 661.5f }, { 301.5f, 603, 52, 33 }, 52);
        // Just above the disc's centre: the source's last row; just below: its mirror, the same row.
        const int cx = (int) (327.5f * scale), cy = (int) (661.5f * scale);
        const int lastSourceRow = (int) std::nearbyint (603.0 * scale) + (int) std::nearbyint (33.0 * scale) - 1;
        const int column = (int) std::nearbyint (301.5 * scale) + (cx - (int) std::nearbyint (327.5 * scale - std::nearbyint (52.0 * scale) * 0.5));
        EXPECT_EQ (patched.getPixelAt (cx, cy - 1), original.getPixelAt (column, lastSourceRow)) << "scale " << scale;
        EXPECT_EQ (patched.getPixelAt (cx, cy), original.getPixelAt (column, lastSourceRow)) << "scale " << scale;
        // Outside the disc nothing moves.
        EXPECT_EQ (patched.getPixelAt (cx + 30 * scale, cy), original.getPixelAt (cx + 30 * scale, cy));
        EXPECT_EQ (patched.getPixelAt (10, 10), original.getPixelAt (10, 10));
    }
    const auto original = gradient (167, 94);
    const auto same = patchedDashboard (original, { 50, 50 }, { 0, 0, 0, 33 }, 52);
    for (int y = 0; y < 94; y += 7)
        for (int x = 0; x < 167; x += 7)
            ASSERT_EQ (same.getPixelAt (x, y), original.getPixelAt (x, y));
}

TEST (DashArt, DamagedPicturesReadAsAbsent)
{
    juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    const auto file = folder.getFile().getChildFile ("dashboard.webp");
    ASSERT_TRUE (face::writeWebp (file, gradient (64, 36), 70.0f));
    juce::MemoryBlock good;
    file.loadFileAsData (good);
    ScopedEnv art ("BRASSLARK_ART_DIR", folder.getFile().getFullPathName().toStdString());
    ASSERT_TRUE (face::loadArt ("BrassLarkAmp", "dashboard.webp", "BRASSLARK_ART_DIR").isValid());

    std::mt19937 random (20261218);
    int nulls = 0;
    for (int round = 0; round < 48; ++round)
    {
        juce::MemoryBlock bytes (good);
        auto* data = static_cast<uint8_t*> (bytes.getData());
        if (round % 3 == 0)
            bytes.setSize (random() % bytes.getSize()); // cut short
        else
            for (int k = 0; k < 1 + round % 5; ++k)
                data[random() % bytes.getSize()] ^= (uint8_t) (1 + random() % 255);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        const auto image = face::loadArt ("BrassLarkAmp", "dashboard.webp", "BRASSLARK_ART_DIR");
        if (! image.isValid())
            ++nulls;
        else
            EXPECT_EQ (image.getWidth(), 64); // a picture that still decodes keeps its size
    }
    EXPECT_GT (nulls, 0);
    folder.getFile().deleteRecursively();
}
// Dark lettering must land on light metal: the register letters between the top holes and
// the preset and version read-outs, probed along each letter's or read-out's middle line.
TEST (DashArt, TinFinchsDarkLetteringLandsOnLightMetal)
{
    juce::Image art;
    for (const auto& piece : art::productArt ("TinFinchAmp"))
        if (piece.name == "dashboard.webp")
            art = piece.picture();
    ASSERT_TRUE (art.isValid());
    const float s = (float) art.getWidth() / 1672.0f;
    const auto& layout = tinFinchLayout();
    const float ink = tinfinch::product().spec->ink.ink.getPerceivedBrightness();
    // The darkest pixel of a stage line from x0 to x1 at y.
    const auto darkest = [&] (float x0, float x1, float y, int& at) {
        float least = 1.0f;
        for (int x = (int) (x0 * s); x <= (int) (x1 * s); ++x)
            if (const float b = art.getPixelAt (x, (int) (y * s)).getPerceivedBrightness(); b < least)
            {
                least = b;
                at = (int) ((float) x / s);
            }
        return least;
    };
    struct Probe
    {
        juce::String what;
        float x0, x1, y;
    };
    std::vector<Probe> probes;
    for (int k = 0; k < 4; ++k)
    {
        // The letter, squeezed to three quarters, is about six units either side of its centre.
        const auto& hole = layout.holes[2 + k];
        const float cx = hole.x - layout.holeShift;
        probes.push_back ({ juce::String::charToString ((juce::juce_wchar) ('A' + k)), cx - 6, cx + 6, hole.y });
    }
    for (const auto& [what, box] : { std::pair { "preset", layout.preset }, std::pair { "version", layout.version } })
        probes.push_back ({ what, box.x + box.width * 0.2f, box.x + box.width * 0.8f, box.y + box.height / 2 });
    for (const auto& p : probes)
    {
        int at = 0;
        EXPECT_GT (darkest (p.x0, p.x1, p.y, at) - ink, 0.3f) << p.what << ": too dark for the ink at x " << at;
    }
}
} // namespace tonewell::brasslark::test
