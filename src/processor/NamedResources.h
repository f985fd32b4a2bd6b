#pragma once

#include <cstdint>

namespace tonewell
{
// One entry of an embedded resource set: identifier, bytes (followed by a 0 byte) and size.
struct NamedResource
{
    const char* name;
    const char* data;
    int size;
};

// The 32-bit hash of a resource identifier: h = 31 h + b over its bytes as signed chars.
std::uint32_t resourceNameHash (const char* name) noexcept;

// The bytes of the entry called `name` and its size, or null with size 0. The name is
// compared in full after the hash matches, so an unknown name never finds a resource.
const char* findNamedResource (const NamedResource* entries, int count, const char* name, int& size) noexcept;

// The file name at the index of the first identifier equal to name, or null.
const char* findOriginalFilename (const char* const* names, const char* const* files, int count, const char* name) noexcept;
} // namespace tonewell
