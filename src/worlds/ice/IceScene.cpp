#include "worlds/ice/IceScene.h"

#include "gl/CurrentContext.h"
#include "gl/GlProgram.h"
#include "gl/IndexVao.h"
#include "shaders/ShaderLoader.h"
#include "worlds/ice/IceFrame.h"
#include "worlds/ice/IceMeshes.h"
#include "worlds/ice/IceWorld.h"

#include <algorithm>
#include <cmath>

namespace tonewell::tinfinch
{
using namespace juce::gl;

namespace
{
constexpr int gridSide = 129; // vertices per side of a ring's grid
constexpr int cellsSide = 128;
constexpr int holeSide = 64;  // cells per side of the finer ring's square
constexpr int indexVertices = 65536;
constexpr int windowCells = IceFrame::structureWindow * IceFrame::structureWindow;

// Attribute locations beyond 0 ("aPos", "aZero" and the grid's "aGrid").
constexpr GLuint normalAt = 1, widenAt = 2, levelAt = 3, cellAt = 4;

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

GLint at (unsigned program, const char* name)
{
    return glGetUniformLocation (program, name);
}

void set2 (unsigned program, const char* name, const float* v)
{
    glUniform2f (at (program, name), v[0], v[1]);
}

void set3 (unsigned program, const char* name, const std::array<float, 3>& v)
{
    glUniform3f (at (program, name), v[0], v[1], v[2]);
}

void setMatrix (unsigned program, const char* name, const IceFrame::Mat4& m)
{
    glUniformMatrix4fv (at (program, name), 1, GL_FALSE, m.data());
}

void textureParameters()
{
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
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
    textureParameters();
    return texture;
}

// The 128 x 128 cells of a ring, two triangles each, leaving out the 64 x 64 from
// (holeX, holeZ) when given.
void ringCells (std::vector<uint16_t>& out, int holeX, int holeZ)
{
    out.clear();
    for (int r = 0; r < cellsSide; ++r)
        for (int c = 0; c < cellsSide; ++c)
        {
            if (holeX >= 0 && r >= holeZ && r < holeZ + holeSide && c >= holeX && c < holeX + holeSide)
                continue;
            const auto a = (uint16_t) (r * gridSide + c);
            out.insert (out.end(), { a, (uint16_t) (a + 1), (uint16_t) (a + gridSide + 1), a, (uint16_t) (a + gridSide + 1),
                                     (uint16_t) (a + gridSide) });
        }
}

void drainErrors()
{
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
}
} // namespace

IceScene::IceScene (IceWorld& w) : world (&w), loadSource ([] (const char* path) { return shaders::load (path, {}); })
{
}

IceScene::~IceScene() = default;

void IceScene::setSourceLoader (SourceLoader loader)
{
    loadSource = std::move (loader);
}

void IceScene::watchDraws (DrawWatch w)
{
    watch = std::move (w);
}

int IceScene::setDraws (int n)
{
    samples = std::clamp (n, 1, 16);
    return std::max (n, 1);
}

bool IceScene::holdsNothing() const
{
    bool none = terrainProgram == 0 && steelProgram == 0 && skyProgram == 0 && snowProgram == 0 && glowProgram == 0
                && heightTex == 0 && gradTex1 == 0 && gradTex2 == 0 && detailTex == 0 && gridVao == 0 && gridBuffer == 0
                && steelVao == 0 && steelBuffer == 0 && glowVao == 0 && indexVao == 0 && indexBuffer == 0
                && sceneTarget.holdsNothing() && ! timer.holdsQueries();
    for (const auto& ring : rings)
        none = none && ring.ebo == 0;
    for (const auto buffer : instanceBuffers)
        none = none && buffer == 0;
    return none;
}

bool IceScene::build()
{
    failure.clear();
    if (! gl::contextIsCurrent())
    {
        failure = "no GL context was current to build it in";
        return false;
    }
    world->generate();
    if (! buildPrograms())
    {
        // Nothing of a failed build is kept: the world stays unbuilt and draws nothing.
        const auto reason = failure;
        release();
        failure = reason;
        return false;
    }
    buildTextures();
    buildTerrainGrid();
    buildSteel();
    indexVao = gl::makeIndexVao (indexBuffer, indexVertices);
    buildTimers();
    return true;
}

bool IceScene::linkScene (unsigned& program, const char* name, const char* vertexPath, const char* fragmentPath,
                          const char* vertexDefine, const char* fragmentDefine)
{
    const std::string header = "#version 150\n";
    const std::string vertex = loadSource (vertexPath), fragment = loadSource (fragmentPath);
    std::string error;
    if (vertex.empty() || fragment.empty())
        error = std::string ("no source for ") + (vertex.empty() ? vertexPath : fragmentPath);
    else
        program = gl::linkProgram (header + vertexDefine + vertex, header + fragmentDefine + fragment, error,
                                   { { "aGrid", 0 }, { "aNrm", (juce::int32) normalAt }, { "aExp", (juce::int32) widenAt },
                                     { "aLod", (juce::int32) levelAt }, { "aCell", (juce::int32) cellAt } });
    if (program != 0)
        return true;
    failure = std::string ("the ") + name + " shader did not build \xe2\x80\x94 " + error;
    return false;
}

bool IceScene::buildPrograms()
{
    const char* lod = "#define HTEX(uv) textureLod(uHeight, uv, 0.0)\n";
    const char* filtered = "#define HTEX(uv) texture(uHeight, uv)\n";
    return linkScene (terrainProgram, "terrain", "ice/terrain.vert", "ice/terrain.frag", lod, filtered)
           && linkScene (steelProgram, "steel", "ice/steel.vert", "ice/steel.frag", lod, "")
           && linkScene (skyProgram, "sky", "common/sky.vert", "ice/sky.frag", "", "")
           && linkScene (snowProgram, "snow", "ice/snow.vert", "ice/snow.frag", "", "")
           && linkScene (glowProgram, "glow", "ice/glow.vert", "ice/glow.frag", lod, "");
}

void IceScene::buildTextures()
{
    const auto& t = world->terrain.layers;
    glGenTextures (1, &heightTex);
    glBindTexture (GL_TEXTURE_2D, heightTex);
    for (size_t level = 0; level < t.mips.size(); ++level)
    {
        const auto side = (GLsizei) (worlds::TerrainLayers::size >> level);
        glTexImage2D (GL_TEXTURE_2D, (GLint) level, GL_RGBA32F, side, side, 0, GL_RGBA, GL_FLOAT, t.mips[level].data());
    }
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, (GLint) t.mips.size() - 1);
    textureParameters();

