/*
 * Draws the plains with OpenGL: build() makes the shaders, textures, meshes and timer, render()
 * draws into a target of its own and copies the picture out, and release() drops the GL objects.
 * These three need the context current, and release() belongs before a second build(), as the
 * build steps overwrite the handles. In render() a PlainsFrame is worked out first and handed to
 * the terrain, rocks, relics, sky and dust in that order. Two things outlive a frame to save
 * uploads: the index list of each terrain ring and the relics found in the last window.
 */
#include "worlds/plains/PlainsScene.h"

#include "gl/CurrentContext.h"
#include "gl/GlProgram.h"
#include "gl/IndexVao.h"
#include "shaders/ShaderLoader.h"
#include "worlds/plains/PlainsFrame.h"
#include "worlds/plains/PlainsMeshes.h"
#include "worlds/plains/PlainsWorld.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace tonewell::brasslark
{
using namespace juce::gl;

namespace
{
// 129 x 129 vertices make 16641, so the highest index, 16640, fits the 16-bit type used in
// gridQuads().
constexpr int gridSide = 129;   // vertices per side of a level's grid
constexpr int quadsSide = 128;
// A finer level has 128 quads of half the size along a side, so it covers 64 of the next level's.
constexpr int holeSide = 64;    // quads per side of the finer level's square
constexpr int rockVertices = 240;
// drawDust() borrows the sky's vertex array, so this must not exceed indexVertices.
constexpr int dustVertices = 10800;
constexpr int indexVertices = 65536;

// Attribute locations beyond 0 ("aPos", "aZero" and the grid's "aGrid").
constexpr GLuint normalAt = 1, colourAt = 2, kindAt = 3, cellAt = 4;

// This and the next three helpers zero the handle after deleting, so release() may run twice or
// after a half-finished build; a handle of 0 makes no GL call.
void deleteProgram (unsigned& program)
{
    if (program != 0)
        glDeleteProgram (program);
    program = 0;
}

void deleteBuffer (unsigned& buffer)
{
    if (buffer != 0)
        glDeleteBuffers (1, &buffer);
    buffer = 0;
}

void deleteArray (unsigned& array)
{
    if (array != 0)
        glDeleteVertexArrays (1, &array);
    array = 0;
}

void deleteTexture (unsigned& texture)
{
    if (texture != 0)
        glDeleteTextures (1, &texture);
    texture = 0;
}

// A name the program does not use gives -1, which the glUniform calls ignore. That lets
// setShared() send one set of values to shaders that use different parts of it.
GLint at (unsigned program, const char* name)
{
    return glGetUniformLocation (program, name);
}

void set2 (unsigned program, const char* name, const PlainsFrame::Vec2& v)
{
    glUniform2f (at (program, name), v[0], v[1]);
}

void set3 (unsigned program, const char* name, const PlainsFrame::Vec3& v)
{
    glUniform3f (at (program, name), v[0], v[1], v[2]);
}

void setMatrix (unsigned program, const char* name, const PlainsFrame::Mat4& m)
{
    glUniformMatrix4fv (at (program, name), 1, GL_FALSE, m.data());
}

void textureParameters (bool mipmapped)
{
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

unsigned byteTexture (const std::vector<uint8_t>& texels, int side)
{
    unsigned texture = 0;
    glGenTextures (1, &texture);
    glBindTexture (GL_TEXTURE_2D, texture);
    glPixelStorei (GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA8, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glGenerateMipmap (GL_TEXTURE_2D);
    textureParameters (true);
    return texture;
}

// The 128 x 128 quads of a level, leaving out the 64 x 64 from (holeX, holeZ) when given.
void gridQuads (std::vector<uint16_t>& out, int holeX, int holeZ)
{
    out.clear();
    for (int r = 0; r < quadsSide; ++r)
        for (int c = 0; c < quadsSide; ++c)
        {
            // A negative holeX means no hole. With a hole at (32, 32), rows and columns 32 to 95
            // are left out; 16384 - 4096 quads remain, or 73728 indices.
            if (holeX >= 0 && r >= holeZ && r < holeZ + holeSide && c >= holeX && c < holeX + holeSide)
                continue;
            const auto v = (uint16_t) (r * gridSide + c);
            out.insert (out.end(), { v, (uint16_t) (v + 1), (uint16_t) (v + gridSide + 1), v, (uint16_t) (v + gridSide + 1),
                                     (uint16_t) (v + gridSide) });
        }
}
} // namespace

// Only the address of w is kept, so the world must outlive the scene.
PlainsScene::PlainsScene (PlainsWorld& w)
    : world (&w), loadSource ([] (const char* path) { return shaders::load (path, {}); })
{
}

PlainsScene::~PlainsScene() = default;

void PlainsScene::setSourceLoader (SourceLoader loader)
{
    loadSource = std::move (loader);
}

void PlainsScene::setDraws (int n)
{
    samples = std::clamp (n, 1, 16);
}

bool PlainsScene::build()
{
    failure.clear();
    if (! gl::contextIsCurrent())
    {
        failure = "no OpenGL context is current";
        return false;
    }
    world->generate();
    if (! buildPrograms())
    {
        // Nothing of a failed build is kept: the world stays unbuilt and draws nothing.
        release();
        return false;
    }
    // buildMeshes() asks the linked relic program for an attribute, so the programs have to come
    // first; the textures need the terrain that generate() made.
    buildTextures();
    buildTerrainGrid();
    buildMeshes();
    skyVao = gl::makeIndexVao (skyBuffer, indexVertices);
    buildTimers();
    return true;
}

// program must be 0 on entry: it doubles as the sign of success, and a missing source leaves it
// untouched. The failure text names the shader, for example "the rock shader did not build — no
// source for plains/rock.vert".
bool PlainsScene::linkScene (unsigned& program, const char* name, const char* vertexPath, const char* fragmentPath,
                             const char* vertexDefine, const char* fragmentDefine)
{
    // GLSL wants the version directive ahead of other code, so the define goes between it and the
    // source, and the source must not bring a version of its own.
    const std::string header = "#version 150\n";
    const std::string vertex = loadSource (vertexPath), fragment = loadSource (fragmentPath);
    std::string error;
    if (vertex.empty() || fragment.empty())
        error = std::string ("no source for ") + (vertex.empty() ? vertexPath : fragmentPath);
    else
        program = gl::linkProgram (header + vertexDefine + vertex, header + fragmentDefine + fragment, error,
                                   { { "aGrid", 0 }, { "aNrm", (juce::int32) normalAt }, { "aCol", (juce::int32) colourAt },
                                     { "aKind", (juce::int32) kindAt }, { "aCell", (juce::int32) cellAt } });
    if (program != 0)
        return true;
    failure = std::string ("the ") + name + " shader did not build — " + error;
    return false;
}

bool PlainsScene::buildPrograms()
{
    // A vertex shader has no screen derivatives to pick a mip level from, so it reads level 0
    // outright; the terrain's fragment shader lets the hardware choose.
    const char* lod = "#define HTEX(uv) textureLod(uHeight, uv, 0.0)\n";
    const char* filtered = "#define HTEX(uv) texture(uHeight, uv)\n";
    // The chain stops at the first program that fails, so failure keeps the message of that one.
    return linkScene (terrainProgram, "terrain", "plains/terrain.vert", "plains/terrain.frag", lod, filtered)
           && linkScene (rockProgram, "rock", "plains/rock.vert", "plains/rock.frag", lod, "")
           && linkScene (relicProgram, "relic", "plains/relic.vert", "plains/relic.frag", lod, "")
           && linkScene (skyProgram, "sky", "common/sky.vert", "plains/sky.frag", "", "")
           && linkScene (dustProgram, "dust", "plains/dust.vert", "plains/dust.frag", "", "");
}

void PlainsScene::buildTextures()
{
    const auto& t = world->terrain;
    glGenTextures (1, &heightTex);
    glBindTexture (GL_TEXTURE_2D, heightTex);
    // The height mips come ready-made from the world and are uploaded level by level, the side
    // halving each time, in place of glGenerateMipmap.
    for (size_t level = 0; level < t.mips.size(); ++level)
    {
        const auto side = (GLsizei) (worlds::TerrainLayers::size >> level);
        glTexImage2D (GL_TEXTURE_2D, (GLint) level, GL_RGBA32F, side, side, 0, GL_RGBA, GL_FLOAT, t.mips[level].data());
    }
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, (GLint) t.mips.size() - 1);
    textureParameters (true);

    gradTex1 = byteTexture (t.gradA, (int) worlds::TerrainLayers::size);
    gradTex2 = byteTexture (t.gradB, (int) worlds::TerrainLayers::size);
    detailTex = byteTexture (t.detail, (int) worlds::TerrainLayers::detailSize);
    glBindTexture (GL_TEXTURE_2D, 0);
}

void PlainsScene::buildTerrainGrid()
{
    std::vector<float> grid;
    grid.reserve ((size_t) gridSide * gridSide * 2);
    // The vertices hold plain column and row numbers; drawTerrain() sends a level's origin and
    // cell size as uniforms, so the levels share one vertex buffer.
    for (int r = 0; r < gridSide; ++r)
        for (int c = 0; c < gridSide; ++c)
            grid.insert (grid.end(), { (float) c, (float) r });

    glGenVertexArrays (1, &gridVao);
    glBindVertexArray (gridVao);
    glGenBuffers (1, &gridBuffer);
    glBindBuffer (GL_ARRAY_BUFFER, gridBuffer);
    glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) (grid.size() * sizeof (float)), grid.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray (0);
    glVertexAttribPointer (0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // The element buffer binding is stored in the bound vertex array, so gridVao is unbound before
    // the index buffers are made, and drawTerrain() binds the one it needs.
    glBindVertexArray (0);

    gridQuads (gridIndices, -1, -1);
    fullCount = (int) gridIndices.size();
    // The full grid takes 98304 indices of 2 bytes. A ring with a hole takes fewer, so it fits a
    // buffer of this size wherever the hole lies.
    const auto bytes = (GLsizeiptr) (gridIndices.size() * sizeof (uint16_t));
    glGenBuffers (1, &fullEbo);
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, fullEbo);
    glBufferData (GL_ELEMENT_ARRAY_BUFFER, bytes, gridIndices.data(), GL_STATIC_DRAW);
    scratchIndices.reserve (gridIndices.size());
    for (size_t i = 0; i < levels.size(); ++i)
    {
        levels[i] = {};
        levels[i].cellSize = std::ldexp (1.0, (int) i);
        if (i == 0)
            continue;
        // The ring buffers are only given their size here; updateRing() fills them. The hole of a
        // fresh level must therefore differ from a real one (0 to 64), or the first fill would be
        // skipped.
        glGenBuffers (1, &levels[i].ebo);
        glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, levels[i].ebo);
        glBufferData (GL_ELEMENT_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
    }
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
}

void PlainsScene::buildMeshes()
{
    std::vector<float> rocks, variant;
    // The seeds fix the shapes. Both variants lie in one buffer, 480 vertices, and drawRocks()
    // sends them all for each instance.
    makeRockMesh (rocks, 77);
    makeRockMesh (variant, 78);
    rocks.insert (rocks.end(), variant.begin(), variant.end());

    glGenVertexArrays (1, &rockVao);
    glBindVertexArray (rockVao);
    glGenBuffers (1, &rockBuffer);
    glBindBuffer (GL_ARRAY_BUFFER, rockBuffer);
    glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) (rocks.size() * sizeof (float)), rocks.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray (0);
    glVertexAttribPointer (0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    glEnableVertexAttribArray (normalAt);
    glVertexAttribPointer (normalAt, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*> (12));

    std::vector<float> relics;
    for (int kind = 0; kind < 4; ++kind)
    {
        const auto mesh = makeRelicMesh (kind);
        // Taken before the append, so it is the kind's first vertex. The wherry has 1560 vertices,
        // so kind 1 starts at 1560.
        relicFirst[(size_t) kind] = (int) relics.size() / RelicMesh::floatsPerVertex;
        relicCount[(size_t) kind] = mesh.vertexCount();
        relics.insert (relics.end(), mesh.data.begin(), mesh.data.end());
    }
    glGenVertexArrays (1, &relicVao);
    glBindVertexArray (relicVao);
    glGenBuffers (1, &relicBuffer);
    glBindBuffer (GL_ARRAY_BUFFER, relicBuffer);
    glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) (relics.size() * sizeof (float)), relics.data(), GL_STATIC_DRAW);
    // 40 bytes: position at 0, normal at 12, colour at 24 and kind at 36, as
    // RelicMesh::pushTriangle writes them.
    constexpr GLsizei stride = RelicMesh::floatsPerVertex * sizeof (float);
    glEnableVertexAttribArray (0);
    glVertexAttribPointer (0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray (normalAt);
    glVertexAttribPointer (normalAt, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*> (12));
    glEnableVertexAttribArray (colourAt);
    glVertexAttribPointer (colourAt, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*> (24));
    glEnableVertexAttribArray (kindAt);
    glVertexAttribPointer (kindAt, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*> (36));

    for (auto& buffer : relicInstances)
    {
        glGenBuffers (1, &buffer);
        glBindBuffer (GL_ARRAY_BUFFER, buffer);
        // Room for the whole 4 x 4 window, two floats a cell, in case its relics are all of one
        // kind.
        glBufferData (GL_ARRAY_BUFFER, 16 * 2 * sizeof (float), nullptr, GL_DYNAMIC_DRAW);
    }
    relicCellAttribute = glGetAttribLocation (relicProgram, "aCell");
    // The linker may drop an unused aCell, which gives -1, and the divisor call may be absent
    // before OpenGL 3.3. In either case the relics are left out.
    relicsDrawable = relicCellAttribute >= 0 && glVertexAttribDivisor != nullptr;
    if (relicsDrawable)
    {
        glEnableVertexAttribArray ((GLuint) relicCellAttribute);
        // The cell advances once per instance, not per vertex. Its pointer is set in drawRelics(),
        // as the buffer changes with the kind.
        glVertexAttribDivisor ((GLuint) relicCellAttribute, 1);
    }
    relicInstanceCount = {};
    // A position that no window is expected to have, so the first drawRelics() fills the instance
    // buffers.
    relicWindowX = relicWindowZ = 0x7fffffff;
    glBindVertexArray (0);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
}

