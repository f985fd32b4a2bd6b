/*
 * Asks glibc to trim its heap; elsewhere it does nothing.
 */
#include "processor/FreedPages.h"

#if defined(__GLIBC__)
 #include <malloc.h>
#endif

namespace tonewell
{
void returnFreedPages() noexcept
{
#if defined(__GLIBC__)
    ::malloc_trim (0);
#endif
}
} // namespace tonewell
