/*
 * Looks up embedded data by name in tables the caller passes, scanning from the front; the
 * pointers returned are the table's own, so nothing is copied or needs freeing.
 */
#include "processor/NamedResources.h"

#include <cstring>

namespace tonewell
{
std::uint32_t resourceNameHash (const char* name) noexcept
{
    std::uint32_t h = 0;
    // The signed cast gives bytes above 127 the same result on platforms where char is unsigned.
    // "ab" gives 31 * 97 + 98 = 3105.
    for (const char* p = name; *p != 0; ++p)
        h = 31u * h + static_cast<std::uint32_t> (static_cast<std::int32_t> (static_cast<signed char> (*p)));
    return h;
}

const char* findNamedResource (const NamedResource* entries, int count, const char* name, int& size) noexcept
{
    size = 0;
    if (name == nullptr || *name == 0)
        return nullptr;

    // Only reached with a non-null name, which the hash needs.
    const auto hash = resourceNameHash (name);
    for (int i = 0; i < count; ++i)
    {
        const auto& entry = entries[i];
        if (resourceNameHash (entry.name) == hash && std::strcmp (entry.name, name) == 0)
        {
            size = entry.size;
            return entry.data;
        }
    }
    return nullptr;
}

const char* findOriginalFilename (const char* const* names, const char* const* files, int count, const char* name) noexcept
{
    if (name == nullptr)
        return nullptr;
    for (int i = 0; i < count; ++i)
        if (std::strcmp (names[i], name) == 0)
            return files[i];
    return nullptr;
}
} // namespace tonewell
