// The cockpit art as the build draws it, where the Mossden face letters and keys over it:
// the history glyphs and register letters beside the top keys, the "TURBO" legend on its
// frame's top edge, the "INPUT" and "OUTPUT" legends over the level columns, the lamps the
// face lights, and the filter keys the switch row's cells run through. The lettering
// is painted here with the font and the drawing calls the cockpit paints it with, and the
// art under its ink must be the plain metal round it.
#include "face/ArtFolders.h"
#include "face/Lettering.h"
#include "face/LineDrawing.h"
#include "face/MossdenGeometry.h"

#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

using namespace tonewell;
namespace m = face::mossden;

namespace
{
constexpr float artScale = 2.0f;

juce::Image mossdenArt (const char* file)
{
    const ScopedEnv variable ("MOSSDEN_ART_DIR", juce::File (TONEWELL_ART_FACES).getChildFile ("MossdenAmp").getFullPathName().toStdString());
    return face::loadArt ("MossdenAmp", file, "MOSSDEN_ART_DIR");
}

juce::Image cockpitArt()
{
    return mossdenArt ("cockpit.webp");
}

// The art's pixels that a drawing in stage units covers by half or more, grown by `halo`
// pixels all round.
std::vector<juce::Point<int>> inkOf (const juce::Image& art, const std::function<void (juce::Graphics&)>& paint, int halo = 0)
{
    juce::Image mask (juce::Image::SingleChannel, art.getWidth(), art.getHeight(), true);
    {
        juce::Graphics g (mask);
        g.addTransform (juce::AffineTransform::scale (artScale));
        paint (g);
    }
    const juce::Image::BitmapData cover (mask, juce::Image::BitmapData::readOnly);
    const auto inked = [&cover] (int x, int y) {
        return x >= 0 && y >= 0 && x < cover.width && y < cover.height && *cover.getPixelPointer (x, y) >= 128;
    };
    std::vector<juce::Point<int>> ink;
    for (int y = 0; y < cover.height; ++y)
        for (int x = 0; x < cover.width; ++x)
        {
            bool covered = false;
            for (int dy = -halo; dy <= halo && ! covered; ++dy)
                for (int dx = -halo; dx <= halo && ! covered; ++dx)
                    covered = inked (x + dx, y + dy);
            if (covered)
                ink.push_back ({ x, y });
        }
    return ink;
}

bool hazardYellow (juce::Colour c)
{
    return c.getAlpha() > 200 && c.getRed() > 150 && c.getGreen() > 100 && c.getBlue() < 90;
}
} // namespace

// Each legend's ink, where the art under it is solid, lies on the top rail as it is between
// the keys: the keys' seats (near-black wells) and any ring round them stay out from under it.
TEST (CockpitClearances, TheHistoryGlyphsAndRegisterLettersLieOnTheBareRail)
{
    const auto art = cockpitArt();
    ASSERT_EQ (art.getWidth(), 3344);
    struct Legend
    {
        const char* what;
        std::function<void (juce::Graphics&)> paint;
    };
    std::vector<Legend> legends {
        { "undo", [] (juce::Graphics& g) { face::drawCircleArrow (g, true, juce::Colours::white, { 597, 60 }, 8); } },
        { "redo", [] (juce::Graphics& g) { face::drawCircleArrow (g, false, juce::Colours::white, { 697, 60 }, 8); } },
    };
    const char* letters[] = { "A", "B", "C", "D" };
    const float letterX[] = { 793, 860, 926, 994 };
    for (int k = 0; k < 4; ++k)
        legends.push_back ({ letters[k], [k, &letters, &letterX] (juce::Graphics& g) {
                                face::drawLettering (g, letters[k], juce::Colours::white, { letterX[k], 47, 24, 26 }, m::legendPx, 0.0f, 0.0f);
                            } });
    // Bare rail, clear of keys, letters and the glass's streaks, row by row.
    const int railX = (int) (765 * artScale);
    for (const auto& legend : legends)
    {
        const auto ink = inkOf (art, legend.paint);
        ASSERT_GT (ink.size(), 40u) << legend.what;
        int solid = 0;
        for (const auto p : ink)
        {
            const auto under = art.getPixelAt (p.x, p.y);
            const auto rail = art.getPixelAt (railX, p.y);
            if (under.getAlpha() < 255 || rail.getAlpha() < 255)
                continue; // the glass below the rail: the sky shows there
            ++solid;
            ASSERT_NEAR (under.getBrightness(), rail.getBrightness(), 0.1f)
                << legend.what << ": art other than the rail under its ink at (" << (float) p.x / artScale << ", "
                << (float) p.y / artScale << ")";
        }
        EXPECT_GT (solid, 20) << legend.what;
    }
}

