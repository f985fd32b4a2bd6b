// The faceplate export of a real rig editor, run once for the suite: the document's shape
// and values, the pictures it names, and the rig put back as it was.
#include "rigwindow/AmpEditor.h"
#include "editor/Knob.h"
#include "exports/WebFaceplate.h"
#include "panels/CapturedBlockPanel.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>

namespace tonewell
{
namespace
{
using Json = nlohmann::ordered_json;

// Ordered JSON iterates in the order of writing, so comparing this list checks the sequence of the
// keys too. The default nlohmann::json would sort them and hide a change of order.
std::vector<std::string> keysOf (const Json& object)
{
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back (it.key());
    return keys;
}

// Normalised values by parameter ID. The tests compare whole maps, so a missing parameter fails
// just as a changed value does.
std::map<juce::String, float> parameterValues (AmpProcessor& processor)
{
    std::map<juce::String, float> values;
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            values[ranged->paramID] = ranged->getValue();
    return values;
}

// One export serves the whole suite, as most tests only read its document and pictures. Those that
// use the shared editor, processor or folder must leave them as they found them, since a later
// test may depend on them.
class FaceplateExport : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        processor = std::make_unique<AmpProcessor> (rigProduct());
        editor.reset (dynamic_cast<AmpEditor*> (processor->createEditor()));
        folder = std::make_unique<juce::TemporaryFile>();
        auto& state = processor->getParameterTree().state;
        auto channels = juce::ValueTree ("AmpChannels");
        // Gives the channel memory some content, so that the comparison after the export has
        // something to lose.
        channels.setProperty ("turn", 3, nullptr);
        state.appendChild (channels, nullptr);
        // The three snapshots must be taken before the export runs, since it changes parameters
        // and the editor's size while it works.
        before = parameterValues (*processor);
        channelsBefore = state.getChildWithName ("AmpChannels").toXmlString();
        sizeBefore = editor->getBounds();

        WebFaceplate exporter (*editor, folder->getFile());
        // An empty string means the export ran; otherwise it holds the reason for the refusal. It
        // is kept here and checked in the first test.
        refusal = exporter.exportNow();
        // The stage is 4 units wider than the editor's design width and exactly as high as the
        // design.
        stage = { (float) editor->getDesignWidth() + 4.0f, (float) editor->designHeight() };
        // A missing file loads as an empty string, on which parse throws, so the suite fails here
        // and not in each test.
        document = Json::parse (folder->getFile().getChildFile ("places.json").loadFileAsString().toStdString());
    }

    static void TearDownTestSuite()
    {
        // These are static, so they are released here by hand and not left until the process ends.
        // The editor goes before the processor it shows.
        folder->getFile().deleteRecursively();
        editor.reset();
        processor.reset();
    }

    static juce::File file (const juce::String& name) { return folder->getFile().getChildFile (name); }

    static inline std::unique_ptr<AmpProcessor> processor;
    static inline std::unique_ptr<AmpEditor> editor;
    static inline std::unique_ptr<juce::TemporaryFile> folder;
    static inline std::map<juce::String, float> before;
    static inline juce::String channelsBefore;
    static inline juce::Rectangle<int> sizeBefore;
    static inline juce::String refusal;
    static inline juce::Point<float> stage;
    static inline Json document;
};
} // namespace

