// The cabinet block over a running processor: what it shows for the processor's current
// cabinet, its slot rows, stepping, the trim and IR menus, and files dropped on it. Every
// test gets its own empty user data folder.
#include "panels/CabinetBlock.h"
#include "panels/IrTreeView.h"

#include "cabinet/Catalog.h"
#include "cabinet/Look.h"
#include "cabinet/IrFileImport.h"
#include "cabinet/IrFolders.h"
#include "cabinet/Presets.h"
#include "constants/FactoryIrTable.h"
#include "devtools/BassTestProduct.h"
#include "rigwindow/AmpEditor.h"
#include "editor/CachedFlag.h"
#include "editor/UiText.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"
#include "processor/StateKeys.h"
#include "../editor/TreeHost.h"
#include "editor/GuardRail.h"
#include "ProcessTempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <unistd.h>

namespace tw = tonewell;

namespace
{
// The data folders live below a private home for the whole run.
const tonewell::test::ProcessTempFolder privateHomeFolder ("cabinet-block-home");
// Runs while the program's statics are set up, after privateHomeFolder because that is defined
// above it in the same source file. Both variables must be set before anything looks up the data
// folder. The result is false when no temporary folder could be made, and SetUp then stops.
const bool privateHome = [] {
    const auto& dir = privateHomeFolder.path();
    if (dir.empty())
        return false;
    setenv ("HOME", dir.c_str(), 1);
    setenv ("XDG_DATA_HOME", (dir + "/.local/share").c_str(), 1);
    return true;
}();

using Signal = std::vector<float>;

// Encodes mono samples as a WAV file in memory. The default of 24 bits stores whole numbers, which
// cannot hold a NaN, so the tests that need a broken sample ask for 32 bits.
juce::MemoryBlock wavOf (const Signal& samples, double rate = 48000.0, int bits = 24)
{
    juce::MemoryBlock bytes;
    {
        // The writer takes over the stream and deletes it. The inner scope ends both before the
        // block is returned, which is what completes the WAV header and cuts the block to the
        // bytes really written.
        auto* stream = new juce::MemoryOutputStream (bytes, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream, rate, 1, static_cast<unsigned int> (bits), {}, 0));
        const float* channels[] = { samples.data() };
        writer->writeFromFloatArrays (channels, 1, static_cast<int> (samples.size()));
    }
    return bytes;
}

