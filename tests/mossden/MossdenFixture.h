/*
 * Makes a folder of small test pictures, points MOSSDEN_ART_DIR at it, and wraps a processor and
 * its editor for the tests. Constructing an Amp calls artFolder() first, so the variable is set
 * before the processor or an editor exists; open() then makes the editor. The folder is a
 * function-local static that every Amp in the process shares. The menu helpers turn a popup menu
 * into a plain list that can be searched by text.
 */
#pragma once

// A Mossden art folder made for the tests (the art set is read once per process, so every
// test binary points MOSSDEN_ART_DIR at it before the first editor), a processor, and the
// probes the editor tests share.
#include "face/WebpWriter.h"
#include "mossden/MossdenArtSet.h"
#include "mossden/MossdenEditor.h"
#include "processor/AmpProcessor.h"
#include "products/MossdenProduct.h"
#include "products/ProductRegistry.h"
#include "ProcessTempFolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace tonewell::mossden::test
{
// Still skies, one plain colour per channel.
inline juce::Colour stillColour (int channel)
{
    // The index is clamped: channel -1 gives the first colour and 9 the fourth.
    static const juce::Colour colours[] = { juce::Colour (0xff2040a0), juce::Colour (0xff6040c0), juce::Colour (0xffc06020), juce::Colour (0xffc02030) };
    return colours[juce::jlimit (0, 3, channel)];
}

inline juce::Image plain (int w, int h, juce::Colour c)
{
    // Cleared on creation, because filling with a transparent colour changes nothing and the clear
    // pictures rely on these zero pixels.
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics (image).fillAll (c);
    return image;
}

// The cockpit at a tenth of the stage: opaque, with clear glass over the windshield's middle.
inline juce::Image fixtureCockpit()
{
    juce::Image image = plain (167, 94, juce::Colour (0xff24222b));
    // The glass at x 152 to 1520 and y 29 to 270 is 15.2 to 152 and 2.9 to 27 at a tenth, so the
    // cleared pixels stay just inside it. setPixelAt replaces a pixel, where painting transparent
    // would leave it opaque.
    for (int y = 4; y < 27; ++y)
        for (int x = 16; x < 152; ++x)
            image.setPixelAt (x, y, juce::Colours::transparentBlack);
    return image;
}

inline const juce::File& artFolder()
{
    // Declared before `folder`, whose initialiser reads its path.
    static const tonewell::test::ProcessTempFolder removedAtExit ("mossden-art");
    static const juce::File folder = [] {
        const juce::File f (removedAtExit.path());
        face::writeWebp (f.getChildFile ("cockpit.webp"), fixtureCockpit(), 90.0f);
        face::writeWebp (f.getChildFile ("throttle-grip.webp"), plain (32, 20, juce::Colour (0xff8090a0)), 90.0f);
        juce::Image open = plain (60, 60, juce::Colours::transparentBlack);
        juce::Graphics (open).fillAll (juce::Colours::transparentBlack);
        {
            juce::Graphics g (open);
            g.setColour (juce::Colour (0xff40ff40));
            g.fillRect (10, 10, 40, 40);
        }
        face::writeWebp (f.getChildFile ("guard-open.webp"), open, 90.0f);
        face::writeWebp (f.getChildFile ("guard-closed.webp"), plain (60, 60, juce::Colour (0xff4040ff)), 90.0f);
        face::writeWebp (f.getChildFile ("guard-on.webp"), plain (60, 60, juce::Colour (0xffff4040)), 90.0f);
        juce::JPEGImageFormat jpeg;
        for (int c = 0; c < 4; ++c)
        {
            // Scoped to one pass, so each still is flushed and closed before the next.
            juce::FileOutputStream out (f.getChildFile (skyStillFile (c)));
            jpeg.writeImageToStream (plain (64, 12, stillColour (c)), out);
        }
        setenv ("MOSSDEN_ART_DIR", f.getFullPathName().toRawUTF8(), 1);
        return f;
    }();
    return folder;
}

struct Amp
{
    std::unique_ptr<juce::AudioProcessor> owner;
    AmpProcessor* processor = nullptr;
    // Declared after `owner`, since an editor must be destroyed before its processor.
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    explicit Amp (juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_VST3)
    {
        artFolder();
        owner = products::createForCode ("Mssd", wrapper);
        processor = dynamic_cast<AmpProcessor*> (owner.get());
    }

    ~Amp() { editor.reset(); }

    MossdenEditor& open()
    {
        // A second call deletes the earlier editor, so references from the first call end here.
        editor.reset (processor->createEditor());
        auto* mossden = dynamic_cast<MossdenEditor*> (editor.get());
        if (mossden == nullptr)
            throw std::runtime_error ("not the cockpit");
        return *mossden;
    }
};

struct Item
{
    juce::String text;
    bool enabled, ticked, header;
    std::function<void()> action;
};

inline std::vector<Item> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<Item> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.push_back ({ it.getItem().text, it.getItem().isEnabled, it.getItem().isTicked, it.getItem().isSectionHeader, it.getItem().action });
    return items;
}

// The pointer points into `items` and lasts no longer than that list; with duplicate texts the
// first wins.
inline const Item* find (const std::vector<Item>& items, const juce::String& text)
{
    for (const auto& item : items)
        if (item.text == text)
            return &item;
    return nullptr;
}
} // namespace tonewell::mossden::test
