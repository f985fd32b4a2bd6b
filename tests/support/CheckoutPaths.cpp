#include "CheckoutPaths.h"

#include <list>
#include <mutex>
#include <string>

namespace tonewell::test
{
const char* inBuildDir (const char* relative)
{
    // Each path is kept for the program's life: callers hold the text (tables of plug-in
    // builds, arguments of a started program). A list's elements never move.
    static std::mutex lock;
    static std::list<std::string> paths;
    const std::lock_guard<std::mutex> hold (lock);
    const std::string path = std::string (buildDir()) + "/" + relative;
    for (const auto& known : paths)
        if (known == path)
            return known.c_str();
    return paths.emplace_back (path).c_str();
}
} // namespace tonewell::test
