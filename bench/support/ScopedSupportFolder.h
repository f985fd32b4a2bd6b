#pragma once
// The products keep their files where this points while it lives: a fresh, empty place (or
// one whose rig device folder holds the standard A1 capture), never the user's own.
#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace tonewell::bench
{
class ScopedSupportFolder
{
public:
    // With `namFixtures` (the tests' NAM fixture folder) the rig's devices hold the A1 capture.
    explicit ScopedSupportFolder (const char* namFixtures = nullptr)
    {
        for (const char* name : { "TONEWELL_APP_SUPPORT", "HOME" })
            if (const char* value = std::getenv (name))
                previous.emplace_back (name, value);
        root.createDirectory();
        setenv ("TONEWELL_APP_SUPPORT", root.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        setenv ("HOME", root.getChildFile ("home").getFullPathName().toRawUTF8(), 1);
        if (namFixtures != nullptr)
        {
            const auto devices = root.getChildFile ("data/Quarrybell/Tonewell/Devices");
            devices.createDirectory();
            juce::File (namFixtures).getChildFile ("models/wavenet_a1_standard.nam").copyFileTo (devices.getChildFile ("A1.nam"));
        }
    }

    ~ScopedSupportFolder()
    {
        unsetenv ("TONEWELL_APP_SUPPORT");
        for (const auto& [name, value] : previous)
            setenv (name.c_str(), value.c_str(), 1);
        root.deleteRecursively();
    }

    ScopedSupportFolder (const ScopedSupportFolder&) = delete;
    ScopedSupportFolder& operator= (const ScopedSupportFolder&) = delete;

private:
    std::vector<std::pair<std::string, std::string>> previous;
    juce::File root { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("tonewell-bench-support", "") };
};
} // namespace tonewell::bench
