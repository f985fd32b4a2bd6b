/*
 * Finds embedded shader text by path and flattens its include lines into one string. load() is the
 * way in: it calls find(), then expandIncludes(), which copies ordinary lines and passes
 * directives to expandDirective(); a quoted include calls expandIncludes() again one level deeper.
 * All levels append to the same output string, and a failure at one level ends the whole
 * expansion.
 */
#include "shaders/ShaderLoader.h"

#include "shaders/ShaderPaths.h"

#include <algorithm>

#include "ShaderData.h"

namespace tonewell::shaders
{
namespace
{
constexpr std::string_view directive = "#include ";
// Also what stops files that include each other: the chain fails at this depth instead of
// recursing without end.
constexpr unsigned deepestInclude = 7;

std::string_view fileNameOf (std::string_view path)
{
    const auto slash = path.rfind ('/');
    return slash == std::string_view::npos ? path : path.substr (slash + 1);
}

bool expandDirective (std::string& out, std::string_view content, Finder finder,
                      const std::vector<Prologue>& prologues, unsigned depth)
{
    // The directive is 9 characters, and two delimiters with a name of at least one character make
    // 12.
    if (content.size() < 12)
        return false;

    const char open = content[9];
    const char close = content.back();
    // For #include <noise>, 16 characters long, this takes 5 characters from index 10. The closing
    // mark must be the very last character, so a trailing space or carriage return makes the
    // directive fail.
    const auto name = content.substr (10, content.size() - 11);

    if (open == '<' && close == '>')
    {
        for (const auto& prologue : prologues)
            if (prologue.name == name)
            {
                // Prologue text goes in as it is; include lines inside it are not expanded.
                out += prologue.text;
                return true;
            }
        return false;
    }

    if (open == '"' && close == '"')
    {
        if (finder == nullptr || depth > deepestInclude)
            return false;
        const auto found = finder (name);
        if (found.data == nullptr || found.size <= 0)
            return false;
        return expandIncludes (out, found.data, (std::size_t) found.size, finder, prologues, depth + 1);
    }

    return false;
}
} // namespace

Source find (std::string_view path)
{
    for (std::size_t i = 0; i < sourcePaths.size(); ++i)
    {
        if (sourcePaths[i] != path)
            continue;

        const char* resource = ShaderData::namedResourceList[i];
        const char* recorded = ShaderData::getNamedResourceOriginalFilename (resource);
        // The two tables are matched by index alone, so the file name is compared to catch lists
        // that are out of step.
        if (recorded == nullptr || std::string_view (recorded) != fileNameOf (path))
            return {};

        int size = 0;
        const char* data = ShaderData::getNamedResource (resource, size);
        return data == nullptr ? Source {} : Source { data, size };
    }
    return {};
}

bool expandIncludes (std::string& out, const char* text, std::size_t length, Finder finder,
                     const std::vector<Prologue>& prologues, unsigned depth)
{
    const std::string_view all (text, length);
    std::size_t start = 0;

    while (start < all.size())
    {
        const auto newline = all.find ('\n', start);
        const auto end = newline == std::string_view::npos ? all.size() : newline + 1;
        const auto line = all.substr (start, end - start);
        const auto content = newline == std::string_view::npos ? line : line.substr (0, line.size() - 1);
        start = end;

        // The directive must start in the first column; an indented one is copied through as
        // ordinary text.
        if (content.size() < directive.size() || content.substr (0, directive.size()) != directive)
        {
            out.append (line);
            continue;
        }

        // The directive's own newline is not copied, so an included text must end with one or the
        // next line joins its last.
        if (! expandDirective (out, content, finder, prologues, depth))
            return false;
    }
    return true;
}

std::string load (std::string_view path, const std::vector<Prologue>& prologues)
{
    const auto source = find (path);
    std::string result;
    result.reserve (2 * (std::size_t) std::max (source.size, 0));

    if (source.size > 0 && expandIncludes (result, source.data, (std::size_t) source.size, &find, prologues, 0))
        return result;
    return {};
}
} // namespace tonewell::shaders

namespace tonewell
{
std::string replaceAll (std::string_view text, std::string_view from, std::string_view to)
{
    // An empty pattern matches at every position without moving start on, so the loop below would
    // never end.
    if (from.empty())
        return std::string (text);

    std::string result;
    result.reserve (text.size());
    std::size_t start = 0;
    // The search runs over the source and not the result, so replacements are not scanned again:
    // "aaa" with "aa" replaced by "b" gives "ba".
    for (auto at = text.find (from); at != std::string_view::npos; at = text.find (from, start))
    {
        result.append (text.substr (start, at - start));
        result.append (to);
        start = at + from.size();
    }
    result.append (text.substr (start));
    return result;
}
} // namespace tonewell
