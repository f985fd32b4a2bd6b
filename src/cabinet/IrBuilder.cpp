/*
 * Turns a cabinet state into a finished impulse response. The state's two microphones become
 * shots, which are either mixed by the renderer or cut down to a single one. The result then
 * passes through the post EQ and is encoded as WAV, in that order, because the encoded image is
 * not touched again. Both render paths and the EQ work on the same MixResult, whose part buffers
 * stay empty for a single microphone.
 */
#include "cabinet/IrBuilder.h"

#include "cabinet/Biquad.h"
#include "cabinet/BuiltInTables.h"
#include "cabinet/CabRender.h"
#include "cabinet/WavImage.h"

#include <algorithm>
#include <cmath>

namespace cabir::synth
{
namespace
{
constexpr double topCorner = 21600.0;
constexpr double smallestBell = 0.05;

// Fills only `mix`; the empty `a` and `b` are how buildIr later knows there are no parts to hand
// out.
MixResult singleMicrophone (PairRenderer& renderer, const Table& table, const State& state, const Shot& shot, size_t n)
{
    // The cab is assembled before the key is made because its reference delay is part of the key.
    const Cab cab = assembleCab (table, state.box, shot);
    const auto key = renderKey (state.box, shot, n, cab.referenceDelayS);
    const auto& response = renderer.slotA.fetch (key, cab, n, renderer.stop);

    // The tiny floor keeps an all-zero response from dividing by zero. With a peak of 0.2, that
    // sample becomes 0.2 * 0.5 / 0.2 = 0.5.
    double peak = 1.0e-12;
    for (const double x : response)
        peak = std::max (peak, std::abs (x));
    MixResult result;
    result.mix.resize (response.size());
    for (size_t i = 0; i < response.size(); ++i)
        result.mix[i] = static_cast<float> (response[i] * 0.5 / peak);
    return result;
}

std::vector<Biquad> postEqSections (const State::Eq& eq)
{
    std::vector<Biquad> sections;
    // The two cuts treat the top corner differently: a high-pass above 21600 Hz is pulled down to
    // it, while a low-pass at or above it is left out.
    if (eq.high_pass > 0.0)
        addCutFilter (sections, true, eq.high_pass_slope, std::min (eq.high_pass, topCorner));
    if (eq.low_pass > 0.0 && eq.low_pass < topCorner)
        addCutFilter (sections, false, eq.low_pass_slope, eq.low_pass);
    for (const auto* bell : { &eq.bell1, &eq.bell2, &eq.bell3 })
        if (std::abs (bell->db) >= smallestBell && bell->hz < topCorner)
            sections.push_back (designBiquad ("peak", bell->hz, bell->q, bell->db, 48000.0));
    return sections;
}

void filterInPlace (const std::vector<Biquad>& sections, std::vector<float>& buffer)
{
    if (buffer.empty())
        return;
    std::vector<double> work (buffer.begin(), buffer.end());
    runSections (sections, work);
    for (size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = static_cast<float> (work[i]);
}
} // namespace

void applyPostEq (const State::Eq& eq, MixResult& result)
{
    if (! eq.on)
        return;
    // Returning here also skips the normalising below, so a flat EQ leaves the samples bit for bit
    // as they were.
    const bool flat = eq.high_pass <= 0.0 && eq.low_pass <= 0.0 && std::abs (eq.bell1.db) < smallestBell
                   && std::abs (eq.bell2.db) < smallestBell && std::abs (eq.bell3.db) < smallestBell;
    if (flat)
        return;
    const auto sections = postEqSections (eq);
    // Reached with no sections when, for example, the only setting is a low-pass at 22000 Hz.
    if (sections.empty())
        return;
    filterInPlace (sections, result.mix);
    filterInPlace (sections, result.a);
    filterInPlace (sections, result.b);

    // The peak is measured on the mix alone and one factor scales all three buffers, so the parts
    // keep their level relative to the mix and may themselves peak at something other than 0.5.
    float peak = 1.0e-12f;
    for (const float x : result.mix)
        peak = std::max (peak, std::abs (x));
    const float k = 0.5f / peak;
    for (auto* buffer : { &result.mix, &result.a, &result.b })
        for (auto& x : *buffer)
            x *= k;
}

BuiltIr buildIr (PairRenderer& renderer, const State& state, bool live)
{
    const Table& table = tableForBox (state.box);
    Pair pair;
    pair.a = shotOf (state, state.micA);
    pair.b = shotOf (state, state.micB);
    pair.blend = state.blend;
    pair.align = state.align;
    pair.invert = state.invert;
    pair.shiftSeconds = state.shift / 1000.0;

    // Microphone B alone is rendered in A's place; B off leaves A alone whatever its switch.
    double blend = state.blend;
    // A blend of 0 selects the single-microphone path below, which reads only `pair.a`. With both
    // microphones off the first branch wins, so A is still rendered.
    if (! state.micB.on)
        blend = 0.0;
    else if (! state.micA.on)
    {
        pair.a = pair.b;
        blend = 0.0;
    }
    pair.blend = blend;

    const size_t n = live ? liveTransformLength : finalTransformLength;
    renderer.useTable (table);

    MixResult result = blend > 0.0 ? renderer.mixed (table, state, pair, n)
                                   : singleMicrophone (renderer, table, state, pair.a, n);
    applyPostEq (state.eq, result);

    BuiltIr built;
    built.wav = std::make_shared<const std::vector<uint8_t>> (encodeWav24 (result.mix));
    if (! result.a.empty())
        built.parts = std::make_shared<const CabParts> (CabParts { std::move (result.a), std::move (result.b) });
    return built;
}
} // namespace cabir::synth
