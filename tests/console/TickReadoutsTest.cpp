// The readouts of the console's refresh tick: load colour and text, memory text, preset
// name and the tempo source.
#include "console/TickReadouts.h"

#include <gtest/gtest.h>

namespace
{
using tonewell::face::Ink;
using tonewell::face::TickReadouts;

Ink ink (float inkAlpha)
{
    Ink i;
    i.ink = juce::Colour (0xff102030);
    i.valueInk = juce::Colour (0xff405060);
    i.accent = juce::Colour (0xffff0000);
    i.inkAlpha = inkAlpha;
    return i;
}

TEST (TickReadouts, LoadColours)
{
    const juce::Colour none;                  // transparent: no readout colour of the product's
    const juce::Colour own (0xff0000ff);
    struct Case
    {
        float load;
        juce::Colour readout;
        float inkAlpha;
        juce::uint32 argb;
    };
    const std::vector<Case> cases {
        { 80.1f, none, 1.0f, 0xffff0000 },   // accent
        { 80.1f, own, 1.0f, 0xffff0000 },
        { 80.0f, none, 1.0f, 0xff405060 },   // 80 is still the middle band: value ink
        { 80.0f, own, 1.0f, own.interpolatedWith (juce::Colour (0xffff0000), 0.5f).getARGB() },
        { 50.1f, none, 1.0f, 0xff405060 },
        { 50.0f, none, 1.0f, 0xff102030 },   // 50 is the light band: caption ink
        { 50.0f, own, 1.0f, 0xff0000ff },
        { 10.0f, none, 0.4f, 0xd9102030 },   // at least 85 % opaque: 217 of 255
        { 10.0f, none, 0.9f, 0xe6102030 },   // 229.5 rounds up
    };
    for (const auto& c : cases)
        EXPECT_EQ (TickReadouts::loadColour (c.load, c.readout, ink (c.inkAlpha)).getARGB(), c.argb)
            << c.load << " " << c.inkAlpha;

    EXPECT_EQ (TickReadouts::loadText (37.5f), "38%");
    EXPECT_EQ (TickReadouts::loadText (std::numeric_limits<float>::quiet_NaN()), "0%");
}

TEST (TickReadouts, MemoryText)
{
    const auto mb = [] (double m) { return std::optional<std::uint64_t> ((std::uint64_t) (m * 1048576.0)); };
    struct Case
    {
        std::optional<std::uint64_t> bytes;
        bool standalone;
        std::optional<juce::String> text;
    };
    const std::vector<Case> cases {
        { mb (812.4), true, juce::String ("812 MB") },
        { mb (999.6), true, juce::String ("1000 MB") }, // the unit is chosen before rounding
        { mb (1000), true, juce::String ("1.0 GB") },
        { mb (1536), true, juce::String ("1.5 GB") },
        { mb (1536), false, std::nullopt },             // a plug-in shows no memory
        { std::nullopt, true, std::nullopt },           // the status file could not be read
        { mb (0), true, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ (TickReadouts::memoryText (c.bytes, c.standalone), c.text);

    EXPECT_TRUE (TickReadouts::readsMemory (0));
    EXPECT_FALSE (TickReadouts::readsMemory (3));
    EXPECT_TRUE (TickReadouts::readsMemory (4));
}

TEST (TickReadouts, PresetNameAndTempoSource)
{
    EXPECT_EQ (TickReadouts::presetText (juce::var()), "");
    EXPECT_EQ (TickReadouts::presetText (juce::var ("Crunch")), "Crunch");

    // The readout is remade when the host starts or stops giving a tempo.
    EXPECT_TRUE (TickReadouts::tempoSourceChanged (false, 120.0f, true));
    EXPECT_FALSE (TickReadouts::tempoSourceChanged (false, 120.0f, false));
    EXPECT_TRUE (TickReadouts::tempoSourceChanged (false, 0.0f, false));
    EXPECT_FALSE (TickReadouts::tempoSourceChanged (false, 0.0f, true));
    EXPECT_FALSE (TickReadouts::tempoSourceChanged (true, 120.0f, true)); // a program never has a host tempo
}
} // namespace
