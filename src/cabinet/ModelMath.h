#pragma once

#include <complex>
#include <cstdint>
#include <cstring>

// Small frequency-response shapes and integer hashes the cabinet model is built from.
// x = f / fc throughout; a corner at or below 0 Hz leaves the signal unchanged, so a
// mistyped description cannot turn a render into NaN.
namespace cabir::synth::math
{
using Complex = std::complex<double>;

constexpr double pi = 3.14159265358979323846;
constexpr double speedOfSound = 343.0;
constexpr double rhoC = 411.6;
constexpr double rhoC2 = 141178.8;
constexpr double butterworthQ = 0.707;

// a * b for finite values, without the library's recovery of infinite parts: the bins
// multiply hundreds of phasors each, and the check around every product costs more than
// the product itself.
inline Complex product (const Complex& a, const Complex& b)
{
    return { a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real() };
}

// a / b with the compiler runtime's rounding (the scaled form of Smith's method), inline.
// The runtime's own routine is a call with range checks around every division, and the
// bins divide over a hundred times each. In the range the model works in (finite parts,
// each zero or between 2^-100 and 2^100 in size) its scalings by powers of two change
// nothing, so the plain form below gives the same bits; anything else goes to the runtime.
inline bool plainPart (double v)
{
    const double size = v < 0.0 ? -v : v;
    return v == 0.0 || (size >= 0x1p-100 && size <= 0x1p100);
}

inline Complex quotient (const Complex& x, const Complex& y)
{
    const double a = x.real(), b = x.imag(), c = y.real(), d = y.imag();
    if (! (plainPart (a) && plainPart (b) && plainPart (c) && plainPart (d)) || (c == 0.0 && d == 0.0))
        return x / y;
    const double absC = c < 0.0 ? -c : c;
    const double absD = d < 0.0 ? -d : d;
    if (absC < absD)
    {
        const double ratio = c / d;
        const double denom = (c * ratio) + d;
        if ((ratio < 0.0 ? -ratio : ratio) > 0x1p-1022)
            return { ((a * ratio) + b) / denom, ((b * ratio) - a) / denom };
        return { ((c * (a / d)) + b) / denom, ((c * (b / d)) - a) / denom };
    }
    const double ratio = d / c;
    const double denom = (d * ratio) + c;
    if ((ratio < 0.0 ? -ratio : ratio) > 0x1p-1022)
        return { ((b * ratio) + a) / denom, (b - (a * ratio)) / denom };
    return { (a + (d * (b / c))) / denom, (b - (d * (a / c))) / denom };
}

// Two doubles that go through the same operations together (one packed instruction on
// x86-64). Lane by lane the arithmetic is the scalar arithmetic, so the bits are too.
using Pair = double __attribute__ ((vector_size (16)));

inline Pair loadPair (const double* p)
{
    Pair v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

inline Pair loadPair (const Complex& z)
{
    return loadPair (reinterpret_cast<const double*> (&z));
}

// product (a, b) on pairs (real, imaginary), with the same roundings.
inline Pair productOf (Pair a, Pair b)
{
    const Pair swapped { b[1], b[0] };
    Pair cross = a[1] * swapped; // (a.im * b.im, a.im * b.re)
    cross[0] = -cross[0];
    return a[0] * b + cross;
}

inline Complex highPass2 (double f, double fc, double q)
{
    if (fc <= 0.0)
        return 1.0;
    const double x = f / fc;
    return quotient (-x * x, Complex (1.0 - x * x, x / q));
}

inline Complex lowPass2 (double f, double fc, double q)
{
    if (fc <= 0.0)
        return 1.0;
    const double x = f / fc;
    return quotient (1.0, Complex (1.0 - x * x, x / q));
}

inline Complex lowPass1 (double f, double fc)
{
    if (fc <= 0.0)
        return 1.0;
    return quotient (1.0, Complex (1.0, f / fc));
}

inline Complex highPass1 (double f, double fc)
{
    if (fc <= 0.0)
        return 1.0;
    const Complex jx (0.0, f / fc);
    return quotient (jx, 1.0 + jx);
}

// A resonance of amplitude g at fc: g at fc, falling away on both sides.
inline Complex resonance (double f, double fc, double q, double g)
{
    if (fc <= 0.0 || q == 0.0)
        return 0.0;
    const double x = f / fc;
    const Complex jxq (0.0, x / q);
    return quotient (g * jxq, Complex (1.0 - x * x, x / q));
}

// e^(-j * omega * seconds)
inline Complex delayPhase (double omega, double seconds)
{
    const double a = -omega * seconds;
    return { std::cos (a), std::sin (a) };
}

// The integer hash known as lowbias32.
inline uint32_t lowbias32 (uint32_t x)
{
    x ^= x >> 16;
    x *= 2146121005u;
    x ^= x >> 15;
    x *= 2221713035u;
    x ^= x >> 16;
    return x;
}

inline uint32_t xorshift32 (uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// FNV-1a over whole 32-bit words.
inline uint32_t fnv1aStep (uint32_t h, uint32_t word)
{
    return (h ^ word) * 16777619u;
}

constexpr uint32_t fnv1aStart = 2166136261u;

// The seed word of a length in metres: the nearest integer to v * 1000 + 1000000.
uint32_t seedWord (double v);
} // namespace cabir::synth::math