// A decaying response of `ms` milliseconds at 48 kHz; `seed` makes different ones.
Signal response (int seed, double ms = 12.5)
{
    // 12.5 ms times 48 samples a millisecond gives 600 samples. The envelope falls from 0.5 to
    // about 0.5 x exp (-6), near 0.001, at the end. The seed sets the cosine's frequency, and the
    // + 1 keeps seed 0 from being a plain decay with no oscillation.
    const int n = static_cast<int> (ms * 48.0);
    Signal x (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = 0.5f * std::exp (-6.0f * (float) i / (float) n) * std::cos (0.05f * (float) (seed + 1) * (float) i);
    return x;
}

// Makes the parent folders first, so a test can name a file several folders deep in an empty user
// folder. It hands the file back so that the call can stand inside an expression.
juce::File write (const juce::File& file, const juce::MemoryBlock& bytes)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

// Runs the message loop in 5 ms slices until the condition holds. The condition is tested before
// the first slice, so one that is already true costs nothing, and it may do work of its own: many
// callers tick the block inside it. False means the time limit passed, which callers turn into a
// failed assertion.
bool pumpUntil (const std::function<bool()>& done, int limitMs = 60000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (limitMs);
    while (! done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

struct CabinetFixture : ::testing::Test
{
    // Each test starts from a deleted data folder, a new processor on factory response 3 and a
    // block of 420 x 200 that is not on screen. Tests that need a visible block add it to the
    // desktop themselves.
    void SetUp() override
    {
        // This must come before the delete below: without the private home, the recursive delete
        // would act on the data folder of the user who runs the tests.
        ASSERT_TRUE (privateHome);
        tw::device::dataFolder().deleteRecursively();
        // JUCE's AudioProcessor constructor reads this setting, so it has to be in place before
        // the processor is made. It goes back to undefined afterwards so that processors made
        // later are not taken for VST3 ones.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        processor = std::make_unique<tw::AmpProcessor> (tw::rigProduct());
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        // The product's own drawn cabinet comes back from its build first; the tests then
        // start from a factory response.
        pumpUntil ([this] { return processor->getParameterTree().state.hasProperty (tw::statekeys::cabIrUserKey); }, 5000);
        // Comes after the wait for the drawn cabinet. Chosen earlier, factory response 3 would be
        // replaced when that cabinet's key arrives in the state. The wait ends after five seconds
        // at the latest, and its result is not checked.
        playFactory (3);
        block = std::make_unique<tw::CabinetBlock> (*processor);
        block->onRefused = [this] (const juce::StringArray& notes) { refused.addArray (notes); };
        block->setSize (420, 200);
    }

    void TearDown() override
    {
        // The block was built on a reference to the processor, so it goes first.
        block.reset();
        processor.reset();
    }

    juce::RangedAudioParameter& param (const char* id) { return *processor->getParameterTree().getParameter (id); }
    // Tests speak in the parameter's own units, such as Hz or a response number, while the
    // parameter stores 0 to 1. Both helpers convert, and set also notifies listeners, so a change
    // arrives the way a host's automation would.
    float value (const char* id) { return param (id).convertFrom0to1 (param (id).getValue()); }
    void set (const char* id, float v) { param (id).setValueNotifyingHost (param (id).convertTo0to1 (v)); }

    // Factory response n with no user response in the state.
    void playFactory (int n)
    {
        // The user response has to leave the state as well: while its key is there, it is what
        // plays, and changing "cab_ir" alone would not bring the factory response back.
        processor->getParameterTree().state.removeProperty (tw::statekeys::cabIrUserKey, nullptr);
        set ("cab_ir", (float) n);
    }

    juce::File irs() { return tw::device::userFolder ("IRs"); }

    // The test bass product's processor, with no user IR in its state.
    static std::unique_ptr<tw::AmpProcessor> bassProcessor()
    {
        // Follows the same steps as SetUp around the constructor. Tests that use this processor
        // call cabir::selectCatalog (2) at their end, so that the tests after them find the
        // catalogue that featured() draws on.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        auto bass = std::make_unique<tw::AmpProcessor> (tw::devtools::bassProduct());
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        bass->getParameterTree().state.removeProperty (tw::statekeys::cabIrUserKey, nullptr);
        return bass;
    }
    // The block numbers its entries with these presets first and the user's files after them. With
    // twelve presets, entry 11 is the last preset and entry 12 the first user file.
    const cabir::PresetList& featured() { return cabir::Presets::top12 (2); }

    std::unique_ptr<tw::AmpProcessor> processor;
    std::unique_ptr<tw::CabinetBlock> block;
    // Collects the messages the block hands to onRefused. They add up over a test, so a test that
    // counts them for one action clears the list first.
    juce::StringArray refused;
};
} // namespace

// ---------------------------------------------------------------------------------------
// Label and following the processor

TEST_F (CabinetFixture, LabelFollowsAutomationOfTheFactoryChoiceAndAUserFile)
{
    EXPECT_EQ (block->label(), juce::String (tw::factoryIrTable[3].title));
    set ("cab_ir", 7.0f); // as a host's automation does
    block->tick();
    EXPECT_EQ (block->label(), juce::String (tw::factoryIrTable[7].title));

    // The label is the file's name without its folder or extension. The response is 12.5 ms long,
    // so the picture's length check of more than 12 ms shows that the whole of it arrived.
    const auto file = write (irs().getChildFile ("Rooms/Big Room.wav"), wavOf (response (1)));
    ASSERT_TRUE (processor->importUserIr (file.getFullPathName()));
    block->tick();
    EXPECT_EQ (block->label(), "Big Room");
    EXPECT_GT (block->picture().lengthMs, 12.0);

    // A state restored with another factory choice and no user response.
    juce::MemoryBlock saved;
    // The state is saved while factory response 11 plays, and the user file is then imported
    // again. Restoring therefore has two things to undo: the user response must go and the factory
    // label must return.
    playFactory (11);
    processor->getStateInformation (saved);
    ASSERT_TRUE (processor->importUserIr (file.getFullPathName()));
    block->tick();
    processor->setStateInformation (saved.getData(), (int) saved.getSize());
    block->tick();
    EXPECT_EQ (block->label(), juce::String (tw::factoryIrTable[11].title));
}

TEST_F (CabinetFixture, DescribesADrawnCabinetNoPresetNames)
{
    const auto& kinds = cabir::currentCatalog().kinds;
    ASSERT_FALSE (kinds.empty());
    const auto& kind = kinds.front();
    const float r = kind.coneRadius;
    // Mirrors the size steps the block is expected to use. The comparisons are strict: a radius of
    // 0.13 is over 0.12 but not over 0.15 and reads as 12, while exactly 0.12 reads as 10. Four
    // drivers of radius 0.13 give "4x12".
    const int inches = r > 0.15f ? 15 : r > 0.12f ? 12 : r > 0.095f ? 10 : r > 0.07f ? 8 : 6;
    const juce::String base = juce::String ((int) kind.drivers.size()) + "x" + juce::String (inches);
    const juce::String dot (juce::CharPointer_UTF8 (" \xc2\xb7 "));

    struct Case
    {
        const char* box;
        bool wall;
        const char* cone;
        bool micA, micB;
        const char* modelA;
        juce::String expected;
    };
    // The rows cover two microphones joined by a plus sign, the wall and cone words in capitals,
    // both microphones off, which leaves the dot with nothing after it, and a box missing from the
    // catalogue. The last shows its key as it stands and drops the wall and cone words.
    const Case cases[] = {
        { kind.key.c_str(), false, "", true, true, "u87", base + dot + "U87+U87" },
        { kind.key.c_str(), true, "paper", true, false, "ribbon", base + " WALL PAPER" + dot + "RIBBON" },
        { kind.key.c_str(), false, "", false, false, "", base + dot },
        { "no-such-box", true, "paper", true, false, "sm57", "no-such-box" + dot + "SM57" },
    };
    for (const auto& c : cases)
    {
        cabir::State s;
        s.box = c.box;
        s.wall = c.wall;
        s.cone = c.cone;
        s.micA.on = c.micA;
        s.micA.model = c.modelA;
        s.micB.on = c.micB;
        EXPECT_EQ (tw::CabinetBlock::describeCabinet (s), c.expected) << c.box << " " << c.cone;
    }
    // With no model of its own, a microphone is labelled with the one its cabinet kind names, in
    // capitals.
    cabir::State own;
    own.box = kind.key;
    own.micA.model.clear();
    own.micB.on = false;
    EXPECT_EQ (tw::CabinetBlock::micLabel (0, own.micA), juce::String (kind.mic).toUpperCase());
}

// ---------------------------------------------------------------------------------------
// Slot strip

TEST (CabinetSlots, PressAndDragPreviewEachPositionAndTheReleasePicksTheLast)
{
    // A width of 144 over twelve positions gives 12 px each, and positionX is the middle of a
    // position: 6 for the first, 6 + 12 = 18 for the second and 6 + 11 x 12 = 138 for the last.
    tw::CabinetSlots strip;
    strip.setSize (144, 20);
    EXPECT_FLOAT_EQ (strip.positionX (0), 6.0f);
    EXPECT_FLOAT_EQ (strip.positionX (11), 138.0f);
    EXPECT_FLOAT_EQ (strip.positionX (1), 18.0f);

    std::vector<int> slides, picks;
    strip.onSlide = [&] (int p) { slides.push_back (p); };
    strip.onPick = [&] (int p) { picks.push_back (p); };

    struct Case
    {
        std::vector<float> xs; // press, drags...
        std::vector<int> slides;
        int pick;
    };
    // A position is x divided by 12, rounded down. In the first row 42 and 44 both fall in
    // position 3, so onSlide is called once for the two, then 54 gives 4 and 66 gives 5. In the
    // last row -50 is held at position 0.
    const Case cases[] = {
        { { 42.0f, 44.0f, 54.0f, 66.0f }, { 3, 4, 5 }, 5 },
        { { 42.0f }, { 3 }, 3 },
        { { 100.0f, 400.0f }, { 8, 11 }, 11 },  // beyond the end: the last position
        { { 30.0f, -50.0f }, { 2, 0 }, 0 },
    };
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    for (const auto& c : cases)
    {
        slides.clear();
        picks.clear();
        // Each event carries the first x as the place where the button went down, as real drag
        // events do, while its own position moves on.
        auto event = [&] (float x) {
            return juce::MouseEvent (source, { x, 10.0f }, juce::ModifierKeys::leftButtonModifier, 1.0f, 0, 0, 0, 0, &strip, &strip,
                                     juce::Time::getCurrentTime(), { c.xs.front(), 10.0f }, juce::Time::getCurrentTime(), 1, false);
        };
        strip.mouseDown (event (c.xs.front()));
        for (size_t i = 1; i < c.xs.size(); ++i)
            strip.mouseDrag (event (c.xs[i]));
        strip.mouseUp (event (c.xs.back()));
        EXPECT_EQ (slides, c.slides);
        EXPECT_EQ (picks, std::vector<int> { c.pick });
        // After the release the picked position stays lit, and dragIndex returns to -1, its value
        // when no drag is going on.
        EXPECT_EQ (strip.shownIndex, c.pick);
        EXPECT_EQ (strip.dragIndex, -1);
    }

    strip.slotCount = 0; // no positions: nothing is picked
    slides.clear();
    picks.clear();
    strip.mouseDown (juce::MouseEvent (source, { 40.0f, 10.0f }, {}, 1.0f, 0, 0, 0, 0, &strip, &strip, {}, {}, {}, 1, false));
    strip.mouseUp (juce::MouseEvent (source, { 40.0f, 10.0f }, {}, 1.0f, 0, 0, 0, 0, &strip, &strip, {}, {}, {}, 1, false));
    EXPECT_TRUE (slides.empty());
    EXPECT_TRUE (picks.empty());
}

TEST_F (CabinetFixture, PickingAUserSlotChangesWhatIsHeardAndLightsTheSlot)
{
    write (irs().getChildFile ("A.wav"), wavOf (response (1)));
    Signal late (600, 0.0f);
    late[400] = 0.9f; // a plain delay: easy to hear apart from the first
    write (irs().getChildFile ("B.wav"), wavOf (late));
    // A block that is not on screen doesn't read the folder in its tick, so the test asks for the
    // scan itself.
    block->rescanUserIrs();
    ASSERT_EQ (block->userFiles().size(), 2u);
    EXPECT_TRUE (block->userRow().isVisible());

    processor->getParameterTree().getParameter ("cab_on")->setValueNotifyingHost (1.0f);
    processor->prepareToPlay (48000.0, 512);
    // Runs the processor long enough for a newly picked cabinet to reach the sound, then sends one
    // impulse of 0.5 at sample 10 and returns the left channel of four blocks, 2048 samples. The
    // timer callback is called by hand because no message loop runs here.
    auto heard = [this] {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (int tick = 0; tick < 3; ++tick)
        {
            processor->timerCallback();
            buffer.clear();
            for (int b = 0; b < 16; ++b)
                processor->processBlock (buffer, midi);
        }
        Signal out;
        for (int b = 0; b < 4; ++b)
        {
            buffer.clear();
            if (b == 0)
                buffer.setSample (0, 10, 0.5f), buffer.setSample (1, 10, 0.5f);
            processor->processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
        }
        return out;
    };
    // onPick takes the place within the user row, while currentEntry counts the featured presets
    // before it: row 1 is entry 12 + 1 = 13.
    block->userRow().onPick (0);
    const auto first = heard();
    EXPECT_EQ (block->label(), "A");
    EXPECT_EQ (block->userRow().shownIndex, 0);
    block->userRow().onPick (1);
    const auto second = heard();
    EXPECT_EQ (block->label(), "B");
    EXPECT_EQ (block->userRow().shownIndex, 1);
    EXPECT_EQ (block->currentEntry(), (int) featured().size() + 1);

    // Compares the energy of the difference with the energy of the first sound. The level is
    // checked on its own, since two silent outputs would otherwise leave nothing to compare.
    double diff = 0.0, level = 0.0;
    for (size_t i = 0; i < first.size(); ++i)
    {
        diff += (first[i] - second[i]) * (first[i] - second[i]);
        level += first[i] * first[i];
    }
    EXPECT_GT (level, 1e-6);
    EXPECT_GT (diff, 0.1 * level); // the two cabinets sound different
    processor->releaseResources();
}

// ---------------------------------------------------------------------------------------
// Stepping

TEST_F (CabinetFixture, ArrowKeysStepTheCurrentGroupWithWrapAround)
{
    for (const char* name : { "1.wav", "2.wav", "3.wav" })
        write (irs().getChildFile (name), wavOf (response (name[0])));
    // The three files sort as 1, 2 and 3 and so take entries n to n + 2.
    block->rescanUserIrs();
    const int n = (int) featured().size();
    ASSERT_EQ (n, 12);

    // A factory response is playing: the featured group, first or last preset.
    block->stepPreset (1);
    // List 1 stands for the featured group. The test reads remembered() and not currentEntry(),
    // because a featured preset becomes current only once it has been rendered, while the choice
    // is remembered at once. The step back from index 0 wraps to n - 1 = 11.
    EXPECT_EQ (block->remembered().list, 1);
    EXPECT_EQ (block->remembered().index, 0);
    block->stepPreset (-1);
    EXPECT_EQ (block->remembered().index, n - 1);

    // Inside the user group: steps stay in it and wrap.
    struct Case
    {
        int from, delta, to;
    };
    // With three user files, one step up from the last gives 0 and one step down from the first
    // gives 2. A step never crosses into the featured group, although that group's entries come
    // just before these.
    const Case cases[] = { { 0, 1, 1 }, { 2, 1, 0 }, { 0, -1, 2 }, { 1, -1, 0 } };
    for (const auto& c : cases)
    {
        block->selectSlot (n + c.from);
        ASSERT_EQ (block->currentEntry(), n + c.from);
        block->stepPreset (c.delta);
        EXPECT_EQ (block->currentEntry(), n + c.to) << c.from << " by " << c.delta;
    }

    // The rig editor's arrow keys reach the block on the strip.
    auto editor = std::unique_ptr<juce::AudioProcessorEditor> (tw::makeAmpEditor (*processor));
    // The editor makes a cabinet block of its own over the same processor. The keys act on that
    // one, so the test has to look it up by name and can't use the fixture's block.
    auto* onStrip = dynamic_cast<tw::CabinetBlock*> (static_cast<tw::AmpEditor&> (*editor).getFaceplate().blockFor ("CAB IR"));
    ASSERT_NE (onStrip, nullptr);
    onStrip->selectSlot (n + 2);
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (onStrip->currentEntry(), n);
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (onStrip->currentEntry(), n + 2);

    // A path stored with backslashes (a preset saved on another system) still finds its file.
    write (irs().getChildFile ("Sub/4.wav"), wavOf (response ('4')));
    // The new scan moves the other files up by one: Sub/4.wav becomes entry n and 1.wav entry n +
    // 1. That is why the step at the end of the test lands on n + 1.
    block->rescanUserIrs(); // folders first: Sub/4.wav is the first user IR
    block->selectSlot (n);
    ASSERT_EQ (block->label(), "4");
    // Only the stored path changes here and the sound stays the same. If the block compared the
    // text as it stands, the file would not be found in the list, and the step after it would
    // leave the user group.
    processor->getParameterTree().state.setProperty (tw::statekeys::cabIrFromKey, "Sub\\4.wav", nullptr);
    EXPECT_EQ (block->currentEntry(), n);
    block->stepPreset (1);
    EXPECT_EQ (block->currentEntry(), n + 1);
}

TEST_F (CabinetFixture, FeaturedPresetIsRenderedAndNamedAfterItsPick)
{
    // A featured preset has to be rendered before it plays, so its label does not change at once.
    // The condition ticks the block on each pass, since the tick is what picks up the finished
    // result.
    block->selectSlot (4);
    ASSERT_TRUE (pumpUntil ([this] {
        block->tick();
        return block->label() == juce::String::fromUTF8 (featured()[4].name.c_str());
    }));
    EXPECT_EQ (block->currentEntry(), 4);
    EXPECT_EQ (block->featuredRow().shownIndex, 4);
    // A drawn cabinet has a kind index of 0 or more; with a factory response playing, the index is
    // -1.
    EXPECT_GE (block->drawing().kindIndex, 0);

    block->stepPreset (1);
    ASSERT_TRUE (pumpUntil ([this] {
        block->tick();
        return block->currentEntry() == 5;
    }));

    // The builder holds a twin of this preset (an equal cabinet under another name): the
    // one picked last names the cabinet.
    const auto& all = cabir::Presets::factory (2);
    // Looks for the first factory preset with the same cabinet as featured preset 5 but another
    // name. A value of all.size() means none was found, and the assertion after the loop then
    // fails before that value can be used as an index.
    size_t twin = all.size();
    for (size_t i = 0; i < all.size() && twin == all.size(); ++i)
        if (all[i].state == featured()[5].state && all[i].name != featured()[5].name)
            twin = i;
    ASSERT_LT (twin, all.size());
    const auto built = block->buildIrMenu();
    // Builder presets have menu ids of 600 plus their index in the factory list. The two equal
    // cabinets can't be told apart by their state, so the label has to come from the remembered
    // pick; selecting slot 5 again brings its own name back.
    block->handleIrMenuResult (600 + (int) twin, *built.files, *built.userPresets);
    block->tick();
    EXPECT_EQ (block->label(), juce::String::fromUTF8 (all[twin].name.c_str()));
    block->selectSlot (5);
    block->tick();
    EXPECT_EQ (block->label(), juce::String::fromUTF8 (featured()[5].name.c_str()));
}

// ---------------------------------------------------------------------------------------
// Trim menu

namespace
{
struct MenuLine
{
    int id;
    bool enabled, ticked;
};

// Walks the submenus too and keys each line by its id. Separators, headings and folder entries
// without an id are left out. Looking up an id that is not in the map adds a line that is neither
// enabled nor ticked, so tests about a missing entry use count.
std::map<int, MenuLine> linesOf (const juce::PopupMenu& menu)
{
    std::map<int, MenuLine> lines;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID != 0)
            lines[it.getItem().itemID] = { it.getItem().itemID, it.getItem().isEnabled, it.getItem().isTicked };
    return lines;
}
} // namespace

TEST_F (CabinetFixture, TrimMenuSetsTrimAndPhaseAndTheVisibleSpan)
{
    // Imports a response of the given length and ticks the block so that the picture knows the new
    // length. Each length gets its own file name. The assertions in here end only the lambda, not
    // the test around it.
    auto useResponse = [this] (double ms) {
        const auto file = write (irs().getChildFile ("Len " + juce::String ((int) ms) + ".wav"), wavOf (response (2, ms)));
        ASSERT_TRUE (processor->importUserIr (file.getFullPathName()));
        block->tick();
        ASSERT_NEAR (block->picture().lengthMs, ms, 0.1);
    };

    useResponse (150.0);
    // The lengths on offer depend on the response. At 150 ms ids 2 to 4 can be chosen, among them
    // 50 ms (id 3) and 100 ms (id 4), while ids 5 and 6 cannot. Id 1 switches the trim off and is
    // ticked at the start.
    auto lines = linesOf (block->buildTrimMenu());
    for (int id : { 2, 3, 4 })
        EXPECT_TRUE (lines[id].enabled) << id;
    for (int id : { 5, 6 })
        EXPECT_FALSE (lines[id].enabled) << id;
    EXPECT_TRUE (lines[1].ticked);

    useResponse (2000.0);
    // The parameter holds a fraction of the response: 50 ms of 2000 ms is 0.025. The picture then
    // shows twice the trim, 100 ms. One parameter step of 0.001 is 2 ms here, doubled to 4 ms in
    // the picture, which is where the tolerance of 4 comes from.
    block->handleTrimResult (3);
    EXPECT_NEAR (value ("cab_trim"), 0.025f, 0.0011f);
    EXPECT_EQ (value ("cab_trim_on"), 1.0f);
    EXPECT_NEAR (block->picture().targetMs, 100.0, 4.0);
    EXPECT_EQ (block->trimText(), "TRIM 50");
    EXPECT_TRUE (linesOf (block->buildTrimMenu())[3].ticked);

    block->handleTrimResult (1);
    EXPECT_EQ (value ("cab_trim_on"), 0.0f);
    // A target of 0 stands for the whole response, with no shorter span chosen.
    EXPECT_EQ (block->picture().targetMs, 0.0);
    EXPECT_EQ (block->trimText(), "TRIM OFF");

    useResponse (700.0);
    block->handleTrimResult (6);
    EXPECT_EQ (block->picture().targetMs, 0.0); // twice the trim reaches past the end

    const float phase = value ("cab_phase");
    const float trim = value ("cab_trim");
    // Id 10 only flips the phase. Choosing it twice must bring back the first value and leave the
    // trim where the line for id 6 put it.
    block->handleTrimResult (10);
    EXPECT_NE (value ("cab_phase"), phase);
    EXPECT_TRUE (linesOf (block->buildTrimMenu())[10].ticked == (value ("cab_phase") > 0.5f));
    block->handleTrimResult (10);
    EXPECT_EQ (value ("cab_phase"), phase);
    EXPECT_EQ (value ("cab_trim"), trim);

    // Id 7 is the manual trim. It turns the trim on and shows MAN in place of a length.
    block->handleTrimResult (7);
    EXPECT_EQ (block->trimText(), "TRIM MAN");
    EXPECT_EQ (value ("cab_trim_on"), 1.0f);
}

TEST_F (CabinetFixture, FixedTrimLengthSurvivesANewResponse)
{
    const auto a = write (irs().getChildFile ("A.wav"), wavOf (response (1, 1000.0)));
    const auto b = write (irs().getChildFile ("B.wav"), wavOf (response (2, 400.0)));
    block->rescanUserIrs();
    block->selectSlot ((int) featured().size());
    // The chosen length in milliseconds is what is kept, so the fraction has to follow the
    // response: 100 of 1000 ms is 0.1, and after the switch to the 400 ms file it becomes 100 /
    // 400 = 0.25. Kept at 0.1, the trim would have shrunk to 40 ms.
    block->handleTrimResult (4); // 100 ms
    EXPECT_NEAR (value ("cab_trim"), 0.1f, 0.0011f);
    block->selectSlot ((int) featured().size() + 1);
    EXPECT_NEAR (value ("cab_trim"), 0.25f, 0.0011f);
    EXPECT_EQ (block->trimText(), "TRIM 100");
}

// ---------------------------------------------------------------------------------------
// IR menu

TEST_F (CabinetFixture, IrMenuTicksTheFirstEqualFeaturedPresetAndTheCurrentFileWithItsFolders)
{
    // A drawn cabinet equal to featured preset 3 is current.
    const auto text = cabir::State::toToml (featured()[3].state);
    // Stores a response and then writes the three properties that describe a drawn cabinet: its
    // key, its name and the cabinet as text. The copied state tree shares its data with the
    // processor's, so these writes reach the processor.
    const auto key = processor->storeUserIr (wavOf (response (5)));
    ASSERT_TRUE (key.isNotEmpty());
    auto state = processor->getParameterTree().state;
    state.setProperty (tw::statekeys::cabIrUserKey, key, nullptr);
    state.setProperty (tw::statekeys::cabIrNameKey, "drawn", nullptr);
    state.setProperty (tw::statekeys::cabIrFromKey, juce::String::fromUTF8 (text.c_str()), nullptr);
    block->tick();
    // The name stored above is "drawn", yet the label shows the preset's: the stored cabinet text
    // is matched against the featured presets first.
    EXPECT_EQ (block->label(), juce::String::fromUTF8 (featured()[3].name.c_str()));

    auto lines = linesOf (block->buildIrMenu().menu);
    // Featured presets may hold equal cabinets, so the expected tick goes to the first one equal
    // to preset 3, which need not be preset 3 itself. Featured ids are 500 plus the index.
    int firstEqual = -1;
    for (size_t j = 0; j < featured().size() && firstEqual < 0; ++j)
        if (featured()[j].state == featured()[3].state)
            firstEqual = (int) j;
    for (int j = 0; j < (int) featured().size(); ++j)
        EXPECT_EQ (lines[500 + j].ticked, j == firstEqual) << j;
    EXPECT_EQ (lines.count (1000), 0u); // no IR files yet

    // A user file two folders deep is current: it and both folders are ticked.
    write (irs().getChildFile ("Top.wav"), wavOf (response (6)));
    const auto deep = write (irs().getChildFile ("Outer/Inner/Deep.wav"), wavOf (response (7)));
    ASSERT_TRUE (processor->importUserIr (deep.getFullPathName()));
    // User files have ids of 1000 plus their place in the list returned with the menu. That list
    // belongs to this very menu, so an id has to be handled with the list it was built with.
    auto built = block->buildIrMenu();
    ASSERT_EQ (built.files->size(), 2u);
    EXPECT_EQ ((*built.files)[0], deep); // folders come first
    lines = linesOf (built.menu);
    EXPECT_TRUE (lines[1000].ticked);
    EXPECT_FALSE (lines[1001].ticked);
    for (int j = 0; j < 12; ++j)
        EXPECT_FALSE (lines[500 + j].ticked);
    // Folder entries are missing from the map of lines, as they have no id, so the ticked ones are
    // counted by walking the menu. Outer and Inner make two.
    int tickedFolders = 0;
    for (juce::PopupMenu::MenuItemIterator it (built.menu, true); it.next();)
        if (it.getItem().subMenu != nullptr && it.getItem().isTicked)
            ++tickedFolders;
    EXPECT_EQ (tickedFolders, 2);

    // Choosing the other file plays it; a result for a file deleted since still refreshes.
    block->handleIrMenuResult (1001, *built.files, *built.userPresets);
    EXPECT_EQ (block->label(), "Top");
    (*built.files)[0].deleteFile();
    // Id 1000 still points at Deep.wav in the list, but the file is gone: the current cabinet
    // stays and one message explains the refusal.
    block->handleIrMenuResult (1000, *built.files, *built.userPresets);
    EXPECT_EQ (block->label(), "Top");
    EXPECT_EQ (refused.size(), 1);
}

// ---------------------------------------------------------------------------------------
// Dropped files

namespace
{
// Builds a real zip file from names and bytes, with the names stored as given, even those no
// ordinary tool would write. Level 0 stores the data as it is and level 9 packs it as tightly as
// possible.
juce::File zipOf (const juce::File& zip, const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries, int compression = 0)
{
    juce::ZipFile::Builder builder;
    for (const auto& [name, bytes] : entries)
        builder.addEntry (new juce::MemoryInputStream (bytes, true), compression, name, juce::Time::getCurrentTime());
    // A JUCE file stream starts writing at the end of an existing file, so an older zip of that
    // name has to go first.
    zip.deleteFile();
    juce::FileOutputStream out (zip);
    builder.writeToStream (out, nullptr);
    return zip;
}

// Lists the files below a folder at any depth with forward slashes and in a fixed order, so the
// expected names can be written the same way on every system.
juce::StringArray relativeNames (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, true, "*"))
        names.add (f.getRelativePathFrom (folder).replaceCharacter ('\\', '/'));
    names.sort (false);
    return names;
}
} // namespace

