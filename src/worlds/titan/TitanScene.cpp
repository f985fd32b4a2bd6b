/*
 * Draws the titan view with OpenGL into its own texture and then blits that to the caller's
 * framebuffer. build links the programs and makes the textures, buffers and queries; until it
 * succeeds, render returns at once. Each draw first renders a small horizon profile, which the
 * scene pass then samples, and blends buoys, spray, drizzle, glass and glass marks over the
 * result. World positions are sent relative to the craft or folded to fractions in double
 * precision, since the uniforms are floats. release sets the names back to zero so that build can
 * start again.
 */
#include "worlds/titan/TitanScene.h"

#include "gl/CurrentContext.h"
#include "gl/GlProgram.h"
#include "gl/IndexVao.h"
#include "gl/SceneTarget.h"
#include "worlds/titan/TitanPrologues.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

namespace tonewell::copperwren
{
using namespace juce::gl;

namespace
{
constexpr double pi = 3.141592653589793;
constexpr double tanY = CapsuleGlass::tanY;
// Sent as uShear, while the glass prologue prints CapsuleGlass::shear as SHR, so the two values
// must agree.
constexpr double shear = 0.1;
// The column count is also printed as COLS_F by TitanPrologues::profile and must change with it.
constexpr int profileColumns = 1024, profileRows = 6;
constexpr int indexCount = 65536;
// Six vertices a drop with five floats each: 180 x 6 x 5 is 5400 floats. Trails take six floats a
// vertex, so 900 x 6 x 6 is 32400.
constexpr int dropFloats = CapsuleGlass::maxDrops * 6 * 5;
constexpr int trailFloats = CapsuleGlass::maxTrails * 6 * 6;

struct V3
{
    double x, y, z;
};

double fract (double v)
{
    // Floor rather than truncation keeps the result in 0 to 1 for negative positions as well:
    // -0.25 gives 0.75.
    return v - std::floor (v);
}

double smooth01 (double a)
{
    // Clamping first holds the ends at 0 and 1, which lets the callers multiply a rise by a fall.
    // The slope is zero at both ends; 0.25 gives 0.15625.
    a = std::clamp (a, 0.0, 1.0);
    return a * a * (3.0 - 2.0 * a);
}

struct Camera
{
    V3 f, r, u;
};

// Returns forward, right and up as perpendicular unit vectors from heading, pitch and roll in
// radians. With all three at zero they are (0, 0, -1), (1, 0, 0) and (0, 1, 0). Heading turns
// forward from -z towards +x, positive pitch raises it, and positive roll lifts the right vector.
Camera cameraFor (double h, double p, double r)
{
    const double sh = std::sin (h), ch = std::cos (h), sp = std::sin (p), cp = std::cos (p), sr = std::sin (r),
                 cr = std::cos (r);
    return { { sh * cp, sp, -ch * cp },
             { ch * cr - sh * sp * sr, cp * sr, sh * cr + ch * sp * sr },
             { -sh * sp * cr - ch * sr, cp * cr, ch * sp * cr - sh * sr } };
}

// Uses the same sense as the heading, azimuth 0 being -z and 90 degrees +x, so sky directions and
// camera vectors share one frame.
V3 skyDirection (double azimuthDegrees, double elevationDegrees)
{
    const double a = azimuthDegrees * pi / 180.0, e = elevationDegrees * pi / 180.0;
    return { std::sin (a) * std::cos (e), std::sin (e), -std::cos (a) * std::cos (e) };
}

// Uniform setters that skip names a program does not declare.
struct Uniforms
{
    GLuint program;

