// The DRIVE knob's menu: how the knob turns, kept in the product's settings with
// "preamp_smooth" as its opposite in one undo step, and the capture-saving entry.
#include "AmpFixture.h"
#include "RecordedSeams.h"
#include "appkit/SettingsStore.h"
#include "console/DriveMenu.h"
#include "products/BundleConstants.h"
#include "products/MossdenProduct.h"

namespace
{
using namespace amps_test;
using console_test::RecordedSeams;
using console_test::rowsOf;
using tonewell::face::CaptureSaver;
using tonewell::face::DriveMenu;
using tonewell::face::DriveSteps;

// Each test gets its own processor with the knob's choice, the saver and the menu built on it. The
// saver and the menu also get the seams of `seen`, so a test reads there which menus, dialogs and
// tap endings were asked for. The members stand in order of dependence: they are destroyed in
// reverse, so the menu goes before the steps and the saver it was built from, and the processor
// goes last.
struct DriveMenuTest : ::testing::Test
{
    void SetUp() override
    {
        writePacksFor ("MossdenAmp", tonewell::mossden::channels());
        processor = makeProcessor (tonewell::mossden::product());
        // The store is reached by product name, so a choice can outlive the processor that wrote
        // it. It is removed before DriveSteps is built, or a test could start from another test's
        // choice.
        settings().modify ([] (juce::var& object) {
            if (auto* o = object.getDynamicObject())
                o->removeProperty (tonewell::keys::drive_steps);
        });
        steps = std::make_unique<DriveSteps> (*processor);
        saver = std::make_unique<CaptureSaver> (*processor, seen.seams());
        menu = std::make_unique<DriveMenu> (*steps, *saver, seen.seams());
    }

    const vardo::appkit::SettingsStore& settings() { return vardo::appkit::SettingsStore::forName (processor->getProduct()); }
    size_t undoSteps() { return processor->getWorkspace().activeSlot().undo.size(); }
    // Runs the entry's action directly, on a menu built anew. `shown` has to stay alive until
    // then, because `item` is only a pointer. A missing entry ends this helper but not the calling
    // test.
    void pick (const char* text)
    {
        const auto shown = menu->build();
        const auto* item = console_test::itemNamed (shown, text);
        ASSERT_NE (item, nullptr) << text;
        item->action();
    }

    std::unique_ptr<tonewell::AmpProcessor> processor;
    RecordedSeams seen;
    std::unique_ptr<DriveSteps> steps;
    std::unique_ptr<CaptureSaver> saver;
    std::unique_ptr<DriveMenu> menu;
};

TEST_F (DriveMenuTest, TheMenuShowsTheChoiceAndWhatSavingTakes)
{
    for (const bool inSteps : { false, true })
    {
        steps->set (inSteps);
        const auto rows = rowsOf (menu->build());
        ASSERT_EQ (rows.size(), 4u);
        EXPECT_TRUE (rows[0].header);
        EXPECT_EQ (rows[0].text, "DRIVE TURNS");
        EXPECT_EQ (rows[1].text, "Smoothly");
        EXPECT_EQ (rows[1].id, 1);
        EXPECT_EQ (rows[1].ticked, ! inSteps);
        EXPECT_EQ (rows[2].text, "In steps");
        EXPECT_EQ (rows[2].id, 2);
        EXPECT_EQ (rows[2].ticked, inSteps);
        EXPECT_EQ (rows[3].text, inSteps ? "Save the current sound as .nam..." : "Save the nearest capture as .nam...");
        EXPECT_EQ (rows[3].id, 3);
        EXPECT_FALSE (rows[3].ticked);
        for (const auto& row : rows)
        {
            // The colour is asked of the three entries that can be chosen, not of the heading.
            if (! row.header)
            {
                EXPECT_EQ (row.colour, juce::Colour (0xffb9a6ff));
            }
        }
    }
}

TEST_F (DriveMenuTest, InStepsIsStoredAndTurnsSmoothingOffAsOneStep)
{
    // Smoothing on agrees with steps off. The commit closes this edit, so the undo count taken
    // below measures the pick alone.
    set (*processor, "preamp_smooth", 1.0f);
    processor->getWorkspace().commit();
    int changes = 0;
    steps->onChanged = [&changes] { ++changes; };
    EXPECT_FALSE (steps->needsSmoothSync());

    const auto before = undoSteps();
    pick ("In steps");
    // The fallback is the opposite of the expected value, so a setting that was never written
    // fails the check. The read after "Smoothly" passes true for the same reason.
    EXPECT_TRUE (static_cast<bool> (settings().get (tonewell::keys::drive_steps, false)));
    EXPECT_TRUE (steps->inSteps());
    EXPECT_FLOAT_EQ (value (*processor, "preamp_smooth"), 0.0f);
    EXPECT_EQ (undoSteps(), before + 1);
    EXPECT_EQ (changes, 1);
    EXPECT_TRUE (DriveSteps (*processor).inSteps()); // read back by the next console

    // The same choice again changes nothing.
    pick ("In steps");
    EXPECT_FLOAT_EQ (value (*processor, "preamp_smooth"), 0.0f);
    EXPECT_EQ (undoSteps(), before + 1);

    // A state that brings smoothing back (an undo, a restore) is out of line until applied.
    set (*processor, "preamp_smooth", 1.0f);
    // The stored choice is still "in steps" while the parameter reads 1. apply() settles this by
    // writing the parameter from the choice, not the other way round.
    EXPECT_TRUE (steps->needsSmoothSync());
    steps->apply();
    EXPECT_FLOAT_EQ (value (*processor, "preamp_smooth"), 0.0f);

    pick ("Smoothly");
    EXPECT_FALSE (static_cast<bool> (settings().get (tonewell::keys::drive_steps, true)));
    EXPECT_FLOAT_EQ (value (*processor, "preamp_smooth"), 1.0f);
}

TEST_F (DriveMenuTest, ShowingEndsTheTapAndOpensAtThePointer)
{
    menu->show();
    EXPECT_EQ (seen.tapsEnded, 1);
    ASSERT_EQ (seen.menus.size(), 1u);
    // An area of no width and no target component mean the menu opens at a point and is not hung
    // on the knob.
    EXPECT_EQ (seen.menus[0].options.getTargetScreenArea().getWidth(), 0);
    EXPECT_EQ (seen.menus[0].options.getTargetComponent(), nullptr);

    // Without a loaded rig there is nothing to save, and no dialog opens.
    pick ("Save the nearest capture as .nam...");
    EXPECT_TRUE (seen.dialogs.empty());
}
} // namespace
