// Closing a hosted plug-in's editor window as a careful host does.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <atomic>
#include <functional>
#include <memory>

namespace hosted
{
// Lets every message already queued on the message thread run, however late the machine
// runs them: messages run in the order they were posted.
inline void runQueuedMessages()
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    juce::MessageManager::callAsync ([done] { done->store (true); });
    while (! done->load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

// JUCE's host embeds the plug-in's X window in an XEmbedComponent that answers each move
// of that window with a message holding itself by plain pointer. The window is let go of
// first (JUCE's LV2 host nests two embeddings), so no further message is posted, and the
// ones already posted run while the embedding is still there. The editor may then be
// deleted with no message-thread time before. Message thread.
inline void releaseEmbedding (juce::AudioProcessorEditor& editor)
{
    const std::function<void (juce::Component&)> letGo = [&letGo] (juce::Component& component) {
        for (auto* child : component.getChildren())
            letGo (*child);
        if (auto* embedding = dynamic_cast<juce::XEmbedComponent*> (&component))
            embedding->removeClient();
    };
    letGo (editor);
    runQueuedMessages();
}

// Hides the editor, lets its embedding go and deletes it. Message thread.
inline void closeHostedEditor (std::unique_ptr<juce::AudioProcessorEditor>& editor)
{
    if (editor == nullptr)
        return;
    editor->setVisible (false);
    releaseEmbedding (*editor);
    editor.reset();
}
} // namespace hosted
