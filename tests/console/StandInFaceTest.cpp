// The stand-in faces of the amp products: the channel's knobs and keys laid on each face's
// places stay clear of each other and of the fixed controls, and the picture draws the
// sockets and the key frame where the layout puts the knobs and keys, for any count.
#include "console/BackdropPicture.h"
#include "console/ChannelLayout.h"
#include "console/StandInFace.h"
#include "face/DashboardGeometry.h"

#include <gtest/gtest.h>

namespace
{
using tonewell::face::BackdropPicture;
using tonewell::face::ChannelLayout;
using tonewell::face::ConsoleLayout;
using tonewell::face::ConsolePlaces;
using tonewell::face::KeyControl;
using Box = juce::Rectangle<float>;

// Each name is a key for StandInFace::placesFor; a name without places fails the first ASSERT
// below and ends that whole test, so the products after it go unchecked.
const char* const products[] = { "MossdenAmp", "BrassLarkAmp", "TinFinchAmp", "CopperWrenAmp", "MorrowgateAmp" };

ChannelLayout::Channel knobs (int count)
{
    ChannelLayout::Channel channel;
    for (int i = 0; i < count; ++i)
        channel.knobNames.add ("Knob" + juce::String (i));
    return channel;
}

// There are four captions, so count must stay within 0 to 4; the key loop below stops at 4 for
// that reason.
std::vector<KeyControl> keys (int count)
{
    const char* captions[] = { "FAT", "BRIGHT", "DEPTH", "PRES" };
    std::vector<KeyControl> controls;
    for (int i = 0; i < count; ++i)
    {
        KeyControl k;
        k.switchIndex = i;
        k.caption = captions[i];
        controls.push_back (k);
    }
    return controls;
}

// The boxes neither knobs nor the key frame may touch. Rectangle::intersects is false for an empty
// box and for boxes that merely share an edge, so such cases pass.
std::vector<Box> fixedControls (const ConsolePlaces& p)
{
    return { p.drive, p.inMeter, p.inFader, p.outMeter, p.outFader, p.tuner, p.sliders[0], p.sliders[1], p.sliders[2] };
}

// Five products, six knob counts and five key counts make 150 layouts.
TEST (StandInFace, KnobsKeysAndKeyFrameStayClearOfEachOtherForEveryCount)
{
    for (const char* product : products)
    {
        const auto places = tonewell::face::StandInFace::placesFor (product);
        ASSERT_TRUE (places.has_value()) << product;
        for (int knobCount = 1; knobCount <= 6; ++knobCount)
            for (int keyCount = 0; keyCount <= 4; ++keyCount)
            {
                SCOPED_TRACE ((juce::String (product) + ", " + juce::String (knobCount) + " knobs, " + juce::String (keyCount) + " keys").toStdString());
                const auto layout = ChannelLayout::placesFor (*places, knobs (knobCount), keys (keyCount));
                // Places before firstControlKey do not come from the channel's controls, so they
                // are subtracted. A face whose keySize is 0 lays no control keys, whatever the
                // channel asks for. The cast keeps the subtraction signed.
                ASSERT_EQ ((int) layout.keyPlaces.size() - layout.firstControlKey, places->keySize > 0 ? keyCount : 0);
                for (size_t k = 0; k < layout.knobPlaces.size(); ++k)
                {
                    const auto& knob = layout.knobPlaces[k].box;
                    for (int i = layout.firstControlKey; i < (int) layout.keyPlaces.size(); ++i)
                        EXPECT_FALSE (knob.intersects (layout.keyPlaces[(size_t) i].box)) << "knob " << k << " on key " << i;
                    EXPECT_FALSE (knob.intersects (layout.keyFrame)) << "knob " << k << " on the key frame";
                    for (const auto& fixed : fixedControls (*places))
                        EXPECT_FALSE (knob.intersects (fixed)) << "knob " << k;
                }
                // Without a frame there is nothing for the keys to lie inside, and contains would
                // fail for no reason.
                if (layout.keyFrame.isEmpty())
                    continue;
                for (int i = layout.firstControlKey; i < (int) layout.keyPlaces.size(); ++i)
                    EXPECT_TRUE (layout.keyFrame.contains (layout.keyPlaces[(size_t) i].box)) << "key " << i << " inside the frame";
                for (const auto& fixed : fixedControls (*places))
                    EXPECT_FALSE (layout.keyFrame.intersects (fixed)) << "the key frame on a fixed control";
            }
    }
}

TEST (StandInFace, ThreeToneKnobsSitOnTheDashboardsRings)
{
    for (const auto* geometry : { &tonewell::face::brassLarkGeometry(), &tonewell::face::tinFinchGeometry(), &tonewell::face::copperWrenGeometry() })
    {
        const auto layout = ChannelLayout::placesFor (*tonewell::face::StandInFace::placesFor (geometry->product), knobs (3), {});
        ASSERT_EQ (layout.knobPlaces.size(), 3u) << geometry->product;
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR (layout.knobPlaces[(size_t) k].box.getCentreX(), geometry->toneRings[k].x, 0.5f) << geometry->product << " knob " << k;
            // The height is compared with the middle ring for all three knobs, because a knob row
            // lies on one line; the outer rings' own heights are not looked at.
            EXPECT_NEAR (layout.knobPlaces[(size_t) k].box.getCentreY(), geometry->toneRings[1].y, 0.5f) << geometry->product << " knob " << k;
        }
    }
}

