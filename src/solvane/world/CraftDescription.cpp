/*
 * Turns the text beside a craft mesh into spins, hard shapes and channel settings. The reader cuts
 * the buffer into lines and the lines into words, then picks one of three line readers by the
 * first word. Each of these checks its words before it touches the result, so a line it refuses
 * leaves what earlier lines gave. Numbers go through one conversion that prefers the C locale.
 */
#include "solvane/world/CraftDescription.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace tonewell::solvane
{
namespace
{
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr const char* kindNames[craftKindCount] = { "airship_city", "caravan", "acid_barge", "greenhouse", "jellyfish" };

// strtod in the C locale, whatever locale the program runs in: a word that is no number reads 0.
double number (const std::string& word)
{
    // Built once, on first use, and kept for the life of the program. If newlocale fails, strtod
    // follows the program's locale, and where that writes decimals with a comma "0.5" reads 0.
    static const locale_t c = newlocale (LC_ALL_MASK, "C", (locale_t) 0);
    return c != (locale_t) 0 ? strtod_l (word.c_str(), nullptr, c) : std::strtod (word.c_str(), nullptr);
}

// Word i as a number, NaN when the line has no such word.
double numberAt (const std::vector<std::string>& words, std::size_t i)
{
    return i < words.size() ? number (words[i]) : notANumber;
}

std::vector<std::string> splitWords (const char* begin, const char* end)
{
    std::vector<std::string> words;
    // '\r' counts as space so that a file with CR LF line ends leaves no stray character on a
    // line's last word.
    const auto space = [] (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    for (const char* p = begin; p < end;)
    {
        while (p < end && space (*p))
            ++p;
        const char* start = p;
        while (p < end && ! space (*p))
            ++p;
        if (p > start)
            words.emplace_back (start, p);
    }
    return words;
}

void readSpin (const std::vector<std::string>& words, CraftDescription& out)
{
    // "spin" itself is one of the nine words; further words are ignored.
    if (words.size() < 9)
        return;
    CraftDescription::Spin spin;
    spin.mesh = words[1];
    for (int k = 0; k < 3; ++k)
    {
        spin.pivot[k] = number (words[(size_t) (2 + k)]);
        spin.axis[k] = number (words[(size_t) (5 + k)]);
    }
    spin.rate = number (words[8]);
    out.spins.push_back (spin);
}

void readHard (const std::vector<std::string>& words, CraftDescription& out)
{
    if (words.size() < 2 || (words[1] != "sphere" && words[1] != "capsule"))
        return;
    CraftDescription::Hard hard;
    hard.capsule = words[1] == "capsule";
    for (size_t k = 0; k < 3; ++k)
    {
        // A missing coordinate or radius becomes NaN and the shape is still kept: "hard sphere 1
        // 2" gets NaN for z and for the radius, and CraftTraffic::adopt then makes the kind's
        // reach NaN.
        hard.a[k] = numberAt (words, 2 + k);
        hard.b[k] = hard.capsule ? numberAt (words, 5 + k) : 0.0;
    }
    hard.radius = numberAt (words, hard.capsule ? 8 : 5);
    for (size_t k = 1; k < words.size(); ++k)
        if (words[k] == "moves")
        {
            if (k + 1 < words.size())
            {
                // The range is tested on the double, since casting a value that does not fit an
                // int32 is undefined. NaN fails both comparisons and gives channel 0; "3.9" gives
                // 3.
                const double channel = std::trunc (number (words[k + 1]));
                hard.movesChannel = channel >= -2147483648.0 && channel <= 2147483647.0 ? (std::int32_t) channel : 0;
                hard.movesShare = numberAt (words, k + 2);
            }
            break;
        }
    out.hards.push_back (hard);
}

void readChannel (const std::vector<std::string>& words, CraftDescription& out)
{
    if (words.size() < 3)
        return;
    const double k = number (words[1]);
    // Written as a negation so that NaN is turned away too. A fraction is cut off afterwards:
    // "2.7" sets channel 2.
    if (! (k >= 0.0 && k < 8.0))
        return;
    const auto c = (std::size_t) k;
    const double period = descriptionValue (words, "period");
    const double bulge = descriptionValue (words, "bulge");
    const double gulp = descriptionValue (words, "gulp");
    // descriptionValue gives 0 for an absent key, so an explicit 0 for period or gulp also takes
    // the default, and lift counts only when bulge is 0. A second line for the same channel
    // replaces the first one completely.
    out.channelA[c] = { (float) descriptionValue (words, "amp"), (float) (period == 0.0 ? 10.0 : period),
                        (float) descriptionValue (words, "wave"), (float) (bulge != 0.0 ? bulge : descriptionValue (words, "lift")) };
    out.channelB[c][0] = (float) (gulp == 0.0 ? 3.0 : gulp);
    out.channelB[c][1] = (float) descriptionValue (words, "radius");
}
} // namespace

CraftDescription::CraftDescription()
{
    // Channels without a line keep a period of 10, which gives memberShapes a divisor other than
    // zero.
    for (auto& a : channelA)
        a = { 0.0f, 10.0f, 0.0f, 0.0f };
    for (auto& b : channelB)
        b = { 3.0f, 0.0f, 0.0f, 0.0f };
}

double descriptionValue (const std::vector<std::string>& words, const std::string& key)
{
    double value = 0.0;
    for (std::size_t k = 3; k + 1 < words.size(); k += 2)
        if (words[k] == key)
            value = number (words[k + 1]);
    // Only the last pair is tested: "amp 2 amp nan" gives 0, not 2.
    return std::isnan (value) ? 0.0 : value;
}

CraftDescription readCraftDescription (const char* text, std::size_t length)
{
    CraftDescription out;
    if (text == nullptr)
        return out;
    const char* end = text + length;
    for (const char* line = text; line < end;)
    {
        const char* lineEnd = line;
        while (lineEnd < end && *lineEnd != '\n')
            ++lineEnd;
        const auto words = splitWords (line, lineEnd);
        if (! words.empty())
        {
            if (words[0] == "spin")
                readSpin (words, out);
            else if (words[0] == "hard")
                readHard (words, out);
            else if (words[0] == "channel")
                readChannel (words, out);
        }
        line = lineEnd + 1;
    }
    return out;
}

const char* craftKindName (int kind)
{
    return kind >= 0 && kind < craftKindCount ? kindNames[kind] : "";
}

std::string craftAssetPath (int kind, const char* ending)
{
    // Kind 1 with ".txt" gives "caravan3d/caravan.txt"; a kind out of range still gives a path,
    // "3d/.txt".
    const std::string name = craftKindName (kind);
    return name + "3d/" + name + ending;
}
} // namespace tonewell::solvane
