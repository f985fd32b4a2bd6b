/*
 * Swaps captured models under a running audio thread without locks, and leaves the freeing of old
 * ones to the control thread. install and clearModel record what is wanted and call publish, which
 * exchanges the live pointer and puts the old model on a retire list with the current block count.
 * process raises that count before it loads the pointer, so collect can tell when the last block
 * able to use an old model has ended. Facts shown to callers are copied at the exchange. prepare
 * re-sizes the live model in place, which is why it needs audio stopped.
 */
#include "devices/NamStage.h"

#include "devices/NamModelState.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

namespace vardo::nam
{
namespace
{
constexpr int retireSlots = 64;
constexpr double referenceRate = 48000.0;
constexpr double rateTolerance = 0.5;

// lround of a latency, kept inside the int range for odd rates.
int roundedLatency (double samples) noexcept
{
    // Written as a negated comparison so that NaN also gives 0. The cap below covers infinity,
    // since casting a value outside the int range is undefined.
    if (! (samples > 0.0))
        return 0;
    return samples >= 2147483647.0 ? 2147483647 : static_cast<int> (std::lround (samples));
}
} // namespace

// The stage's private state. Audio-side members are touched by process (and by prepare
// while audio is stopped); message-side members only by the one control thread.
struct NamStage::State
{
    // Published facts of the live model (message side).
    std::uint32_t prewarm = 0;
    std::uint32_t signature = 0;
    double modelRate = 0.0;
    double loudness = 0.0;
    bool hasLoudness = false;

    // Audio side.
    bool levelSwitch = true;
    std::atomic<std::uint64_t> drained { 0 };
    std::atomic<std::uint64_t> cleared { 0 };
    int outstanding = 0; // retired states not yet destroyed (they decrement it themselves)
    double audioRate = 48000.0;
    int audioBlock = 512;
    int audioChannels = 2;
    std::atomic<ModelState*> live { nullptr };
    std::atomic<std::uint64_t> blockCounter { 0 };
    std::atomic<int> latency { 0 };
    struct Retired
    {
        ModelState* state = nullptr;
        std::uint64_t stamp = 0;
    };
    // Only the control thread touches this list, so it needs no atomics. Slots from retiredCount
    // up may still hold pointers already deleted and must not be read.
    std::array<Retired, retireSlots> retired {};
    int retiredCount = 0;

    // Message side.
    bool publishWanted = false;
    ModelState* pending = nullptr;
    ModelState* current = nullptr; // the live model; never read through by the audio side
    double requestedRate = 48000.0;
    int requestedBlock = 512;
    int requestedChannels = 2;

    // Deletes retired models whatever their stamps, so no block may be running. This happens in
    // the body because the models hold pointers to members of this State, which still exist here.
    ~State()
    {
        delete pending;
        delete live.exchange (nullptr);
        for (int i = 0; i < retiredCount; ++i)
            delete retired[static_cast<std::size_t> (i)].state;
    }

    // Destroys retired states once the audio thread has begun a block after their
    // retirement: any block that could have read them has then finished.
    void collect()
    {
        const std::uint64_t counter = blockCounter.load();
        int kept = 0;
        for (int i = 0; i < retiredCount; ++i)
        {
            Retired entry = retired[static_cast<std::size_t> (i)];
            // The stamp is read after the exchange. With a stamp of 10, block 10 may still hold
            // the old pointer; a count of 11 means the same thread has begun another block, so
            // block 10 is over, and block 11 loads the pointer after the exchange.
            if (counter > entry.stamp)
                delete entry.state;
            else
                retired[static_cast<std::size_t> (kept++)] = entry;
        }
        retiredCount = kept;
    }

    // Has no bounds check: publish makes sure of a free slot first.
    void retire (ModelState* old)
    {
        retired[static_cast<std::size_t> (retiredCount++)] = { old, blockCounter.load() };
    }

    void publishFacts (const ModelState* model)
    {
        prewarm = model != nullptr ? static_cast<std::uint32_t> (model->prewarm) : 0;
        signature = model != nullptr ? model->signature : 0;
        modelRate = model != nullptr ? model->modelRate : 0.0;
        loudness = model != nullptr ? model->loudness : 0.0;
        hasLoudness = model != nullptr && model->hasLoudness;
        current = const_cast<ModelState*> (model);
    }

