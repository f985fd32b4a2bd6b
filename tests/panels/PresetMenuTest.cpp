// The rig's preset menu as a model: its items, the name it keeps for the preset cell, the
// save prompt, refusals shown in words, delete and reset, and results of a menu that
// outlived its owner.
#include "panels/PresetMenu.h"

#include "appkit/TextPrompt.h"

#include "editor/UiText.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <vector>

namespace tw = tonewell;

namespace
{
// Built once and returned by reference, so the product outlives the processor of each fixture. It
// has no default cab text.
const tw::Product& quietMenuRig()
{
    static const tw::Product product = [] {
        tw::Product p = tw::rigProduct();
        p.defaultCabText = nullptr;
        return p;
    }();
    return product;
}

void menuSetPlain (tw::AmpProcessor& p, const char* id, float value)
{
    auto* parameter = p.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

float menuPlain (tw::AmpProcessor& p, const char* id)
{
    return p.getParameterTree().getRawParameterValue (id)->load();
}

struct Row
{
    juce::String text;
    bool enabled, ticked, separator;
    bool operator== (const Row& o) const { return text == o.text && enabled == o.enabled && ticked == o.ticked && separator == o.separator; }
};

std::ostream& operator<< (std::ostream& os, const Row& r)
{
    return os << (r.separator ? "----" : r.text.toStdString()) << (r.enabled ? "" : " (off)") << (r.ticked ? " (ticked)" : "");
}

std::vector<Row> rowsOf (const juce::PopupMenu& menu)
{
    std::vector<Row> rows;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // Separators are brought to one form, with no text and counted as enabled, so they compare
        // equal to sep whatever text or enabled flag the menu stored in them.
        rows.push_back ({ item.isSeparator ? juce::String() : item.text, item.isSeparator || item.isEnabled, item.isTicked, item.isSeparator });
    }
    return rows;
}

const Row sep { {}, true, false, true };
// The three escaped bytes are the UTF-8 form of the ellipsis, so the string has to be read with
// fromUTF8.
const juce::String saveAs = juce::String::fromUTF8 ("Save as\xe2\x80\xa6");

struct PresetMenuTest : ::testing::Test
{
    void SetUp() override
    {
        // JUCE gives the wrapper type to the next processor created, so it is set just before and
        // put back straight after; later processors must not inherit it.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        processor = std::make_unique<tw::AmpProcessor> (quietMenuRig());
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        // Presets left by an earlier run would appear in the list, so the folder goes before the
        // menu is made.
        store().folder().deleteRecursively();
        menu = std::make_unique<tw::PresetMenu> (*processor);
        menu->showProblem = [this] (const juce::String& title, const juce::String& message) { problems.add (title + ": " + message); };
        // No prompt opens. Its callback is kept in answer, and the test calls it later as the
        // user's OK, or leaves it alone as a cancel.
        menu->askName = [this] (const juce::String& title, const juce::String& initial, std::function<void (juce::String)> onOk) {
            prompts.add (title + ": " + initial);
            answer = std::move (onOk);
        };
        menu->askReplace = [this] (const juce::String& title, const juce::String& message, std::function<void()> onReplace) {
            questions.add (title + ": " + message);
            replace = std::move (onReplace);
        };
        menu->onCurrentChanged = [this] { ++cellRepaints; };
    }
    void TearDown() override
    {
        // A test's hook captures its own locals by reference, and they are gone by now, so it has
        // to be removed before anything else opens a menu.
        tw::setMenuHook ({});
        store().folder().deleteRecursively();
    }

    tw::PresetStore store() { return tw::RigPresets (*processor).store(); }
    juce::PopupMenu built() { return menu->build (store().list()); }

