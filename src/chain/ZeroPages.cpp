#include "chain/ZeroPages.h"

#include <algorithm>
#include <cstring>

#include <sys/mman.h>

namespace tonewell::dsp
{
ZeroPages::~ZeroPages()
{
    release();
}

bool ZeroPages::allocate (std::size_t wanted)
{
    release();
    if (wanted == 0)
        return true;
    // An anonymous private mapping reads as zeros, and a page of it is backed only once
    // it is written.
    const std::size_t size = wanted * sizeof (float);
    void* pages = ::mmap (nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        return false;
    values = static_cast<float*> (pages);
    count = wanted;
    bytes = size;
    return true;
}

void ZeroPages::release() noexcept
{
    if (values != nullptr)
        ::munmap (values, bytes);
    values = nullptr;
    count = 0;
    bytes = 0;
}

void ZeroPages::touch (std::size_t first, std::size_t length) noexcept
{
    if (first >= count)
        return;
    length = std::min (length, count - first);
    std::memset (values + first, 0, length * sizeof (float));
}
} // namespace tonewell::dsp
