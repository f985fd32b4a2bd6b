#include "cabinet/CabRender.h"

#include "cabinet/BinContext.h"
#include "cabinet/BinQueue.h"
#include "cabinet/ComplexFft.h"
#include "cabinet/ConePhases.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>
#include <thread>

namespace cabir::synth
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr size_t liveLength = 8192;
constexpr size_t longestTransform = size_t (1) << 20;
constexpr size_t binsPerChunk = 64; // two blocks of the cone phasors
constexpr unsigned maxBinParts = 8;  // an eight-core machine uses every core for a preview

void layOverSection (Keys& keys, const Table& table, const std::string& name)
{
    layOver (keys, resolve (table, name));
}

// The state's back choice: 0 closed, 2 open and 3 half replace the box's own back; 1
// ports a box that has no port of its own.
void applyBack (Cab& cab, const Keys& keys, int32_t back)
{
    if (back == 0 || back == 2 || back == 3)
    {
        cab.ported = false;
        cab.openBack = back != 0;
        cab.halfBack = back == 3;
        return;
    }
    if (back == 1 && ! cab.ported)
    {
        cab.ported = true;
        cab.openBack = false;
        cab.halfBack = false;
        cab.portRear = false;
        if (! hasKey (keys, "equivalent_port_xy"))
        {
            cab.portX = 0.0;
            cab.portY = -0.5 * cab.baffleHeightM + 0.045;
        }
        if (! hasKey (keys, "fb_hz"))
            cab.fbHz = std::clamp (0.85 * cab.fsHz, 35.0, 55.0);
    }
}
} // namespace

Cab assembleCab (const Table& table, const std::string& box, const Shot& shot)
{
    Keys keys = resolve (table, box + " cap");
    if (! shot.speaker.empty())
        layOverSection (keys, table, "speaker-" + shot.speaker);
    if (! shot.cone.empty())
    {
        const std::string name = ! shot.speaker.empty() ? shot.speaker : readWord (keys, "speaker_name", "");
        layOverSection (keys, table, "speaker-" + name + "-" + shot.cone);
    }
    if (! shot.room.empty())
        layOverSection (keys, table, "room-" + shot.room);
    if (! shot.micModel.empty())
        layOverSection (keys, table, "mic-" + shot.micModel);

    Cab cab;
    cabFromKeys (cab, keys);
    cab.sampleRate = 48000.0;
    cab.micX = shot.micX;
    cab.micY = shot.micY;
    cab.micDistanceM = shot.micDistanceM;
    cab.micAngleDeg = shot.micAngleDeg;
    cab.horn = cab.horn && shot.hornOn;

    // With a room the wall switch moves the room's back wall to the box's wall distance;
    // without one the switch keeps the description's wall reflection.
    const bool room = cab.roomWidthM > 0.0;
    if (shot.wall && room)
        cab.roomBackM = cab.backWallM;
    if (! (shot.wall && ! room))
        cab.backWallM = 0.0;

    cab.hornLevelDb += shot.hornDb;
    applyBack (cab, keys, shot.back);
    return cab;
}

std::string renderKey (const std::string& box, const Shot& shot, size_t n, double delay)
{
    std::string key = box + "|" + shot.micModel + "|" + shot.speaker + (shot.wall ? "|wall|" : "||") + shot.cone + "|" + shot.room;
    const char* format = "|%.6f|%.6f|%.6f|%d|%.4f|%.4f|%d|%.12g|%zu|%.0f|";
    const int hornOn = shot.hornOn ? 1 : 0;
    const int length = std::snprintf (nullptr, 0, format, shot.micX, shot.micY, shot.micDistanceM, hornOn, shot.micAngleDeg,
                                       shot.hornDb, static_cast<int> (shot.back), delay, n, 48000.0);
    if (length > 0)
    {
        // Sized to fit, so huge numbers cannot cut the key short and make two keys equal.
        std::string numbers (static_cast<size_t> (length) + 1, '\0');
        std::snprintf (numbers.data(), numbers.size(), format, shot.micX, shot.micY, shot.micDistanceM, hornOn,
                       shot.micAngleDeg, shot.hornDb, static_cast<int> (shot.back), delay, n, 48000.0);
        numbers.resize (static_cast<size_t> (length));
        key += numbers;
    }
    return key;
}

