/*
 * Drives one hum measurement as a small state machine on a 30 Hz timer. begin() posts a start
 * command into the shared state, and timerCallback() then listens until elapsedMs reaches the
 * needed time. commit() asks for the estimate, and a changed sequence number tells that it has
 * arrived. finish() or cancel() ends the run and hands a Take to onTake. The rest of the code
 * words that result and binds the remover's settings to a product's cache and store.
 */
#include "editor/HumLearner.h"

#include "appkit/SettingsStore.h"
#include "constants/SettingsKeys.h"
#include "processor/Preferences.h"
#include "processor/Product.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
namespace
{
constexpr int idleTicks = 30;   // ticks without measurement before giving up
constexpr int lateTicks = 15;   // ticks to wait for the committed estimate
constexpr float noCandidateMs = 3000.0f;
} // namespace

// The state, the level and the quiet width are kept as pointers, so they must outlive the learner.
// quietWidth may be null.
HumLearner::HumLearner (Mains m, dsp::HumLearning& s, const std::atomic<float>& level, const float* quietWidth)
    : mains (std::move (m)), state (&s), inputLevel (&level), widthQuiet (quietWidth)
{
}

HumLearner::~HumLearner()
{
    stopTimer();
    onStarted = nullptr;
    onTake = nullptr;
}

// Narrow notches ring longer, so the time grows as the width shrinks. With no settling time, 3 Hz
// gives 750 ms, which the floors lift to 2500 ms, while 1 Hz gives about 2228 + 250 + 500 = 2978
// ms. The width must be above zero, which begin() ensures.
float HumLearner::needMs (float widthHz, float settleMs) noexcept
{
    const double notchSettle = 1000.0 * std::max (0.75, 7.0 / (juce::MathConstants<double>::pi * widthHz));
    const double waited = std::max (1000.0, notchSettle + settleMs) + 250.0;
    return std::max (2500.0f, float (waited) + 500.0f);
}

void HumLearner::begin()
{
    if (running)
    {
        if (wait == 0)
            state->command = dsp::HumLearning::abort;
        running = false;
    }

    // A learn always runs with the remover on.
    if (mains.current && mains.current() == 0 && mains.set)
        mains.set (mains.lastOn ? mains.lastOn() : 3);

    // The width is copied once, so changing the setting during a learn doesn't move its end. A
    // missing or non-positive width falls back to 3 Hz.
    width = widthQuiet != nullptr && *widthQuiet > 0.0f ? *widthQuiet : 3.0f;
    running = true;
    ticks = wait = idle = 0;
    result = {};
    readings.clear();
    // Room for six seconds at 30 ticks a second.
    readings.reserve (180);
    state->command = dsp::HumLearning::start;
    startTimerHz (30);
    if (onStarted)
        onStarted();
}

void HumLearner::cancel()
{
    if (! running)
        return;
    // Once commit() has run, wait is above zero and no abort is sent.
    if (wait == 0)
        state->command = dsp::HumLearning::abort;
    result = {};
    running = false;
    stopTimer();
    Take take; // kind 1, mains 0: "CANCELLED"
    if (onTake)
        onTake (take);
}

void HumLearner::commit()
{
    // The sequence is read before the command is written. The other way round, an estimate
    // published in between would go unnoticed and the learn would end as late.
    sequenceAtCommit = state->sequence;
    state->command = dsp::HumLearning::commit;
    wait = 1;
}

void HumLearner::timerCallback()
{
    const float level = inputLevel->load (std::memory_order_relaxed);
    if (! running)
        return;

    // Committed phase: levels are no longer recorded. wait starts at 1, so the fifteenth tick
    // without a new sequence, about half a second, ends the learn with status still -1.
    if (wait > 0)
    {
        if (state->sequence == sequenceAtCommit)
        {
            const int before = wait++;
            if (before < lateTicks)
                return;
        }
        else
        {
            result.status = state->status;
            result.found = state->found;
            result.hz = state->hz;
            result.levelDb = state->levelDb;
            result.extraValue = state->extraValue;
            result.extraDb = state->extraDb;
        }
        finish();
        return;
    }

    ticks += 1;
    readings.push_back (level);

    // A negative elapsedMs means that measuring hasn't begun. Thirty such ticks are let pass and
    // the next one aborts.
    if (state->elapsedMs < 0.0f)
    {
        const int before = idle++;
        if (before < idleTicks)
            return;
        state->command = dsp::HumLearning::abort;
        finish();
        return;
    }

    // Worked out afresh on each tick, because settleMs can change while listening. A negative
    // settleMs selects the fixed 3000 ms.
    const float required = state->settleMs < 0.0f ? noCandidateMs : needMs (width, state->settleMs);
    if (state->elapsedMs >= required)
        commit();
}