TEST_F (CabinetFixture, DroppedItemsAreCopiedUnderFreeNamesAndRefusalsAreExplained)
{
    juce::TemporaryFile scratch;
    const auto src = scratch.getFile();
    src.createDirectory();
    const auto good = write (src.getChildFile ("Cab.wav"), wavOf (response (1)));
    const auto text = write (src.getChildFile ("notes.txt"), juce::MemoryBlock ("hello", 5));
    // One NaN in the middle of an otherwise good response. It is written with 32 bits further
    // down, so that the value is still a NaN when the file is read back.
    Signal broken = response (2);
    broken[20] = std::numeric_limits<float>::quiet_NaN();
    const auto nan = write (src.getChildFile ("Broken.wav"), wavOf (broken, 48000.0, 32));
    juce::MemoryBlock huge (9u << 20, true);
    const auto large = write (src.getChildFile ("Huge.wav"), huge);
    const auto folder = src.getChildFile ("Pack");
    write (folder.getChildFile ("Near.wav"), wavOf (response (3)));
    write (folder.getChildFile ("readme.txt"), juce::MemoryBlock ("x", 1));
    // A link loop inside the dropped folder ends.
    ASSERT_EQ (symlink (folder.getFullPathName().toRawUTF8(), folder.getChildFile ("Loop").getFullPathName().toRawUTF8()), 0);
    // With its colon removed, "b:c.wav" becomes bc.wav, the name the next entry already has, so
    // one of the two has to arrive as "bc 2.wav". The first entry tries to climb two folders up,
    // and the last sits in a hidden-file folder that some systems add to archives.
    const auto zip = zipOf (src.getChildFile ("Set.zip"), { { "../../escape.wav", wavOf (response (4)) },
                                                            { "a/b:c.wav", wavOf (response (5)) },
                                                            { "a/bc.wav", wavOf (response (6)) },
                                                            { "__MACOSX/._x.wav", wavOf (response (7)) } });

    // An entry that unpacks to more than the import allows is never written.
    juce::MemoryBlock zeros ((size_t) tw::IrFileImport::maxEntryBytes + 4096, true);
    // 4096 bytes over the limit for one entry. Zeros pack so well that the zip itself stays small,
    // so the size of the zip alone tells nothing about what comes out of it.
    const auto bomb = zipOf (src.getChildFile ("Bomb.zip"), { { "big.wav", zeros } }, 9);
    const auto textOnly = src.getChildFile ("Docs");
    write (textOnly.getChildFile ("a.txt"), juce::MemoryBlock ("a", 1));
    const auto badOnly = src.getChildFile ("Bad");
    write (badOnly.getChildFile ("Deep/Broken.wav"), wavOf (broken, 48000.0, 32));

    struct Drop
    {
        juce::StringArray paths;
        juce::StringArray added;  // new files below the IR folder
        int notes;                // plain messages
        juce::String selected;    // label after the drop; empty: unchanged
    };
    // The rows run in order over one IR folder, and later rows lean on earlier ones: the second
    // drop of Cab.wav becomes "Cab 2.wav" only because the first put Cab.wav there. The third row
    // expects one message for each of its three files and leaves the label at "Cab 2".
    const Drop drops[] = {
        { { good.getFullPathName() }, { "Cab.wav" }, 0, "Cab" },
        { { good.getFullPathName() }, { "Cab 2.wav" }, 0, "Cab 2" },
        { { text.getFullPathName(), nan.getFullPathName(), large.getFullPathName() }, {}, 3, {} },
        { { folder.getFullPathName() }, { "Pack/Near.wav" }, 0, "Near" },
        // ".." and hidden entries are dropped; the two entries named bc.wav both arrive.
        { { zip.getFullPathName() }, { "a/bc.wav", "a/bc 2.wav" }, 0, "bc 2" }, // "bc 2" sorts first
        { { bomb.getFullPathName(), textOnly.getFullPathName() }, {}, 2, {} },
        { { badOnly.getFullPathName() }, {}, 1, {} },
    };
    for (const auto& drop : drops)
    {
        const auto before = relativeNames (irs());
        const auto labelBefore = block->label();
        refused.clear();
        // A drop that adds files must have been accepted while it was dragged. For rows that add
        // nothing, either answer will do.
        EXPECT_TRUE (block->isInterestedInFileDrag (drop.paths) || drop.added.isEmpty());
        block->filesDropped (drop.paths, 0, 0);
        auto after = relativeNames (irs());
        for (const auto& name : before)
            EXPECT_TRUE (after.contains (name)) << name; // nothing is lost
        // Taking away the names that were there before leaves what this drop added. Checking both
        // the names and the count rules out files that arrived besides the expected ones.
        for (const auto& name : before)
            after.removeString (name);
        for (const auto& name : drop.added)
            EXPECT_TRUE (after.contains (name)) << name;
        EXPECT_EQ (after.size(), drop.added.size()) << after.joinIntoString (", ");
        EXPECT_EQ (refused.size(), drop.notes) << refused.joinIntoString ("\n");
        // An empty entry in the table means that a refused drop must not change the current
        // cabinet.
        const auto expected = drop.selected.isNotEmpty() ? drop.selected : labelBefore;
        EXPECT_EQ (block->label(), expected);
    }
    EXPECT_FALSE (block->isInterestedInFileDrag ({ text.getFullPathName() }));
    EXPECT_FALSE (irs().getParentDirectory().getChildFile ("escape.wav").exists());
    // A folder whose every file was refused leaves no empty folders behind.
    EXPECT_FALSE (irs().getChildFile ("Bad").exists());
}

