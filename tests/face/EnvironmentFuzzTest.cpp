// A bounded run of the environment fuzz entry, under AddressSanitizer and UBSan, over
// mutations of the values a player or a script sets (folders, switches, numbers) and of the
// reproducers of the readers' faults; then the amp editors that read switches, opened with
// mutated ones.
#include "CheckoutPaths.h"
#include "EnvironmentFuzz.h"

#include "console/Console.h"
#include "processor/AmpProcessor.h"
#include "products/ProductRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace
{
// Puts every variable of the list back as it was when the object was made.
class SavedEnvironment
{
public:
    SavedEnvironment()
    {
        for (const char* name : envfuzz::variables)
            if (const char* value = std::getenv (name))
                saved[name] = value;
    }

    ~SavedEnvironment()
    {
        for (const char* name : envfuzz::variables)
        {
            const auto found = saved.find (name);
            if (found != saved.end())
                setenv (name, found->second.c_str(), 1);
            else
                unsetenv (name);
        }
    }

private:
    std::map<std::string, std::string> saved;
};

// Values people set, and the reproducers: a home of "~", relative folders, bytes that are
// not UTF-8, numbers too large for their type.
const std::vector<std::string> seeds {
    "", "/home/player", "~", "~/", "relative", "rel/ative", "/nowhere/at/all", "~/art", "art", "/tmp", "..", "/",
    "7_-12.5", "9,-20", "x_y", "dirty", "PARK", "clean", "0.5", "-3", "abc", "3", "99999999999", "-1", "cpu", "OFF", "opengl",
    "fine", "1", "pbo", "plain", "SHAPE", "photo", "4.5e38", "1e-40", "nan", "inf", "\xa0", "9\xa0", "\xff\xfe", "\xc0\x80",
    "\xed\xa0\x80", "\xe2\x82", "\xf4\x90\x80\x80", "Crunch", "Family Channel",
};

const std::vector<std::string> pieces { "\xa0", "\xff", "\xc3", "~", "/", "..", "~/", " ", ",", "_", "-", "e", "9", "\xe2\x82\xac", "%", "$HOME" };

class Values
{
public:
    explicit Values (std::uint32_t seed) : random (seed) {}

    std::size_t pick (std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t> (random() % n); }

    // Unset, a seed, or a seed with pieces inserted, bytes flipped or itself repeated (up
    // to beyond the longest value read).
    std::optional<std::string> value()
    {
        const auto choice = pick (10);
        if (choice < 3)
            return std::nullopt;
        auto v = seeds[pick (seeds.size())];
        if (choice < 6)
            return v;
        for (auto n = 1 + pick (3); n > 0; --n)
            switch (pick (4))
            {
                case 0: v.insert (pick (v.size() + 1), pieces[pick (pieces.size())]); break;
                case 1:
                    if (! v.empty())
                        v[pick (v.size())] = static_cast<char> (1 + pick (255));
                    break;
                case 2:
                    while (! v.empty() && v.size() < 5000 && pick (4) != 0)
                        v += v;
                    break;
                default: v = v.substr (0, pick (v.size() + 1)); break;
            }
        return v;
    }

private:
    std::mt19937 random;
};

// One input of the entry: the values in the list's order, a missing one ending the input.
std::string input (Values& values)
{
    std::string joined;
    for (std::size_t i = 0; i < envfuzz::variables.size(); ++i)
    {
        const auto v = values.value();
        if (! v)
            break;
        joined += *v;
        joined += '\0';
    }
    return joined;
}
} // namespace

TEST (EnvironmentFuzz, MutatedValuesNeverBreakTheReaders)
{
    const SavedEnvironment saved;
    for (const auto& seed : seeds)
    {
        std::string all;
        for (std::size_t i = 0; i < envfuzz::variables.size(); ++i)
            all += seed + '\0';
        LLVMFuzzerTestOneInput (reinterpret_cast<const std::uint8_t*> (all.data()), all.size());
    }
    Values values (20260427);
    const int runs = 3000;
    for (int i = 0; i < runs; ++i)
    {
        const auto text = input (values);
        LLVMFuzzerTestOneInput (reinterpret_cast<const std::uint8_t*> (text.data()), text.size());
    }
    std::printf ("environment fuzz: %d mutated environments\n", runs);
}

TEST (EnvironmentFuzz, AmpEditorsOpenWithMutatedSwitches)
{
    // The editors that read switches as they open, on the art the build drew; the exports'
    // switches are left out (they write files and quit).
    const SavedEnvironment saved;
    setenv ("TONEWELL_FACTORY_DIR", juce::File (TONEWELL_ART_FACES).getParentDirectory().getFullPathName().toRawUTF8(), 1);
    for (const auto& art : envfuzz::artVariables)
        unsetenv (art.variable);
    const char* switches[] = { "SOLVANE_TUNER", "SOLVANE_POSE", "SOLVANE_STEER", "SOLVANE_SEALOD", "SOLVANE_CRAFT_INTERLEAVED",
                               "MOSSDEN_DETENT", "MOSSDEN_SKY", "WHERRY_CHANNEL" };
    Values values (20260428);
    const int runs = 2;
    for (int i = 0; i < runs; ++i)
    {
        for (const char* name : switches)
        {
            const auto v = i == 0 ? std::optional<std::string> ("\xa0") : values.value();
            if (v)
                setenv (name, v->c_str(), 1);
            else
                unsetenv (name);
        }
        for (const char* code : { "Slvn", "Mssd", "Brlk" })
        {
            auto processor = tonewell::products::createForCode (code, juce::AudioProcessor::wrapperType_Standalone);
            ASSERT_NE (processor, nullptr);
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
            EXPECT_NE (dynamic_cast<tonewell::face::Console*> (editor.get()), nullptr) << code << " in run " << i;
            editor.reset();
        }
    }
    std::printf ("environment fuzz: %d switch sets, each opening three editors\n", runs);
}