void PlainsScene::buildTimers()
{
    // Time-elapsed queries are core from 3.3, an extension before.
    GLint major = 0, minor = 0, extensions = 0;
    glGetIntegerv (GL_MAJOR_VERSION, &major);
    glGetIntegerv (GL_MINOR_VERSION, &minor);
    glGetIntegerv (GL_NUM_EXTENSIONS, &extensions);
    bool offered = major > 3 || (major == 3 && minor >= 3);
    for (GLint i = 0; i < extensions && ! offered; ++i)
    {
        const auto* name = reinterpret_cast<const char*> (glGetStringi (GL_EXTENSIONS, (GLuint) i));
        offered = name != nullptr && std::string_view (name) == "GL_ARB_timer_query";
    }
    timer.create (offered && glGenQueries != nullptr && glGetQueryObjectui64v != nullptr);
}

// Needs the context in which the objects were made. With terrainProgram back at 0, render()
// returns at once until the next build().
void PlainsScene::release()
{
    deleteProgram (terrainProgram);
    deleteProgram (rockProgram);
    deleteProgram (relicProgram);
    deleteProgram (skyProgram);
    deleteProgram (dustProgram);
    deleteTexture (heightTex);
    deleteTexture (gradTex1);
    deleteTexture (gradTex2);
    deleteTexture (detailTex);
    deleteArray (gridVao);
    deleteBuffer (gridBuffer);
    deleteBuffer (fullEbo);
    for (auto& level : levels)
    {
        deleteBuffer (level.ebo);
        level = {};
    }
    fullCount = 0;
    gridIndices.clear();
    scratchIndices.clear();
    deleteArray (rockVao);
    deleteBuffer (rockBuffer);
    deleteArray (relicVao);
    deleteBuffer (relicBuffer);
    for (auto& buffer : relicInstances)
        deleteBuffer (buffer);
    relicsDrawable = false;
    relicInstanceCount = {};
    relicWindowX = relicWindowZ = 0x7fffffff;
    deleteArray (skyVao);
    deleteBuffer (skyBuffer);
    sceneTarget.release();
    timer.release();
    timer.restart();
}

