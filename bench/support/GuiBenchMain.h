#pragma once
// The main function of a benchmark program that paints or opens windows: JUCE's GUI is
// initialised without an application object (which would ask Xvfb for a window manager).
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

inline int runGuiBenchmarks (int argc, char** argv)
{
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI gui;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
