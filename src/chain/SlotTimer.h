#pragma once

#include "chain/DspReport.h"

#include <array>
#include <chrono>

namespace tonewell
{
// Times the stages of one piece for the load report: each slot adds the steady-clock
// time of the steps run inside its scope. A timer made stopped (nobody reads the report)
// reads no clock at all and stays at zero.
class SlotTimer
{
public:
    using Clock = std::chrono::steady_clock;

    explicit SlotTimer (bool runs = true) noexcept : running (runs), start (runs ? Clock::now() : Clock::time_point {}) {}

    bool isRunning() const noexcept { return running; }

    class Scope
    {
    public:
        Scope (SlotTimer& t, DspReport::Slot s) noexcept : timer (t), slot (s), begin (t.now()) {}
        ~Scope() { timer.add (slot, begin); }

        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;

    private:
        SlotTimer& timer;
        DspReport::Slot slot;
        Clock::time_point begin;
    };

    Scope time (DspReport::Slot slot) noexcept { return Scope (*this, slot); }

    // The clock's time while running; the epoch (no clock read) when stopped.
    Clock::time_point now() const noexcept { return running ? Clock::now() : Clock::time_point {}; }

    void add (DspReport::Slot slot, Clock::time_point begin) noexcept
    {
        if (running)
            nanos[static_cast<size_t> (slot)] += elapsedNanos (begin);
    }

    double get (DspReport::Slot slot) const noexcept { return nanos[static_cast<size_t> (slot)]; }

    // Closes the TOTAL slot: the time since the timer started.
    const std::array<double, DspReport::slotCount>& finish() noexcept
    {
        if (running)
            nanos[DspReport::total] = elapsedNanos (start);
        return nanos;
    }

    static double elapsedNanos (Clock::time_point begin) noexcept
    {
        return static_cast<double> (std::chrono::duration_cast<std::chrono::nanoseconds> (Clock::now() - begin).count());
    }

private:
    bool running;
    Clock::time_point start;
    std::array<double, DspReport::slotCount> nanos {};
};
} // namespace tonewell