void PlainsScene::render (int width, int height, unsigned target, int x, int y, float scale)
{
    if (width < 1 || height < 1 || terrainProgram == 0)
        return;
    // The scene is drawn at a scaled size, at least 2 x 2, and fitted to the target at the end:
    // 1920 x 1080 at 0.75 gives 1440 x 810.
    const int w = std::max (2, (int) std::nearbyint ((double) width * scale));
    const int h = std::max (2, (int) std::nearbyint ((double) height * scale));
    sceneTarget.prepare (w, h);
    // Timing starts after the target is prepared and ends before the copy, so it covers the
    // drawing alone.
    const bool timed = timer.begin();

    const PlainsFrame frame = PlainsFrame::of (*world, w, h);
    glBindFramebuffer (GL_FRAMEBUFFER, sceneTarget.framebuffer());
    // Extra passes repeat the same frame. Each clears the depth buffer first, so it does the same
    // work as the one before.
    for (int pass = 0; pass < samples; ++pass)
        drawScene (frame);

    timer.end (timed);

    sceneTarget.blitTo (target, x, y, width, height);
}

void PlainsScene::drawScene (const PlainsFrame& frame)
{
    glViewport (0, 0, sceneTarget.width(), sceneTarget.height());
    glDisable (GL_BLEND);
    glEnable (GL_DEPTH_TEST);
    // GL_LEQUAL lets a fragment at the cleared depth of 1.0 through, where GL_LESS would reject
    // it.
    glDepthFunc (GL_LEQUAL);
    // The models rely on this: the lander's petals are single triangles, and their normals are
    // turned without changing the corner order.
    glDisable (GL_CULL_FACE);
    glDepthMask (GL_TRUE);
    glClearDepth (1.0);
    glClear (GL_DEPTH_BUFFER_BIT);
    // The position in this list is the texture unit; setShared() and drawTerrain() give the
    // samplers the same numbers, 0 to 3.
    const unsigned units[4] = { heightTex, detailTex, gradTex1, gradTex2 };
    for (GLenum unit = 0; unit < 4; ++unit)
    {
        glActiveTexture (GL_TEXTURE0 + unit);
        glBindTexture (GL_TEXTURE_2D, units[unit]);
    }
    glActiveTexture (GL_TEXTURE0);

    drawTerrain (frame);
    drawRocks (frame);
    if (relicsDrawable)
        drawRelics (frame);
    drawSky (frame);
    // Dust comes last because it blends with the colours already there. At 0.01 or less its 10800
    // vertices are not drawn.
    if (frame.storm > 0.01f)
        drawDust (frame);
    glBindVertexArray (0);
    glUseProgram (0);
}