// The legend sits on the turbo frame's top edge: nothing of the frame's yellow lies under its
// ink or within a unit of it, while the frame's sides keep their stripes.
TEST (CockpitClearances, TheTurboFramesStripesBreakOffRoundItsLegend)
{
    const auto art = cockpitArt();
    ASSERT_EQ (art.getWidth(), 3344);
    const auto ink = inkOf (
        art,
        [] (juce::Graphics& g) {
            face::drawLettering (g, "TURBO", juce::Colours::white,
                                 { m::turboLegend.x, m::turboLegend.y, m::turboLegend.width, m::turboLegend.height }, m::legendPx,
                                 m::legendTracking, 0.0f);
        },
        (int) artScale);
    ASSERT_GT (ink.size(), 200u);
    for (const auto p : ink)
        ASSERT_FALSE (hazardYellow (art.getPixelAt (p.x, p.y)))
            << "a stripe under the legend at (" << (float) p.x / artScale << ", " << (float) p.y / artScale << ")";

    int yellow = 0;
    const int sideX = (int) ((m::turboFrame.x - 4) * artScale);
    for (int y = (int) ((m::turboFrame.y + 20) * artScale); y < (int) ((m::turboFrame.y + m::turboFrame.height - 20) * artScale); ++y)
        yellow += hazardYellow (art.getPixelAt (sideX, y)) ? 1 : 0;
    EXPECT_GT (yellow, 50);
}

// The switch row's cells run through the filter keys, so the art beds no bar along it: the
// panel between and beside the filter keys' wells, on the row's middle line, is as light as
// the panel left of the row (a well's floor is near black).
TEST (CockpitClearances, NoSwitchRowBarRunsThroughTheFilterKeys)
{
    const auto art = cockpitArt();
    ASSERT_EQ (art.getWidth(), 3344);
    const int y = (int) ((m::switchRowY + m::switchKeySize / 2) * artScale);
    const auto brightness = [&art, y] (float x) { return art.getPixelAt ((int) (x * artScale), y).getBrightness(); };
    float panel = 0;
    int n = 0;
    for (float x = 1040; x < 1060; x += 0.5f, ++n)
        panel += brightness (x);
    panel /= (float) n;
    ASSERT_GT (panel, 0.05f);
    const float wellHalf = m::filterKeyWidth / 2 + 4;
    const float between[2][2] = { { m::filterKeys[0].x + wellHalf + 6, m::filterKeys[1].x - wellHalf - 6 },
                                  { m::filterKeys[1].x + wellHalf + 6, m::switchRowRight } };
    for (const auto& span : between)
        for (float x = span[0]; x < span[1]; x += 0.5f)
            ASSERT_GT (brightness (x), 0.6f * panel) << "a dark bed at x " << x;
}

