/*
 * Decides from level and pitch history whether the input is a tone that holds rather than one that
 * decays. Each `classify` with data first compares the new level with older records to catch
 * attacks and falls, then stores its own record, and then lets the time spent in a state and the
 * level's flatness or slope move `toneState`. The mains match and the remembered hum level come
 * last because they depend on that state. The helpers read the same ring of records, newest at age
 * 0.
 */
#include "SteadyToneClassifier.h"

#include <algorithm>
#include <cmath>

namespace tonewell::tuner
{
namespace
{
double ageOf (uint32_t now, uint32_t ms) noexcept
{
    // Unsigned subtraction carries over the clock's wrap: now = 5 and ms = 4294967290 are 11 ms
    // apart.
    return (double) (uint32_t) (now - ms);
}
} // namespace

int32_t SteadyToneClassifier::onMains (double hz) noexcept
{
    if (! (hz > 0.0))
        return 0;
    for (int family : { 50, 60 })
        for (int h = 1; h <= 4; ++h)
            if (std::abs (1200.0 * std::log2 (hz / (family * h))) <= 3.5)
                return family;
    return 0;
}

void SteadyToneClassifier::reset() noexcept
{
    // With no records, the next `classify` that has data also restarts the quiet timer and forgets
    // the hum level.
    recordCount = 0;
    toneState = 0;
    mainsHz = 0;
}

const SteadyToneClassifier::Record& SteadyToneClassifier::recordAt (int age) const noexcept
{
    // Adding the capacity keeps the index from going negative: newest 2 at age 5 is slot 253.
    return records[(newestRecord - age + capacity) % capacity];
}

const SteadyToneClassifier::Record* SteadyToneClassifier::recordNear (uint32_t now, double target) const noexcept
{
    const Record* best = nullptr;
    double bestDistance = 0.0;
    for (int i = 0; i < recordCount; ++i) // newest first, so the newer wins a tie
    {
        const auto& r = recordAt (i);
        const double distance = std::abs (ageOf (now, r.ms) - target);
        // A record more than 30 ms from the target does not count, so the result is null when the
        // history has a hole there.
        if (distance <= 30.0 && (best == nullptr || distance < bestDistance))
        {
            best = &r;
            bestDistance = distance;
        }
    }
    return best;
}

void SteadyToneClassifier::levelRange (uint32_t now, double fromAge, double toAge, float& mx, float& mn) const noexcept
{
    // With no record in the range these stay crossed, mx below mn, which callers can test for.
    mx = -1000.0f;
    mn = 1000.0f;
    for (int i = 0; i < recordCount; ++i)
    {
        const auto& r = recordAt (i);
        const double age = ageOf (now, r.ms);
        if (age >= fromAge && age <= toAge)
        {
            mx = std::max (mx, r.levelDb);
            mn = std::min (mn, r.levelDb);
        }
    }
}

bool SteadyToneClassifier::slope (uint32_t now, double limitMs, double& dbPerSecond) const noexcept
{
    int n = 0;
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (int i = 0; i < recordCount; ++i)
    {
        const auto& r = recordAt (i);
        const double age = ageOf (now, r.ms);
        if (age >= limitMs)
            continue;
        // Least-squares line of level over time. Time runs in negative seconds up to now, so a
        // decay has a negative slope.
        const double x = -age / 1000.0, y = r.levelDb;
        ++n;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double spread = sxx - sx * sx / std::max (n, 1);
    // Fewer than eight records, or records all at one time, give no trustworthy line, and
    // `dbPerSecond` is left as it was.
    if (n < 8 || ! (spread > 0.0))
        return false;
    dbPerSecond = (sxy - sx * sy / n) / spread;
    return true;
}

// While steady, a level that bumps up or drops suddenly is no natural decay.
bool SteadyToneClassifier::decayInterrupted (uint32_t now) const noexcept
{
    double running = 1000.0;
    for (int i = recordCount - 1; i >= 0; --i) // oldest to newest
    {
        const auto& r = recordAt (i);
        if (ageOf (now, r.ms) >= 2500.0)
            continue;
        // Compared with the lowest level so far, not the previous record, so a slow climb of more
        // than 0.5 dB is noticed too.
        if (r.levelDb > running + 0.5)
            return true;
        running = std::min (running, (double) r.levelDb);

        for (int j = i + 1; j < recordCount; ++j) // the nearest record at least 100 ms older
        {
            const auto& older = recordAt (j);
            if (ageOf (r.ms, older.ms) >= 100.0)
            {
                if (r.levelDb <= older.levelDb - 3.0f)
                    return true;
                break;
            }
        }
    }
    return false;
}

void SteadyToneClassifier::classify (double level, float f, uint32_t now) noexcept
{
    if (level < 0.0)
    {
        // A tick without data leaves state and history alone and only matches the current pitch
        // again.
        mainsHz = toneState == 2 && f > 0.0f ? onMains (f) : 0;
        return;
    }

    bool fresh = false;
    // After more than 1.5 s without a record the old history says nothing about the present sound,
    // so it is dropped.
    if (recordCount >= 1 && ageOf (now, recordAt (0).ms) > 1500.0)
        recordCount = 0;
    if (recordCount == 0)
    {
        toneState = 0;
        humLevelDb = -1000.0f;
        quietAtMs = now;
        fresh = true;
    }

    // The 1e-8 floor puts silence at -160 dB rather than minus infinity.
    const auto L = (float) (20.0 * std::log10 (std::max (level, 1e-8)));
    const Record* r100 = recordNear (now, 100.0);
    const Record* r200 = recordNear (now, 200.0);
    // A rise of 3 dB in about 100 ms after a calm 100 ms before it: -40, -39.8, then -30 dB is an
    // attack. These look-ups must precede storing this tick's record.
    const bool attack = r100 != nullptr && L - r100->levelDb >= 3.0f
                        && (r200 == nullptr || r100->levelDb - r200->levelDb < 1.0f);
    const bool fall = r100 != nullptr && r100->levelDb - L >= 3.0f;
    const bool dropIdle = humLevelDb > -1000.0f && dropSinceMs == 0;
    const Record* r300 = recordNear (now, 300.0);
    float mx, mn;
    levelRange (now, 300.0, 1100.0, mx, mn);

    const int s = toneState;
    int next = s;
    bool replucked = false, attackStep = false, assigned = false;
    // If the level was flat between 300 and 1100 ms ago, small changes are enough to end the
    // steady state: 1 dB or more than 1 cent against the record near 300 ms.
    if (s == 2 && (mx - mn <= 0.1f || mx < mn) && r300 != nullptr)
    {
        const bool changed = std::abs (L - r300->levelDb) >= 1.0f
                             || (r300->hz > 0.0f && f > 0.0f && std::abs (1200.0 * std::log2 (f / r300->hz)) > 1.0);
        if (attack)
            attackStep = true;
        else if (fall || changed)
            next = 0, assigned = true;
    }
    else if (s != 2 && r100 != nullptr && r200 != nullptr && L - r100->levelDb >= 1.5f)
    {
        replucked = r100->levelDb < r200->levelDb;
        if (attack)
            attackStep = true;
        else if (replucked)
            next = 1, assigned = true;
    }
    else
    {
        if (attack)
            attackStep = true;
        else if (s == 2 && fall)
            next = 0, assigned = true;
    }
    if (attackStep)
    {
        // A jump that ends less than 3 dB above the remembered hum is not taken for a pluck: with
        // hum at -50 dB, -48 leads to state 0 and -40 to state 1.
        next = s == 2 && dropIdle && L < humLevelDb + 3.0f && ! replucked ? 0 : 1;
        assigned = true;
    }

    if (assigned)
    {
        // The timer restarts even when the state stays the same, so a second pluck begins its wait
        // again.
        if (next == 1)
            pluckedAtMs = now;
        else if (next == 0)
            quietAtMs = now;
    }
    toneState = next;

    // Record: a new slot every 20 ms at most, otherwise the newest is overwritten.
    if (fresh || (uint32_t) (now - lastRecordMs) >= 20)
    {
        // Slots start at least 20 ms apart, so 256 of them reach well past the 2.5 s windows used
        // below.
        newestRecord = (newestRecord + 1) % capacity;
        recordCount = std::min (recordCount, capacity - 1) + 1;
        lastRecordMs = now;
    }
    records[newestRecord] = { now, L, f };

    levelRange (now, 0.0, 800.0, mx, mn);
    const bool flat = mx - mn <= 0.1f;
    double dbPerSecond = 0.0;

    if (toneState == 1)
    {
        const double a = ageOf (now, pluckedAtMs);
        // The 800 ms and 2.5 s windows are read only 150 ms later than their own length, so they
        // leave out the pluck itself.
        if (a >= 950.0 && flat)
            toneState = 2;
        else if (a >= 2650.0)
        {
            if (slope (now, 2500.0, dbPerSecond) && dbPerSecond > -0.1)
                toneState = 2;
        }
    }
    else if (toneState == 0)
    {
        const double a = ageOf (now, quietAtMs);
        if (a >= 800.0 && flat)
            toneState = 2;
        else if (a >= 2500.0 && slope (now, 2500.0, dbPerSecond) && dbPerSecond > -0.1)
            toneState = 2;
    }
    else
    {
        const Record* oldest = nullptr;
        for (int i = 0; i < recordCount; ++i)
            if (ageOf (now, recordAt (i).ms) < 2500.0)
                oldest = &recordAt (i);
        // Leaving the steady state needs a nearly full 2.5 s of history.
        if (oldest != nullptr && ageOf (now, oldest->ms) >= 2400.0)
        {
            double shortSlope = 0.0;
            // The limit here is -0.25 dB/s against -0.1 for entering, so a level near the limit
            // does not flip the state back and forth.
            const bool holds = (slope (now, 2500.0, dbPerSecond) && dbPerSecond > -0.25)
                               || (slope (now, 800.0, shortSlope) && shortSlope > -0.25)
                               || decayInterrupted (now);
            // A smooth decay still keeps the state until it is more than 2.5 dB under a remembered
            // hum: below -52.5 for a hum at -50.
            if (! holds && (humLevelDb <= -1000.0f || L < humLevelDb - 2.5f))
            {
                toneState = 0;
                quietAtMs = now;
            }
        }
    }

    mainsHz = toneState == 2 && f > 0.0f ? onMains (f) : 0;
    const bool matched = mainsHz != 0;

    // Remember the hum's level; forget it once the level has stayed 3 dB lower for 2.5 s.
    if (humLevelDb <= -1000.0f || L >= humLevelDb - 3.0f)
    {
        dropSinceMs = 0;
        levelRange (now, 0.0, 800.0, mx, mn);
        // Only a matched tone that varied by at most 1 dB over 800 ms sets the level, and the
        // louder value is kept.
        if (matched && mx - mn <= 1.0f)
            humLevelDb = std::max (L, humLevelDb);
    }
    else if (dropSinceMs == 0)
    {
        dropSinceMs = now;
    }
    else if ((uint32_t) (now - dropSinceMs) >= 2500)
    {
        humLevelDb = -1000.0f;
    }
}
} // namespace tonewell::tuner
