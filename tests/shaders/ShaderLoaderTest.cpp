// The shader table and loader: one list gives paths and resources in the same order, and
// include expansion follows its line rules, fails whole, and cannot loop.
#include "shaders/ShaderLoader.h"
#include "shaders/ShaderPaths.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using namespace tonewell;

namespace
{
// A small source tree for the include rules, served by a plain function as the loader's
// own finder is.
const std::map<std::string, std::string, std::less<>>& tree()
{
    static const std::map<std::string, std::string, std::less<>> sources {
        { "a.glsl", "float a;\n" },
        { "b.glsl", "#include \"a.glsl\"\nfloat b;\n" },
        { "self.glsl", "x\n#include \"self.glsl\"\n" },
        { "empty.glsl", "" },
    };
    return sources;
}

shaders::Source fromTree (std::string_view path)
{
    const auto found = tree().find (path);
    if (found == tree().end())
        return {};
    return { found->second.data(), (int) found->second.size() };
}

struct Expansion
{
    bool ok;
    std::string text;
};

Expansion expand (const std::string& text, const std::vector<shaders::Prologue>& prologues = {},
                  shaders::Finder finder = &fromTree)
{
    std::string out;
    const bool ok = shaders::expandIncludes (out, text.data(), text.size(), finder, prologues, 0);
    return { ok, out };
}
} // namespace

TEST (ShaderTable, HoldsEveryPathInTableOrderWithUniqueEntries)
{
    EXPECT_EQ (shaders::sourcePaths.front(), "mossden/sky.frag");
    EXPECT_EQ (shaders::sourcePaths[2], "common/dss.glsl");
    EXPECT_EQ (shaders::sourcePaths[45], "plains/dust.frag");
    EXPECT_EQ (shaders::sourcePaths.back(), "walker/spore.vert");

    std::set<std::string_view> distinct (shaders::sourcePaths.begin(), shaders::sourcePaths.end());
    EXPECT_EQ (distinct.size(), shaders::sourcePaths.size());
}

TEST (ShaderTable, FindsWrittenSourcesByExactPathOnly)
{
    const auto sky = shaders::find ("mossden/sky.vert");
    ASSERT_NE (sky.data, nullptr);
    EXPECT_NE (std::string (sky.data, (size_t) sky.size).find ("attribute vec2 position;"), std::string::npos);

    for (const char* path : { "Mossden/sky.vert", "mossden/SKY.vert", "io/common.glsl" /* listed, not written */,
                              "ice/sky.vert" /* not listed */, "sky.vert", "" })
    {
        const auto none = shaders::find (path);
        EXPECT_EQ (none.data, nullptr) << path;
        EXPECT_EQ (none.size, 0) << path;
        EXPECT_TRUE (shaders::load (path, {}).empty()) << path;
    }

    EXPECT_EQ (shaders::load ("mossden/sky.vert", {}), std::string (sky.data, (size_t) sky.size));
}

TEST (ShaderIncludes, ExpandLineByLine)
{
    const std::vector<shaders::Prologue> precision { { "precision", "" }, { "world", "#define W 1\n" } };

    struct Case { const char* text; bool ok; const char* result; };
    const Case cases[] = {
        { "void main();\n", true, "void main();\n" },
        { "#include <precision>\nfloat x;\n", true, "float x;\n" },               // vanishes with its newline
        { "#include <world>\nfloat x;\n", true, "#define W 1\nfloat x;\n" },       // prologue text as is
        { "#include \"b.glsl\"\n", true, "float a;\nfloat b;\n" },                  // nested quoted includes
        { "float x;\n#include \"a.glsl\"", true, "float x;\nfloat a;\n" },          // last line without LF
        { "#includeX \"a.glsl\"\n", true, "#includeX \"a.glsl\"\n" },               // not a directive
        { "#include\"a.glsl\"\n", true, "#include\"a.glsl\"\n" },                   // no space: copied
        { "  #include \"a.glsl\"\n", true, "  #include \"a.glsl\"\n" },             // not at line start
        { "#include <x>\n", false, "" },                                            // shorter than 12
        { "#include \"a.glsl\n", false, "" },                                       // unclosed name
        { "#include <a.glsl\"\n", false, "" },                                      // mismatched brackets
        { "#include [a.glsl]\n", false, "" },                                       // other opener
        { "#include <nowhere>\n", false, "" },                                      // unknown prologue
        { "#include \"nowhere.glsl\"\n", false, "" },                               // not found
        { "#include \"empty.glsl\"\n", false, "" },                                 // empty source
        { "#include \"self.glsl\"\n", false, "" },                                  // stops at depth 8
    };
    for (const auto& c : cases)
    {
        const auto e = expand (c.text, precision);
        EXPECT_EQ (e.ok, c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ (e.text, c.result) << c.text;
        }
    }

    EXPECT_FALSE (expand ("#include \"a.glsl\"\n", {}, nullptr).ok);
    EXPECT_TRUE (expand ("#include <precision>\n", precision, nullptr).ok);
}

TEST (ShaderIncludes, NestEightLevelsBelowTheTopAndNoMore)
{
    // Level k includes level k + 1; the chain ends in plain text.
    static std::map<std::string, std::string, std::less<>> chain;
    for (int k = 0; k < 10; ++k)
        chain["l" + std::to_string (k)] = "#include \"l" + std::to_string (k + 1) + "\"\n";
    chain["l10"] = "end\n";
    const shaders::Finder finder = [] (std::string_view path) -> shaders::Source
    {
        const auto found = chain.find (path);
        return found == chain.end() ? shaders::Source {} : shaders::Source { found->second.data(), (int) found->second.size() };
    };

    // Level k is expanded at depth k - 2 when the top text includes l2, so the include of
    // l10 is met at depth 8 and fails; from l3 it is met at depth 7 and followed.
    EXPECT_FALSE (expand ("#include \"l2\"\n", {}, finder).ok);
    const auto deep = expand ("#include \"l3\"\n", {}, finder);
    EXPECT_TRUE (deep.ok);
    EXPECT_EQ (deep.text, "end\n");
}

TEST (ReplaceAll, ReplacesEveryOccurrenceAndNothingElse)
{
    EXPECT_EQ (replaceAll ("varying vec2 a; varying float b;", "varying", "out"), "out vec2 a; out float b;");
    EXPECT_EQ (replaceAll ("abc", "", "x"), "abc");
    EXPECT_EQ (replaceAll ("aaa", "aa", "b"), "ba");
    EXPECT_EQ (replaceAll ("", "a", "b"), "");
    EXPECT_EQ (replaceAll ("gl_FragColor", "gl_FragColor", "fragColor"), "fragColor");
}
