// Where a channel's knobs, keys, group legends and key frame sit: the row rule and the
// places built on it, on a small face whose numbers are easy to follow.
#include "console/ChannelLayout.h"
#include "console/RowLayout.h"

#include <gtest/gtest.h>

namespace
{
using tonewell::face::ChannelLayout;
using tonewell::face::ConsoleLayout;
using tonewell::face::ConsolePlaces;
using tonewell::face::KeyControl;
using tonewell::face::layRow;
using Row = ConsolePlaces::Row;
using Box = juce::Rectangle<float>;

constexpr float near = 1.0e-3f;

struct RowCase
{
    const char* what;
    Row row;
    int n;
    std::vector<float> xs; // the centres' x; every centre sits at y + height / 2
    float scale;
};

TEST (LayRow, ItemsShrinkThenDropAndShortFillingRowsSpread)
{
    const float shrunk = 600.0f / 780.0f;
    const std::vector<RowCase> cases {
        { "packed and centred", { 0, 0, 600, 100, 100, 80, 1, false, false }, 3, { 200, 300, 400 }, 1 },
        { "a short filling row takes the room of the full one", { 0, 0, 600, 100, 100, 80, 1, true, false }, 3, { 50, 300, 550 }, 1 },
        { "a full filling row keeps its pitch", { 0, 0, 600, 100, 100, 80, 1, true, false }, 6, { 50, 150, 250, 350, 450, 550 }, 1 },
        { "too long: shrunk", { 0, 0, 600, 100, 100, 80, 0.5f, false, false }, 8,
          { 300 - 3.5f * 100 * shrunk, 300 - 2.5f * 100 * shrunk, 300 - 1.5f * 100 * shrunk, 300 - 0.5f * 100 * shrunk,
            300 + 0.5f * 100 * shrunk, 300 + 1.5f * 100 * shrunk, 300 + 2.5f * 100 * shrunk, 300 + 3.5f * 100 * shrunk },
          shrunk },
        { "beyond the least scale: the rest is dropped", { 0, 0, 600, 100, 100, 80, 0.9f, false, false }, 9,
          { 75, 165, 255, 345, 435, 525 }, 0.9f },
        { "spread: equal shares", { 0, 0, 600, 100, 100, 80, 1, false, true }, 4, { 75, 225, 375, 525 }, 1 },
        { "spread beyond the least scale", { 0, 0, 600, 100, 100, 80, 0.8f, false, true }, 10,
          { 600 / 14.0f, 3 * 600 / 14.0f, 5 * 600 / 14.0f, 7 * 600 / 14.0f, 9 * 600 / 14.0f, 11 * 600 / 14.0f, 13 * 600 / 14.0f }, 0.8f },
        { "nothing to lay", { 0, 0, 600, 100, 100, 80, 1, false, false }, 0, {}, 1 },
        { "no pitch", { 0, 0, 600, 100, 0, 80, 1, false, false }, 3, {}, 1 },
        // Counted at a least scale below 1 the full row is wider than the row itself.
        { "a short filling row stays inside the row", { 0, 0, 600, 100, 100, 80, 0.5f, true, false }, 3, { 40, 300, 560 }, 1 },
        { "a least scale of 0 never divides by it", { 0, 0, 600, 100, 100, 80, 0, true, false }, 2, { 40, 560 }, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto places = layRow (c.row, c.n);
        EXPECT_NEAR (places.scale, c.scale, near);
        ASSERT_EQ (places.centres.size(), c.xs.size());
        for (size_t i = 0; i < c.xs.size(); ++i)
        {
            EXPECT_NEAR (places.centres[i].x, c.xs[i], near) << i;
            EXPECT_NEAR (places.centres[i].y, 50.0f, near);
        }
    }
}

// A face with a knob row from x 100 to 800 and a key row from x 200 to 600 under it.
ConsolePlaces face()
{
    ConsolePlaces p;
    p.knobRow = { 100, 300, 700, 100, 100, 80, 1, false, false };
    p.knobDiameter = 80;
    p.knobCaptionY = 400;
    p.knobCaptionDrop = 10;
    p.curveHeight = 20;
    p.hpfKeyCentre = { 50, 600 };
    p.lpfKeyCentre = { 50, 650 };
    p.keySize = 40;
    p.filterKeyHeight = 30;
    p.keyRow = { 200, 600, 400, 60, 50, 40, 1, false, false };
    p.keyFrameLeft = 10;
    p.keyFrameRight = 12;
    p.keyFrameHeight = 70;
    p.upperCaptionLine = 560;
    p.captionLine = 640;
    p.captionWidth = 48;
    p.staggerCaptions = true;
    return p;
}

KeyControl key (int switchIndex, const char* caption, const char* group = "")
{
    KeyControl k;
    k.switchIndex = switchIndex;
    k.caption = caption;
    k.group = group;
    return k;
}

// GAIN 1 2 3, a BRIGHT toggle and a key the product owns.
std::vector<KeyControl> fiveKeys()
{
    return { key (0, "1", "GAIN"), key (0, "2", "GAIN"), key (0, "3", "GAIN"), key (1, "BRIGHT"), key (-1, "SEARCHLIGHT LEFT") };
}

ChannelLayout::Channel knobs (int count, int withIds)
{
    ChannelLayout::Channel channel;
    for (int i = 0; i < count; ++i)
    {
        channel.knobNames.add ("Knob" + juce::String (i));
        if (i < withIds)
            channel.knobIds.add ("preamp_meas" + juce::String (i + 1));
    }
    return channel;
}

TEST (ChannelPlaces, KnobCountsFromNoneToMoreThanTheSixWidgets)
{
    const auto none = ChannelLayout::placesFor (face(), knobs (0, 0), {});
    EXPECT_TRUE (none.knobPlaces.empty());
    EXPECT_EQ (none.curveHeight, 20.0f);

    // Seven names: seven places when the row holds them; the rig names six ids at most.
    const auto seven = ChannelLayout::placesFor (face(), knobs (7, 6), {});
    ASSERT_EQ (seven.knobPlaces.size(), 7u);
    EXPECT_EQ (seven.knobPlaces[0].box, Box (110, 310, 80, 80));
    EXPECT_EQ (seven.knobPlaces[0].captionBox, Box (104, 396, 92, 28));
    EXPECT_EQ (seven.knobPlaces[6].caption, "KNOB6");
    EXPECT_EQ (seven.knobPlaces[5].parameterId, "preamp_meas6");
    EXPECT_EQ (seven.knobPlaces[6].parameterId, "");
    EXPECT_EQ (seven.knobPlaces[6].index, 6);
    EXPECT_TRUE (seven.knobPlaces[0].curve.empty()); // no tone entries
}

TEST (ChannelPlaces, KeysCaptionsGroupsAndFrame)
{
    const auto layout = ChannelLayout::placesFor (face(), knobs (0, 0), fiveKeys());

    ASSERT_EQ (layout.keyPlaces.size(), 7u);
    EXPECT_EQ (layout.firstControlKey, 2);
    EXPECT_EQ (layout.keyPlaces[0].box, Box (30, 585, 40, 30));
    EXPECT_EQ (layout.keyPlaces[0].text, "HPF");
    EXPECT_TRUE (layout.keyPlaces[0].captionOnKey);
    EXPECT_EQ (layout.keyPlaces[1].text, "LPF");

    // Centres 300 to 500, 50 apart, on the row's middle line 630.
    EXPECT_EQ (layout.keyPlaces[2].box, Box (280, 610, 40, 40));
    EXPECT_EQ (layout.keyPlaces[2].captionBox, Box (276, 630, 48, 20));
    // Staggered: an odd key lifts its caption only when it has no group above it.
    EXPECT_EQ (layout.keyPlaces[3].captionBox.getY(), 630.0f);
    EXPECT_EQ (layout.keyPlaces[5].captionBox, Box (426, 550, 48, 20));
    EXPECT_EQ (layout.keyPlaces[5].text, "BRIGHT");
    EXPECT_EQ (layout.keyPlaces[6].captionBox.getY(), 630.0f);

    ASSERT_EQ (layout.groups.size(), 1u);
    EXPECT_EQ (layout.groups[0].text, "GAIN");
    EXPECT_EQ (layout.groups[0].box, Box (275, 550, 150, 20));

    EXPECT_EQ (layout.keyFrame, Box (265, 595, 272, 70));
}

TEST (ChannelPlaces, CaptionsOnTheKeysPutTheGroupAboveThem)
{
    auto places = face();
    places.captionsOnKeys = true;
    places.filterKeys = false;
    places.keyFrameHeight = 0;
    const auto layout = ChannelLayout::placesFor (places, knobs (0, 0), fiveKeys());

    EXPECT_EQ (layout.firstControlKey, 0);
    ASSERT_EQ (layout.keyPlaces.size(), 5u);
    EXPECT_EQ (layout.keyPlaces[0].captionBox, layout.keyPlaces[0].box);
    EXPECT_TRUE (layout.keyPlaces[3].captionOnKey);
    ASSERT_EQ (layout.groups.size(), 1u);
    EXPECT_EQ (layout.groups[0].box.getY(), 630.0f - 20 - 12 - 10);
    EXPECT_TRUE (layout.keyFrame.isEmpty());
}

TEST (ChannelPlaces, KeysBeyondTheRowAreDroppedWithTheirPartOfAGroup)
{
    auto places = face();
    places.keyRow.width = 200; // room for four keys at scale 1
    std::vector<KeyControl> keys;
    for (const char* label : { "1", "2", "3", "4", "5", "6" })
        keys.push_back (key (0, label, "STEP"));
    const auto layout = ChannelLayout::placesFor (places, knobs (0, 0), keys);

    EXPECT_EQ (layout.keyPlaces.size(), 2u + 4u);
    ASSERT_EQ (layout.groups.size(), 1u);
    EXPECT_EQ (layout.groups[0].box.getWidth(), 50.0f + 150.0f); // over the four placed keys
}
} // namespace