void PlainsScene::setShared (unsigned program, const PlainsFrame& f)
{
    glUseProgram (program);
    glUniform1i (at (program, "uHeight"), 0);
    set2 (program, "uCamCell", f.camCell);
    set2 (program, "uCamFrac", f.camFrac);
    set3 (program, "uCamRel", f.camRel);
    set2 (program, "uTexOff0", f.texOff0);
    set2 (program, "uTexOff1", f.texOff1);
    set2 (program, "uTexOff2", f.texOff2);
    setMatrix (program, "uViewProj", f.viewProjection);
    set3 (program, "uSun", f.sun);
    set3 (program, "uHorizon", f.horizon);
    set3 (program, "uZenith", f.zenith);
    set3 (program, "uSunGlow", f.sunGlow);
    glUniform1f (at (program, "uHazeK"), f.hazeK);
    glUniform1f (at (program, "uStorm"), f.storm);
}

void PlainsScene::updateRing (size_t index, int holeX, int holeZ)
{
    auto& level = levels[index];
    // The loop over 16384 quads and the upload are spared unless the finer level has moved against
    // this one.
    if (level.holeX == holeX && level.holeZ == holeZ)
        return;
    gridQuads (scratchIndices, holeX, holeZ);
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, level.ebo);
    glBufferSubData (GL_ELEMENT_ARRAY_BUFFER, 0, (GLsizeiptr) (scratchIndices.size() * sizeof (uint16_t)), scratchIndices.data());
    level.indexCount = (int) scratchIndices.size();
    level.holeX = holeX;
    level.holeZ = holeZ;
}

