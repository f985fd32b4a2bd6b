/*
 * Runs a real Console against throwaway folders, with its product part, picture, art and delayed
 * calls replaced by ones the test controls. open() builds a PlanConsole on the processor and
 * places chosen by useProduct, and routes its delays into FakeTimers. A test then sets extras,
 * calls exportForWeb and reads the written files back through readText, readJson and decodeWebp.
 * Product and places must be settled before open(); extras must be set after it, since each open()
 * makes a new console.
 */
#pragma once

#include "console/BackdropPicture.h"
#include "console/Console.h"
#include "console/FaceArt.h"
#include "console/StandInFace.h"
#include "face/ArtFolders.h"
#include "face/OpaqueBounds.h"
#include "processor/AmpProcessor.h"
#include "products/ProductRegistry.h"

#include "QuickestWebp.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <deque>
#include <functional>

namespace tonewell::face::test
{
// A console whose product part is the test's: `extras` stands in for a product's webExtras.
class PlanConsole : public Console
{
public:
    using Console::Console;
    std::function<void (Console&, const juce::File&, juce::DynamicObject&, juce::DynamicObject&)> extras;

    void webExtras (const juce::File& folder, juce::DynamicObject& root, juce::DynamicObject& world) override
    {
        // Calling an empty std::function throws, so a console without extras simply adds nothing.
        if (extras)
            extras (*this, folder, root, world);
    }
};

// A face painted everywhere but in its window, which the posters fill with the world.
class WindowPicture : public Picture
{
public:
    static inline const juce::Rectangle<int> window { 100, 50, 400, 200 };

    void paintBase (juce::Graphics& g, float) override
    {
        juce::RectangleList<int> face (juce::Rectangle<int> (stageWidth, stageHeight));
        face.subtract (window);
        g.setColour (juce::Colour (0xff302a40));
        g.fillRectList (face);
    }
    juce::Rectangle<int> hole() const override { return window; }
};

// The message thread's delayed calls, held until the test runs them.
struct FakeTimers
{
    struct Step
    {
        int ms;
        std::function<void()> run;
    };
    std::deque<Step> steps;

    void install (Console& console)
    {
        console.afterDelay = [this] (int ms, std::function<void()> run) { steps.push_back ({ ms, std::move (run) }); };
    }

    int runNext()
    {
        // The step is moved out and removed before it runs, because running it may push new steps
        // onto the same deque. The deque must not be empty here; callers check that first.
        auto step = std::move (steps.front());
        steps.pop_front();
        step.run();
        return step.ms;
    }
};

inline juce::Image solid (juce::Colour colour, int w = 64, int h = 36)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), colour);
    return image;
}

inline juce::String readText (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes.toString();
}

inline nlohmann::ordered_json readJson (const juce::File& file)
{
    // A missing or empty file gives empty text, on which parse throws, so the test fails here and
    // not at a later key.
    return nlohmann::ordered_json::parse (readText (file).toStdString());
}

inline juce::Image decodeWebp (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return {};
    return decodeArtWebp (bytes.getData(), bytes.getSize());
}

// An amp processor of one product (as a VST3 plug-in, no data folder) and a console on it
// with plain art, writing its web face into a fresh folder.
struct WebFaceFixture : ::testing::Test
{
    juce::TemporaryFile temp { "factory" };
    // Members are initialised before SetUp runs, so the variable is in place when useProduct
    // creates the first processor.
    ScopedEnv factoryDir { "TONEWELL_FACTORY_DIR", temp.getFile().getFullPathName().toStdString() };
    juce::TemporaryFile out { "webface" };
    juce::File folder = out.getFile();
    std::unique_ptr<juce::AudioProcessor> owner;
    FaceArt art = plainArt();
    ConsolePlaces places;
    std::unique_ptr<PlanConsole> console;
    FakeTimers timers;

    static FaceArt plainArt()
    {
        FaceArt a;
        a.drive = FaceArt::plainKnob (64, juce::Colours::grey);
        a.tone = FaceArt::plainKnob (48, juce::Colours::grey);
        a.sliderCap = FaceArt::plainCap (16, 32, juce::Colours::grey);
        a.faderCap = FaceArt::plainCap (32, 16, juce::Colours::grey);
        return a;
    }

    void useProduct (const char* code, const char* name)
    {
        // The console works on the processor that owner holds, so it has to go before owner is
        // replaced. The name must be one that placesFor knows, as its result is dereferenced
        // unchecked.
        console.reset();
        owner = products::createForCode (code, juce::AudioProcessor::wrapperType_VST3);
        places = *StandInFace::placesFor (name);
    }

    void SetUp() override { useProduct ("Mssd", "MossdenAmp"); }

    void open()
    {
        console = std::make_unique<PlanConsole> (dynamic_cast<AmpProcessor&> (*owner), std::make_unique<WindowPicture>(),
                                                 places, StandInFace::lookOf (art));
        timers.install (*console);
        console->webpEffort = tonewell::test::quickestWebpEffort;
    }

    void TearDown() override
    {
        // The console goes first, so it can no longer write into the folders. The write permission
        // is then given back recursively, in case a test has locked something that must be
        // deleted.
        console.reset();
        folder.setReadOnly (false, true);
        folder.deleteRecursively();
        temp.getFile().deleteRecursively();
    }

    juce::File file (const char* name) const { return folder.getChildFile (name); }
};
} // namespace tonewell::face::test
