#include "face/ArtFolders.h"

#include "appkit/PictureDecode.h"
#include "cabinet/IrFolders.h"

#include <webp/decode.h>

#include <cstdint>
#include <vector>

namespace tonewell::face
{
namespace
{
constexpr int largestSide = 16383;

// Art files are pictures of a face: anything larger is not one of ours.
constexpr juce::int64 largestArtFile = 256 * 1024 * 1024;

juce::File pathFromVariable (const char* variable)
{
    if (variable == nullptr || *variable == 0)
        return {};
    const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});
    if (value.isEmpty())
        return {};
    if (value.startsWithChar ('~'))
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (value.substring (1).trimCharactersAtStart ("/"));
    return juce::File::isAbsolutePath (value) ? juce::File (value) : juce::File::getCurrentWorkingDirectory().getChildFile (value);
}

bool readArtFile (const juce::File& file, juce::MemoryBlock& bytes)
{
    if (! file.existsAsFile() || file.getSize() > largestArtFile)
        return false;
    return file.loadFileAsData (bytes);
}
} // namespace

juce::File facesFolder (const juce::String& product)
{
    return device::irRoots().getChildFile ("Faces").getChildFile (product);
}

juce::File artPath (const juce::String& product, const char* fileName, const char* variable)
{
    const auto folder = pathFromVariable (variable);
    if (folder != juce::File())
    {
        const auto candidate = folder.getChildFile (fileName);
        if (candidate.existsAsFile())
            return candidate;
    }
    return facesFolder (product).getChildFile (fileName);
}

bool haveArt (const juce::String& product, const char* fileName, const char* variable)
{
    return artPath (product, fileName, variable).existsAsFile();
}

juce::Image decodeArtWebp (const void* data, size_t size)
{
    WebPBitstreamFeatures features;
    if (data == nullptr || WebPGetFeatures (static_cast<const uint8_t*> (data), size, &features) != VP8_STATUS_OK
        || features.has_animation || features.width < 1 || features.height < 1
        || features.width > largestSide || features.height > largestSide)
        return {};

    const int width = features.width, height = features.height;
    const size_t stride = (size_t) width * 4;
    std::vector<uint8_t> bgra (stride * (size_t) height);
    if (WebPDecodeBGRAInto (static_cast<const uint8_t*> (data), size, bgra.data(), bgra.size(), (int) stride) == nullptr)
        return {};

    juce::Image image (juce::Image::ARGB, width, height, false);
    const juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* in = bgra.data() + (size_t) y * stride;
        auto* row = out.getLinePointer (y);
        for (int x = 0; x < width; ++x, in += 4)
        {
            const uint32_t a = in[3];
            auto premultiplied = [a] (uint32_t c) { return (uint8_t) (a == 255 ? c : (c * a + 127) / 255); };
            reinterpret_cast<juce::PixelARGB*> (row + x * out.pixelStride)
                ->setARGB ((uint8_t) a, premultiplied (in[2]), premultiplied (in[1]), premultiplied (in[0]));
        }
    }
    return image;
}

juce::Image loadArt (const juce::String& product, const char* fileName, const char* variable)
{
    juce::MemoryBlock bytes;
    if (fileName == nullptr || ! readArtFile (artPath (product, fileName, variable), bytes) || bytes.getSize() == 0)
        return {};

    if (juce::String (fileName).endsWithIgnoreCase (".webp"))
        return decodeArtWebp (bytes.getData(), bytes.getSize());
    // JUCE's own PNG and JPEG loaders crash on damaged files here; these decoders refuse them.
    return decodePicture (bytes.getData(), bytes.getSize());
}

juce::String artText (const juce::String& product, const char* fileName, const char* variable)
{
    juce::MemoryBlock bytes;
    if (fileName == nullptr || ! readArtFile (artPath (product, fileName, variable), bytes))
        return {};
    // Text that is not valid UTF-8 is read byte by byte, so that no reader walks past it.
    const auto* data = static_cast<const char*> (bytes.getData());
    const auto size = (int) bytes.getSize();
    if (juce::CharPointer_UTF8::isValidString (data, size))
        return juce::String::fromUTF8 (data, size);
    juce::String latin1;
    latin1.preallocateBytes ((size_t) size * 2);
    for (int i = 0; i < size; ++i)
        latin1 += juce::String::charToString ((juce::juce_wchar) (uint8_t) data[i]);
    return latin1;
}
} // namespace tonewell::face