void PlainsScene::drawTerrain (const PlainsFrame& f)
{
    const auto p = terrainProgram;
    setShared (p, f);
    glUniform1i (at (p, "uDetail"), 1);
    glUniform1i (at (p, "uGrad1"), 2);
    glUniform1i (at (p, "uGrad2"), 3);
    const auto& scales = world->terrain.gradScale; // r, b, g, a
    glUniform2f (at (p, "uGS1"), scales[0], scales[1]);
    glUniform2f (at (p, "uGS2"), scales[2], scales[3]);
    set2 (p, "uDetOff0", f.detOff0);
    set2 (p, "uDetOff1", f.detOff1);
    const GLint origin = at (p, "uLvlOrigin"), cellSize = at (p, "uCellSize"), morph = at (p, "uMorphOn");

    glBindVertexArray (gridVao);
    for (size_t i = 0; i < levels.size(); ++i)
    {
        const auto& lf = f.levels[i];
        auto& level = levels[i];
        level.originX = lf.originX;
        level.originZ = lf.originZ;
        level.cellSize = lf.cellSize;
        // The subtraction is done in double: at 600 km a float steps by 0.0625 m, while the
        // distance from the camera's cell is small. An origin of 600064 and a cell of 600010 send
        // 54.
        glUniform2f (origin, (float) (lf.originX - f.cellX), (float) (lf.originZ - f.cellZ));
        glUniform1f (cellSize, (float) lf.cellSize);
        // Off for the last level, which has no coarser one around it to morph towards.
        glUniform1f (morph, i + 1 < levels.size() ? 1.0f : 0.0f);
        if (i == 0)
        {
            glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, fullEbo);
            glDrawElements (GL_TRIANGLES, fullCount, GL_UNSIGNED_SHORT, nullptr);
            continue;
        }
        const auto hole = PlainsFrame::holeOf (lf, f.levels[i - 1]);
        updateRing (i, hole[0], hole[1]);
        // Bound again because updateRing() returns without binding when the hole has not moved;
        // the previous level's buffer would then be drawn.
        glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, level.ebo);
        glDrawElements (GL_TRIANGLES, level.indexCount, GL_UNSIGNED_SHORT, nullptr);
    }
}

