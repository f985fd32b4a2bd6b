/*
 * Counts open brackets in one pass over the raw bytes, without recursion or allocation, so its own
 * cost does not grow with nesting.
 */
#include "devices/JsonDepth.h"

namespace qorb
{
bool jsonDepthOk (const void* text, std::size_t size) noexcept
{
    if (text == nullptr)
        return true;
    const auto* bytes = static_cast<const unsigned char*> (text);
    int depth = 0;
    for (std::size_t i = 0; i < size; ++i)
    {
        const unsigned char c = bytes[i];
        if (c == '"')
        {
            // A backslash skips the byte after it, so an escaped quote does not end the string.
            for (++i; i < size && bytes[i] != '"'; ++i)
                if (bytes[i] == '\\' && size - i >= 2)
                    ++i;
            if (i >= size)
                return true;
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > maxJsonDepth)
                return false;
        }
        else if ((c == ']' || c == '}') && depth > 0)
        {
            --depth;
        }
    }
    return true;
}
} // namespace qorb
