// The web face's poster stage with held timers and a shooter the test answers: which
// frames make it into the posters, the sentence that says so, the order of the files, the
// pauses between poses, and a console that goes away in the middle.
#include "WebFaceFixture.h"

namespace tonewell::face::test
{
namespace
{
// The two colours differ by 128 in green (0xc0 against 0x40) and by 192 in blue, far more than the
// tolerance of 24 used below, so one cannot be taken for the other.
const juce::Colour liveColour (0xff20c020), stillColour (0xff2040e0);

// How the world answers one poster's request for its frame.
enum class Answer
{
    frame,   // hands a frame over
    timeOut, // never answers: the 10 s time-out saves the still
    late,    // answers after the time-out
};

struct WebFacePosters : WebFaceFixture
{
    std::vector<int> poses;
    // Pose number and delivery callback in the order of asking: entry 0 is the main poster and
    // entry n is pose n - 1. The callbacks are kept after use so that a test can call them late or
    // twice.
    std::vector<std::pair<int, std::function<void (juce::Image)>>> requests;
    std::vector<juce::String> sequence; // files as they appear, checked after each step

    void plan (int poseCount, bool live, juce::Rectangle<float> window = { 100.0f, 50.0f, 400.0f, 200.0f })
    {
        // Needs an open console, since it only stores the callback; posterPlan itself is filled in
        // when the export calls webExtras. The captured this must outlive the console, which the
        // fixture sees to in TearDown.
        console->extras = [this, poseCount, live, window] (Console& c, const juce::File&, juce::DynamicObject&, juce::DynamicObject&) {
            auto& p = c.posterPlan;
            p.poseCount = poseCount;
            // 7 lies outside the pose indices used here (0 and 1), so a request for the main
            // poster cannot be mistaken for one of the numbered poses.
            p.mainPose = 7;
            p.window = window;
            p.liveText = "the sky in flight";
            p.pose = [this] (int i) { poses.push_back (i); };
            p.still = [] (int) { return solid (stillColour); };
            // Left empty when live is false, so that the plan has a still source but no shooter.
            if (live)
                p.live = [this] (int pose, std::function<void (juce::Image)> deliver) { requests.push_back ({ pose, std::move (deliver) }); };
            // The photographs show the picture alone, so that the window is the world's.
            for (auto* child : c.stage.getChildren())
                if (child != c.picture.get())
                    p.hidden.push_back (child);
        };
    }

    // Answers each poster as told (main poster first), running the held timers between.
    void run (std::vector<Answer> answers)
    {
        // Requests are answered one by one from entry 0, including one the test has already
        // answered itself. Posters beyond the end of the answers list get a frame.
        size_t answered = 0;
        // The limit turns a chain that keeps setting timers into a failed expectation instead of a
        // test that hangs.
        for (int guard = 0; guard < 100; ++guard)
        {
            note();
            // An open request is handled before the next timer runs; otherwise the 10 s time-out,
            // already waiting in the queue, would fire before the frame could be handed over.
            if (answered < requests.size())
            {
                const auto answer = answered < answers.size() ? answers[answered] : Answer::frame;
                // Request 0 is "poster", and the later ones count from zero: request 1 is
                // "poster-0" and request 2 is "poster-1".
                const auto name = answered == 0 ? juce::String ("poster") : "poster-" + juce::String ((int) answered - 1);
                // For the other two answers the timers run until posterMemo holds this poster,
                // which means that it was settled without its frame, or until no timer is left.
                if (answer == Answer::frame)
                    requests[answered].second (solid (liveColour));
                else
                    while (console->posterMemo.count (name) == 0 && ! timers.steps.empty())
                        timers.runNext();
                // By now the poster is settled, so this frame must change nothing: the case that
                // uses it expects no poster.webp and the still sentence.
                if (answer == Answer::late)
                    requests[answered].second (solid (liveColour));
                ++answered;
                continue;
            }
            // No open request and no timer left: nothing can move the chain on, so it has ended.
            if (timers.steps.empty())
                break;
            timers.runNext();
        }
        note();
    }

