#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tonewell::au::lv2
{
// While alive, points this process's home and data folders (HOME, the XDG folders and
// TONEWELL_APP_SUPPORT) at a new empty folder of its own, which it removes when it goes,
// and puts the variables back. For the build's Turtle writer: it makes a processor and an
// editor, which may read and make folders and settings, and JUCE's editor asks the
// desktop's settings tool, which writes its cache: none of it may reach the home of the
// one who builds, and the Turtle must not depend on what that home holds.
class ScratchHome
{
public:
    ScratchHome();
    ~ScratchHome();
    ScratchHome (const ScratchHome&) = delete;
    ScratchHome& operator= (const ScratchHome&) = delete;

private:
    void point (const char* name, const juce::File& folder);

    juce::File folder;
    std::vector<std::pair<std::string, std::optional<std::string>>> previous;
};
} // namespace tonewell::au::lv2