    gradTex1 = byteTexture (t.gradA, (int) worlds::TerrainLayers::size);
    gradTex2 = byteTexture (t.gradB, (int) worlds::TerrainLayers::size);
    detailTex = byteTexture (t.detail, (int) worlds::TerrainLayers::detailSize);
    glBindTexture (GL_TEXTURE_2D, 0);
}

void IceScene::buildTerrainGrid()
{
    std::vector<float> grid;
    grid.reserve ((size_t) gridSide * gridSide * 2);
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
    glBindVertexArray (0);

    ringCells (fullIndices, -1, -1);
    scratchIndices.reserve (fullIndices.size());
    const auto bytes = (GLsizeiptr) (fullIndices.size() * sizeof (uint16_t));
    for (size_t k = 0; k < rings.size(); ++k)
    {
        auto& ring = rings[k];
        ring = {};
        ring.cellSize = std::ldexp (1.0, (int) k);
        ring.indexCount = (int) fullIndices.size();
        glGenBuffers (1, &ring.ebo);
        glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, ring.ebo);
        // The finest ring is always whole; the others have their holes cut as they move.
        glBufferData (GL_ELEMENT_ARRAY_BUFFER, bytes, fullIndices.data(), k == 0 ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW);
    }
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
}

void IceScene::buildSteel()
{
    std::vector<float> vertices;
    for (int variant = 0; variant < 4; ++variant)
    {
        const auto mesh = makeSteelMesh (variant);
        steelFirst[(size_t) variant] = (int) vertices.size() / SteelMesh::floatsPerVertex;
        steelCount[(size_t) variant] = mesh.vertexCount();
        vertices.insert (vertices.end(), mesh.data.begin(), mesh.data.end());
        auto& list = lamps[(size_t) variant];
        list.clear();
        for (const auto& lamp : mesh.lamps)
            list.push_back ({ lamp.x, lamp.y, lamp.z, lamp.size });
    }

    glGenVertexArrays (1, &steelVao);
    glBindVertexArray (steelVao);
    glGenBuffers (1, &steelBuffer);
    glBindBuffer (GL_ARRAY_BUFFER, steelBuffer);
    glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) (vertices.size() * sizeof (float)), vertices.data(), GL_STATIC_DRAW);
    constexpr GLsizei stride = SteelMesh::floatsPerVertex * sizeof (float);
    glEnableVertexAttribArray (0);
    glVertexAttribPointer (0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray (normalAt);
    glVertexAttribPointer (normalAt, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*> (12));
    glEnableVertexAttribArray (widenAt);
    glVertexAttribPointer (widenAt, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*> (24));
    glEnableVertexAttribArray (levelAt);
    glVertexAttribPointer (levelAt, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*> (36));

    steelCellAt = glGetAttribLocation (steelProgram, "aCell");
    glowCellAt = glGetAttribLocation (glowProgram, "aCell");
    instancing = steelCellAt >= 0 && glVertexAttribDivisor != nullptr;
    if (instancing)
    {
        glEnableVertexAttribArray ((GLuint) steelCellAt);
        glVertexAttribDivisor ((GLuint) steelCellAt, 1);
    }
    for (auto& buffer : instanceBuffers)
    {
        glGenBuffers (1, &buffer);
        glBindBuffer (GL_ARRAY_BUFFER, buffer);
        glBufferData (GL_ARRAY_BUFFER, windowCells * 2 * (GLsizeiptr) sizeof (float), nullptr, GL_DYNAMIC_DRAW);
    }
    instanceCounts = {};
    instanceBaseX = instanceBaseZ = 0x7fffffff;

    // The glow reads only its instance's cell; corners come from the vertex index.
    glGenVertexArrays (1, &glowVao);
    glBindVertexArray (glowVao);
    if (glowCellAt >= 0 && glVertexAttribDivisor != nullptr)
    {
        glEnableVertexAttribArray ((GLuint) glowCellAt);
        glVertexAttribDivisor ((GLuint) glowCellAt, 1);
    }
    glBindVertexArray (0);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
}

