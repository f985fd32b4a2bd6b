#pragma once

#include <cstddef>

namespace tonewell::dsp
{
// Floats in pages of their own that read as zero and take no memory until written: room
// for the most a buffer may ever need, of which only what is written stays resident.
// Page aligned (so aligned for any vector width).
//
// Threads: `allocate`, `release` and the destructor off the audio thread; the floats are
// read and written from whichever thread the owner hands them to. `touch` writes zeros,
// so only over floats nobody else reads or writes meanwhile (ones the owner has not yet
// handed to the audio thread): after it, writing them first costs no page fault there.
class ZeroPages
{
public:
    ZeroPages() = default;
    ~ZeroPages();
    ZeroPages (const ZeroPages&) = delete;
    ZeroPages& operator= (const ZeroPages&) = delete;

    // A fresh run of count zeros (none for 0); the old floats are let go. False, and
    // empty, when the system refuses the pages.
    bool allocate (std::size_t count);
    void release() noexcept;
    // Makes floats [first, first + count) resident, as zeros.
    void touch (std::size_t first, std::size_t count) noexcept;

    float* data() noexcept { return values; }
    const float* data() const noexcept { return values; }
    std::size_t size() const noexcept { return count; }

private:
    float* values = nullptr;
    std::size_t count = 0;
    std::size_t bytes = 0;
};
} // namespace tonewell::dsp
