// Every LV2 plug-in of the bundle unloaded the way lilv unloads it: the host's dlclose comes
// right after the last instance's cleanup. JUCE's threads in the library mark themselves
// finished (what that cleanup waits for) a few instructions before they have returned out
// of the library, so its code must still be there after the host's dlclose, or a thread
// descheduled in between resumes in unmapped memory (Ardour's exporter ending with SIGSEGV
// once in a few hundred runs on a loaded machine). An instance made after that plays, and
// none of the library's threads is left once its last instance has gone.
#include "HostedPlugin.h"
#include "RawLv2Instance.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

using namespace hosted;

namespace
{
using Clock = std::chrono::steady_clock;

// Generous: a loaded machine may take seconds to build a cabinet or end a thread.
constexpr auto patience = std::chrono::seconds (60);

bool mapped (const juce::File& binary)
{
    void* handle = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose (handle);
    return handle != nullptr;
}

int threadCount()
{
    int count = 0;
    if (DIR* tasks = opendir ("/proc/self/task"))
    {
        while (const auto* entry = readdir (tasks))
            count += entry->d_name[0] != '.' ? 1 : 0;
        closedir (tasks);
    }
    return count;
}

// The loudest block's RMS (dB) at the left output while a 220 Hz tone plays into both
// inputs, block after block as a host runs them, until it sounds or patience runs out.
double playedDb (RawLv2Instance& plugin)
{
    auto* left = plugin.audioPort ("audio_in_1");
    auto* right = plugin.audioPort ("audio_in_2");
    const auto* out = plugin.audioPort ("audio_out_1");
    if (left == nullptr || out == nullptr)
        return -200.0;
    double loudest = -200.0, phase = 0.0;
    for (const auto start = Clock::now(); loudest < -60.0 && Clock::now() - start < patience;)
    {
        for (int i = 0; i < RawLv2Instance::blockSize; ++i, phase += 2.0 * M_PI * 220.0 / 48000.0)
        {
            left[i] = 0.25f * (float) std::sin (phase);
            if (right != nullptr)
                right[i] = left[i];
        }
        plugin.run (1);
        double sum = 0.0;
        for (int i = 0; i < RawLv2Instance::blockSize; ++i)
            sum += (double) out[i] * out[i];
        loudest = std::max (loudest, 10.0 * std::log10 (sum / RawLv2Instance::blockSize + 1e-30));
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return loudest;
}

class Lv2Unload : public ::testing::TestWithParam<PluginBuild>
{
};
} // namespace

TEST_P (Lv2Unload, TheLibraryOutlivesTheHostsUnloadAndAnInstanceMadeAfterItPlays)
{
    const juce::File bundle (GetParam().lv2Bundle);
    const auto binaries = bundle.findChildFiles (juce::File::findFiles, false, "*.so");
    ASSERT_EQ (binaries.size(), 1);
    const auto binary = binaries[0];
    ASSERT_FALSE (mapped (binary)) << "already loaded: nothing here would show what the host's unload does";
    const int threadsBefore = threadCount();

    for (const char* life : { "the first instance", "an instance made after the host unloaded the library" })
    {
        SCOPED_TRACE (life);
        auto plugin = std::make_unique<RawLv2Instance> (bundle, GetParam().lv2Uri);
        ASSERT_TRUE (plugin->ok());
        void* library = plugin->library();
        plugin->activate();
        EXPECT_GT (playedDb (*plugin), -60.0) << "silent";
        plugin->deactivate();
        plugin.reset();
        ASSERT_EQ (dlclose (library), 0) << dlerror();
        EXPECT_TRUE (mapped (binary)) << "the host's unload took the code from under threads still on their way out";
    }

    // The threads the library started end with its last instance (some may still be leaving).
    const auto start = Clock::now();
    while (threadCount() > threadsBefore && Clock::now() - start < patience)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    EXPECT_EQ (threadCount(), threadsBefore) << "a thread of the library's outlived its last instance";
}

INSTANTIATE_TEST_SUITE_P (Bundle, Lv2Unload, ::testing::ValuesIn (pluginBuilds), [] (const auto& info) {
    return juce::String (info.param.name).removeCharacters (" ").toStdString();
});
