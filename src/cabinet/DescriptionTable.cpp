/*
 * Turns description text into a table of sections and works out the keys a section ends up with.
 * Each line goes through classify, which both parseTable and lintDescription use, so the notes
 * judge lines exactly as the parser does. parseTable folds option sections into their targets and
 * drops them from the table; resolve then walks the inherit lists on that table. Later and nearer
 * values replace earlier and inherited ones throughout.
 */
#include "cabinet/DescriptionTable.h"

#include <map>
#include <set>

namespace cabir::synth
{
namespace
{
// A section at this depth still pulls in its parents, which then give only their own keys.
// Starting from depth 0, a section that inherits itself is therefore visited at depths 0 to 8 and
// then stops.
constexpr int maxInheritDepth = 7;

std::string_view trimLine (std::string_view s)
{
    auto isTrim = [] (char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (! s.empty() && isTrim (s.front()))
        s.remove_prefix (1);
    while (! s.empty() && isTrim (s.back()))
        s.remove_suffix (1);
    return s;
}

// Unlike trimLine it leaves tabs alone, so a tab next to a comma or colon remains part of the
// name.
std::string_view trimSpaces (std::string_view s)
{
    while (! s.empty() && s.front() == ' ')
        s.remove_prefix (1);
    while (! s.empty() && s.back() == ' ')
        s.remove_suffix (1);
    return s;
}

// One line of text, split the way the parser sees it.
struct Line
{
    enum class Kind { empty, header, keyValue, other };
    Kind kind = Kind::empty;
    std::string_view name;  // header name or key
    std::string_view value; // key value
};

Line classify (std::string_view raw)
{
    // The comment is cut before anything else is tested, so "[amp] # note" is still a header. It
    // also means that a value can't contain a hash.
    if (const auto hash = raw.find ('#'); hash != std::string_view::npos)
        raw = raw.substr (0, hash);
    const auto line = trimLine (raw);
    if (line.empty())
        return {};
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2)
        return { Line::Kind::header, trimLine (line.substr (1, line.size() - 2)), {} };
    // Only the first equals sign splits, so "a = b = c" gives key "a" and value "b = c". The views
    // point into the caller's text and are valid only as long as it is.
    if (const auto eq = line.find ('='); eq != std::string_view::npos)
        return { Line::Kind::keyValue, trimLine (line.substr (0, eq)), trimLine (line.substr (eq + 1)) };
    return { Line::Kind::other, {}, {} };
}

// Calls fn (lineNumber, line) for every line; a last line without a line feed counts.
template <typename Fn>
void forEachLine (std::string_view text, Fn&& fn)
{
    int number = 1;
    while (! text.empty())
    {
        const auto end = text.find ('\n');
        fn (number++, classify (text.substr (0, end)));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix (end + 1);
    }
}

struct OptionName
{
    bool isOption = false;
    std::string label;
    std::string target;
};

// "option bright: main" gives the label "bright" and the target "main". The first colon after the
// prefix splits, so a label can't hold one; without a colon the section counts as an ordinary one.
OptionName optionName (const std::string& sectionName)
{
    static const std::string prefix = "option ";
    if (sectionName.compare (0, prefix.size(), prefix) != 0)
        return {};
    const auto colon = sectionName.find (':', prefix.size());
    if (colon == std::string::npos)
        return {};
    const std::string_view name (sectionName);
    return { true,
             std::string (trimSpaces (name.substr (prefix.size(), colon - prefix.size()))),
             std::string (trimSpaces (name.substr (colon + 1))) };
}

std::vector<std::string> inheritList (const Keys& keys)
{
    std::vector<std::string> parts;
    const auto it = keys.find ("inherit");
    if (it == keys.end())
        return parts;
    // The added comma closes the last name like the others, so the loop needs no special case
    // after it. Empty parts are skipped: "a, , b" gives a and b.
    const std::string list = it->second + ",";
    size_t start = 0;
    for (size_t comma = list.find (','); comma != std::string::npos; comma = list.find (',', start))
    {
        const auto part = trimSpaces (std::string_view (list).substr (start, comma - start));
        if (! part.empty())
            parts.emplace_back (part);
        start = comma + 1;
    }
    return parts;
}
} // namespace

Table parseTable (std::string_view text, const std::vector<std::string>& switchedOff)
{
    Table sections;
    forEachLine (text, [&] (int, const Line& line)
    {
        if (line.kind == Line::Kind::header)
            sections.emplace_back (std::string (line.name), Keys());
        else if (line.kind == Line::Kind::keyValue && ! sections.empty())
            sections.back().second[std::string (line.name)] = std::string (line.value);
    });

    Table table;
    std::vector<std::pair<std::string, Keys>> overlays;
    for (auto& section : sections)
    {
        const auto option = optionName (section.first);
        if (! option.isOption)
        {
            table.push_back (std::move (section));
            continue;
        }
        bool off = false;
        for (const auto& label : switchedOff)
            off = off || label == option.label;
        if (! off)
            overlays.emplace_back (option.target, std::move (section.second));
    }

    // Overlays wait until all sections are collected, so an option may stand before its target in
    // the text. They apply in text order, the last one winning, and reach every section with the
    // target's name. The option's own label key is not passed on.
    for (const auto& [target, keys] : overlays)
        for (auto& [name, sectionKeys] : table)
            if (name == target)
                for (const auto& [key, value] : keys)
                    if (key != "label")
                        sectionKeys[key] = value;
    return table;
}

void layOver (Keys& lower, const Keys& upper)
{
    for (const auto& [key, value] : upper)
        lower[key] = value;
}

namespace
{
// Resolved sections by name and depth (what a section gives depends on how deep it is
// reached). A section reached again is taken from here, so a text whose sections inherit
// the same parents many times over costs one resolve per section and depth, not one per
// path through the inheritance graph.
using Resolved = std::map<std::pair<std::string, int>, Keys>;

// The reference stays valid while deeper calls add entries, because std::map doesn't move its
// nodes. An entry can't be asked for while it is still being worked out, since each inner call has
// a greater depth. An unknown name is stored as an empty set of keys.
const Keys& resolveOnce (const Table& table, const std::string& name, int depth, Resolved& resolved)
{
    const auto known = resolved.find ({ name, depth });
    if (known != resolved.end())
        return known->second;

    Keys result;
    for (const auto& [sectionName, keys] : table)
    {
        if (sectionName != name)
            continue;
        // Parents go in before the section's own keys so that the section overrides them. With two
        // sections of one name, the second one's parents also override what the first one set
        // itself.
        if (depth <= maxInheritDepth)
            for (const auto& parent : inheritList (keys))
                layOver (result, resolveOnce (table, parent, depth + 1, resolved));
        layOver (result, keys);
    }
    return resolved.emplace (std::make_pair (name, depth), std::move (result)).first->second;
}
} // namespace

Keys resolve (const Table& table, const std::string& name, int depth)
{
    // The cache lives for one call only, so a table changed between calls can't give stale keys.
    Resolved resolved;
    return resolveOnce (table, name, depth, resolved);
}

bool hasSection (const Table& table, const std::string& name)
{
    for (const auto& section : table)
        if (section.first == name)
            return true;
    return false;
}

std::vector<std::string> lintDescription (std::string_view text)
{
    std::vector<std::string> notes;
    std::set<std::string> names;
    std::set<std::string> keysOfSection;
    std::string current;
    bool inSection = false;

    forEachLine (text, [&] (int number, const Line& line)
    {
        const std::string where = "line " + std::to_string (number) + ": ";
        if (line.kind == Line::Kind::header)
        {
            current = std::string (line.name);
            inSection = true;
            // Repeats are counted per header: the same key under two sections that share a name
            // brings no note about a double key, only the one about the repeated section.
            keysOfSection.clear();
            if (current.empty())
                notes.push_back (where + "a section header without a name");
            if (! names.insert (current).second)
                notes.push_back (where + "section \"" + current + "\" appears a second time");
        }
        else if (line.kind == Line::Kind::keyValue)
        {
            const std::string key (line.name);
            if (! inSection)
                notes.push_back (where + "key \"" + key + "\" stands before the first section and is ignored");
            else if (key.empty())
                notes.push_back (where + "a value without a key in section \"" + current + "\"");
            else if (! keysOfSection.insert (key).second)
                notes.push_back (where + "key \"" + key + "\" is set twice in section \"" + current + "\"; the last value wins");
        }
        else if (line.kind == Line::Kind::other)
        {
            notes.push_back (where + "neither a section header nor a key = value line; it is ignored");
        }
    });

    // No options are switched off here, so an inherit key set by an option is checked as well.
    // Option sections are no longer in the table, and inheriting from one is reported as
    // undefined.
    const auto table = parseTable (text);
    for (const auto& [name, keys] : table)
        for (const auto& parent : inheritList (keys))
            if (! hasSection (table, parent))
                notes.push_back ("section \"" + name + "\" inherits \"" + parent + "\", which no section defines");

    // names still holds the option headers that parseTable removed. Being a set, it gives one note
    // per option name, in sorted order rather than text order.
    for (const auto& name : names)
    {
        const auto option = optionName (name);
        if (option.isOption && ! hasSection (table, option.target))
            notes.push_back ("option \"" + option.label + "\" changes \"" + option.target + "\", which no section defines");
    }
    return notes;
}
} // namespace cabir::synth
