// The web face's poster stage: the main poster and one per pose, each in its live, still
// and hole sets, then the completed document and the end marker. One step at a time on the
// message thread; every delayed step holds only a weak reference to the console.
#include "console/Console.h"
#include "exports/JsonText.h"
#include "exports/PosterPicture.h"
#include "exports/WebFaceForms.h"
#include "face/WebpWriter.h"

#include <memory>

namespace tonewell::face
{
namespace
{
// Wait between asking for a pose and photographing it.
constexpr int poseSettleMs = 2500;
// Longest wait for a live frame before the poster is saved without one.
constexpr int frameTimeoutMs = 10000;

void later (Console& console, int ms, std::function<void()> step)
{
    // When set, the console's own afterDelay replaces the JUCE timer, so whoever supplies it
    // controls the timing of all the steps here.
    if (console.afterDelay)
        console.afterDelay (ms, std::move (step));
    else
        juce::Timer::callAfterDelay (ms, std::move (step));
}

void writeText (Console& console, const juce::File& file, const juce::String& text)
{
    // Written as UTF-8 without a byte order mark, with line endings left as they are. A failure is
    // noted by file name once and does not stop the export.
    if (! file.replaceWithText (text, false, false, nullptr))
        console.exportFailures.addIfNotAlreadyThere (file.getFileName());
}

void finish (Console& console, const juce::File& folder)
{
    // If the document is not an object, places.json is skipped, but the end marker is still
    // written.
    if (auto* root = console.exportDocument.getDynamicObject())
    {
        const auto& memo = console.posterMemo;
        int liveCount = 0;
        // Counts the main poster along with the poses, to match memo.size() in the sentence below.
        for (const auto& [name, live] : memo)
            liveCount += live ? 1 : 0;
        if (const auto main = memo.find ("poster"); main != memo.end())
        {
            const auto entry = posterEntry ("poster", main->second);
            root->setProperty ("poster", entry["poster"]);
            root->setProperty ("poster1x", entry["poster1x"]);
            root->setProperty ("posterHalf", entry["posterHalf"]);
            root->setProperty ("posterStill", entry["still"]);
            root->setProperty ("posterHole", entry["hole"]);
            root->setProperty ("posterWindow", posterWindowText (liveCount, (int) memo.size(), console.posterPlan.liveText));
        }
        juce::Array<juce::var> posters;
        for (int i = 0; i < console.posterPlan.poseCount; ++i)
        {
            const auto name = "poster-" + juce::String (i);
            const auto it = memo.find (name);
            // A pose that was never saved becomes false, so entry i still belongs to pose i.
            posters.add (it != memo.end() ? posterEntry (name, it->second) : juce::var (false));
        }
        root->setProperty ("posters", posters);
        writeText (console, folder.getChildFile ("places.json"), JsonText::write (console.exportDocument));
    }
    // A page waits for done.txt; what could not be written is named beside it.
    if (! console.exportFailures.isEmpty())
        writeText (console, folder.getChildFile ("errors.txt"), console.exportFailures.joinIntoString ("\n") + "\n");
    writeText (console, folder.getChildFile ("done.txt"), "done");
}
} // namespace

void Console::shootPoster (const juce::File& folder, int pose, const juce::String& name, std::function<void()> then)
{
    // The request is copied into both callbacks below, so it outlives this call whichever of them
    // runs.
    ShotRequest request { juce::WeakReference<Console> (this), folder, pose, name, std::move (then) };
    if (! posterPlan.live)
    {
        // Without a live source the poster is saved at once, and then runs before this call
        // returns.
        savePoster (request, {});
        return;
    }
    // The first of frame and time-out wins; the other finds the flag taken.
    auto taken = std::make_shared<bool> (false);
    posterPlan.live (pose, [request, taken] (juce::Image frame) {
        if (*taken)
            return;
        *taken = true;
        if (auto* console = request.console.get())
            console->savePoster (request, frame);
    });
    // The time-out is not cancelled when a frame arrives; it still fires later and returns at the
    // flag. An empty frame makes savePoster record the poster as not live.
    later (*this, frameTimeoutMs, [request, taken] {
        if (*taken)
            return;
        *taken = true;
        if (auto* console = request.console.get())
            console->savePoster (request, {});
    });
}

void Console::savePoster (const ShotRequest& request, const juce::Image& frame)
{
    if (request.console.get() != this)
        return;
    const auto& plan = posterPlan;
    const auto still = plan.still ? plan.still (request.pose) : juce::Image();

    std::vector<std::pair<juce::Component*, bool>> shown;
    for (const auto& c : plan.hidden)
        if (c != nullptr)
        {
            // The earlier visibility is kept so that a component that was already hidden is not
            // shown afterwards.
            shown.emplace_back (c.getComponent(), c->isVisible());
            c->setVisible (false);
        }
    const auto face = PosterPicture::photograph (stage);
    auto hole = face;
    if (plan.holeSwitch)
    {
        // The hole picture is taken while the other components are still hidden, so it differs
        // from face just by the switch. The switch goes back off before visibility is restored.
        // With no switch, both sets start from the same photograph.
        plan.holeSwitch (true);
        hole = PosterPicture::photograph (stage);
        plan.holeSwitch (false);
    }
    for (const auto& [c, visible] : shown)
        c->setVisible (visible);

    const auto& folder = request.folder;
    auto writeSet = [this, &folder] (const juce::String& base, const juce::Image& image) {
        writeWebpSet (folder, base, image, "poster", 70.0f, &exportFailures, webpEffort);
    };
    // With no frame the plain set is not written; posterEntry then points the poster keys at the
    // still set.
    if (frame.isValid())
        writeSet (request.name, PosterPicture::compose (face, frame, plan.window));
    writeSet (request.name + "-still", PosterPicture::compose (face, still, plan.window));
    writeSet (request.name + "-hole", PosterPicture::hole (hole));
    // Recorded before then runs, because the last then leads to finish, which reads this memo.
    posterMemo[request.name] = frame.isValid();
    if (request.then)
        request.then();
}

void Console::poseNext (const juce::File& folder, int index)
{
    // Ends the chain, and with a poseCount of 0 does so on the first call.
    if (index >= posterPlan.poseCount)
    {
        finish (*this, folder);
        return;
    }
    if (posterPlan.pose)
        posterPlan.pose (index);
    later (*this, poseSettleMs, [weak = juce::WeakReference<Console> (this), folder, index] {
        auto* console = weak.get();
        if (console == nullptr)
            return;
        // The next pose starts from the completion of this one, so poses do not overlap on the
        // shared stage. Each round passes through later, which keeps the call stack from growing
        // with the number of poses.
        console->shootPoster (folder, index, "poster-" + juce::String (index), [weak, folder, index] {
            if (auto* c = weak.get())
                c->poseNext (folder, index + 1);
        });
    });
}
} // namespace tonewell::face
