// Deleting a processor while its cabinet builds are queued or running: the destructor
// drains the cabinet pool before any member goes, so nothing of the processor's work
// happens after it returns, and results still on their way find the processor gone and
// never reach another one (not even one built at the same address).
#include "processor/AmpProcessor.h"

#include "StateTestSupport.h"

#include "cabinet/IrCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tw = tonewell;

namespace
{
std::unique_ptr<tw::AmpProcessor> preparedRig()
{
    auto p = statetest::makeProcessor (tw::rigProduct());
    p->prepareToPlay (48000.0, 512);
    p->timerCallback();
    return p;
}

void pumpFor (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

cabir::State cabinet (double micX)
{
    cabir::State s;
    s.box = "4x12-closed";
    s.micA.model = "sm57";
    s.micA.x = micX;
    s.micA.distance = 0.03;
    return s;
}

bool cached (const std::string& name)
{
    const auto found = cabir::synth::IrCache::instance().find (name);
    return found.wav != nullptr && ! found.wav->empty();
}
} // namespace

TEST (CabTeardown, NothingOfAProcessorsCabinetWorkHappensAfterItIsDeletedAndNoHandBackReachesAnother)
{
    int round = 0;
    for (const int waitMs : { 0, 5, 30, 120 })
    {
        ++round;
        // Names nobody has built yet, so the process-wide cache shows when a build ends.
        const auto stamp = juce::String (juce::Time::getHighResolutionTicks()) + "-" + juce::String (round);
        const std::string first = ("teardown first " + stamp).toStdString();
        const std::string second = ("teardown second " + stamp).toStdString();

        auto p = preparedRig();
        p->getParameterTree().state.setProperty ("cab_ir_from", juce::String (first), nullptr);
        p->requestDrawnOnce (cabinet (0.1 + 0.01 * round), first);
        p->requestDrawnOnce (cabinet (0.2 + 0.01 * round), second);
        std::this_thread::sleep_for (std::chrono::milliseconds (waitMs));
        p.reset();

        // Whatever the destructor left is final: a build it waited for is done, one it
        // removed never runs.
        const bool firstAtReturn = cached (first), secondAtReturn = cached (second);
        std::this_thread::sleep_for (std::chrono::milliseconds (600));
        EXPECT_EQ (cached (first), firstAtReturn) << "a build ran on after the processor was deleted (" << waitMs << " ms)";
        EXPECT_EQ (cached (second), secondAtReturn) << "a build ran on after the processor was deleted (" << waitMs << " ms)";

        // A new processor, likely at the old one's address, names the same cabinet; the
        // hand-backs still queued for the old one must not adopt it into this one.
        auto next = preparedRig();
        next->getParameterTree().state.setProperty ("cab_ir_from", juce::String (first), nullptr);
        next->getParameterTree().state.removeProperty ("cab_ir_user", nullptr);
        pumpFor (200);
        EXPECT_TRUE (next->getParameterTree().state.getProperty ("cab_ir_user").toString().isEmpty()) << waitMs << " ms";
    }
}