TEST_F (FaceplateExport, WritesTheDocumentWithItsKeysInOrderAndCrLfLines)
{
    EXPECT_TRUE (refusal.isEmpty()) << refusal;
    EXPECT_EQ (file ("done.txt").loadFileAsString(), "done");
    EXPECT_FALSE (file ("errors.txt").exists());
    EXPECT_EQ (document["format"], "tonewell-web-faceplate");
    // nlohmann compares numbers by value, so 1.0 would equal 1. The type needs a check of its own.
    EXPECT_TRUE (document["schema"].is_number_integer());
    EXPECT_EQ (document["schema"], 1);
    EXPECT_EQ (keysOf (document), (std::vector<std::string> { "format", "schema", "stage", "scale", "places", "cabin", "cabin1x", "posters",
                                                               "device", "lineup", "look", "posterPatches", "sprites" }));
    EXPECT_EQ (keysOf (document["places"]), (std::vector<std::string> { "amp", "delay", "reverb", "cab", "inColumn", "outColumn", "tuner",
                                                                          "emblem", "chrome", "layoutStrip", "footer" }));
    EXPECT_EQ (keysOf (document["stage"]), (std::vector<std::string> { "x", "y", "w", "h" }));
    EXPECT_EQ (document["stage"]["h"], 540.0) << "the demo strip is never measured";

    const auto text = file ("places.json").loadFileAsString();
    EXPECT_GT (text.indexOf ("\r\n"), 0);
    // With each CR LF pair removed, a line feed that is left over must have stood alone.
    EXPECT_EQ (text.replace ("\r\n", "").indexOfChar ('\n'), -1) << "every line ends in CR LF";

    // Nothing in the rig's own folders names a pack, so no device family: no posters.
    EXPECT_TRUE (document["posters"].is_array() && document["posters"].empty());
    // The key is still present with the value null, as the list of keys above requires.
    EXPECT_TRUE (document["device"].is_null());
}

TEST_F (FaceplateExport, CabinPicturesHaveTheStageSizeAtTwoAndOne)
{
    const auto cabin = juce::ImageFileFormat::loadFrom (file ("cabin.png"));
    const auto small = juce::ImageFileFormat::loadFrom (file ("cabin@1x.png"));
    EXPECT_EQ (cabin.getWidth(), juce::roundToInt (stage.x * 2));
    EXPECT_EQ (cabin.getHeight(), juce::roundToInt (stage.y * 2));
    EXPECT_EQ (small.getWidth(), juce::roundToInt (stage.x));
    EXPECT_EQ (small.getHeight(), juce::roundToInt (stage.y));
}

TEST_F (FaceplateExport, EverySpriteExistsWithItsOpaqueBoxAndASafeName)
{
    const auto& sprites = document["sprites"];
    // Only a lower bound, so that a few more sprites do not break the test, while an empty list
    // cannot pass the loop below unnoticed.
    ASSERT_GT (sprites.size(), 50u);
    for (auto it = sprites.begin(); it != sprites.end(); ++it)
    {
        const juce::String path (it.key());
        ASSERT_TRUE (path.startsWith ("sprites/")) << path;
        // Strips the folder and the extension and checks the rest: "sprites/ir-red-giant.png"
        // leaves "ir-red-giant". Capitals, spaces and signs such as "#" would fail.
        EXPECT_TRUE (path.fromFirstOccurrenceOf ("sprites/", false, false).upToLastOccurrenceOf (".png", false, false)
                         .containsOnly ("abcdefghijklmnopqrstuvwxyz0123456789-"))
            << path;
        const auto image = juce::ImageFileFormat::loadFrom (file (path));
        ASSERT_TRUE (image.isValid()) << path;
        // The box is worked out again from the picture on disk, so the document and the file must
        // agree. The conversion gives the image an alpha channel in a known format, whatever the
        // PNG loader chose.
        const auto box = WebFaceplate::opaqueBox (image.convertedToFormat (juce::Image::ARGB));
        EXPECT_EQ ((int) it.value()["x"], box.getX()) << path;
        EXPECT_EQ ((int) it.value()["w"], box.getWidth()) << path;
    }
}

TEST_F (FaceplateExport, PutsEveryParameterAndTheChannelMemoryBack)
{
    // Exact equality: the export must set the stored values back, not recompute them.
    EXPECT_EQ (parameterValues (*processor), before);
    // Compared as XML text, which covers the properties and any children of the tree.
    EXPECT_EQ (processor->getParameterTree().state.getChildWithName ("AmpChannels").toXmlString(), channelsBefore);
    EXPECT_EQ (editor->getBounds(), sizeBefore);
}

