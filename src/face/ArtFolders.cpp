/*
 * Turns a product, a file name and an optional environment variable into a path, then into checked
 * bytes, and finally into an image or text. The loaders share artPath for the lookup and
 * readArtBytes for the size-capped read, so both rules hold for pictures and texts alike. Failures
 * come back as null images, empty strings or false, and callers need no error handling beyond
 * testing for those. Nothing is cached: each call goes to the disk again.
 */
#include "face/ArtFolders.h"

#include "appkit/CheckedFileBytes.h"
#include "appkit/CheckedSvg.h"
#include "appkit/EnvironmentString.h"
#include "appkit/PictureDecode.h"
#include "appkit/Utf8Sequence.h"
#include "appkit/VisitedFolders.h"
#include "cabinet/IrFolders.h"

#include <webp/decode.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace tonewell::face
{
namespace
{
constexpr int largestSide = 16383;

juce::File pathFromVariable (const char* variable)
{
    if (variable == nullptr || *variable == 0)
        return {};
    const auto value = vardo::appkit::environmentString (variable);
    if (value.isEmpty())
        return {};
    // "~/art" becomes "art" under the home folder. The slash has to go, because getChildFile takes
    // a name starting with one as an absolute path and would ignore the home folder. "~name/art"
    // means a folder called "name" inside this home, not another user's.
    if (value.startsWithChar ('~'))
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (value.substring (1).trimCharactersAtStart ("/"));
    // A relative value is resolved against the working directory here, since juce::File expects an
    // absolute path.
    return juce::File::isAbsolutePath (value) ? juce::File (value) : juce::File::getCurrentWorkingDirectory().getChildFile (value);
}

// The bytes as UTF-8 text in one pass: each byte that does not start a valid sequence (and
// each 0 byte, which would end the text early) becomes U+FFFD.
juce::String textFromBytes (const void* data, size_t size)
{
    const auto* at = static_cast<const unsigned char*> (data);
    const auto* end = at + size;
    std::string text;
    text.reserve (size);
    while (at < end)
    {
        // A 0 byte is given length 0 so that it takes the same branch as an invalid byte. Only one
        // byte is skipped there, so a valid sequence right after a bad byte is still kept.
        const auto length = *at == 0 ? 0 : vardo::appkit::utf8SequenceLength (at, end);
        if (length == 0)
        {
            text += "\xef\xbf\xbd";
            ++at;
            continue;
        }
        text.append (reinterpret_cast<const char*> (at), length);
        at += length;
    }
    // Replacement can triple the size, but artText caps its input at 65536 bytes, so at most
    // 196608 reach the int cast.
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

// Art is only ever a plain file: a folder, device or pipe under an art name is no art.
bool isArtFile (const juce::File& file)
{
    return vardo::appkit::isPlainFile (file.getFullPathName().toStdString());
}

// The pixel buffer comes from std::malloc, so it must go back through std::free; unique_ptr's
// default deleter would not match.
struct FreeDeleter
{
    void operator() (std::uint8_t* p) const noexcept { std::free (p); }
};
} // namespace

juce::File facesFolder (const juce::String& product)
{
    return device::irRoots().getChildFile ("Faces").getChildFile (product);
}

juce::File artPath (const juce::String& product, const char* fileName, const char* variable)
{
    // The fallback is decided per file: an override folder that holds only one picture replaces
    // that one, and the others still come from the Faces folder. The path returned at the end is
    // not checked, which is why haveArt tests it again.
    const auto folder = pathFromVariable (variable);
    if (folder != juce::File())
    {
        const auto candidate = folder.getChildFile (fileName);
        if (isArtFile (candidate))
            return candidate;
    }
    return facesFolder (product).getChildFile (fileName);
}

bool haveArt (const juce::String& product, const char* fileName, const char* variable)
{
    return isArtFile (artPath (product, fileName, variable));
}

bool readArtBytes (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes)
{
    return vardo::appkit::readFileBytes (file, maxBytes, bytes).isEmpty();
}

juce::Image decodeArtWebp (const void* data, size_t size, juce::int64 maxPixels)
{
    // The header is judged before any pixel memory is requested. With the default limit of 4096 x
    // 2306 pixels, the buffer below can't exceed 37,781,504 bytes.
    WebPBitstreamFeatures features;
    if (data == nullptr || WebPGetFeatures (static_cast<const uint8_t*> (data), size, &features) != VP8_STATUS_OK
        || features.has_animation || features.width < 1 || features.height < 1
        || features.width > largestSide || features.height > largestSide
        || juce::int64 (features.width) * features.height > maxPixels)
        return {};

    // Not zero-filled: the decoder writes every byte, and a header that claims a large
    // picture with no pixels behind it touches only the pages it fills.
    const int width = features.width, height = features.height;
    const size_t stride = (size_t) width * 4;
    const std::unique_ptr<uint8_t, FreeDeleter> bgra (static_cast<uint8_t*> (std::malloc (stride * (size_t) height)));
    if (bgra == nullptr
        || WebPDecodeBGRAInto (static_cast<const uint8_t*> (data), size, bgra.get(), stride * (size_t) height, (int) stride) == nullptr)
        return {};

    // The image is left uncleared because the loop sets each pixel. Its rows may be laid out
    // differently from the decoder's tightly packed ones, hence getLinePointer and pixelStride.
    juce::Image image (juce::Image::ARGB, width, height, false);
    const juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* in = bgra.get() + (size_t) y * stride;
        auto* row = out.getLinePointer (y);
        for (int x = 0; x < width; ++x, in += 4)
        {
            const uint32_t a = in[3];
            // JUCE's ARGB pixels hold colour already multiplied by alpha, while the decoder gives
            // plain colour. Adding 127 rounds to nearest: colour 200 at alpha 128 gives (25600 +
            // 127) / 255 = 100. The bytes arrive as blue, green, red, alpha, so the indices run
            // backwards in setARGB.
            auto premultiplied = [a] (uint32_t c) { return (uint8_t) (a == 255 ? c : (c * a + 127) / 255); };
            reinterpret_cast<juce::PixelARGB*> (row + x * out.pixelStride)
                ->setARGB ((uint8_t) a, premultiplied (in[2]), premultiplied (in[1]), premultiplied (in[0]));
        }
    }
    return image;
}

juce::Image loadArt (const juce::String& product, const char* fileName, const char* variable, juce::int64 maxPixels)
{
    juce::MemoryBlock bytes;
    if (fileName == nullptr || ! readArtBytes (artPath (product, fileName, variable), largestArtFile, bytes) || bytes.getSize() == 0)
        return {};

    if (juce::String (fileName).endsWithIgnoreCase (".webp"))
        return decodeArtWebp (bytes.getData(), bytes.getSize(), maxPixels);
    // JUCE's own PNG and JPEG loaders crash on damaged files here; these decoders refuse them.
    return decodePicture (bytes.getData(), bytes.getSize(), maxPixels);
}

juce::String artText (const juce::String& product, const char* fileName, const char* variable)
{
    juce::MemoryBlock bytes;
    if (fileName == nullptr || ! readArtBytes (artPath (product, fileName, variable), largestArtText, bytes))
        return {};
    return textFromBytes (bytes.getData(), bytes.getSize());
}

juce::String artMark (const juce::String& product, const char* variable)
{
    // The parsed drawable is thrown away; parsing serves only as the test. It runs on the text
    // after bad bytes were replaced, so what is returned is exactly what was accepted.
    const auto text = artText (product, "mark.svg", variable);
    if (text.isEmpty() || vardo::appkit::CheckedSvg::fromText (text.toRawUTF8(), text.getNumBytesAsUTF8()).drawable == nullptr)
        return {};
    return text;
}
} // namespace tonewell::face
