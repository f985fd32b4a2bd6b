#include "cabinet/IrCache.h"

namespace cabir::synth
{
IrCache& IrCache::instance()
{
    static IrCache cache;
    return cache;
}

BuiltIr IrCache::find (const std::string& text)
{
    const std::lock_guard<std::mutex> hold (lock);
    const auto it = entries.find (text);
    return it == entries.end() ? BuiltIr {} : it->second;
}

BuiltIr IrCache::store (const std::string& text, const BuiltIr& result)
{
    const std::lock_guard<std::mutex> hold (lock);
    auto& entry = entries[text];
    entry = result;
    return entry;
}
} // namespace cabir::synth
