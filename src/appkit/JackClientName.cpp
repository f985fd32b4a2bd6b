#include "JackClientName.h"

#include <atomic>
#include <forward_list>
#include <mutex>
#include <string>
#include <string_view>

namespace vardo::appkit
{
namespace
{
std::atomic<const char*> current { "Tonewell" };

// Every name set is kept to the end of the process (never freed, so nothing reads a name
// being destroyed at exit): a pointer read just before a new name came stays valid.
std::forward_list<std::string>& keptNames()
{
    static auto* names = new std::forward_list<std::string>();
    return *names;
}
} // namespace

const char* jackClientName() noexcept
{
    return current.load (std::memory_order_acquire);
}

void setJackClientName (const char* name)
{
    if (name == nullptr || *name == 0)
        return;
    static std::mutex lock;
    const std::lock_guard<std::mutex> hold (lock);
    if (std::string_view (name) == jackClientName())
        return;
    keptNames().emplace_front (name);
    current.store (keptNames().front().c_str(), std::memory_order_release);
}
} // namespace vardo::appkit
