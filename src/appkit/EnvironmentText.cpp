/*
 * Reads environment variables and passes on only values that are short enough and valid UTF-8. A
 * refused value comes back as empty, and sayOnce reports it on the standard error, remembering
 * earlier lines for the life of the process.
 */
#include "appkit/EnvironmentText.h"

#include "appkit/Utf8Sequence.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

namespace vardo::appkit
{
bool isUsableText (const char* value) noexcept
{
    if (value == nullptr)
        return false;
    const auto length = std::strlen (value);
    if (length > longestEnvironmentValue)
        return false;
    const auto* at = reinterpret_cast<const unsigned char*> (value);
    const auto* end = at + length;
    while (at < end)
    {
        const auto sequence = utf8SequenceLength (at, end);
        // Zero means no valid sequence starts here; going on would also leave the loop stuck at
        // the same byte.
        if (sequence == 0)
            return false;
        at += sequence;
    }
    return true;
}

std::string environmentText (const char* name)
{
    const char* value = name != nullptr ? std::getenv (name) : nullptr;
    if (value == nullptr || *value == 0)
        return {};
    if (! isUsableText (value))
    {
        // The value is not null here, so length and encoding are the only two reasons left.
        const bool tooLong = std::strlen (value) > longestEnvironmentValue;
        sayOnce (std::string ("Tonewell: ") + name + " is ignored: its value is "
                 + (tooLong ? "longer than any path" : "not UTF-8 text") + ".");
        return {};
    }
    return value;
}

void sayOnce (const std::string& line)
{
    static std::mutex lock;
    static std::set<std::string> said;
    // Held while printing too, so the set and the output stay in step between threads.
    const std::lock_guard<std::mutex> held (lock);
    if (said.insert (line).second)
        std::fprintf (stderr, "%s\n", line.c_str());
}
} // namespace vardo::appkit
