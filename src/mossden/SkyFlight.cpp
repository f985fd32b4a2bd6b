/*
 * Integrates the sky's motion and turns the result into the numbers the shader takes. A step
 * settles the speed first, then the distance, the flare, the steering chain and finally the layer
 * phases, because each later part reads what an earlier one has just written. The conversion to
 * uniforms only reads the state, and the window placement needs no state at all.
 */
#include "mossden/SkyFlight.h"

#include "face/MossdenGeometry.h"

#include <algorithm>
#include <cmath>

namespace tonewell::mossden
{
namespace
{
float fractional (double v)
{
    return (float) (v - std::floor (v));
}

float clamp01 (float v)
{
    return std::clamp (v, 0.0f, 1.0f);
}

// An exponential follower's share of the way for a step dt and a time constant tau.
float follow (double dt, double tau)
{
    return (float) (1.0 - std::exp (-dt / tau));
}
} // namespace

float cruiseSpeed (float flight, const std::array<float, 4>& t)
{
    const float u = 3.0f * flight;
    const int i = std::clamp ((int) u, 0, 2);
    return t[(size_t) i] + (u - (float) i) * (t[(size_t) i + 1] - t[(size_t) i]);
}

void stepFlight (Flight& s, double dt, float flight, float steer, Heard heard)
{
    const double dtc = dt < 0 ? 0.0 : std::min (dt, 0.05);
    const float target = cruiseSpeed (flight, glSpeeds);
    s.speed += follow (dtc, target > s.speed ? 0.9 : 0.5) * (target - s.speed);
    s.distance += (double) s.speed * dtc;

    if (dtc > 0)
    {
        const float p = std::abs (heard.level), q = std::max (heard.ratio, 0.0f);
        // Maps -50 dB to 0 and -12 dB to 1; the floor of 1e-6 keeps the logarithm finite in
        // silence.
        const float loud = clamp01 ((20.0f * std::log10 (std::max (1e-6f, p)) + 50.0f) / 38.0f);
        // A ratio of 2 dB gives no burst and 8 dB a full one, faded out when the playing is nearly
        // silent.
        const float burst = clamp01 ((10.0f * std::log10 (std::max (1e-6f, q)) - 2.0f) / 6.0f) * clamp01 ((loud - 0.05f) / 0.15f);
        s.flash = std::max (burst, (float) (s.flash * std::exp (-dtc / 0.32)));
        s.glow += follow (dtc, loud > s.glow ? 0.04 : 0.5) * (loud - s.glow);
        if (s.flash < 0.0001f)
            s.flash = 0;
        if (s.glow < 0.0001f)
            s.glow = 0;
    }

    const float a = follow (dtc, 0.15);
    s.r1 += a * (steer - s.r1);
    s.r2 += a * (s.r1 - s.r2);
    s.r3 += follow (dtc, 0.2) * (s.r2 - s.r3);
    s.slide = (3.0f * s.speed + 3.0f) * s.r2;

    // Wrapping at 1000 is seamless, since 0.45 * 1000 and 0.12 * 1000 are whole numbers of phase
    // turns.
    const double w = std::fmod (s.distance, 1000.0);
    for (size_t l = 0; l < 4; ++l)
    {
        const float phase = fractional (0.45 * w + 0.25 * (double) l);
        // A phase below the last one has wrapped, so the layer begins a new pass without its old
        // sideways drift.
        if (phase < s.phases[l])
            s.drifts[l] = 0;
        s.drifts[l] += s.slide * (float) dtc;
        s.phases[l] = phase;
    }
    for (size_t j = 0; j < 2; ++j)
    {
        const float phase = fractional (0.12 * w + 0.5 * (double) j);
        if (phase < s.cloudPhases[j])
            s.cloudDrifts[j] = 0;
        s.cloudDrifts[j] += 0.08f * s.slide * (float) dtc;
        s.cloudPhases[j] = phase;
    }
}

SkyUniforms uniformsOf (const Flight& s)
{
    SkyUniforms u {};
    u.travel = (float) std::fmod (s.distance, 1000.0);
    u.speed = s.speed;
    u.warp = clamp01 ((s.speed - 0.5f) / 1.1f);
    u.focus = 0.75f * s.r2;
    u.roll = 0.19198623f * s.r3;
    u.slide = s.slide;
    u.drift = s.drifts;
    u.cloudDrift = s.cloudDrifts;
    u.shine = 0.8f * s.flash + 0.2f * s.glow;
    u.cloudShine = 0.6f * s.flash + 0.25f * s.glow;
    return u;
}

Placement placementFor (int w, int h)
{
    namespace geo = face::mossden;
    float k = (float) w / 1672.0f;
    if (941.0f * k > (float) h + 1.0f)
        k = (float) h / 941.0f;
    const auto offset = [] (float spare) { return spare > 0 ? (float) std::round (spare / 2) : 0.0f; };
    const float ox = offset ((float) w - 1672.0f * k), oy = offset ((float) h - 941.0f * k);
    return { geo::glass.x * k + ox, geo::glass.y * k + oy, geo::glass.width * k, geo::glass.height * k,
             geo::windshield.x * k + ox, geo::windshield.y * k + oy, geo::windshield.width * k, geo::windshield.height * k,
             (float) w, (float) h };
}
} // namespace tonewell::mossden
