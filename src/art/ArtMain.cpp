// tonewell_art OUTDIR [PRODUCT ...]: draws the face art of every amp product (or of the
// products named) into OUTDIR/Faces/<product>/. Exit code 1 when anything failed.
#include "art/ArtSet.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <thread>

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: tonewell_art OUTDIR [PRODUCT ...]\n";
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto out = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    juce::StringArray products;
    for (int i = 2; i < argc; ++i)
        products.add (juce::String::fromUTF8 (argv[i]));
    if (products.isEmpty())
        products = tonewell::art::artProducts();

    // Encoding is the long part; two to four threads keep a small build machine busy.
    const int threads = (int) juce::jlimit (2u, 4u, std::thread::hardware_concurrency());
    bool ok = true;
    for (const auto& product : products)
    {
        if (! tonewell::art::artProducts().contains (product))
        {
            std::cerr << "tonewell_art: no face art for " << product << "\n";
            ok = false;
            continue;
        }
        const auto started = juce::Time::getMillisecondCounterHiRes();
        const auto failed = tonewell::art::writeProductArt (out.getChildFile ("Faces"), product, threads);
        std::cout << product << ": " << juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - started) << " ms\n";
        for (const auto& name : failed)
            std::cerr << "tonewell_art: could not write " << name << "\n";
        ok = ok && failed.isEmpty();
    }
    return ok ? 0 : 1;
}