TEST_F (FaceplateExport, PictureSeriesCoverTheirValues)
{
    const auto& places = document["places"];
    // One picture for each quarter of the mix. The keys are strings, in rising order as written.
    EXPECT_EQ (keysOf (places["delay"]["comb"]["byMix"]), (std::vector<std::string> { "0", "25", "50", "75", "100" }));
    EXPECT_EQ (places["delay"]["comb"]["byMix"]["25"], "sprites/delay-comb-25.png");
    EXPECT_EQ (places["reverb"]["picture"]["byRoom"]["Plate"], "sprites/reverb-picture-plate.png");
    EXPECT_EQ (places["reverb"]["character"]["live"]["opens"], "sprites/room-plate.png") << "the freeze chose Plate";

    const auto& byIr = places["cab"]["picture"]["byIr"];
    ASSERT_EQ (byIr.size(), 10u) << "the ten impulse responses of the second group";
    // Each impulse response has a picture for each combination of the two cut switches, so ten
    // responses make 40 pictures.
    for (auto it = byIr.begin(); it != byIr.end(); ++it)
        EXPECT_EQ (keysOf (it.value()), (std::vector<std::string> { "none", "hpf", "lpf", "both" })) << it.key();
    EXPECT_EQ (places["cab"]["ir"]["live"]["states"].size(), 10u);
    EXPECT_EQ (places["cab"]["ir"]["live"]["opens"], "sprites/ir-red-giant.png");
    // The order of "states" and "opens" differs between this entry and the reverb character below,
    // and both are checked as written.
    EXPECT_EQ (keysOf (places["cab"]["hpf"]["live"]), (std::vector<std::string> { "at", "states", "opens" }));
    EXPECT_EQ (places["cab"]["hpf"]["live"]["opens"], "sprites/switch-off-orange.png");
    EXPECT_EQ (keysOf (places["reverb"]["character"]["live"]), (std::vector<std::string> { "at", "opens", "states" }));
}

TEST_F (FaceplateExport, AmpEntryDescribesItsKnobsAndCurve)
{
    const auto& amp = document["places"]["amp"];
    // The knob is given twice in the entry, and the two copies have to stay equal.
    EXPECT_EQ (amp["gainKnob"], amp["gain"]["knob"]);
    EXPECT_EQ (amp["smooth"]["param"], "preamp_smooth");
    EXPECT_EQ (amp["eqCurve"]["live"]["opens"], "sprites/open-eq-curve.png");
    EXPECT_EQ (amp["eqCurve"]["axis"]["insetY"], 6.0);
    for (const auto& tone : amp["tones"])
    {
        EXPECT_EQ (tone["texts"].size(), 11u);
        // Counts must be written as integers. The value alone would not show the difference, since
        // 5 and 5.0 compare equal.
        EXPECT_TRUE (tone["notches"].is_number_integer());
        EXPECT_TRUE (tone["knob"]["labelRow"].is_number_integer());
        // Nine characters are "#" and eight hex digits: red, green, blue and alpha.
        EXPECT_EQ (juce::String (tone["marker"].get<std::string>()).length(), 9);
    }
    // Places lie inside the stage.
    for (const char* key : { "block", "loudnessTag" })
    {
        const auto& r = amp[key];
        EXPECT_GE ((double) r["x"], 0.0) << key;
        // The right edge counts, not only the left one: x plus the width may reach the stage's
        // width but not pass it.
        EXPECT_LE ((double) r["x"] + (double) r["w"], stage.x) << key;
    }
}

