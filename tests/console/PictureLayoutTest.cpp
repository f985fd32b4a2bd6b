// The picture's copy of the layout: an equal layout keeps its cached base, any real
// change (a caption, a curve point, the frame) re-renders it once.
#include "console/ChannelLayout.h"
#include "console/PictureLayout.h"

#include <gtest/gtest.h>

namespace
{
using tonewell::face::ChannelLayout;
using tonewell::face::ConsoleLayout;
using tonewell::face::PictureLayout;

// Counts how often the picture asks for its base to be drawn. Plain paints served from the cache
// leave the count alone, so renders tells a cached paint from a fresh one.
struct CountingPicture : tonewell::face::Picture
{
    int renders = 0;
    void paintBase (juce::Graphics& g, float) override
    {
        ++renders;
        g.fillAll (juce::Colours::darkblue);
    }
};

void paint (tonewell::face::Picture& picture)
{
    juce::Image image (juce::Image::ARGB, 1672, 941, true);
    juce::Graphics g (image);
    picture.paint (g);
}

// Builds places, channel and key from scratch on each call, so two layouts with the same caption
// are equal in content without being the same object. Only the caption varies; the numbers merely
// have to be the same each time.
ConsoleLayout layoutWith (const char* caption)
{
    tonewell::face::ConsolePlaces places;
    places.knobRow = { 100, 300, 700, 100, 100, 80, 1, false, false };
    places.knobDiameter = 80;
    places.keyRow = { 200, 600, 400, 60, 50, 40, 1, false, false };
    places.keySize = 40;
    places.keyFrameHeight = 70;
    ChannelLayout::Channel channel;
    channel.knobNames = { "Gain", "Bass" };
    channel.knobIds = { "preamp_meas1", "preamp_meas2" };
    channel.tones.resize (2);
    tonewell::face::KeyControl key;
    key.switchIndex = 0;
    key.caption = caption;
    return ChannelLayout::placesFor (places, channel, { key });
}

TEST (PictureLayout, AnUnchangedLayoutKeepsThePicturesCache)
{
    CountingPicture picture;
    picture.setSize (1672, 941);
    EXPECT_TRUE (PictureLayout::handTo (picture, layoutWith ("BRIGHT")));
    paint (picture);
    ASSERT_EQ (picture.renders, 1);

    // The same channel laid out afresh: equal in every field, no re-render.
    EXPECT_FALSE (PictureLayout::handTo (picture, layoutWith ("BRIGHT")));
    paint (picture);
    EXPECT_EQ (picture.renders, 1);

    // FAT differs from BRIGHT in one string. The layout is handed over as new, and the next paint
    // takes the count from 1 to 2.
    EXPECT_TRUE (PictureLayout::handTo (picture, layoutWith ("FAT")));
    paint (picture);
    EXPECT_EQ (picture.renders, 2);
    EXPECT_EQ (picture.layout.keyPlaces.back().text, "FAT");
}

TEST (PictureLayout, EveryFieldCounts)
{
    const auto base = layoutWith ("BRIGHT");
    ASSERT_TRUE (PictureLayout::same (base, layoutWith ("BRIGHT")));

    // Each copy below differs from base in one place, so a comparison that skipped that field
    // would call the two equal and fail the loop. The curve case alters a single point of the
    // second knob, the frame case shifts by half a pixel.
    auto curve = base;
    curve.knobPlaces[1].curve[7] = 0.51f;
    auto frame = base;
    frame.keyFrame = frame.keyFrame.translated (0.5f, 0);
    auto scale = base;
    scale.keyScale = 0.99f;
    auto groups = base;
    groups.groups.push_back ({ { 1, 2, 3, 4 }, "GAIN" });
    auto id = base;
    id.knobPlaces[0].parameterId = "preamp_meas3";
    for (const auto* changed : { &curve, &frame, &scale, &groups, &id })
        EXPECT_FALSE (PictureLayout::same (base, *changed));
}
} // namespace
