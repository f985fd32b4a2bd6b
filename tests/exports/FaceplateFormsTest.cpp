// The value forms, pixel rules and option readers the exports share: the names they make
// are safe file names, the boxes follow the alpha threshold, the options clamp.
#include "exports/JsonText.h"
#include "exports/LiveShotOptions.h"
#include "exports/WebFaceplate.h"
#include "panels/CapturedBlockPanel.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace tonewell
{
// A run of other characters becomes one dash, and none is left at either end. In "name:Foo Bar
// (2)" the colon gives a dash, " (" gives a single dash, and the closing bracket leaves nothing.
// Letters outside ASCII count as other characters and are not transliterated, so the leading "Ü"
// vanishes and " Ä" shrinks to the dash in "mlaut-mp".
TEST (FaceplateForms, SlugsKeepOnlyLowerCaseLettersDigitsAndSingleDashes)
{
    const std::pair<const char*, const char*> cases[] = {
        { "name:Foo Bar (2)", "name-foo-bar-2" },
        { "RED GIANT", "red-giant" },
        { "--Plate--", "plate" },
        { "a -- b", "a-b" },
        { "?!. ,", "" },
        { "../../etc/passwd", "etc-passwd" },
        { "Ümlaut Ämp", "mlaut-mp" },
        { "", "" },
    };
    for (const auto& [text, expected] : cases)
    {
        // The text has to be marked as UTF-8 because juce::String's plain const char* constructor
        // expects ASCII, and "Ü" is more than one byte.
        const auto s = WebFaceplate::slug (juce::CharPointer_UTF8 (text));
        EXPECT_EQ (s, expected) << text;
        EXPECT_TRUE (s.containsOnly ("abcdefghijklmnopqrstuvwxyz0123456789-")) << text;
    }
}

TEST (FaceplateForms, APackWithoutIdIsKeyedByItsFirstNonEmptyName)
{
    // withId carries a title as well, which shows that rigId wins. The other two have no rigId and
    // get a key made of "name:" and their text, so the prefix tells such a key from a real id.
    device::DeviceLibrary::Pack withId, titled, named;
    withId.rigId = "ir-x-ch2";
    withId.title = "Ignored";
    titled.title = "Foo Bar (2)";
    named.name = "Second Name";
    EXPECT_EQ (CapturedBlockPanel::deviceKey (withId), "ir-x-ch2");
    EXPECT_EQ (WebFaceplate::slug (CapturedBlockPanel::deviceKey (titled)), "name-foo-bar-2");
    EXPECT_EQ (CapturedBlockPanel::deviceKey (named), "name:Second Name");
}

TEST (FaceplateForms, ColoursAreHexWithAlphaLastAndToneTypesClamp)
{
    // juce::Colour takes its number as alpha, red, green, blue. The leading 1f is therefore the
    // alpha and moves behind 9778ff in the text.
    EXPECT_EQ (WebFaceplate::colourValue (juce::Colour (0x1f9778ff)), "#9778ff1f");
    EXPECT_EQ (WebFaceplate::colourValue (juce::Colour (0x00000000)), "#00000000");
    // An index below the range gives the first name and one above it the last, so a bad tone type
    // still yields a usable name.
    EXPECT_EQ (WebFaceplate::toneTypeName (-3), "clean");
    EXPECT_EQ (WebFaceplate::toneTypeName (3), "high-gain");
    EXPECT_EQ (WebFaceplate::toneTypeName (9), "modern");
}

TEST (FaceplateForms, OpaqueBoxCountsAlphaAbove128Only)
{
    // The last argument clears the image. Without it the pixels would start undefined and the
    // empty box expected next would be down to chance.
    juce::Image argb (juce::Image::ARGB, 10, 8, true);
    EXPECT_EQ (WebFaceplate::opaqueBox (argb), juce::Rectangle<int>()) << "nothing counts: {0, 0, 0, 0}";
    argb.setPixelAt (1, 1, juce::Colours::white.withAlpha ((juce::uint8) 128));
    EXPECT_EQ (WebFaceplate::opaqueBox (argb), juce::Rectangle<int>());
    argb.setPixelAt (2, 3, juce::Colours::white.withAlpha ((juce::uint8) 129));
    argb.setPixelAt (6, 5, juce::Colours::red);
    // Both corner pixels belong to the box: x runs from 2 to 6, which is 5 wide, and y from 3 to
    // 5, which is 3 tall. The pixel at (1, 1) with alpha 128 does not stretch it.
    EXPECT_EQ (WebFaceplate::opaqueBox (argb), juce::Rectangle<int> (2, 3, 5, 3));

    juce::Image mono (juce::Image::SingleChannel, 4, 4, true);
    mono.setPixelAt (3, 0, juce::Colours::white.withAlpha ((juce::uint8) 200));
    EXPECT_EQ (WebFaceplate::opaqueBox (mono), juce::Rectangle<int> (3, 0, 1, 1));
    // An RGB image has no alpha to test, so the whole area counts even though its pixels were
    // cleared to black.
    EXPECT_EQ (WebFaceplate::opaqueBox (juce::Image (juce::Image::RGB, 5, 4, true)), juce::Rectangle<int> (0, 0, 5, 4));
    EXPECT_EQ (WebFaceplate::opaqueBox (juce::Image()), juce::Rectangle<int>());
}

TEST (FaceplateForms, KeyAreasSnapToTheHalfUnitGrid)
{
    // A lever key at y 10.3, 20 tall, grown by one unit: 9.0 to 31.5.
    const auto key = WebFaceplate::halfPixelSnap (juce::Rectangle<float> (38.0f, 10.3f, 100.0f, 20.0f).expanded (1.0f));
    // The snap goes outwards, not to the nearest half: the grown top edge is 9.3, which would
    // round to 9.5 but must drop to 9.0. The bottom edge, 31.3, rises to 31.5, so the snapped area
    // still covers the key.
    EXPECT_FLOAT_EQ (key.getY(), 9.0f);
    EXPECT_FLOAT_EQ (key.getBottom(), 31.5f);
    EXPECT_FLOAT_EQ (key.getHeight(), 22.5f);
    // A selector 0 wide is widened before the snap: 12 wide.
    EXPECT_FLOAT_EQ (WebFaceplate::halfPixelSnap ({ -6.0f, 3.0f, 12.0f, 22.0f }).getWidth(), 12.0f);
    // An edge at -3.0e9 lies beyond the range of a 32-bit int, yet the position and width must
    // still come back finite.
    const auto huge = WebFaceplate::halfPixelSnap ({ -3.0e9f, 0.0f, 6.0e9f, 1.0f });
    EXPECT_TRUE (std::isfinite (huge.getX()) && std::isfinite (huge.getWidth()));
}

TEST (FaceplateForms, TheLiveFrameIsSixteenByNineAroundTheShot)
{
    juce::Image shot (juce::Image::ARGB, 1900, 1080, true);
    shot.clear (shot.getBounds(), juce::Colours::white);
    const auto frame = WebFaceplate::framed16x9 (shot);
    // The height is the shot plus 98 px above and below: 1080 + 196 = 1276. The width follows from
    // the height, 1276 * 16 / 9 = 2268.4, cut to 2268.
    EXPECT_EQ (frame.getHeight(), 1276);
    EXPECT_EQ (frame.getWidth(), 2268);
    EXPECT_EQ (frame.getPixelAt (1000, 97), juce::Colour (0xff08080d)) << "the canvas colour just above the shot";
    EXPECT_EQ (frame.getPixelAt (1000, 98), juce::Colours::white) << "the shot starts 98 px down";
    EXPECT_EQ (frame.getPixelAt (184, 600), juce::Colours::white) << "centred: (2268 - 1900) / 2 = 184";
    EXPECT_EQ (frame.getPixelAt (183, 600), juce::Colour (0xff08080d));

    // A shot wider than its canvas is cut at both sides.
    juce::Image wide (juce::Image::ARGB, 4000, 100, true);
    // Only the height decides the canvas: 100 + 196 = 296, and 296 * 16 / 9 gives 526, however
    // wide the shot is.
    EXPECT_EQ (WebFaceplate::framed16x9 (wide).getWidth(), 526);
}

TEST (LiveShotOptions, ScaleIsClampedAndTextThatIsNoNumberGivesOne)
{
    // The flag says whether the option was set at all: unset gives 2, while set but unreadable
    // gives 1. Numbers are held between 1 and 8. "1e400" is too large for a double and counts as
    // unreadable, so it gives 1 and not the upper limit of 8.
    const std::tuple<const char*, bool, float> cases[] = {
        { "", false, 2.0f }, { "0.5", true, 1.0f }, { "20", true, 8.0f }, { "3.5", true, 3.5f },
        { "abc", true, 1.0f }, { " 4 ", true, 4.0f }, { "nan", true, 1.0f }, { "1e400", true, 1.0f }, { "-3", true, 1.0f },
    };
    for (const auto& [text, set, expected] : cases)
        EXPECT_FLOAT_EQ (LiveShotOptions::parseScale (text, set), expected) << text;
}

TEST (LiveShotOptions, OptionsReadOnlyWhatTheyRecognise)
{
    std::map<juce::String, juce::String> env { { "TONEWELL_LIVE_SHOT_WIDTH", "1200px" }, { "TONEWELL_LIVE_SHOT_PACK", "  Vox Crunch " },
                                               { "TONEWELL_LIVE_SHOT_GLYPHS", "yes" }, { "TONEWELL_LIVE_SHOT_OPEN", "1" },
                                               { "TONEWELL_LIVE_SHOT_PICTURE", " wave " }, { "TONEWELL_LIVE_SHOT_COMP", "1" } };
    // The lookup uses the map's operator[], which returns an empty string for a name that is not
    // there. That is how the options missing from the map, such as drive and scale, reach their
    // defaults.
    const auto o = LiveShotOptions::read ([&env] (const char* name) { return env[name]; });
    // The leading digits count and the "px" behind them is ignored.
    EXPECT_EQ (o.width, 1200);
    EXPECT_EQ (o.pack, "Vox Crunch");
    EXPECT_FALSE (o.glyphs) << "only exactly \"1\" switches an option on";
    EXPECT_TRUE (o.open);
    EXPECT_EQ (o.picture, 4);
    EXPECT_TRUE (o.comp);
    EXPECT_FALSE (o.drive);
    EXPECT_FLOAT_EQ (o.scale, 2.0f);

    env = { { "TONEWELL_LIVE_SHOT_WIDTH", "-40" }, { "TONEWELL_LIVE_SHOT_PICTURE", "SPECTRUM" } };
    const auto garbage = LiveShotOptions::read ([&env] (const char* name) { return env[name]; });
    // A negative width becomes 0, and the picture text, which matches no known name, becomes -1.
    EXPECT_EQ (garbage.width, 0);
    EXPECT_EQ (garbage.picture, -1);
    env = { { "TONEWELL_LIVE_SHOT_WIDTH", "99999999999999999999" } };
    EXPECT_GE (LiveShotOptions::read ([&env] (const char* name) { return env[name]; }).width, 0) << "no overflow";
}

TEST (LiveShotOptions, PackTextChoosesTheLastFullLabelElseTheFamilyDefault)
{
    LiveShotOptions::Tree tree;
    // Each entry holds a family name, its pack indices and the labels for those packs by position.
    // The label list may be shorter than the pack list, as for pack 4, and a family name may occur
    // twice, as "Vox" does.
    tree.factory = { { "Vox", { 0, 1, 2 }, { "Clean", "Crunch", "Lead" } },
                     { "Plexi", { 3, 4 }, { "Crunch" } },
                     { "Vox", { 5 }, { "Crunch" } } };
    // Picking the last pack makes the callback visible in the results: "Plexi" must give 4, where
    // taking the first pack would give 3.
    const auto defaults = [] (const LiveShotOptions::Entry& e) { return e.packs.getLast(); };
    // Each row is the text, the selected pack and the expected pack. With no text the search stays
    // in the entry that holds the selected pack: selecting 1 gives 1, although pack 5 is a "Vox
    // Crunch" too and wins when that text is given.
    const std::tuple<const char*, int, int> cases[] = {
        { "vox crunch", 0, 5 },   // two full matches: the later one in the list wins
        { "Vox Lead", 0, 2 },
        { "Plexi", 0, 4 },        // the family name alone: its default channel
        { "Plexi ", 0, 4 },       // the fifth pack has no label: "Plexi " is its full label
        { "Tweed", 0, -1 },       // nothing matches
        { "", 1, 1 },             // no text: the Crunch channel of the selected pack's family
        { "", 3, 3 },
        { "", 5, 5 },
    };
    for (const auto& [text, selected, expected] : cases)
        EXPECT_EQ (LiveShotOptions::choosePack (tree, text, selected, defaults), expected) << "\"" << text << "\"";

    tree.factory = { { "Vox", { 0, 1 }, { "Clean", "Lead" } } };
    EXPECT_EQ (LiveShotOptions::choosePack (tree, {}, 0, defaults), -1) << "a family without Crunch keeps what is up";
}
} // namespace tonewell

