/*
 * Turns a product name into a list of named pieces and writes them under the product's folder. The
 * calling thread draws one picture at a time and hands it to a bounded queue, whose workers encode
 * and write the files; text and mesh bytes are written directly on the calling thread. The job
 * list, the closed flag and the failure list are shared between threads under one mutex. The
 * failure list is complete only after finish has joined the workers.
 */
#include "art/ArtSet.h"

#include "art/CraftMeshes.h"
#include "art/DashboardArt.h"
#include "art/MidiCommands.h"
#include "art/MossdenArt.h"
#include "art/SolvaneArt.h"
#include "face/DashboardGeometry.h"
#include "face/WebpWriter.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tonewell::art
{
namespace
{
constexpr float webpQuality = 88.0f;
constexpr int webpEffort = 2;   // method 6 costs five times the time for a few per cent of size
constexpr float jpegQuality = 0.9f;

// JPEG holds no alpha, so the picture becomes RGB first. It is encoded in memory, and a null image
// or a failed encode returns before the file on disk is touched.
bool writeJpeg (const juce::File& file, const juce::Image& image)
{
    juce::MemoryOutputStream bytes;
    juce::JPEGImageFormat format;
    format.setQuality (jpegQuality);
    if (image.isNull() || ! format.writeImageToStream (image.convertedToFormat (juce::Image::RGB), bytes))
        return false;
    return file.getParentDirectory().createDirectory() && file.replaceWithData (bytes.getData(), bytes.getDataSize());
}

// The extension picks the encoder; any name that does not end in .webp is written as JPEG.
bool writePicture (const juce::File& file, const juce::Image& image)
{
    if (file.hasFileExtension ("webp"))
        return face::writeWebp (file, image, webpQuality, webpEffort);
    return writeJpeg (file, image);
}

// Encodes drawn pictures on worker threads while the caller draws the next one. The queue
// is bounded so that at most a few full-stage pictures wait in memory.
class EncodeQueue
{
public:
    explicit EncodeQueue (int threads)
    {
        for (int i = 0; i < juce::jmax (1, threads); ++i)
            workers.emplace_back ([this] { work(); });
    }

    ~EncodeQueue() { finish(); }

    void add (juce::File file, juce::Image image)
    {
        std::unique_lock<std::mutex> lock (mutex);
        // With two workers, two jobs may wait while two more are being encoded and the caller
        // holds a fifth picture here.
        roomLeft.wait (lock, [this] { return jobs.size() < workers.size(); });
        jobs.push_back ({ std::move (file), std::move (image) });
        jobWaiting.notify_one();
    }

    // Waits for every job; the names of the files that could not be written.
    juce::StringArray finish()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            // Set under the lock, so that a worker cannot miss it between testing the condition
            // and going to sleep.
            closed = true;
        }
        jobWaiting.notify_all();
        // The destructor calls finish again; threads that are already joined are skipped.
        for (auto& worker : workers)
            if (worker.joinable())
                worker.join();
        return failed;
    }

private:
    struct Job
    {
        juce::File file;
        juce::Image image;
    };

    void work()
    {
        for (;;)
        {
            Job job;
            {
                std::unique_lock<std::mutex> lock (mutex);
                jobWaiting.wait (lock, [this] { return closed || ! jobs.empty(); });
                // Closing does not end the loop by itself: jobs still in the queue are written
                // first.
                if (jobs.empty())
                    return;
                job = std::move (jobs.front());
                jobs.pop_front();
                roomLeft.notify_one();
            }
            // Encoding runs outside the lock, so that the workers can encode side by side and the
            // caller can keep adding.
            if (! writePicture (job.file, job.image))
            {
                const std::lock_guard<std::mutex> lock (mutex);
                failed.add (job.file.getFullPathName());
            }
        }
    }

    std::mutex mutex;
    std::condition_variable jobWaiting, roomLeft;
    std::deque<Job> jobs;
    bool closed = false;
    juce::StringArray failed;
    std::vector<std::thread> workers;
};
} // namespace

juce::StringArray artProducts()
{
    return { "BrassLarkAmp", "TinFinchAmp", "CopperWrenAmp", "MorrowgateAmp", "MossdenAmp" };
}

std::vector<ArtPiece> productArt (const juce::String& product)
{
    std::vector<ArtPiece> pieces;
    if (product == "BrassLarkAmp")
        pieces = dashboardArt (face::brassLarkGeometry());
    else if (product == "TinFinchAmp")
        pieces = dashboardArt (face::tinFinchGeometry());
    else if (product == "CopperWrenAmp")
        pieces = dashboardArt (face::copperWrenGeometry());
    else if (product == "MorrowgateAmp")
    {
        pieces = solvaneArt();
        auto craft = craftPieces();
        pieces.insert (pieces.end(), craft.begin(), craft.end());
    }
    else if (product == "MossdenAmp")
        pieces = mossdenArt();
    else
        return {};

    // Every known product gets this piece; unknown names have returned above. The lambda keeps its
    // own copy of the text.
    const auto commands = midiCommands (product);
    pieces.push_back ({ "midi.txt", {}, [commands] { return juce::MemoryBlock (commands.toRawUTF8(), commands.getNumBytesAsUTF8()); } });
    return pieces;
}

juce::StringArray writeProductArt (const juce::File& facesFolder, const juce::String& product, int threads)
{
    const auto folder = facesFolder.getChildFile (product);
    juce::StringArray failed;
    const auto pieces = productArt (product);
    // The folders first: two encoders creating one folder at once would each see the other's.
    for (const auto& piece : pieces)
        folder.getChildFile (piece.name).getParentDirectory().createDirectory();
    EncodeQueue queue (threads);
    for (const auto& piece : pieces)
    {
        const auto file = folder.getChildFile (piece.name);
        if (piece.picture)
        {
            queue.add (file, piece.picture());
            continue;
        }
        const auto bytes = piece.bytes();
        if (! file.getParentDirectory().createDirectory() || ! file.replaceWithData (bytes.getData(), bytes.getSize()))
            failed.add (file.getFullPathName());
    }
    // Joins the workers, so the list is final here. Their failures come after those of the pieces
    // written directly.
    failed.addArray (queue.finish());
    return failed;
}
} // namespace tonewell::art
