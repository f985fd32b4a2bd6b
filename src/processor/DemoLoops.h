#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace tonewell
{
class ProcessorFace;
}

// The developer's demo loops: recorded guitar and bass parts the rig can play in place of
// its input. The audio files do not ship; they sit in a folder under the user's home
// folder, and the editor offers the player only when some exist.
namespace tonewell::loops
{
struct DemoLoopList
{
    juce::StringArray titles;
    std::vector<const char*> files; // audio file names, same order as the titles
    const char* folder;             // relative to the user's home folder
};

// The bass list when `bass` is true, else the guitar list.
const DemoLoopList& demoLoops (bool bass);

// Message thread. Reads loop `index` (clamped to the list) into the processor's demo
// buffer. A missing, unreadable or empty file leaves the previous loop in place.
void loadDemoLoop (ProcessorFace& processor, int index);
} // namespace tonewell::loops

namespace tonewell
{
// Whether any of the developer's demo loops of that kind lies in its folder under the home
// folder. Only then does the editor offer the demo strip and the Space key.
bool hasDeveloperLoops (bool bass);
} // namespace tonewell
