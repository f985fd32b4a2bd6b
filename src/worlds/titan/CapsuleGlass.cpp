/*
 * Simulates drops and their trails on a pane and the three wipers that clear them, in glass
 * coordinates with s across and t rising towards topT. A step first decides whether a wipe starts,
 * then adds, moves and merges drops, and last removes what has outlived its time, left the pane or
 * been swept. Merging marks absorbed drops with radius 0 and leaves their deletion to that last
 * stage. Blade position is not stored but computed from start time and stroke lengths, so earlier
 * moments can be asked for too.
 */
#include "worlds/titan/CapsuleGlass.h"

#include "worlds/WorldMath.h"

#include <algorithm>
#include <cmath>

namespace tonewell::copperwren
{
namespace
{
template <typename T, typename Predicate>
void eraseIf (std::vector<T>& items, Predicate gone)
{
    items.erase (std::remove_if (items.begin(), items.end(), gone), items.end());
}

// Arm directions are (t, s) offsets from the pivot, turned into angles. The last four numbers
// bound a wiper's area by lines X = a + b * Y in cabin pixels: the middle one at Y = 100 covers X
// 388 to 1282. Neighbours share a line, so their areas don't overlap; 1e9 leaves the outer side
// open.
std::array<CapsuleGlass::Wiper, 3> makeWiperTable()
{
    const auto wiper = [] (double ps, double pt, double a0t, double a0s, double a1t, double a1s, double os, double ot,
                           double aL, double bL, double aR, double bR) {
        const double rOut = std::hypot (os, ot);
        return CapsuleGlass::Wiper { ps, pt, std::atan2 (a0t, a0s), std::atan2 (a1t, a1s), rOut * 0.11 / 0.86, rOut,
                                     aL, bL, aR, bR };
    };
    return { {
        wiper (0.0, 0.020748696989879703, 0.0011718338946556939, 0.6535004460911775, 0.0011718338946556939,
               -0.6535004460911775, 0.0, 0.5519096354326407, 348.0, 0.4, 1322.0, -0.4),
        wiper (-0.5270621730853118, -0.013479584096406823, 0.0011127823420988923, -0.46617879117460537,
               0.6002349748963994, -0.3493496147663975, -0.23253841450593615, 0.5768550550872084, -1e9, 0.0, 348.0,
               0.4),
        wiper (0.5270621730853118, -0.013479584096406823, 0.0011127823420988923, 0.46617879117460537,
               0.6002349748963994, 0.3493496147663976, -0.23253841450593615, 0.5768550550872084, 1322.0, -0.4, 1e9,
               0.0),
    } };
}

double smooth (double a)
{
    return a * a * (3.0 - 2.0 * a);
}
} // namespace

const std::array<CapsuleGlass::Wiper, 3>& CapsuleGlass::wiperTable()
{
    static const auto table = makeWiperTable();
    return table;
}

double CapsuleGlass::viewV (double t)
{
    return ((yBottom + cosTilt * t) / (depth (t) * tanY) + shear) * 0.5 + 0.5;
}

double CapsuleGlass::viewU (double s, double t, double aspect)
{
    return s / (depth (t) * tanY * aspect) * 0.5 + 0.5;
}

void CapsuleGlass::cabinPixel (double s, double t, double& X, double& Y)
{
    X = viewU (s, t, 4.0) * cabinWidth;
    Y = (1.0 - viewV (t)) * cabinHeight;
}

// 0 is the starting end of the stroke and 1 the far end; no value means no wipe at T. With start
// 10, out 1 and pause 0.3, T = 10.25 gives 0.156, T = 11.1 gives 1 and T = 11.55 gives 0.844.
std::optional<double> CapsuleGlass::bladeAt (double start, double out, double pause, double T)
{
    const double w = T - start;
    if (w < 0.0 || w > 2.0 * out + pause)
        return std::nullopt;
    if (w < out)
        return smooth (std::clamp (w / out, 0.0, 1.0));
    if (w < out + pause)
        return 1.0;
    return 1.0 - smooth (std::clamp ((w - out - pause) / out, 0.0, 1.0));
}

double CapsuleGlass::bladeNow (double t) const
{
    return bladeAt (wipeStart, strokeOut, strokePause, t).value_or (-10.0);
}

void CapsuleGlass::restart (double t, uint32_t dropSeed)
{
    seed = dropSeed;
    drops.clear();
    trails.clear();
    dropDebt = 0.0;
    depositStart = t;
    // Far in the past, so no wipe is running and modes 2 and 3 start one on the next step; mode 1
    // waits 60 s.
    wipeStart = wipePrevStart = -1e9;
    nextWipe = t + 60.0;
}

double CapsuleGlass::draw()
{
    seed += 0x6d2b79f5u;
    uint32_t z = seed;
    z = (z ^ (z >> 15)) * (z | 1u);
    z ^= z + (z ^ (z >> 7)) * (z | 61u);
    return (z ^ (z >> 14)) / 4294967296.0;
}

void CapsuleGlass::step (double t, double dt, double speed, double boost, double down, double froth)
{
    if (dt <= 0.0)
        return;
    startWipes (t);
    addDrops (t, dt, speed, boost, down, froth);
    moveDrops (t, dt, speed);
    mergeDrops();
    removeWiped (t, dt);
}

void CapsuleGlass::startWipes (double t)
{
    double due = 1e300;
    if (wipers == 1)
        due = nextWipe;
    else if (wipers == 2)
        due = wipeStart + wipeLength() + 0.6;
    else if (wipers == 3)
        due = wipeStart + wipeLength();
    // The second test lets a running wipe finish when the mode changes in the middle of it. A mode
    // other than 1 to 3 leaves due out of reach.
    if (t < due || t - wipeStart < wipeLength())
        return;
    wipePrevStart = wipeStart;
    prevStrokeOut = strokeOut;
    prevStrokePause = strokePause;
    wipeStart = t;
    nextWipe = t + 60.0;
    strokeOut = wipers == 3 ? 0.55 : 1.0;
    strokePause = wipers == 3 ? 0.12 : 0.3;
}

void CapsuleGlass::addDrops (double t, double dt, double speed, double boost, double down, double froth)
{
    (void) t;
    const double extra = std::clamp (speed / 15.0, 0.0, 1.0) * boost * 8.0 + down * 1.6 + froth * 85.0;
    const double rate = 0.09 * speed + 0.5 + extra;
    // At speed 15 and boost 1, without down or froth, the rate is 9.85 drops a second. Steps of
    // 0.1 s add 0.985: the first makes no drop, the second makes one and carries 0.97 over, so
    // short steps lose nothing.
    dropDebt += rate * dt;
    while (dropDebt >= 1.0)
    {
        dropDebt -= 1.0;
        // Separate declarators run in order, so a seed gives the same drops; as arguments of one
        // call the draws would have no specified order.
        const double u1 = draw(), u2 = draw(), u3 = draw(), u4 = draw(), u5 = draw(), u6 = draw(), u7 = draw();
        const bool spray = u1 * rate < extra;
        Drop d {};
        d.t = (spray ? 0.95 * std::pow (u2, 1.7) : u2) * topT;
        d.s = (2.0 * u3 - 1.0) * halfWidth (d.t);
        d.radius = d.radius0 = spray ? 0.0022 + 0.0075 * std::pow (u4, 1.6) : 0.003 + 0.0035 * u4;
        d.age = 0.0;
        d.life = 5.0 + 8.0 * u5;
        d.phase = 6.28 * u6;
        d.seed = u7;
        d.prevS = d.s;
        d.prevT = d.t;
        drops.push_back (d);
        if (drops.size() > (size_t) maxDrops)
            drops.erase (drops.begin());
    }
}

void CapsuleGlass::moveDrops (double t, double dt, double speed)
{
    for (auto& d : drops)
    {
        d.age += dt;
        const double f = d.age / d.life;
        // Full size for 60% of its life, then down to 0: at f = 0.8 the factor is 0.71. The max
        // keeps sqrt from a negative value once age passes life.
        const double shrink = f < 0.6 ? 1.0 : std::sqrt (std::max (0.0, 1.0 - (f - 0.6) / 0.4));
        d.radius = shrink * d.radius0;

        const double v = std::max (0.0, d.radius / 0.0046 * speed / 27.0 - 0.22) * 0.125;
        if (v > 0.0)
        {
            d.phase += (4.0 * d.seed + 3.0) * dt;
            const double wobble = 0.45 + 0.55 * std::max (std::sin (d.phase), 0.0);
            const double n = d.s / halfWidth (d.t);
            const double side = n > 0.0 ? 1.0 : n < 0.0 ? -1.0 : 0.0;
            const double dx = side * (0.9 * std::fabs (n) + 0.3);
            const double length = std::hypot (dx, 1.0);
            d.s += dx / length * v * wobble * dt;
            d.t += 1.0 / length * v * wobble * dt;
        }
        // The anchor moves only when a segment is laid, so slow creep adds up until it counts, and
        // segments join end to end.
        if (std::hypot (d.s - d.prevS, d.t - d.prevT) > 0.005)
        {
            trails.push_back ({ d.prevS, d.prevT, d.s, d.t, 0.22 * d.radius, t });
            d.prevS = d.s;
            d.prevT = d.t;
        }
    }
}

void CapsuleGlass::mergeDrops()
{
    for (size_t i = 0; i < drops.size(); ++i)
        for (size_t j = i + 1; j < drops.size(); ++j)
        {
            auto& a = drops[i];
            auto& b = drops[j];
            if (a.radius <= 0.0 || b.radius <= 0.0)
                continue;
            if (std::hypot (b.s - a.s, b.t - a.t) >= 0.8 * (a.radius + b.radius))
                continue;
            const double va = a.radius * a.radius * a.radius, vb = b.radius * b.radius * b.radius;
            const double share = vb / (va + vb);
            a.s += (b.s - a.s) * share;
            a.t += (b.t - a.t) * share;
            // radius0 must grow too, because moveDrops() derives radius from it. Volumes add: two
            // drops of 0.004 make one of 0.00504.
            a.radius0 = std::cbrt (a.radius0 * a.radius0 * a.radius0 + b.radius0 * b.radius0 * b.radius0);
            a.radius = std::cbrt (va + vb);
            a.age = std::min (a.age, b.age);
            a.life = std::max (a.life, b.life);
            b.radius = 0.0;
        }
}

void CapsuleGlass::removeWiped (double t, double dt)
{
    eraseIf (drops, [&] (const Drop& d) {
        const bool stays = d.radius > 0.0006 && d.life > d.age && d.t > -0.01 && d.t < topT + 0.01
                           && std::fabs (d.s) < halfWidth (d.t) + 0.01 && ! wiped (d.s, d.t, t, dt);
        return ! stays;
    });
    eraseIf (trails, [&] (const Trail& r) {
        return ! (t - r.birth < 3.5 && ! wiped (0.5 * (r.s0 + r.s1), 0.5 * (r.t0 + r.t1), t, dt));
    });
    // Trails are appended in time order and eraseIf() keeps that order, so the front holds the
    // oldest.
    if (trails.size() > (size_t) maxTrails)
        trails.erase (trails.begin(), trails.end() - maxTrails);
}

bool CapsuleGlass::wiped (double s, double gt, double t, double dt) const
{
    const auto before = bladeAt (wipeStart, strokeOut, strokePause, t - dt);
    const auto now = bladeAt (wipeStart, strokeOut, strokePause, t);
    if (! before && ! now)
        return false;
    // Covers all between the blade's two positions, since testing just the present one would miss
    // drops it jumped over. When one end of the step lies outside the wipe, the other stands for
    // both.
    const double lo = before && now ? std::min (*before, *now) : before ? *before : *now;
    const double hi = before && now ? std::max (*before, *now) : lo;

    double X, Y;
    cabinPixel (s, gt, X, Y);
    for (const auto& w : wiperTable())
    {
        const double rho = std::hypot (s - w.pivotS, gt - w.pivotT);
        if (rho <= w.rIn - 0.012 || rho >= w.rOut + 0.012)
            continue;
        const double sweep = w.a1 - w.a0;
        // Dividing by the signed sweep gives 0 at a0 and 1 at a1 whichever way the arm turns; the
        // tolerance is 0.01 rad in the same share.
        const double x = (std::atan2 (gt - w.pivotT, s - w.pivotS) - w.a0) / sweep;
        const double tolerance = 0.01 / std::fabs (sweep);
        if (x < lo - tolerance || x > hi + tolerance)
            continue;
        if (w.aL + w.bL * Y < X && X < w.aR + w.bR * Y)
            return true;
    }
    return false;
}
} // namespace tonewell::copperwren