void PlainsScene::drawRocks (const PlainsFrame& f)
{
    const auto p = rockProgram;
    setShared (p, f);
    glUniform1i (at (p, "uRockW"), PlainsFrame::rockWindow);
    // This vertex array has no per-instance data, so a rock's place can come only from its
    // instance number and the uniforms set for the field.
    glBindVertexArray (rockVao);
    for (const auto& field : f.rocks)
    {
        glUniform2i (at (p, "uRockBase"), field.baseX, field.baseZ);
        glUniform1i (at (p, "uRockM"), field.cellsAcross);
        glUniform1f (at (p, "uRockCell"), field.cell);
        glUniform1f (at (p, "uRockProb"), field.probability);
        glUniform2f (at (p, "uRockSize"), field.smallest, field.largest);
        // 32 x 32 cells make 1024 instances a field; the windows span 32 * 3.5 = 112 m and 32 * 25
        // = 800 m.
        glDrawArraysInstanced (GL_TRIANGLES, 0, 2 * rockVertices, PlainsFrame::rockWindow * PlainsFrame::rockWindow);
    }
}

void PlainsScene::updateRelicWindow (int firstX, int firstZ)
{
    if (firstX == relicWindowX && firstZ == relicWindowZ)
        return;
    std::array<std::array<float, 32>, 4> cells {};
    relicInstanceCount = {};
    Relic relic;
    for (int j = firstZ; j < firstZ + 4; ++j)
        for (int i = firstX; i < firstX + 4; ++i)
            if (world->relicAt (i, j, relic))
            {
                // kind indexes the arrays, so it must be 0 to 3. At most 16 relics land in one
                // kind, so the last index is 2 * 15 + 1 = 31 and fits.
                auto& n = relicInstanceCount[(size_t) relic.kind];
                cells[(size_t) relic.kind][(size_t) (2 * n)] = (float) relic.cellX;
                cells[(size_t) relic.kind][(size_t) (2 * n + 1)] = (float) relic.cellZ;
                ++n;
            }
    for (size_t kind = 0; kind < 4; ++kind)
    {
        glBindBuffer (GL_ARRAY_BUFFER, relicInstances[kind]);
        // The whole array goes up, zeros included; relicInstanceCount keeps drawRelics() from
        // reaching the unused tail.
        glBufferSubData (GL_ARRAY_BUFFER, 0, (GLsizeiptr) sizeof (cells[kind]), cells[kind].data());
    }
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    relicWindowX = firstX;
    relicWindowZ = firstZ;
}

