// What instances of one product hold in memory, as a host makes them: one instance step by
// step (created: parameters, state and the editor feeds, which live in the processor object;
// prepared: the chain's buffers; played five seconds: the cabinet renders it asks for; the
// standard A1 capture loaded), then seven more in the same process, each created, prepared,
// given the capture and played; last an editor open (its art and pictures) and a second
// instance's editor beside it. Every step
// prints what it added to the process's resident memory (pages touched, from
// /proc/self/status) and to the heap in use (malloc's own count, which freed but kept
// pages do not blur; buffers mapped on their own, as the cabinet convolver's history is,
// count in resident and anonymous only). Arguments: the product codes (default Brlk Twel), --instances=N
// (default 8). The editor step needs a display (run under xvfb-run); without one it is
// left out and said so. Settings and device folders go to a temporary place. Each product
// starts with the freed pages of the one before given back, and ends with a summary line:
// one instance, N instances and their ratio. Pages freed by one product can still be
// reused unseen by the next: figures to compare come from one product per run.
#include "CheckoutPaths.h"
#include "PacedRounds.h"
#include "ScopedSupportFolder.h"

#include "processor/AmpProcessor.h"
#include "processor/EditorFeeds.h"
#include "products/ProductRegistry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace tonewell::bench;

constexpr double rate = 48000.0;
constexpr int block = 64;

struct Usage
{
    double residentMb = 0.0;
    double anonymousMb = 0.0; // resident pages not backed by a file (heap, stacks, buffers)
    double heapMb = 0.0;      // malloc's bytes in use, small blocks and mapped ones
};

double statusMb (const juce::String& status, const char* key)
{
    for (const auto& line : juce::StringArray::fromLines (status))
        if (line.startsWith (key))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue() / 1024.0;
    return 0.0;
}

Usage usageNow()
{
    const auto status = juce::File ("/proc/self/status").loadFileAsString();
    const struct mallinfo2 heap = mallinfo2();
    Usage u;
    u.residentMb = statusMb (status, "VmRSS:");
    u.anonymousMb = statusMb (status, "RssAnon:");
    u.heapMb = static_cast<double> (heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
    return u;
}

void printStep (const char* what, const Usage& before, const Usage& after)
{
    std::printf ("  %-44s %+8.2f MB resident %+8.2f MB anonymous %+8.2f MB heap\n", what,
                 after.residentMb - before.residentMb, after.anonymousMb - before.anonymousMb, after.heapMb - before.heapMb);
}

// Plays `seconds` of a quiet guitar-like tone through the processor on this thread, turning
// the message loop between blocks so timers, pool results and renders land as in a host.
void play (juce::AudioProcessor& processor, double seconds)
{
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    const int blocks = static_cast<int> (seconds * rate / block);
    for (int b = 0; b < blocks; ++b)
    {
        for (int i = 0; i < block; ++i)
        {
            const double t = static_cast<double> ((b * block + i) % 24000) / rate;
            const auto x = static_cast<float> (0.3 * std::exp (-4.0 * t) * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t));
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }
        processor.processBlock (buffer, midi);
        if (b % 8 == 7)
            turnMessageLoop (8.0 * block / rate);
    }
}

struct Instance
{
    std::unique_ptr<juce::AudioProcessor> owner;
    tonewell::AmpProcessor* processor = nullptr;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

void create (Instance& instance, const char* code)
{
    instance.owner = tonewell::products::createForCode (code, juce::AudioProcessor::wrapperType_VST3);
    instance.processor = dynamic_cast<tonewell::AmpProcessor*> (instance.owner.get());
}

void prepare (Instance& instance)
{
    instance.owner->setPlayConfigDetails (2, 2, rate, block);
    instance.owner->prepareToPlay (rate, block);
}

void loadCapture (Instance& instance)
{
    instance.processor->loadCapture (juce::File (tonewell::test::namFixturesDir()).getChildFile ("models/wavenet_a1_standard.nam"));
    for (int i = 0; i < 2000 && instance.processor->capturesPending() > 0; ++i)
        play (*instance.owner, 0.01);
}

bool openEditor (Instance& instance)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return false;
    instance.editor.reset (instance.owner->createEditorIfNeeded());
    if (instance.editor == nullptr)
        return false;
    instance.editor->addToDesktop (0);
    instance.editor->setVisible (true);
    return true;
}

void closeEditor (Instance& instance)
{
    if (instance.editor == nullptr)
        return;
    instance.editor->setVisible (false);
    instance.owner->editorBeingDeleted (instance.editor.get());
    instance.editor.reset();
}

