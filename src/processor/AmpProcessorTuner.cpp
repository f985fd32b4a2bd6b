/*
 * Runs the periodic tuner and hum-learning work of the processor. Each tick builds a fresh
 * snapshot of settings, editor and station state, sample rate and time, hands it to the tuner
 * step, and then services the hum filter. The hum half pushes the cached preferences into the
 * filter before learning continues, and keeps the time of the last tick between calls.
 */
#include "processor/AmpProcessor.h"

#include "appkit/SettingsStore.h"
#include "constants/SettingsKeys.h"
#include "tuner/TunerPreferences.h"

namespace tonewell
{
void AmpProcessor::tunerTick()
{
    tunerStep.run (tunerInputs());
    serviceHumLearning();
}

dsp::HumFilter::Preferences AmpProcessor::humPreferences() const noexcept
{
    // A preference whose pointer is null keeps the value Preferences is constructed with.
    dsp::HumFilter::Preferences p;
    if (humMainsPref != nullptr)
        p.mains = *humMainsPref;
    if (humLastOnPref != nullptr)
        p.lastOn = *humLastOnPref;
    if (humWidthPlayingPref != nullptr)
        p.widthPlaying = *humWidthPlayingPref;
    if (humWidthQuietPref != nullptr)
        p.widthQuiet = *humWidthQuietPref;
    if (humUpToPref != nullptr)
        p.upTo = *humUpToPref;
    return p;
}

void AmpProcessor::applyHumPreferences() noexcept
{
    humFilter.setPreferences (humPreferences());
}

void AmpProcessor::serviceHumLearning()
{
    // The cached preferences may have been changed by a menu or the learner.
    applyHumPreferences();
    // Read before learning is serviced, so a width that changes below shows one tick later.
    humQuietWidthShown = humFilter.currentQuietWidth();

    const double now = juce::Time::getMillisecondCounterHiRes();
    // A negative lastHumTickMs means no earlier tick, which counts as 0 ms. A gap of 5000 ms
    // counts as 1000, so a long pause cannot pass as that much learning time.
    const double tickMs = lastHumTickMs >= 0.0 ? juce::jlimit (0.0, 1000.0, now - lastHumTickMs) : 0.0;
    // Keeps the unclamped time, so the excess of a long gap is dropped, not carried into the next
    // tick.
    lastHumTickMs = now;
    humFilter.serviceLearning (humLearning, static_cast<float> (tickMs));
}

// Uses the same key and default as tunerInputs; change both together or the two references can
// differ.
int AmpProcessor::tunerReferenceHz() const
{
    auto& store = vardo::appkit::SettingsStore::forName (product);
    return tuner::readReference (std::string (product.name),
                                 [&store] { return static_cast<int> (store.get (keys::tuner_reference_hz, tuner::defaultReferenceHz)); });
}

tuner::TunerTick::Inputs AmpProcessor::tunerInputs() const
{
    const std::string name (product.name);
    auto& store = vardo::appkit::SettingsStore::forName (product);

    tuner::TunerTick::Inputs in;
    in.display = tuner::readDisplay (name, [&store] { return static_cast<int> (store.get (keys::tuner_display, 0)); });
    in.tuningRow = tuner::readTuning (name, product.bass(),
                                      [&store] { return store.get (keys::tuner_tuning, juce::String()).toString().toStdString(); });
    in.referenceHz = tuner::readReference (name, [&store] { return static_cast<int> (store.get (keys::tuner_reference_hz, tuner::defaultReferenceHz)); });
    in.floorDb = tuner::readFloor (name, [&store] { return static_cast<int> (store.get (keys::tuner_floor_db, tuner::defaultFloorDb)); });
    in.editorOpen = getActiveEditor() != nullptr;
    in.tunerOn = stationIsActive (Station::tuner);
    in.sampleRate = preparedHostRate.load();
    in.productLowHz = product.tunerLowestHz;
    // This 32-bit counter wraps after about 49 days.
    in.nowMs = juce::Time::getMillisecondCounter();
    return in;
}
} // namespace tonewell
