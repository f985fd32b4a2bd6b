// Pack photographs: WebP pixels come out premultiplied in the right channels, PNG and JPEG
// are read as well, and damaged or oversized files give no picture instead of a crash.
#include "BoundedChild.h"
#include "WebpFixture.h"
#include "appkit/PictureDecode.h"

#include <gtest/gtest.h>

// libjpeg's header needs the standard types declared first.
#include <cstdio>
#include <jpeglib.h>

namespace tw = tonewell;

namespace
{
juce::MemoryBlock bytesOf (std::initializer_list<int> values)
{
    juce::MemoryBlock block;
    for (int v : values)
        block.append (&v, 1);
    return block;
}

void put32le (juce::MemoryBlock& b, size_t at, juce::uint32 v)
{
    for (int i = 0; i < 4; ++i)
        static_cast<juce::uint8*> (b.getData())[at + (size_t) i] = (juce::uint8) (v >> (8 * i));
}

// A lossless WebP header declaring w x h, with no image data after it.
juce::MemoryBlock losslessHeader (int w, int h)
{
    juce::MemoryBlock b;
    b.append ("RIFF\0\0\0\0WEBPVP8L\0\0\0\0", 20);
    const juce::uint32 bits = (juce::uint32) (w - 1) | ((juce::uint32) (h - 1) << 14);
    const juce::uint8 header[] = { 0x2f, (juce::uint8) bits, (juce::uint8) (bits >> 8), (juce::uint8) (bits >> 16),
                                   (juce::uint8) (bits >> 24), 0, 0, 0, 0, 0 };
    b.append (header, sizeof (header));
    put32le (b, 4, (juce::uint32) b.getSize() - 8);
    put32le (b, 16, (juce::uint32) sizeof (header));
    return b;
}

// An extended WebP header that announces an animation.
juce::MemoryBlock animatedHeader()
{
    juce::MemoryBlock b;
    b.append ("RIFF\0\0\0\0WEBPVP8X\x0a\0\0\0", 20);
    const juce::uint8 chunk[] = { 0x02, 0, 0, 0, 1, 0, 0, 1, 0, 0 }; // animation flag, 2 x 2 canvas
    b.append (chunk, sizeof (chunk));
    put32le (b, 4, (juce::uint32) b.getSize() - 8);
    return b;
}
// A progressive JPEG of w x h written by libjpeg.
juce::MemoryBlock progressiveJpeg (int w, int h)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error (&errors);
    jpeg_create_compress (&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest (&info, &out, &size);
    info.image_width = (JDIMENSION) w;
    info.image_height = (JDIMENSION) h;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults (&info);
    jpeg_simple_progression (&info);
    jpeg_start_compress (&info, TRUE);
    std::vector<unsigned char> row ((size_t) w * 3);
    for (int x = 0; x < w * 3; ++x)
        row[(size_t) x] = (unsigned char) (x * 7);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW rows[] = { row.data() };
        jpeg_write_scanlines (&info, rows, 1);
    }
    jpeg_finish_compress (&info);
    jpeg_destroy_compress (&info);
    juce::MemoryBlock block (out, size);
    std::free (out);
    return block;
}

size_t markerAt (const juce::MemoryBlock& b, juce::uint8 marker, bool last = false)
{
    size_t found = b.getSize();
    for (size_t i = 0; i + 1 < b.getSize(); ++i)
        if ((juce::uint8) b[i] == 0xff && (juce::uint8) b[i + 1] == marker)
        {
            found = i;
            if (! last)
                break;
        }
    return found;
}

// The same file with the size in its frame header replaced: a few kilobytes that claim
// any picture size.
juce::MemoryBlock claimingSize (juce::MemoryBlock b, int w, int h)
{
    const auto sof = markerAt (b, 0xc2);
    b[sof + 5] = (char) (h >> 8);
    b[sof + 6] = (char) h;
    b[sof + 7] = (char) (w >> 8);
    b[sof + 8] = (char) w;
    return b;
}

