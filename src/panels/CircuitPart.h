#pragma once

namespace tonewell
{
// One part of a device's circuit: kind 1 tube, 2 transistor, 3 fet, 4 dsp, 5 diode,
// 6 ic, 7 transformer, 8 tape; count 1..12.
struct CircuitPart
{
    int kind = 0;
    int count = 0;
    bool operator== (const CircuitPart& o) const noexcept { return kind == o.kind && count == o.count; }
};
} // namespace tonewell