    // An undeclared name gives location -1, which glUniform calls ignore. The setters write to the
    // program in use, so glUseProgram must come before them.
    GLint at (const char* name) const { return glGetUniformLocation (program, name); }
    void i1 (const char* name, int v) const { glUniform1i (at (name), v); }
    void f1 (const char* name, double v) const { glUniform1f (at (name), (float) v); }
    void f2 (const char* name, double a, double b) const { glUniform2f (at (name), (float) a, (float) b); }
    void f3 (const char* name, const V3& v) const { glUniform3f (at (name), (float) v.x, (float) v.y, (float) v.z); }
    void f3 (const char* name, const TitanPrologues::Colour& c) const
    {
        glUniform3f (at (name), (float) c.r, (float) c.g, (float) c.b);
    }
    void f4 (const char* name, double a, double b, double c, double d) const
    {
        glUniform4f (at (name), (float) a, (float) b, (float) c, (float) d);
    }
};

// One storm flicker: three strokes at fixed delays, the third only in some intervals.
double flickerAt (double e, bool third)
{
    // A bell that is 1 at time c and falls to 1/e at a distance w from it.
    const auto g = [e] (double c, double w) { return std::exp (-((e - c) / w) * ((e - c) / w)); };
    return g (0.03, 0.04) + 0.75 * g (0.15, 0.05) + (third ? 0.55 * g (0.34, 0.07) : 0.0);
}

// Mixes an interval or hit number once; flickerHash then draws several unlike values in 0 to 1
// from it, one for each tag. The same number gives the same values every frame, so a flash stays
// in place while it flickers.
uint32_t flickerSeed (int k)
{
    uint32_t e = ((uint32_t) k ^ 0x9E3779B9u) * 0x85EBCA6Bu;
    return e ^ (e >> 13);
}

double flickerHash (uint32_t e, uint32_t tag)
{
    uint32_t v = (e ^ tag) * 0xC2B2AE35u;
    v ^= v >> 16;
    return v / 4294967296.0;
}

double nowMs()
{
    // A steady clock does not jump when the system time is set; only differences between two
    // readings mean anything.
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool softwareRasteriser()
{
    // The renderer string is null when GL cannot answer, which counts as hardware here. The two
    // names belong to Mesa's software rasterisers.
    const auto* renderer = reinterpret_cast<const char*> (glGetString (GL_RENDERER));
    if (renderer == nullptr)
        return false;
    const std::string name (renderer);
    return name.find ("llvmpipe") != std::string::npos || name.find ("softpipe") != std::string::npos;
}

template <typename Delete>
void drop (unsigned& name, Delete del)
{
    // Fits the GL delete calls that take a count and a pointer. Zeroing the name makes a repeated
    // call do nothing and lets holdsNothing see that it is gone.
    if (name != 0)
        del (1, &name);
    name = 0;
}
} // namespace

TitanScene::TitanScene (TitanWorld& w, shaders::Finder f) : world (w), finder (f)
{
}

// Deletes none of the GL names held as plain numbers, so release must run first, while the context
// is still current.
TitanScene::~TitanScene() = default;

std::string TitanScene::loadShader (const char* path, const std::vector<shaders::Prologue>& prologues, bool& ok) const
{
    const auto source = finder (path);
    // GLSL wants the version directive before any other code, so it goes in ahead of the expanded
    // source. ok turns false for a missing or empty source or a failed include; the text is
    // returned either way.
    std::string text = "#version 150\n";
    ok = source.data != nullptr && source.size > 0
         && shaders::expandIncludes (text, source.data, (std::size_t) source.size, finder, prologues, 0);
    return text;
}

bool TitanScene::compile (Program which, const char* vertexPath, const std::vector<shaders::Prologue>& vertexPrologues,
                          const char* fragmentPath, const std::vector<shaders::Prologue>& fragmentPrologues)
{
    // Indexed by Program, so the names must stay in the order of that enumeration.
    static const char* const names[] = { "profile", "scene", "buoy", "spray", "drizzle", "glass", "glass drop", "glass trail" };
    bool vertexOk = false, fragmentOk = false;
    const auto vertex = loadShader (vertexPath, vertexPrologues, vertexOk);
    const auto fragment = loadShader (fragmentPath, fragmentPrologues, fragmentOk);
    std::string log;
    if (! vertexOk)
        log = std::string ("vertex: ") + vertexPath + " is missing, empty or includes what does not exist";
    else if (! fragmentOk)
        log = std::string ("fragment: ") + fragmentPath + " is missing, empty or includes what does not exist";
    else
        programs[(size_t) which] = gl::linkProgram (vertex, fragment, log, {});
    // The slot decides the outcome. When a source fails to load nothing is written to it, so it
    // must hold 0 on entry, as release leaves it, for the failure to be reported.
    if (programs[(size_t) which] != 0)
        return true;
    failure = std::string ("the ") + names[which] + " shader did not build \xe2\x80\x94 " + log;
    return false;
}

bool TitanScene::build()
{
    failure.clear();
    if (! gl::contextIsCurrent())
    {
        failure = "no GL context was current to build it in";
        return false;
    }
    // Has to come before the prologues and makeTextures: the ripple block divides by the built
    // texture's RMS, and the uploads read the noise and ripple bytes.
    world.build();

    const std::vector<shaders::Prologue> none;
    const std::vector<shaders::Prologue> worldOnly { { "world", TitanPrologues::world() } };
    const std::vector<shaders::Prologue> profileSet { { "world", TitanPrologues::world() },
                                                      { "profile", TitanPrologues::profile() } };
    const std::vector<shaders::Prologue> sceneSet { { "world", TitanPrologues::world() },
                                                    { "scene", TitanPrologues::scene() },
                                                    { "ripples", TitanPrologues::ripples (world.textures.rippleRms) } };
    const std::vector<shaders::Prologue> drizzleSet { { "drizzle", TitanPrologues::drizzle() } };
    const std::vector<shaders::Prologue> glassSet { { "glass", TitanPrologues::glass() } };

    // The chain stops at the first program that fails, so the failure text names that one.
    // full.vert serves the three full-view passes, and capsule.frag both spray and drizzle.
    const bool built = compile (profile, "titan/full.vert", none, "titan/profile.frag", profileSet)
                       && compile (scene, "titan/full.vert", none, "titan/scene.frag", sceneSet)
                       && compile (buoy, "titan/buoy.vert", worldOnly, "titan/buoy.frag", worldOnly)
                       && compile (spray, "titan/spray.vert", worldOnly, "titan/capsule.frag", worldOnly)
                       && compile (drizzle, "titan/drizzle.vert", drizzleSet, "titan/capsule.frag", worldOnly)
                       && compile (glass, "titan/full.vert", none, "titan/glass.frag", glassSet)
                       && compile (glassDrop, "titan/glass-drop.vert", none, "titan/glass-drop.frag", none)
                       && compile (glassTrail, "titan/glass-trail.vert", none, "titan/glass-trail.frag", none);
    if (! built)
    {
        // Programs linked before the failing one are released too, so a failed build leaves no GL
        // objects behind. The reason is copied first and put back afterwards.
        const auto reason = failure;
        release();
        failure = reason;
        return false;
    }

    // The glass buffers look up attribute locations in the linked programs, so all of this follows
    // the compile chain.
    makeTextures();
    makeProfileTarget();
    indexVao = gl::makeIndexVao (indexBuffer, indexCount);
    makeGlassBuffers();
    makeQueries();
    // Errors raised during setup are used up here, so that they do not surface in someone else's
    // later check.
    while (glGetError() != GL_NO_ERROR) {}
    return true;
}

void TitanScene::makeTextures()
{
    glPixelStorei (GL_UNPACK_ALIGNMENT, 1);
    // The bytes must hold size x size RGBA texels. Mipmaps are made after level 0 is filled, since
    // the minifying filter reads them. Repeat wrapping is what allows draw to send only the
    // fractional part of a texture position.
    const auto upload = [] (unsigned& name, const std::vector<uint8_t>& bytes) {
        glGenTextures (1, &name);
        glBindTexture (GL_TEXTURE_2D, name);
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA8, TitanTextures::size, TitanTextures::size, 0, GL_RGBA,
                      GL_UNSIGNED_BYTE, bytes.data());
        glGenerateMipmap (GL_TEXTURE_2D);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    };
    upload (noiseTex, world.textures.noise);
    // Uploaded last so that it is still the bound texture when the anisotropy is set below.
    upload (rippleTex, world.textures.ripple);
    // Old errors are cleared first, so the check after the query tells only whether the anisotropy
    // limit is known. If it is not, most stays 0 and one plain probe is used.
    while (glGetError() != GL_NO_ERROR) {}
    GLfloat most = 0.0f;
    glGetFloatv (GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
    rippleProbes = 1;
    if (glGetError() == GL_NO_ERROR && most >= 1.0f)
    {
        // A software rasteriser filters anisotropically over the whole footprint, however
        // long: near the horizon that is most of the texture per lookup, seconds a frame.
        // There the scene shader takes the four probes along the footprint itself.
        if (softwareRasteriser())
            rippleProbes = 4;
        else
            glTexParameterf (GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min (most, 4.0f));
    }
    while (glGetError() != GL_NO_ERROR) {}
    glBindTexture (GL_TEXTURE_2D, 0);
}

void TitanScene::makeProfileTarget()
{
    glGenTextures (1, &profileTex);
    glBindTexture (GL_TEXTURE_2D, profileTex);
    // Allocated without data, so its texels are undefined until the clear below or the first
    // profile pass.
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA8, profileColumns, profileRows, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl::SceneTarget::filterLinearClamped();
    glBindTexture (GL_TEXTURE_2D, 0);
    glGenFramebuffers (1, &profileFbo);
    glBindFramebuffer (GL_FRAMEBUFFER, profileFbo);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, profileTex, 0);
    if (glCheckFramebufferStatus (GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
    {
        // glClear obeys the scissor box and the colour mask. Both are opened for the clear and
        // then put back together with the clear colour, so the host's state survives.
        GLfloat clearColour[4];
        GLboolean colourMask[4], depthMask, scissor = glIsEnabled (GL_SCISSOR_TEST);
        glGetFloatv (GL_COLOR_CLEAR_VALUE, clearColour);
        glGetBooleanv (GL_COLOR_WRITEMASK, colourMask);
        glGetBooleanv (GL_DEPTH_WRITEMASK, &depthMask);
        glDisable (GL_SCISSOR_TEST);
        glColorMask (GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor (0, 0, 0, 0);
        glClear (GL_COLOR_BUFFER_BIT);
        glClearColor (clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
        glColorMask (colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
        glDepthMask (depthMask);
        if (scissor)
            glEnable (GL_SCISSOR_TEST);
    }
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
}

void TitanScene::makeGlassBuffers()
{
    struct Attribute
    {
        const char* name;
        int size, offset;
    };
    const auto make = [] (unsigned& vao, unsigned& vbo, std::vector<float>& staging, int floats, GLuint program,
                          std::initializer_list<Attribute> attributes, int stride) {
        // Both the staging vector and the GL buffer get their full capacity once; later frames
        // overwrite only the part in use and never reallocate.
        staging.assign ((size_t) floats, 0.0f);
        glGenVertexArrays (1, &vao);
        glBindVertexArray (vao);
        glGenBuffers (1, &vbo);
        // The buffer must be bound before the attribute pointers are set, because the vertex array
        // records whichever buffer is bound at that moment.
        glBindBuffer (GL_ARRAY_BUFFER, vbo);
        glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) (floats * sizeof (float)), nullptr, GL_DYNAMIC_DRAW);
        for (const auto& a : attributes)
        {
            const GLint location = glGetAttribLocation (program, a.name);
            // The linker may drop an attribute that the shader does not use, which gives a
            // negative location; that attribute is skipped.
            if (location < 0)
                continue;
            glEnableVertexAttribArray ((GLuint) location);
            glVertexAttribPointer ((GLuint) location, a.size, GL_FLOAT, GL_FALSE, stride,
                                   reinterpret_cast<const void*> ((size_t) a.offset));
        }
    };
    // Offsets and strides are in bytes and mirror the arrays filled in fillDrops and fillTrails:
    // four floats and one make 20 bytes, four and two make 24.
    make (dropVao, dropVbo, dropStaging, dropFloats, programs[glassDrop], { { "aDrop", 4, 0 }, { "aDropA", 1, 16 } }, 20);
    make (trailVao, trailVbo, trailStaging, trailFloats, programs[glassTrail], { { "aSeg", 4, 0 }, { "aW", 2, 16 } }, 24);
    glBindVertexArray (0);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    while (glGetError() != GL_NO_ERROR) {}
}

void TitanScene::makeQueries()
{
    if (glGetQueryObjectui64v != nullptr)
        while (glGetError() != GL_NO_ERROR) {}
    timer.probe();
}

void TitanScene::release()
{
    // A second call deletes nothing, as each name is already 0. A GL object added to this class
    // needs a line here and an entry in holdsNothing.
    drop (dropVbo, glDeleteBuffers);
    drop (trailVbo, glDeleteBuffers);
    drop (indexVao, glDeleteVertexArrays);
    drop (indexBuffer, glDeleteBuffers);
    drop (dropVao, glDeleteVertexArrays);
    drop (trailVao, glDeleteVertexArrays);
    drop (noiseTex, glDeleteTextures);
    drop (rippleTex, glDeleteTextures);
    drop (profileTex, glDeleteTextures);
    drop (profileFbo, glDeleteFramebuffers);
    drop (targetTex, glDeleteTextures);
    drop (targetFbo, glDeleteFramebuffers);
    targetWidth = targetHeight = 0;
    timer.release();
    for (auto& p : programs)
    {
        // glDeleteProgram takes a single name rather than a count and pointer, so the drop helper
        // does not fit.
        if (p != 0)
            glDeleteProgram (p);
        p = 0;
    }
}

bool TitanScene::holdsNothing() const
{
    // Covers GL objects only; the staging vectors keep their memory after release.
    const unsigned names[] = { noiseTex, rippleTex, profileTex, profileFbo, indexVao, indexBuffer, dropVao, dropVbo,
                               trailVao, trailVbo, targetFbo, targetTex };
    return std::all_of (std::begin (names), std::end (names), [] (unsigned n) { return n == 0; }) && ! timer.holdsQueries()
           && std::all_of (programs.begin(), programs.end(), [] (unsigned n) { return n == 0; });
}

bool TitanScene::sizeTarget (int iw, int ih)
{
    const bool fresh = targetFbo == 0;
    if (fresh)
    {
        glGenFramebuffers (1, &targetFbo);
        glGenTextures (1, &targetTex);
    }
    // Storage is redone only for a new target or a changed size, so a steady window costs nothing
    // here.
    if (! fresh && iw == targetWidth && ih == targetHeight)
        return true;
    glBindTexture (GL_TEXTURE_2D, targetTex);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA8, iw, ih, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, which this texture lacks, so a plain linear
    // filter is set.
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture (GL_TEXTURE_2D, 0);
    glBindFramebuffer (GL_FRAMEBUFFER, targetFbo);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetTex, 0);
    targetWidth = iw;
    targetHeight = ih;
    if (glCheckFramebufferStatus (GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return false;
    GLfloat clearColour[4], clearDepth;
    // Fresh storage is undefined and is cleared to transparent black. The scissor test and write
    // masks would limit the clear, so they are opened for it and restored with the clear values.
    GLboolean colourMask[4], depthMask, scissor = glIsEnabled (GL_SCISSOR_TEST);
    glGetFloatv (GL_COLOR_CLEAR_VALUE, clearColour);
    glGetFloatv (GL_DEPTH_CLEAR_VALUE, &clearDepth);
    glGetBooleanv (GL_COLOR_WRITEMASK, colourMask);
    glGetBooleanv (GL_DEPTH_WRITEMASK, &depthMask);
    glClearColor (0, 0, 0, 0);
    glClearDepth (1.0);
    glColorMask (GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask (GL_TRUE);
    glDisable (GL_SCISSOR_TEST);
    glClear (GL_COLOR_BUFFER_BIT);
    glClearColor (clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    glClearDepth (clearDepth);
    glColorMask (colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
    glDepthMask (depthMask);
    if (scissor)
        glEnable (GL_SCISSOR_TEST);
    return true;
}

void TitanScene::render (int width, int height, unsigned target, int x, int y, float scale)
{
    if (width <= 0 || height <= 0 || programs[scene] == 0)
        return;
    // The drawn size is the window times scale: 1280 x 720 at 0.5 draws 640 x 360. The floor of 2
    // keeps the height nonzero for the aspect division in draw.
    const int iw = std::max (2, (int) std::nearbyint ((float) width * scale));
    const int ih = std::max (2, (int) std::nearbyint ((float) height * scale));
    sizeTarget (iw, ih);
    glBindFramebuffer (GL_FRAMEBUFFER, targetFbo);

    if (passTiming)
    {
        passTimes.fill (0.0);
        // Waits for earlier GL work to end, so that it is not charged to the first pass.
        glFinish();
        passStart = nowMs();
    }
    const bool timed = timer.begin();
    // The world does not step between repeats, so each draws the same moment; they add load for
    // measuring, and pass times add up over all of them.
    for (int i = 0; i < draws; ++i)
        draw (iw, ih);
    timer.end (timed);

    // The timer has already ended, so the copy to the window counts in blitPass but not in the
    // timed frame.
    gl::SceneTarget::blit (targetFbo, iw, ih, target, x, y, width, height);
    passDone (blitPass);
}

void TitanScene::passDone (Pass pass)
{
    if (! passTiming)
        return;
    // The time since the previous mark goes to this pass. Waiting for the GPU makes it real
    // drawing time but stalls the pipeline, so it happens only while passTiming is on. Passes with
    // nothing to draw still call this, which keeps the marks in step.
    glFinish();
    const double now = nowMs();
    passTimes[(size_t) pass] += now - passStart;
    passStart = now;
}

bool TitanScene::readPixels (std::vector<uint8_t>& rgba, int& width, int& height)
{
    if (targetFbo == 0)
        return false;
    // Reads the scaled internal picture, so the size returned is the target's and not the
    // window's. The outputs stay untouched when there is no target.
    gl::SceneTarget::read (targetFbo, targetWidth, targetHeight, rgba);
    width = targetWidth;
    height = targetHeight;
    return true;
}

bool TitanScene::readProfile (std::vector<uint8_t>& rgba) const
{
    if (profileFbo == 0)
        return false;
    rgba.assign ((size_t) profileColumns * profileRows * 4, 0);
    // Only the read binding changes, and it is restored; the pack alignment stays at 1.
    GLint previous = 0;
    glGetIntegerv (GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer (GL_READ_FRAMEBUFFER, profileFbo);
    glPixelStorei (GL_PACK_ALIGNMENT, 1);
    glReadPixels (0, 0, profileColumns, profileRows, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer (GL_READ_FRAMEBUFFER, (GLuint) previous);
    return true;
}

// Writes the drops to the staging array and returns how many to draw, at most maxDrops. All six
// vertices of a drop hold the same data, so the shader has to tell the corners apart by vertex
// number.
int TitanScene::fillDrops (double aspect)
{
    const double tanX = tanY * aspect;
    const auto& drops = world.glass.drops;
    const int n = std::min ((int) drops.size(), CapsuleGlass::maxDrops);
    for (int i = 0; i < n; ++i)
    {
        const auto& d = drops[(size_t) i];
        const double depth = CapsuleGlass::depth (d.t);
        const double u = CapsuleGlass::viewU (d.s, d.t, aspect), v = CapsuleGlass::viewV (d.t);
        // Half width as a fraction of the view: a radius of 0.005 at depth 0.7 and aspect 4 gives
        // about 0.0025. The height is a difference of two projected points instead, because the
        // tilted glass foreshortens along t.
        const double du = d.radius / (depth * tanX) * 0.5;
        const double dv = CapsuleGlass::viewV (d.t + d.radius) - v;
        // The last value fades a new drop in: age 0.06 gives 0.5, and from 0.12 on it stays at 1.
        const float vertex[5] = { (float) u, (float) v, (float) std::fabs (du), (float) std::fabs (dv),
                                  (float) std::min (d.age / 0.12, 1.0) };
        for (int k = 0; k < 6; ++k)
            std::copy (vertex, vertex + 5, dropStaging.begin() + (ptrdiff_t) ((i * 6 + k) * 5));
    }
    return n;
}

int TitanScene::fillTrails (double aspect)
{
    const auto& trails = world.glass.trails;
    const int n = std::min ((int) trails.size(), CapsuleGlass::maxTrails);
    for (int i = 0; i < n; ++i)
    {
        const auto& r = trails[(size_t) i];
        // Both ends are projected, but the width uses the depth at the first end alone. The last
        // value falls from 1 at birth to 0 at age 3.5, passing 0.5 at 1.75, and is not clamped
        // here.
        const float vertex[6] = { (float) CapsuleGlass::viewU (r.s0, r.t0, aspect), (float) CapsuleGlass::viewV (r.t0),
                                  (float) CapsuleGlass::viewU (r.s1, r.t1, aspect), (float) CapsuleGlass::viewV (r.t1),
                                  (float) (r.width / (2.0 * tanY * CapsuleGlass::depth (r.t0))),
                                  (float) (1.0 - (world.t - r.birth) / 3.5) };
        for (int k = 0; k < 6; ++k)
            std::copy (vertex, vertex + 6, trailStaging.begin() + (ptrdiff_t) ((i * 6 + k) * 6));
    }
    return n;
}

// Renders one complete picture of the world's present state. The profile goes to its own
// framebuffer first, because the scene pass reads it; the other passes share targetFbo, which must
// already be sized to iw x ih.
void TitanScene::draw (int iw, int ih)
{
    const auto& w = world;
    const double h = w.heading, t = w.t, aspect = (double) iw / ih, tanX = tanY * aspect;
    const auto cam = cameraFor (h, w.pitch, w.roll);
    // Right and forward from the heading alone, without pitch or roll.
    const V3 hr { std::cos (h), 0.0, std::sin (h) }, hf { std::sin (h), 0.0, -std::cos (h) };
    const auto& colours = TitanPrologues::colours();

    // Timed sky events.
    auto& world_ = world;
    // at() updates the interval a clock keeps, so the clocks need the non-const reference and not
    // w.
    const auto planet = world_.planetClock.at (t);
    // For an interval of 100, m is 12 and hold 21: visibility rises from 0.62 at 12 to 1 at 16.5,
    // stays there until 37.5 and is back at 0.62 by 42.5.
    const double m = 0.12 * planet.length, hold = 0.18 * planet.length + 3.0;
    const double satVis = 0.62 + 0.38 * smooth01 ((planet.elapsed - m) / 4.5) * (1.0 - smooth01 ((planet.elapsed - m - 4.5 - hold) / 5.0));
    const auto eruption = world_.eruptionClock.at (t);
    // Timed back from the interval's end: with length 100 it rises from 70 to 75 and fades from 82
    // to 98. It is therefore at 0 again before the next interval starts.
    const double erupt = smooth01 ((eruption.elapsed - (eruption.length - 30.0)) / 5.0)
                         * (1.0 - smooth01 ((eruption.elapsed - (eruption.length - 18.0)) / 16.0));
    const auto lightning = world_.lightningClock.at (t);
    const uint32_t le = flickerSeed (lightning.index);
    const double hb = flickerHash (le, 0x0B), hc = flickerHash (le, 0x0C), hd = flickerHash (le, 0x0D), he = flickerHash (le, 0x0E);
    double flash = flickerAt (lightning.elapsed, hd > 0.5) * (0.6 + 0.4 * he);
    // The place lies within -0.10 to 0.12 across and 0.03 to 0.08 up.
    double flashX = (hb - 0.5) * 0.22 + 0.01, flashY = hc * 0.05 + 0.03;
    // The same hash sets strength and bolt, so bolts go with the weaker half of these flashes,
    // factors 0.6 to 0.8.
    bool bolt = he < 0.5;
    const double sinceHit = t - w.lastHit;
    // By 0.6 the last stroke has faded to almost nothing, so the cut does not show. Seeding with
    // the hit count holds the place through one hit and moves it for the next. The weather's flash
    // gives way only when the hit's is at least as bright.
    if (sinceHit >= 0.0 && sinceHit <= 0.6)
    {
        const uint32_t ae = flickerSeed (w.hits);
        const double attackFlash = flickerAt (sinceHit, true);
        if (attackFlash >= flash)
        {
            flash = attackFlash;
            flashX = (flickerHash (ae, 0x15) - 0.5) * 0.22 + 0.01;
            flashY = flickerHash (ae, 0x16) * 0.05 + 0.03;
            bolt = true;
        }
    }
    const auto shadow = world_.shadowClock.at (t);
    // During the first unit of each interval the shadow crosses from -1.5 to 1.5. Its strength is
    // 0 at both ends and 0.1 halfway, so it neither appears nor vanishes abruptly.
    const double shadowPlace = shadow.elapsed <= 1.0 ? 3.0 * shadow.elapsed - 1.5 : 0.0;
    const double shadowStrength = shadow.elapsed <= 1.0 ? 0.1 * std::sin (pi * shadow.elapsed) : 0.0;

    // Offered to the passes up to the glass; a program that declares only some of these names
    // ignores the rest.
    const auto shared = [&] (const Uniforms& u) {
        u.f3 ("uCamR", cam.r);
        u.f3 ("uCamU", cam.u);
        u.f3 ("uCamF", cam.f);
        u.f3 ("uHR", hr);
        u.f3 ("uHF", hf);
        u.f2 ("uTan", tanX, tanY);
        u.f2 ("uRes", iw, ih);
        u.f1 ("uShear", shear);
        u.f1 ("uCamY", w.camY);
        u.f1 ("uTime", t);
        u.f1 ("uExposure", 1.0);
    };

    glDisable (GL_DEPTH_TEST);
    glDisable (GL_CULL_FACE);
    glDisable (GL_BLEND);
    glBindVertexArray (indexVao);

    // Horizon profile.
    glBindFramebuffer (GL_FRAMEBUFFER, profileFbo);
    glViewport (0, 0, profileColumns, profileRows);
    {
        const Uniforms u { programs[profile] };
        glUseProgram (u.program);
        // The last frame left profileTex on unit 2. It is about to be drawn into, and a texture
        // must not be bound for sampling while it is the render target.
        glActiveTexture (GL_TEXTURE2);
        glBindTexture (GL_TEXTURE_2D, 0);
        glActiveTexture (GL_TEXTURE0);
        glBindTexture (GL_TEXTURE_2D, noiseTex);
        shared (u);
        u.i1 ("uNoise", 0);
        u.f1 ("uTh", tanX);
        // One texture period is 46000 here, so x = 46000 gives the same 0.137 as x = 0. Taking the
        // fraction in double keeps detail that a float would lose far from the origin.
        u.f2 ("uLand0", fract (w.x / 46000.0 + 0.137), fract (w.z / 46000.0 + 0.713));
        u.f2 ("uLand1", fract (w.x / 13000.0 + 0.581), fract (w.z / 13000.0 + 0.269));
        u.f2 ("uLand2", fract (w.x / 5200.0 + 0.333), fract (w.z / 5200.0 + 0.917));
        // Distance along the dune direction in periods of 1700, matching DUNE_N and DUNE_P in the
        // profile prologue.
        u.f1 ("uDuneOff", fract ((0.16918234906699603 * w.x + 0.9855847669095608 * w.z) / 1700.0));
        glDrawArrays (GL_TRIANGLES, 0, 3);
    }
    passDone (profilePass);

    // Sky, shore and sea.
    glBindFramebuffer (GL_FRAMEBUFFER, targetFbo);
    glViewport (0, 0, iw, ih);
    {
        const Uniforms u { programs[scene] };
        glUseProgram (u.program);
        glActiveTexture (GL_TEXTURE0);
        glBindTexture (GL_TEXTURE_2D, noiseTex);
        glActiveTexture (GL_TEXTURE1);
        glBindTexture (GL_TEXTURE_2D, rippleTex);
        glActiveTexture (GL_TEXTURE2);
        glBindTexture (GL_TEXTURE_2D, profileTex);
        // The units filled above must match the sampler numbers set below: noise 0, ripple 1,
        // profile 2.
        glActiveTexture (GL_TEXTURE0);
        shared (u);
        u.i1 ("uNoise", 0);
        u.i1 ("uRipple", 1);
        u.i1 ("uProfile", 2);
        u.i1 ("uRipProbes", rippleProbes);
        const char* const ripNames[] = { "uRip0", "uRip1", "uRip2" };
        for (size_t i = 0; i < 3; ++i)
        {
            const auto& l = TitanPrologues::rippleLayers()[i];
            const double c = std::cos (l.angle), s = std::sin (l.angle);
            // Turns the position into the layer's own axes and slides it by the drift along the
            // first. Layer 0, with length 0.83 and drift 0.2, comes back to the same phase after
            // 4.15 seconds.
            u.f2 (ripNames[i], fract ((c * w.x - s * w.z - l.drift * t) / l.length + l.offsetU),
                  fract ((s * w.x + c * w.z) / l.length + l.offsetV));
        }
        // The ground covered in 0.7 of a sixtieth of a second along the heading: at speed 30 that
        // is 0.35.
        u.f2 ("uMotion", std::sin (h) * w.speed * 0.7 / 60.0, -std::cos (h) * w.speed * 0.7 / 60.0);
        u.f2 ("uFog", fract ((w.x - 0.7 * t) / 900.0 + 0.21), fract ((w.z - 0.25 * t) / 900.0 + 0.64));
        u.f2 ("uCloud", fract ((w.x - 6.0 * t) * 0.35 / 42000.0 + 0.47), fract ((w.z - 1.5 * t) / 42000.0 + 0.05));
        // Oil sheet and both of its noise layers drift together because they share this origin;
        // only their periods, 60, 23 and 19, differ.
        const double ox = w.x - 0.12 * t, oz = w.z - 0.05 * t;
        u.f2 ("uOil", fract (ox / 60.0 + 0.62), fract (oz / 60.0 + 0.31));
        u.f4 ("uOilN", fract (ox / 23.0 + 0.37), fract (oz / 23.0 + 0.81), fract (ox / 19.0 + 0.13), fract (oz / 19.0 + 0.59));
        const V3 sun = skyDirection (26.0, 9.5);
        const double s26 = std::sin (26.0 * pi / 180.0), c26 = std::cos (26.0 * pi / 180.0);
        const double s95 = std::sin (9.5 * pi / 180.0), c95 = std::cos (9.5 * pi / 180.0);
        u.f3 ("uSun", sun);
        // Completes perpendicular axes with uSun from the same 26 and 9.5 degrees, so the angles
        // must change in all these lines together. uSunR is level and points to the left when
        // facing the sun.
        u.f3 ("uSunR", V3 { -c26, 0.0, -s26 });
        u.f3 ("uSunU", V3 { -s26 * s95, c95, c26 * s95 });
        // Written out but equal to skyDirection at azimuth -17 and elevation 6 degrees. The next
        // two vectors are the right and up that belong to it and must be recomputed with it.
        u.f3 ("uSat", V3 { -0.290770, 0.104528, -0.951066 });
        u.f3 ("uSatR", V3 { 0.956305, 0.0, -0.292372 });
        u.f3 ("uSatU", V3 { 0.030561, 0.994522, 0.099961 });
        u.f3 ("uSatL", V3 { 0.5559281781044376, 0.3546655135310804, 0.7517687372465124 });
        u.f3 ("uVolcF", V3 { 0.6156615, 0.0, -0.7880108 });
        u.f3 ("uVolcR", V3 { 0.7880108, 0.0, 0.6156615 });
        // Slope from the camera up to a top 760 high at distance 16000. The 49.71 is the drop of
        // the curved surface over that distance, 16000 squared / (2 x 2574700), with the radius
        // printed as R_T.
        u.f1 ("uVolcTop", (760.0 - w.camY - 49.714529848137644) / 16000.0);
        u.f3 ("uStormF", V3 { -0.54463905, 0.0, -0.83867055 });
        u.f3 ("uStormR", V3 { 0.83867055, 0.0, -0.54463905 });
        u.f3 ("uHorizon", colours.horizon);
        u.f3 ("uZenith", colours.zenith);
        u.f3 ("uGlow", colours.glow);
        u.f3 ("uMist", colours.mist);
        u.f3 ("uLand", colours.land);
        u.f3 ("uBody", colours.body);
        const double mx = w.x / 1500.0, mz = w.z / 1500.0;
        // The cell number goes over as an exact integer and the place inside it as a fraction.
        // Floor keeps the fraction positive: x = -300 gives cell -1 and 0.8.
        glUniform2i (u.at ("uMagicBase"), (GLint) std::floor (mx), (GLint) std::floor (mz));
        u.f2 ("uMagicFrac", mx - std::floor (mx), mz - std::floor (mz));
        u.f1 ("uSatVis", satVis);
        u.f1 ("uErupt", erupt);
        u.f1 ("uFlash", flash);
        u.f3 ("uFlashP", V3 { flashX, flashY, bolt ? 1.0 : 0.0 });
        float field[8] = {}, fieldSeed[2] = {};
        // The shader takes two fields. Missing ones stay all zero, with radius 0, and a new one
        // grows in over 4 seconds, reaching half after 2.
        for (size_t i = 0; i < std::min<size_t> (2, w.fields.size()); ++i)
        {
            const auto& f = w.fields[i];
            field[i * 4 + 0] = (float) (f.x - w.x);
            field[i * 4 + 1] = (float) (f.z - w.z);
            field[i * 4 + 2] = (float) f.radius;
            field[i * 4 + 3] = (float) smooth01 ((t - f.birth) / 4.0);
            fieldSeed[i] = (float) f.seed;
        }
        glUniform4fv (u.at ("uField"), 2, field);
        u.f2 ("uFieldSeed", fieldSeed[0], fieldSeed[1]);
        u.f1 ("uWhite", w.white);
        u.f1 ("uDown", w.down);
        u.f1 ("uDash", std::clamp (w.speed / 20.0, 0.0, 1.0) * w.boost);
        u.i1 ("uFlags", 59);
        const double pulse = 1.0 + 0.7 * w.punch + 0.2 * w.envFast;
        u.f2 ("uLamp", w.lampLeft * pulse, w.lampRight * pulse);
        glDrawArrays (GL_TRIANGLES, 0, 3);
    }
    passDone (scenePass);

    glEnable (GL_BLEND);
    // Source colours are expected with alpha already multiplied in. The target's own alpha is
    // kept, so these layers leave what the scene pass wrote there.
    glBlendFuncSeparate (GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);

    // The cap of 8 matches the 32 floats and the array length sent below. Each buoy takes 18
    // vertices.
    const int buoyCount = std::min ((int) w.buoys.size(), 8);
    if (buoyCount > 0)
    {
        const Uniforms u { programs[buoy] };
        glUseProgram (u.program);
        shared (u);
        u.f3 ("uAmb", colours.ambient);
        u.f3 ("uHaze", colours.horizon);
        float buoys[32] = {};
        for (int i = 0; i < buoyCount; ++i)
        {
            const auto& b = w.buoys[(size_t) i];
            buoys[i * 4 + 0] = (float) (b.x - w.x);
            buoys[i * 4 + 1] = (float) (b.z - w.z);
            buoys[i * 4 + 2] = (float) b.kind;
            buoys[i * 4 + 3] = (float) b.seed;
        }
        glUniform4fv (u.at ("uBuoy"), 8, buoys);
        u.i1 ("uBuoyN", buoyCount);
        u.f1 ("uPlay", std::min (1.0, 0.85 * w.punch + 0.25 * w.envFast));
        glDrawArrays (GL_TRIANGLES, 0, 18 * buoyCount);
    }
    passDone (buoyPass);

    // With down, froth and boost all near zero the 8400 vertices are not drawn at all.
    if (w.down + w.froth + w.boost > 0.01)
    {
        const Uniforms u { programs[spray] };
        glUseProgram (u.program);
        shared (u);
        u.f1 ("uSpeed", w.speed);
        u.f1 ("uDown", w.down);
        u.f1 ("uFoam", w.froth);
        u.f1 ("uBoost", w.boost);
        u.f3 ("uAmb", colours.ambient);
        u.f3 ("uFoamC", colours.foam);
        glDrawArrays (GL_TRIANGLES, 0, 8400);
    }
    passDone (sprayPass);

    {
        const Uniforms u { programs[drizzle] };
        glUseProgram (u.program);
        shared (u);
        // The camera as it stood 1/70 second earlier, turned back by the yaw rate alone. The 70
        // must match uExpo, which gives the shader the same interval.
        const auto earlier = cameraFor (h - w.yawRate / 70.0, w.pitch, w.roll);
        u.f3 ("uCamRp", earlier.r);
        u.f3 ("uCamUp", earlier.u);
        u.f3 ("uCamFp", earlier.f);
        u.f1 ("uExpo", 1.0 / 70.0);
        const auto mod64 = [] (double a) { return a - 64.0 * std::floor (a / 64.0); };
        // The 64 is the B of the drizzle prologue. The box is centred 18 ahead of the craft, and
        // its base moves against the wind in uWind, so those two numbers must match the 0.45 and
        // 0.18 here. A coordinate of -5 wraps to 59.
        u.f2 ("uBoxBase", mod64 (w.x + 18.0 * std::sin (h) - 0.45 * t), mod64 (w.z - 18.0 * std::cos (h) - 0.18 * t));
        u.f2 ("uBoxCen", 18.0 * std::sin (h), -18.0 * std::cos (h));
        u.f2 ("uWind", 0.45, 0.18);
        u.f3 ("uVel", V3 { std::sin (h) * w.speed, 0.0, -std::cos (h) * w.speed });
        u.f3 ("uAmb", colours.ambient);
        u.f1 ("uDown", w.down);
        glDrawArrays (GL_TRIANGLES, 0, 15600);
    }
    passDone (drizzlePass);

    {
        const Uniforms u { programs[glass] };
        glUseProgram (u.program);
        glActiveTexture (GL_TEXTURE0);
        glBindTexture (GL_TEXTURE_2D, noiseTex);
        shared (u);
        u.i1 ("uNoise", 0);
        const auto& g = w.glass;
        // Start times are sent relative to now, negative for the past, so recent ones stay small
        // enough for a float.
        u.f4 ("uWipe", g.wipeStart - t, g.wipePrevStart - t, g.depositStart - t, g.bladeNow (t));
        // Which wipe laid the grime: a seed for the flakes, steady while the wipe stands.
        const auto generation = [] (double start) { return start < -1e8 ? 0.0 : std::fmod (start, 4096.0); };
        // A start of 4100.5 becomes 4.5, small enough for a float to hold its fraction. The -1e9
        // that stands for no wipe yet becomes 0.
        glUniform3f (u.at ("uGen"), (float) generation (g.wipeStart), (float) generation (g.wipePrevStart),
                     (float) generation (g.depositStart));
        u.f4 ("uStroke", g.strokeOut, g.strokePause, g.prevStrokeOut, g.prevStrokePause);
        // The phase is wrapped to one turn before it becomes a float, so a long flight does not
        // coarsen the rotor's angle.
        u.f4 ("uRotor", std::fmod (w.rotorPhase, 2.0 * pi), 0.06981317007977318 + 0.03 * w.speed / 13.5 + 0.05 * w.boost,
              shadowPlace, shadowStrength);
        glDrawArrays (GL_TRIANGLES, 0, 3);
    }
    passDone (glassPass);

    // Trails are drawn before the drops, so a drop covers the streaks beneath it.
    const int trails = fillTrails (aspect);
    if (trails > 0)
    {
        const Uniforms u { programs[glassTrail] };
        glUseProgram (u.program);
        u.f2 ("uRes", iw, ih);
        // From here on vertices come from the glass buffers, so their own vertex arrays replace
        // indexVao.
        glBindVertexArray (trailVao);
        glBindBuffer (GL_ARRAY_BUFFER, trailVbo);
        // Uploads only the vertices of live trails; fillTrails has capped the count to what the
        // buffer holds.
        glBufferSubData (GL_ARRAY_BUFFER, 0, (GLsizeiptr) (trails * 6 * 6 * sizeof (float)), trailStaging.data());
        glDrawArrays (GL_TRIANGLES, 0, 6 * trails);
    }
    const int drops = fillDrops (aspect);
    if (drops > 0)
    {
        const Uniforms u { programs[glassDrop] };
        glUseProgram (u.program);
        u.f2 ("uRes", iw, ih);
        // The horizon's height on a 0 to 1 view. Level flight gives 0.55, since 0.1 is the shear,
        // and a pitch of 0.1 lowers it to about 0.41.
        u.f1 ("uHorizonV", (std::tan (w.pitch) / -tanY + 0.1) * 0.5 + 0.5);
        u.f3 ("uSkyLo", V3 { 0.80, 0.56, 0.33 });
        u.f3 ("uSkyHi", V3 { 0.60, 0.38, 0.20 });
        u.f3 ("uSeaFar", V3 { 0.52, 0.37, 0.26 });
        u.f3 ("uSeaNear", V3 { 0.27, 0.18, 0.12 });
        u.f3 ("uMistC", V3 { 0.72, 0.62, 0.70 });
        glBindVertexArray (dropVao);
        glBindBuffer (GL_ARRAY_BUFFER, dropVbo);
        glBufferSubData (GL_ARRAY_BUFFER, 0, (GLsizeiptr) (drops * 6 * 5 * sizeof (float)), dropStaging.data());
        glDrawArrays (GL_TRIANGLES, 0, 6 * drops);
    }
    passDone (glassMarksPass);

    // Blending and the bindings are reset for whatever draws next in this context; depth test and
    // culling stay off.
    glDisable (GL_BLEND);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindVertexArray (0);
    glUseProgram (0);
}
} // namespace tonewell::copperwren
