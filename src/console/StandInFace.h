#pragma once

#include "console/ConsoleLook.h"
#include "console/ConsolePlaces.h"
#include "console/FaceArt.h"

#include <optional>

namespace tonewell::face
{
// Until each amp product has its own editor, its console takes the places and the look
// from the product's face-kit geometry record and its art. Pure data.
struct StandInFace
{
    // The places of the named product; none for a name that is not an amp product.
    static std::optional<ConsolePlaces> placesFor (const juce::String& product);
    // The look over the art; the art must outlive every console built from it.
    static ConsoleLook lookOf (const FaceArt& art);
};
} // namespace tonewell::face
