#pragma once

#include "devices/QorbDecoded.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Reader of QORB containers: a model's JSON text with its "weights" arrays replaced by
// tensor indices, followed by the weights as 32- or 16-bit floats. None of these throws;
// a refused container gives an empty or not-ok result.
namespace qorb
{
// The plain model JSON text (compact, weights put back as arrays), or empty on refusal.
// The file may exceed maxOut by 4096 bytes after its header; the text may not exceed it.
std::vector<std::uint8_t> unpack (const void* data, std::size_t size, std::size_t maxOut);

// The parsed config and the tensors; ok is false on refusal. At most maxWeights weights,
// counted both in the file and over the config's references.
Decoded decode (const void* data, std::size_t size, std::size_t maxWeights);

// The entries of a version 2 metadata block as texts; empty when there is none or it
// cannot be read. Does not look at the config or the weights.
std::map<std::string, std::string> readMeta (const void* data, std::size_t size);

// A metadata block ends within this many bytes of the start of a container (a 10-byte
// header and at most 65535 bytes of block), so readMeta needs no more of a file.
constexpr std::size_t metaReach = 10 + 65535;

// The bytes start with the container magic.
bool isQorb (const void* data, std::size_t size) noexcept;
} // namespace qorb
