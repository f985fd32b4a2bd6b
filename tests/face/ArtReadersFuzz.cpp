// libFuzzer entry for the amp faces' art readers: the first byte picks the reader, the
// rest are the file's bytes. Built with clang and -fsanitize=fuzzer it runs under
// libFuzzer; the gtest driver in ArtReadersFuzzTest.cpp feeds it mutated art otherwise.
//
// Besides "never crashes, hangs or runs out of memory" (under AddressSanitizer and UBSan):
// whatever a reader accepts stays within what its art may be: pictures within their pixel
// caps, marks within the largest coordinate and drawable, command lists valid text laid out
// within the panel's bounds, layers across their stage rectangle, meshes whose indices name
// vertices.
#include "ArtReadersFuzz.h"

#include "appkit/CheckedSvg.h"
#include "appkit/PictureDecode.h"
#include "console/MidiPanel.h"
#include "face/ArtFolders.h"
#include "solvane/cabin/CabinLight.h"
#include "solvane/world/CabinPicture.h"
#include "solvane/world/CraftDescription.h"
#include "solvane/world/CraftMesh.h"
#include "solvane/world/ShippedArt.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
using namespace tonewell;

void check (bool holds, const char* what)
{
    if (! holds)
    {
        std::fprintf (stderr, "art readers fuzz: %s\n", what);
        std::abort();
    }
}

bool withinPixels (const juce::Image& image, juce::int64 pixels)
{
    return image.isNull() || (juce::int64 (image.getWidth()) * image.getHeight() <= pixels && image.getFormat() == juce::Image::ARGB);
}

void readPicture (const std::uint8_t* data, std::size_t size)
{
    check (withinPixels (face::decodeArtWebp (data, size), face::largestArtPixels), "a WebP beyond the art's pixels");
    check (withinPixels (face::decodeArtWebp (data, size, face::largestPiecePixels), face::largestPiecePixels), "a piece beyond its pixels");
    check (withinPixels (decodePicture (data, size, face::largestArtPixels), face::largestArtPixels), "a picture beyond the art's pixels");
}

void readMark (const std::uint8_t* data, std::size_t size)
{
    const auto built = vardo::appkit::CheckedSvg::fromText (data, size);
    check ((built.drawable == nullptr) != built.problem.isEmpty(), "a mark neither built nor refused in words");
    if (built.drawable == nullptr)
        return;
    // The outline and its stroke each stay within the largest coordinate.
    const auto bounds = built.drawable->getDrawableBounds();
    const double reach = 2 * vardo::appkit::CheckedSvg::largestCoordinate;
    for (const float v : { bounds.getX(), bounds.getY(), bounds.getRight(), bounds.getBottom() })
        check (std::isfinite (v) && std::abs (v) <= reach, "a built mark beyond the largest coordinate");
    // Drawn as the about panel draws it.
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (image);
    built.drawable->drawWithin (g, { 2.0f, 2.0f, 36.0f, 36.0f }, juce::RectanglePlacement::centred, 1.0f);
}

void readCommands (const std::uint8_t* data, std::size_t size)
{
    const auto file = artfuzz::artFolder().getChildFile ("midi.txt");
    check (file.replaceWithData (data, size), "the command list could not be written");
    const auto text = face::artText (artfuzz::product, "midi.txt", nullptr);
    check (juce::CharPointer_UTF8::isValidString (text.toRawUTF8(), (int) text.getNumBytesAsUTF8()), "a command list that is not UTF-8");
    check ((juce::int64) size > face::largestArtText || (text.isEmpty() == (size == 0)), "a command list within its size lost");
    face::MidiPanel panel (artfuzz::product, text);
    check (panel.listHeight() <= face::MidiPanel::maxListHeight + 400, "a command list laid out beyond the panel");
    for (const auto& row : panel.rowsShown())
        check (row.left.length() + row.right.length() <= face::MidiPanel::maxLineChars, "a command row beyond its length");
    juce::Image image (juce::Image::ARGB, panel.getWidth(), std::min (panel.getHeight(), 600), true);
    juce::Graphics g (image);
    panel.paintEntireComponent (g, false);
}

void readLayer (const std::uint8_t* data, std::size_t size)
{
    // The wheel's rectangle at a display scale of 1 and 2, and the whole stage at 0.25.
    const juce::MemoryBlock bytes (data, size);
    for (const auto& [rect, scale] : { std::pair { solvane::layerRect (solvane::CabinLight::wheel), 1.0f },
                                       std::pair { solvane::layerRect (solvane::CabinLight::wheel), 2.0f },
                                       std::pair { juce::Rectangle<float> (0, 0, 1672, 941), 0.25f } })
    {
        const auto layer = solvane::loadLayer (bytes, rect, scale);
        if (! layer.image.isValid())
            continue;
        // The art's width spans the rectangle; its height follows from the art's shape.
        const auto& a = layer.area;
        check (a.getX() >= rect.getX() - 0.5f && a.getRight() <= rect.getRight() + 0.5f && a.getY() >= rect.getY() - 0.5f
                   && std::isfinite (a.getBottom()),
               "a layer outside its rectangle");
        check (juce::int64 (layer.image.getWidth()) * layer.image.getHeight() <= face::largestArtPixels, "a layer beyond the art's pixels");
    }
}

void readCabinPicture (const std::uint8_t* data, std::size_t size)
{
    solvane::CabinPicture picture;
    if (solvane::decodeCabinPicture (data, size, picture))
        check (juce::int64 (picture.width) * picture.height <= face::largestArtPixels
                   && picture.pixels.size() == (std::size_t) picture.width * (std::size_t) picture.height * 4,
               "a cabin picture beyond the art's pixels");
}

void readMesh (const std::uint8_t* data, std::size_t size)
{
    const auto mesh = solvane::readCraftMesh (data, data + size);
    if (! mesh.ok)
        return;
    check (mesh.vertices.size() == (std::size_t) mesh.vertexCount * solvane::CraftMesh::vertexBytes, "a mesh of the wrong size");
    for (const auto index : mesh.indices)
        check (index < mesh.vertexCount, "a mesh index naming no vertex");
}

void readDescription (const std::uint8_t* data, std::size_t size)
{
    const auto description = solvane::readCraftDescription (reinterpret_cast<const char*> (data), size);
    check (description.spins.size() + description.hards.size() <= size, "a description of more parts than lines");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto kind = static_cast<artfuzz::Kind> (data[0] % artfuzz::kindCount);
    ++data;
    --size;
    switch (kind)
    {
        case artfuzz::picture: readPicture (data, size); break;
        case artfuzz::mark: readMark (data, size); break;
        case artfuzz::commands: readCommands (data, size); break;
        case artfuzz::layer: readLayer (data, size); break;
        case artfuzz::cabinPicture: readCabinPicture (data, size); break;
        case artfuzz::mesh: readMesh (data, size); break;
        case artfuzz::description: readDescription (data, size); break;
        default: break;
    }
    return 0;
}