    std::unique_ptr<tw::AmpProcessor> processor;
    // Declared after the processor it is built on, so it is destroyed first.
    std::unique_ptr<tw::PresetMenu> menu;
    juce::StringArray problems;
    juce::StringArray prompts;
    std::function<void (juce::String)> answer;
    juce::StringArray questions;
    std::function<void()> replace;
    int cellRepaints = 0;
};

TEST_F (PresetMenuTest, TheMenuListsThePresetsAndOffersDeleteOnlyForAListedCurrentPreset)
{
    EXPECT_EQ (menu->getCurrentPreset(), "Default");
    // Default is the name shown without a file behind it, so nothing is ticked and Delete is off.
    const std::vector<Row> empty { { "No presets yet", false, false, false }, sep, { "Save", true, false, false }, { saveAs, true, false, false },
                                   sep, { "Delete", false, false, false }, sep, { "Reset to default", true, false, false } };
    EXPECT_EQ (rowsOf (built()), empty);

    // Written in the order 10, 2 but listed as 2, 10: digits compare as numbers, where plain text
    // order would put Lead 10 first. The last one written is current and ticked.
    menu->writePreset ("Lead 10");
    menu->writePreset ("Lead 2");
    const std::vector<Row> listed { { "Lead 2", true, true, false }, { "Lead 10", true, false, false }, sep, { "Save", true, false, false },
                                    { saveAs, true, false, false }, sep, { "Delete", true, false, false }, sep,
                                    { "Reset to default", true, false, false } };
    EXPECT_EQ (rowsOf (built()), listed);
    EXPECT_EQ (menu->getCurrentPreset(), "Lead 2");
    EXPECT_EQ (cellRepaints, 2);
}

TEST_F (PresetMenuTest, SaveAsksForANameUntilThePresetHasAFileAndTrimsTheAnswer)
{
    // False means save under the current name, but Default has no file, so the prompt opens
    // anyway. True, used at the end, asks even though the preset is listed.
    menu->savePreset (false);
    ASSERT_EQ (prompts, juce::StringArray ("Save preset: Default"));
    answer ("   ");
    EXPECT_TRUE (store().list().isEmpty()) << "a blank name writes nothing";

    menu->savePreset (false);
    answer ("  Clean Channel  ");
    EXPECT_EQ (store().list(), juce::StringArray ("Clean Channel"));
    EXPECT_EQ (menu->getCurrentPreset(), "Clean Channel");

    menuSetPlain (*processor, "out_trim", -9.0f);
    menu->savePreset (false);
    EXPECT_EQ (prompts.size(), 2) << "Save of a listed preset asks nothing";
    EXPECT_TRUE (store().fileFor ("Clean Channel").loadFileAsString().contains ("id=\"out_trim\" value=\"-9.0\""));

    menu->savePreset (true);
    EXPECT_EQ (prompts[2], "Save preset: Clean Channel");
}

// "Save as…" never replaces a preset silently: a typed name whose file exists, directly or
// because the file system maps it to the same name, is written only once the user agrees;
// a name no file can hold is refused. The preset on disk stays as it was until then.
TEST_F (PresetMenuTest, SaveAsAsksBeforeReplacingAPresetWhateverNameLeadsToIt)
{
    // Names of 128 and 131 characters lead to one file. The table keeps a raw pointer into
    // longName, so the string has to outlive the loop.
    const auto longName = juce::String::repeatedString ("x", 128);
    struct Case
    {
        const char* existing; // the preset on disk before "Save as…"
        juce::String typed;
        const char* asked;    // the question, or nullptr when none
        const char* problem;  // the refusal, or nullptr when none
    };
    const Case cases[] = {
        { "Crunch", "Clean", nullptr, nullptr },
        { "Crunch", "Crunch", "Replace preset?: A preset named \"Crunch\" exists already. Replace it with what plays now?", nullptr },
        { "Crunch", "Crunch?", "Replace preset?: \"Crunch?\" is saved under the file name \"Crunch\", and a preset of that name "
                               "exists already. Replace it with what plays now?", nullptr },
        { "Solo", "So/lo", "Replace preset?: \"So/lo\" is saved under the file name \"Solo\", and a preset of that name exists "
                           "already. Replace it with what plays now?", nullptr },
        { longName.toRawUTF8(), longName + "abc", "", nullptr },
        { "Crunch", "???", nullptr, "Not saved: ???\n\nThe name has no character a file name can hold, or begins with a point. Please choose another name." },
    };
    for (const auto& c : cases)
    {
        store().folder().deleteRecursively();
        // The preset is saved with -3 and -7 is set afterwards, so the file's text tells which
        // version it holds.
        menuSetPlain (*processor, "out_trim", -3.0f);
        menu->writePreset (c.existing);
        const auto file = store().fileFor (c.existing);
        const auto before = file.loadFileAsString();
        ASSERT_TRUE (before.contains ("id=\"out_trim\" value=\"-3.0\"")) << c.existing;
        questions.clear();
        problems.clear();
        // A callback left from the case before would let replace() below run the wrong write.
        replace = nullptr;

        menuSetPlain (*processor, "out_trim", -7.0f);
        menu->savePreset (true);
        answer (c.typed);
        const auto trace = c.typed.toStdString();
        EXPECT_EQ (file.loadFileAsString(), before) << trace << ": nothing replaced before the answer";
        EXPECT_EQ (problems.joinIntoString ("|"), juce::String (c.problem != nullptr ? c.problem : "")) << trace;
        if (c.asked == nullptr)
        {
            EXPECT_TRUE (questions.isEmpty()) << trace;
            continue;
        }
        ASSERT_EQ (questions.size(), 1) << trace;
        // An empty expected text means that a question must come but its wording is not compared,
        // as for the 128-character name.
        if (juce::String (c.asked).isNotEmpty())
        {
            EXPECT_EQ (questions[0], juce::String (c.asked)) << trace;
        }

        // No answer, or Cancel, keeps the old preset; Replace writes what plays now.
        EXPECT_EQ (menu->getCurrentPreset(), juce::String (c.existing)) << trace;
        replace();
        EXPECT_TRUE (file.loadFileAsString().contains ("id=\"out_trim\" value=\"-7.0\"")) << trace;
        // The current name is kept as typed, So/lo, while the file is called Solo.
        EXPECT_EQ (menu->getCurrentPreset(), c.typed) << trace;
        EXPECT_EQ (store().list().size(), 1) << trace;
    }

    // A fresh name writes at once; the question comes only for names that are taken.
    EXPECT_FALSE (store().fileFor ("Fresh").exists());
    questions.clear();
    menu->savePreset (true);
    answer ("Fresh");
    EXPECT_TRUE (questions.isEmpty());
    EXPECT_TRUE (store().fileFor ("Fresh").existsAsFile());
}

TEST_F (PresetMenuTest, AChosenItemLoadsThePresetAndALateResultDoesNothing)
{
    // Loud is written first, so the live value ends at -3 and loading Loud visibly moves it to 6.
    menuSetPlain (*processor, "out_trim", 6.0f);
    menu->writePreset ("Loud");
    menuSetPlain (*processor, "out_trim", -3.0f);
    menu->writePreset ("Quiet");

    juce::PopupMenu shown;
    std::function<void (int)> callback;
    // The hook takes the place of the real menu and keeps its callback, so the test can deliver a
    // choice at any moment, even after the owner is gone.
    tw::setMenuHook ([&] (const juce::PopupMenu& m, const juce::PopupMenu::Options&, std::function<void (int)> cb) {
        shown = m;
        callback = std::move (cb);
    });
    juce::Component cell;
    menu->show (cell);
    ASSERT_TRUE (callback != nullptr);
    EXPECT_EQ (rowsOf (shown).front().text, "Loud");
    // Ids start at 1 in list order, so 1 is Loud and 2 is Quiet.
    callback (1);
    EXPECT_FLOAT_EQ (menuPlain (*processor, "out_trim"), 6.0f);
    EXPECT_EQ (menu->getCurrentPreset(), "Loud");
    EXPECT_EQ (processor->getWorkspace().activeSlot().undo.back().label, "Load Loud");

    menu->show (cell);
    menu.reset();
    // If this choice still went through, Quiet would load and the value would fall from 6 to -3.
    // The callback has to notice that the menu object is gone.
    callback (2); // the editor closed while the menu was open
    EXPECT_FLOAT_EQ (menuPlain (*processor, "out_trim"), 6.0f);
}

TEST_F (PresetMenuTest, ARefusedPresetIsNamedInAWarningAndTheCellKeepsItsName)
{
    menu->writePreset ("Mine");
    // Both bad files are made from a good one: the first differs only in its chain, the second is
    // cut after 300 characters and is no longer complete.
    const auto text = store().fileFor ("Mine").loadFileAsString();
    ASSERT_TRUE (store().fileFor ("Low End").replaceWithText (text.replace ("chain=\"guitar\"", "chain=\"bass\"")));
    ASSERT_TRUE (store().fileFor ("Broken").replaceWithText (text.substring (0, 300)));

    menu->loadPreset ("Low End");
    menu->loadPreset ("Broken");
    ASSERT_EQ (problems.size(), 2);
    EXPECT_EQ (problems[0], "Not loaded: Low End\n\nThis preset is another amp's: a bass amp's.");
    EXPECT_TRUE (problems[1].startsWith ("Not loaded: Broken\n\n")) << problems[1];
    EXPECT_EQ (menu->getCurrentPreset(), "Mine");
}

TEST_F (PresetMenuTest, AFailedSaveSaysSoAndKeepsTheCurrentName)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    menu->writePreset ("Kept");
    ASSERT_TRUE (store().folder().setReadOnly (true));
    menu->writePreset ("New One");
    // Made writable again before the checks, so a failing one cannot leave a folder that TearDown
    // is unable to delete.
    store().folder().setReadOnly (false);
    EXPECT_EQ (menu->getCurrentPreset(), "Kept");
    ASSERT_EQ (problems.size(), 1);
    EXPECT_TRUE (problems[0].startsWith ("Not saved: New One\n\n")) << problems[0];
}

