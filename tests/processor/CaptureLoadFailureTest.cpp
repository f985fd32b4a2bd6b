// A capture load that fails on its pool thread: out of memory, or a large broken file. The
// program goes on, says why in plain words, and keeps playing the capture it had.
#include "processor/AmpProcessor.h"

#include "RigProcessorFixture.h"
#include "RigProcessorRun.h"
#include "CheckoutPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace
{
// While set, every allocation through operator new of at least this many bytes fails,
// on any thread: a machine out of memory as far as a capture's bytes are concerned.
std::atomic<std::size_t> failFrom { 0 };
} // namespace

void* operator new (std::size_t size)
{
    const std::size_t limit = failFrom.load (std::memory_order_relaxed);
    if (limit != 0 && size >= limit)
        throw std::bad_alloc();
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

namespace
{
namespace tw = tonewell;

juce::File fixture (const char* name)
{
    return juce::File (tonewell::test::namFixturesDir()).getChildFile ("models").getChildFile (name);
}

void waitForLoads (tw::AmpProcessor& p)
{
    for (int i = 0; i < 1000 && p.capturesPending() > 0; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    ASSERT_EQ (p.capturesPending(), 0);
}

std::vector<float> noise (int n)
{
    std::mt19937 random (11);
    std::uniform_real_distribution<float> d (-0.1f, 0.1f);
    std::vector<float> x (static_cast<size_t> (n));
    for (auto& v : x)
        v = d (random);
    return x;
}

// The wavenet capture followed by `bytes` spaces and cut off: a broken file of any size.
juce::File brokenCapture (const juce::File& folder, std::size_t bytes)
{
    const auto text = fixture ("wavenet.nam").loadFileAsString().toStdString();
    std::string broken = text.substr (0, text.size() / 2) + std::string (bytes, ' ');
    const auto file = folder.getChildFile ("broken-" + juce::String (static_cast<juce::int64> (bytes)) + ".nam");
    file.replaceWithData (broken.data(), broken.size());
    return file;
}

class CaptureLoadFailure : public testing::Test
{
protected:
    void SetUp() override
    {
        folder.createDirectory();
        reference->loadCapture (fixture ("wavenet.nam"));
        waitForLoads (*reference);
        expected = tw::test::play (*reference, input, [this] (int) { reference->timerCallback(); });
    }

    void TearDown() override { folder.deleteRecursively(); }

    // The processor plays the wavenet capture; `load` then fails, and the processor tells
    // why, keeps the wavenet capture and takes the next good one.
    void expectRefused (const std::function<void (tw::AmpProcessor&)>& load, const char* reason)
    {
        auto p = tw::test::ampOnlyRig (tw::rigProduct(), 48000.0, 256);
        p->loadCapture (fixture ("wavenet.nam"));
        waitForLoads (*p);
        load (*p);
        waitForLoads (*p);
        const auto status = p->getCaptureStatus();
        EXPECT_TRUE (status.contains ("was not loaded")) << status;
        EXPECT_TRUE (status.contains (reason)) << status;
        EXPECT_EQ (tw::test::play (*p, input, [&p] (int) { p->timerCallback(); }), expected);

        p->loadCapture (fixture ("lstm.nam"));
        waitForLoads (*p);
        EXPECT_EQ (p->getCaptureStatus(), "");
    }

    // One folder per test program: the tests run in parallel.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("capture-load-" + juce::Uuid().toString());
    std::unique_ptr<tw::AmpProcessor> reference = tw::test::ampOnlyRig (tw::rigProduct(), 48000.0, 256);
    std::vector<float> input = noise (24000);
    std::vector<float> expected;
};

TEST_F (CaptureLoadFailure, OutOfMemoryWhileLoadingIsReported)
{
    // 2 MiB of capture: its bytes cannot be had while allocations from 1 MiB on fail.
    const auto big = brokenCapture (folder, 2u << 20);
    expectRefused ([&big] (tw::AmpProcessor& p) {
        failFrom.store (1u << 20);
        p.loadCapture (big);
        waitForLoads (p);
        failFrom.store (0);
    }, "not enough memory");
}

TEST_F (CaptureLoadFailure, LargeBrokenCaptureIsRefused)
{
    // Beyond what the allocator keeps in its own heap: freed, the bytes leave the process.
    const auto big = brokenCapture (folder, 40u << 20);
    expectRefused ([&big] (tw::AmpProcessor& p) { p.loadCapture (big); }, "not a capture");
}
} // namespace