void IceScene::buildTimers()
{
    drainErrors();
    timer.release();
    if (glGenQueries != nullptr)
        timer.probe();
    drainErrors();
}

void IceScene::release()
{
    deleteProgram (terrainProgram);
    deleteProgram (steelProgram);
    deleteProgram (skyProgram);
    deleteProgram (snowProgram);
    deleteProgram (glowProgram);
    deleteTexture (heightTex);
    deleteTexture (gradTex1);
    deleteTexture (gradTex2);
    deleteTexture (detailTex);
    deleteArray (gridVao);
    deleteBuffer (gridBuffer);
    for (auto& ring : rings)
    {
        deleteBuffer (ring.ebo);
        ring = {}; // no indices, no hole, cell 1, origin 0
    }
    fullIndices.clear();
    scratchIndices.clear();
    deleteArray (steelVao);
    deleteBuffer (steelBuffer);
    for (auto& buffer : instanceBuffers)
        deleteBuffer (buffer);
    instanceCounts = {};
    for (auto& list : instanceLists)
        list.clear();
    instanceBaseX = instanceBaseZ = 0x7fffffff;
    steelCellAt = glowCellAt = -1;
    instancing = false;
    deleteArray (glowVao);
    deleteArray (indexVao);
    deleteBuffer (indexBuffer);
    sceneTarget.release();
    timer.release();
    timer.restart();
}

void IceScene::render (int width, int height, unsigned target, int x, int y, float scale)
{
    if (width < 1 || height < 1 || terrainProgram == 0)
        return;
    const int w = std::max (2, (int) std::nearbyint ((double) width * scale));
    const int h = std::max (2, (int) std::nearbyint ((double) height * scale));
    sceneTarget.prepare (w, h);
    glBindFramebuffer (GL_FRAMEBUFFER, sceneTarget.framebuffer());
    const bool timed = timer.begin();

    const IceFrame frame = IceFrame::of (*world, w, h);
    for (int pass = 0; pass < samples; ++pass)
        draw (frame);

    timer.end (timed);

    sceneTarget.blitTo (target, x, y, width, height);
}