void measureProduct (const char* code, int count)
{
    std::printf ("%s: one instance by part (each step after the one before)\n", code);
    std::vector<Instance> instances (static_cast<std::size_t> (count));
    const Usage start = usageNow();
    Usage before = start;
    const auto step = [&before] (const char* what) {
        const Usage after = usageNow();
        printStep (what, before, after);
        before = after;
    };
    Instance& first = instances.front();
    create (first, code);
    step ("created (parameters, state, feeds)");
    auto& feeds = *first.processor;
    std::size_t tapBytes = 0;
    for (const auto* tap : { &feeds.getPreEqTap(), &feeds.getPostEqTap(), &feeds.getCabInputTap(), &feeds.getCabOutputTap(),
                             &feeds.getReverbInputTap(), &feeds.getReverbTailTap() })
        tapBytes += tap->bytesHeld();
    std::printf ("    of which the editor feeds                    %8.2f MB (%.2f MB of it their spectrum taps' samples)\n",
                 static_cast<double> (sizeof (tonewell::EditorFeeds) + tapBytes) / (1024.0 * 1024.0),
                 static_cast<double> (tapBytes) / (1024.0 * 1024.0));
    prepare (first);
    step ("prepared (chain buffers, first cabinet)");
    play (*first.owner, 5.0);
    step ("played 5 s (cabinet renders, tick)");
    loadCapture (first);
    step ("A1 capture loaded");
    const Usage one = usageNow();
    const double oneMb = one.residentMb - start.residentMb;
    std::printf ("  one instance, no editor: %.2f MB resident (%.2f MB heap)\n", oneMb, one.heapMb - start.heapMb);

    for (std::size_t i = 1; i < instances.size(); ++i)
    {
        create (instances[i], code);
        prepare (instances[i]);
        loadCapture (instances[i]);
    }
    for (auto& instance : instances)
        play (*instance.owner, 5.0 / count);
    const Usage all = usageNow();
    const double allMb = all.residentMb - start.residentMb;
    std::printf ("  %d instances, no editor: %.2f MB resident (%.2f MB heap); each after the first %.2f MB (%.2f MB heap);"
                 " %d / one = %.2f\n",
                 count, allMb, all.heapMb - start.heapMb, (all.residentMb - one.residentMb) / (count - 1),
                 (all.heapMb - one.heapMb) / (count - 1), count, oneMb > 0.0 ? allMb / oneMb : 0.0);

    // The art last, so that what an editor leaves behind counts in no figure above.
    before = usageNow();
    if (openEditor (instances[0]))
    {
        play (*instances[0].owner, 2.0);
        step ("an editor open 2 s (art, pictures, its world)");
        if (openEditor (instances[1]))
        {
            play (*instances[1].owner, 2.0);
            step ("a second instance's editor open beside it");
        }
        closeEditor (instances[1]);
        closeEditor (instances[0]);
        play (*instances[0].owner, 0.5);
        step ("both editors closed again");
    }
    else
        std::printf ("  editor and art: left out (no display: run under xvfb-run)\n");
    for (auto& instance : instances)
        instance.owner->releaseResources();
    instances.clear();
    std::printf ("%s summary: one %.2f MB, %d instances %.2f MB resident, ratio %.2f\n", code, oneMb, count, allMb,
                 oneMb > 0.0 ? allMb / oneMb : 0.0);
}
} // namespace

int main (int argc, char** argv)
{
    setenv ("TONEWELL_FACTORY_DIR", TONEWELL_FACTORY, 0);
    int count = 8;
    std::vector<std::string> codes;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strncmp (argv[i], "--instances=", 12) == 0)
            count = juce::jmax (2, std::atoi (argv[i] + 12));
        else
            codes.emplace_back (argv[i]);
    }
    if (codes.empty())
        codes = { "Brlk", "Twel" };
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI gui;
    const Usage base = usageNow();
    std::printf ("the process before any instance: %.2f MB resident (%.2f MB anonymous)\n", base.residentMb, base.anonymousMb);
    for (const auto& code : codes)
    {
        // Each product in a fresh support folder: no settings or devices of the one before.
        const ScopedSupportFolder support;
        // And without the pages the product before freed: reused, they would hide what this
        // one takes (and a product's own trimming would count against the next one).
        malloc_trim (0);
        measureProduct (code.c_str(), count);
    }
    return 0;
}
