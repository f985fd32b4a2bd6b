// The dashboard art's patch, which clones texture over a disc of the picture, and damaged
// dashboard pictures, which must read as absent and never bring the editor down; the
// build's own art under the lettering the picture and the console draw on it.
#include "art/ArtSet.h"
#include "dashboard/DashArt.h"
#include "dashboard/DashboardPicture.h"
#include "dashboard/WherryLayouts.h"
#include "products/ProductSpec.h"
#include "products/WherryProducts.h"
#include "face/ArtFolders.h"
#include "face/Lettering.h"
#include "face/WebpWriter.h"

#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace tonewell::brasslark::test
{
namespace
{
const Product* const wherryProducts[] = { &brasslark::product(), &tinfinch::product(), &copperwren::product() };

// A product's art piece as the art program draws it, drawn once per test run.
const juce::Image& pieceOf (const ProductSpec& spec, const juce::String& file)
{
    static std::map<juce::String, juce::Image> drawn;
    const auto key = juce::String (spec.name) + "/" + file;
    if (auto found = drawn.find (key); found != drawn.end())
        return found->second;
    juce::Image image;
    for (const auto& piece : art::productArt (spec.name))
        if (piece.name == file)
            image = piece.picture();
    return drawn[key] = image;
}

// The relative luminance of a colour, for contrast ratios.
double luminance (juce::Colour c)
{
    const auto channel = [] (juce::uint8 v) {
        const double x = v / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow ((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel (c.getRed()) + 0.7152 * channel (c.getGreen()) + 0.0722 * channel (c.getBlue());
}

double contrast (juce::Colour a, juce::Colour b)
{
    const double la = luminance (a), lb = luminance (b);
    return (std::max (la, lb) + 0.05) / (std::min (la, lb) + 0.05);
}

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

// Where the face lays a lamp, the art shows that lamp unlit: the lit lamp's bezel round a
// lens of the lit lens's hue, darker (the face fades the lit picture in over it). A bare well
// there reads as an empty dark capsule.
TEST (DashArt, EachLampsPlaceShowsTheLampUnlit)
{
    for (const auto* product : wherryProducts)
    {
        const auto& spec = *product->spec;
        const auto& art = pieceOf (spec, "dashboard.webp");
        ASSERT_TRUE (art.isValid()) << spec.name;
        const float s = (float) art.getWidth() / 1672.0f;
        const auto& layout = dashLayout (spec);
        for (int k = 0; k < 4; ++k)
        {
            const auto& lit = pieceOf (spec, "lamp-" + juce::String (k) + ".webp");
            ASSERT_TRUE (lit.isValid()) << spec.name << " lamp " << k;
            const auto& box = layout.lamps[k];
            const auto litLens = lit.getPixelAt (lit.getWidth() / 2, lit.getHeight() / 2);
            const auto lens = art.getPixelAt ((int) (box.centreX() * s), (int) (box.centreY() * s));
            const float hueGap = std::abs (lens.getHue() - litLens.getHue());
            EXPECT_LT (std::min (hueGap, 1.0f - hueGap), 0.06f) << spec.name << " lamp " << k;
            EXPECT_GT (lens.getSaturation(), 0.2f) << spec.name << " lamp " << k;
            EXPECT_LT (lens.getBrightness(), litLens.getBrightness()) << spec.name << " lamp " << k;
            float least = 1, most = 0;
            for (float y = box.y + 1; y < box.y + box.height - 1; y += 0.5f)
            {
                const float b = art.getPixelAt ((int) (box.centreX() * s), (int) (y * s)).getBrightness();
                least = std::min (least, b);
                most = std::max (most, b);
            }
            EXPECT_GT (most - least, 0.3f) << spec.name << " lamp " << k << ": no bezel round the lens";
        }
    }
}

// The gate and limiter doors are lettered in the face's ink at 0.85 alpha or more: their
// plates, along the line the legend runs on, keep a contrast of 4.5 to 1 with it.
TEST (DashArt, TheDoorPlatesContrastWithTheDoorLettering)
{
    for (const auto* product : wherryProducts)
    {
        const auto& spec = *product->spec;
        const auto& art = pieceOf (spec, "dashboard.webp");
        ASSERT_TRUE (art.isValid()) << spec.name;
        const float s = (float) art.getWidth() / 1672.0f;
        const auto& layout = dashLayout (spec);
        for (int i = 0; i < 2; ++i)
        {
            const float angle = i == 0 ? layout.doorAngle : -layout.doorAngle;
            const juce::Point<float> centre (layout.doors[i].x, layout.doors[i].y), along (std::cos (angle), std::sin (angle));
            std::vector<juce::Colour> plate;
            for (float t = -40; t <= 40; t += 1)
            {
                const auto p = (centre + along * t) * s;
                plate.push_back (art.getPixelAt ((int) p.x, (int) p.y));
            }
            std::sort (plate.begin(), plate.end(), [] (juce::Colour a, juce::Colour b) { return a.getBrightness() < b.getBrightness(); });
            const auto floor = plate[plate.size() / 2];
            const auto ink = floor.overlaidWith (spec.ink.ink.withAlpha (std::max (spec.ink.inkAlpha, 0.85f)));
            EXPECT_GE (contrast (ink, floor), 4.5) << spec.name << (i == 0 ? " gate" : " limiter") << " door";
        }
    }
}

// The maker credit either side of the emblem lies on bare panel: under its ink, as the
// dashboard letters it (squeezed to the credit's width), and a unit round it, the art is as
// light as the panel just beyond the line's outer end on the same row, so the emblem's seat
// stays clear of both lines.
TEST (DashArt, TheMakerCreditLiesOnBarePanelBesideTheEmblem)
{
    for (const auto* product : wherryProducts)
    {
        const auto& spec = *product->spec;
        const auto& art = pieceOf (spec, "dashboard.webp");
        ASSERT_TRUE (art.isValid()) << spec.name;
        const float s = (float) art.getWidth() / 1672.0f;
        const auto& layout = dashLayout (spec);
        ASSERT_GT (layout.makerWidth, 0) << spec.name;
        struct Line
        {
            const char* text;
            face::StagePoint centre;
            float boxWidth, outward;
        };
        for (const auto& line : { Line { "POWERED BY", layout.poweredByCentre, 220, -1 }, Line { "QUARRYBELL", layout.makerCentre, 240, 1 } })
        {
            juce::Image mask (juce::Image::SingleChannel, art.getWidth(), art.getHeight(), true);
            {
                juce::Graphics g (mask);
                g.addTransform (juce::AffineTransform::scale (s));
                const juce::Point<float> c (line.centre.x, line.centre.y);
                squeezeToWidth (g, line.text, face::makerCreditPx, face::makerCreditTracking, layout.makerWidth, c);
                face::drawLettering (g, line.text, juce::Colours::white, { c.x - line.boxWidth / 2, c.y - 14, line.boxWidth, 28 },
                                     face::makerCreditPx, face::makerCreditTracking, 0.0f);
            }
            const float half = std::min (face::letteringWidth (line.text, face::makerCreditPx, face::makerCreditTracking), layout.makerWidth) / 2;
            const int beyond = (int) ((line.centre.x + line.outward * (half + 15)) * s);
            int inked = 0;
            for (int y = (int) ((line.centre.y - 14) * s); y < (int) ((line.centre.y + 14) * s); ++y)
            {
                float panel = 0;
                for (int dx = 0; dx < 10; ++dx)
                    panel += art.getPixelAt (beyond + (int) line.outward * dx, y).getBrightness() / 10;
                for (int x = (int) ((line.centre.x - half - 4) * s); x < (int) ((line.centre.x + half + 4) * s); ++x)
                {
                    bool near = false;
                    for (int dy = -2; dy <= 2 && ! near; ++dy)
                        for (int dx = -2; dx <= 2 && ! near; ++dx)
                            near = mask.getPixelAt (x + dx, y + dy).getAlpha() >= 128;
                    if (! near)
                        continue;
                    ++inked;
                    const float b = art.getPixelAt (x, y).getBrightness();
                    ASSERT_TRUE (b > 0.6f * panel && b < panel + 0.1f)
                        << spec.name << " " << line.text << ": art other than the panel at (" << (float) x / s << ", " << (float) y / s
                        << "), brightness " << b << " against " << panel;
                }
            }
            EXPECT_GT (inked, 200) << spec.name << " " << line.text;
        }
    }
}
} // namespace tonewell::brasslark::test