void PlainsScene::drawRelics (const PlainsFrame& f)
{
    updateRelicWindow (f.relicFirstX, f.relicFirstZ);
    const auto p = relicProgram;
    setShared (p, f);
    set3 (p, "uBeacon", f.beacon);
    glUniform1f (at (p, "uLit"), f.lit);
    glBindVertexArray (relicVao);
    for (size_t kind = 0; kind < 4; ++kind)
    {
        if (relicInstanceCount[kind] == 0)
            continue;
        // glVertexAttribPointer records the buffer bound at that moment, so both calls are needed
        // for each kind drawn.
        glBindBuffer (GL_ARRAY_BUFFER, relicInstances[kind]);
        glVertexAttribPointer ((GLuint) relicCellAttribute, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glDrawArraysInstanced (GL_TRIANGLES, relicFirst[kind], relicCount[kind], relicInstanceCount[kind]);
    }
    glBindBuffer (GL_ARRAY_BUFFER, 0);
}

void PlainsScene::drawSky (const PlainsFrame& f)
{
    const auto p = skyProgram;
    glUseProgram (p);
    set3 (p, "uSun", f.sun);
    set3 (p, "uHorizon", f.horizon);
    set3 (p, "uZenith", f.zenith);
    set3 (p, "uSunGlow", f.sunGlow);
    glUniform1f (at (p, "uHazeK"), f.hazeK);
    glUniform1f (at (p, "uStorm"), f.storm);
    set3 (p, "uCamFwd", f.forward);
    set3 (p, "uCamRight", f.right);
    set3 (p, "uCamUp", f.up);
    // Half the picture's width and height at distance 1: for an aspect of 16 to 9, about 0.410 and
    // 0.231.
    glUniform2f (at (p, "uTanHalf"), f.aspect * (float) PlainsFrame::tanHalfFov, (float) PlainsFrame::tanHalfFov);
    glUniform1f (at (p, "uShear"), (float) PlainsFrame::horizonShift);
    glUniform1f (at (p, "uSunInt"), f.sunIntensity);
    // Wrapped in double before the cast: below 100000 a float still resolves 1/128, while an
    // ever-growing clock would move in coarser and coarser steps.
    glUniform1f (at (p, "uTime"), (float) std::fmod (world->clock, 100000.0));
    glBindVertexArray (skyVao);
    glDrawArrays (GL_TRIANGLES, 0, 3);
}

void PlainsScene::drawDust (const PlainsFrame& f)
{
    const auto p = dustProgram;
    glEnable (GL_BLEND);
    glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Without the depth test the dust lies over the whole picture, and nearby ground does not hide
    // it.
    glDisable (GL_DEPTH_TEST);
    glUseProgram (p);
    setMatrix (p, "uProj", f.projection);
    glUniform2f (at (p, "uResolution"), (float) sceneTarget.width(), (float) sceneTarget.height());
    glUniform1f (at (p, "uTravel"), (float) std::fmod (world->odometer, 100000.0));
    glUniform1f (at (p, "uTime"), (float) std::fmod (world->clock, 100000.0));
    glUniform1f (at (p, "uSpeed"), world->speed);
    glUniform1f (at (p, "uStorm"), f.storm);
    glBindVertexArray (skyVao);
    glDrawArrays (GL_TRIANGLES, 0, dustVertices);
    // Blending and depth testing go back to what the solid passes use; the blend function stays as
    // set.
    glDisable (GL_BLEND);
    glEnable (GL_DEPTH_TEST);
}

// Reads the scene's own target, so the picture comes at the scaled size and not that of the target
// given to render().
bool PlainsScene::readPixels (std::vector<uint8_t>& rgba, int& width, int& height)
{
    return sceneTarget.readPixels (rgba, width, height);
}
} // namespace tonewell::brasslark
