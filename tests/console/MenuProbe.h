#pragma once

// Helpers of the console menu tests: a stand-in console component, the menus' side filled
// by the test, and a menu read back as rows (text, enabled, ticked, colour, action).
#include "console/menus/MenuEntries.h"
#include "editor/UiText.h"
#include "processor/AmpProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace console_test
{
// What the console is to its menus: a component whose life guards their actions.
struct StandInConsole : juce::Component
{
    StandInConsole()
    {
        setWantsKeyboardFocus (true);
        setSize (1024, 576);
    }
};

struct Row
{
    juce::String text;
    bool enabled = false, ticked = false, header = false, separator = false;
    juce::Colour colour;
    int id = 0;
    const juce::PopupMenu* sub = nullptr;
    std::function<void()> action;
};

inline std::vector<Row> rowsOf (const juce::PopupMenu& menu)
{
    std::vector<Row> rows;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        rows.push_back ({ item.text, item.isEnabled, item.isTicked, item.isSectionHeader, item.isSeparator, item.colour, item.itemID,
                          item.subMenu.get(), item.action });
    }
    return rows;
}

inline juce::StringArray textsOf (const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    for (const auto& row : rowsOf (menu))
        texts.add (row.separator ? juce::String ("---") : row.text);
    return texts;
}

inline Row find (const juce::PopupMenu& menu, const juce::String& text)
{
    for (auto& row : rowsOf (menu))
        if (row.text == text)
            return row;
    ADD_FAILURE() << "no entry \"" << text << "\" in " << textsOf (menu).joinIntoString (" | ");
    return {};
}

// The ticked entries' texts.
inline juce::StringArray tickedOf (const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    for (const auto& row : rowsOf (menu))
        if (row.ticked)
            texts.add (row.text);
    return texts;
}

// Catches every menu shown through the hooked path, with its result callback.
struct MenuCatcher
{
    MenuCatcher()
    {
        tonewell::setMenuHook ([this] (const juce::PopupMenu& m, const juce::PopupMenu::Options& o, std::function<void (int)> cb) {
            menu = m;
            target = o.getTargetComponent();
            callback = std::move (cb);
            ++shown;
        });
    }
    ~MenuCatcher() { tonewell::setMenuHook ({}); }

    juce::PopupMenu menu;
    juce::Component* target = nullptr;
    std::function<void (int)> callback;
    int shown = 0;
};

// An amp processor made as a plug-in (VST3) or as the standalone program makes it.
inline std::unique_ptr<tonewell::AmpProcessor> makeAmp (const tonewell::Product& product, juce::AudioProcessor::WrapperType wrapper)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    auto processor = std::make_unique<tonewell::AmpProcessor> (product);
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

inline std::unique_ptr<tonewell::AmpProcessor> makeAmp (const tonewell::Product& product, bool standalone)
{
    return makeAmp (product, standalone ? juce::AudioProcessor::wrapperType_Standalone : juce::AudioProcessor::wrapperType_VST3);
}

inline float value (tonewell::AmpProcessor& processor, const char* id)
{
    auto* p = processor.getParameterTree().getParameter (id);
    return p->convertFrom0to1 (p->getValue());
}

inline void set (tonewell::AmpProcessor& processor, const char* id, float v)
{
    auto* p = processor.getParameterTree().getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (v));
}

// Runs the message loop briefly, so posted calls run.
inline void pump (int ms = 30)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}
} // namespace console_test