TEST_F (FaceplateExport, LineupShowsTheShowcaseSettings)
{
    const auto& lineup = document["lineup"];
    // With a device family the lineup starts with "device" and has its channels too; this rig has
    // none, so those keys are absent and not null.
    EXPECT_EQ (keysOf (lineup), (std::vector<std::string> { "memory", "reverb", "delay", "cab", "cuts", "turbo" }))
        << "no device family: the lineup starts with the memory";
    // Numbers compare by value here, so this checks the settings but not whether they are written
    // as 30 or 30.0.
    EXPECT_EQ (lineup["reverb"], Json::parse (R"({"type": "Plate", "mix": 30.0})"));
    EXPECT_EQ (lineup["delay"], Json::parse (R"({"division": "1/4", "bpm": 120.0, "mix": 0.0, "repeats": 35.0})"));
    EXPECT_EQ (lineup["cuts"], Json::parse (R"({"hpfHz": 80.0, "lpfHz": 7000.0})"));
    EXPECT_EQ (lineup["cab"]["irName"], "RED GIANT");
    ASSERT_EQ (lineup["cab"]["catalog"].size(), 10u);
    // The position in the catalogue and the "index" field are different things: RED GIANT is the
    // ninth of the ten entries, yet its index is 29.
    const auto& giant = lineup["cab"]["catalog"][8];
    EXPECT_TRUE (giant["index"].is_number_integer());
    EXPECT_EQ (giant["index"], 29);
    EXPECT_EQ (giant["sprite"], "sprites/ir-red-giant.png");
    EXPECT_EQ (lineup["memory"]["keptPerChannel"][0], "preamp_gain");
    EXPECT_EQ (lineup["turbo"], "none");
}

TEST_F (FaceplateExport, LookCarriesThePaletteAndTheReferencesLast)
{
    const auto& look = document["look"];
    EXPECT_EQ (keysOf (look), (std::vector<std::string> { "theme", "fonts", "knob", "eqCurve", "column", "shape", "tuner", "references" }));
    EXPECT_EQ (look["theme"]["eqNode"].size(), 5u);
    EXPECT_EQ (look["knob"]["heatRamp"].size(), 9u);
    // Nine colours for k from 0 to 8, both ends included, so the entry for k = 4 is the middle of
    // the gradient, #a57ae3. Alpha comes last and is full in each.
    EXPECT_EQ (look["knob"]["heatRamp"], Json::parse (R"(["#4d7cf0ff", "#617af4ff", "#7679f8ff", "#8a78fcff", "#a57ae3ff",
                                                           "#cb819eff", "#ef8759ff", "#ff6c38ff", "#ff3b30ff"])"))
        << "the voicing gradient at k / 8";
    // The same colour that theme.json writes as 0x1f9778ff; in this document alpha is the last
    // pair, not the first.
    EXPECT_EQ (look["theme"]["hair"], "#9778ff1f");
    // The value was a float before it was written. Widened to double, 0.42f is about 0.41999999,
    // so a comparison with the double 0.42 would fail.
    EXPECT_EQ (look["knob"]["ring"].get<double>(), (double) 0.42f);
    EXPECT_EQ (look["eqCurve"]["curve"][1]["colour"], "#ff8a3d38");
    // Pointers avoid copying the JSON values into the list.
    for (const auto* integer : { &look["column"]["ticksPerSecond"], &look["column"]["holdTicks"], &look["shape"]["samples"], &look["knob"]["heatPieces"] })
        EXPECT_TRUE (integer->is_number_integer());
    // The other way round: a size must stay a floating-point number even where its value is whole.
    EXPECT_TRUE (look["eqCurve"]["radius"].is_number_float());

    const auto references = keysOf (look["references"]);
    // The two slices below take three keys from each end, so with fewer than six they would
    // overlap, and with fewer than three they would run out of the vector.
    ASSERT_GE (references.size(), 6u);
    EXPECT_EQ (std::vector<std::string> (references.begin(), references.begin() + 3), (std::vector<std::string> { "gain", "reverb-mix", "delay-mix" }));
    EXPECT_EQ (std::vector<std::string> (references.end() - 3, references.end()), (std::vector<std::string> { "inColumn", "outColumn", "eqCurve" }));
    EXPECT_EQ (keysOf (look["references"]["inColumn"]), (std::vector<std::string> { "floor", "-12", "0" }));
    // The key keeps its sign, but the file name spells it out, so "-12" becomes "minus12".
    EXPECT_EQ (look["references"]["inColumn"]["-12"], "sprites/ref-in-column-minus12.png");
    EXPECT_EQ (keysOf (look["references"]["gain"]), (std::vector<std::string> { "min", "default", "max" }));
}

