#pragma once

#include "console/BackdropPicture.h"
#include "console/Console.h"
#include "console/FaceArt.h"
#include "console/StandInFace.h"
#include "processor/AmpProcessor.h"
#include "products/Engine.h"
#include "products/ProductRegistry.h"

#include "ScopedEnv.h"

#include <gtest/gtest.h>

namespace tonewell::face::test
{
// An amp processor (Mossden, as a VST3 plug-in) with no data folder, and a console on it
// built from plain art and the product's places.
struct ConsoleFixture : ::testing::Test
{
    juce::TemporaryFile temp { "factory" };
    ScopedEnv factoryDir { "TONEWELL_FACTORY_DIR", temp.getFile().getFullPathName().toStdString() };
    std::unique_ptr<juce::AudioProcessor> owner = products::createForCode ("Mssd", juce::AudioProcessor::wrapperType_VST3);
    AmpProcessor& processor = dynamic_cast<AmpProcessor&> (*owner);
    FaceArt art = plainArt();
    ConsolePlaces places = *StandInFace::placesFor ("MossdenAmp");
    std::unique_ptr<Console> console;

    static FaceArt plainArt()
    {
        FaceArt a;
        a.drive = FaceArt::plainKnob (64, juce::Colours::grey);
        a.tone = FaceArt::plainKnob (48, juce::Colours::grey);
        a.sliderCap = FaceArt::plainCap (16, 32, juce::Colours::grey);
        a.faderCap = FaceArt::plainCap (32, 16, juce::Colours::grey);
        return a;
    }

    void open()
    {
        // A host makes the console through the processor's editor call, which starts the
        // display feeds; here it is made directly.
        processor.keepDisplaysFed (true);
        console = std::make_unique<Console> (processor, std::make_unique<BackdropPicture> (juce::Image()), places, StandInFace::lookOf (art));
    }

    void TearDown() override
    {
        console.reset();
        temp.getFile().deleteRecursively();
    }

    Workspace& workspace() { return processor.getWorkspace(); }
    size_t undoSteps() { return workspace().activeSlot().undo.size(); }

    juce::RangedAudioParameter& param (const char* id) { return *processor.getParameterTree().getParameter (id); }
    float real (const char* id)
    {
        auto& p = param (id);
        return p.convertFrom0to1 (p.getValue());
    }
};
} // namespace tonewell::face::test