void IceScene::drew (const char* pass, int vertices, int instances)
{
    if (watch)
        watch (pass, vertices, instances);
}

void IceScene::draw (const IceFrame& frame)
{
    glViewport (0, 0, sceneTarget.width(), sceneTarget.height());
    glDisable (GL_BLEND);
    glEnable (GL_DEPTH_TEST);
    glDepthFunc (GL_LEQUAL);
    glDisable (GL_CULL_FACE);
    glDepthMask (GL_TRUE);
    glClearDepth (1.0);
    glClear (GL_DEPTH_BUFFER_BIT);
    const unsigned units[4] = { heightTex, detailTex, gradTex1, gradTex2 };
    for (GLenum unit = 0; unit < 4; ++unit)
    {
        glActiveTexture (GL_TEXTURE0 + unit);
        glBindTexture (GL_TEXTURE_2D, units[unit]);
    }
    glActiveTexture (GL_TEXTURE0);

    drawTerrain (frame);
    if (instancing)
        drawSteel (frame);
    drawSky (frame);
    if (instancing && frame.lampLevel > 0.002f && glowCellAt >= 0)
        drawGlow (frame);
    if (frame.flakes > 0)
        drawSnow (frame);
    glBindVertexArray (0);
    glUseProgram (0);
}

void IceScene::setTerrain (unsigned p, const IceFrame& f)
{
    const auto& t = f.terrain;
    glUseProgram (p);
    glUniform1i (at (p, "uHeight"), 0);
    glUniform1i (at (p, "uDetail"), 1);
    glUniform1i (at (p, "uGrad1"), 2);
    glUniform1i (at (p, "uGrad2"), 3);
    const auto& scales = world->terrain.layers.gradScale; // r, b, g, a
    glUniform2f (at (p, "uGS1"), scales[0], scales[1]);
    glUniform2f (at (p, "uGS2"), scales[2], scales[3]);
    set2 (p, "uCamCell", t.camCell);
    set2 (p, "uCamFrac", t.camFrac);
    set2 (p, "uTexOff0", t.texOff[0]);
    set2 (p, "uTexOff1", t.texOff[1]);
    set2 (p, "uTexOff2", t.texOff[2]);
    set2 (p, "uTexOff3", t.texOff[3]);
    glUniform4f (at (p, "uLinOff"), t.linOff[0], t.linOff[1], t.linOff[2], t.linOff[3]);
    set2 (p, "uLinBase", t.linBase);
    set2 (p, "uChaosOff", t.chaosOff);
    set2 (p, "uChaosBase", t.chaosBase);
    set2 (p, "uStructOff", t.structOff);
    set2 (p, "uStructBase", t.structBase);
    setMatrix (p, "uViewProj", f.viewProjection);
    set3 (p, "uCamRel", f.camRel);
}

void IceScene::setAtmosphere (unsigned p, const IceFrame& f)
{
    const auto& fixed = IceSky::fixed();
    set3 (p, "uSun", fixed.sun);
    set3 (p, "uJup", fixed.jup);
    set3 (p, "uHorizon", f.sky.horizon);
    set3 (p, "uMist", f.sky.mist);
    glUniform1f (at (p, "uHazeK"), f.sky.hazeK);
    glUniform1f (at (p, "uSnow"), f.sky.snow);
    glUniform1f (at (p, "uSunInt"), f.sky.sunIntensity);
}

void IceScene::updateRing (size_t k, int holeX, int holeZ)
{
    auto& ring = rings[k];
    if (ring.holeX == holeX && ring.holeZ == holeZ)
        return;
    ringCells (scratchIndices, holeX, holeZ);
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, ring.ebo);
    glBufferSubData (GL_ELEMENT_ARRAY_BUFFER, 0, (GLsizeiptr) (scratchIndices.size() * sizeof (uint16_t)), scratchIndices.data());
    ring.indexCount = (int) scratchIndices.size();
    ring.holeX = holeX;
    ring.holeZ = holeZ;
}

