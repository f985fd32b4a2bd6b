/*
 * Moves picture decoding off the message thread and lets a request be overtaken without stopping
 * it: load and cancel raise a shared counter, and a finished job compares its own number with it
 * before it reports.
 */
#include "panels/PhotoLoader.h"

#include "appkit/PictureDecode.h"

namespace tonewell
{
PhotoLoader::PhotoLoader() = default;

PhotoLoader::~PhotoLoader()
{
    // Cleared first, since a result already queued for the message thread can run after this
    // destructor; it holds the token and sees that it must not touch the loader.
    token->alive = false;
    pool.removeAllJobs (true, static_cast<int> (2000.0 * longestDecodeSeconds));
}

juce::Image PhotoLoader::read (const device::DeviceLibrary::Pack& pack, const juce::String& name)
{
    if (name.isEmpty())
        return {};
    const auto bytes = device::DeviceLibrary::readPackFile (pack, name);
    return bytes.getSize() > 0 ? decodePicture (bytes.getData(), bytes.getSize()) : juce::Image();
}

void PhotoLoader::load (const device::DeviceLibrary::Pack& pack, const juce::String& name, std::function<void (juce::Image)> done)
{
    const int request = ++token->latest;
    pending = true;
    // The job owns copies of what it reads; the token is only read on the message thread.
    pool.addJob ([this, pack, name, request, token = token, done = std::move (done)] {
        auto picture = read (pack, name);
        juce::MessageManager::callAsync ([this, token, request, done, picture = std::move (picture)] {
            if (! token->alive || token->latest != request)
                return;
            // Cleared before the callback, so a new load started in there keeps its own pending
            // flag.
            pending = false;
            if (done)
                done (picture);
        });
    });
}

void PhotoLoader::cancel()
{
    ++token->latest;
    pending = false;
}
} // namespace tonewell