TEST_F (CabinetFixture, NamesThatDifferOnlyInLetterCaseAreDifferentFilesOnThisDisk)
{
    // Where letter case makes no difference, "amps" and "Amps" are one folder and the two cab
    // files are one file, so the checks below would mean nothing.
    if (! juce::File::areFileNamesCaseSensitive())
        GTEST_SKIP() << "letter case names the same file here";
    const int n = (int) featured().size();
    write (irs().getChildFile ("amps/Near.wav"), wavOf (response (1)));
    block->rescanUserIrs();

    // A folder renamed in letter case only: the row plays the file at its new place.
    ASSERT_TRUE (irs().getChildFile ("amps").moveFileTo (irs().getChildFile ("Amps")));
    // If the scan compared paths without regard to letter case, it could take the renamed folder
    // for the old one and keep the old path. Picking the row would then be refused, because no
    // file exists at that path any more.
    block->rescanUserIrs();
    refused.clear();
    block->selectSlot (n);
    EXPECT_TRUE (refused.isEmpty()) << refused.joinIntoString ("\n");
    EXPECT_EQ (block->label(), "Near");
    EXPECT_EQ (block->currentEntry(), n);

    // A dropped file beside one of the same name in other letters is new, and selected.
    write (irs().getChildFile ("Cab.wav"), wavOf (response (2)));
    block->rescanUserIrs();
    juce::TemporaryFile scratch;
    const auto dropped = write (scratch.getFile().getChildFile ("cab.wav"), wavOf (response (3)));
    // "cab.wav" is a free name beside "Cab.wav", so the file keeps its name and no " 2" is added.
    // The label in small letters shows that the new file was selected and not its neighbour.
    block->filesDropped ({ dropped.getFullPathName() }, 0, 0);
    EXPECT_TRUE (irs().getChildFile ("Cab.wav").existsAsFile());
    EXPECT_EQ (block->label(), "cab");
}