void IceScene::drawTerrain (const IceFrame& f)
{
    const auto p = terrainProgram;
    setTerrain (p, f);
    setAtmosphere (p, f);
    set2 (p, "uDetOff0", f.detOff0.data());
    set2 (p, "uDetOff1", f.detOff1.data());
    set2 (p, "uDetOff2", f.detOff2.data());
    const GLint origin = at (p, "uLvlOrigin"), cellSize = at (p, "uCellSize"), morph = at (p, "uMorphOn");

    glBindVertexArray (gridVao);
    for (size_t k = 0; k < rings.size(); ++k)
    {
        const auto& rf = f.rings[k];
        auto& ring = rings[k];
        ring.originX = rf.originX;
        ring.originZ = rf.originZ;
        ring.cellSize = rf.cellSize;
        if (k > 0)
        {
            const auto hole = IceFrame::holeOf (rf, f.rings[k - 1]);
            updateRing (k, hole[0], hole[1]);
        }
        glUniform2f (origin, (float) (rf.originX - f.cellX), (float) (rf.originZ - f.cellZ));
        glUniform1f (cellSize, (float) rf.cellSize);
        glUniform1f (morph, k + 1 < rings.size() ? 1.0f : 0.0f);
        glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, ring.ebo);
        glDrawElements (GL_TRIANGLES, ring.indexCount, GL_UNSIGNED_SHORT, nullptr);
        drew ("terrain", ring.indexCount, 1);
    }
}

void IceScene::updateInstances (int baseX, int baseZ)
{
    if (baseX == instanceBaseX && baseZ == instanceBaseZ)
        return;
    for (auto& list : instanceLists)
        list.clear();
    Structure s;
    for (int j = baseZ; j < baseZ + IceFrame::structureWindow; ++j)
        for (int i = baseX; i < baseX + IceFrame::structureWindow; ++i)
            if (IceTerrain::structCell (i, j, s) && world->terrain.chaosMaskAt (s.x, s.z) <= 0.02)
                instanceLists[(size_t) s.variant].insert (instanceLists[(size_t) s.variant].end(), { (float) i, (float) j });
    for (size_t v = 0; v < 4; ++v)
    {
        instanceCounts[v] = (int) instanceLists[v].size() / 2;
        glBindBuffer (GL_ARRAY_BUFFER, instanceBuffers[v]);
        if (! instanceLists[v].empty())
            glBufferSubData (GL_ARRAY_BUFFER, 0, (GLsizeiptr) (instanceLists[v].size() * sizeof (float)), instanceLists[v].data());
    }
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    instanceBaseX = baseX;
    instanceBaseZ = baseZ;
}

