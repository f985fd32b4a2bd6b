#pragma once

#include <cstddef>
#include <string_view>

namespace cabir
{
// One built-in cabinet preset: the file it was made from and its cab TOML text.
struct PresetResource
{
    const char* fileName;
    std::string_view text;
};

// The built-in cabinet preset files of each family, embedded at build time, in the order
// the factory lists name them.
struct PresetTexts
{
    struct Set
    {
        const PresetResource* entries;
        std::size_t count;

        const PresetResource* begin() const noexcept { return entries; }
        const PresetResource* end() const noexcept { return entries + count; }
    };

    static Set bass();
    static Set guitar();
};
} // namespace cabir