namespace tonewell
{
TEST (JsonText, NumbersKeepTheirExactDoubleAndIntegersStayIntegers)
{
    // A float widened to double is written with the digits that restore that exact double, so
    // 0.42f does not come out as 0.42. Whole doubles keep ".0" so that they read back as floating
    // point. JSON has no form for NaN or infinity, hence null.
    const std::pair<double, const char*> cases[] = {
        { (double) 0.42f, "0.41999998688697815" }, { (double) 0.1f, "0.10000000149011612" }, { 2.0, "2.0" }, { -80.0, "-80.0" },
        { 0.5, "0.5" }, { (double) (5.0f * juce::MathConstants<float>::pi / 4.0f), "3.9269909858703613" },
        { std::nan (""), "null" }, { HUGE_VAL, "null" },
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ (JsonText::number (value), text);
}

TEST (JsonText, DocumentsAreMultiLineWithCrLfAndKeepKeyOrder)
{
    auto* inner = new juce::DynamicObject();
    // "zeta" goes in before "alpha", and "b" before "a" below, so a writer that sorted its keys
    // would fail.
    inner->setProperty ("zeta", 1);
    inner->setProperty ("alpha", juce::Array<juce::var> { 1.5, "two\n\"quoted\"", true, juce::var() });
    auto* root = new juce::DynamicObject();
    root->setProperty ("b", juce::var (inner));
    root->setProperty ("a", juce::Array<juce::var>());
    root->setProperty ("c", juce::var (new juce::DynamicObject()));
    // The juce::var made here is the first owner of root, which in turn holds inner through its
    // property. Both objects are reference counted, so neither raw pointer may be used after this
    // statement.
    const auto text = JsonText::write (juce::var (root));

    // With the CR LF pairs removed no bare line feed may remain. This also shows that the line
    // feed inside the "two" string is written as an escape.
    EXPECT_EQ (text.replace ("\r\n", "").indexOfChar ('\n'), -1);
    EXPECT_GT (text.indexOf ("\r\n"), 0);
    // ordered_json keeps keys in the order of the text. The plain json type sorts them, which
    // would hide the order under test.
    const auto parsed = nlohmann::ordered_json::parse (text.toStdString());
    std::vector<std::string> keys;
    for (auto it = parsed.begin(); it != parsed.end(); ++it)
        keys.push_back (it.key());
    EXPECT_EQ (keys, (std::vector<std::string> { "b", "a", "c" }));
    EXPECT_EQ (parsed["b"].begin().key(), "zeta");
    EXPECT_TRUE (parsed["b"]["zeta"].is_number_integer());
    EXPECT_EQ (parsed["b"]["alpha"][1], "two\n\"quoted\"");
    EXPECT_TRUE (parsed["b"]["alpha"][3].is_null());
    EXPECT_TRUE (parsed["a"].is_array() && parsed["a"].empty());
}
} // namespace tonewell

namespace tonewell
{
// States are indices into the title list, from 21 to 30 at most, and each must be below the number
// of titles. With 25 titles the last index is 24, so 21 to 24 remain; with 21 titles the last is
// 20 and the result is empty.
TEST (FaceplateForms, ImpulseResponseStatesAreTheSecondGroupAsFarAsTheListReaches)
{
    const std::pair<int, std::vector<int>> cases[] = {
        { 31, { 21, 22, 23, 24, 25, 26, 27, 28, 29, 30 } }, { 40, { 21, 22, 23, 24, 25, 26, 27, 28, 29, 30 } },
        { 25, { 21, 22, 23, 24 } }, { 22, { 21 } }, { 21, {} }, { 0, {} },
    };
    for (const auto& [titles, states] : cases)
        EXPECT_EQ (WebFaceplate::irStates (titles), states) << titles << " titles";
}
} // namespace tonewell
