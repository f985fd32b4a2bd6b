#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tonewell::solvane
{
// The text beside a craft mesh, one instruction a line (words split at white space):
//   spin <mesh> px py pz ax ay az rate     a part turning about an axis through a pivot
//   hard sphere ax ay az r [moves ch share] / hard capsule ax ay az bx by bz r [moves ...]
//   channel k <label> key value ...        amp, period, wave, bulge, lift, gulp, radius
// Lines it does not understand are skipped; it never fails. Local metres, turns a second.
struct CraftDescription
{
    struct Spin
    {
        std::string mesh;          // a file in the kind's folder
        double pivot[3] {};
        double axis[3] {};
        double rate = 0.0;
    };

    struct Hard
    {
        double a[3] {};
        double b[3] {};
        bool capsule = false;      // false: a sphere about a
        double radius = 0.0;
        std::int32_t movesChannel = 0;
        double movesShare = 0.0;
    };

    std::vector<Spin> spins;
    std::vector<Hard> hards;
    // Per animation channel: {amplitude m, period s, wave, bulge or lift m}.
    std::array<std::array<float, 4>, 8> channelA;
    // Per animation channel: {gulp period s, strand radius m, spare, spare}.
    std::array<std::array<float, 4>, 8> channelB;

    CraftDescription();
};

CraftDescription readCraftDescription (const char* text, std::size_t length);

// The value after `key` among a channel line's key/value words (words 3, 5, ... are keys);
// the later of two pairs wins; absent, valueless or not-a-number gives 0.
double descriptionValue (const std::vector<std::string>& words, const std::string& key);

// One craft kind as the traffic keeps it: the adopted description and how far its hard
// shapes reach from the craft's origin (metres; NaN when a shape holds NaN).
struct CraftSlot
{
    bool loaded = false;
    std::vector<CraftDescription::Spin> spins;
    std::vector<CraftDescription::Hard> hards;
    std::array<std::array<float, 4>, 8> channelA {};
    std::array<std::array<float, 4>, 8> channelB {};
    double reach = 0.0;
};

constexpr int craftKindCount = 5;
// "airship_city", "caravan", "acid_barge", "greenhouse", "jellyfish"; kind out of range: "".
const char* craftKindName (int kind);
// "<name>3d/<name>" + ending (".mesh" or ".txt"): where the art keeps a kind's files.
std::string craftAssetPath (int kind, const char* ending);
} // namespace tonewell::solvane
