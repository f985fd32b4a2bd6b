#include "ValidatorSequence.h"

#include "HostedEditor.h"
#include "HostedPlugin.h"
#include "RawVst3Instance.h"

#include "AllocationCounter.h"
#include "LockCounter.h"

#include <gtest/gtest.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace hosted
{
namespace
{
using tonewell::test::AllocationCounter;
using tonewell::test::LockCounter;

// No setting near its default makes a guitar this loud; a stray pointer's garbage or an
// unset sample does. With every control at an end of its range the gains stack (+37 dBFS
// was seen, the limiter off), but not to this.
constexpr float saneLimit = 64.0f;
constexpr float saneLimitAtExtremes = 1024.0f;
constexpr int channels = 2;
constexpr int preparedBlock = 512;
constexpr int longestBlock = 8192;

float guitarLike (std::int64_t t, double rate)
{
    constexpr double pi = 3.14159265358979323846;
    const double u = (double) t / rate;
    return (float) (0.2 * std::sin (2.0 * pi * 220.0 * u) + 0.1 * std::sin (2.0 * pi * 660.0 * u + 1.0)
                    + 0.05 * std::sin (2.0 * pi * 1980.0 * u + 2.0));
}

// The host's audio thread: one thread for the whole sequence, as a host keeps its own,
// running the jobs handed to it one after the other.
class HostAudioThread
{
public:
    HostAudioThread() : thread ([this] { serve(); }) {}

    ~HostAudioThread()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }

    // Runs `job` there while this (the message) thread dispatches and, when given, runs
    // `onMessageThread` between dispatches.
    void run (const std::function<void()>& job, const std::function<void()>& onMessageThread)
    {
        std::atomic<bool> done { false };
        {
            const std::lock_guard<std::mutex> lock (mutex);
            pending = [&] {
                job();
                done = true;
            };
        }
        wake.notify_all();
        while (! done)
        {
            if (onMessageThread)
                onMessageThread();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
    }

private:
    void serve()
    {
        for (;;)
        {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock (mutex);
                wake.wait (lock, [this] { return stopping || pending != nullptr; });
                if (stopping)
                    return;
                job = std::move (pending);
                pending = nullptr;
            }
            job();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::function<void()> pending;
    bool stopping = false;
    std::thread thread;
};

void onAudioThread (const std::function<void()>& blocks, const std::function<void()>& onMessageThread = {})
{
    static HostAudioThread audioThread;
    audioThread.run (blocks, onMessageThread);
}

bool isBypass (juce::AudioProcessorParameter& parameter)
{
    return parameter.getName (32).equalsIgnoreCase ("bypass");
}

// A block's switch: two steps, and not one that takes the sound away (bypass, mute, tuner).
bool isBlockSwitch (juce::AudioProcessorParameter& parameter)
{
    const auto name = parameter.getName (32);
    return parameter.getNumSteps() == 2 && ! isBypass (parameter) && ! name.containsIgnoreCase ("mute") && ! name.containsIgnoreCase ("tuner");
}

// The controllers JUCE's VST3 wrapper shows as parameters: MIDI, not the plug-in's state.
bool isMidiController (juce::AudioProcessorParameter& parameter)
{
    return parameter.getName (32).startsWith ("MIDI CC ");
}

// What automation leaves alone: the bypass, the tuner, the choices of a device or a
// response this machine may not have, and the MIDI controllers.
bool automated (juce::AudioProcessorParameter& parameter)
{
    const auto name = parameter.getName (32);
    return ! isBypass (parameter) && ! isMidiController (parameter) && ! name.containsIgnoreCase ("tuner") && ! name.containsIgnoreCase ("device") && ! name.contains ("IR")
           && ! name.containsIgnoreCase ("select");
}

// One hosted instance and the blocks a host gives it: every block is checked for sane
// samples, and the heap calls and locks inside the host's process call are counted.
class Session
{
public:
    Session (juce::AudioPluginInstance& pluginIn, HostedFormat formatIn) : plugin (pluginIn), format (formatIn)
    {
        storage.setSize (channels, longestBlock);
    }

    void prepare (double rate, int block, bool offline = false)
    {
        plugin.releaseResources();
        plugin.setNonRealtime (offline);
        plugin.setRateAndBufferSizeDetails (rate, block);
        plugin.prepareToPlay (rate, block);
        sampleRate = rate;
        // Once prepared: JUCE's LV2 host drops a control port value set before it prepares.
        switchEveryBlockOn();
    }

    void switchEveryBlockOn()
    {
        for (auto* parameter : plugin.getParameters())
            if (isBlockSwitch (*parameter))
                parameter->setValueNotifyingHost (1.0f);
    }

    // One block of `n` samples from `input` (a function of the sample's time); returns its
    // output's mean square on the first channel. Audio thread.
    template <typename Input>
    double block (const char* step, int n, Input&& input)
    {
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                storage.setSample (ch, i, input (time + i));
        juce::AudioBuffer<float> buffer (storage.getArrayOfWritePointers(), channels, n);
        std::size_t allocations = 0, locks = 0;
        {
            const LockCounter lockCounter;
            const AllocationCounter allocationCounter;
            plugin.processBlock (buffer, midi);
            allocations = allocationCounter.allocations();
            locks = lockCounter.locks();
        }
        midi.clear();
        time += n;
        if (warmingUp)
            allocations = locks = 0;
        heapCalls += allocations;
        lockCalls += locks;
        if (allocations > 0 && firstHeapStep.empty())
            firstHeapStep = step;
        double square = 0.0;
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const float y = buffer.getSample (ch, i);
                if (! (std::abs (y) < limit) && firstFault.empty())
                    firstFault = std::string (step) + ": sample " + std::to_string (i) + " of a block of " + std::to_string (n) + ", channel "
                                 + std::to_string (ch) + " is " + std::to_string (y);
                if (ch == 0)
                    square += (double) y * y;
            }
        return square / juce::jmax (1, n);
    }

    // The first blocks of the plug-in on the host's audio thread, not counted: the C library
    // allocates a loaded library's thread-local storage for a thread when the thread first
    // touches it (JUCE's VST3 wrapper does, in its first parameter change), once per thread.
    void warmUp()
    {
        prepare (48000.0, preparedBlock);
        juce::AudioProcessorParameter* moved = nullptr;
        for (auto* parameter : plugin.getParameters())
            if (moved == nullptr && automated (*parameter))
                moved = parameter;
        warmingUp = true;
        onAudioThread ([&] {
            const auto value = moved != nullptr ? moved->getValue() : 0.0f;
            for (const float v : { 1.0f - value, value })
            {
                if (moved != nullptr)
                    moved->setValue (v);
                signalBlock ("warming up", preparedBlock);
            }
        });
        warmingUp = false;
    }

    double signalBlock (const char* step, int n)
    {
        return block (step, n, [this] (std::int64_t t) { return guitarLike (t, sampleRate); });
    }

    // Mean square of the first output channel over the next quarter second of signal.
    double quarterSecond (const char* step, bool paced)
    {
        const int blocks = juce::jmax (1, (int) (sampleRate / 4 / preparedBlock));
        double sum = 0.0;
        for (int b = 0; b < blocks; ++b)
        {
            sum += signalBlock (step, preparedBlock);
            if (paced)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        return sum / blocks;
    }

    // Every failure seen in the blocks so far, heap calls in the host's process call
    // among them, with the editor open too.
    void expectClean (const char* what)
    {
        EXPECT_TRUE (firstFault.empty()) << what << ": " << firstFault;
        EXPECT_EQ (heapCalls, 0u) << what << ": the host's process call made " << heapCalls << " heap calls, the first in \"" << firstHeapStep
                              << "\"";
        std::printf ("[ audio    ] %s: %lld samples, %zu heap calls, %zu locks in the process call\n", what, (long long) time, heapCalls,
                     lockCalls);
        firstFault.clear();
        firstHeapStep.clear();
        heapCalls = lockCalls = 0;
    }

    juce::AudioPluginInstance& plugin;
    const HostedFormat format;
    double sampleRate = 48000.0;
    float limit = saneLimit;

private:
    juce::AudioBuffer<float> storage;
    juce::MidiBuffer midi;
    std::int64_t time = 0;
    std::size_t heapCalls = 0, lockCalls = 0;
    std::string firstFault, firstHeapStep;
    bool warmingUp = false;
};

void blockSizesAndRates (Session& session)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        session.prepare (rate, preparedBlock);
        onAudioThread ([&] {
            for (const int size : { 1, 7, 32, 64, 511, 512 })
                for (int done = 0; done < 4096; done += size)
                    session.signalBlock ("blocks of one size", size);
            std::mt19937 random ((unsigned) rate);
            std::uniform_int_distribution<int> sizes (1, preparedBlock);
            for (int b = 0; b < 24; ++b)
                session.signalBlock ("blocks of random sizes", sizes (random));
        });
        session.expectClean (("rate " + std::to_string ((int) rate)).c_str());
    }
}

// A careless host's block, eight times the prepared length, and a new preparation after it
// (where a heap broken by the block would show).
void longerBlockThanPrepared (Session& session)
{
    session.prepare (48000.0, preparedBlock);
    onAudioThread ([&] {
        session.signalBlock ("a block longer than prepared", 8 * preparedBlock);
        session.signalBlock ("a block longer than prepared", longestBlock);
    });
    session.prepare (48000.0, preparedBlock);
    onAudioThread ([&] {
        for (int b = 0; b < 8; ++b)
            session.signalBlock ("blocks after a longer one", preparedBlock);
    });
    session.expectClean ("a longer block than prepared");
}

struct BadInput
{
    const char* name;
    float (*sample) (std::int64_t t);
};

const BadInput badInputs[] = {
    { "NaN", [] (std::int64_t) { return std::numeric_limits<float>::quiet_NaN(); } },
    { "+Inf", [] (std::int64_t) { return std::numeric_limits<float>::infinity(); } },
    { "-Inf", [] (std::int64_t) { return -std::numeric_limits<float>::infinity(); } },
    { "denormals", [] (std::int64_t t) { return (t % 2 == 0 ? 1.0f : -1.0f) * 1.0e-40f; } },
    { "a full-scale square wave", [] (std::int64_t t) { return (t / 50) % 2 == 0 ? 1.0f : -1.0f; } },
    { "DC", [] (std::int64_t) { return 1.0f; } },
};

// Bad input for a few blocks, then the guitar again: the output stays sane throughout, and
// comes back to the level it had before (when the product sounds here at all).
void badInputThenRecovery (Session& session)
{
    session.prepare (48000.0, preparedBlock);
    double reference = 0.0;
    // What the product prepares in the background joins within a few blocks (paced, so a
    // busy machine gets there too).
    onAudioThread ([&] {
        for (int window = 0; window < 40 && reference < 1.0e-6; ++window)
            reference = session.quarterSecond ("playing before bad input", true);
        reference = session.quarterSecond ("playing before bad input", true);
    });
    for (const auto& bad : badInputs)
    {
        double level = 0.0;
        onAudioThread ([&] {
            for (int b = 0; b < 4; ++b)
                session.block (bad.name, preparedBlock, bad.sample);
            for (int window = 0; window < 32 && level < 0.25 * reference; ++window)
                level = session.quarterSecond ("playing after bad input", true);
        });
        if (reference > 1.0e-6)
        {
            EXPECT_GE (level, 0.25 * reference) << "the output does not come back after " << bad.name;
        }
        session.expectClean (bad.name);
    }
}

// Two seconds of audio while the audio thread moves four automation lanes every block (as
// a host plays its automation) and the message thread turns one parameter after another,
// at random; with the editor closed, then open.
void automation (Session& session, bool withEditor)
{
    session.prepare (48000.0, preparedBlock);
    std::unique_ptr<juce::AudioProcessorEditor> editor (withEditor ? session.plugin.createEditorIfNeeded() : nullptr);
    if (editor != nullptr && std::getenv ("DISPLAY") != nullptr)
    {
        editor->addToDesktop (0);
        editor->setVisible (true);
    }
    std::vector<juce::AudioProcessorParameter*> targets;
    for (auto* parameter : session.plugin.getParameters())
        if (automated (*parameter))
            targets.push_back (parameter);
    ASSERT_GE (targets.size(), 8u);
    std::mt19937 messageRandom (withEditor ? 7 : 8);
    std::shuffle (targets.begin(), targets.end(), messageRandom);
    const std::vector<juce::AudioProcessorParameter*> lanes (targets.begin(), targets.begin() + 4);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    const char* step = withEditor ? "automation with the editor open" : "automation";
    onAudioThread (
        [&] {
            std::mt19937 audioRandom (11);
            std::uniform_real_distribution<float> value (0.0f, 1.0f);
            for (int b = 0; b < 188; ++b)
            {
                for (auto* lane : lanes)
                    lane->setValue (value (audioRandom));
                session.signalBlock (step, preparedBlock);
            }
        },
        [&] { targets[4 + messageRandom() % (targets.size() - 4)]->setValueNotifyingHost (unit (messageRandom)); });
    session.expectClean (step);
    closeHostedEditor (editor);
}

// Every parameter's text reads back as the same value. (An LV2 host makes the texts from
// the port's description itself, and JUCE's reads no text of a switch back: VST3 only.)
void textRoundTrips (juce::AudioPluginInstance& plugin, HostedFormat format)
{
    if (format == HostedFormat::lv2)
        return;
    for (auto* parameter : plugin.getParameters())
    {
        const auto text = parameter->getText (parameter->getValue(), 64);
        const auto back = parameter->getValueForText (text);
        EXPECT_EQ (parameter->getText (back, 64), text) << parameter->getName (64);
    }
}

// The plug-in's own bytes in a state its host saved.
juce::MemoryBlock pluginBytes (const juce::MemoryBlock& hostState, HostedFormat format)
{
    juce::MemoryBlock own;
    if (format == HostedFormat::vst3)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        if (const auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr)
            own.fromBase64Encoding (component->getAllSubText());
    }
    else
    {
        const auto text = hostState.toString().fromFirstOccurrenceOf (":StateString>", false, false);
        own.fromBase64Encoding (text.fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false));
    }
    return own;
}

