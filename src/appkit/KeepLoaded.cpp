#include "appkit/KeepLoaded.h"

#include <dlfcn.h>

namespace vardo::appkit
{
std::string keepThisLibraryLoaded()
{
    static const std::string problem = [] () -> std::string {
        Dl_info info {};
        if (dladdr (reinterpret_cast<const void*> (&keepThisLibraryLoaded), &info) != 0 && info.dli_fname != nullptr
            && dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr)
            return {};
        const char* why = dlerror();
        return why != nullptr ? why : "not found";
    }();
    return problem;
}
} // namespace vardo::appkit