// ---------------------------------------------------------------------------------------
// Zone switch and the cabinet look

namespace
{
// A press at a fixed point inside the component. The modifiers decide whether it counts as a plain
// click or a menu click.
juce::MouseEvent clickOn (juce::Component& c, juce::ModifierKeys mods)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent (source, { 5.0f, 5.0f }, mods, 1.0f, 0, 0, 0, 0, &c, &c, {}, { 5.0f, 5.0f }, {}, 1, false);
}

// Paints the switch straight into an image, so its colours can be read without a window.
juce::Colour pixelOf (tw::ZoneSwitch& zone, int x, int y)
{
    juce::Image image (juce::Image::ARGB, zone.getWidth(), zone.getHeight(), true);
    juce::Graphics g (image);
    zone.paint (g);
    return image.getPixelAt (x, y);
}
} // namespace

TEST_F (CabinetFixture, ZoneSwitchFollowsItsParameterAndIgnoresMenuClicks)
{
    set ("cab_hpf_on", 1.0f);
    set ("cab_lpf_on", 0.0f);
    tw::ZoneSwitch zone;
    zone.setSize (30, 16);
    std::vector<bool> changes;
    zone.onChange = [&] (bool on) { changes.push_back (on); };
    // Attaching takes over the parameter's current value, so the high-pass switch, turned on
    // above, reports itself once without a click.
    zone.attach (param ("cab_hpf_on"));
    EXPECT_EQ (changes, std::vector<bool> { true }); // binding to an on parameter reports it once
    EXPECT_TRUE (zone.on);

    zone.mouseDown (clickOn (zone, juce::ModifierKeys::rightButtonModifier));
    // Holding Ctrl with the left button counts as a menu click here, just like the right button:
    // neither may change the parameter.
    zone.mouseDown (clickOn (zone, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier)));
    EXPECT_EQ (value ("cab_hpf_on"), 1.0f);
    EXPECT_TRUE (zone.on);

    zone.mouseDown (clickOn (zone, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (value ("cab_hpf_on"), 0.0f);
    EXPECT_FALSE (zone.on);

    // The knob sits left and grey when off, right and white when on.
    EXPECT_EQ (pixelOf (zone, 8, 8), juce::Colour (0xff8a8a96));
    // The switch is 30 px wide, so the two sample points at 8 and 22 lie at about the same
    // distance from its middle, one on each side, where the knob rests when off and when on.
    zone.toggle();
    EXPECT_EQ (pixelOf (zone, 22, 8), juce::Colours::white);

    // A second parameter replaces the first.
    zone.attach (param ("cab_lpf_on"));
    EXPECT_FALSE (zone.on);
    // The old parameter is set to 0 and then to 1, so that at least one real change takes place. A
    // switch still listening to it would turn on.
    set ("cab_hpf_on", 0.0f);
    set ("cab_hpf_on", 1.0f);
    EXPECT_FALSE (zone.on);
    set ("cab_lpf_on", 1.0f);
    EXPECT_TRUE (zone.on);

    tw::ZoneSwitch loose; // unbound: its own state
    bool reported = false;
    loose.onChange = [&] (bool on) { reported = on; };
    loose.toggle();
    EXPECT_TRUE (loose.on);
    EXPECT_TRUE (reported);
}

TEST_F (CabinetFixture, TheBlockSwitchesFollowTheHostAndTheDrawnCabinetUsesTheRigLettering)
{
    // The switch has no accessor, so it is found by its place among the block's children, two
    // before the phase switch. Adding or reordering children in the block moves it, and the cast
    // then gives null or another switch.
    auto& lpf = *dynamic_cast<tw::ZoneSwitch*> (block->getChildComponent (block->getIndexOfChildComponent (&block->phaseSwitch()) - 2));
    set ("cab_lpf_on", 0.0f);
    EXPECT_FALSE (lpf.on);
    set ("cab_lpf_on", 1.0f); // from the host
    EXPECT_TRUE (lpf.on);
    EXPECT_FALSE (block->phaseSwitch().isVisible());
    // The phase switch is hidden in the block, but it stays tied to its parameter and keeps
    // following it.
    set ("cab_phase", 1.0f);
    EXPECT_TRUE (block->phaseSwitch().on);

    // The cabinet drawing measures and draws text through this one shared object. Its typeface and
    // its measured width are compared with the editor's own, so letters take the same room in
    // both.
    auto& look = cabir::Look::instance();
    const auto font = look.font (13.0f);
    EXPECT_EQ (font.getTypefacePtr(), tw::ui::font (13.0f).getTypefacePtr());
    EXPECT_FLOAT_EQ (look.measure ("4X12 CLOSED", font, 0.1f), tw::ui::textWidth ("4X12 CLOSED", font, 0.1f));
    EXPECT_EQ (look.colours[0], 0xffff8a3du);
}

TEST_F (CabinetFixture, PictureShowsTheSpectrumLeavingTheCabinetWhileOnAndInView)
{
    // The taps are written as the audio thread writes them: a 440 Hz tone leaving the cabinet.
    auto feed = [this] {
        // One call writes 16 x 256 = 4096 samples. The static counter carries the sine on from
        // call to call, as a jump in phase at each call would spread energy over the whole
        // spectrum.
        std::vector<float> tone (256);
        static long t = 0;
        for (int b = 0; b < 16; ++b)
        {
            for (size_t i = 0; i < tone.size(); ++i)
                tone[i] = 0.3f * std::sin (2.0f * juce::MathConstants<float>::pi * 440.0f * (float) (t + (long) i) / 48000.0f);
            t += 256;
            processor->getCabOutputTap().write (tone.data(), 256, 11, 48000.0);
        }
    };
    auto loudest = [this] {
        // Before anything has been analysed there are no levels, and -200 dB stands for silence.
        const auto& s = block->outputSpectrum().levelDb;
        return s.empty() ? -200.0f : *std::max_element (s.begin(), s.end());
    };
    const float silent = loudest();

    set ("cab_on", 1.0f);
    for (int i = 0; i < 10; ++i) // not on screen: nothing is read
    {
        feed();
        block->tick();
    }
    EXPECT_EQ (loudest(), silent);

    // The picture counts as showing only when it is visible and its block is on the desktop. From
    // here on, what stops the reading is the cabinet switch alone, which is tested first.
    block->setVisible (true);
    block->addToDesktop (0);
    ASSERT_TRUE (block->picture().isShowing());
    set ("cab_on", 0.0f);
    block->tick(); // switched off: nothing is read
    EXPECT_EQ (loudest(), silent);
    set ("cab_on", 1.0f);
    for (int i = 0; i < 10; ++i)
    {
        feed();
        block->tick();
    }
    // A rise of 40 dB in the loudest level is far more than settling or rounding could cause, so
    // the tone must have been read.
    EXPECT_GT (loudest(), silent + 40.0f);
    block->removeFromDesktop();

    // The overlay follows the "show_spectra" setting: off, the picture holds no spectrum.
    auto overlayPixels = [this] {
        juce::Image image (juce::Image::ARGB, 300, 120, true);
        juce::Graphics g (image);
        // The image starts fully transparent, so each pixel that is no longer transparent was
        // painted by the overlay.
        block->picture().paintOverlay (g, image.getBounds().toFloat());
        int painted = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                painted += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        return painted;
    };
    // This refers to the cached setting itself, which other users of the same product read as
    // well. The old value goes back at the end, and the checks between are ones that don't stop
    // the test, so that line is always reached.
    bool& shown = *tw::prefs::cachedFlag (processor->getProduct());
    const bool was = shown;
    shown = true;
    EXPECT_GT (overlayPixels(), 200);
    shown = false;
    EXPECT_EQ (overlayPixels(), 0);
    shown = was;
}

TEST_F (CabinetFixture, BassProductWithoutAUserIrReadsNoIrAndUsesTheBassFolder)
{
    // The guitar block goes before the bass processor is made, since the two use different cabinet
    // catalogues and there is one current catalogue at a time.
    block.reset();
    auto bass = bassProcessor();
    {
        tw::CabinetBlock low (*bass);
        low.onRefused = [this] (const juce::StringArray& notes) { refused.addArray (notes); };
        EXPECT_EQ (low.label(), "NO IR");
        EXPECT_EQ (low.picture().lengthMs, 0.0);
        EXPECT_EQ (low.userIrFolder().getFileName(), "Bass IRs");

        write (low.userIrFolder().getChildFile ("Low.wav"), wavOf (response (3)));
        // Low.wav is on disk but no scan has run, so the step has only the featured group to go
        // to.
        low.stepPreset (1); // nothing of the list current: the featured group
        EXPECT_EQ (low.remembered().index, 0);
        low.rescanUserIrs();
        // The bass product has its own featured list, so the first user file comes after the size
        // of that list and not after featured().
        low.selectSlot ((int) cabir::Presets::top12 (1).size());
        EXPECT_EQ (low.label(), "Low");
    }
    cabir::selectCatalog (2);
}

// The bass cabinet's MIX rail: a drag from the top of its track to the bottom takes the
// cabinet out of what is heard: the dry signal comes back.
TEST_F (CabinetFixture, BassMixRailDragBlendsTheDrySignalBackIn)
{
    block.reset();
    auto bass = bassProcessor();
    {
        tw::CabinetBlock low (*bass);
        low.setSize (420, 200);
        // Two equal impulses 24 samples apart. At 48 kHz a 1 kHz period is 48 samples, so the
        // second copy arrives half a period late and cancels the first, and almost nothing of the
        // tone gets through the cabinet.
        Signal notch (64, 0.0f);
        notch[0] = notch[24] = 0.45f; // half a period apart at 1 kHz: the cabinet nulls the tone
        write (low.userIrFolder().getChildFile ("Quiet.wav"), wavOf (notch));
        bass->getParameterTree().getParameter ("cab_on")->setValueNotifyingHost (1.0f);
        bass->prepareToPlay (48000.0, 512);
        low.rescanUserIrs();
        low.selectSlot ((int) cabir::Presets::top12 (1).size());
        ASSERT_EQ (low.label(), "Quiet");

        tw::GuardRail* mix = nullptr;
        // Searches all levels of children, because the rail has no accessor, and knows it by the
        // parameter it controls. A std::function is used so that the search can call itself.
        std::function<void (juce::Component&)> find = [&] (juce::Component& c) {
            for (auto* child : c.getChildren())
            {
                if (auto* rail = dynamic_cast<tw::GuardRail*> (child); rail != nullptr && rail->getMain().getParameterID() == "cab_mix")
                    mix = rail;
                find (*child);
            }
        };
        find (low);
        ASSERT_NE (mix, nullptr);
        EXPECT_TRUE (mix->isVisible());
        EXPECT_GT (mix->getWidth(), 0);

        // What comes out for a 1 kHz tone, after the blend has glided.
        auto heard = [&bass] {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            Signal out;
            for (int b = 0; b < 60; ++b)
            {
                if (b % 16 == 0)
                    bass->timerCallback();
                for (int i = 0; i < 512; ++i)
                {
                    const float x = 0.2f * std::sin (2.0f * juce::MathConstants<float>::pi * 1000.0f * (float) (b * 512 + i) / 48000.0f);
                    buffer.setSample (0, i, x);
                    buffer.setSample (1, i, x);
                }
                bass->processBlock (buffer, midi);
                if (b >= 40)
                    out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
            }
            return out;
        };
        const auto wet = heard();

        const auto track = mix->trackArea();
        const float x = mix->getWidth() / 2.0f;
        // With the cabinet fully in, the rail's handle is at the top of the track, so the press
        // has to land there.
        const juce::Point<float> grip (x, track.top + 1.0f);
        const auto mods = juce::ModifierKeys::leftButtonModifier;
        mix->mouseDown (tw::test::mouseAt (*mix, grip));
        mix->mouseDrag (tw::test::mouseAt (*mix, { x, track.top + 20.0f }, mods, grip));
        // Ends 10 px below the track, where the value must stop at the bottom of its range.
        mix->mouseDrag (tw::test::mouseAt (*mix, { x, track.bottom() + 10.0f }, mods, grip));
        mix->mouseUp (tw::test::mouseAt (*mix, { x, track.bottom() + 10.0f }, mods, grip));
        const auto& mixParameter = *bass->getParameterTree().getParameter ("cab_mix");
        EXPECT_NEAR (mixParameter.convertFrom0to1 (mixParameter.getValue()), 0.0f, 0.5f);
        const auto dry = heard();
        auto energy = [] (const Signal& x) {
            // Starts a hair above zero so that the ratio of two energies and its logarithm stay
            // defined even for perfect silence.
            double e = 1e-30;
            for (float v : x)
                e += v * v;
            return e;
        };
        // 20 dB is a hundredfold rise in energy.
        EXPECT_GT (10.0 * std::log10 (energy (dry) / energy (wet)), 20.0) << "the tone the cabinet nulled is back";
        bass->releaseResources();
    }
    cabir::selectCatalog (2);
}

TEST_F (CabinetFixture, LayoutHidesTitleAndSwitchNamesWhenNarrowAndMakesRoomForTheUserRow)
{
    struct Case
    {
        int width;
        bool userFiles;
        bool title, labels;
    };
    // The row with a user file comes last, since the file stays on disk for the rows after it. At
    // 280 px the title and the switch names go, and the switch then carries its name as a tooltip.
    const Case cases[] = { { 420, false, true, true }, { 280, false, false, false }, { 420, true, true, true } };
    for (const auto& c : cases)
    {
        if (c.userFiles)
            write (irs().getChildFile ("One.wav"), wavOf (response (1)));
        block->rescanUserIrs();
        block->setSize (c.width, 200);
        EXPECT_EQ (block->showTitle, c.title) << c.width;
        // Found by position, like the low-pass switch in another test: four places before the
        // phase switch, with its label right after it.
        auto& hpf = *dynamic_cast<tw::ZoneSwitch*> (block->getChildComponent (block->getIndexOfChildComponent (&block->phaseSwitch()) - 4));
        auto& hpfLabel = *dynamic_cast<juce::Label*> (block->getChildComponent (block->getIndexOfChildComponent (&block->phaseSwitch()) - 3));
        EXPECT_EQ (hpfLabel.isVisible(), c.labels);
        EXPECT_EQ (hpf.getTooltip(), c.labels ? "" : "HPF");
        EXPECT_EQ (block->userRow().isVisible(), c.userFiles);
        // The picture ends 8 px above the lowest row it sits on.
        const auto& above = c.userFiles ? block->userRow() : block->featuredRow();
        EXPECT_EQ (block->picture().getBottom() + 8, above.getY());
        EXPECT_EQ (block->drawing().getBounds(), block->picture().getBounds());
        EXPECT_FALSE (block->headerGap.isEmpty());
    }
}

TEST_F (CabinetFixture, SlidingOverFeaturedSlotsPreviewsWithoutChangingTheLabel)
{
    const auto label = block->label();
    auto& row = block->featuredRow();
    row.onSlide (2);
    // A name that starts with "live:" marks a preview. It changes the sound only: the label still
    // names the cabinet that was picked, and no entry counts as current.
    ASSERT_TRUE (pumpUntil ([this] { return processor->getCurrentIrName().startsWith ("live:"); }));
    block->tick();
    EXPECT_EQ (block->label(), label);
    EXPECT_EQ (block->currentEntry(), -1);
}

TEST_F (CabinetFixture, PictureEditsWriteTheFilterAndTrimParametersAndTrimLengthsSnap)
{
    // 700 ms: the trim parameter's 0.001 steps land on 99.4, 101.5 and 49.7 ms.
    const auto file = write (irs().getChildFile ("Long.wav"), wavOf (response (1, 700.0)));
    ASSERT_TRUE (processor->importUserIr (file.getFullPathName()));
    block->tick();
    auto& view = block->picture();

    struct Slope
    {
        float from;
        int step;
        float to;
    };
    // Steps stop at the ends of the slope's range: 3 with a step of +3 gives 4, and 1 with a step
    // of -5 gives 0. The low-pass filter has to behave in the same way.
    for (const auto& c : { Slope { 3.0f, 3, 4.0f }, Slope { 1.0f, -5, 0.0f }, Slope { 2.0f, 1, 3.0f } })
    {
        set ("cab_hpf_slope", c.from);
        view.onHighPassSlope (c.step);
        EXPECT_EQ (value ("cab_hpf_slope"), c.to);
        set ("cab_lpf_slope", c.from);
        view.onLowPassSlope (c.step);
        EXPECT_EQ (value ("cab_lpf_slope"), c.to);
    }
    view.onHighPassHz (true, 120.0);
    EXPECT_NEAR (value ("cab_hpf_hz"), 120.0f, 0.5f);
    // The picture takes the value back from the parameter, after any rounding to its steps, so the
    // handle and the filter can't drift apart.
    EXPECT_EQ (view.hpfHz, (double) value ("cab_hpf_hz"));

    // A trim set from outside reads as a fixed length, snapped when within 1 ms of a step.
    struct Trim
    {
        float fraction;
        juce::String text;
    };
    set ("cab_trim_on", 1.0f);
    // Each fraction is a part of 700 ms. 0.142 gives 99.4, within 1 ms of 100, so it reads 100.
    // 0.145 gives 101.5, too far away, and is rounded to 102. 0.071 gives 49.7 and reads 50, and
    // 0.3 gives 210.
    for (const auto& c : { Trim { 0.142f, "TRIM 100" }, Trim { 0.145f, "TRIM 102" }, Trim { 0.071f, "TRIM 50" }, Trim { 0.3f, "TRIM 210" } })
    {
        set ("cab_trim", c.fraction);
        EXPECT_EQ (block->trimText(), c.text) << c.fraction;
    }
    set ("cab_trim", 0.145f);
    // Only the fixed steps attract the length. This one is near none of them and keeps its 101.5
    // ms, although the text shows 102.
    EXPECT_NEAR (block->trimLengthMs(), 101.5, 0.05);
    set ("cab_trim_on", 0.0f);
    EXPECT_EQ (block->trimText(), "TRIM OFF");
}

TEST_F (CabinetFixture, BuilderListsEveryFactoryPresetOutsideTypicalUnderItsStyleInByteOrder)
{
    const auto built = block->buildIrMenu();
    const auto lines = linesOf (built.menu);
    const auto& all = cabir::Presets::factory (2);
    // Builder ids start at 600 and add the index, so fewer than 200 presets keep them below 800.
    ASSERT_LT (all.size(), 200u);
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ (lines.count (600 + (int) i), all[i].style == "Typical" ? 0u : 1u) << all[i].name;

    juce::StringArray styles;
    // Doesn't descend by itself: the inner loop looks only at the first level of BUILDER, where
    // each style is a submenu with a title.
    for (juce::PopupMenu::MenuItemIterator it (built.menu); it.next();)
        if (it.getItem().text == "BUILDER" && it.getItem().subMenu != nullptr)
            for (juce::PopupMenu::MenuItemIterator sub (*it.getItem().subMenu); sub.next();)
                if (sub.getItem().subMenu != nullptr)
                    styles.add (sub.getItem().text);
    ASSERT_FALSE (styles.isEmpty());
    // Strictly less, so a style listed twice fails as well. The comparison is made on std::string,
    // by bytes, and so doesn't depend on language or letter-case rules.
    for (int i = 1; i < styles.size(); ++i)
        EXPECT_LT (styles[i - 1].toStdString(), styles[i].toStdString());
    // The chosen builder preset is asked for and remembered.
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].style != "Typical")
        {
            // Only the first preset outside "Typical" is tried. List 2 stands for the builder, and
            // the index is remembered before rendering ends. The wait accepts either its own name
            // or any entry becoming current.
            block->handleIrMenuResult (600 + (int) i, *built.files, *built.userPresets);
            EXPECT_EQ (block->remembered().list, 2);
            EXPECT_EQ (block->remembered().index, (int) i);
            ASSERT_TRUE (pumpUntil ([&] {
                block->tick();
                return block->label() == juce::String::fromUTF8 (all[i].name.c_str()) || block->currentEntry() >= 0;
            }));
            break;
        }
}

