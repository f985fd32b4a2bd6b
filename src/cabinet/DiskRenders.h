#pragma once

#include "cabinet/IrBuilder.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace cabir::synth
{
// Built responses kept in files of one folder between runs, one file a key, named by the
// key's digest and holding the key, so a file of another key, another version or another
// program is a miss. What is read is outside input: a file that is damaged, cut short,
// too large or not ours is passed over (and written anew after the next build), never
// trusted. A write goes to a temporary file renamed into place, so a process reading
// beside another's write finds the old entry, the new one or none, never half of one.
// After each write the oldest entries go until the folder holds at most `byteBound`.
// Any thread; two processes may share the folder. Failures of the disk are misses.
class DiskRenders
{
public:
    DiskRenders (std::filesystem::path folder, uint64_t byteBound = defaultByteBound);

    // Room for about 180 final guitar pairs.
    static constexpr uint64_t defaultByteBound = 32ull << 20;
    // No entry of a final build comes near this; a larger file is not read.
    static constexpr uint64_t largestEntry = 4ull << 20;

    // The response kept under the key, or nothing. A hit counts as a use for the bound.
    std::optional<BuiltIr> read (const std::string& key) const;

    // Keeps the response under the key (replacing what was there), then holds to the bound.
    void write (const std::string& key, const BuiltIr& built) const;

    // The file the key's entry lives in.
    std::filesystem::path entryFile (const std::string& key) const;

    const std::filesystem::path folder;
    const uint64_t byteBound;

private:
    // Removes the oldest of our files but `kept` until they hold at most byteBound.
    void holdToBound (const std::filesystem::path& kept) const;
};
} // namespace cabir::synth
