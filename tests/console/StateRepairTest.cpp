// The mend after a workspace change: one posted call for a burst of changes, and an amp
// state brought back inside one workspace edit.
#include "AmpFixture.h"
#include "console/DriveSteps.h"
#include "console/StateRepair.h"
#include "products/MossdenProduct.h"

namespace
{
using namespace amps_test;
using tonewell::face::DriveSteps;
using tonewell::face::StateRepair;

struct StateRepairTest : ::testing::Test
{
    void SetUp() override
    {
        writePacksFor ("MossdenAmp", tonewell::mossden::channels());
        processor = makeProcessor (tonewell::mossden::product());
        steps = std::make_unique<DriveSteps> (*processor);
        steps->apply();
        repair = std::make_unique<StateRepair> (engineOf (*processor), *steps, [this] { ++refreshed; });
    }

    std::unique_ptr<tonewell::AmpProcessor> processor;
    std::unique_ptr<DriveSteps> steps;
    std::unique_ptr<StateRepair> repair;
    int refreshed = 0;
};

TEST_F (StateRepairTest, ABurstOfChangesPostsOneMend)
{
    EXPECT_FALSE (repair->needed());
    repair->check();
    EXPECT_FALSE (repair->isPending());

    // Smoothing against the drive choice, as an undo past a choice leaves it.
    set (*processor, "preamp_smooth", steps->inSteps() ? 1.0f : 0.0f);
    for (int i = 0; i < 3; ++i)
        repair->check();
    EXPECT_TRUE (repair->isPending());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (repair->isPending());
    EXPECT_EQ (refreshed, 1);
    EXPECT_FALSE (steps->needsSmoothSync());

    // A mend posted for an owner that is gone does nothing.
    set (*processor, "preamp_smooth", steps->inSteps() ? 1.0f : 0.0f);
    repair->check();
    repair.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (refreshed, 1);
}

TEST_F (StateRepairTest, AMissingAmpStateComesBackInOneEdit)
{
    auto& workspace = processor->getWorkspace();
    auto state = processor->getParameterTree().state;
    engineOf (*processor).selectChannel (2);
    state.removeChild (state.getChildWithName ("mossden"), nullptr);
    workspace.commit();
    const auto steps = workspace.activeSlot().undo.size();
    ASSERT_TRUE (repair->needed());

    repair->run();
    EXPECT_TRUE (productStateOf (*processor, "mossden").isValid());
    EXPECT_EQ (engineOf (*processor).rig.channelIndex(), engineOf (*processor).appliedChannel);
    EXPECT_EQ (workspace.editDepth, 0);
    EXPECT_EQ (workspace.activeSlot().undo.size(), steps); // the mend is no step of its own
    EXPECT_EQ (refreshed, 1);
    EXPECT_FALSE (repair->needed());
}
} // namespace
