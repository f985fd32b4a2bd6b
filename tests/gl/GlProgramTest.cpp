// Program building against a real context (llvmpipe under xvfb-run): errors come back as
// texts, a good program draws, and the renderer is described.
#include "gl/GlProgram.h"
#include "gl/PixelImage.h"
#include "shaders/ShaderLoader.h"

#include "GlHarness.h"

#include <gtest/gtest.h>

using namespace tonewell;
using namespace juce::gl;

namespace
{
// aPos is the single attribute here, and the drawing test below expects it at location 0 without
// asking for that in the binding list.
const std::string vertex150 = "#version 150\nin vec2 aPos;\nvoid main() { gl_Position = vec4 (aPos, 0.0, 1.0); }\n";
const std::string fragment150 = "#version 150\nout vec4 colour;\nvoid main() { colour = vec4 (0.1, 0.8, 0.3, 1.0); }\n";

// GTEST_SKIP returns from the function it stands in, so the macro belongs in the test body itself,
// after the harness is built and before the first GL call. The caller's semicolon ends the
// streamed message.
#define SKIP_WITHOUT_GL(harness) \
    if (! (harness).failure().empty()) GTEST_SKIP() << "no OpenGL here: " << (harness).failure()
} // namespace

TEST (GlProgram, DescribesTheRendererOfTheCurrentContext)
{
    test::GlHarness harness (4, 4);
    SKIP_WITHOUT_GL (harness);

    const auto description = gl::describeRenderer();
    juce::StringArray parts;
    parts.addTokens (description, " / ", "");
    EXPECT_GE (parts.size(), 3) << description;
}

TEST (GlProgram, ABadShaderGivesItsStageAndLogAndNoProgram)
{
    test::GlHarness harness (4, 4);
    SKIP_WITHOUT_GL (harness);

    std::string error;
    EXPECT_EQ (gl::linkProgram (vertex150, "#version 150\nvoid main() { undefined_thing = 1; }\n", error, {}), 0u);
    // rfind with position 0 can match at the very start alone, so this is a starts-with test. The
    // size check after it makes sure a log follows the stage name.
    EXPECT_EQ (error.rfind ("fragment: ", 0), 0u) << error;
    EXPECT_GT (error.size(), std::string ("fragment: ").size());

    // Emptied between builds, so each check reads the text of its own build and not what the
    // previous one left.
    error.clear();
    EXPECT_EQ (gl::linkProgram ("#version 150\nnot glsl\n", fragment150, error, {}), 0u);
    EXPECT_EQ (error.rfind ("vertex: ", 0), 0u) << error;

    // Both stages compile but do not link: they disagree on the type of what they share.
    error.clear();
    const std::string vertexOut = "#version 150\nin vec2 aPos;\nout vec2 shared;\n"
                                  "void main() { shared = aPos; gl_Position = vec4 (aPos, 0.0, 1.0); }\n";
    const std::string fragmentIn = "#version 150\nin vec3 shared;\nout vec4 c;\nvoid main() { c = vec4 (shared, 1.0); }\n";
    EXPECT_EQ (gl::linkProgram (vertexOut, fragmentIn, error, {}), 0u);
    EXPECT_EQ (error.rfind ("link: ", 0), 0u) << error;
    // GL holds an error until it is read, so this one call covers all three failed builds: none
    // may leave an error behind.
    EXPECT_EQ (glGetError(), (GLenum) GL_NO_ERROR);
}

TEST (GlProgram, AGoodProgramDrawsAndReadsBackAsAnImage)
{
    test::GlHarness harness (8, 6);
    SKIP_WITHOUT_GL (harness);

    std::string error;
    // The binding names an attribute the shader does not have. GL accepts that, so the link must
    // still succeed, with aPos at 0 although the list does not mention it.
    const GLuint program = gl::linkProgram (vertex150, fragment150, error, { { "unused", 3 } });
    ASSERT_NE (program, 0u) << error;
    EXPECT_EQ (glGetAttribLocation (program, "aPos"), 0);

    harness.bind();
    glClearColor (0, 0, 0, 1);
    glClear (GL_COLOR_BUFFER_BIT);
    harness.drawQuad (program);
    const auto image = gl::imageFromPixels (harness.readPixels(), harness.width(), harness.height());
    ASSERT_EQ (image.getWidth(), 8);
    // 0.1, 0.8 and 0.3 of 255 are 25.5, 204 and 76.5, expected as 26, 204 and 76, or 1a, cc and
    // 4c. Three different values also show a swapped channel.
    EXPECT_EQ (image.getPixelAt (3, 2).getARGB(), 0xff1acc4cu);
    glDeleteProgram (program);
}

TEST (GlProgram, TheSkyVertexSourceCompilesInBothDialects)
{
    // The Mossden sky is written in GLSL 1.10; a core context takes it converted to 1.50.
    const auto source = shaders::load ("mossden/sky.vert", {});
    // Checked before the harness exists, so a missing shader fails the test even on a machine that
    // would skip the rest.
    ASSERT_FALSE (source.empty());
    // GLSL wants the version line ahead of all other code. In a 1.50 vertex stage an attribute is
    // an in and a varying is an out.
    const std::string converted = "#version 150\n" + replaceAll (replaceAll (source, "attribute", "in"), "varying", "out");

    test::GlHarness harness (4, 4);
    SKIP_WITHOUT_GL (harness);
    std::string error;
    // fragment150 reads none of the sky's outputs; an output left unread is no link error.
    const GLuint program = gl::linkProgram (converted, fragment150, error, { { "position", 0 } });
    EXPECT_NE (program, 0u) << error;
    glDeleteProgram (program);
}