    void note()
    {
        // A name is added the first time its file is seen. Files that appear within one step are
        // added in the order of this list, so the order of writing is seen between steps.
        for (const char* name : { "poster-still.webp", "poster-0-still.webp", "poster-1-still.webp", "places.json", "done.txt" })
            if (file (name).exists() && std::find (sequence.begin(), sequence.end(), name) == sequence.end())
                sequence.push_back (name);
    }

    juce::Colour windowPixel (const char* name)
    {
        // (300, 150) is the middle of the default window, which spans 100 to 500 and 50 to 250.
        // The full-size posters have two pixels to a stage unit, so pixel (600, 300) is read. An
        // undecodable file gives transparent black.
        const auto image = decodeWebp (file (name));
        return image.isValid() ? image.getPixelAt (2 * 300, 2 * 150) : juce::Colour();
    }
};

TEST_F (WebFacePosters, TheWindowSentenceSaysWhichFramesWereLive)
{
    // (Without a shooter every poster is a still: see EmptyCallbacksAndAnEmptyWindowStillFinish.)
    const struct
    {
        const char* what;
        int poses;
        std::vector<Answer> answers; // main, pose 0
        const char* sentence;
        std::vector<bool> live;
    } cases[] = {
        { "every frame", 1, { Answer::frame, Answer::frame }, "live: the sky in flight", { true, true } },
        { "pose 0 times out", 1, { Answer::frame, Answer::timeOut },
          "live: the sky in flight; where a place's frame could not be had, the still (the still the app ships, as its STILL mode shows it)",
          { true, false } },
        { "a frame after the time-out", 0, { Answer::late }, "still: the still the app ships, as its STILL mode shows it", { false } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Both are cleared for each case: a poster.webp left from the case before would pass for a
        // live one, and request 0 must be this run's main poster.
        folder.deleteRecursively();
        requests.clear();
        open();
        plan (c.poses, true);
        console->exportForWeb (folder);
        run (c.answers);
        ASSERT_EQ (readText (file ("done.txt")), "done");
        const auto doc = readJson (file ("places.json"));
        EXPECT_EQ (doc["posterWindow"], c.sentence);
        const char* liveNames[] = { "poster", "poster-0" };
        // Runs over the expected posters, so the case without poses checks the main poster alone
        // and does not look for poster-0.
        for (size_t i = 0; i < c.live.size(); ++i)
        {
            const juce::String name (liveNames[i]);
            EXPECT_EQ (folder.getChildFile (name + ".webp").exists(), c.live[i]) << name;
            EXPECT_EQ (console->posterMemo[name], c.live[i]) << name;
        }
        // The poster key names the still file when no live frame arrived, while posterStill and
        // posterHole keep naming their own files in every case.
        EXPECT_EQ (doc["poster"], c.live[0] ? "poster.webp" : "poster-still.webp");
        EXPECT_EQ (doc["posterStill"]["poster"], "poster-still.webp");
        EXPECT_EQ (doc["posterHole"]["posterHalf"], "poster-hole@half.webp");
        ASSERT_EQ (doc["posters"].size(), (size_t) c.poses);
        if (c.poses > 0)
        {
            EXPECT_EQ (doc["posters"][0]["poster1x"], c.live[1] ? "poster-0@1x.webp" : "poster-0-still@1x.webp");
        }
        EXPECT_EQ (requests.front().first, 7) << "the main poster asks for the main pose";
    }
}

TEST_F (WebFacePosters, PostersComeFirstThenTheDocumentThenDoneWithPausesBetweenPoses)
{
    open();
    plan (2, true);
    // Hidden before the export although plan() also lists the stage's children to hide, so showing
    // every listed component again afterwards would be caught below.
    console->versionLegend.setVisible (false);
    console->exportForWeb (folder);
    // The cabin is written inside the call, but the document has to wait, because its poster names
    // depend on which frames arrive.
    EXPECT_TRUE (file ("cabin.webp").exists());
    EXPECT_FALSE (file ("places.json").exists());
    // The main poster waits for its frame; the placeholders keep their places meanwhile.
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_TRUE (poses.empty());
    // Delivering the frame moves the chain on at once: pose 0 is struck inside this call, without
    // a timer having run.
    requests[0].second (solid (liveColour));
    EXPECT_EQ (poses, (std::vector<int> { 0 }));
    ASSERT_FALSE (timers.steps.empty());
    // The newest timer is the pause for pose 0. The time-out of the main frame is still queued in
    // front, and must do nothing when run() reaches it later.
    EXPECT_EQ (timers.steps.back().ms, 2500) << "a pose settles for 2.5 s";
    EXPECT_EQ (timers.steps.front().ms, 10000) << "the frame's time-out, now spent";
    // run() starts from request 0 again, so the main frame is delivered a second time. The poses
    // checked next show that this does not push the chain on twice.
    run ({ Answer::frame, Answer::frame, Answer::frame });

    EXPECT_EQ (poses, (std::vector<int> { 0, 1 })) << "the face is left in the last pose";
    EXPECT_EQ (sequence, (std::vector<juce::String> { "poster-still.webp", "poster-0-still.webp", "poster-1-still.webp", "places.json", "done.txt" }));
    EXPECT_TRUE (console->tunerFace.isVisible()) << "hidden for the photographs only";
    EXPECT_FALSE (console->versionLegend.isVisible()) << "what was hidden before stays hidden";

    const auto doc = readJson (file ("places.json"));
    std::vector<std::string> tail;
    bool seen = false;
    // Collects the keys from "world" to the end, so the poster keys are checked for their place
    // between the world and the sprites without repeating the whole document.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (seen || it.key() == "world")
        {
            seen = true;
            tail.push_back (it.key());
        }
    EXPECT_EQ (tail, (std::vector<std::string> { "world", "poster", "poster1x", "posterHalf", "posterStill", "posterHole",
                                                  "posterWindow", "posters", "posterPatches", "spriteBounds" }));

    // Three sizes each; the world fills the window under the face, the hole has none.
    const struct
    {
        const char* name;
        int w, h;
    } sizes[] = { { "poster-1.webp", 3344, 1882 }, { "poster-1@1x.webp", 1672, 941 }, { "poster-1-hole@half.webp", 836, 470 } };
    for (const auto& s : sizes)
    {
        const auto image = decodeWebp (file (s.name));
        EXPECT_EQ (image.getWidth(), s.w) << s.name;
        EXPECT_EQ (image.getHeight(), s.h) << s.name;
    }
    // Each channel may be off by up to 23, which leaves room for small colour shifts from scaling
    // and encoding.
    const auto near = [] (juce::Colour a, juce::Colour b) {
        return std::abs (a.getRed() - b.getRed()) < 24 && std::abs (a.getGreen() - b.getGreen()) < 24 && std::abs (a.getBlue() - b.getBlue()) < 24;
    };
    EXPECT_TRUE (near (windowPixel ("poster.webp"), liveColour)) << windowPixel ("poster.webp").toString();
    EXPECT_TRUE (near (windowPixel ("poster-still.webp"), stillColour)) << windowPixel ("poster-still.webp").toString();
    EXPECT_FALSE (near (windowPixel ("poster-hole.webp"), liveColour));
    EXPECT_FALSE (near (windowPixel ("poster-hole.webp"), stillColour));
}

TEST_F (WebFacePosters, AConsoleClosedMidChainWritesNoDocumentAndNoDone)
{
    // With 0 steps the console closes while the main frame is still being waited for. With 1 step
    // that frame has arrived and the console closes during the pause of pose 0.
    const struct
    {
        const char* what;
        int stepsBeforeClosing;
    } cases[] = { { "waiting for the main frame", 0 }, { "between poses", 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        folder.deleteRecursively();
        requests.clear();
        timers.steps.clear();
        open();
        plan (2, true);
        console->exportForWeb (folder);
        if (c.stepsBeforeClosing > 0)
            requests[0].second (solid (liveColour));
        // The delivery callbacks and held timers outlive the console, because the fixture owns
        // them. They are all run afterwards to show that none of them goes on with the export of a
        // destroyed console.
        console.reset();
        for (auto& r : requests)
            r.second (solid (liveColour));
        while (! timers.steps.empty())
            timers.runNext();
        EXPECT_FALSE (file ("places.json").exists());
        EXPECT_FALSE (file ("done.txt").exists());
        // The still of pose 0 would be the next file after the pause, so its absence shows that
        // the chain stopped and did not merely lose its end.
        EXPECT_FALSE (file ("poster-0-still.webp").exists());
    }
}

TEST_F (WebFacePosters, EmptyCallbacksAndAnEmptyWindowStillFinish)
{
    // No poster window, no poses: done at once, no poster keys.
    open();
    // The empty window switches the main poster off: a shooter is given, yet it is not asked for a
    // frame, and the export ends without running a timer.
    plan (0, true, {});
    console->exportForWeb (folder);
    EXPECT_EQ (readText (file ("done.txt")), "done");
    EXPECT_TRUE (requests.empty());
    auto doc = readJson (file ("places.json"));
    EXPECT_FALSE (doc.contains ("poster"));
    EXPECT_EQ (doc["posters"], nlohmann::ordered_json::array());

    // A pose without a pose callback or still source: the face stays, the window is clear.
    folder.deleteRecursively();
    // The same console exports again with a plan of just a pose count and a window. The checks
    // below also need the callbacks of the first plan to be gone, since its still source would
    // fill the window with colour.
    console->extras = [] (Console& c, const juce::File&, juce::DynamicObject&, juce::DynamicObject&) {
        c.posterPlan.poseCount = 1;
        c.posterPlan.window = { 100.0f, 50.0f, 400.0f, 200.0f };
    };
    console->exportForWeb (folder);
    // There is no shooter and so no request to answer; running the timers is enough to bring the
    // chain to its end.
    while (! timers.steps.empty())
        timers.runNext();
    EXPECT_EQ (readText (file ("done.txt")), "done");
    EXPECT_FALSE (file ("errors.txt").exists());
    // With no world image behind it, the hole in the face stays fully transparent, and this counts
    // neither as a failure nor as an entry in errors.txt.
    EXPECT_EQ (windowPixel ("poster-0-still.webp").getAlpha(), 0);
    doc = readJson (file ("places.json"));
    EXPECT_EQ (doc["posterWindow"], "still: the still the app ships, as its STILL mode shows it");
    ASSERT_EQ (doc["posters"].size(), 1u);
    EXPECT_EQ (doc["posters"][0]["poster"], "poster-0-still.webp");
}

TEST_F (WebFacePosters, UnionBoxesTakeVisibleComponentsUnderTheirTransforms)
{
    open();
    juce::Component a, b, hidden;
    a.setBounds (10, 10, 20, 20);
    b.setBounds (0, 0, 10, 10);
    // The transform moves b from the origin to (100, 50), so it covers 100 to 110 and 50 to 60.
    // Joined with a, which covers 10 to 30 both ways, that gives x 10, y 10, w 100, h 50.
    b.setTransform (juce::AffineTransform::translation (100.0f, 50.0f));
    hidden.setBounds (500, 500, 10, 10);
    hidden.setVisible (false);
    // JUCE components start out invisible, so without these two lines a and b would be left out
    // just like hidden.
    a.setVisible (true);
    b.setVisible (true);
    juce::Component* list[] = { &a, nullptr, &b, &hidden };
    // Emptied first so that entries 0 and 1 are the ones added here, whatever was recorded before.
    console->exportAreas.clear();
    console->unionBoxJson ("both", list, 4);
    // The count limits the list: with 1 only a is read, so the area is a's own box.
    console->unionBoxJson ("both", list, 1);
    juce::Component* none[] = { &hidden };
    // A list with nothing visible records no area at all, not an empty one, which is why the size
    // stays at 2 after three calls.
    console->unionBoxJson ("none", none, 1);
    ASSERT_EQ (console->exportAreas.size(), 2u);
    EXPECT_EQ (console->exportAreas[0].area, juce::Rectangle<float> (10, 10, 100, 50));
    EXPECT_EQ (console->exportAreas[1].area, juce::Rectangle<float> (10, 10, 20, 20));
}
} // namespace
} // namespace tonewell::face::test