// The parameter values the plug-in holds, by ID, from what it saves now.
std::map<juce::String, float> heldValues (Session& session)
{
    juce::MemoryBlock state;
    session.plugin.getStateInformation (state);
    return ownValuesInStateString (pluginBytes (state, session.format).toBase64Encoding());
}

// The values of `expected` that the plug-in holds otherwise, as text.
std::string differences (Session& session, const std::map<juce::String, float>& expected)
{
    const auto held = heldValues (session);
    std::string text;
    for (const auto& [id, value] : expected)
    {
        const auto it = held.find (id);
        if (it == held.end() || std::abs (it->second - value) > 1.0e-4f * juce::jmax (1.0f, std::abs (value)))
            text += " " + id.toStdString() + " " + (it == held.end() ? std::string ("missing") : std::to_string (it->second)) + " not "
                    + std::to_string (value);
    }
    return text;
}

// Blocks and message-thread time until the plug-in holds `expected` (a restore is applied on
// its message thread); what it holds otherwise, empty once it does. The blocks go on while
// the host saves, as a playing host's do: a save then waits for the two blocks it needs,
// not for the time the plug-in gives blocks that have stopped. Gives up only after
// `patience`, by default a time no load reaches, so a state that never comes back still fails.
std::string settlesOn (Session& session, const std::map<juce::String, float>& expected,
                       std::chrono::seconds patience = std::chrono::seconds (30))
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    std::string held;
    for (;;)
    {
        std::atomic<bool> saved { false };
        onAudioThread (
            [&] {
                for (int b = 0; b < 2 || ! saved; ++b)
                {
                    session.signalBlock ("settling after a restore", preparedBlock);
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
                }
            },
            [&] {
                if (saved)
                    return;
                held = differences (session, expected);
                saved = true;
            });
        if (held.empty() || std::chrono::steady_clock::now() > deadline)
            return held;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
}