void IceScene::drawSteel (const IceFrame& f)
{
    updateInstances (f.structBaseX, f.structBaseZ);
    const auto p = steelProgram;
    setTerrain (p, f);
    setAtmosphere (p, f);
    glUniform1f (at (p, "uJupCos"), IceSky::fixed().jupCos);
    glUniform1f (at (p, "uPxExpand"), 0.46173638f / (float) sceneTarget.height());
    set3 (p, "uLamp", f.lamp);
    glUniform1f (at (p, "uLit"), f.lit);
    set2 (p, "uGrainOff", f.grainOff.data());
    set2 (p, "uFrostOff", f.frostOff.data());
    const GLint variantAt = at (p, "uVariant");
    glBindVertexArray (steelVao);
    for (size_t v = 0; v < 4; ++v)
    {
        if (instanceCounts[v] == 0)
            continue;
        glUniform1i (variantAt, (GLint) v);
        glBindBuffer (GL_ARRAY_BUFFER, instanceBuffers[v]);
        glVertexAttribPointer ((GLuint) steelCellAt, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glDrawArraysInstanced (GL_TRIANGLES, steelFirst[v], steelCount[v], instanceCounts[v]);
        drew ("steel", steelCount[v], instanceCounts[v]);
    }
    glBindBuffer (GL_ARRAY_BUFFER, 0);
}

void IceScene::drawSky (const IceFrame& f)
{
    const auto p = skyProgram;
    const auto& fixed = IceSky::fixed();
    glUseProgram (p);
    setAtmosphere (p, f);
    set3 (p, "uCamFwd", f.forward);
    set3 (p, "uCamRight", f.right);
    set3 (p, "uCamUp", f.up);
    glUniform2f (at (p, "uTanHalf"), f.aspect * (float) IceFrame::tanHalfFov, (float) IceFrame::tanHalfFov);
    glUniform1f (at (p, "uShear"), (float) IceFrame::horizonShift);
    glUniform1f (at (p, "uPxAng"), 0.46173638f / (float) sceneTarget.height());
    glUniform1i (at (p, "uDetail"), 1);
    set3 (p, "uJupR", fixed.jupRight);
    set3 (p, "uJupU", fixed.jupUp);
    set3 (p, "uJupAxis", fixed.jupAxis);
    glUniform1f (at (p, "uJupSin"), fixed.jupSin);
    glUniform1f (at (p, "uJupCos"), fixed.jupCos);
    glUniform1f (at (p, "uIoSin"), fixed.ioSin);
    set3 (p, "uIo", f.sky.io);
    glUniform1f (at (p, "uAurora"), f.sky.aurora);
    glUniform1f (at (p, "uTime"), f.sky.time);
    glBindVertexArray (indexVao);
    glDrawArrays (GL_TRIANGLES, 0, 3);
    drew ("sky", 3, 1);
}

void IceScene::drawGlow (const IceFrame& f)
{
    const auto p = glowProgram;
    glEnable (GL_BLEND);
    glBlendFunc (GL_ONE, GL_ONE);
    glDepthMask (GL_FALSE);
    setTerrain (p, f);
    glUniform2f (at (p, "uPxNdc"), 2.0f / (float) sceneTarget.width(), 2.0f / (float) sceneTarget.height());
    glUniform1f (at (p, "uMetrePx"), (float) sceneTarget.height() * 0.5f / 0.23086819f);
    glUniform1f (at (p, "uGlowPx"), (float) sceneTarget.height() * 0.022f);
    glUniform1f (at (p, "uFadeK"), f.sky.hazeK);
    set3 (p, "uLamp", f.lamp);
    const GLint variantAt = at (p, "uVariant"), lampAt = at (p, "uLampAt"), sizeAt = at (p, "uLampSize");
    glBindVertexArray (glowVao);
    for (size_t v = 0; v < 4; ++v)
    {
        if (instanceCounts[v] == 0)
            continue;
        glUniform1i (variantAt, (GLint) v);
        glBindBuffer (GL_ARRAY_BUFFER, instanceBuffers[v]);
        glVertexAttribPointer ((GLuint) glowCellAt, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        for (const auto& lamp : lamps[v])
        {
            glUniform3f (lampAt, lamp[0], lamp[1], lamp[2]);
            glUniform1f (sizeAt, lamp[3]);
            glDrawArraysInstanced (GL_TRIANGLES, 0, 6, instanceCounts[v]);
            drew ("glow", 6, instanceCounts[v]);
        }
    }
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glDepthMask (GL_TRUE);
    glDisable (GL_BLEND);
}

void IceScene::drawSnow (const IceFrame& f)
{
    const auto p = snowProgram;
    glEnable (GL_BLEND);
    glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable (GL_DEPTH_TEST);
    glUseProgram (p);
    setMatrix (p, "uProj", f.projection);
    glUniform2f (at (p, "uResolution"), (float) sceneTarget.width(), (float) sceneTarget.height());
    glUniform1f (at (p, "uTime"), f.sky.time);
    glUniform1f (at (p, "uTravel"), f.sky.travel);
    glUniform1f (at (p, "uSpeed"), f.sky.speed);
    glUniform1f (at (p, "uSnow"), f.sky.snow);
    glUniform1f (at (p, "uCount"), (float) IceSky::fullFlakes);
    glUniform1f (at (p, "uGlint"), f.sky.glint);
    glBindVertexArray (indexVao);
    glDrawArrays (GL_TRIANGLES, 0, 6 * f.flakes);
    drew ("snow", 6 * f.flakes, 1);
    glDisable (GL_BLEND);
    glEnable (GL_DEPTH_TEST);
}

bool IceScene::readPixels (std::vector<uint8_t>& rgba, int& width, int& height)
{
    return sceneTarget.readPixels (rgba, width, height);
}
} // namespace tonewell::tinfinch
