/*
 * Plays a rig by crossfading two model stages inside a chain of cut filters, tone banks,
 * convolvers and a delayed clean path. Control methods turn knob values into a capture pair and
 * publish models, gains and delays through atomics, which process() reads piece by piece. When the
 * slots want a model, the audio side posts pendingRequest; nextLoadJob, prepareLoad and
 * installLoaded, called in that order, answer it, and activateStage reports back through the
 * switch fields. prepare() must run before process() alters sound, and it refreshes the figures
 * that depend on the host rate.
 */
#include "devices/RigPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace vardo::rigplayer
{
using vardo::nam::NamStage;

namespace
{
// The narrow band around 0 dB gives exactly 1.0f, which lets applyGain leave the samples
// untouched. Elsewhere 20 dB gives 10 and -20 dB gives 0.1.
float gainOfDb (double db)
{
    return std::fabs (db) < 0.0005 ? 1.0f : (float) std::pow (10.0, db / 20.0);
}

// A missing key reads as empty text, so a setting absent on both sides compares equal in
// chooseCapture.
std::string textOr (const std::map<std::string, std::string>& map, const std::string& key)
{
    const auto found = map.find (key);
    return found == map.end() ? std::string() : found->second;
}

// Rounds a delay in samples into 0..limit; NaN gives 0 and huge values saturate.
int clampedDelay (double d, int limit)
{
    // std::clamp lets NaN through, because both of its comparisons are false, so NaN needs its own
    // test.
    if (std::isnan (d))
        return 0;
    // Clamping comes before rounding so that an infinite or huge delay never reaches lround.
    return (int) std::lround (std::clamp (d, 0.0, (double) limit));
}

// Packs model and delay into one word, so a single atomic load cannot pair one model with
// another's delay. Model 3 with delay 20 becomes 0x300000014; applyDelayMessages unpacks it.
std::uint64_t delayMessage (unsigned long long modelId, int delay)
{
    return ((std::uint64_t) modelId << 32) | (std::uint32_t) delay;
}

// Starting distance of the nearest-label search in setControlValue, far above the distances of
// ordinary knob values, so the first numeric label replaces it.
constexpr double sectionTie = 1e300;
} // namespace

RigPlayer::RigPlayer()
{
    // These are the gains clear() publishes too: no parallel signal and the device at full level,
    // so the smoothers start at rest.
    parallelSmooth[0].value = 0.0f;
    parallelSmooth[1].value = 1.0f;
    slots.reset();
}

RigPlayer::~RigPlayer() = default;

//==============================================================================
// Control side

void RigPlayer::clear()
{
    rigLoaded = false;
    // Makes installLoaded discard a job begun for the old rig. jobInFlight is left alone, so that
    // job still has to be handed back before nextLoadJob gives out another.
    ++loadCounter;
    slotModel[0].store (0, std::memory_order_relaxed);
    slotModel[1].store (0, std::memory_order_relaxed);
    stageMix.store (0.0f, std::memory_order_relaxed);
    pendingRequest.store (0);
    stageResetRequest.store (0);
    switchReady.store (false);

    // The pointers are set back to held stages and not to null, because the audio side
    // dereferences them without a test.
    stageA.exchange (&heldStages[0]);
    stageB.exchange (&heldStages[1]);
    heldStages[0].clearModel();
    heldStages[1].clearModel();

    resetControlState();
    rig = Rig();
    reader = nullptr;
    matches = Matches();

    // The slots are not reset here; processPiece takes this flag and resets them in the same piece
    // in which the clean path learns of it.
    resetRequest.store (true);
    // An empty set goes through the same hand-over as a full one and so replaces whatever bands
    // the bank was sent before.
    handOverBandSet (0, BandSet());
    handOverBandSet (1, BandSet());
    placedFirOff[0].store (true, std::memory_order_relaxed);
    placedFirOff[1].store (true, std::memory_order_relaxed);
    parallelOn.store (false, std::memory_order_relaxed);
    parallelFirOff.store (true, std::memory_order_relaxed);
    parallelGains[0].store (0.0f, std::memory_order_relaxed);
    parallelGains[1].store (1.0f, std::memory_order_relaxed);

    inputGain.store (1.0f, std::memory_order_relaxed);
    outputGain.store (1.0f, std::memory_order_relaxed);
    setupCutFilters();
    offsetGain.store (1.0f, std::memory_order_relaxed);
    slotGain[0].store (1.0f, std::memory_order_relaxed);
    slotGain[1].store (1.0f, std::memory_order_relaxed);
    slotDelay[0].store (0, std::memory_order_relaxed);
    slotDelay[1].store (0, std::memory_order_relaxed);
    // With no entries here, activateStage treats a model id as unknown and neither records its
    // rate nor publishes alignment.
    fileRates.clear();
    lagShift = 0;
}

void RigPlayer::resetControlState()
{
    modelFiles.clear();
    captureFiles.clear();
    controlValues.clear();
    sweepName.clear();
    sectionValues.clear();
    blendValues.clear();
    sweepSteps = 0;
    sweepPosition = 0.0;
    pair = CapturePair();
    // -1 stands for no capture; modelIdOfSlotCapture turns it into model id 0.
    slotCapture[0] = slotCapture[1] = -1;
    slotMix = 0.0;
    slotPosition[0] = slotPosition[1] = 0.0;
    slotInputDb[0] = slotInputDb[1] = 0.0;
}

// Passes a band set to the audio side without a lock. A free slot is filled and marked busy, then
// its index is swapped into pendingBank; processPiece swaps the index out, copies the set and
// frees the slot.
void RigPlayer::handOverBandSet (int bank, const BandSet& set)
{
    auto& bankSlots = bandSetSlots[bank & 1];
    for (int i = 0; i < 4; ++i)
    {
        // The acquire pairs with the audio side's release, so a slot is rewritten only after the
        // copy out of it has finished.
        if (bankSlots[i].busy.load (std::memory_order_acquire))
            continue;
        bankSlots[i].set = set;
        bankSlots[i].busy.store (true, std::memory_order_release);
        // An old index coming back means the audio side never took that set. It is out of date
        // now, and its slot is freed here because nobody else will do so.
        const int previous = pendingBank[bank & 1].exchange (i);
        if (previous >= 0)
            bankSlots[previous].busy.store (false, std::memory_order_release);
        return;
    }
}

// Turns the rig's two cut filters into plain numbers for the audio side. A filter that breaks a
// rule is stored as all zeros, and other rig kinds get both filters off.
void RigPlayer::setupCutFilters()
{
    auto apply = [this] (CutSetting& setting, const CutFilter& filter)
    {
        const int code = filter.placement == "pre" ? 1 : (filter.placement == "post" ? 2 : 0);
        // Slopes must be whole steps of 6 dB per octave from 6 to 48: 24 gives order 4, while 20
        // leaves a remainder of 2 and turns the filter off.
        const bool on = rig.kind == RigKind::Nam && filter.hz > 0.0 && filter.dbPerOct >= 6 && filter.dbPerOct <= 48
                     && filter.dbPerOct % 6 == 0 && code != 0;
        setting.hz.store (on ? filter.hz : 0.0, std::memory_order_relaxed);
        setting.order.store (on ? filter.dbPerOct / 6 : 0, std::memory_order_relaxed);
        setting.placement.store (on ? code : 0, std::memory_order_relaxed);
    };
    // Mind the names: highCut carries the rig's high-pass and lowCut its low-pass.
    apply (highCut, rig.highPass);
    apply (lowCut, rig.lowPass);
    // Raised last with release, so a piece that sees the new version also sees the six values
    // stored above.
    cutVersion.fetch_add (1, std::memory_order_release);
}

std::vector<Section> RigPlayer::effectiveSections() const
{
    return rig.sections;
}

// The pointer leads into rig.sections and is good only until that list changes. Of sections with
// the same name the first wins.
const Section* RigPlayer::findSection (const std::string& name) const
{
    for (const auto& section : rig.sections)
        if (section.name == name)
            return &section;
    return nullptr;
}

const Blend* RigPlayer::findBlend (const std::string& name) const
{
    for (const auto& blend : rig.blends)
        if (blend.name == name)
            return &blend;
    return nullptr;
}

// A fixed section counts when one of its positions has bands. A swept section counts when it has
// bands, or when its trusted range does not rule it out.
bool RigPlayer::hasNativeTone() const
{
    for (const auto& section : effectiveSections())
    {
        if (section.sweep <= 0)
        {
            for (const auto& position : section.positions)
                if (! position.bands.empty())
                    return true;
            continue;
        }
        if (! section.bands.empty())
            return true;
        const auto& t = section.trusted;
        // A range left entirely at zero counts as not set, so it cannot disqualify its section.
        const bool rangeSet = t.loIndex != 0 || t.hiIndex != 0 || t.loHz > 0.0 || t.hiHz > 0.0;
        const bool inverted = t.hiIndex < t.loIndex || (t.hiHz > 0.0 && t.loHz >= t.hiHz);
        // A bandless sweep is left out only if it has two or more levels and a set range that runs
        // backwards. For example, levels 2 with loIndex 5 and hiIndex 3 is left out, while 3 to 5
        // counts.
        if (! (t.levels >= 2 && rangeSet && inverted))
            return true;
    }
    return false;
}

// Finds the capture to use once name is set to text, and updates values to match. An exact match
// on the settings wins; otherwise the best-scoring capture with that text does. On failure values
// is put back as it was and the result is null.
const Capture* RigPlayer::chooseCapture (const CaptureSet& set, std::map<std::string, std::string>& values,
                                         const std::string& name, const std::string& text)
{
    if (set.captures.empty())
        return nullptr;
    const auto old = values.find (name);
    const bool had = old != values.end();
    const std::string oldText = had ? old->second : std::string();
    values[name] = text;

    if (const auto* exact = findCaptureBySettings (set.captures, values))
        return exact;

    const Capture* best = nullptr;
    int bestScore = -1, bestRest = -1;
    for (const auto& capture : set.captures)
    {
        // The count test tells a capture that lacks this control from one whose text is empty, as
        // textOr returns empty text for both.
        if (textOr (capture.settings, name) != text || capture.settings.count (name) == 0)
            continue;
        int score = 0, restCount = 0;
        for (const auto& control : set.controls)
        {
            if (control.name == name)
                continue;
            const std::string want = textOr (capture.settings, control.name);
            const std::string rest = offLabelOf (control);
            // Keeping the user's present value earns 4 and falling back to the control's rest
            // label earns 1. With two other controls, one kept and one at rest gives 5, and both
            // kept gives 8.
            if (want == textOr (values, control.name))
                score += 4;
            else if (want == rest)
                score += 1;
            if (want == rest)
                ++restCount;
        }
        // Equal scores go to the capture with more controls at rest, and a full tie keeps the
        // earlier one.
        if (score > bestScore || (score == bestScore && restCount > bestRest))
        {
            best = &capture;
            bestScore = score;
            bestRest = restCount;
        }
    }
    if (best != nullptr)
    {
        // The other knobs move to the settings of the chosen capture, so values again describes a
        // capture that exists.
        values = best->settings;
        return best;
    }
    if (had)
        values[name] = oldText;
    else
        values.erase (name);
    return nullptr;
}

// Looks the name up in the order sweep, capture controls, swept sections, blends; the first hit
// decides. False means no rig, an unknown name or no usable label.
bool RigPlayer::setControlValue (const std::string& name, double value)
{
    if (! rigLoaded)
        return false;
    if (! sweepName.empty() && sweepName == name)
    {
        sweepPosition = std::clamp (value, 0.0, (double) std::max (0, sweepSteps));
        // NaN survives the clamp above and is replaced before update() uses the position.
        if (std::isnan (value))
            sweepPosition = 0.0;
        update();
        return true;
    }
    for (const auto& control : rig.captures.controls)
    {
        if (control.name != name)
            continue;
        const std::string* chosen = nullptr;
        double best = sectionTie;
        for (const auto& text : control.values)
        {
            int number = 0;
            // The strict comparison lets the first of two equally near labels win: with labels 2
            // and 4, a value of 3 picks whichever is listed first. Labels that are not numbers are
            // passed over.
            if (numberOfText (text, number) && std::fabs (number - value) < best)
            {
                best = std::fabs (number - value);
                chosen = &text;
            }
        }
        return chosen != nullptr && setControlLabel (name, *chosen);
    }
    for (const auto& section : rig.sections)
    {
        if (section.name != name || section.sweep <= 0)
            continue;
        // Stored as the text of the nearest whole step, so 2.6 on a ten-step sweep becomes 3 and
        // 14 becomes 10.
        sectionValues[name] = std::to_string (std::lround (std::clamp (value, 0.0, (double) section.sweep)));
        // Before prepare() the value is just remembered; prepare() then rebuilds the tone sections
        // of a loaded rig.
        if (prepared)
            rebuildSection (section);
        return true;
    }
    for (const auto& blend : rig.blends)
    {
        if (blend.name != name || blend.sweep <= 0)
            continue;
        blendValues[name] = std::to_string (std::lround (std::clamp (value, 0.0, (double) blend.sweep)));
        recomputeParallelGains();
        return true;
    }
    return false;
}

bool RigPlayer::setControlLabel (const std::string& name, const std::string& text)
{
    if (! rigLoaded)
        return false;
    for (const auto& control : rig.captures.controls)
    {
        if (control.name != name)
            continue;
        if (! sweepName.empty() && sweepName == name)
        {
            int number = 0;
            // The label has to be a number here. The call cannot bounce back, because
            // setControlValue handles the sweep name before it looks at the controls.
            return numberOfText (text, number) && setControlValue (name, number);
        }
        if (chooseCapture (rig.captures, controlValues, name, text) == nullptr)
            return false;
        update();
        return true;
    }
    if (const auto* section = findSection (name))
    {
        const bool named = std::any_of (section->positions.begin(), section->positions.end(),
                                        [&text] (const Section::Position& p) { return p.value == text; });
        // Only a fixed section with listed positions is strict about its text; swept ones and
        // those without positions take it as given.
        if (section->sweep > 0 || section->positions.empty() || named)
        {
            sectionValues[name] = text;
            if (prepared)
                rebuildSection (*section);
            return true;
        }
        return false;
    }
    if (findBlend (name) != nullptr)
    {
        blendValues[name] = text;
        recomputeParallelGains();
        return true;
    }
    return false;
}

// The first blend alone drives the parallel path. Without a blend the gains are 0 and 1, which
// leaves the device signal as it is.
void RigPlayer::recomputeParallelGains()
{
    double dry = 0.0, wet = 1.0;
    if (! rig.blends.empty())
    {
        const auto& blend = rig.blends.front();
        std::tie (dry, wet) = blendGains (blend, blendValues[blend.name]);
    }
    // The parallel gain may go negative, which flips its polarity in the mix, while the device
    // gain stops at 0.
    parallelGains[0].store ((float) std::clamp (dry, -4.0, 4.0), std::memory_order_relaxed);
    parallelGains[1].store ((float) std::clamp (wet, 0.0, 4.0), std::memory_order_relaxed);
}

CapturePair RigPlayer::findCapturePair (const CaptureSet& set, const std::map<std::string, std::string>& values,
                                        const std::string& sweep, double position, double center, double smoothing,
                                        double overrun)
{
    // The namespace qualifier is needed: an unqualified call would find this member and recurse.
    return rigplayer::findCapturePair (set, values, sweep, position, center, smoothing, overrun);
}

// Gives each distinct file one entry, so captures that share a file share its loaded bytes. Files
// a, b, a yield the list a, b and the indexes 0, 1, 0; a capture without a file keeps -1.
void RigPlayer::collectModelFiles()
{
    modelFiles.clear();
    captureFiles.assign (rig.captures.captures.size(), -1);
    for (std::size_t i = 0; i < rig.captures.captures.size(); ++i)
    {
        const auto& file = rig.captures.captures[i].file;
        if (file.empty())
            continue;
        auto found = std::find_if (modelFiles.begin(), modelFiles.end(), [&file] (const ModelFile& m) { return m.name == file; });
        if (found == modelFiles.end())
        {
            modelFiles.push_back ({ file, nullptr });
            // push_back may have moved the storage, so the iterator is taken afresh.
            found = modelFiles.end() - 1;
        }
        captureFiles[i] = (int) (found - modelFiles.begin());
    }
}

// Ids are the file index plus one, which leaves 0 for no model: a capture without a file holds -1
// and also comes out as 0.
unsigned long long RigPlayer::modelIdOfSlotCapture (int slot) const
{
    const int capture = slotCapture[slot];
    if (capture < 0 || capture >= (int) captureFiles.size())
        return 0;
    return (unsigned long long) (captureFiles[(size_t) capture] + 1);
}

// Works out the delays with the rates of the stages installed now. The model id travels along so
// that the audio side can hold back a delay meant for another model.
void RigPlayer::writeSlotDelays()
{
    const unsigned long long m0 = modelIdOfSlotCapture (0);
    const unsigned long long m1 = modelIdOfSlotCapture (1);
    slotDelay[0].store (delayMessage (m0, delayOfModel (m0, *stageA.load())), std::memory_order_relaxed);
    slotDelay[1].store (delayMessage (m1, delayOfModel (m1, *stageB.load())), std::memory_order_relaxed);
}

// Recomputes the capture pair and what the audio side needs from it: models, mix, gains and
// delays. Call it after a change to the sweep position or the control values.
void RigPlayer::update()
{
    const bool nam = rig.kind == RigKind::Nam;
    inputGain.store (nam ? gainOfDb (rig.inputDb) : 1.0f, std::memory_order_relaxed);
    outputGain.store (nam ? gainOfDb (rig.outputDb) : 1.0f, std::memory_order_relaxed);

    pair = findCapturePair (rig.captures, controlValues, sweepName, sweepPosition, pickCenter, pickSmoothing,
                            overrunDbPerStep);
    const auto& captures = rig.captures.captures;
    if (pair.captureA < 0)
    {
        slotCapture[0] = slotCapture[1] = -1;
        slotMix = 0.0;
        slotPosition[0] = slotPosition[1] = 0.0;
        slotInputDb[0] = slotInputDb[1] = 0.0;
    }
    else
    {
        const int lower = pair.lower;
        // Puts even sweep entries in slot 0 and odd ones in slot 1, so moving on by one entry
        // replaces a single model. Going from entries 0 and 1 to 1 and 2, entry 1 stays in slot 1
        // and entry 2 takes slot 0.
        const bool swap = lower >= 0 && lower % 2 == 1;
        slotCapture[0] = swap ? pair.captureB : pair.captureA;
        slotCapture[1] = swap ? pair.captureA : pair.captureB;
        // slotMix is the weight of slot 1, so a swap turns it round: a pair mix of 0.25 becomes
        // 0.75.
        slotMix = swap ? 1.0 - pair.mix : pair.mix;
        if (lower >= 0)
        {
            const double low = pair.entries[(size_t) lower].position;
            // Relies on pair.upper being a valid index whenever pair.lower is.
            const double high = pair.entries[(size_t) pair.upper].position;
            slotPosition[0] = swap ? high : low;
            slotPosition[1] = swap ? low : high;
        }
        else
            slotPosition[0] = slotPosition[1] = 0.0;
        for (int s = 0; s < 2; ++s)
            slotInputDb[s] = slotCapture[s] >= 0 && slotCapture[s] < (int) captures.size()
                               ? captures[(size_t) slotCapture[s]].inputDb
                               : 0.0;
    }

    // With nothing to play, the models and the mix go to zero, while slot gains and delays keep
    // their last published values.
    if (slotCapture[0] < 0)
    {
        slotModel[0].store (0, std::memory_order_relaxed);
        slotModel[1].store (0, std::memory_order_relaxed);
        stageMix.store (0.0f, std::memory_order_relaxed);
        return;
    }
    slotModel[0].store (modelIdOfSlotCapture (0), std::memory_order_relaxed);
    slotModel[1].store (slotCapture[1] < 0 ? 0 : modelIdOfSlotCapture (1), std::memory_order_relaxed);
    stageMix.store (std::clamp ((float) slotMix, 0.0f, 1.0f), std::memory_order_relaxed);

    slotGain[0].store (gainOfDb (slotInputDb[0]), std::memory_order_relaxed);
    slotGain[1].store (gainOfDb (slotInputDb[1]), std::memory_order_relaxed);
    offsetGain.store (gainOfDb (pair.offsetDb), std::memory_order_relaxed);
    writeSlotDelays();

    // Writes the label of the pair's first capture back for the sweep, so later searches start
    // from a setting that a capture really has.
    if (! sweepName.empty() && pair.captureA >= 0 && pair.captureA < (int) captures.size())
    {
        const auto& settings = captures[(size_t) pair.captureA].settings;
        const auto setting = settings.find (sweepName);
        if (setting != settings.end())
            controlValues[sweepName] = setting->second;
    }
}

//==============================================================================
// Model loading

std::optional<RigPlayer::LoadJob> RigPlayer::nextLoadJob()
{
    // One job is out at a time. Every job handed out must come back through installLoaded, failed
    // or not, as that is where the flag is cleared.
    if (jobInFlight || ! rigLoaded)
        return std::nullopt;
    const unsigned long long request = pendingRequest.load();
    if (request == 0)
        return std::nullopt;
    // Undoes the packing done in processPiece: the low bit is the slot and the rest the model id,
    // so 7 means slot 1 and model 3.
    const int slot = (int) (request & 1);
    const unsigned long long id = request >> 1;
    if (id == 0 || id > modelFiles.size())
    {
        // An id outside the file list is answered as a failed load, which frees the request and
        // tells the slot to stop waiting. The slot is sent plus one because 0 means no message.
        pendingRequest.store (0);
        stageResetRequest.store (slot + 1);
        return std::nullopt;
    }
    LoadJob job;
    job.slot = slot;
    job.modelId = id;
    job.name = modelFiles[(size_t) id - 1].name;
    job.bytes = modelFiles[(size_t) id - 1].bytes;
    job.reader = reader;
    job.rate = hostRate;
    job.maxBlock = chunkSize;
    job.channels = channels;
    // Stamps the job, so that a result arriving after clear() can be recognised as stale.
    job.generation = loadCounter;
    jobInFlight = true;
    return job;
}

// Works from the job alone and reads no player members, so control changes made meanwhile do not
// affect it. A failure shows as a null prepared model, not as an error.
RigPlayer::Loaded RigPlayer::prepareLoad (LoadJob job)
{
    Loaded loaded;
    loaded.modelBytes = job.bytes;
    // The reader is asked only when the job brought no bytes, and readByReader tells installLoaded
    // that they are worth keeping.
    if ((loaded.modelBytes == nullptr || loaded.modelBytes->empty()) && job.reader)
    {
        loaded.modelBytes = std::make_shared<const std::vector<std::byte>> (job.reader (job.name));
        loaded.readByReader = true;
    }
    if (loaded.modelBytes != nullptr && ! loaded.modelBytes->empty())
        loaded.prepared = NamStage::prepareModel (loaded.modelBytes, job.rate, job.maxBlock, 0.0f, job.channels,
                                                  NamStage::Warm::Light);
    // Moved last, because the lines above still read the job's name, bytes and rates.
    static_cast<LoadJob&> (loaded) = std::move (job);
    return loaded;
}

void RigPlayer::installLoaded (Loaded loaded)
{
    jobInFlight = false;
    // A result for a rig that has since been cleared is dropped whole, without a failure message
    // to the slot.
    if (loaded.generation != loadCounter || ! rigLoaded)
        return;
    const auto id = loaded.modelId;
    // The bytes are kept before the model is tried, so another load of this file needs no second
    // read even if this one fails.
    if (loaded.readByReader && loaded.modelBytes != nullptr && ! loaded.modelBytes->empty() && id >= 1
        && id <= modelFiles.size() && modelFiles[(size_t) id - 1].bytes == nullptr)
    {
        modelFiles[(size_t) id - 1].bytes = loaded.modelBytes;
        ++filesRead;
    }
    const int slot = loaded.slot & 1;
    if (loaded.prepared != nullptr)
    {
        auto& stage = heldStages[slot];
        if (stage.install (std::move (loaded.prepared)))
        {
            activateStage (slot, &stage, id);
            return;
        }
    }
    // Reached when the model could not be prepared or installed. The request is cleared only if it
    // is for this slot, so one from the other slot survives.
    const unsigned long long request = pendingRequest.load();
    if (request != 0 && (int) (request & 1) == slot)
        pendingRequest.store (0);
    stageResetRequest.store (slot + 1);
}

// Counts host samples until the stage's output is usable: the prewarm length converted to the host
// rate, plus latency and one chunk. A prewarm of 100 at a 48000 Hz model rate becomes 200 at a
// 96000 Hz host.
long long RigPlayer::warmupOf (const NamStage& stage) const
{
    const int p = stage.prewarmSamples();
    if (p < 1)
        return 0;
    const double m = NamStage::rateMatch (hostRate, stage.modelSampleRate()).modelRate;
    const double factor = (m > 0.0 && hostRate > 0.0) ? hostRate / m : 1.0;
    return std::max (0LL, (long long) std::ceil (p * factor) + stage.latencySamples() + chunkSize);
}

// Makes a filled stage the live one and reports its model, warm-up and delay to the audio side.
void RigPlayer::activateStage (int slot, NamStage* stage, unsigned long long modelId)
{
    (slot & 1) == 0 ? stageA.exchange (stage) : stageB.exchange (stage);
    const bool known = modelId >= 1 && modelId <= fileRates.size();
    // Recorded before publishAlignment below, which reads the rate back through rateOfFile.
    if (known)
        fileRates[(size_t) modelId - 1] = stage->modelSampleRate();
    const int delay = delayOfModel (modelId, *stage);
    const unsigned long long request = pendingRequest.load();
    if (request != 0 && (int) (request & 1) == (slot & 1))
        pendingRequest.store (0);

    // The sequence is odd while the four fields change and even again afterwards.
    // takeSwitchRequest drops what it read if the number was odd or has moved on.
    switchSequence.fetch_add (1, std::memory_order_acq_rel);
    switchSlot.store (slot & 1, std::memory_order_relaxed);
    switchModel.store (modelId, std::memory_order_relaxed);
    switchWarmup.store (warmupOf (*stage), std::memory_order_relaxed);
    switchDelay.store (delay, std::memory_order_relaxed);
    switchSequence.fetch_add (1, std::memory_order_release);
    if (known)
    {
        publishAlignment();
        // Input lags are compared in seconds across files, so learning this file's rate may alter
        // the delay of the other slot too.
        if (matches.lagsFromInputLags)
            writeSlotDelays();
    }
    // Set last, so the audio side looks for a switch only once its fields are complete.
    switchReady.store (true, std::memory_order_release);
}

//==============================================================================
// Delays and alignment

double RigPlayer::rateOfFile (const std::string& name) const
{
    // A file that has not been loaded has no known rate and goes in as NAN; a name outside the
    // list gives 48000.
    for (std::size_t i = 0; i < modelFiles.size(); ++i)
        if (modelFiles[i].name == name)
            return NamStage::rateMatch (hostRate, i < fileRates.size() ? fileRates[i] : NAN).modelRate;
    return 48000.0;
}

// Returns how far a file must be held back to meet the latest one, in samples at rate. With lags 5
// and 25, all rates 48000, the first gets 20 and the second 0. A file without an input lag gets 0.
double RigPlayer::relativeLag (const Matches& m, const std::string& name,
                               const std::function<double (const std::string&)>& rateOf, double rate)
{
    if (! (rate > 0.0) || m.inputLags.count (name) == 0)
        return 0.0;
    auto rateFor = [&] (const std::string& file)
    {
        // A missing or unusable file rate falls back to the given one, which also keeps the
        // divisions away from zero.
        const double r = rateOf ? rateOf (file) : rate;
        return r > 0.0 ? r : rate;
    };
    const double a = m.inputLags.at (name);
    // Starts at the file's own time and can only grow, so the result is never negative.
    double c = a / rateFor (name);
    for (const auto& [file, lag] : m.inputLags)
        c = std::max (c, lag / rateFor (file));
    return rate * (c - a / rateFor (name));
}

// Gives the delay that lines a model up with the latest capture, in host samples from 0 to 128.
// With lags 10 and 34 the first model waits 24 samples at its own rate, or 48 when the host runs
// twice as fast.
int RigPlayer::delayOfModel (unsigned long long modelId, const NamStage& stage) const
{
    const double m = NamStage::rateMatch (hostRate, stage.modelSampleRate()).modelRate;
    const std::string name = modelId >= 1 && modelId <= modelFiles.size() ? modelFiles[(size_t) modelId - 1].name : std::string();
    if (matches.lagsFromInputLags)
    {
        // The stage's own rate is used for its own file, since the recorded one may still be
        // missing when this is called.
        const double d = relativeLag (matches, name, [&] (const std::string& file) { return file == name ? m : rateOfFile (file); },
                                      hostRate);
        if (d >= 128.0)
            return 128;
        return clampedDelay (d, 128);
    }
    double d = 0.0;
    const auto found = matches.lags.find (name);
    if (found != matches.lags.end())
    {
        int largest = std::numeric_limits<int>::min();
        for (const auto& entry : matches.lags)
            largest = std::max (largest, entry.second);
        // The conversion to double comes before the subtraction, so two lags far apart cannot
        // overflow an int.
        d = std::max ((double) largest - found->second, 0.0);
    }
    const double r = matches.lagRate > 0.0 ? matches.lagRate : m;
    const double factor = (hostRate > 0.0 && r > 0.0) ? hostRate / r : 1.0;
    return clampedDelay (factor * d, 128);
}

// Fills the table that the clean path uses to follow each model: delay, polarity and two all-pass
// coefficients. A table with room is updated in place, entry by entry; a new one is built only
// when there is none or the file list has outgrown it.
void RigPlayer::publishAlignment()
{
    const std::size_t n = modelFiles.size();
    std::unique_ptr<AlignmentTable> fresh;
    if (alignment == nullptr || alignment->capacity < n)
        fresh = std::make_unique<AlignmentTable> (std::max<std::size_t> (16, n));
    AlignmentTable& table = fresh != nullptr ? *fresh : *alignment;

    for (std::size_t i = 0; i < n; ++i)
    {
        const std::string& name = modelFiles[i].name;
        const double ri = rateOfFile (name);
        const double g = matches.lagRate > 0.0 ? matches.lagRate : ri;
        const double factor = (hostRate > 0.0 && g > 0.0) ? hostRate / g : 1.0;
        const auto cm = matches.cleanMatches.find (name);
        const bool hasMatch = cm != matches.cleanMatches.end();
        double d = 0.0;
        if (hasMatch)
        {
            // A clean match is scaled by its own rate if it states one. A lag of 24 at 48000 Hz
            // becomes 48 at 96000 Hz.
            const double g2 = cm->second.sampleRate > 0.0 ? cm->second.sampleRate : g;
            d = cm->second.lagSamples * ((hostRate > 0.0 && g2 > 0.0) ? hostRate / g2 : 1.0);
        }
        else
        {
            // Without a clean match the input lag has priority, then the plain lag; lagShift is
            // added to the plain lag only.
            double lag = 0.0;
            const auto input = matches.inputLags.find (name);
            if (input != matches.inputLags.end())
                lag = input->second;
            else
            {
                const auto plain = matches.lags.find (name);
                lag = (plain != matches.lags.end() ? (double) plain->second : 0.0) + lagShift;
            }
            d = lag * factor;
        }
        table.delay[i].store (clampedDelay (d, maxAlignDelay), std::memory_order_relaxed);

        bool invert = false;
        if (hasMatch)
            invert = cm->second.inverted;
        else if (const auto flag = matches.invertedCaptures.find (name); flag != matches.invertedCaptures.end())
            invert = flag->second;
        table.invert[i].store (invert ? 1 : 0, std::memory_order_relaxed);

        for (int a = 0; a < 2; ++a)
        {
            float coefficient = 1.0f;
            if (hasMatch)
            {
                const double f = cm->second.allpassHz[a];
                // The limit keeps the angle below a quarter turn, where the tangent grows without
                // bound. At a quarter of the host rate t is 1 and the coefficient 0; a frequency
                // that fails the test leaves 1.
                if (f > 0.0 && hostRate > 0.0 && f < 0.49 * hostRate)
                {
                    const double t = std::tan (M_PI * f / hostRate);
                    coefficient = (float) ((t - 1.0) / (t + 1.0));
                }
            }
            table.allpass[2 * i + (size_t) a].store (coefficient, std::memory_order_relaxed);
        }
    }

    if (fresh != nullptr)
    {
        // The new table goes live before the old one is retired, and the block count is read after
        // that, so a later block is sure to start with the new pointer.
        alignmentLive.store (fresh.get());
        if (alignment != nullptr)
            retiredAlignments.emplace_back (std::move (alignment), audioBlocks.load());
        alignment = std::move (fresh);
    }
}

// process() raises the count as it begins, so a count above the recorded one means the block
// running at the swap has ended. A table retired at 100 goes at 101 and waits if no audio runs.
void RigPlayer::freeRetiredAlignments()
{
    const std::uint64_t blocks = audioBlocks.load();
    retiredAlignments.erase (std::remove_if (retiredAlignments.begin(), retiredAlignments.end(),
                                             [blocks] (const auto& retired) { return blocks > retired.second; }),
                             retiredAlignments.end());
}

void RigPlayer::updateRate()
{
    const double ratio = previousRate > 0.0 ? hostRate / previousRate : 1.0;
    // Remembered even without a rig, so the next change is measured against the latest rate.
    previousRate = hostRate;
    if (! rigLoaded)
        return;
    writeSlotDelays();

    // With a reset waiting, the next piece clears the slots anyway, so there is nothing to carry
    // over.
    if (! resetRequest.load())
    {
        NamStage* stages[2] = { stageA.load(), stageB.load() };
        for (int s = 0; s < 2; ++s)
        {
            if (slots.slotId[s] == 0)
                continue;
            const long long w = warmupOf (*stages[s]);
            // A stage that had not finished warming up starts again from 0, while a finished one
            // is put at the new length and stays finished.
            slots.slotSamples[s] = slots.slotSamples[s] < slots.slotWarmup[s] ? 0 : w;
            slots.slotWarmup[s] = w;
            // Keeps the idle time the same in seconds: 48000 samples at 48 kHz become 96000 at 96
            // kHz.
            if (ratio > 0.0 && ratio < 1e9)
                slots.slotIdle[s] = std::llround ((double) slots.slotIdle[s] * ratio);
            const int d = delayOfModel (slots.slotId[s], *stages[s]);
            delayApplied[s] = d;
            alignDelay[s].setNow (d);
            clean.stageLine (s).setNow (d);
        }
    }

    // A switch not yet taken still carries figures for the old rate, so its warm-up and delay are
    // replaced before the audio side reads them.
    if (switchReady.load (std::memory_order_acquire))
    {
        const int slot = switchSlot.load (std::memory_order_relaxed) & 1;
        const NamStage& stage = slot == 0 ? *stageA.load() : *stageB.load();
        switchWarmup.store (warmupOf (stage), std::memory_order_relaxed);
        switchDelay.store (delayOfModel (switchModel.load (std::memory_order_relaxed), stage), std::memory_order_relaxed);
    }
}
} // namespace vardo::rigplayer

