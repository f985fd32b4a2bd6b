#include "processor/AmpProcessor.h"
#include "processor/FreedPages.h"

#include <cstring>
#include <new>

namespace tonewell
{
namespace
{
// Captures above this size are not models a person would load; refusing them early
// keeps a wrong pick from filling the memory.
constexpr juce::int64 largestCaptureBytes = 256 * 1024 * 1024;

dsp::NamDevice::Bytes readCaptureBytes (const juce::File& file, juce::String& problem)
{
    if (! file.existsAsFile())
    {
        problem = "The file was not found.";
        return {};
    }
    if (file.getSize() > largestCaptureBytes)
    {
        problem = "The file is too large to be a capture.";
        return {};
    }
    juce::MemoryBlock block;
    if (! file.loadFileAsData (block))
    {
        problem = "The file could not be read.";
        return {};
    }
    auto bytes = std::make_shared<std::vector<std::byte>> (block.getSize());
    if (block.getSize() > 0)
        std::memcpy (bytes->data(), block.getData(), block.getSize());
    return bytes;
}

// Pool thread, after an exception: no model, and the reason when there is memory to say it.
void failCaptureBuild (dsp::NamDevice::Built& built, const char* reason) noexcept
{
    built.model.reset();
    try
    {
        built.problem = reason;
    }
    catch (...)
    {
        built.problem.clear();
    }
}
} // namespace

void AmpProcessor::collectCaptureGarbage()
{
    // While the host prepares, this tick leaves the collection and the wire to the next
    // one (prepare checks the wire itself when it is done).
    {
        const std::unique_lock<std::mutex> hold (captureControlLock, std::try_to_lock);
        if (hold.owns_lock())
        {
            namDevice.collectGarbage();
            if (! namDevice.switching())
                looseCaptureReady();
            // The stage's latency follows the side it plays, which the audio thread switches.
            updateBypassWire();
        }
    }
    reportLatency();
}

void AmpProcessor::looseCaptureReady()
{
    rigAmp.setLooseSettling (false);
    if (looseTakeoverPending)
    {
        looseTakeoverPending = false;
        rigSelected = false;
        rigAmp.setMode (dsp::RigAmpDevice::Mode::loose);
    }
}

void AmpProcessor::loadCapture (const juce::File& file)
{
    // Shared so the copyable jobs and messages can carry the built model along.
    auto job = std::make_shared<CaptureBuild>();
    job->file = file;
    startCaptureJob (std::move (job));
}

void AmpProcessor::startCaptureJob (std::shared_ptr<CaptureBuild> job)
{
    {
        const std::lock_guard<std::mutex> hold (captureControlLock);
        job->settings = namDevice.settings();
    }
    ++captureLoadsPending;

    // The job itself touches no member; its result runs on the processor only through the gate.
    captureLoader.addJob ([this, gate = handBackGate, job] {
        // An exception must not leave the job, or the load would end without a hand-back
        // and without a word: it becomes the load's problem, the playing capture stays.
        try
        {
            juce::String problem;
            auto bytes = job->held != nullptr ? job->held : readCaptureBytes (job->file, problem);
            if (bytes != nullptr)
                job->built = dsp::NamDevice::build (std::move (bytes), job->settings, 0.0f);
            else
                job->built.problem = problem.toStdString();
        }
        catch (const std::bad_alloc&)
        {
            failCaptureBuild (job->built, "There is not enough memory to load it.");
        }
        catch (...)
        {
            failCaptureBuild (job->built, "It could not be read.");
        }
        // The parse's temporaries are freed by now; their pages go back.
        returnFreedPages();

        handBack (gate, [this, job] { takeCapture (*job); });
    });
}

void AmpProcessor::takeCapture (CaptureBuild& job)
{
    std::unique_lock<std::mutex> hold (captureControlLock);
    const auto now = namDevice.settings();
    const bool stale = now.rate != job.settings.rate || now.maxBlock != job.settings.maxBlock || now.channels != job.settings.channels;
    const bool copy = job.held != nullptr;
    if (job.built.model != nullptr && stale)
    {
        // Prepared again while the capture was being built: build it for the new settings.
        auto again = std::make_shared<CaptureBuild>();
        again->file = job.file;
        again->held = job.held;
        again->gainBefore = job.gainBefore;
        again->gainAfter = job.gainAfter;
        again->selection = job.selection;
        hold.unlock();
        startCaptureJob (std::move (again));
    }
    else if (copy)
        takePlayedCopy (job);
    else if (job.built.model == nullptr)
        setCaptureStatus ("\"" + job.file.getFileName() + "\" was not loaded: " + juce::String (job.built.problem));
    else if (! namDevice.use (std::move (job.built.model)))
        setCaptureStatus ("\"" + job.file.getFileName() + "\" was not loaded: it cannot run at this sample rate and block size.");
    else
    {
        setCaptureStatus ({});
        capturedAmp.engage();
        rigAmp.setLooseGains (1.0f, 1.0f);
        heldTakenSelection = capturedBlock.generation + 1; // late copies of the rig's model stay out
        // A capture loaded by hand plays instead of the selected pack's rig: at once when
        // the player is not heard, else once the capture has warmed up.
        looseTakeoverPending = rigAmp.usesPlayer();
        rigAmp.setLooseSettling (true);
        if (! looseTakeoverPending)
        {
            rigSelected = false;
            rigAmp.setMode (dsp::RigAmpDevice::Mode::loose);
        }
        updateBypassWire();
    }
    --captureLoadsPending;
    if (hold.owns_lock())
        hold.unlock();
    reportLatency();
}

void AmpProcessor::takePlayedCopy (CaptureBuild& job)
{
    // Only a copy of the newest selection's model replaces one taken before; a copy that
    // cannot be built leaves the loose device as it was (the player plays the model).
    if (job.selection < heldTakenSelection || looseTakeoverPending || job.built.model == nullptr)
        return;
    if (! namDevice.use (std::move (job.built.model)))
        return;
    heldTakenSelection = job.selection;
    capturedAmp.engage();
    rigAmp.setLooseGains (job.gainBefore, job.gainAfter);
    rigAmp.setLooseSettling (true);
}

void AmpProcessor::setCaptureStatus (const juce::String& text)
{
    std::atomic_store (&captureStatus, std::make_shared<const juce::String> (text));
}

juce::String AmpProcessor::getCaptureStatus() const
{
    const auto status = std::atomic_load (&captureStatus);
    return status != nullptr ? *status : juce::String();
}
} // namespace tonewell
