#include "devices/NamModelState.h"

#include "devices/ModelBuilder.h"
#include "devices/QorbReader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

namespace vardo::nam
{
namespace
{
constexpr double referenceLoudnessDb = -18.0;
constexpr int largestBlock = 1073741815;
constexpr int modelBlockMargin = 16;
constexpr double largestDrain = 2147483646.0;

// The builder's exceptions in plain words: the JSON library's texts mean the bytes are
// not a model at all.
std::string describe (const std::exception& error, bool container)
{
    if (dynamic_cast<const nlohmann::json::exception*> (&error) != nullptr)
        return container ? "qorb: not a capture" : "nam: not a capture";
    return error.what();
}

void report (std::string* failure, std::string text)
{
    if (failure != nullptr)
        *failure = std::move (text);
}

bool monoNetwork (const ::nam::DSP& network)
{
    return network.NumInputChannels() == 1 && network.NumOutputChannels() == 1;
}
} // namespace

NamStage::ModelState::~ModelState()
{
    if (outstanding != nullptr)
        --*outstanding;
}

std::unique_ptr<NamStage::ModelState> NamStage::ModelState::build (const void* data, std::size_t size, Bytes bytes,
                                                                   int maxBlock, int channels, double hostRate,
                                                                   float levelDb, Warm warm, std::string* failure)
{
    // Told apart now: when the caller handed over its only reference, the bytes are gone
    // once building has thrown.
    const bool container = qorb::isQorb (data, size);
    try
    {
        auto state = std::make_unique<ModelState>();
        if (const char* problem = state->adoptNetworks (data, size, std::move (bytes), channels))
        {
            report (failure, problem);
            return nullptr;
        }
        state->setLevel (levelDb);
        state->prepareWarmed (maxBlock < 2 ? 1 : maxBlock, hostRate, warm);
        if (! state->ready)
        {
            report (failure, "The capture cannot run at this sample rate and block size.");
            return nullptr;
        }
        return state;
    }
    catch (const std::exception& error)
    {
        report (failure, describe (error, container));
    }
    catch (...)
    {
        report (failure, "nam: not a capture");
    }
    return nullptr;
}

const char* NamStage::ModelState::adoptNetworks (const void* data, std::size_t size, Bytes bytes, int channels)
{
    std::unique_ptr<::nam::DSP> networks[2];
    detail::ModelInfo info;
    const int built = detail::buildNetworks (data, size, channels == 1 ? 1 : 2, networks, info);
    if (built == 2 && networks[1] == nullptr)
        return "nam: not a capture";
    if (networks[0] == nullptr || ! monoNetwork (*networks[0]))
        return "The capture is not a mono model.";
    if (! acceptsModelRate (networks[0]->GetExpectedSampleRate()))
        return "The capture was made for a sample rate other than 48 kHz.";

    // A one-network model keeps its bytes to build the second network when first needed.
    if (built == 1)
    {
        const auto* first = static_cast<const std::byte*> (data);
        keptBytes = bytes != nullptr ? std::move (bytes) : std::make_shared<const std::vector<std::byte>> (first, first + size);
    }
    networkA = std::move (networks[0]);
    networkB = std::move (networks[1]);
    tail = info.tail;
    recurrent = info.recurrent;
    signature = info.signature;
    modelRate = networkA->GetExpectedSampleRate();
    prewarm = std::max (info.prewarm, networkA->GetPrewarmSamples());
    return nullptr;
}

// A stated loudness is brought to -18 dB before levelDb is added.
void NamStage::ModelState::setLevel (float levelDb)
{
    double gainDb = levelDb;
    if (networkA->HasLoudness())
    {
        loudness = networkA->GetLoudness();
        hasLoudness = true;
        gainDb += referenceLoudnessDb - loudness;
    }
    gain = std::pow (10.0f, 0.05f * static_cast<float> (gainDb));
}

void NamStage::ModelState::prepareWarmed (int newMaxBlock, double newHostRate, Warm warm)
{
    // A light warm-up skips the library's pre-warm; recurrent models always get it.
    const bool light = warm == Warm::Light && ! recurrent;
    auto setPrewarm = [this] (bool on) {
        for (auto* network : { networkA.get(), networkB.get() })
            if (network != nullptr)
                network->SetPrewarmOnReset (on);
    };
    if (light)
        setPrewarm (false);
    prepare (newMaxBlock, networkCount(), newHostRate);
    if (light)
        setPrewarm (true);
}

bool NamStage::ModelState::buildSecondNetwork() noexcept
{
    if (keptBytes == nullptr)
        return false;
    try
    {
        std::unique_ptr<::nam::DSP> networks[2];
        detail::ModelInfo info;
        const int built = detail::buildNetworks (keptBytes->data(), keptBytes->size(), 1, networks, info);
        if (built != 1 || networks[0] == nullptr || ! monoNetwork (*networks[0]))
            return false;
        networkB = std::move (networks[0]);
        keptBytes.reset();
        return true;
    }
    catch (...)
    {
        return false;
    }
}

void NamStage::ModelState::prepare (int newMaxBlock, int channels, double newHostRate)
{
    // B gets its own buffers back while they are still sized as A's.
    if (ready)
        catchUpTwin();
    twinSkipped = false;
    ready = false;
    if (channels >= 2 && networkB == nullptr && ! buildSecondNetwork())
        return;
    try
    {
        if (! sizeFor (newMaxBlock, newHostRate))
            return;
        // Cleared histories settle alike; a recurrent state runs on from where it was, so
        // recurrent twins stay alike only when they were. (Recurrent models build both
        // networks at once, so a B built later is never recurrent.)
        const bool alike = networkB != nullptr && (! recurrent || twinSynced);
        setDrainLength();
        settleNetworks();
        ready = true;
        twinSynced = alike;
        reset();
        twinCopies = networkB != nullptr && networkB->StateMatches (*networkA) && pathB.in.sameLayout (pathA.in)
                     && pathB.out.sameLayout (pathA.out);
    }
    catch (...)
    {
        ready = false;
    }
}

bool NamStage::ModelState::sizeFor (int newMaxBlock, double newHostRate)
{
    hostRate = newHostRate;
    maxBlock = std::max (1, newMaxBlock);
    rateMatch = NamStage::rateMatch (hostRate, modelRate);
    effectiveRate = rateMatch.modelRate;
    resample = rateMatch.resample;
    const double m = effectiveRate;

    double block = maxBlock;
    if (resample)
    {
        if (! (hostRate > 0.0))
            return false;
        block = std::ceil (m / hostRate * maxBlock);
    }
    if (newMaxBlock > largestBlock)
        return false;
    const double paddedBlock = block + modelBlockMargin;
    if (! (paddedBlock >= 1.0 && paddedBlock <= largestBlock))
        return false;
    modelBlock = static_cast<int> (paddedBlock);

    for (RatePath* path : { &pathA, &pathB })
    {
        if (path == &pathB && networkB == nullptr)
            continue;
        if (resample)
        {
            path->in.configure (2 * maxBlock + 16, hostRate, m);
            path->out.configure (2 * modelBlock + 16, m, hostRate);
        }
        path->netIn.assign (static_cast<std::size_t> (modelBlock), 0.0f);
        path->netOut.assign (static_cast<std::size_t> (modelBlock), 0.0f);
    }
    scratch.assign (static_cast<std::size_t> (maxBlock), 0.0f);
    return true;
}

// Zeros that empty a network after its input stops: its tail and pre-warm (at least half
// a second for a recurrent one), counted at the host rate when resampling.
void NamStage::ModelState::setDrainLength()
{
    const double m = effectiveRate;
    double base = prewarm;
    if (recurrent)
        base = std::max (m / 2.0, base);
    double total = tail + base;
    if (resample)
        total = std::ceil (hostRate / m * (total + 64.0)) + 64.0;
    drainLength = total >= 1.0 ? static_cast<int> (std::ceil (std::min (total, largestDrain))) : 0;
    tailA = activeA ? drainLength : 0;
    tailB = activeB ? drainLength : 0;
}

void NamStage::ModelState::settleNetworks()
{
    for (auto* network : { networkA.get(), networkB.get() })
        if (network != nullptr)
            network->Reset (effectiveRate, modelBlock);
    // A network the library did not pre-warm still gets one block of silence, so its
    // buffers are in use before the audio thread runs it.
    for (auto* network : { networkA.get(), networkB.get() })
        if (network != nullptr && ! (network->GetPrewarmSamples() > 0 && network->GetPrewarmOnReset()))
        {
            std::fill (pathA.netIn.begin(), pathA.netIn.end(), 0.0f);
            network->process (pathA.netIn.data(), pathA.netOut.data(), modelBlock);
        }
}

void NamStage::ModelState::resetNetwork (::nam::DSP* network, RatePath& path, int& tailLeft, bool& active) noexcept
{
    if (network == nullptr)
        return;
    int left = recurrent ? (active ? drainLength : 0) : tailLeft;
    while (left > 0)
    {
        const int n = std::min (left, maxBlock);
        feedSilence (path, *network, n);
        if (cleared != nullptr)
            cleared->fetch_add (static_cast<std::uint64_t> (n), std::memory_order_relaxed);
        left -= n;
    }
    path.in.reset();
    path.out.reset();
    tailLeft = 0;
    if (! recurrent)
        active = false;
}

void NamStage::ModelState::reset() noexcept
{
    if (! ready)
        return;
    // Draining feeds each network its own tail; the twins stay alike only when those match.
    catchUpTwin();
    twinSynced = twinSynced && tailA == tailB && activeA == activeB;
    resetNetwork (networkA.get(), pathA, tailA, activeA);
    resetNetwork (networkB.get(), pathB, tailB, activeB);
}

void NamStage::ModelState::run (RatePath& path, ::nam::DSP& network, float* buffer, int n, float gainToApply) noexcept
{
    if (! resample)
    {
        std::memcpy (path.netIn.data(), buffer, static_cast<std::size_t> (n) * sizeof (float));
        network.process (path.netIn.data(), path.netOut.data(), n);
        const float* out = path.netOut.data();
        for (int i = 0; i < n; ++i)
            buffer[i] = out[i] * gainToApply;
        return;
    }
    path.in.push (buffer, n);
    const int modelSamples = path.in.pull (path.netIn.data(), modelBlock);
    if (modelSamples > 0)
    {
        network.process (path.netIn.data(), path.netOut.data(), modelSamples);
        path.out.push (path.netOut.data(), modelSamples);
    }
    const int got = path.out.pull (buffer, n);
    std::fill (buffer + got, buffer + n, 0.0f);
    if (gainToApply != 1.0f)
        for (int i = 0; i < n; ++i)
            buffer[i] *= gainToApply;
}

void NamStage::ModelState::feedSilence (RatePath& path, ::nam::DSP& network, int n) noexcept
{
    // run() writes the output back into the scratch buffer, so it is cleared each time.
    std::fill_n (scratch.begin(), n, 0.0f);
    run (path, network, scratch.data(), n, 1.0f);
}

int NamStage::ModelState::runChunk (float* const* channels, int numChannels, int offset, int n, float gainToApply) noexcept
{
    if (numChannels == 0)
    {
        if (twinSkipped)
        {
            // B's state is A's, so it would drain alike and stay A's.
            const int drainedA = drainTail (pathA, networkA.get(), tailA, activeA, n);
            return 2 * drainedA;
        }
        twinSynced = twinSynced && tailA == tailB && activeA == activeB;
        return drainTail (pathA, networkA.get(), tailA, activeA, n) + drainTail (pathB, networkB.get(), tailB, activeB, n);
    }
    if (numChannels == 2)
        return runStereoChunk (channels[0] + offset, channels[1] + offset, n, gainToApply);

    catchUpTwin();
    run (pathA, *networkA, channels[0] + offset, n, gainToApply);
    tailA = drainLength;
    activeA = true;
    twinSynced = false;
    return drainTail (pathB, networkB.get(), tailB, activeB, n);
}

void NamStage::ModelState::catchUpTwin() noexcept
{
    if (! twinSkipped)
        return;
    networkB->CopyStateFrom (*networkA);
    pathB.in.copyStateFrom (pathA.in);
    pathB.out.copyStateFrom (pathA.out);
    tailB = tailA;
    activeB = activeA;
    twinSkipped = false;
}

int NamStage::ModelState::runStereoChunk (float* left, float* right, int n, float gainToApply) noexcept
{
    const std::size_t bytes = static_cast<std::size_t> (n) * sizeof (float);
    const bool share = twinSynced && twinCopies && std::memcmp (left, right, bytes) == 0;
    if (! share)
        catchUpTwin();

    run (pathA, *networkA, left, n, gainToApply);
    tailA = drainLength;
    activeA = true;
    if (share)
    {
        // A mono source on both channels: B would compute exactly what A does.
        std::memcpy (right, left, bytes);
        twinSkipped = true;
        return 0;
    }
    run (pathB, *networkB, right, n, gainToApply);
    tailB = drainLength;
    activeB = true;
    twinSynced = false;
    return 0;
}

int NamStage::ModelState::drainTail (RatePath& path, ::nam::DSP* network, int& tailLeft, bool& active, int n) noexcept
{
    if (network == nullptr || tailLeft <= 0)
        return 0;
    const int count = std::min (tailLeft, n);
    feedSilence (path, *network, count);
    tailLeft -= count;
    if (tailLeft == 0 && ! recurrent)
        active = false;
    return count;
}
} // namespace vardo::nam