// The host's state with the plug-in's own bytes replaced by `bytes`: what reaches the
// plug-in's restore is then the hostile part, past the host's own checks.
juce::MemoryBlock withPluginBytes (const juce::MemoryBlock& hostState, HostedFormat format, const juce::MemoryBlock& bytes)
{
    if (format == HostedFormat::vst3)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        if (xml == nullptr)
            return bytes;
        if (auto* component = xml->getChildByName ("IComponent"))
        {
            component->deleteAllTextElements();
            component->addTextElement (bytes.toBase64Encoding());
        }
        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary (*xml, result);
        return result;
    }
    const auto text = hostState.toString();
    const auto property = text.indexOf (":StateString>");
    const auto open = property < 0 ? -1 : text.indexOf (property, "\"");
    const auto close = open < 0 ? -1 : text.indexOf (open + 1, "\"");
    if (close < 0)
        return bytes;
    const auto replaced = text.substring (0, open + 1) + bytes.toBase64Encoding() + text.substring (close);
    return { replaced.toRawUTF8(), replaced.getNumBytesAsUTF8() };
}

// Fifty plug-in states no plug-in wrote: empty, noise, cut short, bit-flipped, wrong roots
// and lengths, and very large.
std::vector<juce::MemoryBlock> hostileStates (const juce::MemoryBlock& valid)
{
    std::vector<juce::MemoryBlock> states;
    std::mt19937 random (50);
    states.emplace_back();
    for (const size_t size : { 1, 3, 4, 8, 16, 64, 257, 4096 })
    {
        juce::MemoryBlock noise (size);
        for (size_t i = 0; i < size; ++i)
            noise[i] = (char) (random() & 0xff);
        states.push_back (noise);
    }
    for (const double share : { 0.01, 0.1, 0.25, 0.5, 0.75, 0.9, 0.99 })
        states.emplace_back (valid.getData(), (size_t) ((double) valid.getSize() * share));
    for (int copy = 0; copy < 16; ++copy)
    {
        auto flipped = valid;
        for (int flip = 0; flip <= copy; ++flip)
            if (flipped.getSize() > 0)
                flipped[random() % flipped.getSize()] ^= (char) (1 << (random() % 8));
        states.push_back (flipped);
    }
    // JUCE's binary XML header with lengths that do not hold, and texts of other roots.
    for (const std::uint32_t claimed : { 0u, 1u, 0x7fffffffu, 0xffffffffu, (std::uint32_t) valid.getSize() * 2 })
    {
        juce::MemoryBlock header;
        header.append ("VC2!", 4);
        header.append (&claimed, 4);
        header.append ("<Workspace/>", 12);
        states.push_back (header);
    }
    for (const char* text : { "<Workspace>", "<state><PARAM id=\"limiter_ceiling\" value=\"nan\"/></state>", "<Workspace><Live/></Workspace>",
                              "<?xml version=\"1.0\"?><Workspace version=\"99999\"/>", "\xef\xbb\xbf<Workspace/>", "<a><a><a><a><a><a></a></a></a></a></a></a>" })
        states.emplace_back (text, std::strlen (text));
    while (states.size() < 49)
        states.push_back (valid);
    juce::MemoryBlock large (1 << 22);
    for (size_t i = 0; i < large.getSize(); ++i)
        large[i] = (char) (random() & 0xff);
    states.push_back (large);
    return states;
}