// ---------------------------------------------------------------------------------------
// The pictures

namespace
{
// Compares every part of the picture's setup exactly. No tolerance is needed, as equal setups come
// from the same conversion of the same cabinet.
bool sameSetup (const cabir::CabPicker::Setup& a, const cabir::CabPicker::Setup& b)
{
    auto sameMic = [] (const cabir::CabPicker::Setup::Mic& p, const cabir::CabPicker::Setup::Mic& q) {
        return p.x == q.x && p.y == q.y && p.distance == q.distance && p.model == q.model && p.angle == q.angle && p.horn == q.horn;
    };
    return sameMic (a.micA, b.micA) && sameMic (a.micB, b.micB) && a.micAOn == b.micAOn && a.micBOn == b.micBOn && a.blend == b.blend
           && a.back == b.back && a.voicing == b.voicing;
}
} // namespace

TEST_F (CabinetFixture, TheDrawnCabinetFollowsPicksRestoresAndAutomation)
{
    // Two featured cabinets that draw differently.
    const auto setupOf = [this] (size_t i) { return cabir::CabPicker::Setup::of (featured()[i].state); };
    // Neighbouring presets may differ in ways the drawing doesn't show, so the test looks for the
    // first one whose picture really differs from that of preset 0.
    size_t other = 1;
    while (other < featured().size() && sameSetup (setupOf (0), setupOf (other)))
        ++other;
    ASSERT_LT (other, featured().size());

    // Selects an entry and waits until the block reports it as current; only then does the drawing
    // belong to it. False means that it never arrived.
    auto pick = [this] (int i) {
        block->selectSlot (i);
        return pumpUntil ([this, i] {
            block->tick();
            return block->currentEntry() == i;
        });
    };
    ASSERT_TRUE (pick (0));
    juce::MemoryBlock saved;
    // Saved while preset 0 plays, so that restoring it after the other pick has something to bring
    // back.
    processor->getStateInformation (saved);
    EXPECT_EQ (block->drawing().kindIndex, tw::CabinetBlock::indexOfBox (featured()[0].state.box));
    EXPECT_TRUE (sameSetup (block->drawing().setup, setupOf (0)));

    ASSERT_TRUE (pick ((int) other));
    EXPECT_EQ (block->drawing().kindIndex, tw::CabinetBlock::indexOfBox (featured()[other].state.box));
    EXPECT_TRUE (sameSetup (block->drawing().setup, setupOf (other)));

    // A restored state brings its cabinet back into the picture.
    processor->setStateInformation (saved.getData(), (int) saved.getSize());
    ASSERT_TRUE (pumpUntil ([this] {
        block->tick();
        return block->currentEntry() == 0;
    }));
    EXPECT_TRUE (sameSetup (block->drawing().setup, setupOf (0)));

    // The host choosing a factory response: nothing drawn.
    playFactory (2);
    // One tick is enough here, since a factory response needs no rendering.
    block->tick();
    EXPECT_EQ (block->drawing().kindIndex, -1);
}

