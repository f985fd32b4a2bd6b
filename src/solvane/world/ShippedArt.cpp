#include "solvane/world/ShippedArt.h"

#include "solvane/world/CabinPicture.h"

#include "appkit/EnvironmentString.h"
#include "face/ArtFolders.h"

#include <webp/decode.h>

#include <algorithm>

namespace tonewell::solvane
{
namespace
{
constexpr const char* product = "MorrowgateAmp";
constexpr const char* artVariable = "SOLVANE_ART_DIR";

// Bytes of a craft mesh and of a craft description: far more than any craft of ours has.
constexpr juce::int64 largestMesh = juce::int64 (8) * 1024 * 1024;
constexpr juce::int64 largestDescription = juce::int64 (64) * 1024;

juce::File craftFolder()
{
    const auto value = vardo::appkit::environmentString (artVariable);
    if (value.isNotEmpty() && juce::File::isAbsolutePath (value))
    {
        const auto craft = juce::File (value).getChildFile ("craft");
        if (craft.isDirectory())
            return craft;
    }
    return face::facesFolder (product).getChildFile ("craft");
}

// A craft asset named by the art (a description's spin lines name files too): only a file
// inside the craft folder, so that no name reaches elsewhere ("..", an absolute path).
juce::File craftAsset (const std::string& name)
{
    if (name.empty())
        return {};
    const auto folder = craftFolder();
    const auto file = folder.getChildFile (juce::String (name));
    if (! file.isAChildOf (folder) || ! file.existsAsFile())
        return {};
    return file;
}

// A craft file's bytes, empty when it is missing, not a plain file or larger than limit.
juce::MemoryBlock craftBytes (const std::string& name, juce::int64 limit)
{
    juce::MemoryBlock block;
    const auto file = craftAsset (name);
    if (file == juce::File() || ! face::readArtBytes (file, limit, block))
        return {};
    return block;
}
} // namespace

std::string cabinPictureFile (const std::string& name, int light)
{
    if (name == "dashboard" && light == 0)
        return "dashboard.webp";
    static const char* suffixes[] = { "clean", "dirty", "flash" };
    return name + "_" + suffixes[std::clamp (light, 0, 2)] + ".webp";
}

bool decodeCabinPicture (const std::uint8_t* data, std::size_t size, CabinPicture& out)
{
    out.width = out.height = 0;
    int w = 0, h = 0;
    if (data == nullptr || size == 0 || ! WebPGetInfo (data, size, &w, &h) || w <= 0 || h <= 0
        || juce::int64 (w) * h > face::largestArtPixels)
        return false;
    const std::size_t bytes = (std::size_t) w * (std::size_t) h * 4;
    // A picture whose memory cannot be mapped fails as a picture, not as an exception.
    if (! out.pixels.resize (bytes))
        return false;
    if (WebPDecodeRGBAInto (data, size, out.pixels.data(), bytes, w * 4) == nullptr)
        return false;
    out.width = w;
    out.height = h;
    return true;
}

SolvaneView::Options shippedArt()
{
    SolvaneView::Options options;
    options.picture = [] (const std::string& name, int light, CabinPicture& out)
    {
        out.width = out.height = 0;
        juce::MemoryBlock bytes;
        const auto file = face::artPath (product, cabinPictureFile (name, light).c_str(), artVariable);
        return face::readArtBytes (file, face::largestArtFile, bytes)
               && decodeCabinPicture (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize(), out);
    };
    options.bytes = [] (const std::string& name) -> std::vector<std::uint8_t>
    {
        const auto block = craftBytes (name, largestMesh);
        const auto* begin = static_cast<const std::uint8_t*> (block.getData());
        return { begin, begin + block.getSize() };
    };
    options.text = [] (const std::string& name) -> std::string
    {
        const auto block = craftBytes (name, largestDescription);
        return { static_cast<const char*> (block.getData()), block.getSize() };
    };
    return options;
}
} // namespace tonewell::solvane