    bool publish()
    {
        collect();
        if (! publishWanted)
            return false;
        const bool hadLive = current != nullptr;
        if (pending != nullptr)
        {
            // With 63 outstanding the swap goes ahead and makes it 64; the next one is refused
            // until collect has freed a model.
            if (hadLive && outstanding > retireSlots - 1)
                return false; // waits for a later collectGarbage
            ModelState* taken = pending;
            pending = nullptr;
            collect();
            if (hadLive && retiredCount > retireSlots - 1)
            {
                // pending is already null here, so the delete in install after this failure does
                // not free the model twice.
                delete taken;
                publishWanted = false;
                return false;
            }
            // Linked only now that the model is sure to go live: one dropped earlier must not
            // lower a count that was never raised for it.
            taken->outstanding = &outstanding;
            ModelState* old = live.exchange (taken);
            latency.store (taken->ready ? taken->rateMatch.latency : 0, std::memory_order_relaxed);
            if (old != nullptr)
                retire (old);
            publishWanted = false;
            if (hadLive)
                ++outstanding;
            publishFacts (taken);
            return true;
        }
        collect();
        // publishWanted stays set, so a later collectGarbage or prepare tries the clear again.
        if (hadLive && retiredCount > retireSlots - 1)
            return false;
        ModelState* old = live.exchange (nullptr);
        latency.store (0, std::memory_order_relaxed);
        if (old != nullptr)
        {
            retire (old);
            ++outstanding;
        }
        publishWanted = false;
        publishFacts (nullptr);
        return true;
    }
};

// Defined in this file because ModelState must be complete for its destructor to run. After
// install has taken the model, state is null and only the holder is freed.
void NamStage::PreparedDeleter::operator() (Prepared* prepared) const noexcept
{
    if (prepared == nullptr)
        return;
    delete prepared->state;
    delete prepared;
}

NamStage::NamStage() : state (std::make_unique<State>()) {}

NamStage::~NamStage() = default;

bool NamStage::prepare (double rate, int maxBlock)
{
    return prepare (rate, maxBlock, 2);
}

bool NamStage::prepare (double rate, int maxBlock, int channels)
{
    State& s = *state;
    s.requestedRate = rate;
    s.requestedBlock = maxBlock < 2 ? 1 : maxBlock;
    s.requestedChannels = channels == 1 ? 1 : 2;
    if (s.pending != nullptr)
        s.pending->prepare (s.requestedBlock, s.requestedChannels, s.requestedRate);
    s.audioRate = s.requestedRate;
    s.audioBlock = s.requestedBlock;
    s.audioChannels = s.requestedChannels;
    if (s.current != nullptr)
        s.current->prepare (s.requestedBlock, s.requestedChannels, s.requestedRate);
    s.latency.store (s.current != nullptr && s.current->ready ? s.current->rateMatch.latency : 0,
                     std::memory_order_relaxed);
    // publish returns false when nothing was waiting, so false here is ordinary and does not mean
    // that preparing failed.
    return s.publish();
}

void NamStage::reset()
{
    if (state->current != nullptr)
        state->current->reset();
}

bool NamStage::process (float* const* channels, int numChannels, int numSamples, bool applyLevel) noexcept
{
    State& s = *state;
    if (channels == nullptr && numChannels > 0 && numSamples > 0)
        return false;
    s.levelSwitch = applyLevel;
    if (numChannels < 0 || numSamples < 0 || numChannels > s.audioChannels)
        return false;

    // The counter moves before the live pointer is read: the message thread frees a
    // retired model only after the counter has passed the value it saw at retirement.
    s.blockCounter.fetch_add (1);
    ModelState* model = s.live.load();
    if (model == nullptr)
        return true;
    if (! model->ready || numChannels > 2 || (numChannels == 2 && model->networkB == nullptr))
        return false;
    // The count has already moved, so an empty block also lets collect free older models.
    if (numSamples == 0)
        return true;

    const bool levelOn = model->levelSwitch != nullptr ? *model->levelSwitch : s.levelSwitch;
    const float gain = levelOn ? model->gain : 1.0f;
    std::uint64_t drainedNow = 0;
    // runChunk takes at most maxBlock samples: with 512, a block of 1200 runs as 512, 512 and 176.
    // A maxBlock of 0 would never advance, which the clamp in prepare rules out.
    for (int done = 0; done < numSamples;)
    {
        const int n = std::min (model->maxBlock, numSamples - done);
        drainedNow += static_cast<std::uint64_t> (model->runChunk (channels, numChannels, done, n, gain));
        done += n;
    }
    if (drainedNow > 0)
    {
        auto* counter = model->drained != nullptr ? model->drained : &s.drained;
        counter->fetch_add (drainedNow, std::memory_order_relaxed);
    }
    return true;
}

NamStage::PreparedPtr NamStage::prepareModel (std::shared_ptr<const std::vector<std::byte>> bytes, double rate,
                                              int maxBlock, float levelDb, int channels, Warm warm,
                                              std::string* failure)
{
    if (bytes == nullptr)
    {
        if (failure != nullptr)
            *failure = "nam: not a capture";
        return nullptr;
    }
    // Read before the call below, because bytes is moved in its argument list, whose order of
    // evaluation is unspecified.
    const void* data = bytes->data();
    const std::size_t size = bytes->size();
    auto model = ModelState::build (data, size, std::move (bytes), maxBlock, channels, rate, levelDb, warm, failure);
    if (model == nullptr)
        return nullptr;
    return PreparedPtr (new Prepared { model.release() });
}

NamStage::PreparedPtr NamStage::prepareModel (const void* data, std::size_t size, double rate, int maxBlock,
                                              float levelDb, int channels, Warm warm, std::string* failure)
{
    auto model = ModelState::build (data, size, nullptr, maxBlock, channels, rate, levelDb, warm, failure);
    if (model == nullptr)
        return nullptr;
    return PreparedPtr (new Prepared { model.release() });
}

bool NamStage::install (PreparedPtr prepared)
{
    if (prepared == nullptr || prepared->state == nullptr)
        return false;
    State& s = *state;
    // From here an early return frees the model; state is nulled so that the deleter of prepared
    // does not free it as well.
    std::unique_ptr<ModelState> model (prepared->state);
    prepared->state = nullptr;

    model->levelSwitch = &s.levelSwitch;
    model->drained = &s.drained;
    model->cleared = &s.cleared;
    // A different rate or block size means preparing again, as does a one-network model in a
    // stereo stage; two networks may serve a mono stage. The negated equality makes a NaN rate
    // count as different.
    const bool otherRate = ! (model->hostRate == s.requestedRate);
    if (otherRate || model->maxBlock != s.requestedBlock || model->networkCount() < s.requestedChannels)
        model->prepare (s.requestedBlock, s.requestedChannels, s.requestedRate);
    if (! model->ready)
        return false;

    delete s.pending;
    s.pending = model.release();
    // True here means that a clear is still waiting. A successful install cancels it, since
    // publish resets the flag; a failed one puts it back, so collectGarbage keeps trying.
    const bool wantedBefore = s.publishWanted;
    s.publishWanted = true;
    if (s.publish())
        return true;

    // The hand-over waits or was dropped: the audio thread has not yet let go of the 64
    // models replaced before. Withdraw it, so that the stage keeps playing what it plays
    // and no model turns live later without its caller knowing.
    delete s.pending;
    s.pending = nullptr;
    s.publishWanted = wantedBefore;
    return false;
}

bool NamStage::loadModelFromMemory (const void* data, std::size_t size, float levelDb)
{
    const State& s = *state;
    return install (prepareModel (data, size, s.requestedRate, s.requestedBlock, levelDb, s.requestedChannels, Warm::Full));
}

bool NamStage::clearModel()
{
    State& s = *state;
    delete s.pending;
    s.pending = nullptr;
    // publish takes a wanted change without a pending model as a clear.
    s.publishWanted = true;
    return s.publish();
}

bool NamStage::collectGarbage()
{
    return state->publish();
}

double NamStage::modelSampleRate() const noexcept
{
    return state->modelRate;
}

double NamStage::modelLoudness() const noexcept
{
    return state->loudness;
}

bool NamStage::modelHasLoudness() const noexcept
{
    return state->hasLoudness;
}

int NamStage::prewarmSamples() const noexcept
{
    return static_cast<int> (state->prewarm);
}

std::uint32_t NamStage::architectureSignature() const noexcept
{
    return state->signature;
}

bool NamStage::hasModel() const noexcept
{
    return state->current != nullptr;
}

int NamStage::liveNetworks() const noexcept
{
    return state->current != nullptr ? state->current->networkCount() : 0;
}

int NamStage::networksOf (const Prepared& prepared) noexcept
{
    return prepared.state != nullptr ? prepared.state->networkCount() : 0;
}

bool NamStage::acceptsModelRate (double rate) noexcept
{
    // Zero or below passes because rateMatch then assumes 48000. Otherwise 48000.5 passes and
    // 44100 does not.
    return rate <= 0.0 || std::fabs (rate - referenceRate) <= rateTolerance;
}

bool NamStage::lastBlockShared() const noexcept
{
    // Loads live without raising the block count. That holds only on the audio thread, since a
    // model retired meanwhile is not freed until this same thread starts its next block.
    const ModelState* model = state->live.load();
    return model != nullptr && model->lastChunkShared();
}

int NamStage::latencySamples() const noexcept
{
    return state->latency.load (std::memory_order_relaxed);
}

std::uint64_t NamStage::drainedSamples() const noexcept
{
    return state->drained.load (std::memory_order_relaxed);
}

std::uint64_t NamStage::clearedSamples() const noexcept
{
    return state->cleared.load (std::memory_order_relaxed);
}

NamStage::RateMatch NamStage::rateMatch (double hostRate, double modelRate) noexcept
{
    RateMatch match;
    match.modelRate = modelRate > 0.0 ? modelRate : referenceRate;
    if (std::fabs (hostRate - match.modelRate) > rateTolerance)
    {
        match.resample = true;
        // A 44100 host with a 48000 model gives 29.4 + 32 = 61.4, stored as 61; a 96000 host gives
        // 64 + 32 = 96.
        match.latency = roundedLatency (hostRate * 32.0 / match.modelRate + 32.0);
    }
    return match;
}

int NamStage::maxLatencySamples (double hostRate) noexcept
{
    // Latency grows as the model rate falls, so the lowest positive rate that acceptsModelRate
    // passes, 47999.5, gives the bound: 64 at a 48000 host, though a model at the host's own rate
    // adds 0.
    return roundedLatency (hostRate * 32.0 / (referenceRate - rateTolerance) + 32.0);
}
} // namespace vardo::nam
