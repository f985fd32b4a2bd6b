/*
 * Draws an amp's dry signal against its wet one. Each timer tick advances the state that moves by
 * itself (falling spectra, the fade in silence), then asks for a repaint unless the picture would
 * be the same; paint fetches the samples and draws for the current mode. The two halves feed each
 * other through members: painting measures the dry peak that the next fade tick judges, and a
 * paint that fell back to an older copy invalidates the record the next tick compares with. Ring
 * copies can fail during a write, so each reader has a fallback.
 */
#include "face/Monitor.h"

#include "face/FaceColours.h"

#include <algorithm>
#include <cmath>

namespace tonewell::face
{
namespace
{
// Alpha comes first in these values: dryTrace has alpha bf over the colour b9a6ff.
const juce::Colour dryTrace (0xbfb9a6ff), drySpectrumColour (0xb29fb0cc);
constexpr float quietDb = -50.0f, quietMs = 100.0f, fadeOutMs = 200.0f, fadeInMs = 30.0f, longestStepMs = 100.0f;
} // namespace

Monitor::Monitor (dsp::AmpMonitor& t) : taps (t), waveState (t), clock ([] { return juce::Time::getMillisecondCounterHiRes(); })
{
    setInterceptsMouseClicks (false, false);
    setVisible (false);
}

Monitor::~Monitor()
{
    // Stopped here because the Timer base is destroyed only after the members that a tick reads.
    stopTimer();
}

juce::Rectangle<float> Monitor::pictureBounds() const
{
    if (band.getWidth() <= 0.0f || band.getHeight() <= 0.0f)
        return getLocalBounds().toFloat();
    return band;
}

//==============================================================================
void Monitor::timerCallback()
{
    if (mode == spectrum)
        tickSpectra();
    // The fade moves before the comparison below, which reads the new alpha.
    if (mode == shape && fades)
        tickFades();
    // An unchanged picture asks for no frame (under an OpenGL context each takes the lock).
    if (! sameAsShown())
    {
        if (band.getWidth() <= 0.0f || band.getHeight() <= 0.0f)
            repaint();
        else
            repaint (band.getSmallestIntegerContainer().getIntersection (getLocalBounds()));
    }
    if (onFrame)
        onFrame();
}

void Monitor::tickSpectra()
{
    // The rings hold the newest 2048 samples of each side: a copy that differs from the
    // previous one is a fresh frame; an unchanged one (audio stopped) lets the spectra fall.
    std::array<float, tapLength> dry, wet;
    // Short-circuiting keeps the uninitialised arrays from being compared unless a copy filled
    // them. Missing rings and a failed copy count as not fresh too, so the spectra fall on those
    // ticks as well.
    const bool fresh = taps.hasRings() && taps.copyRings (dry.data(), wet.data()) && (dry != lastDry || wet != lastWet);
    if (fresh)
    {
        lastDry = dry;
        lastWet = wet;
    }
    const std::pair<SpectrumAnalyser*, const std::array<float, tapLength>*> sides[] = { { &drySpectrum, &dry }, { &wetSpectrum, &wet } };
    for (auto [analyser, samples] : sides)
    {
        analyser->pending = true;
        if (fresh)
        {
            std::copy (samples->begin(), samples->end(), analyser->samples.begin());
            analyser->update (11);
        }
        else
        {
            analyser->idleDecay();
        }
    }
}

// Moves the shape's opacity by elapsed time rather than by tick, so the fade lasts as long at any
// timer rate. It judges the peak left by the last takeTap, that is, by an earlier paint.
void Monitor::tickFades()
{
    const double now = clock();
    // The first tick has no predecessor and moves nothing. The cap keeps a stalled message thread
    // from finishing a fade in one jump: even after a second's pause, a fade-out step is at most
    // 100 / 200 = 0.5.
    const double dt = lastTick > 0.0 ? std::clamp (now - lastTick, 0.0, (double) longestStepMs) : 0.0;
    lastTick = now;
    // The zero test comes first to keep log10 away from 0. A peak of 0.004 is about -48 dB and
    // counts as sound; 0.003 is about -50.5 dB and does not.
    const bool sound = dryPeak > 0.0f && 20.0f * std::log10 (dryPeak) > -120.0f && 20.0f * std::log10 (dryPeak) >= quietDb;
    const auto fadeIn = [&] { silenceAlpha = std::min (silenceAlpha + (float) (dt / fadeInMs), 1.0f); };
    if (sound)
    {
        quietSince = -1.0;
        fadeIn();
        return;
    }
    // A negative value means not currently quiet, so only the first quiet tick sets the start.
    if (quietSince < 0.0)
        quietSince = now;
    // Short gaps do not dim the picture: for the first 100 ms of quiet the alpha still rises, and
    // only then falls, from 1 to 0 in 200 ms.
    if (now - quietSince < quietMs)
        fadeIn();
    else
        silenceAlpha = std::max (silenceAlpha - (float) (dt / fadeOutMs), 0.0f);
}

// Not a plain query: it records the state it compares, so call it once per tick. A second call
// could answer true and lose the repaint the first one called for.
bool Monitor::sameAsShown()
{
    if (mode != shape && mode != envelope && mode != transfer)
    {
        shownValid = false;
        return false;
    }
    const bool rings = taps.hasRings();
    if (rings && ! taps.copyRings (checkDry.data(), checkWet.data()))
    {
        shownValid = false; // torn: the audio thread is writing, so the picture moves
        return false;
    }
    // Without a fade the alpha is taken as 1, so a leftover silenceAlpha cannot force repaints.
    // Exact comparison works below because the fade's limits settle it at exactly 0 or 1.
    const float alpha = mode == shape && fades ? silenceAlpha : 1.0f;
    const bool same = shownValid && mode == shownMode && rings == shownRings && alpha == shownAlpha
                      && (! rings || (checkDry == shownDry && checkWet == shownWet));
    if (! same && rings)
    {
        shownDry = checkDry;
        shownWet = checkWet;
    }
    shownValid = true;
    shownMode = mode;
    shownRings = rings;
    shownAlpha = alpha;
    return same;
}

//==============================================================================
Monitor::Tap Monitor::takeTap()
{
    if (! taps.hasRings())
    {
        dryPeak = 0.0f;
        return {};
    }
    // A copy the audio thread overlapped is dropped; the last whole one stands in, older
    // than the tap this frame was asked for with.
    if (taps.copyRings (rawDry.data(), rawWet.data()))
        rawHeld = true;
    else
        shownValid = false;
    // No whole copy has ever succeeded, so there is nothing to stand in.
    if (! rawHeld)
    {
        dryPeak = 0.0f;
        return {};
    }
    // The match scales only the wet side; the peak is taken from the unscaled dry samples, so
    // silence is judged on the real input level.
    const double match = DeviceScope::levelMatch (rawDry.data(), rawWet.data(), tapLength);
    float peak = 0.0f;
    for (size_t i = 0; i < (size_t) tapLength; ++i)
    {
        dryTap[i] = rawDry[i];
        wetTap[i] = (float) (rawWet[i] * match);
        peak = std::max (peak, std::abs (rawDry[i]));
    }
    dryPeak = peak;
    // The pointers lead into members, so the next call overwrites what they show.
    return { dryTap.data(), wetTap.data(), tapLength };
}

void Monitor::paint (juce::Graphics& g)
{
    const auto b = pictureBounds();
    juce::Graphics::ScopedSaveState save (g);
    auto clip = juce::Rectangle<int>::leftTopRightBottom (juce::roundToInt (b.getX()), juce::roundToInt (b.getY()), juce::roundToInt (b.getRight()),
                                                          juce::roundToInt (b.getBottom()));
    // A curve lying on the floor runs along the box's bottom edge; cutting two pixels off the clip
    // hides that line.
    if (mode == spectrum)
        clip.setHeight (std::max (clip.getHeight() - 2, 0));
    g.reduceClipRegion (clip);

    if (mode == spectrum)
    {
        // Stands in until a sample rate is known, since the bins cannot be placed at a rate of 0.
        const double rate = taps.sampleRate() > 0.0 ? taps.sampleRate() : 48000.0;
        const SpectrumView view { b };
        drawSpectrum (g, drySpectrum, view, rate, drySpectrumColour, 1.1f);
        drawSpectrum (g, wetSpectrum, view, rate, colours::orange, 1.4f);
    }
    else if (mode == wave)
    {
        waveState.drawWave (g, b);
    }
    else if (mode == shape || mode == envelope || mode == transfer)
    {
        // Taken even when the shape has faded out completely: this refreshes dryPeak, without
        // which returning sound would never bring the picture back.
        const auto tap = takeTap();
        if (mode == transfer)
            DeviceScope::drawTransfer (g, b, tap.dry, tap.wet, tap.count);
        else if (mode == envelope)
            DeviceScope::drawEnvelope (g, b, tap.dry, tap.wet, tap.count);
        else if (! fades)
            DeviceScope::drawShape (g, b, tap.dry, tap.wet, tap.count);
        else if (silenceAlpha > 0.0f)
        {
            // The layer fades the finished drawing as a whole, so overlapping strokes do not show
            // through one another.
            g.beginTransparencyLayer (silenceAlpha);
            DeviceScope::drawShape (g, b, tap.dry, tap.wet, tap.count);
            g.endTransparencyLayer();
        }
    }
}

//==============================================================================
juce::Path Monitor::spectrumPath (const SpectrumAnalyser& analyser, const SpectrumView& view, double rate)
{
    const auto box = view.box;
    const float w = box.getWidth(), h = box.getHeight();
    // About one point per pixel, within limits: a width of 100 gives 256 steps, 400 gives 400 and
    // 1200 gives 900.
    const int n = std::clamp ((int) w, 256, 900);
    const double lo = std::log10 ((double) view.low), hi = std::log10 ((double) view.high);
    const float span = view.top - view.floor;
    juce::Path path;
    path.preallocateSpace (3 * (n + 1) + 3);
    int previous = analyser.binOf (view.low, rate);
    for (int i = 0; i <= n; ++i)
    {
        const float x = (float) i / (float) n * w;
        // Frequencies are spaced logarithmically: halfway across a 20 to 20000 Hz view is about
        // 632 Hz. The lower limit on the width avoids dividing by zero in an empty box.
        const double t = std::clamp ((double) x / std::max ((double) w, 1.0), 0.0, 1.0);
        const double f = std::pow (10.0, lo + (hi - lo) * t);
        const auto c = analyser.column (f, rate, previous);
        float level = SpectrumAnalyser::floorDb;
        if (! c.beyond)
            level = c.peak + (float) (4.5 * std::log2 (f / 1000.0));
        const float y = c.beyond ? h : std::clamp ((view.top - level) / span, 0.0f, 1.0f) * h;
        // Each column's bin is handed to the next call, so the columns must be visited in rising
        // order.
        previous = c.bin;
        if (i == 0)
            path.startNewSubPath (box.getX() + x, box.getY() + y);
        else
            path.lineTo (box.getX() + x, box.getY() + y);
    }
    return path;
}

void Monitor::drawSpectrum (juce::Graphics& g, const SpectrumAnalyser& analyser, const SpectrumView& view, double rate,
                            juce::Colour colour, float thickness)
{
    g.setColour (colour);
    g.strokePath (spectrumPath (analyser, view, rate), juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

//==============================================================================
juce::var Monitor::describeTrace (juce::Colour colour, const char* tap, float width)
{
    auto* trace = new juce::DynamicObject();
    // The alpha moves to the end here: dryTrace becomes #b9a6ffbf.
    trace->setProperty ("colour", juce::String::formatted ("#%02x%02x%02x%02x", colour.getRed(), colour.getGreen(), colour.getBlue(),
                                                           colour.getAlpha()));
    trace->setProperty ("width", (double) width);
    trace->setProperty ("tap", juce::String (tap));
    return juce::var (trace);
}

juce::var Monitor::describeForWeb() const
{
    auto* d = new juce::DynamicObject();
    d->setProperty ("dry", describeTrace (dryTrace, "the amp's input: the captured block's own, after INPUT and the gate, before the model; channel 0",
                                          1.0f));
    d->setProperty ("wet", describeTrace (colours::orange,
                                          "the amp's output: the model's, before the tone stack, the delay, the room and the cabinet; channel 0",
                                          1.6f));
    d->setProperty ("tapSamples", tapLength);
    d->setProperty ("window", "back from the last rising zero crossing of dry in the tap's later half (its end if none)");
    d->setProperty ("samples", 600);
    d->setProperty ("fill", (double) 0.92f);
    d->setProperty ("peakFloor", (double) 0.02f);
    d->setProperty ("fps", 60);
    d->setProperty ("noFrame", "no fresh tap since the last frame: nothing drawn");

    // Moved from the monitor's own coordinates into its parent's.
    const auto b = pictureBounds().translated ((float) getX(), (float) getY());
    auto* box = new juce::DynamicObject();
    box->setProperty ("x", (double) b.getX());
    box->setProperty ("y", (double) b.getY());
    box->setProperty ("w", (double) b.getWidth());
    box->setProperty ("h", (double) b.getHeight());
    d->setProperty ("band", juce::var (box));

    auto* silence = new juce::DynamicObject();
    silence->setProperty ("fades", fades);
    silence->setProperty ("judgedOn", "dry's peak over the tap; no frame is no sound");
    // These are the constants tickFades runs on, so a change to them reaches the web face too.
    silence->setProperty ("quietDb", (double) quietDb);
    silence->setProperty ("quietMs", (double) quietMs);
    silence->setProperty ("fadeOutMs", (double) fadeOutMs);
    silence->setProperty ("fadeInMs", (double) fadeInMs);
    d->setProperty ("silence", juce::var (silence));
    return juce::var (d);
}
} // namespace tonewell::face
