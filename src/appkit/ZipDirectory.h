#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace vardo::appkit
{
// The table of contents of a zip archive, checked by our own code before JUCE's zip
// reader sees the file. That reader finds the end record the way `locate` does, then
// reads everything from the directory position it names to the end of the file into
// memory and takes every member name as UTF-8. So an archive passes only when the end
// record it will find names a directory that lies inside the file and is small, whose
// entries all fit in it and carry their signature, whose members lie before it, and
// whose names are valid UTF-8. Pure and thread-safe.
class ZipDirectory
{
public:
    // Reads `size` bytes at `offset` into `out`; false when they cannot all be read.
    using Reader = std::function<bool (std::uint64_t offset, void* out, std::size_t size)>;

    static constexpr std::uint64_t maxDirectoryBytes = 4u << 20;
    static constexpr int maxEntries = 10000;

    // Empty when the archive may be opened; else why not, in plain words for the user.
    static std::string problemWith (std::uint64_t fileSize, const Reader& read);
    static std::string problemWith (const std::filesystem::path& file);
    static std::string problemWith (const void* data, std::size_t size);

    // Where the end record lies that a reader searching back from the end finds first
    // (the last megabyte is searched, in steps of 22 bytes), or -1 when none is found.
    static std::int64_t locate (std::uint64_t fileSize, const Reader& read);

    // Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing
    // above U+10FFFF).
    static bool isUtf8 (const std::uint8_t* text, std::size_t size);
};
} // namespace vardo::appkit
