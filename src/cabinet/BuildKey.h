#pragma once

#include "cabinet/State.h"

#include <cstdint>
#include <string>

namespace cabir::synth
{
// Raise it whenever a change of the model, the renderer or the builder changes what a state
// builds to (the render hashes move): responses kept under the old keys are then not found.
constexpr int rendererVersion = 1;

// What a final build of the state depends on, written out whole: the renderer's version, the
// built-in description texts (by a digest) and every field of the state, numbers exactly.
// Two states with one key build the same response bit for bit. Any thread.
std::string finalBuildKey (const State& state);

// FNV-1a over the bytes, 64 bits.
uint64_t digest64 (const void* bytes, size_t size, uint64_t start = 14695981039346656037ull);
} // namespace cabir::synth
