#pragma once

#include "panels/LoadBreakdown.h"

#include <memory>

namespace tonewell::face
{
// The DSP load breakdown as the console's CPU reading opens it on a sheet: in the face's
// lilac ink, bright for the figures and faint for the labels. Message thread.
class LoadSheet
{
public:
    static std::unique_ptr<LoadBreakdown> make (ProcessorFace& processor);

    static constexpr juce::uint32 textColour = 0xd9c9b8f5;
    static constexpr juce::uint32 dimColour = 0x73c9b8f5;
};
} // namespace tonewell::face
