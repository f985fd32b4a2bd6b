/*
 * Carries a rendered frame over to the message thread, where the image is built and delivered.
 */
#include "gl/FrameTask.h"

#include "gl/PixelImage.h"

#include <juce_events/juce_events.h>

namespace tonewell::gl
{
void postFrame (FrameTask task, int width, int height)
{
    // Copies of the callback share this one task, so the receiver and the pixels are not
    // duplicated with them.
    auto shared = std::make_shared<FrameTask> (std::move (task));
    juce::MessageManager::callAsync ([shared, width, height]
    {
        const auto image = shared->pixels == nullptr || shared->pixels->empty()
                               ? juce::Image()
                               : imageFromPixels (*shared->pixels, width, height);
        if (shared->done)
            shared->done (image);
    });
}
} // namespace tonewell::gl
