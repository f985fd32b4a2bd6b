/*
 * Plays one of two model stages and moves to the other through a warm-up and a crossfade.
 * startSwitch installs a capture in the idle stage and publishes a numbered request; on the audio
 * thread takeSwitch picks it up and runPiece runs both stages until the weight reaches the target,
 * then stores the number in finished. A new switch starts only while finished equals posted.
 * prepare must come before process, since it sets the piece size and delay lines.
 */
#include "devices/NamDevice.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tonewell::dsp
{
namespace
{
// Largest move of the crossfade per piece.
constexpr double fadeStep = 0.25;
} // namespace

NamDevice::NamDevice()
{
    stages[0] = std::make_unique<Stage>();
    stages[1] = std::make_unique<Stage>();
}

NamDevice::~NamDevice() = default;

void NamDevice::prepare (double rate, int maxBlock, int channels)
{
    // Block sizes below 2 become 1 and channel counts other than 1 become 2, so chunk is at least
    // 1 and the loop in process advances.
    current = { rate, maxBlock < 2 ? 1 : maxBlock, channels == 1 ? 1 : 2 };
    for (auto& stage : stages)
        stage->prepare (current.rate, current.maxBlock, current.channels);

    chunk = current.maxBlock;
    channelsPrepared = current.channels;
    const int fixedLatency = Stage::rateMatch (rate, 0.0).latency;
    delayCapacity = fixedLatency;
    for (int slot = 0; slot < 2; ++slot)
    {
        spare[slot].assign (static_cast<std::size_t> (chunk), 0.0f);
        delays[slot].prepare (delayCapacity);
    }

    // No audio runs now: a switch under way completes at once.
    if (switchReady.exchange (false))
        target = switchSlot.load();
    position = target;
    warmupLeft = 0;
    serving = 0;
    finished.store (posted);
    latency.store (fixedLatency, std::memory_order_relaxed);
}

NamDevice::Built NamDevice::build (Bytes bytes, const Settings& settings, float levelDb)
{
    Built built;
    built.model = Stage::prepareModel (std::move (bytes), settings.rate, settings.maxBlock, levelDb, settings.channels,
                                       Stage::Warm::Full, &built.problem);
    // load returns this text and an empty one means success, so a null model must carry a reason.
    if (built.model == nullptr && built.problem.empty())
        built.problem = "nam: not a capture";
    return built;
}

bool NamDevice::use (Stage::PreparedPtr model)
{
    if (model == nullptr)
        return false;
    // Until the numbers agree, the idle stage may still be warming up or fading, so the capture is
    // parked, replacing any other that waits.
    if (finished.load (std::memory_order_acquire) != posted)
    {
        waiting = std::move (model);
        return true;
    }
    return startSwitch (std::move (model));
}

std::string NamDevice::load (Bytes bytes, float levelDb)
{
    Built built = build (std::move (bytes), current, levelDb);
    if (built.model == nullptr)
        return built.problem;
    if (! use (std::move (built.model)))
        return "The capture cannot run at this sample rate and block size.";
    return {};
}

void NamDevice::collectGarbage()
{
    for (auto& stage : stages)
        stage->collectGarbage();
    if (waiting != nullptr && finished.load (std::memory_order_acquire) == posted)
        startSwitch (std::move (waiting));
}

bool NamDevice::switching() const noexcept
{
    return waiting != nullptr || finished.load (std::memory_order_acquire) != posted;
}

bool NamDevice::startSwitch (Stage::PreparedPtr model)
{
    // The idle stage carries no weight and the audio thread no longer runs it.
    const int slot = 1 - front;
    Stage& stage = *stages[slot];
    // On refusal nothing has been published: front and posted are unchanged and the playing stage
    // carries on.
    if (! stage.install (std::move (model)))
        return false;
    switchSlot.store (slot, std::memory_order_relaxed);
    switchWarmup.store (warmupOf (stage), std::memory_order_relaxed);
    switchNumber.store (++posted, std::memory_order_relaxed);
    switchReady.store (true, std::memory_order_release);
    front = slot;
    return true;
}

// Samples the new capture runs on the live signal before it is heard: its pre-warm at
// the host rate, then its rate-matching latency and one block, so that even a model that
// needs no pre-warm has filled its rate converters before it carries weight.
std::int64_t NamDevice::warmupOf (const Stage& stage) const noexcept
{
    const int prewarm = stage.prewarmSamples();
    std::int64_t samples = 0;
    if (prewarm >= 1)
    {
        const double modelRate = Stage::rateMatch (current.rate, stage.modelSampleRate()).modelRate;
        // Converts model samples to host samples: a pre-warm of 4800 with a modelRate of 48000 and
        // a host at 96000 gives 9600.
        const double factor = modelRate > 0.0 && current.rate > 0.0 ? current.rate / modelRate : 1.0;
        samples = static_cast<std::int64_t> (std::ceil (prewarm * factor));
    }
    return samples + stage.latencySamples() + current.maxBlock;
}

int NamDevice::latencySamples() const noexcept
{
    return latency.load (std::memory_order_relaxed);
}

void NamDevice::process (float* const* channels, int channelCount, int n) noexcept
{
    // Before prepare, channelsPrepared is 0 and the call returns here; a chunk of 0 would
    // otherwise loop for ever.
    const int count = std::min (channelCount, channelsPrepared);
    if (channels == nullptr || count <= 0 || n <= 0)
        return;
    for (int done = 0; done < n;)
    {
        const int piece = std::min (chunk, n - done);
        float* buffers[2] = { channels[0] + done, count > 1 ? channels[1] + done : nullptr };
        runPiece (buffers, count, piece);
        done += piece;
    }
}

void NamDevice::takeSwitch() noexcept
{
    if (! switchReady.exchange (false, std::memory_order_acquire))
        return;
    target = switchSlot.load (std::memory_order_relaxed);
    warmupLeft = std::max<std::int64_t> (0, switchWarmup.load (std::memory_order_relaxed));
    serving = switchNumber.load (std::memory_order_relaxed);
    delays[target].clear();
}

void NamDevice::runStage (int slot, float* const* buffers, int count, int n) noexcept
{
    Stage& stage = *stages[slot];
    // A refused block stays as it was: unprocessed and without the stage's latency.
    const int lag = stage.process (buffers, count, n, true) ? stage.latencySamples() : 0;
    // Lag and delay add up to delayCapacity: with a capacity of 80, a lag of 30 gets 50 more
    // samples and a refused block gets all 80.
    delays[slot].process (buffers, count, n, std::clamp (delayCapacity - lag, 0, delayCapacity));
}

void NamDevice::runPiece (float* const* piece, int count, int n) noexcept
{
    takeSwitch();
    // Counted down before the fade is decided, so the piece that uses it up already moves the
    // weight. With 700 left and pieces of 512, the first leaves 188 and holds; the second leaves 0
    // and moves by 0.25.
    warmupLeft = std::max<std::int64_t> (0, warmupLeft - n);
    const double from = position;
    const double to = warmupLeft > 0 ? from : std::clamp (from + std::clamp (target - from, -fadeStep, fadeStep), 0.0, 1.0);

    // The target runs even at weight 0, which is how it warms up unheard; once settled, one stage
    // runs.
    const bool runFirst = from < 1.0 || to < 1.0 || target == 0;
    const bool runSecond = from > 0.0 || to > 0.0 || target == 1;
    if (runFirst && runSecond)
    {
        float* second[2] = { spare[0].data(), spare[1].data() };
        // Stage 0 works in place, so the input for stage 1 is copied first.
        for (int c = 0; c < count; ++c)
            std::copy_n (piece[c], n, second[c]);
        runStage (0, piece, count, n);
        runStage (1, second, count, n);
        const double step = (to - from) / n;
        for (int c = 0; c < count; ++c)
        {
            float* out = piece[c];
            const float* other = second[c];
            for (int k = 0; k < n; ++k)
            {
                // With k + 1 the last sample lands on the end weight and the next piece continues
                // from there: n = 4 from 0 to 0.25 gives 0.0625, 0.125, 0.1875, 0.25.
                const auto weight = static_cast<float> (from + (k + 1) * step);
                out[k] += weight * (other[k] - out[k]);
            }
        }
    }
    else
    {
        runStage (runFirst ? 0 : 1, piece, count, n);
    }

    position = to;
    // Steps of 0.25 are exact in binary, so the equality is reached. From the next piece on the
    // old stage no longer runs and may receive a new model.
    if (serving != 0 && warmupLeft == 0 && position == target)
    {
        finished.store (serving, std::memory_order_release);
        serving = 0;
    }
}
} // namespace tonewell::dsp
