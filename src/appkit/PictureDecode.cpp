/*
 * Turns WebP, PNG or JPEG bytes into a premultiplied juce::Image, or a null image when the file is
 * refused. decodePicture picks the decoder; each decoder reads the header, passes the claimed size
 * through sizeAllowed, and only then allocates one block of width * 4 bytes per row. The decoder
 * fills that block with blue, green, red and alpha bytes, and imageFromBgra premultiplies them
 * into the image. Pixels ends up owning the block, so it is freed on success and failure alike.
 */
#include "appkit/PictureDecode.h"

#include <webp/decode.h>
// libjpeg's header needs the standard types declared first.
#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <chrono>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace tonewell
{
namespace
{
// The sides are tested before the product, so width * height is formed only for sides up to 16383
// and cannot overflow 64 bits. With the default maxPixels of 16777216, 4096 x 4096 just passes,
// while 16383 x 1025 = 16792575 has legal sides but too many pixels.
bool sizeAllowed (juce::int64 width, juce::int64 height, juce::int64 maxPixels)
{
    return width >= 1 && height >= 1 && width <= largestPictureSide && height <= largestPictureSide
           && width * height <= maxPixels;
}

// Bytes blue, green, red, alpha per pixel (not premultiplied) as a premultiplied ARGB image.
juce::Image imageFromBgra (const std::uint8_t* pixels, int width, int height)
{
    const size_t stride = (size_t) width * 4;
    // Left uncleared because the loops below write each pixel, fully transparent ones as zeros.
    juce::Image image (juce::Image::ARGB, width, height, false);
    const juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
    {
        const std::uint8_t* in = pixels + (size_t) y * stride;
        auto* row = out.getLinePointer (y);
        for (int x = 0; x < width; ++x, in += 4)
        {
            const std::uint32_t a = in[3];
            std::uint8_t px[4] = { 0, 0, 0, 0 };
            if (a == 255)
                std::memcpy (px, in, 4);
            else if (a != 0)
            {
                // Blue 200 at alpha 128 becomes (200 * 128 + 127) >> 8 = 100. The result never
                // exceeds alpha, as a premultiplied pixel requires: 255 at alpha 128 gives 127.
                for (int c = 0; c < 3; ++c)
                    px[c] = (std::uint8_t) ((in[c] * a + 127) >> 8);
                px[3] = (std::uint8_t) a;
            }
            reinterpret_cast<juce::PixelARGB*> (row + x * out.pixelStride)->setARGB (px[3], px[2], px[1], px[0]);
        }
    }
    return image;
}

// Memory from malloc must go back through free, not through the delete of a default unique_ptr.
struct FreeDeleter
{
    void operator() (std::uint8_t* p) const noexcept { std::free (p); }
};
using Pixels = std::unique_ptr<std::uint8_t, FreeDeleter>;

// Not zero-filled: the decoders write every byte, and a refused file touches few pages.
Pixels allocatePixels (size_t bytes) { return Pixels (static_cast<std::uint8_t*> (std::malloc (bytes))); }

juce::Image decodePng (const void* data, size_t size, juce::int64 maxPixels)
{
    png_image png;
    // libpng expects a zeroed struct with the version filled in; begin_read fails on any other
    // version value.
    std::memset (&png, 0, sizeof (png));
    png.version = PNG_IMAGE_VERSION;
    if (! png_image_begin_read_from_memory (&png, data, size))
        return {};
    if (! sizeAllowed (png.width, png.height, maxPixels))
    {
        png_image_free (&png);
        return {};
    }
    // Set before PNG_IMAGE_SIZE, which computes from the format. The row stride of 0 below means
    // tightly packed rows, here width * 4 bytes, which is the layout imageFromBgra reads.
    png.format = PNG_FORMAT_BGRA;
    const auto pixels = allocatePixels (PNG_IMAGE_SIZE (png));
    if (pixels == nullptr || ! png_image_finish_read (&png, nullptr, pixels.get(), 0, nullptr))
    {
        png_image_free (&png);
        return {};
    }
    // A successful finish_read has already released libpng's own state, so no png_image_free is
    // needed here.
    return imageFromBgra (pixels.get(), (int) png.width, (int) png.height);
}

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps
// back into readJpeg, which then gives up.
struct JpegErrors
{
    // Must stay the first member: libjpeg only knows the address of the manager, and jpegFailed
    // casts that address back to JpegErrors.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegFailed (j_common_ptr info) { std::longjmp (reinterpret_cast<JpegErrors*> (info->err)->jump, 1); }
void jpegSilent (j_common_ptr) {}

// Called by libjpeg between passes and rows: too many scans or too long a decode ends it
// as an error does.
struct JpegProgress
{
    // First member for the same reason: jpegProgress casts the manager's address to reach the
    // deadline.
    jpeg_progress_mgr manager;
    std::chrono::steady_clock::time_point deadline;
};

void jpegProgress (j_common_ptr common)
{
    auto* info = reinterpret_cast<j_decompress_ptr> (common);
    const auto* progress = reinterpret_cast<JpegProgress*> (common->progress);
    // Scan 100 is still accepted, scan 101 is not. error_exit does not return here; it jumps to
    // the setjmp in readJpeg.
    if (info->input_scan_number > largestJpegScans || std::chrono::steady_clock::now() > progress->deadline)
        common->err->error_exit (common);
}

// Plain C state only between setjmp and longjmp: the pixels are a malloc'ed block the
// caller owns, handed out through `out` before anything can fail after allocation.
bool readJpeg (const void* data, size_t size, juce::int64 maxPixels, std::uint8_t** out, int* width, int* height)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error (&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.output_message = jpegSilent;
    // Armed before jpeg_create_decompress because creation can itself call error_exit. A fatal
    // libjpeg error resumes here with a non-zero value, and a block already stored in `out` is
    // left for the caller to free.
    if (setjmp (errors.jump) != 0)
    {
        jpeg_destroy_decompress (&info);
        return false;
    }
    jpeg_create_decompress (&info);
    JpegProgress progress;
    progress.manager.progress_monitor = jpegProgress;
    progress.deadline = std::chrono::steady_clock::now()
                        + std::chrono::duration_cast<std::chrono::steady_clock::duration> (std::chrono::duration<double> (longestDecodeSeconds));
    // Attached after jpeg_create_decompress, which clears the struct apart from err and
    // client_data.
    info.progress = &progress.manager;
    jpeg_mem_src (&info, static_cast<const unsigned char*> (data), (unsigned long) size);
    if (jpeg_read_header (&info, TRUE) != JPEG_HEADER_OK || ! sizeAllowed (info.image_width, info.image_height, maxPixels))
    {
        jpeg_destroy_decompress (&info);
        return false;
    }
    // This format fills alpha with 255, so imageFromBgra copies the pixels unchanged.
    info.out_color_space = JCS_EXT_BGRA;
    // Must precede the allocation, because output_width and output_height are settled here. For a
    // progressive file this call already reads the scans, so the progress limits can end the
    // decode inside it.
    jpeg_start_decompress (&info);
    const size_t stride = (size_t) info.output_width * 4;
    *out = static_cast<std::uint8_t*> (std::malloc (stride * info.output_height));
    if (*out == nullptr)
    {
        jpeg_destroy_decompress (&info);
        return false;
    }
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = *out + (size_t) info.output_scanline * stride;
        jpeg_read_scanlines (&info, &row, 1);
    }
    *width = (int) info.output_width;
    *height = (int) info.output_height;
    jpeg_finish_decompress (&info);
    jpeg_destroy_decompress (&info);
    return true;
}

juce::Image decodeJpeg (const void* data, size_t size, juce::int64 maxPixels)
{
    std::uint8_t* raw = nullptr;
    int width = 0, height = 0;
    const bool ok = readJpeg (data, size, maxPixels, &raw, &width, &height);
    // Ownership is taken before the result is checked, since readJpeg can fail with a partly
    // filled block in raw. A null raw is simply never freed.
    const Pixels pixels (raw);
    if (! ok)
        return {};
    return imageFromBgra (pixels.get(), width, height);
}
} // namespace

juce::Image decodeWebp (const void* data, size_t size, juce::int64 maxPixels)
{
    if (data == nullptr || size == 0)
        return {};
    WebPBitstreamFeatures features;
    if (WebPGetFeatures (static_cast<const std::uint8_t*> (data), size, &features) != VP8_STATUS_OK)
        return {};
    if (features.has_animation || ! sizeAllowed (features.width, features.height, maxPixels))
        return {};

    const int width = features.width, height = features.height;
    const size_t stride = (size_t) width * 4;
    const size_t bytes = stride * (size_t) height;
    const auto pixels = allocatePixels (bytes);
    if (pixels == nullptr)
        return {};
    if (WebPDecodeBGRAInto (static_cast<const std::uint8_t*> (data), size, pixels.get(), bytes, (int) stride) == nullptr)
        return {};
    return imageFromBgra (pixels.get(), width, height);
}

juce::Image decodePicture (const void* data, size_t size, juce::int64 maxPixels)
{
    if (data == nullptr || size == 0)
        return {};
    // WebP needs no signature test, as its header check turns other formats away. A damaged WebP
    // matches neither signature below and ends as null.
    if (auto image = decodeWebp (data, size, maxPixels); image.isValid())
        return image;
    const auto* b = static_cast<const std::uint8_t*> (data);
    if (size >= 8 && png_sig_cmp (b, 0, 8) == 0)
        return decodePng (data, size, maxPixels);
    if (size >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff)
        return decodeJpeg (data, size, maxPixels);
    return {};
}
} // namespace tonewell