// The cabin's tone row gives each knob an equal share of its 468 units, in cells 88 wide at
// scale 1 that shrink to 0.7 before a knob is left out: four, five and six knobs all fit.
TEST (StandInFace, TheCabinsToneRowLaysUpToSixKnobsInEqualShares)
{
    struct Case
    {
        int knobs, laid;
        float scale;
    };
    // At scale 1 five cells take 440 units and fit. Six need 528, so the scale drops to 468 / 528,
    // about 0.886; seven need 616, about 0.76. Eight would need 704, about 0.665 and under the 0.7
    // floor, so one knob is left out. The scale then stays at 0.7, not the 0.76 that seven knobs
    // asked for from the start get.
    const Case cases[] = { { 1, 1, 1.0f }, { 4, 4, 1.0f }, { 5, 5, 1.0f }, { 6, 6, 468.0f / 528.0f }, { 7, 7, 468.0f / 616.0f }, { 8, 7, 0.7f } };
    const auto places = *tonewell::face::StandInFace::placesFor ("MorrowgateAmp");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.knobs) + " knobs");
        const auto layout = ChannelLayout::placesFor (places, knobs (c.knobs), {});
        ASSERT_EQ ((int) layout.knobPlaces.size(), c.laid);
        EXPECT_NEAR (layout.knobScale, c.scale, 1e-4f);
        // The share comes from the knobs laid, not those asked for: the case of eight spreads
        // seven knobs over the full row, 66.86 units each.
        const float share = 468.0f / (float) c.laid;
        for (int i = 0; i < c.laid; ++i)
        {
            const auto& knob = layout.knobPlaces[(size_t) i];
            // The row starts at 572 and a knob stands in the middle of its share. With four knobs
            // a share is 117, so the first centre is 572 + 58.5 = 630.5.
            EXPECT_NEAR (knob.box.getCentreX(), 572.0f + ((float) i + 0.5f) * share, 1e-3f) << i;
            EXPECT_NEAR (knob.box.getCentreY(), 843.0f, 1e-3f) << i;
            EXPECT_NEAR (knob.box.getWidth(), 63.0f * c.scale, 1e-3f) << i;
            // The gap of 8 does not shrink with the scale: six knobs have cells of 78 and captions
            // of 70.
            EXPECT_NEAR (knob.captionBox.getWidth(), 88.0f * c.scale - 8.0f, 1e-3f) << i;
            EXPECT_NEAR (knob.captionBox.getCentreY(), 773.0f, 1e-3f) << i;
        }
    }
    // Four knobs stand where the cabin's art was drawn for them.
    const auto four = ChannelLayout::placesFor (places, knobs (4), {});
    const float xs[] = { 630.5f, 747.5f, 864.5f, 981.5f };
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR (four.knobPlaces[(size_t) i].box.getCentreX(), xs[i], 1e-3f);
}

