/*
 * Sets up one amp for a test: the constructor creates the processor, and open() builds its editor
 * and replaces the editor's link, clock and done hooks with ones the fixture controls. Parameters
 * are read and written in their real units. The free helpers build stage mouse events and flatten
 * a popup menu into plain values that a test can index or search by text.
 */
#pragma once

#include "processor/AmpProcessor.h"
#include "products/ProductRegistry.h"
#include "products/Rig.h"
#include "solvane/cabin/SolvaneEditor.h"

#include "CabinArtFolder.h"
#include "ScopedEnv.h"

namespace tonewell::solvane::test
{
// A MorrowgateAmp processor on the tests' cabin art, with its editor when opened.
struct Solvane
{
    // Declared first, so it is in place before the processor is created and outlives it.
    ScopedEnv art { "SOLVANE_ART_DIR", cabinArtFolder().getFullPathName().toStdString() };
    std::unique_ptr<juce::AudioProcessor> owner;
    AmpProcessor* processor = nullptr;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::vector<juce::String> links;
    double seconds = 100.0;

    explicit Solvane (juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_VST3)
    {
        owner = products::createForCode ("Slvn", wrapper);
        processor = dynamic_cast<AmpProcessor*> (owner.get());
    }

    // The editor's hooks use links and seconds, which are declared after it and would otherwise be
    // destroyed first.
    ~Solvane() { editor.reset(); }

    SolvaneEditor& open()
    {
        // Opening again deletes the previous editor, so references from an earlier open() dangle.
        editor.reset (processor->createEditor());
        auto* cabin = dynamic_cast<SolvaneEditor*> (editor.get());
        if (cabin == nullptr)
            throw std::runtime_error ("not the cabin console");
        cabin->openLink = [this] (const juce::String& url) { links.push_back (url); };
        cabin->clock = [this] { return seconds; };
        cabin->onDone = [] {};
        return *cabin;
    }

    SolvaneEditor& cabin() { return dynamic_cast<SolvaneEditor&> (*editor); }

    // An unknown id gives -1, which a range reaching below zero can also hold.
    float value (const char* id)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (processor->getParameterTree().getParameter (id));
        return p == nullptr ? -1.0f : p->convertFrom0to1 (p->getValue());
    }

    // The id must name an existing ranged parameter.
    void set (const char* id, float real)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (processor->getParameterTree().getParameter (id));
        p->setValueNotifyingHost (p->convertTo0to1 (real));
    }

    bool bypassed() { return processor->getBypassParameter()->getValue() > 0.5f; }
};

// A mouse event on the editor's stage at a stage point.
inline juce::MouseEvent stageEvent (SolvaneEditor& editor, juce::Point<float> at, juce::Point<float> down, bool dragged,
                                    juce::ModifierKeys mods = {})
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &editor.stage,
                             &editor.stage, juce::Time(), down, juce::Time(), 1, dragged);
}

struct MenuItem
{
    juce::String text;
    bool enabled, ticked, header, separator;
    int id;
    std::function<void()> action;
};

// Submenus are not entered, and separators take an index: six entries then a separator put the
// next item at 7.
inline std::vector<MenuItem> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuItem> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& i = it.getItem();
        items.push_back ({ i.text, i.isEnabled, i.isTicked, i.isSectionHeader, i.isSeparator, i.itemID, i.action });
    }
    return items;
}

// Returns the first exact match, or null; the pointer lasts only as long as the vector does.
inline const MenuItem* findItem (const std::vector<MenuItem>& items, const juce::String& text)
{
    for (const auto& i : items)
        if (i.text == text)
            return &i;
    return nullptr;
}
} // namespace tonewell::solvane::test
