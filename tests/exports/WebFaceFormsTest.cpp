// The web-face document's value forms, its emblem timing and its poster sentences, as a
// page reads them back from the written text.
#include "exports/JsonText.h"
#include "exports/WebFaceForms.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tonewell::face
{
namespace
{
std::string text (const juce::var& value)
{
    return JsonText::write (value).toStdString();
}

TEST (WebFaceForms, ValuesAreWrittenAsTheirDoubleWideningWithKeysInOrder)
{
    const auto rect = text (rectJson ({ 1.5f, 2.0f, 0.0f, 0.0f }));
    // Parsing and dumping again removes the writer's spacing and line breaks, so the comparison
    // covers keys, order and values but not layout.
    EXPECT_EQ (nlohmann::ordered_json::parse (rect).dump(), R"({"x":1.5,"y":2.0,"w":0.0,"h":0.0})");

    const auto tenth = text (pointJson ({ 0.1f, 26.125002f }));
    // Floats between 16 and 32 lie about 0.0000019 apart, so 26.125002f is really
    // 26.125001907348633, and that is what must be written.
    EXPECT_NE (tenth.find ("0.10000000149011612"), std::string::npos) << tenth;
    EXPECT_NE (tenth.find ("26.125001907348633"), std::string::npos) << tenth;

    const auto ring = nlohmann::ordered_json::parse (text (ringJson (0.3f, 0.9f, 0.04f)));
    EXPECT_EQ (ring.dump(), R"({"inner":0.30000001192092896,"outer":0.8999999761581421,"width":0.03999999910593033})");

    // The same pointer serves as begin and end, which makes an empty range; the single element is
    // there because C++ has no arrays of length zero.
    const juce::Point<float> none[1];
    EXPECT_EQ (text (pointsJson (none, none)), "[]");
    // The empty rectangle in the middle must keep its place. If it were dropped, index 2 would not
    // exist and the last one would move to index 1.
    const juce::Rectangle<float> three[3] = { { 1, 2, 3, 4 }, {}, { 5, 6, 7, 8 } };
    const auto rects = nlohmann::ordered_json::parse (text (rectsJson (three)));
    ASSERT_EQ (rects.size(), 3u);
    EXPECT_EQ (rects[2]["w"], 7.0);
}

TEST (WebFaceForms, ColoursAreRgbaWithEveryBytePadded)
{
    // The input is ARGB and the text RGBA, so the leading byte moves to the end: 0x0f0a0b0c
    // becomes #0a0b0c0f. Bytes below 0x10 keep their zero, or the text would be too short to read
    // back.
    const struct
    {
        std::uint32_t argb;
        const char* text;
    } cases[] = { { 0x0f0a0b0cu, "#0a0b0c0f" }, { 0xffff8a3du, "#ff8a3dff" }, { 0x80000000u, "#00000080" },
                  { 0x00000000u, "#00000000" }, { 0xffffffffu, "#ffffffff" } };
    for (const auto& c : cases)
        EXPECT_EQ (colourJson (c.argb).toString(), c.text);
    EXPECT_EQ (colourJson (juce::Colour (0x59b9a6ffu)).toString(), "#b9a6ff59");
}

TEST (WebFaceForms, EmblemRiseTimeFollowsItsSpringAndStopsAtFiveSeconds)
{
    // With k = 0 no spring pulls the emblem up, so the time stops at the limit. The result lies a
    // little above 5, which is why the check further down allows 5.01.
    const struct
    {
        float k, c;
        const char* seconds;
    } cases[] = { { 220.0f, 30.0f, "0.3500000834465027" }, { 0.0f, 30.0f, "5.000010013580322" } };
    for (const auto& c : cases)
        EXPECT_EQ (JsonText::number ((double) riseSeconds (c.k, c.c)), c.seconds) << c.k;
    // A stiffer spring is faster; nothing runs past the five-second limit.
    EXPECT_LT (riseSeconds (900.0f, 60.0f), riseSeconds (220.0f, 30.0f));
    EXPECT_LT (riseSeconds (1.0f, 300.0f), 5.01f);
}

TEST (WebFaceForms, PosterEntriesAndWindowSentences)
{
    // With true the top-level names are the live files, with still and hole nested beside them.
    // With false the top-level names point to the still files.
    const auto live = nlohmann::ordered_json::parse (text (posterEntry ("poster-3", true)));
    EXPECT_EQ (live.dump(), R"({"poster":"poster-3.webp","poster1x":"poster-3@1x.webp","posterHalf":"poster-3@half.webp",)"
                            R"("still":{"poster":"poster-3-still.webp","poster1x":"poster-3-still@1x.webp","posterHalf":"poster-3-still@half.webp"},)"
                            R"("hole":{"poster":"poster-3-hole.webp","poster1x":"poster-3-hole@1x.webp","posterHalf":"poster-3-hole@half.webp"}})");
    const auto still = nlohmann::ordered_json::parse (text (posterEntry ("poster", false)));
    EXPECT_EQ (still["poster"], "poster-still.webp");
    EXPECT_EQ (still["posterHalf"], "poster-still@half.webp");

    // The arguments are the live posters and all posters. 0 of 3 drops the flight text, 3 of 3
    // gives it alone, and 2 of 3 gives it with the still named as the substitute.
    const struct
    {
        int live, count;
        const char* sentence;
    } cases[] = {
        { 0, 3, "still: the still the app ships, as its STILL mode shows it" },
        { 3, 3, "live: the sky in flight" },
        { 2, 3, "live: the sky in flight; where a place's frame could not be had, the still (the still the app ships, as its STILL mode shows it)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (posterWindowText (c.live, c.count, "the sky in flight"), c.sentence);
}
} // namespace
} // namespace tonewell::face