// A value near `share` of the range that a saved state gives back exactly: a step of a
// stepped parameter, an end of a continuous one.
float exactValue (juce::AudioProcessorParameter& parameter, float share)
{
    const int steps = parameter.getNumSteps();
    if (steps >= 2 && steps <= 1000)
        return std::round (share * (float) (steps - 1)) / (float) (steps - 1);
    return share < 0.5f ? 0.0f : 1.0f;
}

void statesAndTexts (Session& session, const PluginLoader& load)
{
    session.prepare (48000.0, preparedBlock);
    textRoundTrips (session.plugin, session.format);
    std::mt19937 random (3);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    // Every control to an end or a step, but the amp's channel: its engine sets the
    // channel's own controls anew when it changes, which an LV2 host then does not show.
    session.limit = saneLimitAtExtremes;
    for (auto* parameter : session.plugin.getParameters())
        if (automated (*parameter) && parameter->getName (32) != "Channel")
            parameter->setValueNotifyingHost (exactValue (*parameter, unit (random)));
    onAudioThread ([&] {
        for (int b = 0; b < 24; ++b)
            session.signalBlock ("playing a turned state", preparedBlock);
    });
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    juce::MemoryBlock saved;
    session.plugin.getStateInformation (saved);
    textRoundTrips (session.plugin, session.format);
    // The plug-in's own bytes in that state, to compare with and to spoil.
    const auto own = pluginBytes (saved, session.format);
    const auto savedValues = ownValuesInStateString (own.toBase64Encoding());
    ASSERT_FALSE (savedValues.empty()) << "no parameter values in the plug-in's bytes of the host's state";

    for (const auto& hostile : hostileStates (own))
    {
        const auto state = withPluginBytes (saved, session.format, hostile);
        session.plugin.setStateInformation (state.getData(), (int) state.getSize());
        onAudioThread ([&] {
            for (int b = 0; b < 3; ++b)
                session.signalBlock ("playing after a hostile state", preparedBlock);
        });
    }
    session.expectClean ("hostile states");

    session.plugin.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (settlesOn (session, savedValues), "") << "the state saved before the hostile ones does not come back";

    auto fresh = load();
    ASSERT_NE (fresh, nullptr);
    Session second (*fresh, session.format);
    second.limit = saneLimitAtExtremes;
    second.prepare (48000.0, preparedBlock);
    fresh->setStateInformation (saved.getData(), (int) saved.getSize());
    // An LV2 host restores its own port values beside the plug-in's bytes, and keeps the
    // values it set: where an amp's engine changed a control itself, the host's value wins
    // (found here, left to the state hand-over). VST3 only, then.
    if (session.format == HostedFormat::vst3)
    {
        EXPECT_EQ (settlesOn (second, savedValues), "") << "a new instance does not hold the saved state";
    }
    else
    {
        // Nothing is asserted of it: a few seconds let the restore land before the checks
        // below, and a state the host's values overrule does not hold the run for the whole
        // patience above.
        settlesOn (second, savedValues, std::chrono::seconds (3));
    }
    textRoundTrips (*fresh, session.format);
    second.expectClean ("a new instance restoring the state");
    fresh->releaseResources();
}