void forEachRange (size_t n, const std::function<void (size_t, size_t)>& fn, size_t first, unsigned parts)
{
    if (first >= n)
        return;
    parts = std::max (1u, parts);
    const size_t chunk = (n - first + parts - 1) / parts;
    std::vector<std::future<void>> futures;
    for (unsigned p = 1; p < parts; ++p)
    {
        const size_t from = first + p * chunk;
        const size_t to = std::min (first + (p + 1) * chunk, n);
        if (from < to)
            futures.push_back (std::async (std::launch::async, fn, from, to));
    }
    fn (first, std::min (first + chunk, n));
    for (auto& future : futures)
        future.get();
}

void forEachBin (size_t n, const std::function<void (size_t)>& fn, size_t first, unsigned parts)
{
    forEachRange (n, [&fn] (size_t from, size_t to)
    {
        for (size_t k = from; k < to; ++k)
            fn (k);
    }, first, parts);
}

unsigned binParts()
{
    const unsigned reported = std::thread::hardware_concurrency();
    return reported == 0 ? 1u : std::min (reported, maxBinParts);
}

void forEachBin (size_t n, const std::function<void (size_t)>& fn, size_t first)
{
    forEachBin (n, fn, first, binParts());
}

std::vector<double> render (const Cab& cab, size_t n, const std::atomic<bool>* stop)
{
    return renderWith (cab, n, binParts(), stop);
}

std::vector<double> renderWith (const Cab& cab, size_t n, unsigned parts, const std::atomic<bool>* stop)
{
    if (cab.driverXy.empty() || ! isPowerOfTwo (n))
        return std::vector<double> (n, 0.0);

    // A room's tail may need a longer transform; live previews never grow. Twenty seconds
    // of tail is the most any room gets, which keeps a mistyped length from taking the memory.
    if (n > liveLength && cab.roomWidthM > 0.0)
        while (static_cast<double> (n) < 1.1 * cab.lengthMs * cab.sampleRate / 1000.0 && n < longestTransform)
            n *= 2;

    auto context = prepareContext (cab, n);
    // Bins differ in cost and a busy core can hold one thread back, so equal ranges
    // leave threads idle: each thread takes small chunks until none are left. A bin's
    // value does not depend on which thread evaluates it.
    BinQueue queue (1, n / 2 + 1, binsPerChunk);
    auto stopped = [stop] { return stop != nullptr && stop->load (std::memory_order_relaxed); };
    queue.runOn (parts, [&context, &stopped] (BinQueue& bins)
    {
        ConePhases phases (context);
        BinScratch scratch;
        size_t from = 0, to = 0;
        while (! stopped() && bins.take (from, to))
            for (size_t k = from; k < to; ++k)
            {
                phases.moveTo (k);
                evaluateBin (context, phases, scratch, k);
            }
    });
    if (stopped())
        return std::vector<double> (n, 0.0);

    auto& x = context.spectrum;
    for (size_t k = 1; k < n / 2; ++k)
        x[n - k] = std::conj (x[k]);
    x[0] = 0.0;
    fft (x, true);

    const double wanted = std::round (cab.lengthMs * cab.sampleRate / 1000.0);
    const size_t length = ! (wanted > 0.0) ? 0 : (wanted >= static_cast<double> (n) ? n : static_cast<size_t> (wanted));
    const double fadeRounded = std::round (cab.sampleRate * cab.tailFadeMs / 1000.0);
    const long fade = fadeRounded > 0.0 ? static_cast<long> (std::min (fadeRounded, 1.0e9)) : 0;
    const long fadeStart = static_cast<long> (length) - fade;

    std::vector<double> out (length);
    for (size_t i = 0; i < length; ++i)
    {
        double g = 1.0;
        if (fade > 0 && static_cast<long> (i) >= fadeStart)
            g = 0.5 + 0.5 * std::cos (pi * static_cast<double> (static_cast<long> (i) - fadeStart) / static_cast<double> (fade));
        out[i] = x[i].real() / static_cast<double> (n) * g;
    }
    return out;
}
} // namespace cabir::synth