TEST_F (FaceplateExport, ASecondRunReplacesEveryFile)
{
    // Plain text is not a picture, so loadFrom gives an invalid image unless the export really
    // replaced the file.
    file ("cabin.png").replaceWithText ("stale");
    file ("sprites/open-gain.png").replaceWithText ("stale");
    file ("done.txt").replaceWithText ("stale");
    // Writes into the suite's shared folder on purpose. The other tests find a full set of files
    // there whether they run before or after this one.
    WebFaceplate again (*editor, folder->getFile());
    EXPECT_TRUE (again.exportNow().isEmpty());
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (file ("cabin.png")).isValid());
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (file ("sprites/open-gain.png")).isValid());
    EXPECT_EQ (file ("done.txt").loadFileAsString(), "done");
    EXPECT_EQ (parameterValues (*processor), before);
}

TEST_F (FaceplateExport, AFolderThatIsAFileIsRefusedAndKept)
{
    juce::TemporaryFile plain;
    plain.getFile().replaceWithText ("keep me");
    // Two ways for a folder to be impossible: the path is itself a file, or a file stands where
    // its parent should be.
    for (const auto& target : { plain.getFile(), plain.getFile().getChildFile ("below") })
    {
        WebFaceplate exporter (*editor, target);
        const auto refusal = exporter.exportNow();
        // The message has to name the path that was asked for, so that the user can tell which one
        // was refused.
        EXPECT_TRUE (refusal.contains (target.getFullPathName())) << refusal;
        EXPECT_TRUE (refusal.contains ("nothing was exported"));
    }
    // The refusal must come before anything is deleted or written, and before a parameter is
    // touched.
    EXPECT_EQ (plain.getFile().loadFileAsString(), "keep me");
    EXPECT_EQ (parameterValues (*processor), before);

    // A folder it may not write into (unless run as root, for whom nothing is read-only).
    juce::TemporaryFile lockedFolder ("locked");
    const auto locked = lockedFolder.getFile();
    locked.createDirectory();
    locked.setReadOnly (true);
    // The probe shows whether the read-only flag has any effect for this user. If the file can be
    // created, the checks are skipped; it goes with the folder at the end.
    if (! locked.getChildFile ("probe").create().wasOk())
    {
        const auto refusal = WebFaceplate (*editor, locked).exportNow();
        EXPECT_TRUE (refusal.contains ("nothing was exported")) << refusal;
        // Not even an error report or an empty subfolder may be left behind.
        EXPECT_EQ (locked.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
        EXPECT_EQ (parameterValues (*processor), before);
    }
    // The folder must be writable again before it can be deleted.
    locked.setReadOnly (false);
    locked.deleteRecursively();
}

TEST_F (FaceplateExport, KnobAndColumnDescriptionsFollowTheirGeometry)
{
    WebFaceplate exporter (*editor, folder->getFile().getChildFile ("geometry"));
    // The describe methods are called directly here, without exportNow, so the folder for the
    // sprites is made by hand.
    exporter.folder.getChildFile ("sprites").createDirectory();
    Knob knob ("Test", juce::Colour (0xff112233), 5);
    // Added without being shown. The description gives places in the editor's coordinates, so the
    // knob must be its child.
    editor->addChildComponent (knob);
    knob.setBounds (100, 200, 40, 60);
    // The label row is taken from the top of the 40 by 60 knob. With 11 units, 49 remain: the
    // centre is 200 + 11 + 24.5 = 235.5 and the diameter is the smaller side, 40. A row of 80 is
    // higher than the knob, so nothing remains: the centre stops at the bottom edge, 260, and the
    // diameter is 0, not negative. The row itself is reported unchanged.
    const std::tuple<int, double, double, int> cases[] = { { 11, 235.5, 40.0, 11 }, { 80, 260.0, 0.0, 80 } };
    for (const auto& [labelRow, cy, d, row] : cases)
    {
        knob.nameHeight = labelRow;
        const auto description = Json::parse (juce::JSON::toString (exporter.describeKnob (knob, "no_such_id", "test")).toStdString());
        // Half of the width of 40 from the left edge at 100; the label row does not move it.
        EXPECT_EQ (description["knob"]["cx"], 120.0);
        EXPECT_EQ (description["knob"]["cy"], cy);
        EXPECT_EQ (description["knob"]["d"], d);
        EXPECT_EQ (description["knob"]["labelRow"], row);
        EXPECT_FALSE (description.contains ("value")) << "an unknown parameter has no value";
        EXPECT_EQ (description["notches"], 5);
        EXPECT_EQ (description["accent"], "#112233ff");
    }
    editor->removeChildComponent (&knob);

    auto& column = editor->getInColumn();
    // The column belongs to the shared editor. Its bounds are set back right after the
    // description, before any check, so the other tests see it unchanged.
    const auto bounds = column.getBounds();
    column.setBounds (10, 20, 30, 200);
    const auto c = Json::parse (juce::JSON::toString (exporter.describeColumn (column, "in-column")).toStdString());
    column.setBounds (bounds);
    EXPECT_EQ (c["param"], "in_trim");
    EXPECT_EQ (c["fader"]["w"], 26.0);
    // The column spans 20 to 220 in height. The fader lies 2 units inside it, from 22 to 218, and
    // its zero is the middle, 120. Full plus and full minus lie 92 units above and below that, at
    // 28 and 212.
    EXPECT_EQ (c["fader"]["top"], 22.0);
    EXPECT_EQ (c["fader"]["bottom"], 218.0);
    EXPECT_EQ (c["fader"]["zeroY"], 120.0);
    EXPECT_EQ (c["fader"]["plusEndY"], 28.0);
    EXPECT_EQ (c["fader"]["minusEndY"], 212.0);
    EXPECT_EQ (c["grip"]["w"], 24.5);
    EXPECT_EQ (c["meter"]["w"], 12.0);
    EXPECT_EQ (c["meter"]["x"], 22.0);
}

TEST_F (FaceplateExport, SelectorBoxUnitesEveryStateAndPutsTheParameterBack)
{
    WebFaceplate exporter (*editor, folder->getFile().getChildFile ("selector"));
    exporter.folder.getChildFile ("sprites").createDirectory();
    auto& type = *processor->getParameterTree().getParameter ("reverb_type");
    // Describing the states moves the parameter through them, so its value is noted here and
    // compared at the end.
    const float start = type.getValue();
    juce::Component frame, part;
    editor->addAndMakeVisible (frame);
    frame.setBounds (100, 100, 200, 50);
    frame.addAndMakeVisible (part);
    // The part moves with the parameter, as a header selector that fits its text does.
    juce::ParameterAttachment follow (type, [&part] (float v) { part.setBounds (v < 0.5f ? juce::Rectangle<int> (10, 4, 20, 8) : juce::Rectangle<int> (14, 6, 20, 8)); });
    // Places the part for the current value at once. Later changes made on the message thread
    // reach the callback directly, so the part has moved by the time it is measured.
    follow.sendInitialUpdate();

    juce::StringArray texts;
    const auto described = Json::parse (juce::JSON::toString (exporter.describeSelector (frame, part, "reverb_type", "t", { 0, 1 }, texts)).toStdString());
    // In the editor the two boxes span 110 to 130 and 114 to 134 across, and 104 to 112 and 106 to
    // 114 down. Together that is 110 to 134 by 104 to 114. The area adds 6 units on the left and
    // right and none above or below: x 104, width 36, height 10.
    EXPECT_EQ (described["live"]["at"], Json::parse (R"({"x": 104.0, "y": 104.0, "w": 36.0, "h": 10.0})"));
    // The method fills this list with the parameter's display text for each state asked for, in
    // the same order.
    EXPECT_EQ (texts, juce::StringArray ({ "Ambience", "Room" }));
    EXPECT_EQ (keysOf (described["live"]["states"]), (std::vector<std::string> { "Ambience", "Room" }));
    // The file name joins the prefix given, "t", and the state's text in lower case.
    EXPECT_EQ (described["live"]["states"]["Room"], "sprites/t-room.png");
    EXPECT_EQ (type.getValue(), start);

    // No states: the frame is the live area and nothing is shot; the part is still hidden.
    texts.clear();
    const auto empty = Json::parse (juce::JSON::toString (exporter.describeSelector (frame, part, "reverb_type", "e", {}, texts)).toStdString());
    EXPECT_EQ (empty["live"]["at"], Json::parse (R"({"x": 100.0, "y": 100.0, "w": 200.0, "h": 50.0})"));
    EXPECT_TRUE (empty["live"]["states"].empty());
    // With no states there is no picture to open with, so the entry is null and not an empty name.
    EXPECT_TRUE (empty["live"]["opens"].is_null());
    EXPECT_EQ (exporter.hiddenForCabin.back(), &part);
    // An unknown parameter ID gives a void value, not an entry with empty fields.
    EXPECT_TRUE (exporter.describeSelector (frame, part, "no_such_id", "x", { 0 }, texts).isVoid());
    editor->removeChildComponent (&frame);
}

TEST_F (FaceplateExport, PosterPatchesSkipHiddenPartsAndKeepOffsets)
{
    WebFaceplate exporter (*editor, folder->getFile());
    juce::Component holder, inner;
    editor->addChildComponent (holder);
    holder.setBounds (50, 60, 100, 100);
    holder.addAndMakeVisible (inner);
    inner.setBounds (5, 6, 20, 10);

    exporter.addPosterPatch ("hidden", inner);
    // The inner part is visible itself, but its holder was added hidden. What counts is whether
    // the part shows in the editor, so the parents matter too.
    EXPECT_TRUE (exporter.posterPatches.isEmpty()) << "inside a hidden holder";
    holder.setVisible (true);
    exporter.addPosterPatch ("whole", inner);
    exporter.addPosterPatch ("part", inner, { 2.0f, 3.0f }, { 4.0f, 5.0f });
    // Exactly two, so the call made while the holder was hidden left nothing behind.
    ASSERT_EQ (exporter.posterPatches.size(), 2);
    const auto whole = Json::parse (juce::JSON::toString (exporter.posterPatches[0]).toStdString());
    const auto part = Json::parse (juce::JSON::toString (exporter.posterPatches[1]).toStdString());
    // Offsets add up through the parents: 50 + 5 = 55 and 60 + 6 = 66. With no area given, the
    // patch takes the part's full size.
    EXPECT_EQ (whole, Json::parse (R"({"x": 55.0, "y": 66.0, "w": 20.0, "h": 10.0, "name": "whole"})"));
    // The offset is counted from the part's own corner: 55 + 2 = 57 and 66 + 3 = 69. The size
    // given replaces the part's 20 by 10.
    EXPECT_EQ (part, Json::parse (R"({"x": 57.0, "y": 69.0, "w": 4.0, "h": 5.0, "name": "part"})"));
    editor->removeChildComponent (&holder);
}
} // namespace tonewell