// The host closes the editor and deletes the instance at once, with audio just played and
// no message-thread time between.
void deleteWithTheEditorOpen (const PluginLoader& load, HostedFormat format)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    Session session (*plugin, format);
    session.prepare (48000.0, preparedBlock);
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    if (editor != nullptr && std::getenv ("DISPLAY") != nullptr)
    {
        editor->addToDesktop (0);
        editor->setVisible (true);
    }
    onAudioThread ([&] {
        for (int b = 0; b < 16; ++b)
            session.signalBlock ("playing with the editor open", preparedBlock);
    });
    session.expectClean ("before deleting with the editor open");
    // The host's own embedding messages first; then no message-thread time between the
    // editor and the instance.
    if (editor != nullptr)
    {
        const int released = releaseEmbedding (*editor);
        if (std::getenv ("DISPLAY") != nullptr)
        {
            EXPECT_GE (released, 1) << "the host found no embedding of the plug-in's window to let go of";
        }
    }
    editor.reset();
    plugin.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
}

// The host's frame around a view: records the view each resize request names.
struct RecordingFrame final : public Steinberg::IPlugFrame
{
    Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override
    {
        ++requests;
        named = view;
        return newSize != nullptr ? Steinberg::kResultOk : Steinberg::kInvalidArgument;
    }
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
    {
        *object = Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::IPlugFrame::iid) || Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::FUnknown::iid)
                      ? this
                      : nullptr;
        return *object != nullptr ? Steinberg::kResultOk : Steinberg::kNoInterface;
    }
    // Lives on the test's stack, beyond every view.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    int requests = 0;
    Steinberg::IPlugView* named = nullptr;
};

