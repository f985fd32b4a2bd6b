/*
 * Turns JUCE images into lossy WebP files through libwebp. writeWebp() is the single path to disk:
 * it brings the image to ARGB, decides whether alpha is needed, repacks the pixels as straight
 * colour bytes, encodes them in memory and only then touches the file. The set and sprite writers
 * build on it, and the set writer first makes its smaller sizes with shrinkImage().
 */
#include "face/WebpWriter.h"

#include <webp/encode.h>

#include <cstdint>
#include <vector>

namespace tonewell::face
{
namespace
{
constexpr int largestWebpSide = 16383;

// The pixels must be in ARGB format, since each is read as a PixelARGB. Stops at the first pixel
// that is not fully opaque.
bool anyTransparent (const juce::Image::BitmapData& pixels, int width, int height)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (x, y))->getAlpha() < 255)
                return true;
    return false;
}

// Rows top to bottom, B G R (A), colours un-premultiplied.
std::vector<uint8_t> encoderBytes (const juce::Image::BitmapData& pixels, int width, int height, bool alpha)
{
    const int channels = alpha ? 4 : 3;
    std::vector<uint8_t> bytes ((size_t) width * (size_t) height * (size_t) channels);
    auto* out = bytes.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, out += channels)
        {
            const auto* p = reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (x, y));
            const uint32_t a = p->getAlpha();
            // JUCE stores colours multiplied by alpha, while the encoder expects them straight. A
            // stored 64 at alpha 128 becomes 64 * 255 / 128 = 127. Alpha 0 is answered before the
            // division, and the cap keeps a colour larger than its alpha from wrapping round.
            auto straight = [a] (uint32_t c) -> uint8_t
            {
                if (a == 255)
                    return (uint8_t) c;
                return a == 0 ? 0 : (uint8_t) juce::jmin<uint32_t> (c * 255 / a, 255);
            };
            out[0] = straight (p->getBlue());
            out[1] = straight (p->getGreen());
            out[2] = straight (p->getRed());
            if (alpha)
                out[3] = (uint8_t) a;
        }
    return bytes;
}

// encoded is changed only on success. The bytes must be packed without row padding and match
// alpha, because the stride is computed from both.
bool encode (const std::vector<uint8_t>& bytes, int width, int height, bool alpha, float quality, int effort,
             juce::MemoryBlock& encoded)
{
    WebPConfig config;
    // Init fills in the library's defaults and fails when header and library versions do not
    // match; the settings are checked again after the changes below.
    if (! WebPConfigInit (&config) || ! WebPValidateConfig (&config))
        return false;
    config.quality = juce::jlimit (0.0f, 100.0f, quality);
    config.method = juce::jlimit (0, 6, effort);
    // Alpha is kept without loss whatever the colour quality.
    config.alpha_quality = 100;
    if (! WebPValidateConfig (&config))
        return false;

    WebPPicture picture;
    if (! WebPPictureInit (&picture))
        return false;
    picture.width = width;
    picture.height = height;
    // Selects the ARGB buffer for the import, which allocates it. From here on there is one way
    // out, so that picture and writer are released after a failure too.
    picture.use_argb = 1;
    const int stride = width * (alpha ? 4 : 3);
    const bool imported = alpha ? WebPPictureImportBGRA (&picture, bytes.data(), stride)
                                : WebPPictureImportBGR (&picture, bytes.data(), stride);

    WebPMemoryWriter writer;
    WebPMemoryWriterInit (&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    const bool ok = imported && WebPEncode (&config, &picture) && writer.size > 0;
    // Copies the result, since the writer's memory is freed just below.
    if (ok)
        encoded.replaceAll (writer.mem, writer.size);
    WebPPictureFree (&picture);
    WebPMemoryWriterClear (&writer);
    return ok;
}
} // namespace

bool writeWebp (const juce::File& file, const juce::Image& image, float quality, int effort)
{
    if (image.isNull())
        return false;
    const auto argb = image.convertedToFormat (juce::Image::ARGB);
    const int width = argb.getWidth(), height = argb.getHeight();
    if (width > largestWebpSide || height > largestWebpSide)
        return false;

    const juce::Image::BitmapData pixels (argb, juce::Image::BitmapData::readOnly);
    // An RGB source has no alpha, so the scan is skipped.
    const bool alpha = image.getFormat() != juce::Image::RGB && anyTransparent (pixels, width, height);
    juce::MemoryBlock encoded;
    if (! encode (encoderBytes (pixels, width, height, alpha), width, height, alpha, quality, effort, encoded))
        return false;

    // Creates the folder when needed, which is how the sprites folder comes about; if that fails
    // nothing is written.
    return file.getParentDirectory().createDirectory() && file.replaceWithData (encoded.getData(), encoded.getSize());
}

void shrinkImage (juce::Image& image, int width, int height)
{
    const int w = juce::jmax (width, 1), h = juce::jmax (height, 1);
    if (image.isNull())
        return;
    // From 1000 to 100 wide the steps are 500, 250, 125 and then 100 below. The lower limits stop
    // one side from passing its target while the other still shrinks.
    while (image.getWidth() > 2 * w || image.getHeight() > 2 * h)
        image = image.rescaled (juce::jmax (image.getWidth() / 2, w), juce::jmax (image.getHeight() / 2, h),
                                juce::Graphics::highResamplingQuality);
    if (image.getWidth() != w || image.getHeight() != h)
        image = image.rescaled (w, h, juce::Graphics::highResamplingQuality);
}

juce::var describeWebpSet (const juce::String& base, const juce::String& key)
{
    // The returned var takes shared ownership of this object, so nothing deletes it by hand.
    auto* set = new juce::DynamicObject();
    set->setProperty (key, base + ".webp");
    set->setProperty (key + "1x", base + "@1x.webp");
    set->setProperty (key + "Half", base + "@half.webp");
    return juce::var (set);
}

juce::var writeWebpSet (const juce::File& folder, const juce::String& base, const juce::Image& image,
                        const juce::String& key, float halfQuality, juce::StringArray* failed)
{
    if (image.isNull())
        return {};

    // A failure is only noted, and the other sizes are still written. The returned description
    // names all three files regardless, so callers learn of gaps only through failed.
    auto write = [&] (const juce::String& name, const juce::Image& picture, float quality)
    {
        if (! writeWebp (folder.getChildFile (name), picture, quality) && failed != nullptr)
            failed->add (name);
    };

    const int width = image.getWidth(), height = image.getHeight();
    write (base + ".webp", image, 70.0f);
    auto half = image.createCopy();
    shrinkImage (half, width / 2, height / 2);
    write (base + "@1x.webp", half, 70.0f);
    // Starts again from the full image, so the quarter size is not resampled from the half.
    auto quarter = image.createCopy();
    shrinkImage (quarter, width / 4, height / 4);
    write (base + "@half.webp", quarter, halfQuality);
    return describeWebpSet (base, key);
}

juce::var writeSprite (const juce::File& folder, const juce::String& name, const juce::Image& image)
{
    const auto path = "sprites/" + name + ".webp";
    return writeWebp (folder.getChildFile (path), image, 70.0f) ? juce::var (path) : juce::var();
}
} // namespace tonewell::face