//==============================================================================
// Audio side
namespace vardo::rigplayer
{
// Moves towards the target with a 10 ms time constant, whatever the piece length, and returns the
// value before the move so the caller can ramp. After 480 samples at 48 kHz about 37 % of the
// distance is left.
float RigPlayer::Smoothed::step (float target, int n, double rate) noexcept
{
    const float old = value;
    const auto next = (float) ((double) target + ((double) old - (double) target) * std::exp (-(double) n / (0.01 * rate)));
    const float rest = next - target;
    // Float rounding can stop a value just short of its target: take the target then.
    value = (std::fabs (rest) < 1e-30f || target + rest == target || next == old) ? target : next;
    return old;
}

// Sizes everything for the host format. It replaces buffers that process() uses, so the two must
// not overlap.
void RigPlayer::prepare (double rate, int maxBlock, int channelCount)
{
    hostRate = rate > 0.0 ? rate : 48000.0;
    chunkSize = std::max (1, maxBlock);
    channels = channelCount < 2 ? 1 : 2;
    for (auto& stage : heldStages)
        stage.prepare (hostRate, chunkSize, channels);

    auto sized = [this] (std::vector<std::vector<float>>& buffers, int length)
    {
        buffers.assign ((size_t) channels, std::vector<float> ((size_t) length, 0.0f));
    };
    sized (scratch, chunkSize);
    sized (stageBBuffers, chunkSize);
    sized (cleanBuffers, chunkSize);
    const double ringRate = (rate > 0.0 && rate <= 3000000.0) ? rate : 48000.0;
    // One more than the longest latency, because a ring of that length can reach back by the full
    // latency without meeting the sample just written.
    cleanRingLength = std::max (1, NamStage::maxLatencySamples (ringRate)) + 1;
    sized (cleanRing, cleanRingLength);
    cleanRingPosition = 0;

    for (auto& line : alignDelay)
        line.prepare (chunkSize);
    fade10ms = std::max (1, (int) (0.01 * hostRate));
    // Two seconds in samples, 96000 at 48 kHz.
    slots.holdSamples = std::llround (2.0 * hostRate);

    picture.size = 2048;
    // Room for a full picture of 2048 samples plus two chunks, so the writer can move on while the
    // older part is read.
    picture.inputRing.assign ((size_t) (2 * chunkSize + 2048), 0.0f);
    picture.outputRing.assign ((size_t) (2 * chunkSize + 2048), 0.0f);
    picture.inputCopy.assign ((size_t) chunkSize, 0.0f);

    cutFilters.clearStates();
    cutForce = true;
    for (auto& bank : toneBanks)
        bank.prepare (hostRate, channels);
    // The last argument is the length of 4096 samples in seconds, about 85 ms at 48 kHz.
    for (auto& convolver : toneConvolvers)
        convolver.prepare (hostRate, channels, chunkSize, 4096.0 / hostRate);

    clean.prepare (chunkSize, channels, hostRate);
    clean.design();

    // Starts at the cap, so the input counts as having been silent for long until a non-zero
    // sample arrives.
    silentSamples.store (maxSilentSamples, std::memory_order_relaxed);
    resetAudio();
    for (auto& bank : toneBanks)
        bank.live.count = 0;
    prepared = true;
    // Comes after the stages and chunk size are set, since the warm-up lengths are worked out from
    // them.
    updateRate();
    if (rigLoaded)
    {
        publishAlignment();
        rebuildToneSections();
    }
}

void RigPlayer::resetAudio()
{
    // Jumps to the delay already aimed at, so a glide begun before the reset does not go on.
    for (auto& line : alignDelay)
        line.snap (line.targetDelay());
    for (auto& bank : toneBanks)
        bank.reset();
    lastChannels = 0;
    clean.clearPath();
    for (auto* buffers : { &stageBBuffers, &cleanBuffers, &scratch })
        for (auto& buffer : *buffers)
            std::fill (buffer.begin(), buffer.end(), 0.0f);
}

void RigPlayer::runSections (int placement, float** channelData, int numChannels, int numSamples) noexcept
{
    cutFilters.run (placement, channelData, numChannels, numSamples);
}

void RigPlayer::runGlidingSections (int bank, float** channelData, int numSamples) noexcept
{
    toneBanks[bank & 1].process (channelData, numSamples);
}

void RigPlayer::process (float* const* channelData, int numChannels, int numSamples) noexcept
{
    // Counted even when the block is refused below, so freeRetiredAlignments can still make
    // progress.
    audioBlocks.fetch_add (1);
    if (numSamples <= 0 || numChannels < 0 || channelData == nullptr || ! prepared || numChannels > channels)
        return;
    // Channels that have dropped out lose their delay history; otherwise old samples would sound
    // when they return.
    if (numChannels < lastChannels)
    {
        for (int ch = numChannels; ch < lastChannels && ch < 2; ++ch)
            for (int s = 0; s < 2; ++s)
            {
                alignDelay[s].clearChannel (ch);
                if (clean.active)
                    clean.stageLine (s).clearChannel (ch);
            }
    }
    lastChannels = numChannels;
    // The buffers hold one chunk, so longer blocks are cut up: 1100 samples with a chunk of 512
    // run as 512, 512 and 76.
    for (int offset = 0; offset < numSamples; offset += chunkSize)
        processPiece (channelData, numChannels, offset, std::min (chunkSize, numSamples - offset));
}

// Ramps in a straight line from the smoother's old value to its new one, reaching the new one on
// the last sample. The next piece starts there, so no step is heard.
void RigPlayer::applyGain (Smoothed& gain, float target, float* const* buffers, int count, int n) noexcept
{
    const float from = gain.step (target, n, hostRate);
    const float to = gain.value;
    if (from == 1.0f && to == 1.0f)
        return;
    for (int ch = 0; ch < count; ++ch)
        for (int k = 0; k < n; ++k)
            buffers[ch][k] *= from + (float) (k + 1) * (to - from) / (float) n;
}

void RigPlayer::runCleanRing (float* const* work, int n) noexcept
{
    // The clean path is delayed by the larger of the two stage latencies, so it does not run ahead
    // of the slower stage.
    const int latency = std::max (stageA.load()->latencySamples(), stageB.load()->latencySamples());
    const int delay = std::clamp (latency, 0, cleanRingLength - 1);
    for (int ch = 0; ch < channels; ++ch)
    {
        float* ring = cleanRing[(size_t) ch].data();
        float* out = cleanBuffers[(size_t) ch].data();
        int position = cleanRingPosition;
        for (int k = 0; k < n; ++k)
        {
            // Written before it is read, so a delay of 0 returns the current sample. In a ring of
            // 5, position 1 with delay 3 gives -2 and wraps to 3.
            ring[position] = work[ch][k];
            int read = position - delay;
            if (read < 0)
                read += cleanRingLength;
            out[k] = ring[read];
            if (++position == cleanRingLength)
                position = 0;
        }
    }
    // Moved on once after the loop, because every channel has to start from the same position.
    cleanRingPosition = (int) ((cleanRingPosition + (long long) n) % cleanRingLength);
}

void RigPlayer::runToneConvolver (int index, float* const* buffers, int n) noexcept
{
    auto& holder = toneConvolvers[(size_t) index];
    if (! holder.ready || ! holder.engine.ready || holder.engine.channelCount() != channels)
        return;
    holder.engine.process (buffers, buffers, n);
}

// Copies the switch fields as one set. False means the control side was writing at that moment and
// nothing was changed here.
bool RigPlayer::takeSwitchRequest() noexcept
{
    const unsigned before = switchSequence.load (std::memory_order_acquire);
    const int slot = switchSlot.load (std::memory_order_relaxed) & 1;
    const unsigned long long model = switchModel.load (std::memory_order_relaxed);
    const long long warmup = switchWarmup.load (std::memory_order_relaxed);
    const int rawDelay = switchDelay.load (std::memory_order_relaxed);
    // The fence keeps the field reads above from moving past the second look at the sequence
    // number.
    std::atomic_thread_fence (std::memory_order_acquire);
    if ((before & 1) != 0 || switchSequence.load (std::memory_order_relaxed) != before)
        return false; // a newer request is being written: take it whole in the next piece
    const int delay = std::clamp (rawDelay, 0, AlignDelayLine::maxDelay);
    delayApplied[slot] = delay;
    // Snapped, not faded, since the line is about to carry a different model.
    alignDelay[slot].snap (delay);
    if (clean.active)
        clean.restartStage (slot, delay);
    slots.takeSwitch (slot, model, warmup);
    return true;
}

void RigPlayer::releaseSlotLines (int slot) noexcept
{
    alignDelay[slot].snap (alignDelay[slot].targetDelay());
    if (clean.active)
        clean.stageLine (slot).snap (clean.stageLine (slot).targetDelay());
    panel.released[slot].fetch_add (1, std::memory_order_relaxed);
}

// Brings each slot to the published delay: at once where the slot cannot be heard, with a 10 ms
// fade where it can. A message for a model the slot does not hold is left and looked at again in
// the next piece.
void RigPlayer::applyDelayMessages (double oldPosition, double newPosition) noexcept
{
    for (int s = 0; s < 2; ++s)
    {
        const std::uint64_t message = slotDelay[s].load (std::memory_order_relaxed);
        const int delay = (int) (std::uint32_t) (message & 0xffffffffu);
        const unsigned long long model = message >> 32;
        if (delay == delayApplied[s])
            continue;
        const int d = std::clamp (delay, 0, AlignDelayLine::maxDelay);
        // Slot 0 is inaudible at position 1 and slot 1 at position 0. Both ends of the piece must
        // agree, or the jump would fall inside a crossfade.
        const bool silent = s == 0 ? (oldPosition >= 1.0 && newPosition >= 1.0) : (oldPosition <= 0.0 && newPosition <= 0.0);
        if (silent)
        {
            delayApplied[s] = delay;
            alignDelay[s].snap (d);
            if (clean.active)
                clean.stageLine (s).snap (d);
        }
        else if (model != 0 && model == slots.slotId[s])
        {
            delayApplied[s] = delay;
            alignDelay[s].retarget (d, fade10ms);
            if (clean.active)
                clean.stageLine (s).retarget (d, fade10ms);
        }
    }
}

// Runs one chunk through the whole chain, in place on the host buffers. The clean copy is taken
// after the input gain and pre filters but before the tone banks, so it lacks the device's tone.
void RigPlayer::processPiece (float* const* host, int numChannels, int offset, int n) noexcept
{
    float* work[2] = { nullptr, nullptr };
    for (int ch = 0; ch < channels; ++ch)
    {
        if (ch < numChannels)
            work[ch] = host[ch] + offset;
        else
        {
            // The stages were prepared for this many channels, so those the host leaves out are
            // fed with silence from scratch.
            work[ch] = scratch[(size_t) ch].data();
            std::fill (work[ch], work[ch] + n, 0.0f);
        }
    }

    for (int bank = 0; bank < 2; ++bank)
    {
        // Swapping in -1 takes the newest set exactly once; the slot is freed only after the copy.
        const int taken = pendingBank[bank].exchange (-1);
        if (taken >= 0 && taken < 4)
        {
            toneBanks[bank].take (bandSetSlots[bank][taken].set);
            bandSetSlots[bank][taken].busy.store (false, std::memory_order_release);
        }
    }

    const bool picturing = picture.size > 0 && numChannels > 0;
    // The input must be saved now, as the steps below overwrite the same buffer.
    if (picturing)
        std::copy (work[0], work[0] + n, picture.inputCopy.begin());

    applyGain (inputSmooth, inputGain.load (std::memory_order_relaxed), work, channels, n);

    const int version = cutVersion.load (std::memory_order_acquire);
    // Filters are redesigned only after a new version, or once after prepare(), when the rate may
    // have changed but the settings have not.
    if (version != cutVersionDone || cutForce)
    {
        cutVersionDone = version;
        cutForce = false;
        const PlayerCutFilters::Design high { highCut.hz.load (std::memory_order_relaxed), highCut.order.load (std::memory_order_relaxed),
                                              highCut.placement.load (std::memory_order_relaxed) };
        const PlayerCutFilters::Design low { lowCut.hz.load (std::memory_order_relaxed), lowCut.order.load (std::memory_order_relaxed),
                                             lowCut.placement.load (std::memory_order_relaxed) };
        cutFilters.redesign (high, low, hostRate);
    }
    runSections (1, work, numChannels, n);

    runCleanRing (work, n);
    float* cleanPtr[2] = { cleanBuffers[0].data(), channels > 1 ? cleanBuffers[1].data() : nullptr };
    // Taken once and kept, so the clean path and the slots reset in the same piece.
    const bool resetTaken = resetRequest.exchange (false);
    clean.capture (cleanPtr, n, resetTaken);

    runGlidingSections (0, work, n);
    if (! placedFirOff[0].load (std::memory_order_relaxed))
        runToneConvolver (0, work, n);

    applyGain (offsetSmooth, offsetGain.load (std::memory_order_relaxed), work, channels, n);

    // Silence means exactly zero in the host's channels; the scratch channel is not looked at. One
    // other sample sets the count back to 0.
    bool silent = true;
    for (int ch = 0; ch < numChannels && silent; ++ch)
        for (int k = 0; k < n; ++k)
            if (work[ch][k] != 0.0f)
            {
                silent = false;
                break;
            }
    const long long quiet = silentSamples.load (std::memory_order_relaxed);
    silentSamples.store (silent ? std::min (maxSilentSamples, quiet + n) : 0, std::memory_order_relaxed);

    // Reset, failure and switch are handled in this order before decide(), so a model announced
    // after a reset is not wiped by it.
    if (resetTaken)
        slots.reset();
    const int failed = stageResetRequest.exchange (0);
    if (failed == 1 || failed == 2)
        slots.loadFailed (failed - 1);
    // If the switch was being rewritten, the flag is put back and the next piece tries again.
    if (switchReady.exchange (false, std::memory_order_acq_rel) && ! takeSwitchRequest())
        switchReady.store (true, std::memory_order_release);

    const auto decision = slots.decide (slotModel[0].load (std::memory_order_relaxed), slotModel[1].load (std::memory_order_relaxed),
                                        stageMix.load (std::memory_order_relaxed), n);
    for (int s = 0; s < 2; ++s)
        if (decision.releasedNow[s])
            releaseSlotLines (s);
    panel.gateOpen.store (slots.gate > 0.0, std::memory_order_relaxed);
    for (int s = 0; s < 2; ++s)
    {
        panel.slotIds[s].store (slots.slotId[s], std::memory_order_relaxed);
        panel.releasedFlags[s].store (slots.slotReleased[s], std::memory_order_relaxed);
    }

    applyDelayMessages (decision.oldPosition, decision.newPosition);

    panel.position.store ((float) decision.newPosition, std::memory_order_relaxed);
    if (slots.warming (0) || slots.warming (1))
        panel.warming.fetch_add (1, std::memory_order_relaxed);
    const float jump = (float) std::fabs (decision.newPosition - decision.oldPosition);
    if (jump > 0.02f)
    {
        panel.positionJumps.fetch_add (1, std::memory_order_relaxed);
        float largest = panel.largestJump.load (std::memory_order_relaxed);
        // A failed exchange reloads largest, so the loop ends once the stored value is at least
        // this jump.
        while (jump > largest && ! panel.largestJump.compare_exchange_weak (largest, jump, std::memory_order_relaxed))
        {
        }
    }

    // Read after decide(), so a slot released in this piece already stops running here.
    const bool ran[2] = { ! slots.slotReleased[0], ! slots.slotReleased[1] };
    float* stageB2[2] = { stageBBuffers[0].data(), channels > 1 ? stageBBuffers[1].data() : nullptr };
    if (ran[1])
        for (int ch = 0; ch < channels; ++ch)
            std::copy (work[ch], work[ch] + n, stageB2[ch]);
    // With compensation off the gains aim at 1 and still glide there, so switching it does not
    // click.
    const bool comp = levelComp.load (std::memory_order_relaxed);
    if (ran[0])
        applyGain (slotSmooth[0], comp ? slotGain[0].load (std::memory_order_relaxed) : 1.0f, work, channels, n);
    if (ran[1])
        applyGain (slotSmooth[1], comp ? slotGain[1].load (std::memory_order_relaxed) : 1.0f, stageB2, channels, n);

    NamStage* stages[2] = { stageA.load(), stageB.load() };
    float* const* stageBuffers[2] = { work, stageB2 };
    bool produced[2];
    for (int s = 0; s < 2; ++s)
    {
        const auto drainedBefore = stages[s]->drainedSamples();
        // A slot that did not run is still called, with zero channels, and a change in its drained
        // count is what marks it as having produced.
        stages[s]->process (stageBuffers[s], ran[s] ? numChannels : 0, n, true);
        produced[s] = (ran[s] && slots.slotId[s] != 0) || stages[s]->drainedSamples() != drainedBefore;
        if (produced[s])
            panel.produced[s].fetch_add (1, std::memory_order_relaxed);
    }
    if (produced[0] && produced[1])
        panel.bothProduced.fetch_add (1, std::memory_order_relaxed);

    // A waiting request is not overwritten. Model 3 for slot 1 is packed as 7, which nextLoadJob
    // takes apart.
    if (decision.requestSlot >= 0 && pendingRequest.load() == 0)
        pendingRequest.store (decision.requestId * 2 + (unsigned long long) decision.requestSlot);

    const double p0 = decision.oldPosition, p1 = decision.newPosition;
    const double g0 = decision.oldGate, g1 = decision.newGate;
    // When one slot holds the position for the whole piece and the other is not running, its
    // samples go through without mixing arithmetic.
    const bool onlyA = p0 <= 0.0 && p1 <= 0.0 && ! ran[1];
    const bool onlyB = p0 >= 1.0 && p1 >= 1.0 && ! ran[0];
    const bool gating = g0 < 1.0 || g1 < 1.0;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* a = work[ch];
        float* b = stageB2[ch];
        if (ch < 2)
        {
            if (ran[0])
                alignDelay[0].process (ch, a, n);
            if (ran[1])
                alignDelay[1].process (ch, b, n);
        }
        for (int k = 0; k < n; ++k)
        {
            const float outA = ran[0] ? a[k] : 0.0f;
            const float outB = ran[1] ? b[k] : 0.0f;
            float y;
            if (onlyA)
                y = outA;
            else if (onlyB)
                y = outB;
            else
            {
                // Position is the weight of slot 1, ramped per sample. From 0 to 0.5 over 4
                // samples it takes 0.125, 0.25, 0.375 and 0.5.
                const float p = (float) (p0 + (k + 1) * (p1 - p0) / n);
                y = (1.0f - p) * outA + p * outB;
            }
            if (gating)
                y *= (float) (g0 + (k + 1) * (g1 - g0) / n);
            a[k] = y;
        }
    }
    // Advanced once per piece, outside the channel loop, and also for a slot that did not run.
    for (auto& line : alignDelay)
        line.advance (n);