// A careless host of its own ends a VST3 instance with the editor's view still held: the
// component and the controller deactivated, disconnected, terminated and released, the
// editor left running a while, and the view released last. Nothing may read the freed
// processor as the view deletes the editor. The view answers as one object whichever
// interface the host asks it by.
void releaseTheViewLast (const juce::File& binaryFolder)
{
    using namespace Steinberg;
    const auto binaries = binaryFolder.findChildFiles (juce::File::findFiles, false, "*.so");
    ASSERT_EQ (binaries.size(), 1) << binaryFolder.getFullPathName();
    RawVst3Instance instance (binaries.getFirst().getFullPathName().toStdString());
    ASSERT_EQ (instance.error(), "");
    auto* view = instance.openView();
    ASSERT_NE (view, nullptr) << "the controller gives no editor view";

    void* unknown = nullptr;
    ASSERT_EQ (view->queryInterface (FUnknown::iid, &unknown), kResultOk);
    EXPECT_EQ (unknown, static_cast<void*> (view)) << "the view is another object asked as FUnknown";
    static_cast<FUnknown*> (unknown)->release();
    void* controllerUnknown = nullptr;
    ASSERT_EQ (instance.editController()->queryInterface (FUnknown::iid, &controllerUnknown), kResultOk);
    EXPECT_EQ (controllerUnknown, static_cast<void*> (instance.editController())) << "the controller is another object asked as FUnknown";
    static_cast<FUnknown*> (controllerUnknown)->release();
    // A new scale resizes the host's window, naming the view the host holds.
    RecordingFrame frame;
    ASSERT_EQ (view->setFrame (&frame), kResultOk);
    auto* scaling = RawVst3Instance::query<IPlugViewContentScaleSupport> (view);
    EXPECT_NE (scaling, nullptr) << "the view lost its content scale";
    if (scaling != nullptr)
    {
        EXPECT_EQ (scaling->setContentScaleFactor (1.5f), kResultOk);
        scaling->release();
        EXPECT_GT (frame.requests, 0) << "a new scale asked for no new size";
        EXPECT_EQ (frame.named, view) << "a resize request names another view than the host's";
    }
    ViewRect size;
    ASSERT_EQ (view->getSize (&size), kResultOk);
    EXPECT_GT (size.getWidth(), 0);

    instance.endComponentAndController();
    // The editor's timers and feeds, with the instance ended; the frame stays set.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_EQ (view->getSize (&size), kResultOk);
    instance.releaseView();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
}

