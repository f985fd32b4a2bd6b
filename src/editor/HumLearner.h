#pragma once

#include "chain/HumFilter.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <vector>

namespace tonewell
{
struct Product;

// Times one measurement of the mains hum: switches the hum remover on when it is off,
// tells the processor's estimator to start, waits until the remover's notches have had
// time to settle, commits, and waits (at most 15 ticks) for the estimate. It measures
// nothing itself. Message thread, 30 ticks a second.
class HumLearner : private juce::Timer
{
public:
    struct Take
    {
        int kind = 1;    // 0 the estimator published a result, 1 none (cancelled, never measured, late)
        int status = -1; // -1 none, 0 hum measured, 1 disturbed, 2 no hum, 3 too short
        bool found = false;
        int hz = 0;
        float levelDb = -200.0f;
        float extraValue = -1.0f;
        float extraDb = -200.0f;
        int mains = 0; // the remover's mains when the learn ended: 50, 60 or 0 (off or automatic)
    };

    // The remover's mains setting (0 off, 1 = 50 Hz, 2 = 60 Hz, 3 automatic), its last
    // choice other than off, and how a new choice is stored.
    struct Mains
    {
        std::function<int()> current;
        std::function<int()> lastOn;
        std::function<void (int)> set;
    };

    HumLearner (Mains mains, dsp::HumLearning& state, const std::atomic<float>& inputLevel, const float* widthQuiet);
    ~HumLearner() override;

    std::function<void()> onStarted;
    std::function<void (const Take&)> onTake;

    void begin();
    // Ends a running learn from outside (a gate learn starting): reads "CANCELLED".
    void cancel();
    void timerCallback() override;

    bool isRunning() const noexcept { return running; }
    const std::vector<float>& getReadings() const noexcept { return readings; }
    // Expected length of the learn in ticks, for the overlay's progress.
    int expectedTicks() const noexcept;

    // The listening time a learn needs with this quiet width and settling report.
    static float needMs (float widthHz, float settleMs) noexcept;

private:
    void commit();
    void finish();

    Mains mains;
    dsp::HumLearning* state;
    const std::atomic<float>* inputLevel;
    const float* widthQuiet;
    bool running = false;
    int ticks = 0;
    int wait = 0;
    int idle = 0;
    float width = 3.0f;
    int sequenceAtCommit = 0;
    Take result;
    std::vector<float> readings;
};

// One line for the learn overlay: "HUM 50 Hz -42 dB", "HUM 60 Hz heard, set to 50 Hz",
// "no hum", "DISTURBED", "TOO SHORT" or "CANCELLED".
juce::String humTakeText (const HumLearner::Take& take);

// "0.25", "0.5", "4", "1.2": two decimals without trailing zeros or point.
juce::String formatTrimmed (float value);

namespace prefs
{
// Stores a mains choice (0 off, 1 = 50, 2 = 60, 3 automatic) in the cache and the
// product's settings; a choice other than off is also the remover's last-on choice.
void setHumMains (const Product& product, int choice);

// The remover's choices bound to a product's cached settings.
HumLearner::Mains humMainsOf (const Product& product);

namespace humtune
{
// One of the remover's three settings with its allowed values.
struct Knob
{
    juce::String title;
    std::vector<float> values;
    float current = 0.0f;
    std::function<juce::String (float)> format;
    std::function<void (float)> set; // snaps to the nearest value (a tie keeps the earlier)
};

// "Width playing", "Width quiet" and "Up to", on the product's cached settings.
std::vector<Knob> knobs (const Product& product);
} // namespace humtune
} // namespace prefs
} // namespace tonewell