TEST_F (PresetMenuTest, DeleteAndResetGoBackToDefault)
{
    menuSetPlain (*processor, "out_trim", 6.0f);
    menu->writePreset ("Gone Soon");
    // The whole state is compared as text, so a change to any parameter shows, not just to
    // out_trim.
    const auto live = processor->getParameterTree().copyState().toXmlString();
    menu->choose (tw::PresetMenu::deleteId, store().list());
    EXPECT_FALSE (store().fileFor ("Gone Soon").exists());
    EXPECT_EQ (menu->getCurrentPreset(), "Default");
    EXPECT_EQ (processor->getParameterTree().copyState().toXmlString(), live) << "deleting leaves the sound";

    menu->writePreset ("Again");
    menu->choose (tw::PresetMenu::resetId, store().list());
    EXPECT_EQ (menu->getCurrentPreset(), "Default");
    EXPECT_FLOAT_EQ (menuPlain (*processor, "out_trim"), 0.0f);
    EXPECT_TRUE (store().fileFor ("Again").exists()) << "a reset keeps the files";
}
// The save prompt itself: what it hands on for each way of closing it.
TEST (SavePrompt, HandsOnATrimmedNameOnlyWhenConfirmed)
{
    // Button 1 confirms and 0 cancels. Blank text hands on nothing even when confirmed.
    const struct
    {
        const char* typed;
        int button;
        const char* handed; // null: nothing handed on
    } closes[] = { { "  Clean  ", 1, "Clean" }, { "Lead", 1, "Lead" }, { "   ", 1, nullptr }, { "Lead", 0, nullptr } };
    for (const auto& c : closes)
    {
        juce::StringArray handed;
        vardo::appkit::textPrompt ("Save preset", "Default", [&handed] (juce::String text) { handed.add (text); });
        auto* window = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        ASSERT_NE (window, nullptr);
        auto* editor = window->getTextEditor ("v");
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getText(), "Default");
        EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xff2b2f36));
        EXPECT_EQ (editor->findColour (juce::TextEditor::focusedOutlineColourId), juce::Colour (0xff9778ff));
        editor->setText (c.typed);
        // The result arrives through the message loop, not inside this call, so the loop is run
        // until the window is gone and then 20 ms more. handed lives only for this round, so the
        // callback has to come before it ends.
        window->exitModalState (c.button);
        for (int i = 0; i < 20 && juce::Component::getCurrentlyModalComponent() != nullptr; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        // The null case expects an empty array, not an array with an empty string, so a prompt
        // that handed on blank text would fail.
        EXPECT_EQ (handed, c.handed != nullptr ? juce::StringArray (c.handed) : juce::StringArray()) << c.typed << " / " << c.button;
    }
}
} // namespace
