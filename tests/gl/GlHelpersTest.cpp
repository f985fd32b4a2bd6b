// GL helpers that need no context: pixel read-back into images, the first-frame hand-back
// and keyboard steering.
#include "gl/FrameTask.h"
#include "gl/GlProgram.h"
#include "gl/PixelImage.h"
#include "gl/Steering.h"

#include <gtest/gtest.h>

using namespace tonewell;

TEST (ImageFromPixels, FlipsRowsAndMakesEveryPixelOpaque)
{
    // 2 x 2, rows bottom up: bottom row red, green; top row blue, white (alpha ignored).
    const std::vector<uint8_t> rgba { 255, 0, 0, 0, 0, 255, 0, 10, 0, 0, 255, 20, 255, 255, 255, 255 };
    // The first row of the data ends up as the lower row of the image, so red moves to (0, 1). The
    // alphas 0, 10 and 20 all come out as 255.
    const auto image = gl::imageFromPixels (rgba, 2, 2);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xff0000ffu);
    EXPECT_EQ (image.getPixelAt (1, 0).getARGB(), 0xffffffffu);
    EXPECT_EQ (image.getPixelAt (0, 1).getARGB(), 0xffff0000u);
    EXPECT_EQ (image.getPixelAt (1, 1).getARGB(), 0xff00ff00u);
}

TEST (ImageFromPixels, RefusesWhatDoesNotFit)
{
    // A 3 x 2 image needs 24 bytes: 23 are refused, while the 31 of the last case are accepted and
    // the surplus is ignored.
    EXPECT_TRUE (gl::imageFromPixels (std::vector<uint8_t> (4 * 3 * 2 - 1), 3, 2).isNull());
    EXPECT_TRUE (gl::imageFromPixels (std::vector<uint8_t> (16), 0, 2).isNull());
    EXPECT_TRUE (gl::imageFromPixels (std::vector<uint8_t> (16), 2, -1).isNull());
    EXPECT_TRUE (gl::imageFromPixels ({}, 1, 1).isNull());
    EXPECT_TRUE (gl::imageFromPixels (std::vector<uint8_t> (4 * 3 * 2 + 7), 3, 2).isValid());
}

TEST (FrameTask, HandsTheImageToTheMessageThreadAndNullWithoutPixels)
{
    juce::Image received;
    int calls = 0;
    auto pixels = std::make_shared<std::vector<uint8_t>> (std::vector<uint8_t> { 10, 20, 30, 0 });
    // The receivers run later, from the message loop, and hold references to this test's locals,
    // so the loop below must run before the test ends.
    gl::postFrame ({ [&] (juce::Image image) { received = image; ++calls; }, pixels }, 1, 1);
    gl::postFrame ({ [&] (juce::Image image) { EXPECT_TRUE (image.isNull()); ++calls; }, {} }, 1, 1);
    gl::postFrame ({ {}, pixels }, 1, 1);   // no receiver: nothing happens

    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (calls, 2);
    ASSERT_TRUE (received.isValid());
    // 10, 20, 30 is 0a141e in hex, and the alpha of 0 has become ff.
    EXPECT_EQ (received.getPixelAt (0, 0).getARGB(), 0xff0a141eu);
}

TEST (Steering, KeysAddToBaseAndDragWithinOneEachWay)
{
    worlds::Steering steering;
    // Starts outside the range of any total, so the first case fails if onSteer is not called,
    // even though no key is down in it.
    float told = 99.0f;
    steering.onSteer = [&] (float total) { told = total; };
    steering.baseSteer = 0.25f;
    steering.dragSteer = 0.5f;

    // Base and drag make 0.75 throughout, to which the key adds -1, 0 or 1. held tells whether a
    // key is down, not whether it steers, so both keys together give true with a key value of 0.
    struct Case { bool left, right; float key, total; bool held; };
    const Case cases[] = {
        { false, false, 0.0f, 0.75f, false },
        { true, false, -1.0f, -0.25f, true },
        { false, true, 1.0f, 1.0f, true },      // 1.75 limited
        { true, true, 0.0f, 0.75f, true },      // both held cancel
    };
    for (const auto& c : cases)
    {
        // Must come first: this call updates keySteer and reports the total that the next two
        // lines check.
        EXPECT_EQ (steering.keysChanged (c.left, c.right), c.held);
        EXPECT_FLOAT_EQ (steering.keySteer.load(), c.key);
        EXPECT_FLOAT_EQ (told, c.total);
    }

    // Without a display no key is down.
    EXPECT_FALSE (steering.keysChanged());
}

TEST (DescribeRenderer, IsEmptyWithoutACurrentContext)
{
    EXPECT_TRUE (gl::describeRenderer().empty());
}
