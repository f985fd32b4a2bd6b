/*
 * Loads a chosen pack's capture rig into a player, exposes its selectors and measures the delay,
 * polarity and all-pass match of captures for which the rig states none. select fills the player
 * and rebuildChain queues the measurements; pump and serveFit then each start at most one pool job
 * per call. Results come back through the message thread to handBack and acceptFits. The alive
 * token guards against a block that has gone, and generation against fits for an earlier
 * selection, so both must be checked before a fit is used.
 */
#include "CapturedBlock.h"

#include "CleanMatchSearch.h"
#include "NamStage.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <mutex>

namespace tonewell::core
{
using vardo::rigplayer::CaptureSet;
using vardo::rigplayer::CleanMatch;
using vardo::rigplayer::CleanMatchSearch;
using Matches = vardo::rigplayer::RigMatches;
using vardo::rigplayer::RigKind;

namespace
{
constexpr double measuringRate = 48000.0;
constexpr int measuringBlock = 512;

using Reader = std::function<std::vector<std::byte> (const std::string&)>;

// The reader shares ownership of the pack, so it can be used after the block has selected another
// one.
Reader packReader (std::shared_ptr<const CapturedBlock::Pack> pack)
{
    return [pack] (const std::string& file)
    {
        const auto block = device::DeviceLibrary::readPackFile (*pack, juce::String::fromUTF8 (file.c_str()));
        const auto* first = static_cast<const std::byte*> (block.getData());
        return std::vector<std::byte> (first, first + block.getSize());
    };
}

// The prior lag of a file: its input lag, else its lag, else 0, at the measuring rate.
int priorLagOf (const Matches& m, const std::string& file, double fs)
{
    double value = 0.0;
    if (const auto it = m.inputLags.find (file); it != m.inputLags.end())
        value = it->second;
    else if (const auto lag = m.lags.find (file); lag != m.lags.end())
        value = lag->second;
    return CleanMatchSearch::priorLag (value, m.lagRate, fs);
}

bool describedInverted (const Matches& m, const std::string& file)
{
    const auto it = m.invertedCaptures.find (file);
    return it != m.invertedCaptures.end() && it->second;
}

// Measures one model file; nothing when it cannot be loaded, played or fitted.
std::optional<CleanMatch> fitFile (const std::vector<std::byte>& bytes, double amplitude, const Matches& m,
                                   const std::string& file)
{
    vardo::nam::NamStage first, second;
    first.prepare (measuringRate, measuringBlock);
    if (! first.loadModelFromMemory (bytes.data(), bytes.size(), 0.0f))
        return std::nullopt;
    // The model's own rate is known only after a load. A difference above 0.5 Hz from the
    // measuring rate calls for a second stage prepared at that rate, so the measurement runs with
    // no rate mismatch between stage and model.
    double fs = first.modelSampleRate();
    if (! (fs > 0.0))
        fs = measuringRate;
    auto* stage = &first;
    if (std::abs (fs - measuringRate) > 0.5)
    {
        second.prepare (fs, measuringBlock);
        if (! second.loadModelFromMemory (bytes.data(), bytes.size(), 0.0f))
            return std::nullopt;
        stage = &second;
    }

    const auto response = CleanMatchSearch::measure (fs, amplitude, [stage] (float* samples, int count)
                                                     {
                                                         float* channels[] = { samples };
                                                         return stage->process (channels, 1, count, false);
                                                     });
    if (! response)
        return std::nullopt;
    const auto fit = CleanMatchSearch::search (*response, fs, priorLagOf (m, file, fs), describedInverted (m, file));
    if (! fit)
        return std::nullopt;
    CleanMatch match;
    match.lagSamples = fit->lagSamples;
    match.inverted = fit->inverted;
    match.allpassHz[0] = fit->allpassHz[0];
    match.allpassHz[1] = fit->allpassHz[1];
    match.sampleRate = fit->sampleRate;
    return match;
}

// Loose captures always carry a modification time of 0 in the library; the key then
// takes the file's own time and size, so a replaced file is measured again.
juce::String cacheKeyOf (const CapturedBlock::Pack& pack)
{
    auto key = pack.path.getFullPathName() + "|" + juce::String (pack.modified);
    if (pack.isLoose)
        key << "|" << juce::String (pack.path.getLastModificationTime().toMilliseconds()) << "|"
            << juce::String (pack.path.getSize());
    return key;
}
} // namespace

CapturedBlock::CapturedBlock() = default;

CapturedBlock::~CapturedBlock()
{
    // Jobs and messages hold only weak copies of the token: they see the block gone.
    alive.reset();
}

juce::String CapturedBlock::selParamId (const char* prefix, int index)
{
    return juce::String (prefix) + "_sel" + juce::String (index + 1);
}

namespace
{
float levelGain (double db)
{
    // Levels within 0.0005 dB of zero give exactly 1; -20 dB gives 0.1.
    return std::abs (db) < 0.0005 ? 1.0f : static_cast<float> (std::pow (10.0, db / 20.0));
}

// The sweep control: the first gain control with steps and a numeric value.
const vardo::rigplayer::Control* sweepControlOf (const CaptureSet& set)
{
    for (const auto& control : set.controls)
    {
        if (control.role != vardo::rigplayer::ControlRole::Gain || control.sweep <= 0)
            continue;
        int number = 0;
        for (const auto& value : control.values)
            if (vardo::rigplayer::numberOfText (value, number))
                return &control;
    }
    return nullptr;
}
} // namespace

// Expects a freshly cleared player, as select provides. The rig is stored first because later
// steps read it back from the player, and rigLoaded is set only once controls, sections, blends
// and matches are filled.
void CapturedBlock::loadRig (const vardo::rigplayer::Rig& rig, vardo::rigplayer::RigPlayer::Reader reader)
{
    auto& p = player;
    p.rig = rig;
    p.inputGain.store (levelGain (rig.inputDb), std::memory_order_relaxed);
    p.outputGain.store (levelGain (rig.outputDb), std::memory_order_relaxed);
    p.setupCutFilters();
    p.reader = std::move (reader);
    p.collectModelFiles();

    const auto& set = p.rig.captures;
    p.controlValues.clear();
    for (const auto& control : set.controls)
        p.controlValues[control.name] = vardo::rigplayer::offLabelOf (control);
    if (const auto* sweep = sweepControlOf (set))
    {
        int number = 0;
        p.sweepName = sweep->name;
        p.sweepSteps = sweep->sweep;
        // The sweep starts at the number in its start label, so a label of "5" gives position 5.
        p.sweepPosition = vardo::rigplayer::numberOfText (p.controlValues[sweep->name], number) ? number : 0;
    }
    const auto pair = vardo::rigplayer::RigPlayer::findCapturePair (set, p.controlValues, p.sweepName, p.sweepPosition,
                                                                    p.pickCenter, p.pickSmoothing, p.overrunDbPerStep);
    // When no capture fits the start values, chooseCapture is tried with one control after another
    // until it returns a capture.
    if (pair.captureA < 0)
        for (const auto& control : set.controls)
            if (vardo::rigplayer::RigPlayer::chooseCapture (set, p.controlValues, control.name,
                                                            p.controlValues[control.name])
                != nullptr)
                break;

    for (const auto& section : p.effectiveSections())
        p.sectionValues[section.name] = section.defaultValue.empty() ? section.reference : section.defaultValue;
    for (const auto& blend : p.rig.blends)
        p.blendValues[blend.name] = blend.defaultValue.empty() ? blend.reference : blend.defaultValue;
    p.matches = Matches::fromCaptures (set);
    // NaN equals nothing, itself included, so a comparison with a real rate cannot match an entry
    // that has not been filled.
    p.fileRates.assign (p.modelFiles.size(), std::numeric_limits<double>::quiet_NaN());
    // A rig without an id takes a key from the load counter, for example load:7, so that it
    // differs from a rig key.
    p.loadKey = set.rigId.empty() ? "load:" + std::to_string (p.loadCounter) : "rig:" + set.rigId;
    p.adoptMatches (p.matches, true);
    p.publishAlignment();
    p.rigLoaded = true;
    if (p.prepared)
        p.rebuildToneSections();
    p.update();
}

void CapturedBlock::select (int packIndex)
{
    // selectedIndex keeps the number asked for, even where the lookup below falls back to the
    // first pack.
    selectedIndex = packIndex;
    if (packs.isEmpty() || packIndex == noPack)
    {
        selectedName = {};
        pack.reset();
        // A fit already on the pool thread cannot be called back; the new number makes acceptFits
        // discard its result.
        ++generation;
        fitQueue.clear();
        player.clear();
        hasNativeTone = player.hasNativeTone();
        nativeToneShown.store (hasNativeTone, std::memory_order_relaxed);
        forgetAppliedLevels();
        lastSelector[0] = lastSelector[1] = -1;
        return;
    }

    const auto& chosen = (packIndex >= 0 && packIndex < packs.size()) ? packs.getReference (packIndex)
                                                                       : packs.getReference (0);
    selectedName = chosen.title.isNotEmpty() ? chosen.title : chosen.name;
    // Queued fits and pool jobs hold this copy, so a later change to packs does not reach them.
    auto shared = std::make_shared<const Pack> (chosen);

    const auto& chain = shared->rigFile.chain;
    const auto nam = std::find_if (chain.begin(), chain.end(), [] (const auto& r) { return r.kind == RigKind::Nam; });
    player.clear();
    if (nam != chain.end() && ! nam->captures.captures.empty())
        loadRig (*nam, packReader (shared));
    // With the centre at 0.5, smoothing 1 blends evenly between neighbouring captures and 0
    // switches halfway. loadRig has already run update, so it runs again to use these values.
    player.pickCenter = 0.5;
    player.pickSmoothing = lastSmooth ? 1.0 : 0.0;
    if (player.rigLoaded)
        player.update();

    // pack must be set before rebuildChain, which returns early without it and gives it to each
    // queued fit.
    pack = std::move (shared);
    ++generation;
    rebuildChain();
    if (sectionsAtReference)
        reapplySections();
    // The new rig gets every control on the next state push.
    forgetAppliedLevels();
    lastSelector[0] = lastSelector[1] = -1;
    hasNativeTone = player.hasNativeTone();
    nativeToneShown.store (hasNativeTone, std::memory_order_relaxed);
}

void CapturedBlock::reapplySections()
{
    // Overrides the section defaults that loadRig put in place.
    for (const auto& section : player.effectiveSections())
        player.setControlLabel (section.name, section.reference);
}

void CapturedBlock::collectGarbage()
{
    for (auto& stage : player.heldStages)
        stage.collectGarbage();
    player.freeRetiredAlignments();
    for (auto& convolver : player.toneConvolvers)
        convolver.commitPending();
}

void CapturedBlock::forgetAppliedLevels() noexcept
{
    lastGain = -1.0f;
    std::fill (std::begin (lastMeasure), std::end (lastMeasure), -1.0f);
}

void CapturedBlock::rebuildChain()
{
    fitQueue.clear();
    cleanMatches.clear();
    rigMatches.clear();
    if (! chainBuilt || pack == nullptr || ! player.rigLoaded)
        return;

    const auto& captures = player.rig.captures.captures;
    rigMatches = Matches::fromCaptures (player.rig.captures).cleanMatches;
    // A file needs measuring when the rig states no match for it. Captures without a file have
    // nothing to measure.
    const auto unstated = [this] (const vardo::rigplayer::Capture& c)
    { return ! c.file.empty() && rigMatches.count (c.file) == 0; };
    if (std::none_of (captures.begin(), captures.end(), unstated))
        return;

    fitKey = cacheKeyOf (*pack);
    if (const auto cached = fitCache.find (fitKey); cached != fitCache.end())
    {
        // An empty entry still counts as a hit: the pack was measured before and gave no usable
        // match, so nothing is queued again.
        if (! cached->second.empty())
            applyDelays (cached->second);
        return;
    }

    for (const auto& capture : captures)
    {
        if (! unstated (capture))
            continue;
        // Each ask carries exactly one capture, which makes front() valid here. Captures that
        // share a file are measured once, at the input level of the first.
        const bool queued = std::any_of (fitQueue.begin(), fitQueue.end(), [&] (const FitAsk& ask)
                                         { return ask.captures.captures.front().file == capture.file; });
        if (queued)
            continue;
        // The ask holds its own copies, so the pool thread does not read the player while the
        // message thread changes it.
        FitAsk ask;
        ask.pack = pack;
        ask.captures = player.rig.captures;
        ask.captures.captures = { capture };
        ask.inputDb = player.rig.inputDb;
        ask.matches = player.matches;
        fitQueue.push_back (std::move (ask));
    }
}

void CapturedBlock::applyDelays (const MatchMap& measured)
{
    // Rebuilds the clean matches from the rig's own each time and adds the measured ones. emplace
    // leaves an existing key alone, which is how a stated match stays in force.
    Matches m = player.matches;
    m.cleanMatches = rigMatches;
    for (const auto& [file, match] : measured)
        m.cleanMatches.emplace (file, match); // stated matches win
    player.adoptMatches (m, false);
    player.matches = std::move (m);
    if (player.rigLoaded)
        player.writeSlotDelays();
    player.publishAlignment();
}

namespace
{
// Why a load ended without a model, in plain words; empty when it has one.
std::string loadProblem (const vardo::rigplayer::RigPlayer::Loaded& loaded)
{
    if (loaded.prepared != nullptr)
        return {};
    if (loaded.modelBytes == nullptr || loaded.modelBytes->empty())
        return "The device pack has no readable capture of that name.";
    std::string failure;
    // Runs the preparation a second time just for its failure text; the prepared model is not
    // kept. This happens in the pool job, so the message thread does not wait for it.
    vardo::nam::NamStage::prepareModel (loaded.modelBytes, loaded.rate, loaded.maxBlock, 0.0f, loaded.channels,
                                        vardo::nam::NamStage::Warm::Light, &failure);
    return failure.empty() ? std::string ("It is not a capture that can be played.") : failure;
}
} // namespace

namespace
{
// Message thread: runs a hand-back through the owner's runner, if it gave one.
void runHandBack (const CapturedBlock::HandBackRunner& runner, const std::function<void()>& work)
{
    if (runner)
        runner (work);
    else
        work();
}
} // namespace

void CapturedBlock::pump (juce::ThreadPool* pool)
{
    // Tested before nextLoadJob so that no job is taken from the player without a pool to run it.
    if (pool == nullptr)
        return;
    auto next = player.nextLoadJob();
    if (! next)
        return;
    // Pool jobs are stored in a std::function, which must be copyable; the shared pointer allows
    // that without copying the job.
    auto job = std::make_shared<vardo::rigplayer::RigPlayer::LoadJob> (std::move (*next));
    std::weak_ptr<int> token = alive;
    CapturedBlock* self = this;
    pool->addJob ([self, token, runner = handBackRunner, job]
                  {
                      // The pool thread touches only the job; the player takes the result
                      // on the message thread, while the block still exists.
                      auto loaded = std::make_shared<vardo::rigplayer::RigPlayer::Loaded> (
                          vardo::rigplayer::RigPlayer::prepareLoad (std::move (*job)));
                      auto problem = std::make_shared<std::string> (loadProblem (*loaded));
                      juce::MessageManager::callAsync ([self, token, runner, loaded, problem]
                                                       {
                                                           runHandBack (runner, [&]
                                                                        {
                                                                            // self is a raw pointer and may be used only after
                                                                            // this test. It is made here, at the moment of use,
                                                                            // because the block may be destroyed while the job
                                                                            // runs or the message waits.
                                                                            if (const auto held = token.lock())
                                                                                self->handBack (std::move (*loaded), *problem);
                                                                        });
                                                       });
                  });
}

void CapturedBlock::handBack (vardo::rigplayer::RigPlayer::Loaded loaded, const std::string& problem)
{
    // Taken before installLoaded, since loaded is moved away there. A load whose generation no
    // longer equals the counter is outdated, and its failure is not reported.
    const bool current = loaded.generation == player.loadCounter && player.rigLoaded;
    const auto file = juce::String::fromUTF8 (loaded.name.c_str());
    const auto switchesBefore = player.switchSequence.load();
    {
        // Without a playerLock the guard stays empty. The scope ends before the callbacks, so they
        // run without this lock held.
        std::unique_lock<std::mutex> hold;
        if (playerLock != nullptr)
            hold = std::unique_lock<std::mutex> (*playerLock);
        player.installLoaded (std::move (loaded));
    }
    // A changed switchSequence is the sign that the player accepted the model.
    const bool taken = player.switchSequence.load() != switchesBefore;
    if (current && ! taken && onLoadFailed)
        onLoadFailed (file, problem.empty() ? juce::String ("It cannot run at this sample rate and block size.")
                                            : juce::String::fromUTF8 (problem.c_str()));
    // Called after failed and outdated loads as well.
    if (onLoadsDone)
        onLoadsDone();
}

juce::Array<CapturedBlock::SelectorChoice> CapturedBlock::selectorChoices() const
{
    juce::Array<SelectorChoice> choices;
    if (! player.rigLoaded)
        return choices;
    for (const auto& control : player.rig.captures.controls)
    {
        // Gain controls are left out, and so are controls with fewer than two values, which offer
        // no choice.
        if (control.role == vardo::rigplayer::ControlRole::Gain || control.values.size() < 2)
            continue;
        SelectorChoice choice;
        choice.name = juce::String::fromUTF8 (control.name.c_str());
        const auto start = vardo::rigplayer::offLabelOf (control);
        bool found = false;
        for (std::size_t i = 0; i < control.values.size(); ++i)
        {
            choice.values.add (juce::String::fromUTF8 (control.values[i].c_str()));
            // The first equal value wins: Off, On, Off with start value Off gives index 0.
            if (! found && control.values[i] == start)
            {
                choice.current = static_cast<int> (i);
                found = true;
            }
        }
        choices.add (choice);
    }
    return choices;
}


void CapturedBlock::acceptFits (int generationOfAsk, MatchMap results)
{
    if (generationOfAsk != generation)
        return;
    // Results arrive one file at a time, so they are gathered here; applyDelays starts again from
    // the stated matches and needs the whole set.
    for (auto& [file, match] : results)
        cleanMatches[file] = match;
    if (! results.empty())
        applyDelays (cleanMatches);
    // Cached only after the last fit, because a partial map would be taken as complete on the next
    // selection of this pack. An empty map is stored too.
    if (fitQueue.empty() && ! fitRunning)
        fitCache[fitKey] = cleanMatches;
    if (onFitsDone)
        onFitsDone();
}

void CapturedBlock::serveFit (juce::ThreadPool* pool)
{
    // One fit at a time: the flag is set before the job is added and cleared in postFitResult.
    if (pool == nullptr || fitRunning || fitQueue.empty())
        return;
    auto ask = std::make_shared<FitAsk> (std::move (fitQueue.front()));
    fitQueue.erase (fitQueue.begin());
    // Copied now, because generation may change while the job runs.
    const int gen = generation;
    fitRunning = true;

    std::weak_ptr<int> token = alive;
    pool->addJob ([this, token, runner = handBackRunner, ask, gen]
                  {
                      MatchMap results;
                      try
                      {
                          results = fitOne (*ask);
                      }
                      catch (...)
                      {
                          // A failed measurement leaves the captures uncorrected; an
                          // exception must not end the program from a pool thread.
                          results.clear();
                      }
                      postFitResult (this, token, runner, gen, std::move (results));
                  });
}

void CapturedBlock::postFitResult (CapturedBlock* self, std::weak_ptr<int> token, HandBackRunner runner, int gen,
                                   MatchMap results)
{
    // Runs on the pool thread: `self` is only used on the message thread, through the
    // owner's runner and once the token shows the block still exists.
    auto shared = std::make_shared<MatchMap> (std::move (results));
    juce::MessageManager::callAsync ([self, token, runner, gen, shared]
                                     {
                                         runHandBack (runner, [&]
                                                      {
                                                          const auto held = token.lock();
                                                          if (held == nullptr)
                                                              return;
                                                          // Cleared before acceptFits, which tests it to see
                                                          // whether the last fit is in. It is also cleared for
                                                          // an outdated result, or no fit could start after a
                                                          // new selection.
                                                          self->fitRunning = false;
                                                          self->acceptFits (gen, std::move (*shared));
                                                      });
                                     });
}

CapturedBlock::MatchMap CapturedBlock::fitOne (const FitAsk& ask)
{
    MatchMap results;
    if (ask.pack == nullptr)
        return results;
    Matches m = ask.matches;
    m.cleanMatches.clear();
    const auto reader = packReader (ask.pack);
    std::vector<std::string> handled;

    for (const auto& capture : ask.captures.captures)
    {
        if (capture.file.empty() || std::find (handled.begin(), handled.end(), capture.file) != handled.end())
            continue;
        handled.push_back (capture.file);
        const auto bytes = reader (capture.file);
        if (bytes.empty())
            continue;
        // The test level is 0.1 at 0 dB. A capture level of 14 dB and a rig level of 6 dB add up
        // to 20 dB, which gives 1.0.
        const double amplitude = 0.1 * std::pow (10.0, (capture.inputDb + ask.inputDb) / 20.0);
        if (const auto match = fitFile (bytes, amplitude, m, capture.file))
            results[capture.file] = *match;
    }
    return results;
}
} // namespace tonewell::core
