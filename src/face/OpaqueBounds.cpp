/*
 * Finds the smallest rectangle holding an image's opaque pixels and remembers it, as the search
 * reads every pixel. The remembered results are keyed by pixel data, so image handles sharing the
 * same pixels share one entry, and a mutex guards them against use from several threads.
 */
#include "face/OpaqueBounds.h"

#include <map>
#include <mutex>

namespace tonewell::face
{
namespace
{
// The memo watches the pixel data of every image it measured: deletion or a write drops the
// entry, so an entry never outlives its pixels and never answers for another image that
// reuses the storage. Beyond the limit it starts afresh, so it stays bounded however many
// live images pass through it.
class Memo final : private juce::ImagePixelData::Listener
{
public:
    // Images may outlive this static object, so it must leave their listener lists before it goes.
    ~Memo() override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        forgetAll();
    }

    juce::Rectangle<float> bounds (const juce::Image& image)
    {
        auto* data = image.getPixelData();
        const std::lock_guard<std::mutex> lock (mutex);
        if (const auto found = entries.find (data); found != entries.end())
            return found->second;

        const auto measured = alphaBounds (image);
        // Emptied before the insertion, so the count never passes the limit.
        if (entries.size() >= opaqueBoundsMemoLimit)
            forgetAll();
        entries.emplace (data, measured);
        data->listeners.add (this);
        return measured;
    }

    std::size_t size()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return entries.size();
    }

private:
    // The caller must already hold the mutex, which is not recursive; locking it again here would
    // deadlock.
    void forgetAll()
    {
        for (auto& entry : entries)
            entry.first->listeners.remove (this);
        entries.clear();
    }

    void imageDataChanged (juce::ImagePixelData* data) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        entries.erase (data);
        data->listeners.remove (this);
    }

    // Nothing to unregister here: the listener list goes with the data.
    void imageDataBeingDeleted (juce::ImagePixelData* data) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        entries.erase (data);
    }

    std::mutex mutex;
    std::map<juce::ImagePixelData*, juce::Rectangle<float>> entries;
};

Memo& memo()
{
    static Memo shared;
    return shared;
}

// Alpha must exceed 128, so 128 itself counts as clear. RGB has no alpha, so such an image is
// opaque throughout.
bool opaqueAt (const juce::Image::BitmapData& bits, int x, int y, juce::Image::PixelFormat format)
{
    const auto* p = bits.getPixelPointer (x, y);
    switch (format)
    {
        case juce::Image::RGB: return true;
        case juce::Image::SingleChannel: return p[0] > 128;
        case juce::Image::ARGB: return reinterpret_cast<const juce::PixelARGB*> (p)->getAlpha() > 128;
        case juce::Image::UnknownFormat:
        default: return false;
    }
}
} // namespace

juce::Rectangle<float> alphaBounds (const juce::Image& image)
{
    if (! image.isValid())
        return {};

    const auto format = image.getFormat();
    // Read-only matters: opening the pixels for writing would report a change and drop the memo's
    // entry.
    const juce::Image::BitmapData bits (image, juce::Image::BitmapData::readOnly);
    // The limits start inside out, so the first opaque pixel sets all four and a maxX still at -1
    // means none was found.
    int minX = bits.width, minY = bits.height, maxX = -1, maxY = -1;
    for (int y = 0; y < bits.height; ++y)
        for (int x = 0; x < bits.width; ++x)
            if (opaqueAt (bits, x, y, format))
            {
                minX = std::min (minX, x);
                maxX = std::max (maxX, x);
                minY = std::min (minY, y);
                maxY = y;
            }

    if (maxX < 0)
        return {};
    // Both ends are inclusive: columns 3 to 7 give a width of 5.
    return { (float) minX, (float) minY, (float) (maxX - minX + 1), (float) (maxY - minY + 1) };
}

juce::Rectangle<float> opaqueBounds (const juce::Image& image)
{
    // An invalid image has no pixel data to look up or listen to, so it must not reach the memo.
    if (! image.isValid())
        return {};
    return memo().bounds (image);
}

std::size_t opaqueBoundsMemoSize()
{
    return memo().size();
}
} // namespace tonewell::face
