#pragma once

#include <string>
#include <string_view>
#include <vector>

// Finds the embedded GLSL sources of the worlds and expands their #include lines. Pure
// functions over constant data: safe on any thread, including GL context threads.
namespace tonewell::shaders
{
// A named text a source pulls in with #include <name>.
struct Prologue
{
    std::string_view name;
    std::string text;
};

struct Source
{
    const char* data = nullptr;
    int size = 0;
};

using Finder = Source (*) (std::string_view path);

// The embedded source of a path; {nullptr, 0} when the path is not in the table, or its
// source is not written or not recorded under that file name.
Source find (std::string_view path);

// Appends text to out with its include lines expanded: <name> from the prologues, "path"
// through finder, which may be null (then quoted includes fail). Quoted includes nest at
// most eight levels below depth 0. Returns false on any bad or unresolved directive; out
// then holds a partial text.
bool expandIncludes (std::string& out, const char* text, std::size_t length, Finder finder,
                     const std::vector<Prologue>& prologues, unsigned depth);

// The expanded source of a path, or an empty string on any failure.
std::string load (std::string_view path, const std::vector<Prologue>& prologues);
} // namespace tonewell::shaders

namespace tonewell
{
// A copy of text with every occurrence of from replaced by to; an empty from changes nothing.
std::string replaceAll (std::string_view text, std::string_view from, std::string_view to);
} // namespace tonewell
