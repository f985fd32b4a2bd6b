#pragma once

namespace tonewell::dsp
{
// Solves the drive's feedback network for a run of oversampled samples: the voltage v across
// a resistance R in parallel with a symmetric diode pair that carries the current i,
//     2 Is sinh(v / nVt) + v / R = i.
// Every sample is solved on its own, to the precision of a double: Newton from the upper end
// of the bracket (the smaller of i R and the diode-only voltage), where the network's convex
// curve makes every step land between the root and the previous guess, for a fixed number of
// steps that reaches the root from anywhere in the bracket. With no sample waiting on the one
// before it, the run vectorises; an AVX2 path is picked at run time.
// Audio thread: no allocation, no locks.
class DiodePairSolver
{
public:
    struct Circuit
    {
        double seriesResistance;  // turns the stream's volts into the current i
        double saturationCurrent; // Is
        double thermalVoltage;    // n x Vt
    };

    // Steps that take the worst start in the bracket to the root within rounding.
    static constexpr int newtonSteps = 6;

    // For j in 0..total-1: i = stream[j] / seriesResistance (0 when not finite),
    // R = resistanceStart + (resistanceEnd - resistanceStart) (j + 1) / total; voltages[j] = v.
    static void solve (const Circuit& circuit, const float* stream, int total, double resistanceStart,
                       double resistanceEnd, double* voltages) noexcept;

    // One sample, the same way (the plain path's arithmetic).
    static double solveOne (const Circuit& circuit, double current, double resistance) noexcept;

    // Tests: force the plain path even where AVX2 exists.
    static void usePlainPathOnly (bool plain) noexcept;
    static bool hasVectorPath() noexcept;
};
} // namespace tonewell::dsp
