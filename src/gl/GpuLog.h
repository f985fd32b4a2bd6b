#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace tonewell
{
// Appends "<local time>  <what>  |  GL: <renderer or no context>  |  <detail>" to gpu.log in
// the maker's folder, which every amp product shares. Keeps the file under 256 KiB by first
// cutting it to its last 128 KiB of whole lines. Never throws; a folder or file that cannot
// be written loses the line. Thread-safe within the process (GL threads and the message
// thread call it).
void gpuLog (const juce::String& what, const std::string& gl, const std::string& detail);

// Where gpuLog writes.
juce::File gpuLogFile();
} // namespace tonewell