// An export: offline, long blocks, the product sounding as it does live.
void offlineRender (Session& session)
{
    session.prepare (48000.0, 4096, true);
    double level = 0.0;
    onAudioThread ([&] {
        for (int b = 0; b < 24; ++b)
            level += session.signalBlock ("an offline render", 4096);
    });
    session.expectClean ("an offline render");
    session.plugin.setNonRealtime (false);
}

// The code of the loaded library whose file lies in `folder`, as [begin, end).
std::pair<const void*, const void*> codeOfLibraryIn (const juce::File& folder)
{
    struct Search
    {
        std::string prefix;
        std::uintptr_t begin = 0, end = 0;
    } search { folder.getFullPathName().toStdString() + "/" };
    dl_iterate_phdr (
        [] (dl_phdr_info* info, size_t, void* data) {
            auto& found = *static_cast<Search*> (data);
            if (info->dlpi_name == nullptr || std::strncmp (info->dlpi_name, found.prefix.c_str(), found.prefix.size()) != 0)
                return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i)
            {
                const auto& segment = info->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0)
                    continue;
                const auto start = info->dlpi_addr + segment.p_vaddr;
                found.begin = found.begin == 0 ? start : std::min (found.begin, start);
                found.end = std::max (found.end, start + segment.p_memsz);
            }
            return 1;
        },
        &search);
    return { reinterpret_cast<const void*> (search.begin), reinterpret_cast<const void*> (search.end) };
}

