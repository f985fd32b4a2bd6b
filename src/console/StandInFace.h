#pragma once

#include "console/ConsoleLook.h"
#include "console/ConsolePlaces.h"
#include "console/FaceArt.h"

#include <optional>

namespace tonewell::face
{
// The console places of every amp product, from the product's face-kit geometry record, and
// a plain look over a set of art. The product editors start from these places; the plain
// console, the gallery and the tests take places and look as they are. Pure data.
struct StandInFace
{
    // The places of the named product; none for a name that is not an amp product.
    static std::optional<ConsolePlaces> placesFor (const juce::String& product);
    // The look over the art; the art must outlive every console built from it.
    static ConsoleLook lookOf (const FaceArt& art);
};
} // namespace tonewell::face
