#include "solvane/world/ShippedArt.h"

#include "solvane/world/CabinPicture.h"

#include "face/ArtFolders.h"

#include <webp/decode.h>

#include <algorithm>
#include <cstdio>

namespace tonewell::solvane
{
namespace
{
constexpr const char* product = "MorrowgateAmp";
constexpr const char* artVariable = "SOLVANE_ART_DIR";

juce::File craftFolder()
{
    const auto value = juce::SystemStats::getEnvironmentVariable (artVariable, {});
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

// The whole file into the calling thread's buffer, which only grows.
bool readWhole (const juce::File& file, std::vector<std::uint8_t>& buffer, std::size_t& size)
{
    const auto length = file.getSize();
    if (length <= 0 || ! file.existsAsFile())
        return false;
    size = (std::size_t) length;
    if (buffer.size() < size)
        buffer.resize (std::max (size, buffer.size() * 2));
    std::FILE* f = std::fopen (file.getFullPathName().toRawUTF8(), "rb");
    if (f == nullptr)
        return false;
    const std::size_t got = std::fread (buffer.data(), 1, size, f);
    std::fclose (f);
    return got == size;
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
    if (data == nullptr || size == 0 || ! WebPGetInfo (data, size, &w, &h) || w <= 0 || h <= 0)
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
        thread_local std::vector<std::uint8_t> buffer;
        std::size_t size = 0;
        const auto file = face::artPath (product, cabinPictureFile (name, light).c_str(), artVariable);
        return readWhole (file, buffer, size) && decodeCabinPicture (buffer.data(), size, out);
    };
    options.bytes = [] (const std::string& name) -> std::vector<std::uint8_t>
    {
        juce::MemoryBlock block;
        const auto file = craftAsset (name);
        if (file == juce::File() || ! file.loadFileAsData (block))
            return {};
        const auto* begin = static_cast<const std::uint8_t*> (block.getData());
        return { begin, begin + block.getSize() };
    };
    options.text = [] (const std::string& name) -> std::string
    {
        const auto file = craftAsset (name);
        if (file == juce::File())
            return {};
        return file.loadFileAsString().toStdString();
    };
    return options;
}
} // namespace tonewell::solvane