juce::Image solid (juce::Colour colour, int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), colour);
    return image;
}

// The socket and the key frame's pieces in colours of their own over a black background:
// each lands where the layout of the channel shown puts its knob or key, nowhere else.
TEST (StandInFace, ThePictureDrawsSocketsAndTheKeyFrameWhereTheChannelLaysThem)
{
    // One flat colour per piece lets a single pixel tell which piece was drawn there.
    const auto socket = solid (juce::Colours::red, 64, 64);
    const juce::Image frame[3] = { solid (juce::Colours::blue, 8, 64), solid (juce::Colours::lime, 64, 64), solid (juce::Colours::yellow, 8, 64) };
    const auto places = *tonewell::face::StandInFace::placesFor ("BrassLarkAmp");
    const auto& rings = tonewell::face::brassLarkGeometry().toneRings;

    BackdropPicture::Beds beds;
    // Beds takes addresses, so the socket and frame images are declared before the picture and
    // outlive it.
    beds.socket = &socket;
    beds.socketSize = places.knobRow.size;
    for (int i = 0; i < 3; ++i)
        beds.keyFrame[i] = &frame[i];
    beds.frameLeft = places.keyFrameLeft;
    beds.frameRight = places.keyFrameRight;
    BackdropPicture picture (solid (juce::Colours::black, 16, 9), beds);
    // The test reads layout coordinates straight as pixels, so the picture needs the size at which
    // one layout unit is one pixel.
    picture.setSize (1672, 941);
    picture.layout = ChannelLayout::placesFor (places, knobs (2), keys (1));
    ASSERT_EQ (picture.layout.knobPlaces.size(), 2u);

    // The image starts transparent, so a black pixel further down shows that the background was
    // painted there and left uncovered.
    juce::Image image (juce::Image::ARGB, 1672, 941, true);
    {
        // The block ends the Graphics before any pixel is read, so the drawing is complete by
        // then.
        juce::Graphics g (image);
        picture.paint (g);
    }
    const auto at = [&image] (juce::Point<float> p) { return image.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y)); };
    for (const auto& knob : picture.layout.knobPlaces)
        EXPECT_EQ (at (knob.box.getCentre()), juce::Colours::red) << "a socket under the knob";
    EXPECT_EQ (at ({ rings[0].x - 50.0f, rings[0].y }), juce::Colours::black) << "no socket out where a third knob would sit";
    EXPECT_EQ (at ({ rings[2].x + 50.0f, rings[2].y }), juce::Colours::black);

    // One key was asked for, so the last place is the channel's own key; places before
    // firstControlKey may come ahead of it.
    const auto& key = picture.layout.keyPlaces.back().box;
    const auto& box = picture.layout.keyFrame;
    EXPECT_EQ (at (key.getCentre()), juce::Colours::lime) << "one cell around the one key";
    // One unit inside the frame's edge is enough to land on an end piece; the centre height keeps
    // clear of the corners.
    EXPECT_EQ (at ({ box.getX() + 1.0f, box.getCentreY() }), juce::Colours::blue);
    EXPECT_EQ (at ({ box.getRight() - 1.0f, box.getCentreY() }), juce::Colours::yellow);
    EXPECT_EQ (at ({ box.getRight() + 4.0f, box.getCentreY() }), juce::Colours::black) << "the frame ends after its one cell";
}
} // namespace
