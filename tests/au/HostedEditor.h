// Closing a hosted plug-in's editor window as a careful host does.
#pragma once

#include "XEventBarrier.h"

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
// deleted with no message-thread time before.
//
// The events already sent about the embedding are read first: one of them, the news that
// the window was put into the embedding (sent as a new editor opens), makes an embedding
// that has let go take the window back. JUCE's LV2 editor holds its view among its children
// only while it is on screen: release before hiding it. Returns how many embeddings were
// let go of. Message thread.
inline int releaseEmbedding (juce::AudioProcessorEditor& editor)
{
    waitForPendingXEvents();
    int released = 0;
    const std::function<void (juce::Component&)> letGo = [&] (juce::Component& component) {
        for (auto* child : component.getChildren())
            letGo (*child);
        if (auto* embedding = dynamic_cast<juce::XEmbedComponent*> (&component))
        {
            embedding->removeClient();
            ++released;
        }
    };
    letGo (editor);
    runQueuedMessages();
    return released;
}

// Lets the editor's embedding go, hides the editor and deletes it. Message thread.
inline void closeHostedEditor (std::unique_ptr<juce::AudioProcessorEditor>& editor)
{
    if (editor == nullptr)
        return;
    releaseEmbedding (*editor);
    editor->setVisible (false);
    editor.reset();
}
} // namespace hosted
