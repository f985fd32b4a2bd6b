/*
 * Stands in for the console's user-facing calls: each seam stores its arguments and any callback
 * in a list, or raises a counter, and returns at once. A test hands seams() to a menu, triggers an
 * action, reads the latest record and then calls the stored reply or onAgree to play the user's
 * answer. Nothing is answered until the test does so, which lets it check the state before and
 * after an answer. The helpers at the end flatten a popup menu into plain rows or find one entry
 * by its text.
 */
#pragma once

// Console seams that record what the menus ask for (boxes, prompts, dialogs, menus) and
// let a test answer later, as a user would.
#include "console/ConsoleSeams.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace console_test
{
struct RecordedSeams
{
    // Shared by warnings and questions; a warning leaves agree and onAgree empty, so only a
    // question's onAgree may be called.
    struct Box
    {
        juce::String title, message, agree;
        std::function<void()> onAgree;
    };
    struct Prompt
    {
        juce::String title, initial;
        tonewell::face::ConsoleSeams::TextReply reply;
    };
    struct Dialog
    {
        juce::String title;
        juce::File proposed;
        juce::String pattern;
        tonewell::face::ConsoleSeams::FileReply reply;
    };
    // The menu and options arrive by reference and are kept as copies, so a test can read them
    // after the call has returned.
    struct Shown
    {
        juce::PopupMenu menu;
        juce::PopupMenu::Options options;
        tonewell::face::ConsoleSeams::MenuReply reply;
    };

    std::vector<Box> warnings, questions;
    std::vector<Prompt> prompts;
    std::vector<Dialog> dialogs;
    std::vector<Shown> menus;
    int refreshes = 0, tapsEnded = 0;

    // The lambdas capture this recorder by address. It must stay in place and outlive whatever
    // holds the seams.
    tonewell::face::ConsoleSeams seams()
    {
        tonewell::face::ConsoleSeams s;
        s.endTap = [this] { ++tapsEnded; };
        s.refresh = [this] { ++refreshes; };
        s.warn = [this] (const juce::String& title, const juce::String& message) { warnings.push_back ({ title, message, {}, {} }); };
        s.ask = [this] (const juce::String& title, const juce::String& message, const juce::String& agree, std::function<void()> onAgree) {
            questions.push_back ({ title, message, agree, std::move (onAgree) });
        };
        s.askText = [this] (const juce::String& title, const juce::String& initial, tonewell::face::ConsoleSeams::TextReply reply) {
            prompts.push_back ({ title, initial, std::move (reply) });
        };
        s.chooseSaveFile = [this] (const juce::String& title, const juce::File& proposed, const juce::String& pattern,
                                   tonewell::face::ConsoleSeams::FileReply reply) {
            dialogs.push_back ({ title, proposed, pattern, std::move (reply) });
        };
        s.showMenu = [this] (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, tonewell::face::ConsoleSeams::MenuReply reply) {
            menus.push_back ({ menu, options, std::move (reply) });
        };
        return s;
    }
};

// One row of a menu as a user reads it.
struct Row
{
    juce::String text;
    int id;
    bool enabled, ticked, header;
    juce::Colour colour;
};

// Separators are dropped but section headers stay, so a header counts when rows are indexed.
inline std::vector<Row> rowsOf (const juce::PopupMenu& menu)
{
    std::vector<Row> rows;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (! item.isSeparator)
            rows.push_back ({ item.text, item.itemID, item.isEnabled, item.isTicked, item.isSectionHeader, item.colour });
    }
    return rows;
}

// Returns the first match, or null. The pointer leads into the menu itself and is valid only while
// that menu lives unchanged. Entries of submenus are not searched.
inline const juce::PopupMenu::Item* itemNamed (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text)
            return &it.getItem();
    return nullptr;
}
} // namespace console_test
