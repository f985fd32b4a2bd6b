#pragma once

#include "cabinet/IrBuilder.h"

#include <map>
#include <mutex>
#include <string>

namespace cabir::synth
{
// Built responses by the cab TOML text they were built from, shared by every processor of
// the process, so a restored cabinet is rendered at most once. Entries are never removed.
class IrCache
{
public:
    static IrCache& instance();

    // The stored result, or two null pointers when the text is not stored.
    BuiltIr find (const std::string& text);

    // Stores (or replaces) the result and gives what is now stored.
    BuiltIr store (const std::string& text, const BuiltIr& result);

private:
    std::mutex lock;
    std::map<std::string, BuiltIr> entries;
};
} // namespace cabir::synth