namespace
{
// Counts the gestures a parameter reports to the host.
struct GestureCount : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override {}
    // One call serves both ends of a gesture, and the flag tells which. A host records a drag as
    // one move only if both counts end at 1.
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begun : ended); }
    int begun = 0, ended = 0;
};
} // namespace

TEST_F (CabinetFixture, DraggingAFilterHandleOnThePictureIsOneGestureThatMovesTheFilter)
{
    const auto file = write (irs().getChildFile ("Long.wav"), wavOf (response (1, 200.0)));
    ASSERT_TRUE (processor->importUserIr (file.getFullPathName()));
    set ("cab_hpf_on", 1.0f);
    set ("cab_hpf_hz", 100.0f);
    block->tick();
    block->addToDesktop (0);
    block->setVisible (true);
    // Events go in through the window's peer, so JUCE itself finds the component under the mouse
    // and keeps the drag on it. Calling the picture's mouse methods directly would skip that part.
    auto* peer = block->getPeer();
    ASSERT_NE (peer, nullptr);

    auto& view = block->picture();
    ASSERT_FALSE (view.peaks.empty());
    // Turns an x inside the picture into a point in the block, halfway down the picture. The peer
    // expects positions in the block, which is the window here.
    const auto inBlock = [&] (float x) { return juce::Point<float> ((float) view.getX() + x, (float) view.getY() + 0.5f * (float) view.getHeight()); };
    const float from = view.xOfHz (100.0f);
    // The drawn cabinet lies over the picture but lets the mouse through to it.
    EXPECT_EQ (block->getComponentAt (inBlock (from).toInt()), &view);

    GestureCount count;
    param ("cab_hpf_hz").addListener (&count);
    // The button state makes the event: held for the first time it is a press, still held at
    // another place a drag, and not held a release.
    auto send = [&] (float x, bool down) {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inBlock (x),
                                down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(), 0.0f, 0.0f,
                                juce::Time::currentTimeMillis());
    };
    send (from, true);
    for (float dx : { 8.0f, 16.0f, 24.0f, 32.0f })
        send (from + dx, true);
    EXPECT_EQ (count.begun, 1);
    EXPECT_EQ (count.ended, 0); // still held
    send (from + 32.0f, false);
    // The listener lives on the stack, so it has to be removed before the test returns, or the
    // parameter would keep a pointer to something gone. No check that can end the test stands
    // between adding and removing it.
    param ("cab_hpf_hz").removeListener (&count);

    EXPECT_EQ (count.begun, 1);
    EXPECT_EQ (count.ended, 1);
    // The value must match the place where the mouse let go, within 2 Hz. The next check makes
    // sure that the filter really moved up from its 100 Hz.
    EXPECT_NEAR (value ("cab_hpf_hz"), view.hzOfX (from + 32.0f), 2.0f);
    EXPECT_GT (value ("cab_hpf_hz"), 120.0f);
    block->removeFromDesktop();
}