    tonewell::dsp::DeviceMatch::Stages matchFacts;
    matchFacts.table = alignmentLive.load (std::memory_order_acquire);
    for (int s = 0; s < 2; ++s)
    {
        matchFacts.modelId[s] = slots.slotId[s];
        matchFacts.ran[s] = ran[s];
    }
    // The clean path gets the same positions and gates as the mix above, so it can follow the same
    // crossfade.
    matchFacts.oldPosition = p0;
    matchFacts.newPosition = p1;
    matchFacts.oldGate = g0;
    matchFacts.newGate = g1;
    clean.matchStages (matchFacts, n);

    runGlidingSections (1, work, n);
    if (! placedFirOff[1].load (std::memory_order_relaxed))
        runToneConvolver (1, work, n);

    if (parallelOn.load (std::memory_order_relaxed))
    {
        if (! parallelFirOff.load (std::memory_order_relaxed))
            runToneConvolver (2, cleanPtr, n);
        // Both smoothers move only while the parallel path is on; switched off, they keep their
        // value until it returns.
        const float parallelFrom = parallelSmooth[0].step (parallelGains[0].load (std::memory_order_relaxed), n, hostRate);
        const float deviceFrom = parallelSmooth[1].step (parallelGains[1].load (std::memory_order_relaxed), n, hostRate);
        const float parallelTo = parallelSmooth[0].value, deviceTo = parallelSmooth[1].value;
        for (int ch = 0; ch < channels; ++ch)
            for (int k = 0; k < n; ++k)
            {
                const float t = (float) (k + 1) / (float) n;
                const float wDevice = deviceFrom + t * (deviceTo - deviceFrom);
                const float wParallel = parallelFrom + t * (parallelTo - parallelFrom);
                work[ch][k] = wDevice * work[ch][k] + wParallel * cleanPtr[ch][k];
            }
    }

    // The clean blend comes before the post filters and the output gain, so both act on the
    // mixture as well.
    clean.blend (work, numChannels, n);
    runSections (2, work, numChannels, n);
    applyGain (outputSmooth, outputGain.load (std::memory_order_relaxed), work, channels, n);

    if (picturing)
    {
        const auto ringSize = (std::uint64_t) picture.inputRing.size();
        // Announces the end of the range about to be written before touching the rings, while end
        // follows after the last sample. The two counters differ while writing is under way, which
        // lets a reader notice it.
        picture.start.store (picture.total + (std::uint64_t) n, std::memory_order_release);
        for (int k = 0; k < n; ++k)
        {
            const auto at = (std::size_t) ((picture.total + (std::uint64_t) k) % ringSize);
            picture.inputRing[at] = picture.inputCopy[(size_t) k];
            picture.outputRing[at] = work[0][k];
        }
        picture.total += (std::uint64_t) n;
        picture.end.store (picture.total, std::memory_order_release);
    }
}
} // namespace vardo::rigplayer