// The same file with its last scan repeated until it has `scans` scans or more.
juce::MemoryBlock withRepeatedScans (const juce::MemoryBlock& b, int scans)
{
    const auto lastScan = markerAt (b, 0xda, true);
    const auto end = markerAt (b, 0xd9, true);
    juce::MemoryBlock out (b.getData(), lastScan);
    for (int i = 0; i < scans; ++i)
        out.append (static_cast<const char*> (b.getData()) + lastScan, end - lastScan);
    out.append (static_cast<const char*> (b.getData()) + end, b.getSize() - end);
    return out;
}
} // namespace

TEST (PictureDecode, WebpPixelsArePremultipliedInTheirOwnChannels)
{
    // Blue, green, red, alpha per pixel: opaque, half, see-through, opaque.
    const std::vector<std::uint8_t> bgra = { 10, 20, 200, 255, 100, 50, 250, 128, 90, 80, 70, 0, 255, 0, 0, 255 };
    const auto file = tw::test::encodeWebpBytes (bgra, 2, 2);
    const auto image = tw::decodeWebp (file.getData(), file.getSize());
    ASSERT_TRUE (image.isValid());
    ASSERT_EQ (image.getWidth(), 2);
    ASSERT_EQ (image.getHeight(), 2);
    ASSERT_EQ (image.getFormat(), juce::Image::ARGB);

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    auto raw = [&] (int x, int y) { return *reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y)); };
    EXPECT_EQ (raw (0, 0).getNativeARGB(), 0xffc8140au);
    // (c x a + 127) >> 8 for each colour byte of the half-transparent pixel.
    const auto half = raw (1, 0);
    EXPECT_EQ (half.getAlpha(), 128);
    EXPECT_EQ (half.getRed(), (250 * 128 + 127) >> 8);
    EXPECT_EQ (half.getGreen(), (50 * 128 + 127) >> 8);
    EXPECT_EQ (half.getBlue(), (100 * 128 + 127) >> 8);
    EXPECT_EQ (raw (0, 1).getNativeARGB(), 0u);
    EXPECT_EQ (raw (1, 1).getNativeARGB(), 0xff0000ffu);
}

// Files that are small but claim a picture beyond the limits, or make the decoder pass
// over them again and again, are refused before the pixels are allocated: each runs in a
// child that may grow by far less than the claimed picture would need.
TEST (PictureDecode, ClaimsBeyondTheLimitsAreRefusedBeforeDecoding)
{
    const auto small = progressiveJpeg (64, 48);
    ASSERT_TRUE (tw::decodePicture (small.getData(), small.getSize()).isValid());
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
    } cases[] = {
        { "a progressive JPEG claiming 8192 x 8192", claimingSize (small, 8192, 8192) },
        { "a progressive JPEG claiming 4097 x 4096", claimingSize (small, 4097, 4096) },
        { "a progressive JPEG claiming 16000 x 2000", claimingSize (small, 16000, 2000) },
        { "a progressive JPEG of 300 scans", withRepeatedScans (small, 300) },
        { "a WebP header of 8192 x 8192 without data", losslessHeader (8192, 8192) },
    };
    for (const auto& c : cases)
    {
        EXPECT_LT (c.bytes.getSize(), 200000u) << c.what;
        const bool refused = tonewell::test::runsWithin (96u << 20, 20, [&c] {
            return ! tw::decodePicture (c.bytes.getData(), c.bytes.getSize()).isValid();
        });
        EXPECT_TRUE (refused) << c.what;
    }
}

