// The cockpit art as the build draws it, where the Mossden face letters and keys over it:
// the history glyphs and register letters beside the top keys, the "TURBO" legend on its
// frame's top edge, and the filter keys the switch row's cells run through. The lettering
// is painted here with the font and the drawing calls the cockpit paints it with, and the
// art under its ink must be the plain metal round it.
#include "face/ArtFolders.h"
#include "face/Lettering.h"
#include "face/LineDrawing.h"
#include "face/MossdenGeometry.h"

#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tonewell;
namespace m = face::mossden;

namespace
{
constexpr float artScale = 2.0f;

juce::Image cockpitArt()
{
    const ScopedEnv variable ("MOSSDEN_ART_DIR", juce::File (TONEWELL_ART_FACES).getChildFile ("MossdenAmp").getFullPathName().toStdString());
    return face::loadArt ("MossdenAmp", "cockpit.webp", "MOSSDEN_ART_DIR");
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
