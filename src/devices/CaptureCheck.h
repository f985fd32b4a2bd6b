#pragma once

#include <cstddef>
#include <string>

namespace vardo::nam
{
// Why the bytes of a capture file (.nam JSON text or a QORB container) would not play, as
// the rest of a sentence about the file ("is damaged or not a capture"); empty when the
// amp stage would load them. Builds the first network as loading does, so it costs what a
// load costs: off the audio thread only.
std::string captureProblem (const void* data, std::size_t size);
} // namespace vardo::nam
