#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tonewell::gl
{
// A first frame rendered off-screen on a GL thread, on its way to the message thread.
// Members are released in reverse order: the pixels before the receiver.
struct FrameTask
{
    std::function<void (juce::Image)> done;
    std::shared_ptr<std::vector<uint8_t>> pixels;
};

// Posts the task to the message thread, where its pixels become an image (null when there
// are none) handed to done. Callable from any thread.
void postFrame (FrameTask task, int width, int height);
} // namespace tonewell::gl
