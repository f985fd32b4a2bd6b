/*
 * Builds the preset lists a menu offers, from the built-in texts and from the user's files. A
 * built-in list walks a table of resource names, looks up each text, parses it into a state and
 * reads the display name straight from the text; entries that do not parse are dropped. The two
 * built-in lists are cached on first use, while a folder scan starts afresh each time, keeps the
 * presets whose box belongs to the wanted family and sorts them by name. Family 2 selects guitar
 * throughout and other values fall to bass.
 */
#include "cabinet/Presets.h"

#include "cabinet/BassCatalog.h"
#include "cabinet/GuitarCatalog.h"
#include "cabinet/NaturalOrder.h"
#include "cabinet/PresetTexts.h"
#include "cabinet/TomlLimits.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace cabir
{
namespace
{
// Bass has no constant of its own: the code writes 1 for it and treats whatever is not 2 as bass.
constexpr int32_t guitar = 2;

// The featured presets and the full factory lists, by resource name.
const char* const bassTop12[] = {
    "rock-03-8x10-stack", "rock-09-6x10-wall", "rock-08-4x10-crunch", "modern-02-4x10-sheen",
    "metal-14-2x12-torque", "punk-07-2x10-gutter", "rock-14-1x15-thump", "modern-18-1x15-extended",
    "punk-17-1x12-squat", "rock-17-1x12-club", "punk-19-4x6-box", "modern-13-4x6-neo",
};

// The order here is the order shown, and the numbers in the labels are counted from it. Each name
// must match a resource file name without its ".toml", or the entry silently drops out of the
// list.
const char* const guitarTop12[] = {
    "top12-01-4x12-selfish-gene", "top12-02-4x12-ancestors-tale", "top12-03-4x12-green-mars",
    "top12-04-4x12-moonbow", "top12-05-4x12-neptunes-arcs", "top12-06-2x12-red-spot",
    "top12-07-1x12-tiktaalik", "top12-08-1x10-beagle-2", "top12-09-4x12-titan-lakes",
    "top12-10-4x12-kuiper-belt", "top12-11-4x12-quantum-leap", "top12-12-4x12-superstring",
};

// The order is kept in the built list, so inserting a name in the middle shifts the index of the
// presets after it. Featured names appear here too, since the two lists are built separately.
const char* const bassFactory[] = {
    "blues-01-1x15-fliptop", "blues-02-2x15-southside", "blues-03-4x10-tweed", "blues-04-1x12-tavern",
    "blues-05-2x12-bayou", "blues-06-2x10-shuffle", "blues-07-1x15-midnight", "blues-08-2x15-rambler",
    "blues-09-1x12-porch", "blues-10-4x10-maxwell", "metal-03-8x10-doom", "metal-04-8x10-steel",
    "metal-09-2x10-bite", "metal-13-6x10-forge", "metal-14-2x12-torque", "metal-16-1x15-sludge",
    "metal-18-2x15-titan", "modern-02-4x10-sheen", "modern-13-4x6-neo", "modern-18-1x15-extended",
    "punk-01-4x10-raw", "punk-03-4x10-spit", "punk-07-2x10-gutter", "punk-09-2x12-thrash",
    "punk-14-8x10-slam", "punk-16-1x15-pit", "punk-17-1x12-squat", "punk-18-2x15-dirt", "punk-19-4x6-box",
    "punk-20-8x8-rattle", "rock-02-8x10-arena", "rock-03-8x10-stack", "rock-07-4x10-bark",
    "rock-08-4x10-crunch", "rock-09-6x10-wall", "rock-12-2x12-warm", "rock-14-1x15-thump",
    "rock-15-2x10-snarl", "rock-17-1x12-club", "rock-18-2x15-heavy", "1x12-closed-horn", "1x12-open",
    "1x12-ported-horn", "1x12-ported", "1x15-closed-horn", "1x15-ported-horn", "1x15-ported",
    "2x10-closed-horn", "2x10-closed", "2x10-ported-horn", "2x10-ported", "2x12-closed-horn", "2x12-closed",
    "2x12-ported-horn", "2x12-ported", "2x15-ported-horn", "2x15-ported", "4x10-closed-horn", "4x10-closed",
    "4x10-open", "4x10-ported-horn", "4x10-ported", "4x6-ported-horn", "6x10-closed-horn", "6x10-closed",
    "6x10-ported-horn", "8x10-closed-horn", "8x10-closed", "8x10-ported-horn", "8x8-ported-horn",
};

// The same rules hold as for the bass names. These are looked up in the guitar set, so a name that
// exists only in the bass set would find no text.
const char* const guitarFactory[] = {
    "blues-01-2x12-delta", "blues-02-1x12-soul", "blues-03-4x12-burn", "blues-04-2x10-harp",
    "blues-05-2x12-mojo", "blues-06-4x10-juke", "blues-07-1x12-gravel", "blues-08-2x12-slide",
    "blues-09-1x10-shack", "blues-10-4x12-texas", "metal-01-4x12-forge", "metal-02-4x12-venom",
    "metal-03-4x12-anvil", "metal-04-4x12-spike", "metal-05-4x12-prism", "metal-06-4x12-shadow",
    "metal-07-2x12-quake", "metal-08-2x12-havoc", "metal-09-2x12-fang", "metal-10-2x12-helix",
    "punk-01-4x10-pogo", "punk-02-4x12-sneer", "punk-03-2x12-mosh", "punk-04-1x12-basement",
    "punk-05-2x12-spark", "punk-06-2x10-diy", "punk-07-2x12-squat", "punk-08-4x12-riot",
    "punk-09-1x12-fanzine", "punk-10-2x12-garage", "rock-01-2x12-invasion", "rock-02-4x12-grit",
    "rock-03-4x10-haymaker", "rock-04-2x12-snarl", "rock-05-2x10-bark", "rock-06-4x12-shine",
    "rock-07-1x10-giant", "rock-08-1x12-kick", "rock-09-2x12-tower", "rock-10-2x12-blaze",
    "top12-01-4x12-selfish-gene", "top12-02-4x12-ancestors-tale", "top12-03-4x12-green-mars",
    "top12-04-4x12-moonbow", "top12-05-4x12-neptunes-arcs", "top12-06-2x12-red-spot",
    "top12-07-1x12-tiktaalik", "top12-08-1x10-beagle-2", "top12-09-4x12-titan-lakes",
    "top12-10-4x12-kuiper-belt", "top12-11-4x12-quantum-leap", "top12-12-4x12-superstring", "1x10-open",
    "1x12-closed", "1x12-half", "1x12-open", "1x12-ported", "2x10-closed", "2x10-open", "2x12-closed",
    "2x12-half", "2x12-open", "2x12-vertical-closed", "2x12-vertical-half", "2x12-vertical-open", "4x10-half",
    "4x10-open", "4x12-closed", "4x12-half",
};

// A view of one of the name tables above. It owns nothing, which is fine because the tables live
// as long as the process.
struct Names
{
    const char* const* names;
    std::size_t count;
};

// The count is deduced from the array itself, so adding or removing a name needs no second edit.
template <std::size_t N>
Names namesOf (const char* const (&names)[N])
{
    return { names, N };
}

Names top12Names (int32_t family)
{
    return family == guitar ? namesOf (guitarTop12) : namesOf (bassTop12);
}

Names factoryNames (int32_t family)
{
    return family == guitar ? namesOf (guitarFactory) : namesOf (bassFactory);
}

std::string trimmed (const std::string& s)
{
    const char* space = " \t\n\r\f\v";
    // Text made only of white space has no first character to keep and gives the empty string.
    // Otherwise the length runs from the first to the last kept character: for "  ab " that is 3 -
    // 2 + 1 = 2.
    const auto first = s.find_first_not_of (space);
    if (first == std::string::npos)
        return {};
    return s.substr (first, s.find_last_not_of (space) - first + 1);
}

// The part of s after the first occurrence of marker; empty when marker is absent.
std::string after (const std::string& s, const char* marker)
{
    const auto at = s.find (marker);
    // Skips the whole marker by its length in bytes, so a multi-byte UTF-8 marker leaves no stray
    // byte in front.
    return at == std::string::npos ? std::string {} : s.substr (at + std::strlen (marker));
}

// "ROCK · 8x10 STACK" and "TOP 12: 4x12 SELFISH GENE" are shown as "8x10 STACK" and
// "4x12 SELFISH GENE" behind their number.
std::string top12Label (std::size_t number, const std::string& name)
{
    // The marker is the UTF-8 middle dot and a space, tried before the colon. "TOP 12: 4x12
    // SELFISH GENE" has no dot, so the colon supplies the short name, and number 1 gives "1: 4x12
    // SELFISH GENE". A name with neither marker is shown whole.
    std::string shortName = trimmed (after (name, "\xC2\xB7 "));
    if (shortName.empty())
        shortName = trimmed (after (name, ": "));
    return std::to_string (number) + ": " + (shortName.empty() ? name : shortName);
}

int32_t familyOfBox (const std::string& box)
{
    // Only the bass catalog is asked, so a box it does not list counts as guitar, even one that no
    // catalog knows.
    return Catalog::containsBox (BassCatalog::get().kinds, box) ? 1 : guitar;
}

// A preset file's text. Only as much as the parser accepts is read, so a huge file costs
// no more than a refused one; an unreadable file gives the empty text.
std::string loadText (const std::filesystem::path& file)
{
    std::ifstream in (file, std::ios::binary);
    if (! in)
        return {};
    // One byte more than the limit is read, so a file that is too long still exceeds the limit
    // after being cut and cannot pass as a shorter valid one.
    std::string text (toml::limits::maxTextBytes + 1, '\0');
    in.read (text.data(), static_cast<std::streamsize> (text.size()));
    // Drops the unused zero bytes: gcount() is what was actually read, which for a normal file is
    // less than the buffer.
    text.resize (static_cast<std::size_t> (in.gcount()));
    return text;
}

bool isPresetFile (const std::filesystem::directory_entry& entry)
{
    std::error_code error;
    const std::string name = entry.path().filename().string();
    const std::string suffix = ".toml";
    // The name is tested first, so the file type is queried only for candidates. The match is
    // case-sensitive: "a.TOML" is left out. With the error code, a failed query counts as not a
    // regular file instead of throwing.
    return name.size() >= suffix.size() && name.compare (name.size() - suffix.size(), suffix.size(), suffix) == 0
           && entry.is_regular_file (error); // follows symbolic links
}

// Natural order ignoring case; names equal in that order fall back to their bytes, then
// to the file, so that a case-sensitive file system still gives one fixed order.
bool comesBefore (const Preset& a, const Preset& b)
{
    // "Cab" and "CAB" tie here and are then ordered by their bytes, which puts "CAB" first.
    const int natural = compareNatural (a.name, b.name, false);
    if (natural != 0)
        return natural < 0;
    if (a.name != b.name)
        return a.name < b.name;
    return a.file < b.file;
}

// Both families' lists, filled together so that a single static object serves either one.
struct CachedLists
{
    PresetList bass;
    PresetList guitar;

    const PresetList& of (int32_t family) const { return family == 2 ? guitar : bass; }
};
} // namespace

std::string Presets::resourceText (int32_t family, const char* resourceName)
{
    const std::string fileName = std::string (resourceName) + ".toml";
    // Each family has its own set, so the same resource name may stand for different texts, as
    // "1x12-open" does in both factory tables.
    const auto set = family == guitar ? PresetTexts::guitar() : PresetTexts::bass();
    for (const auto& resource : set)
        if (fileName == resource.fileName)
        {
            // A text that begins with a zero byte is treated as absent, just like an empty one.
            if (resource.text.empty() || resource.text.front() == '\0')
                return {};
            return std::string (resource.text);
        }
    return {};
}

std::string Presets::quotedValue (const std::string& text, const char* key)
{
    // The spacing must match exactly: for the key "name" the search is for name = " with one space
    // on each side of the equals sign. The match is not tied to the start of a line, so a longer
    // key ending in the same word would match too.
    const std::string needle = std::string (key) + " = \"";
    const auto at = text.find (needle);
    if (at == std::string::npos)
        return {};
    const auto start = at + needle.size();
    const auto end = text.find ('"', start);
    return text.substr (start, end == std::string::npos ? std::string::npos : end - start);
}

PresetList Presets::buildTop12 (int32_t family)
{
    PresetList list;
    const auto names = top12Names (family);
    for (std::size_t i = 0; i < names.count; ++i)
    {
        const std::string text = resourceText (family, names.names[i]);
        auto state = parsePreset (text);
        if (! state)
            continue; // a skipped preset moves the numbers of those after it
        // The number comes from the list's size, not from i, so the labels run without gaps.
        list.push_back ({ top12Label (list.size() + 1, quotedValue (text, "name")), std::move (*state), {}, {} });
    }
    return list;
}

PresetList Presets::buildFactory (int32_t family)
{
    PresetList list;
    const auto names = factoryNames (family);
    for (std::size_t i = 0; i < names.count; ++i)
    {
        const std::string text = resourceText (family, names.names[i]);
        // The name and style are read from the text because they are kept beside the state in the
        // preset, not taken from the parsed result.
        if (auto state = parsePreset (text))
            list.push_back ({ quotedValue (text, "name"), std::move (*state), {}, quotedValue (text, "style") });
    }
    return list;
}

const PresetList& Presets::top12 (int32_t family)
{
    // A local static is initialised once even when several threads arrive together; the others
    // wait. The braces evaluate left to right, which fixes the order bass, then guitar.
    static const CachedLists lists { buildTop12 (1), buildTop12 (guitar) };
    return lists.of (family);
}

const PresetList& Presets::factory (int32_t family)
{
    static const CachedLists lists { buildFactory (1), buildFactory (guitar) };
    return lists.of (family);
}

PresetList Presets::scanFolder (int32_t family, const std::filesystem::path& folder)
{
    PresetList list;
    // Reduces the family to the 1 or 2 that familyOfBox() returns; a family of 0 would otherwise
    // match no file.
    const int32_t wanted = family == guitar ? guitar : 1;
    std::error_code error;
    // The error-code forms never throw: a folder that vanishes halfway ends the listing.
    for (std::filesystem::directory_iterator it (folder, error), end; ! error && it != end; it.increment (error))
    {
        const auto& entry = *it;
        if (! isPresetFile (entry))
            continue;
        const std::string text = loadText (entry.path());
        auto state = parsePreset (text);
        // The family is judged by the box inside the preset, not by the folder, so a guitar preset
        // copied into the bass folder is not listed.
        if (! state || familyOfBox (state->box) != wanted)
            continue;
        std::string name = quotedValue (text, "name");
        // A preset without a name is shown under its file name: "loud.toml" becomes "loud".
        if (name.empty())
            name = entry.path().stem().string();
        list.push_back ({ std::move (name), std::move (*state), entry.path().string(), {} });
    }
    // Directory iteration has no specified order, so the list gets its fixed order only here.
    std::stable_sort (list.begin(), list.end(), comesBefore);
    return list;
}

std::filesystem::path Presets::userFolder (int32_t family, const std::filesystem::path& documents)
{
    const char* builder = family == guitar ? "Calder Guitar Cab Builder" : "Calder Bass Cab Builder";
    // Only puts the path together; the folder is neither created nor checked.
    return documents / "Quarrybell" / builder / "Presets";
}
} // namespace cabir
