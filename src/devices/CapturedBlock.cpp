#include "CapturedBlock.h"

#include "CleanMatchSearch.h"
#include "NamStage.h"

#include <algorithm>
#include <cmath>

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

void CapturedBlock::clearRig()
{
    rig.reset();
    matches = Matches {};
}

void CapturedBlock::select (int packIndex)
{
    selectedIndex = packIndex;
    if (packs.isEmpty())
    {
        selectedName = {};
        pack.reset();
        ++generation;
        fitQueue.clear();
        clearRig();
        return;
    }

    const auto& chosen = (packIndex >= 0 && packIndex < packs.size()) ? packs.getReference (packIndex)
                                                                       : packs.getReference (0);
    selectedName = chosen.title.isNotEmpty() ? chosen.title : chosen.name;
    auto shared = std::make_shared<const Pack> (chosen);

    clearRig();
    const auto& chain = shared->rigFile.chain;
    const auto nam = std::find_if (chain.begin(), chain.end(), [] (const auto& r) { return r.kind == RigKind::Nam; });
    if (nam != chain.end() && ! nam->captures.captures.empty())
    {
        rig = *nam;
        matches = Matches::fromCaptures (rig->captures);
    }

    pack = std::move (shared);
    ++generation;
    rebuildChain();
}

void CapturedBlock::rebuildChain()
{
    fitQueue.clear();
    cleanMatches.clear();
    rigMatches.clear();
    if (! chainBuilt || pack == nullptr || ! rig)
        return;

    const auto& captures = rig->captures.captures;
    rigMatches = Matches::fromCaptures (rig->captures).cleanMatches;
    const auto unstated = [this] (const vardo::rigplayer::Capture& c)
    { return ! c.file.empty() && rigMatches.count (c.file) == 0; };
    if (std::none_of (captures.begin(), captures.end(), unstated))
        return;

    fitKey = cacheKeyOf (*pack);
    if (const auto cached = fitCache.find (fitKey); cached != fitCache.end())
    {
        if (! cached->second.empty())
            applyDelays (cached->second);
        return;
    }

    for (const auto& capture : captures)
    {
        if (! unstated (capture))
            continue;
        const bool queued = std::any_of (fitQueue.begin(), fitQueue.end(), [&] (const FitAsk& ask)
                                         { return ask.captures.captures.front().file == capture.file; });
        if (queued)
            continue;
        FitAsk ask;
        ask.pack = pack;
        ask.captures = rig->captures;
        ask.captures.captures = { capture };
        ask.inputDb = rig->inputDb;
        ask.matches = matches;
        fitQueue.push_back (std::move (ask));
    }
}

void CapturedBlock::applyDelays (const MatchMap& measured)
{
    Matches m = matches;
    m.cleanMatches = rigMatches;
    for (const auto& [file, match] : measured)
        m.cleanMatches.emplace (file, match); // stated matches win
    matches = std::move (m);
}

void CapturedBlock::acceptFits (int generationOfAsk, MatchMap results)
{
    if (generationOfAsk != generation)
        return;
    for (auto& [file, match] : results)
        cleanMatches[file] = match;
    if (! results.empty())
        applyDelays (cleanMatches);
    if (fitQueue.empty() && ! fitRunning)
        fitCache[fitKey] = cleanMatches;
    if (onFitsDone)
        onFitsDone();
}

void CapturedBlock::serveFit (juce::ThreadPool* pool)
{
    if (pool == nullptr || fitRunning || fitQueue.empty())
        return;
    auto ask = std::make_shared<FitAsk> (std::move (fitQueue.front()));
    fitQueue.erase (fitQueue.begin());
    const int gen = generation;
    fitRunning = true;

    std::weak_ptr<int> token = alive;
    pool->addJob ([this, token, ask, gen]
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
                      postFitResult (this, token, gen, std::move (results));
                  });
}

void CapturedBlock::postFitResult (CapturedBlock* self, std::weak_ptr<int> token, int gen, MatchMap results)
{
    // Runs on the pool thread: `self` is only used on the message thread, once the token
    // shows the block still exists (the block is destroyed on the message thread too).
    auto shared = std::make_shared<MatchMap> (std::move (results));
    juce::MessageManager::callAsync ([self, token, gen, shared]
                                     {
                                         if (token.lock() == nullptr)
                                             return;
                                         self->fitRunning = false;
                                         self->acceptFits (gen, std::move (*shared));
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
        const double amplitude = 0.1 * std::pow (10.0, (capture.inputDb + ask.inputDb) / 20.0);
        if (const auto match = fitFile (bytes, amplitude, m, capture.file))
            results[capture.file] = *match;
    }
    return results;
}
} // namespace tonewell::core
