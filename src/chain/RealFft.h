#pragma once

#include "chain/AlignedAllocator.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace tonewell::dsp
{
// A real-input FFT of one fixed power-of-two size N, on FFTW single precision.
//
// Spectrum layout (N floats, split form so that products vectorise):
//   [0]            real part of bin 0 (DC)
//   [1 .. N/2)     real parts of bins 1 .. N/2-1
//   [N/2]          real part of bin N/2 (Nyquist)
//   [N/2+1 .. N)   imaginary parts of bins 1 .. N/2-1
// Only `multiplyAccumulate` and `inverse` read spectra, so callers never index bins.
//
// Plans are made in `setup` only (FFTW_ESTIMATE, under the process-wide planner
// mutex), once per size for the whole process: every instance of one size runs the same
// read-only plans on its own buffers (FFTW allows that from any number of threads), and
// the last one to let go destroys them. The transforms then allocate nothing, lock
// nothing and never write into the caller's input. An instance is scratch: one thread
// uses it.
//
// The products run 16 or 8 bins at a time where the processor has AVX-512 or AVX2, with
// the same multiplies and adds in the same order as the plain loop (no fused
// multiply-adds), so every width gives the same bits.
class RealFft
{
public:
    static constexpr int minSize = 32;
    static constexpr int maxSize = 1 << 26;

    RealFft() = default;
    ~RealFft();

    RealFft (const RealFft&) = delete;
    RealFft& operator= (const RealFft&) = delete;

    // Message thread / prepare. False (and released) unless n is a power of two in
    // minSize..maxSize and FFTW gives plans.
    bool setup (int n);
    void release();

    int size() const noexcept { return fftSize; }
    // Both set up and running the same plans (tests).
    bool sharesPlansWith (const RealFft& other) const noexcept { return plans != nullptr && plans == other.plans; }

    // Audio-safe. Each is a no-op while the object is not set up.
    void forward (const float* time, float* spectrum) noexcept;
    void inverse (const float* spectrum, float* time) noexcept; // scaled by 1 / N
    void inverseLastHalf (const float* spectrum, float* time) noexcept; // inverse's samples N/2 .. N-1
    void multiplyAccumulate (const float* a, const float* b, float* acc) const noexcept;
    // acc += a[0] * b[0] + a[1] * b[1] + ... for `count` spectrum pairs, added in that
    // order bin by bin: the same bits as `count` calls of the one above, but acc is read
    // and written once. `multiply` is the same onto zeros (no need to clear `sums`).
    void multiplyAccumulate (const float* const* a, const float* const* b, int count, float* acc) const noexcept;
    void multiply (const float* const* a, const float* const* b, int count, float* sums) const noexcept;

    // Floats per vector of the widest instruction set the products use here (16, 8 or 4).
    static int vectorLanes() noexcept;
    // Tests: use no wider vectors than this from now on (any thread; 0 lifts the limit).
    static void limitVectorLanes (int lanes) noexcept;

    // FFTW's planner is not thread-safe: every plan made or destroyed in this process
    // goes through this one mutex (other FFTW users must take it too).
    static std::mutex& plannerMutex();

private:
    void products (const float* const* a, const float* const* b, int count, float* acc, bool fromZero) const noexcept;
    void plainProducts (const float* a, const float* b, float* acc) const noexcept;
    void inverseInto (const float* spectrum, float* time, int first) noexcept;
    void packSpectrum (float* spectrum) const noexcept;
    void unpackSpectrum (const float* spectrum) noexcept;

    struct Plans;
    static std::shared_ptr<const Plans> plansFor (int n);

    std::shared_ptr<const Plans> plans;
    AlignedFloats inputBuffer;  // forward copies the caller's block here
    AlignedFloats outputBuffer; // inverse transforms into here before scaling
    AlignedFloats workBuffer;   // N/2 + 1 complex bins, interleaved
    int fftSize = 0;
};
} // namespace tonewell::dsp
