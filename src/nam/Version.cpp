/*
 * Grades a model file's version text and turns the grade into an exception, a warning or silence.
 * version_support() parses and compares without throwing, and verify_config_version() acts on its
 * answer.
 */
#include "nam/Version.h"

#include <iostream>
#include <stdexcept>

namespace nam
{
namespace
{
// Reads "a.b.c" (digits only); a part too large to hold counts as huge.
bool parseVersion (const std::string& text, long long (&parts)[3])
{
    std::size_t i = 0;
    for (int p = 0; p < 3; ++p)
    {
        if (p > 0)
        {
            // The dot is required before the second and third parts, so "0.5" fails here.
            if (i >= text.size() || text[i] != '.')
                return false;
            ++i;
        }
        const std::size_t start = i;
        long long value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        {
            // Stops growing once above 100000000, so the value stays at or below 1000000009 and
            // cannot overflow, however many digits follow.
            value = value > 100000000 ? value : value * 10 + (text[i] - '0');
            ++i;
        }
        // A part needs at least one digit, which refuses "0.5." and an empty text.
        if (i == start)
            return false;
        parts[p] = value;
    }
    // Anything after the third part is refused, as in "0.5.4-beta".
    return i == text.size();
}
} // namespace

VersionSupport version_support (const std::string& version) noexcept
{
    long long v[3] = {};
    if (! parseVersion (version, v))
        return VersionSupport::Unsupported;
    if (v[0] == 0 && v[1] < 5)
        return VersionSupport::Unsupported;
    if (v[0] > 0 || v[1] > 7)
        return VersionSupport::Unsupported;
    // Only minor versions 5 to 7 get this far: 0.6.9 is full and 0.7.1 partial.
    if (v[1] == 7 && v[2] > 0)
        return VersionSupport::Partial;
    return VersionSupport::Full;
}

void verify_config_version (const std::string& version)
{
    switch (version_support (version))
    {
        case VersionSupport::Unsupported:
            throw std::runtime_error ("Model config is an unsupported version " + version + ".");
        case VersionSupport::Partial:
            std::cerr << "Model config is a partially-supported version " << version
                      << ". Continuing with partial support.\n";
            break;
        case VersionSupport::Full: break;
    }
}
} // namespace nam
