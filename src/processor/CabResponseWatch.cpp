/*
 * Compares the cabinet settings the parameters ask for with those last published, so a caller can
 * tell whether the response handed over is up to date. The wanted side is derived afresh from the
 * connected parameters on each call; the published side is kept field by field in atomics. A flag
 * raised at the end of a publish opens the comparison.
 */
#include "processor/CabResponseWatch.h"
#include "processor/ParameterReads.h"

#include <cmath>

namespace tonewell
{
namespace
{
using parameterreads::valueOr;

bool isOn (const std::atomic<float>* value) noexcept { return valueOr (value, 0.0f) > 0.5f; }
} // namespace

void CabResponseWatch::connect (const Sources& parameterValues, bool guitar) noexcept
{
    sources = parameterValues;
    cuts = guitar;
}

dsp::IrShaping CabResponseWatch::wantedShaping() const noexcept
{
    dsp::IrShaping s;
    // With `cuts` false, trim and both filters stay off whatever their parameters say; the
    // polarity switch below is not gated.
    s.trimOn = cuts && isOn (sources.trimOn);
    s.hpfOn = cuts && isOn (sources.hpfOn);
    s.lpfOn = cuts && isOn (sources.lpfOn);
    s.trim = valueOr (sources.trim, 1.0f);
    s.hpfHz = valueOr (sources.hpfHz, 80.0f);
    s.lpfHz = valueOr (sources.lpfHz, 7000.0f);
    s.hpfSlope = dsp::IrShaping::slopeForChoice (valueOr (sources.hpfSlope, 1.0f));
    s.lpfSlope = dsp::IrShaping::slopeForChoice (valueOr (sources.lpfSlope, 1.0f));
    s.invert = isOn (sources.invert);
    return s;
}

int CabResponseWatch::wantedChoice() const noexcept
{
    const float value = valueOr (sources.choice, 0.0f);
    // Rounds to the nearest whole choice, so 2.9999 gives 3; NaN or infinity gives 0, as
    // converting those to int is undefined.
    return std::isfinite (value) ? static_cast<int> (std::nearbyint (value)) : 0;
}

void CabResponseWatch::publish (const dsp::IrShaping& shaping, int factoryChoice) noexcept
{
    trimOn.store (shaping.trimOn, std::memory_order_relaxed);
    hpfOn.store (shaping.hpfOn, std::memory_order_relaxed);
    lpfOn.store (shaping.lpfOn, std::memory_order_relaxed);
    invert.store (shaping.invert, std::memory_order_relaxed);
    trim.store (shaping.trim, std::memory_order_relaxed);
    hpfHz.store (shaping.hpfHz, std::memory_order_relaxed);
    lpfHz.store (shaping.lpfHz, std::memory_order_relaxed);
    hpfSlope.store (shaping.hpfSlope, std::memory_order_relaxed);
    lpfSlope.store (shaping.lpfSlope, std::memory_order_relaxed);
    choice.store (factoryChoice, std::memory_order_relaxed);
    // Stored last, with release: a reader whose acquire load sees true also sees the values above,
    // not the initial ones.
    anything.store (true, std::memory_order_release);
}

bool CabResponseWatch::current() const noexcept
{
    if (! anything.load (std::memory_order_acquire))
        return false;
    dsp::IrShaping published;
    published.trimOn = trimOn.load (std::memory_order_relaxed);
    published.hpfOn = hpfOn.load (std::memory_order_relaxed);
    published.lpfOn = lpfOn.load (std::memory_order_relaxed);
    published.invert = invert.load (std::memory_order_relaxed);
    published.trim = trim.load (std::memory_order_relaxed);
    published.hpfHz = hpfHz.load (std::memory_order_relaxed);
    published.lpfHz = lpfHz.load (std::memory_order_relaxed);
    published.hpfSlope = hpfSlope.load (std::memory_order_relaxed);
    published.lpfSlope = lpfSlope.load (std::memory_order_relaxed);
    if (! published.sameAs (wantedShaping()))
        return false;
    const int applied = choice.load (std::memory_order_relaxed);
    // With 3 applied and the parameter at 4, this stays false until a publish brings 4 or a
    // negative choice.
    return sources.choice == nullptr || applied < 0 || applied == wantedChoice();
}
} // namespace tonewell