namespace tonewell
{
// A file that cannot be written does not stop the export: "done.txt" still says "done" (a
// page relies on it) and "errors.txt" names what is missing.
TEST (FaceplateExportFailures, FilesThatCannotBeWrittenAreListedInErrorsTxt)
{
    // A rig and a folder of its own, since the blocked paths would spoil the suite's shared
    // export.
    AmpProcessor processor (rigProduct());
    std::unique_ptr<AmpEditor> editor (dynamic_cast<AmpEditor*> (processor.createEditor()));
    juce::TemporaryFile folder;
    // A folder with something in it where a picture belongs: neither deleted nor opened.
    folder.getFile().getChildFile ("cabin.png").getChildFile ("inside").create();
    // One blocked path among the sprites and one at the top level, so both kinds of picture are
    // covered.
    folder.getFile().getChildFile ("sprites/open-gain.png").getChildFile ("inside").create();

    WebFaceplate exporter (*editor, folder.getFile());
    // A picture that fails is not a refusal, so the result is still empty.
    EXPECT_TRUE (exporter.exportNow().isEmpty());
    EXPECT_EQ (folder.getFile().getChildFile ("done.txt").loadFileAsString(), "done");
    juce::StringArray errors;
    errors.addLines (folder.getFile().getChildFile ("errors.txt").loadFileAsString());
    // The list is exact: one line for each file that failed, in the order they were tried, and
    // none for the files that were written.
    EXPECT_EQ (errors, juce::StringArray ({ "sprites/open-gain.png", "cabin.png" }));
    EXPECT_TRUE (folder.getFile().getChildFile ("places.json").existsAsFile());
    folder.getFile().deleteRecursively();
}

// The freeze shows the strip at its full height whatever rows it holds, and leaves the AMP
// header's loudness tag to the page; the thaw puts both back.
TEST (FaceplateFreeze, TheStripGoesFullHeightWithoutItsTagAndComesBack)
{
    AmpProcessor processor (rigProduct());
    std::unique_ptr<AmpEditor> editor (dynamic_cast<AmpEditor*> (processor.createEditor()));
    auto& strip = editor->getFaceplate();
    auto* amp = dynamic_cast<CapturedBlockPanel*> (strip.blockFor ("AMP"));
    ASSERT_NE (amp, nullptr);
    strip.keepFullHeight = false;
    // Leaves only the first row shown, the case in which the strip is lowest and the freeze has
    // the most to change.
    strip.shownRows[1] = strip.shownRows[2] = strip.shownRows[3] = false;
    // The size is applied by hand, so the bounds noted below already belong to the single row.
    editor->applyLayoutSize();
    editor->resized();
    const auto oneRow = editor->getBounds();
    // Makes sure the strip really is low at the start; from 540 the growth checked below would
    // prove nothing.
    ASSERT_EQ (editor->designHeight(), 328);

    juce::TemporaryFile folder;
    WebFaceplate exporter (*editor, folder.getFile());
    // Called without an export, so the frozen state can be looked at before the thaw ends it.
    exporter.freeze();
    EXPECT_TRUE (strip.keepFullHeight);
    EXPECT_EQ (editor->designHeight(), 540);
    // Dividing by the layout scale turns pixels back into design units. The tolerance of 1 allows
    // for the height being rounded to whole pixels.
    EXPECT_NEAR ((float) editor->getHeight() / editor->getLayoutScale(), 540.0f, 1.0f);
    EXPECT_FALSE (amp->isLoudnessTagShown());
    exporter.thaw();
    EXPECT_FALSE (strip.keepFullHeight);
    // Equal bounds show that the thaw restores the one-row size and does not simply fit the editor
    // to the full strip.
    EXPECT_EQ (editor->getBounds(), oneRow);
    EXPECT_TRUE (amp->isLoudnessTagShown());
}
} // namespace tonewell
