#pragma once

#include "cabinet/PairRenderer.h"
#include "cabinet/State.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace cabir::synth
{
// A finished cabinet impulse response: the complete WAV image (always present, at least
// its header) and, for a two-microphone build, the two microphones' parts.
struct BuiltIr
{
    std::shared_ptr<const std::vector<uint8_t>> wav;
    std::shared_ptr<const CabParts> parts;
};

// Transform lengths of an ordinary build and of a live preview.
constexpr size_t finalTransformLength = 16384;
constexpr size_t liveTransformLength = 8192;

// Turns a state into a 24-bit 48 kHz mono WAV image peaking at 0.5 of full scale.
// Uses and fills the renderer's slots, so one renderer serves one build at a time.
BuiltIr buildIr (PairRenderer& renderer, const State& state, bool live);

// Runs the state's post EQ over the mix and the parts and normalises them again;
// nothing happens when the EQ is off or flat.
void applyPostEq (const State::Eq& eq, MixResult& result);
} // namespace cabir::synth