void HumLearner::finish()
{
    // The learner is already stopped when onTake runs, so the callback may call begin() again.
    running = false;
    stopTimer();
    Take take = result;
    take.kind = result.status == -1 ? 1 : 0;
    const int m = mains.current ? mains.current() : 0;
    take.mains = m == 1 ? 50 : m == 2 ? 60 : 0;
    if (onTake)
        onTake (take);
}

int HumLearner::expectedTicks() const noexcept
{
    // 91 is 3000 ms at 30 ticks a second plus one. A need of 2500 ms gives 75 + 1 = 76. The result
    // is never below the readings already taken, so progress can't pass its end.
    const int expected = state->settleMs < 0.0f ? 91 : int (needMs (width, state->settleMs) * 30.0f / 1000.0f) + 1;
    return std::max (expected, (int) readings.size());
}

juce::String humTakeText (const HumLearner::Take& take)
{
    if (take.kind == 1)
        return "CANCELLED";
    switch (take.status)
    {
        case 0:
            if (take.found)
                return "HUM " + juce::String (take.hz) + " Hz " + juce::String ((int) std::nearbyint (take.levelDb)) + " dB";
            // Hum at 60 Hz with the remover on 50 Hz is reported as a mismatch. With the remover
            // off, automatic or already on that frequency, the text is "no hum".
            if (take.mains != 0 && take.mains != take.hz)
                return "HUM " + juce::String (take.hz) + " Hz heard, set to " + juce::String (take.mains) + " Hz";
            return "no hum";
        case 1: return "DISTURBED";
        case 2: return "no hum";
        case 3: return "TOO SHORT";
        default: return "CANCELLED";
    }
}

juce::String formatTrimmed (float value)
{
    auto text = juce::String (value, 2);
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return text == "-0" ? juce::String ("0") : text;
}

namespace prefs
{
void setHumMains (const Product& product, int choice)
{
    auto& store = vardo::appkit::SettingsStore::forName (product);
    *humMains (product) = choice;
    store.set (keys::hum_mains, choice == 0 ? "off" : choice == 1 ? "50" : choice == 2 ? "60" : "auto");
    // Off leaves the last-on choice alone, which is what lets begin() return to it.
    if (choice != 0)
    {
        *humLastOn (product) = choice;
        store.set (keys::hum_last_on, choice == 1 ? "50" : choice == 2 ? "60" : "auto");
    }
}

HumLearner::Mains humMainsOf (const Product& product)
{
    HumLearner::Mains m;
    // The lambdas hold the product by reference, so it must outlive the returned Mains.
    m.current = [&product] { return *humMains (product); };
    m.lastOn = [&product] { return *humLastOn (product); };
    m.set = [&product] (int choice) { setHumMains (product, choice); };
    return m;
}

namespace humtune
{
std::vector<Knob> knobs (const Product& product)
{
    const auto hz = [] (float x) { return formatTrimmed (x) + " Hz"; };
    const auto kHz = [] (float x) { return formatTrimmed (x / 1000.0f) + " kHz"; };
    const auto make = [&product] (const char* title, std::vector<float> values, float* cell, const juce::Identifier& key,
                                  std::function<juce::String (float)> format) {
        Knob k;
        k.title = title;
        k.values = values;
        k.current = *cell;
        k.format = std::move (format);
        // The list is captured by value, as the setter outlives this call. It updates the cached
        // cell and the store, but not k.current, which is a snapshot from when the knob was built.
        k.set = [&product, values, cell, key] (float wanted) {
            const float v = snapToList (wanted, values.data(), (int) values.size());
            *cell = v;
            vardo::appkit::SettingsStore::forName (product).set (key, v);
        };
        return k;
    };
    return { make ("Width playing", { 0.25f, 0.5f, 1.0f, 2.0f, 4.0f }, humWidthPlaying (product), keys::hum_width_playing, hz),
             make ("Width quiet", { 1.0f, 3.0f, 6.0f }, humWidthQuiet (product), keys::hum_width_quiet, hz),
             make ("Up to", { 1200.0f, 2000.0f, 3200.0f, 4800.0f, 6400.0f }, humUpTo (product), keys::hum_up_to, kHz) };
}
} // namespace humtune
} // namespace prefs
} // namespace tonewell