// ---------------------------------------------------------------------------------------
// The IR browser

namespace
{
// Includes the entries of the submenus, so folder names at any depth are found.
juce::StringArray menuTexts (const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        texts.add (it.getItem().text);
    return texts;
}
} // namespace

TEST_F (CabinetFixture, TheBrowsersChangesReachTheBlockAndATrashedCurrentIrKeepsPlaying)
{
    write (irs().getChildFile ("Studio/Close.wav"), wavOf (response (1)));
    write (irs().getChildFile ("Room.wav"), wavOf (response (2)));
    block->rescanUserIrs();
    ASSERT_EQ (block->userFiles().size(), 2u);

    // Gives the trash a folder inside the private home, so that a trashed file has somewhere to
    // go.
    juce::File (std::getenv ("XDG_DATA_HOME")).getChildFile ("Trash/files").createDirectory();
    tw::IrTreeView browser ("IRs");
    // This is the only link between the two: the browser says that the folder changed, and the
    // block scans it again.
    browser.onFolderChanged = [this] { block->rescanUserIrs(); };
    browser.rebuild();
    // Finds a top-level item by its path, or null. Items are looked up afresh for each step, since
    // a change on disk may have replaced them.
    auto itemFor = [&browser] (const juce::File& file) -> tw::IrTreeView::Item* {
        for (int i = 0; i < browser.root->getNumSubItems(); ++i)
            if (auto* item = static_cast<tw::IrTreeView::Item*> (browser.root->getSubItem (i)); item->node.path == file)
                return item;
        return nullptr;
    };
    // Lets the messages queued by a change in the browser run. The rows above and below are closed
    // before this, as they refer to items of the tree.
    auto settle = [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (40); };

    // A folder renamed in the browser: the block's row and menu list the new place.
    {
        ASSERT_NE (itemFor (irs().getChildFile ("Studio")), nullptr);
        tw::IrTreeView::Item::RowComponent row (*itemFor (irs().getChildFile ("Studio")));
        row.name.setText ("Desk", juce::dontSendNotification);
        row.labelTextChanged (&row.name);
    }
    settle();
    const auto moved = irs().getChildFile ("Desk/Close.wav").getFullPathName();
    EXPECT_NE (std::find (block->userFiles().begin(), block->userFiles().end(), moved), block->userFiles().end());
    const auto texts = menuTexts (block->buildIrMenu().menu);
    EXPECT_TRUE (texts.contains ("Desk"));
    EXPECT_FALSE (texts.contains ("Studio"));

    // The current IR trashed in the browser: the block says so and it keeps playing.
    processor->getParameterTree().getParameter ("cab_on")->setValueNotifyingHost (1.0f);
    // Folders come first, so Desk/Close.wav is 0 in the row and Room.wav is 1.
    block->userRow().onPick (1);
    block->tick();
    ASSERT_EQ (block->label(), "Room");
    processor->prepareToPlay (48000.0, 512);
    auto heard = [this] {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (int tick = 0; tick < 3; ++tick)
        {
            processor->timerCallback();
            buffer.clear();
            for (int b = 0; b < 16; ++b)
                processor->processBlock (buffer, midi);
        }
        Signal out;
        for (int b = 0; b < 4; ++b)
        {
            buffer.clear();
            if (b == 0)
                buffer.setSample (0, 10, 0.5f), buffer.setSample (1, 10, 0.5f);
            processor->processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
        }
        return out;
    };
    auto energy = [] (const Signal& x) {
        double sum = 0.0;
        for (float v : x)
            sum += (double) v * v;
        return sum;
    };
    // The first pass is thrown away: it lets the sound settle after the pick, so that the level
    // taken next can be compared with the one after the file is gone.
    heard();
    const double before = energy (heard());
    {
        ASSERT_NE (itemFor (irs().getChildFile ("Room.wav")), nullptr);
        tw::IrTreeView::Item::RowComponent row (*itemFor (irs().getChildFile ("Room.wav")));
        ASSERT_TRUE (row.trashEntry());
    }
    settle();
    block->tick();
    EXPECT_FALSE (irs().getChildFile ("Room.wav").exists());
    EXPECT_EQ (block->userFiles().size(), 1u);
    // The block knows that its current file left the folder. It keeps the name with a note, and no
    // slot is lit, because the row has no place for that file any more.
    EXPECT_TRUE (block->currentFileGone());
    EXPECT_EQ (block->label(), "Room - FILE GONE");
    EXPECT_EQ (block->userRow().shownIndex, -1);
    // Still the same response in memory, and as loud as before (the rig's own motion makes
    // the sample values differ from pass to pass, so the level is compared).
    const auto selection = processor->currentCabIr();
    ASSERT_NE (selection.userIr, nullptr);
    EXPECT_EQ (selection.name, "Room");
    const double after = energy (heard());
    EXPECT_GT (before, 1e-3);
    // The level may differ by 1.5 dB either way. The check before it makes sure that there was
    // sound at all, as two silences would also be equally loud.
    EXPECT_NEAR (10.0 * std::log10 (after / before), 0.0, 1.5);
    processor->releaseResources();

    // Picking another IR clears the note.
    block->userRow().onPick (0);
    block->tick();
    EXPECT_EQ (block->label(), "Close");
    EXPECT_FALSE (block->currentFileGone());
}

namespace
{
// A block that records the picture repaints its tick asks for.
struct WatchedCabinet : tw::CabinetBlock
{
    using tw::CabinetBlock::CabinetBlock;
    // Only counts and paints nothing, so the number is exactly how often the block asked.
    void repaintSpectra() override { ++asked; }
    int asked = 0;
};
} // namespace

// Spectra that stopped moving (the guitar fell silent and the levels glided down) leave the
// picture alone: the tick asks for a repaint while a tone moves them and none once settled.
TEST_F (CabinetFixture, TheUserFolderIsReadOnTheFirstShownTickThenEveryNinety)
{
    write (irs().getChildFile ("a.wav"), wavOf (response (1)));
    block->tick(); // not on screen: the folder is not read
    // A tick off screen doesn't use up the first reading: the first tick after the block is shown
    // still finds the file at once.
    EXPECT_TRUE (block->userFiles().empty());

    block->setVisible (true);
    block->addToDesktop (0);
    block->tick();
    EXPECT_EQ (block->userFiles().size(), 1u);
    EXPECT_TRUE (block->userRow().isVisible());

    write (irs().getChildFile ("b.wav"), wavOf (response (2)));
    // Runs 89 ticks with no new reading of the folder, although b.wav is already there. The
    // ninetieth, after the check, finds it.
    for (int i = 1; i < 90; ++i)
        block->tick();
    EXPECT_EQ (block->userFiles().size(), 1u);
    block->tick();
    EXPECT_EQ (block->userFiles().size(), 2u);
    block->removeFromDesktop();
}

TEST_F (CabinetFixture, SettledSpectraAskForNoRepaint)
{
    // The fixture's own block is replaced, so that TearDown ends this one in the right order.
    // Moving the pointer doesn't move the block, so the reference taken above stays good.
    auto watchedBlock = std::make_unique<WatchedCabinet> (*processor);
    auto& watched = *watchedBlock;
    block = std::move (watchedBlock);
    block->setSize (420, 200);
    set ("cab_on", 1.0f);
    block->setVisible (true);
    block->addToDesktop (0);
    ASSERT_TRUE (block->picture().isShowing());

    std::vector<float> tone (256);
    long t = 0;
    for (int i = 0; i < 10; ++i)
    {
        // Each round writes 4096 samples of a steady tone and then ticks once, so ten ticks can
        // ask for a repaint and at least half of them must.
        for (int b = 0; b < 16; ++b, t += 256)
        {
            for (size_t k = 0; k < tone.size(); ++k)
                tone[k] = 0.3f * std::sin (2.0f * juce::MathConstants<float>::pi * 440.0f * (float) (t + (long) k) / 48000.0f);
            processor->getCabOutputTap().write (tone.data(), 256, 11, 48000.0);
        }
        block->tick();
    }
    EXPECT_GE (watched.asked, 5) << "a moving spectrum is redrawn";

    for (int i = 0; i < 600; ++i) // silence: peaks fall, levels glide down and settle
        block->tick();
    // The count starts again after 600 ticks without new sound, so that the repaints asked for
    // while the levels were falling are left out. Even one more request in the next 30 ticks means
    // that the block redraws a still picture.
    watched.asked = 0;
    for (int i = 0; i < 30; ++i)
        block->tick();
    EXPECT_EQ (watched.asked, 0);
    block->removeFromDesktop();
}