// Heap calls from the plug-in's code only, while alive.
class PluginHeapCalls
{
public:
    explicit PluginHeapCalls (const juce::File& binaryFolder)
    {
        const auto [begin, end] = codeOfLibraryIn (binaryFolder);
        found = begin != nullptr;
        AllocationCounter::countOnlyFrom (begin, end);
    }
    ~PluginHeapCalls() { AllocationCounter::countOnlyFrom (nullptr, nullptr); }
    PluginHeapCalls (const PluginHeapCalls&) = delete;
    PluginHeapCalls& operator= (const PluginHeapCalls&) = delete;

    bool found = false;
};
} // namespace

// Under ThreadSanitizer the editors are not instrumented: the sanitizer cannot see their
// readers' atomics and would report every feed they take, so the steps with the editor open
// are left to the other builds.
#if defined(__SANITIZE_THREAD__)
constexpr bool withEditorSteps = false;
#else
constexpr bool withEditorSteps = true;
#endif

void runValidatorSequence (const PluginLoader& load, HostedFormat format, const juce::File& binaryFolder)
{
    ASSERT_TRUE (AllocationCounter::isActive()) << "this build cannot count heap calls";
    {
        auto opened = load();
        ASSERT_NE (opened, nullptr);
    }
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const PluginHeapCalls heapCalls (binaryFolder);
    ASSERT_TRUE (heapCalls.found) << "the plug-in's library was not loaded from " << binaryFolder.getFullPathName();
    Session session (*plugin, format);
    session.warmUp();
    {
        SCOPED_TRACE ("block sizes and rates");
        blockSizesAndRates (session);
    }
    {
        SCOPED_TRACE ("a longer block than prepared");
        longerBlockThanPrepared (session);
    }
    {
        SCOPED_TRACE ("bad input then recovery");
        badInputThenRecovery (session);
    }
    {
        SCOPED_TRACE ("automation");
        automation (session, false);
    }
    if (withEditorSteps)
    {
        SCOPED_TRACE ("automation with the editor open");
        automation (session, true);
    }
    {
        SCOPED_TRACE ("states and texts");
        statesAndTexts (session, load);
    }
    {
        SCOPED_TRACE ("offline");
        offlineRender (session);
    }
    plugin->releaseResources();
    plugin.reset();
    if (! withEditorSteps)
        return;
    SCOPED_TRACE ("deleted with the editor open");
    deleteWithTheEditorOpen (load, format);
    if (format == HostedFormat::vst3)
    {
        SCOPED_TRACE ("the view released after the instance");
        releaseTheViewLast (binaryFolder);
    }
}
} // namespace hosted
