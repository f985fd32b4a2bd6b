// libFuzzer entry for the products' reading of the environment: an input is the values of
// the variables they read, in the order of envfuzz::variables, separated by 0 bytes (a
// missing value leaves its variable unset). Built with clang and -fsanitize=fuzzer it runs
// under libFuzzer; the gtest driver in EnvironmentFuzzTest.cpp feeds it mutated values.
//
// Besides "never crashes" (under AddressSanitizer and UBSan; a home of "~" once recursed
// without end, a value that is not UTF-8 made a copy of a negative size): every value a
// reader takes is text of a path's length, the home is settled as a program's start settles
// it, and every folder found from the values is absolute.
#include "EnvironmentFuzz.h"

#include "appkit/AppSupport.h"
#include "appkit/EnvironmentString.h"
#include "appkit/EnvironmentText.h"
#include "exports/LiveShotOptions.h"
#include "face/ArtFolders.h"
#include "mossden/SkyModes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
void check (bool holds, const char* what)
{
    if (! holds)
    {
        std::fprintf (stderr, "environment fuzz: %s\n", what);
        std::abort();
    }
}

// The home the test process started with: a settled home takes the place of the account's.
const std::string& ownHome()
{
    static const std::string home = [] {
        const char* value = std::getenv ("HOME");
        return std::string (value != nullptr && value[0] == '/' ? value : "/tmp");
    }();
    return home;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    ownHome();
    const auto* at = reinterpret_cast<const char*> (data);
    const auto* end = at + size;
    std::string raw;
    for (std::size_t i = 0; i < envfuzz::variables.size(); ++i)
    {
        if (at >= end)
        {
            unsetenv (envfuzz::variables[i]);
            continue;
        }
        const auto* stop = static_cast<const char*> (std::memchr (at, 0, (std::size_t) (end - at)));
        raw.assign (at, stop != nullptr ? stop : end);
        setenv (envfuzz::variables[i], raw.c_str(), 1);
        at = stop != nullptr ? stop + 1 : end;
    }

    // As a program's start does, before anything resolves a path from the home.
    const auto settled = vardo::appkit::settledHome (std::getenv ("HOME"), ownHome());
    check (settled.empty() || settled[0] == '/', "a settled home that is not absolute");
    if (! settled.empty())
        setenv ("HOME", settled.c_str(), 1);

    for (std::size_t i = 0; i < envfuzz::variables.size(); ++i)
    {
        const auto text = vardo::appkit::environmentText (envfuzz::variables[i]);
        const auto* now = std::getenv (envfuzz::variables[i]);
        check (text.empty() || (now != nullptr && text == now), "a value read otherwise than it is");
        check (text.empty() || vardo::appkit::isUsableText (text.c_str()), "a value read that is not text");
        const auto string = vardo::appkit::environmentString (envfuzz::variables[i]);
        check (string.toStdString() == text, "a value read otherwise as a JUCE string");
    }

    check (vardo::appkit::appSupportDir().is_absolute(), "a data folder that is not absolute");
    check (vardo::appkit::productDir ("MossdenAmp").is_absolute(), "a product folder that is not absolute");
    check (vardo::appkit::factoryDir().is_absolute(), "a factory folder that is not absolute");
    for (const auto& art : envfuzz::artVariables)
        check (tonewell::face::artPath (art.product, "midi.txt", art.variable).getFullPathName().startsWithChar ('/'), "an art path that is not absolute");

    const auto shot = tonewell::LiveShotOptions::fromEnvironment();
    check (shot.scale >= 1.0f && shot.scale <= 8.0f && shot.width >= 0 && shot.picture >= -1 && shot.picture < 8, "live shot options out of range");
    const auto sky = tonewell::mossden::initialSkyMode (vardo::appkit::environmentString ("MOSSDEN_SKY"), "opengl");
    check (sky >= 0 && sky <= 2, "a sky mode out of range");
    return 0;
}
