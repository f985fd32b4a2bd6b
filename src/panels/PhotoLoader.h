#pragma once

// Reads and decodes device-pack photographs on a worker thread, so a slow or hostile
// picture file never stalls the message thread. Only the latest request of a loader
// counts: a result that arrives after a newer request, or after the loader is gone, is
// dropped. Requests and results are on the message thread; only the job runs elsewhere.
#include "devices/DeviceLibrary.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tonewell
{
class PhotoLoader
{
public:
    PhotoLoader();
    // Waits for a running job: the decoder bounds its time.
    ~PhotoLoader();

    // The picture (null when it is missing or unreadable) of member `name` of the pack.
    // Any thread.
    static juce::Image read (const device::DeviceLibrary::Pack& pack, const juce::String& name);

    // Starts reading; `done` later gets the picture on the message thread, unless another
    // request or `cancel` came first.
    void load (const device::DeviceLibrary::Pack& pack, const juce::String& name, std::function<void (juce::Image)> done);
    void cancel();

    // Whether a request is waiting for its result.
    bool isPending() const noexcept { return pending; }

private:
    struct Token
    {
        bool alive = true;
        int latest = 0;
    };

    juce::ThreadPool pool { 1 };
    std::shared_ptr<Token> token = std::make_shared<Token>();
    bool pending = false;

    JUCE_DECLARE_NON_COPYABLE (PhotoLoader)
};
} // namespace tonewell