// Where the face lays a lamp, the art shows that lamp unlit: the lit lamp's own bezel round a
// lens of the lit lens's hue, darker. The face fades the lit picture in over it, so where
// that picture is opaque the art is the same pixel (the bezel, within the grain) or a darker
// one (the lens); a bare well there reads as an empty dark capsule or circle.
TEST (CockpitClearances, EachLampsPlaceShowsTheLampUnlit)
{
    const auto art = cockpitArt();
    ASSERT_EQ (art.getWidth(), 3344);
    for (int k = 0; k < 4; ++k)
    {
        const auto lit = mossdenArt (("lamp-" + juce::String (k) + ".webp").toRawUTF8());
        ASSERT_TRUE (lit.isValid()) << "lamp " << k;
        const auto& box = m::lamps[k];
        ASSERT_EQ (lit.getWidth(), juce::roundToInt (box.width * artScale)) << "lamp " << k;
        ASSERT_EQ (lit.getHeight(), juce::roundToInt (box.height * artScale)) << "lamp " << k;
        const int left = juce::roundToInt (box.x * artScale), top = juce::roundToInt (box.y * artScale);

        const auto litLens = lit.getPixelAt (lit.getWidth() / 2, lit.getHeight() / 2);
        const auto lens = art.getPixelAt (left + lit.getWidth() / 2, top + lit.getHeight() / 2);
        const float hueGap = std::abs (lens.getHue() - litLens.getHue());
        EXPECT_LT (std::min (hueGap, 1.0f - hueGap), 0.06f) << "lamp " << k;
        EXPECT_GT (lens.getSaturation(), 0.2f) << "lamp " << k;
        EXPECT_LT (lens.getBrightness(), litLens.getBrightness()) << "lamp " << k;

        float least = 1, most = 0;
        for (int y = 2; y < lit.getHeight() - 2; ++y)
        {
            const float b = art.getPixelAt (left + lit.getWidth() / 2, top + y).getBrightness();
            least = std::min (least, b);
            most = std::max (most, b);
        }
        EXPECT_GT (most - least, 0.3f) << "lamp " << k << ": no bezel round the lens";

        int opaque = 0, same = 0;
        for (int y = 0; y < lit.getHeight(); ++y)
            for (int x = 0; x < lit.getWidth(); ++x)
            {
                const auto shown = lit.getPixelAt (x, y);
                if (shown.getAlpha() < 255)
                    continue;
                ++opaque;
                const auto under = art.getPixelAt (left + x, top + y);
                const bool alike = std::abs (under.getRed() - shown.getRed()) <= 20 && std::abs (under.getGreen() - shown.getGreen()) <= 20
                                   && std::abs (under.getBlue() - shown.getBlue()) <= 20;
                same += alike ? 1 : 0;
                ASSERT_TRUE (alike || under.getBrightness() < shown.getBrightness())
                    << "lamp " << k << ": the art is lighter than the lit lamp at (" << box.x + (float) x / artScale << ", "
                    << box.y + (float) y / artScale << "): " << under.toDisplayString (true) << " over " << shown.toDisplayString (true);
            }
        ASSERT_GT (opaque, 500) << "lamp " << k;
        EXPECT_GT (same, opaque / 3) << "lamp " << k << ": the art's bezel is not the lit lamp's";
    }
}

// The "INPUT" and "OUTPUT" legends over the level columns lie on bare panel: under their ink
// and a unit round it, row by row, the art is as the panel at the stage's margin on the same
// row (on average, and no pixel far from it), so no bar or well edge runs through the lettering.
TEST (CockpitClearances, TheLevelLegendsLieOnBarePanel)
{
    const auto art = cockpitArt();
    ASSERT_EQ (art.getWidth(), 3344);
    struct Legend
    {
        const char* text;
        face::StageBox box;
        int marginX;   // the first of 16 columns of bare panel at the stage's edge beside the legend
    };
    for (const auto& legend : { Legend { "INPUT", m::inputLegend, 4 }, Legend { "OUTPUT", m::outputLegend, art.getWidth() - 20 } })
    {
        const auto ink = inkOf (
            art,
            [&legend] (juce::Graphics& g) {
                const juce::Rectangle<float> box (legend.box.x, legend.box.y, legend.box.width, legend.box.height);
                face::drawLettering (g, legend.text, juce::Colours::white, box, m::legendPx, m::legendTracking, 0.0f);
            },
            (int) artScale);
        ASSERT_GT (ink.size(), 400u) << legend.text;
        std::map<int, std::vector<float>> rows;
        for (const auto p : ink)
            rows[p.y].push_back (art.getPixelAt (p.x, p.y).getBrightness());
        float worstPixel = 0, worstRow = 0;
        int worstPixelRow = 0, worstRowAt = 0;
        for (const auto& [y, under] : rows)
        {
            float panel = 0;
            for (int dx = 0; dx < 16; ++dx)
                panel += art.getPixelAt (legend.marginX + dx, y).getBrightness() / 16;
            float mean = 0;
            for (const float b : under)
            {
                if (std::abs (b - panel) > worstPixel)
                {
                    worstPixel = std::abs (b - panel);
                    worstPixelRow = y;
                }
                mean += b / (float) under.size();
            }
            if (under.size() >= 20 && std::abs (mean - panel) > worstRow)
            {
                worstRow = std::abs (mean - panel);
                worstRowAt = y;
            }
        }
        EXPECT_LT (worstPixel, 0.08f) << legend.text << ": art other than the panel on row " << (float) worstPixelRow / artScale;
        EXPECT_LT (worstRow, 0.04f) << legend.text << ": art other than the panel on row " << (float) worstRowAt / artScale;
    }
}
