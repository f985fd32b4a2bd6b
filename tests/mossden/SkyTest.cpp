// The skies' arithmetic: the OpenGL sky's flight and the shader's inputs, the sky modes,
// the placement in a window, the CPU sky's star field and its tick clock.
#include "mossden/SkyFlight.h"
#include "mossden/SkyModes.h"
#include "mossden/SkyProgram.h"
#include "mossden/Space.h"
#include "mossden/StarField.h"
#include "shaders/ShaderLoader.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tonewell::mossden::test
{
namespace
{
Flight flyFor (double seconds, float flight, float steer, Heard heard = { 0, 0 })
{
    Flight f;
    for (double t = 0; t < seconds; t += 1.0 / 60)
        stepFlight (f, 1.0 / 60, flight, steer, heard);
    return f;
}
} // namespace

TEST (MossdenFlight, TheLeverSetsTheCruiseAndFullSteerBanksTheSky)
{
    struct Case
    {
        float flight, speed;
    };
    for (const auto c : { Case { 0, 0.05f }, Case { 1.0f / 3, 0.16f }, Case { 2.0f / 3, 1.8f }, Case { 1, 3.0f }, Case { 0.5f, 0.98f } })
        EXPECT_NEAR (cruiseSpeed (c.flight, glSpeeds), c.speed, 1e-5f) << c.flight;

    const auto cruising = flyFor (20, 1, 1);
    EXPECT_NEAR (cruising.speed, 3.0f, 1e-3f);
    const auto u = uniformsOf (cruising);
    EXPECT_NEAR (u.warp, 1.0f, 1e-4f);
    EXPECT_NEAR (u.focus, 0.75f, 1e-4f);
    EXPECT_NEAR (u.roll, 0.19198623f, 1e-5f);
    EXPECT_NEAR (u.slide, 3 * cruising.speed + 3, 1e-3f);

    EXPECT_NEAR (flyFor (20, 0, 0).speed, 0.05f, 1e-4f);
    // A stalled frame moves no further than 0.05 s; a negative one not at all.
    Flight a, b;
    stepFlight (a, 5.0, 1, 0, {});
    stepFlight (b, 0.05, 1, 0, {});
    EXPECT_EQ (a.distance, b.distance);
    Flight c;
    stepFlight (c, -1.0, 1, 1, {});
    EXPECT_EQ (c.distance, 0.0);
    EXPECT_EQ (c.r1, 0.0f);
}

TEST (MossdenFlight, HardPlayingFlaresAndSilenceLetsItFade)
{
    const float minus12 = std::pow (10.0f, -12.0f / 20), ratio8dB = std::pow (10.0f, 0.8f);
    Flight f;
    stepFlight (f, 1.0 / 60, 0, 0, { minus12, ratio8dB });
    EXPECT_FLOAT_EQ (f.flash, 1.0f);
    EXPECT_GE (uniformsOf (f).shine, 0.8f);

    // Not lit: the takes are zero; the flash falls with 0.32 s and the glow with 0.5 s.
    auto quiet = f;
    for (int i = 0; i < 60; ++i)
        stepFlight (quiet, 1.0 / 60, 0, 0, { 0, 0 });
    EXPECT_NEAR (quiet.flash, std::exp (-1.0 / 0.32) * f.flash, 1e-3);
    EXPECT_LT (quiet.glow, f.glow);
    for (int i = 0; i < 600; ++i)
        stepFlight (quiet, 1.0 / 60, 0, 0, { 0, 0 });
    EXPECT_EQ (uniformsOf (quiet).shine, 0.0f);
    EXPECT_EQ (uniformsOf (quiet).cloudShine, 0.0f);

    // Soft, steady playing raises the glow but no flash.
    const auto soft = flyFor (1, 0, 0, { std::pow (10.0f, -40.0f / 20), 1.0f });
    EXPECT_EQ (soft.flash, 0.0f);
    EXPECT_GT (soft.glow, 0.2f);
}

TEST (MossdenSkyModes, TheRunsSwitchBeatsTheStoredWordWhichMustMatchExactly)
{
    struct Case
    {
        const char* environment;
        const char* stored;
        int mode;
    };
    for (const auto c : { Case { "", "opengl", 0 }, Case { "", "cpu", 1 }, Case { "", "off", 2 }, Case { "CPU", "off", 1 },
                          Case { "Off", "cpu", 2 }, Case { "stars", "cpu", 1 }, Case { "", "Off", 0 }, Case { "", "", 0 },
                          Case { "warp", "", 0 } })
        EXPECT_EQ (initialSkyMode (c.environment, c.stored), c.mode) << c.environment << " / " << c.stored;
    EXPECT_EQ (skyModeName (1), "cpu");
    EXPECT_EQ (skyModeName (3), "");

    struct View
    {
        juce::var stored;
        int view;
    };
    for (const auto& v : { View { 9, 5 }, View { -4, 0 }, View { 2, 2 }, View { juce::var(), 3 }, View { "abc", 3 } })
        EXPECT_EQ (windowViewOf (v.stored), v.view) << v.stored.toString();
}

TEST (MossdenPlacement, ASquareWindowLetterboxesTheStage)
{
    const auto p = placementFor (1000, 1000);
    const float k = 1000.0f / 1672;
    EXPECT_FLOAT_EQ (p.glassX, 152 * k);
    EXPECT_FLOAT_EQ (p.glassY, 29 * k + 219);
    EXPECT_NEAR (p.glassX, 90.91f, 0.01f);
    EXPECT_NEAR (p.glassY, 236.34f, 0.01f);
    EXPECT_NEAR (p.glassW, 818.18f, 0.01f);
    EXPECT_NEAR (p.glassH, 144.13f, 0.01f);
    EXPECT_FLOAT_EQ (p.shieldY, 60 * k + 219);
    EXPECT_EQ (p.width, 1000.0f);

    const auto wide = placementFor (3000, 941);
    EXPECT_FLOAT_EQ (wide.glassX, 152 + 664);
    EXPECT_FLOAT_EQ (wide.glassY, 29);
}

TEST (MossdenShaderText, TheNewerDialectIsMadeByTextAndOnlyFromThreePointTwo)
{
    EXPECT_EQ (SkyProgram::headerFor (2, 1), "");
    EXPECT_EQ (SkyProgram::headerFor (3, 1), "");
    EXPECT_EQ (SkyProgram::headerFor (3, 2), "#version 150\n");
    EXPECT_EQ (SkyProgram::headerFor (4, 5), "#version 150\n");

    const std::string vertex = "attribute vec2 position;\nvarying vec2 v;\nvoid main() { v = position; }\n";
    const std::string fragment = "varying vec2 v;\nuniform sampler2D t;\nvoid main() { gl_FragColor = texture2D (t, v); }\n";
    EXPECT_EQ (SkyProgram::vertexSource (vertex, ""), vertex);
    EXPECT_EQ (SkyProgram::vertexSource (vertex, "#version 150\n"), "#version 150\nin vec2 position;\nout vec2 v;\nvoid main() { v = position; }\n");
    EXPECT_EQ (SkyProgram::fragmentSource (fragment, "#version 150\n"),
               "#version 150\nout  vec4 fragColor;\nin vec2 v;\nuniform sampler2D t;\nvoid main() { fragColor = texture (t, v); }\n");

    // The replacement is plain text, so the sky's own sources may hold the old words only
    // where they are the keywords: none of them is left once converted.
    const auto converted = SkyProgram::vertexSource (shaders::load ("mossden/sky.vert", {}), "#version 150\n")
                           + SkyProgram::fragmentSource (shaders::load ("mossden/sky.frag", {}), "#version 150\n");
    ASSERT_NE (converted.find ("void main"), std::string::npos);
    for (const char* word : { "attribute", "varying", "texture2D", "gl_FragColor" })
        EXPECT_EQ (converted.find (word), std::string::npos) << word;
}

//==============================================================================
TEST (MossdenStarField, EveryEditorGetsTheSameSkyAndStarsComeBack)
{
    StarField a, b;
    ASSERT_EQ (a.stars.size(), 700u);
    for (size_t i = 0; i < a.stars.size(); ++i)
    {
        EXPECT_EQ (a.stars[i].x, b.stars[i].x);
        EXPECT_EQ (a.stars[i].z, b.stars[i].z);
    }
    for (int n = 0; n < 3; ++n)
        for (int y = 0; y < 240; y += 17)
            for (int x = 0; x < 480; x += 23)
                ASSERT_EQ (a.nebulae[(size_t) n].getPixelAt (x, y), b.nebulae[(size_t) n].getPixelAt (x, y));
    for (const auto& s : a.stars)
    {
        EXPECT_LE (std::abs (s.x), 1.6f);
        EXPECT_LE (std::abs (s.y), 0.45f);
        EXPECT_GE (s.z, 0.05f);
        EXPECT_LE (s.z, 1.0f);
    }

    // A star at the viewer is born again far away; one past the side comes round.
    a.stars[0].z = 0.031f;
    a.stars[1].x = 1.5999f;
    a.speed = 1.6f;
    a.s1 = a.s2 = a.s3 = -1; // steered fully left: the stars drift right
    a.step (0.01f, 1, -1);
    EXPECT_EQ (a.stars[0].z, 1.0f);
    EXPECT_LT (a.stars[1].x, 0.0f);

    // A nebula layer that completes its pass takes the image two on.
    const int image = a.layers[0].image;
    a.layers[0].phase = 0.99999f;
    a.step (0.05f, 1, 0);
    EXPECT_EQ (a.layers[0].image, (image + 2) % 3);
    EXPECT_EQ (a.layers[0].drift, 0.0f);
    EXPECT_NE (a.layers[0].image, a.layers[1].image);
}

TEST (MossdenStarField, TheCpuSkyCruisesOnItsOwnSpeedsAndBanksLikeTheOther)
{
    StarField f;
    for (int i = 0; i < 1200; ++i)
        f.step (1.0f / 60, 1, 1);
    EXPECT_NEAR (f.speed, 1.6f, 1e-3f);
    EXPECT_NEAR (f.s2, 1.0f, 1e-3f);
    EXPECT_NEAR (f.s3, 1.0f, 1e-3f);
    for (int i = 0; i < 1200; ++i)
        f.step (1.0f / 60, 0, 0);
    EXPECT_NEAR (f.speed, 0.05f, 1e-3f);
}

TEST (MossdenStarField, ANebulaClippedToItsReachDrawsEveryPixelAsBefore)
{
    const StarField field;
    // Turned, magnified from the 2x the sky starts at to the 11x it ends at, at the glass's
    // corner and middle, so the image's own edges and clear stretches both cross the glass.
    struct Case
    {
        int image;
        float angle, scale, x, y;
    };
    const Case cases[] = { { 0, 0.0f, 2.0f, 300, 120 }, { 1, 0.9f, 3.3f, 0, 0 }, { 2, -0.4f, 6.5f, 684, 120 }, { 0, 0.3f, 11.0f, 500, 60 },
                           { 1, 1.3f, 2.4f, 1368, 241 } };
    for (const auto& c : cases)
    {
        const auto& image = field.nebulae[(size_t) c.image];
        const auto place = juce::AffineTransform::translation (-0.5f * (float) image.getWidth(), -0.5f * (float) image.getHeight())
                               .rotated (c.angle)
                               .scaled (c.scale)
                               .translated (c.x, c.y);
        const auto paint = [&] (bool clipped) {
            juce::Image out (juce::Image::ARGB, 1368, 241, true);
            juce::Graphics g (out);
            g.fillAll (juce::Colour (0xff070616));
            g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
            if (clipped)
                g.reduceClipRegion (reachOf (image), place);
            g.setOpacity (0.7f);
            g.drawImageTransformed (image, place);
            return out;
        };
        const auto whole = paint (false), clipped = paint (true);
        // The clip splits the spans the renderer steps its samples along, so a rare pixel
        // takes its neighbour's colour; nothing of the nebula is cut away.
        int differing = 0, worst = 0;
        for (int y = 0; y < whole.getHeight(); ++y)
            for (int x = 0; x < whole.getWidth(); ++x)
            {
                const auto a = whole.getPixelAt (x, y), b = clipped.getPixelAt (x, y);
                const int d = std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                          std::abs (a.getBlue() - b.getBlue()) });
                differing += d > 0 ? 1 : 0;
                worst = std::max (worst, d);
            }
        EXPECT_LE (differing, whole.getWidth() * whole.getHeight() / 1000) << "image " << c.image << " at " << c.scale << "x";
        EXPECT_LE (worst, 16) << "image " << c.image << " at " << c.scale << "x";
    }
    // A picture with nothing clear, or without alpha, reaches past each of its edges.
    juce::Image solid (juce::Image::ARGB, 20, 12, false);
    solid.clear (solid.getBounds(), juce::Colours::white);
    EXPECT_EQ (reachOf (solid).getBounds(), juce::Rectangle<float> (-3, -3, 26, 18));
    EXPECT_TRUE (reachOf (juce::Image (juce::Image::ARGB, 20, 12, true)).isEmpty());
    EXPECT_EQ (reachOf (juce::Image (juce::Image::RGB, 20, 12, true)).getBounds(), juce::Rectangle<float> (-3, -3, 26, 18));
}

TEST (MossdenTickClock, AtMostSixtyTwoTicksASecondAndAPauseStepsAtMostAFrame)
{
    TickClock clock;
    EXPECT_EQ (clock.accept (10.0), 0.0);
    EXPECT_LT (clock.accept (10.01), 0.0);
    EXPECT_NEAR (clock.accept (10.02), 0.02, 1e-9);
    EXPECT_EQ (clock.accept (70.0), 0.05);
}
} // namespace tonewell::mossden::test
