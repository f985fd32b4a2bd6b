// The windshield's own trace drawing against the 2-D graphics stroke it stands in for: the
// same outline, the same colours, pixels apart by no more than antialiasing rounding.
#include "mossden/TraceRaster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace tonewell::mossden::test
{
namespace
{
constexpr int width = 300, height = 80;

std::vector<juce::Point<float>> traceOf (int count, const std::function<float (int)>& level)
{
    std::vector<juce::Point<float>> points ((size_t) count);
    for (int i = 0; i < count; ++i)
        points[(size_t) i] = { (float) i / (float) (count - 1) * (float) width, 40.0f - 36.0f * std::clamp (level (i), -1.1f, 1.1f) };
    return points;
}

juce::Image stroked (const std::vector<juce::Point<float>>& points, float thickness, juce::Colour colour, juce::Colour under)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (under);
    juce::Path path;
    path.startNewSubPath (points[0]);
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo (points[i]);
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    return image;
}

juce::Image rastered (const std::vector<juce::Point<float>>& points, float thickness, juce::Colour colour, juce::Colour under,
                      std::vector<TraceRaster::Span>& covered)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics (image).fillAll (under);
    TraceRaster raster;
    raster.setSize (width, height);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    covered.assign ((size_t) width, {});
    std::vector<TraceRaster::Mark> marks;
    raster.draw (points, thickness, marks, covered);
    TraceRaster::blend (marks, colour, pixels);
    return image;
}

// The largest difference of the premultiplied channels.
int channelGap (juce::Colour a, juce::Colour b)
{
    const auto p = a.getPixelARGB(), q = b.getPixelARGB();
    return std::max ({ std::abs ((int) p.getRed() - (int) q.getRed()), std::abs ((int) p.getGreen() - (int) q.getGreen()),
                       std::abs ((int) p.getBlue() - (int) q.getBlue()), std::abs ((int) p.getAlpha() - (int) q.getAlpha()) });
}
} // namespace

TEST (MossdenTraceRaster, DrawsTheStrokeTheGraphicsPathDrawsAndReportsEveryPixelItTouched)
{
    struct Case
    {
        const char* what;
        int count;
        std::function<float (int)> level;
        float thickness;
    };
    juce::Random random (11);
    std::vector<float> noise (700);
    for (auto& n : noise)
        n = random.nextFloat() * 2.0f - 1.0f;
    const Case cases[] = {
        { "a sine, thin", 600, [] (int i) { return std::sin ((float) i * 0.07f); }, 1.0f },
        { "a sine, wide", 600, [] (int i) { return std::sin ((float) i * 0.07f); }, 1.6f },
        { "a noisy sine (sharp miters)", 600, [&] (int i) { return 0.8f * std::sin ((float) i * 0.05f) + 0.15f * noise[(size_t) i]; }, 1.6f },
        { "a clipped square: steep edges and flat tops beyond the box", 200, [] (int i) { return (i / 25) % 2 == 0 ? 1.1f : -1.1f; }, 1.6f },
        { "flat, on a pixel edge", 50, [] (int) { return 0.0f; }, 1.0f },
        { "flat between pixels", 50, [] (int) { return 0.5f / 36.0f; }, 1.6f },
        { "one spike", 100, [] (int i) { return i == 50 ? 1.0f : -0.2f; }, 1.6f },
        { "more samples than columns", 1200, [&] (int i) { return 0.6f * std::sin ((float) i * 0.021f) + 0.05f * noise[(size_t) (i % 700)]; }, 1.0f },
    };
    for (const auto& c : cases)
    {
        const auto points = traceOf (c.count, c.level);
        for (const auto& under : { juce::Colour (0xff0a0c20), juce::Colours::transparentBlack })
        {
            const auto colour = c.thickness > 1.2f ? juce::Colour (0xffff8a3d) : juce::Colour (0xbfb9a6ff);
            std::vector<TraceRaster::Span> covered;
            const auto expected = stroked (points, c.thickness, colour, under);
            const auto actual = rastered (points, c.thickness, colour, under, covered);
            // Pixels either drawing touched, how far apart they are, and any drawn outside the spans.
            int inked = 0, far = 0, strayed = 0;
            long total = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    const auto a = actual.getPixelAt (x, y), e = expected.getPixelAt (x, y);
                    const auto& span = covered[(size_t) x];
                    strayed += (a != under && ! (y >= span.top && y < span.bottom)) ? 1 : 0;
                    if (a == under && e == under)
                        continue;
                    const int gap = channelGap (a, e);
                    ++inked;
                    total += gap;
                    far += gap > 64 ? 1 : 0;
                }
            ASSERT_GT (inked, 0) << c.what;
            // Exact area against the renderer's sampled rows: a few levels at the edges, more
            // at the tips of sharp miters, never a pixel or a width off.
            EXPECT_LE (far * 100, 3 * inked) << c.what << ": " << far << " of " << inked << " pixels far apart";
            EXPECT_LE ((double) total / inked, 10.0) << c.what;
            EXPECT_EQ (strayed, 0) << c.what;
        }
    }
}
} // namespace tonewell::mossden::test