TEST (PictureDecode, DamagedOrOversizedFilesGiveNoPicture)
{
    const auto good = tw::test::encodeWebp (tw::test::solid (16, 12, juce::Colours::orange));
    juce::MemoryBlock truncated (good.getData(), good.getSize() / 2);
    const auto tooWide = tw::test::encodePng (tw::test::solid (16400, 1, juce::Colours::red));

    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
    } cases[] = {
        { "no bytes", {} },
        { "text", juce::MemoryBlock ("this is not a picture", 21) },
        { "a truncated WebP", truncated },
        { "a WebP header of 16384 x 16384", losslessHeader (16384, 16384) },
        { "a WebP header of 12000 x 12000 without data", losslessHeader (12000, 12000) },
        { "an animated WebP", animatedHeader() },
        { "a PNG 16400 pixels wide", tooWide },
        { "a PNG signature alone", bytesOf ({ 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a }) },
        { "a JPEG start alone", bytesOf ({ 0xff, 0xd8, 0xff }) },
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE (tw::decodeWebp (c.bytes.getData(), c.bytes.getSize()).isValid()) << c.what;
        EXPECT_FALSE (tw::decodePicture (c.bytes.getData(), c.bytes.getSize()).isValid()) << c.what;
    }
}

TEST (PictureDecode, PngAndJpegAreReadToo)
{
    const auto png = tw::test::encodePng (tw::test::solid (3, 2, juce::Colours::blue));
    const auto image = tw::decodePicture (png.getData(), png.getSize());
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 3);
    EXPECT_EQ (image.getPixelAt (1, 1), juce::Colours::blue);

    juce::MemoryOutputStream jpegOut;
    juce::JPEGImageFormat().writeImageToStream (tw::test::solid (16, 8, juce::Colour (0xff20c040)), jpegOut);
    const auto jpeg = jpegOut.getMemoryBlock();
    const auto photo = tw::decodePicture (jpeg.getData(), jpeg.getSize());
    ASSERT_TRUE (photo.isValid());
    EXPECT_EQ (photo.getWidth(), 16);
    EXPECT_EQ (photo.getHeight(), 8);
    EXPECT_NEAR (photo.getPixelAt (8, 4).getGreen(), 0xc0, 6);
    EXPECT_NEAR (photo.getPixelAt (8, 4).getRed(), 0x20, 6);

    const auto webp = tw::test::encodeWebp (tw::test::solid (5, 4, juce::Colours::orange));
    const auto decoded = tw::decodePicture (webp.getData(), webp.getSize());
    ASSERT_TRUE (decoded.isValid());
    EXPECT_EQ (decoded.getPixelAt (2, 2), juce::Colours::orange);
}

TEST (PictureDecode, MutatedFilesNeverCrashOrExceedTheLimits)
{
    // Bytes overwritten and tails cut from valid WebP, PNG and JPEG files, as a damaged
    // download would leave them; every result is null or a picture within the limits.
    juce::MemoryOutputStream jpeg;
    juce::JPEGImageFormat().writeImageToStream (tw::test::solid (24, 16, juce::Colours::green), jpeg);
    const juce::MemoryBlock sources[] = { tw::test::encodeWebp (tw::test::solid (24, 16, juce::Colours::orange)),
                                          tw::test::encodePng (tw::test::solid (24, 16, juce::Colours::blue)), jpeg.getMemoryBlock(),
                                          progressiveJpeg (24, 16) };
    juce::Random random (20261218);
    for (const auto& source : sources)
        for (int round = 0; round < 3000; ++round)
        {
            juce::MemoryBlock bytes (source);
            auto* data = static_cast<juce::uint8*> (bytes.getData());
            const int flips = 1 + random.nextInt (8);
            for (int i = 0; i < flips; ++i)
                data[random.nextInt ((int) bytes.getSize())] = (juce::uint8) random.nextInt (256);
            const size_t size = random.nextBool() ? bytes.getSize() : (size_t) random.nextInt ((int) bytes.getSize());
            const auto image = tw::decodePicture (data, size);
            if (image.isValid())
            {
                EXPECT_LE (image.getWidth(), tw::largestPictureSide);
                EXPECT_LE (image.getHeight(), tw::largestPictureSide);
                EXPECT_LE ((juce::int64) image.getWidth() * image.getHeight(), tw::largestPicturePixels);
            }
        }
}
