#pragma once

#include "chain/DspReport.h"

#include <array>
#include <chrono>

namespace tonewell
{
// Times the stages of one piece for the load report: each slot adds the steady-clock
// time of the steps run inside its scope.
class SlotTimer
{
public:
    using Clock = std::chrono::steady_clock;

    SlotTimer() noexcept : start (Clock::now()) {}

    class Scope
    {
    public:
        Scope (SlotTimer& t, DspReport::Slot s) noexcept : timer (t), slot (s), begin (Clock::now()) {}
        ~Scope() { timer.add (slot, begin); }

        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;

    private:
        SlotTimer& timer;
        DspReport::Slot slot;
        Clock::time_point begin;
    };

    Scope time (DspReport::Slot slot) noexcept { return Scope (*this, slot); }

    void add (DspReport::Slot slot, Clock::time_point begin) noexcept
    {
        nanos[static_cast<size_t> (slot)] += elapsedNanos (begin);
    }

    double get (DspReport::Slot slot) const noexcept { return nanos[static_cast<size_t> (slot)]; }

    // Closes the TOTAL slot: the time since the timer started.
    const std::array<double, DspReport::slotCount>& finish() noexcept
    {
        nanos[DspReport::total] = elapsedNanos (start);
        return nanos;
    }

    static double elapsedNanos (Clock::time_point begin) noexcept
    {
        return static_cast<double> (std::chrono::duration_cast<std::chrono::nanoseconds> (Clock::now() - begin).count());
    }

private:
    Clock::time_point start;
    std::array<double, DspReport::slotCount> nanos {};
};
} // namespace tonewell
