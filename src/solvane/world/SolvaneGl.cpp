/*
 * Manages the life of the GL objects behind the scene: it builds them, sizes the render targets
 * and deletes them, while the frame drawing works on the same members. A build links the shaders,
 * fills the textures and then starts the picture loader. A failure on the way runs the ordinary
 * release, which copes with a half-built scene because a zero name stands for nothing allocated.
 * Meshes are known by their index, so a craft kind is set up after its mesh and before its
 * spinning parts. A release drops meshes and kinds together, and both must then be supplied again.
 */
#include "solvane/world/SolvaneGl.h"

#include "solvane/world/Noise.h"
#include "solvane/world/NoiseImages.h"

#include "appkit/EnvironmentText.h"
#include "gl/CurrentContext.h"
#include "gl/GlProgram.h"
#include "gl/SceneTarget.h"
#include "shaders/ShaderLoader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace juce::gl;

namespace tonewell::solvane
{
namespace
{
struct Level
{
    // Share of the window's width and height that the scene is rendered at, so the pixel count
    // falls with its square: 0.5 shades a quarter of the pixels.
    double scale;
    int steps;
    double nearStep;
    int virga, relief, taps;
    double blend;
    int craftSamples;
};
// Row n here and row n of frameLevels describe the same quality level: drawFrame takes the scale
// from this table and the remaining columns from that one.
constexpr Level levels[4] = { { 1.0, 36, 1.0, 4, 8, 9, 0.10, 4 },
                              { 0.75, 30, 1.1, 4, 8, 9, 0.10, 4 },
                              { 0.5, 24, 1.2, 2, 6, 5, 0.08, 2 },
                              { 0.35, 18, 1.3, 0, 6, 5, 0.06, 2 } };

// Levels outside the table use its nearest end: -1 reads row 0 and 9 reads row 3.
const Level& levelRow (int level) { return levels[std::clamp (level, 0, 3)]; }

void drainErrors()
{
    // One glGetError call hands back and clears a single flag, and several can be pending, so it
    // is asked until none is left.
    while (glGetError() != GL_NO_ERROR) {}
}

} // namespace

double SolvaneGl::levelScale (int level) { return levelRow (level).scale; }

NoiseFunctions SolvaneGl::worldNoise()
{
    return { fractalNoise2, gradientNoise3, cellNoise3 };
}

// Noise work is begun here with the default functions, ahead of makeTextures, which asks for the
// images of whatever functions are set by then.
SolvaneGl::SolvaneGl()
{
    noise = worldNoise();
    NoiseImages::begin (noise);
    // The callback keeps a bare pointer to this object. That holds because copying is deleted, and
    // moving with it, so the address cannot change.
    layers.onWindow = [this] (GlCabinLayers::Rows rows) { setWindowRows (rows); };
}

// Deletes no GL object, since no context need be current here; releaseScene has to run earlier for
// that.
SolvaneGl::~SolvaneGl() { loader.stop(); }

// Locations are cached by name, and misses are cached too. GL ignores a write to location -1, so
// callers may set a uniform that the linked program does not have.
GLint SolvaneGl::uniform (Program& program, const char* name)
{
    const auto found = program.locations.find (name);
    if (found != program.locations.end())
        return found->second;
    // An unlinked program answers -1 without a GL call. The answer stays cached until buildProgram
    // or releaseScene clears the map.
    const GLint location = program.id != 0 ? glGetUniformLocation (program.id, name) : -1;
    program.locations.emplace (name, location);
    return location;
}

bool SolvaneGl::buildProgram (Program& program, const char* vertexPath, const char* fragmentPath, const char* name,
                              const std::vector<std::pair<const char*, int>>& attributes)
{
    // Locations belong to one linked program, and a new link may number them differently.
    program.locations.clear();
    const auto text = [this] (const char* path)
    {
        if (shaderText)
            return shaderText (path);
        return shaders::load (path, { { "precision", "" } });
    };
    // GLSL wants the version line ahead of any other code, so it is put on here, and a text from
    // either source must come without one of its own.
    const std::string vertex = "#version 150\n" + text (vertexPath);
    const std::string fragment = "#version 150\n" + text (fragmentPath);
    std::vector<gl::Attribute> bindings;
    for (const auto& [attribute, location] : attributes)
        bindings.push_back ({ attribute, location });
    std::string linkError;
    program.id = gl::linkProgram (vertex, fragment, linkError, bindings);
    if (program.id == 0)
    {
        error = std::string ("the ") + name + " shader did not build \xe2\x80\x94 " + linkError;
        return false;
    }
    return true;
}

bool SolvaneGl::buildScene()
{
    error.clear();
    abandoned = false;
    // Checked before anything else because both the build and the release on failure make GL
    // calls, which mean nothing without a context.
    if (! gl::contextIsCurrent())
    {
        error = "no GL context was current to build it in";
        return false;
    }
    // The chain stops at the first program that fails, so the error text names that one. The craft
    // attribute numbers must match the slots uploadMesh fills; the other programs bind no
    // attributes.
    const bool built = buildProgram (scene, "solvane/full.vert", "solvane/scene.frag", "scene", {})
                       && buildProgram (resolve, "solvane/full.vert", "solvane/resolve.frag", "resolve", {})
                       && buildProgram (glass, "solvane/full.vert", "solvane/glass.frag", "glass", {})
                       && buildProgram (craft, "solvane/craft.vert", "solvane/craft.frag", "craft",
                                        { { "aPos", 0 }, { "aNrm", 1 }, { "aUV", 2 }, { "aCol", 3 }, { "aKind", 4 } })
                       && buildProgram (cabinProgram, "solvane/cabin.vert", "solvane/cabin.frag", "cabin", {});
    if (! built)
    {
        const std::string why = error;
        releaseScene();
        error = why;
        return false;
    }

    // This array serves the full-target triangles and the cabin's quads. A core profile context
    // refuses to draw with no vertex array bound, even when a shader needs no vertex data.
    glGenVertexArrays (1, &indexArray);
    glBindVertexArray (indexArray);
    glGenBuffers (1, &indexBuffer);
    glBindBuffer (GL_ARRAY_BUFFER, indexBuffer);
    // One float for each vertex of the longest draw made with this array, the cabin's strip of
    // four; the triangles use three.
    const float zeros[4] {};
    glBufferData (GL_ARRAY_BUFFER, sizeof (zeros), zeros, GL_STATIC_DRAW);
    glEnableVertexAttribArray (0);
    glVertexAttribPointer (0, 1, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray (0);
    glBindBuffer (GL_ARRAY_BUFFER, 0);

    GLint samples = 1;
    glGetIntegerv (GL_MAX_SAMPLES, &samples);
    samples = std::min (samples, sampleCap);
    // One means no multisampling. A limit of 8 with the default cap of 64 gives 8, while a cap of
    // 1 gives 1 and keeps the multisampled buffers from being made.
    maxSamples = samples < 2 ? 1 : samples;

    makeTextures();

    if (pictures && ! loader.started())
    {
        // Unset or empty leaves the layers' own setting alone. Otherwise "plain" turns both
        // switches off, "pbo" turns both on, and any other word turns on just the first. It is
        // read before the loader starts.
        if (const auto upload = vardo::appkit::environmentText ("SOLVANE_LAYER_UPLOAD"); ! upload.empty())
            layers.setUploadSwitches (upload != "plain", upload == "pbo");
        if (! loader.start (pictures))
        {
            releaseScene();
            error = "thread constructor failed";
            return false;
        }
    }

    // GL errors stay pending until read, so they are cleared before the probe, which then meets
    // none from the build, and again after it, so that none of its own are left for later code.
    drainErrors();
    timer.probe();
    drainErrors();
    return true;
}

void SolvaneGl::makeTextures()
{
    const auto images = NoiseImages::get (noise);
    // These are copies, so the grey fallback below can be filled in without touching the images
    // they came from.
    auto slab = images->slab;
    auto volume = images->volume;
    const auto rings = gloryTable();
    // Without the noises the textures hold mid grey: the scene still draws, flat.
    if (slab.empty())
        slab.assign (256 * 256 * 4, 128);
    if (volume.empty())
        volume.assign (40 * 40 * 40 * 4, 128);

    glActiveTexture (GL_TEXTURE0);
    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
    glGenTextures (1, &noise2);
    glBindTexture (GL_TEXTURE_2D, noise2);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, slab.data());
    // The minifying filter reads mipmaps, and without a full chain the texture would be incomplete
    // and sample as black. The chain is made from level 0, so the upload must come first.
    glGenerateMipmap (GL_TEXTURE_2D);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

    glGenTextures (1, &noise3);
    glBindTexture (GL_TEXTURE_3D, noise3);
    glTexImage3D (GL_TEXTURE_3D, 0, GL_RGBA8, 40, 40, 40, 0, GL_RGBA, GL_UNSIGNED_BYTE, volume.data());
    glTexParameteri (GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri (GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Just one level is uploaded; this tells GL that the texture ends there.
    glTexParameteri (GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, 0);
    for (GLenum wrap : std::initializer_list<GLenum> { (GLenum) GL_TEXTURE_WRAP_S, (GLenum) GL_TEXTURE_WRAP_T, (GLenum) GL_TEXTURE_WRAP_R })
        glTexParameteri (GL_TEXTURE_3D, wrap, GL_REPEAT);
    glBindTexture (GL_TEXTURE_3D, 0);

    glGenTextures (1, &glory);
    glBindTexture (GL_TEXTURE_2D, glory);
    // A strip of 64 RGBA texels, so the table must supply 256 bytes.
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA8, 64, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rings.data());
    gl::SceneTarget::filterLinearClamped();

    const std::vector<std::uint8_t> empty (128 * 128, 0);
    glGenTextures (1, &corridor);
    glBindTexture (GL_TEXTURE_2D, corridor);
    glPixelStorei (GL_UNPACK_ALIGNMENT, 1);
    // Allocates the storage, all zero, that refreshCorridor later overwrites in place;
    // glTexSubImage2D can update a texture but not create its storage.
    glTexImage2D (GL_TEXTURE_2D, 0, GL_R8, 128, 128, 0, GL_RED, GL_UNSIGNED_BYTE, empty.data());
    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
    gl::SceneTarget::filterLinearClamped();
    glBindTexture (GL_TEXTURE_2D, 0);
    // Marks that no corridor has been uploaded into the new texture, so the next frame that brings
    // one with a key other than -1 sends it.
    corridorUploaded = -1;
}

// Returns the mesh's index in the table, which stays good until releaseScene empties it. Both
// storage forms feed the same five attribute slots, so the shader and the draw calls need not know
// which was used.
int SolvaneGl::uploadMesh (const std::uint8_t* records, std::uint32_t vertexCount, const std::uint32_t* indices,
                           std::uint32_t indexCount, const float boundsMin[3], const float boundsMax[3])
{
    GpuMesh mesh;
    glGenVertexArrays (1, &mesh.vertexArray);
    glBindVertexArray (mesh.vertexArray);
    // A record is position at byte 0, normal at 12, texture coordinates at 24, colour at 32 and
    // kind at 35. The last four of its 40 bytes are not read.
    const auto bytes = (GLsizeiptr) vertexCount * 40;
    if (interleaved)
    {
        glGenBuffers (1, &mesh.buffers[0]);
        glBindBuffer (GL_ARRAY_BUFFER, mesh.buffers[0]);
        glBufferData (GL_ARRAY_BUFFER, bytes, records, GL_STATIC_DRAW);
        const auto at = [] (std::size_t offset) { return reinterpret_cast<const void*> (offset); };
        for (GLuint a = 0; a < 5; ++a)
            glEnableVertexAttribArray (a);
        glVertexAttribPointer (0, 3, GL_FLOAT, GL_FALSE, 40, at (0));
        glVertexAttribPointer (1, 3, GL_FLOAT, GL_FALSE, 40, at (12));
        glVertexAttribPointer (2, 2, GL_FLOAT, GL_FALSE, 40, at (24));
        // Colour bytes are normalised, so 255 arrives as 1.0. The kind byte below is not, so 2
        // arrives as 2.0.
        glVertexAttribPointer (3, 3, GL_UNSIGNED_BYTE, GL_TRUE, 40, at (32));
        glVertexAttribPointer (4, 1, GL_UNSIGNED_BYTE, GL_FALSE, 40, at (35));
    }
    else
    {
        std::vector<float> positions (vertexCount * 3u), normals (vertexCount * 3u), uvs (vertexCount * 2u),
            kindsOf (vertexCount);
        std::vector<std::uint8_t> colours (vertexCount * 4u);
        for (std::uint32_t v = 0; v < vertexCount; ++v)
        {
            const std::uint8_t* r = records + (std::size_t) v * 40;
            // Copied bytewise because a byte record gives no promise of float alignment.
            std::memcpy (&positions[v * 3u], r, 12);
            std::memcpy (&normals[v * 3u], r + 12, 12);
            std::memcpy (&uvs[v * 2u], r + 24, 8);
            colours[v * 4u] = r[32];
            colours[v * 4u + 1] = r[33];
            colours[v * 4u + 2] = r[34];
            // The fourth byte is padding that keeps each vertex's colour on a four-byte boundary;
            // the attribute reads three components with a stride of 4.
            colours[v * 4u + 3] = 0;
            kindsOf[v] = (float) r[35];
        }
        // Leaves its buffer bound on purpose: glVertexAttribPointer records whichever buffer is
        // bound at the time, so each pointer call must directly follow the buffer call for its
        // slot.
        const auto buffer = [&] (int slot, const void* data, GLsizeiptr size)
        {
            glGenBuffers (1, &mesh.buffers[(std::size_t) slot]);
            glBindBuffer (GL_ARRAY_BUFFER, mesh.buffers[(std::size_t) slot]);
            glBufferData (GL_ARRAY_BUFFER, size, data, GL_STATIC_DRAW);
            glEnableVertexAttribArray ((GLuint) slot);
        };
        buffer (0, positions.data(), (GLsizeiptr) positions.size() * 4);
        glVertexAttribPointer (0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        buffer (1, normals.data(), (GLsizeiptr) normals.size() * 4);
        glVertexAttribPointer (1, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        buffer (2, uvs.data(), (GLsizeiptr) uvs.size() * 4);
        glVertexAttribPointer (2, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        buffer (3, colours.data(), (GLsizeiptr) colours.size());
        glVertexAttribPointer (3, 3, GL_UNSIGNED_BYTE, GL_TRUE, 4, nullptr);
        buffer (4, kindsOf.data(), (GLsizeiptr) kindsOf.size() * 4);
        glVertexAttribPointer (4, 1, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    glGenBuffers (1, &mesh.indexBuffer);
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    glBufferData (GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr) indexCount * 4, indices, GL_STATIC_DRAW);
    // The vertex array goes first. The index buffer binding is part of its state, so unbinding
    // that buffer while the array was still bound would strip the mesh of its indices.
    glBindVertexArray (0);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, 0);
    mesh.indexCount = indexCount;
    for (std::uint32_t v = 0; v < vertexCount; ++v)
    {
        const std::uint8_t* r = records + (std::size_t) v * 40;
        float uv1 = 0;
        std::memcpy (&uv1, r + 28, 4);
        // The whole part of the second texture coordinate is the channel number. The small
        // addition saves values stored a hair low: 4.99995 becomes 5.00005 and gives 5, where a
        // plain floor would give 4.
        const int channel = (int) std::floor (uv1 + 0.0001f);
        mesh.glass = mesh.glass || r[35] == 2;
        // Channel 5 sets bit 5, value 32. Channels outside this list leave no mark and so cannot
        // ask for a second pass.
        if (channel == 1 || channel == 2 || channel == 5 || channel == 6 || channel == 7)
            mesh.strandChannels |= 1u << channel;
    }
    std::copy (boundsMin, boundsMin + 3, mesh.boundsMin);
    std::copy (boundsMax, boundsMax + 3, mesh.boundsMax);
    meshes.push_back (mesh);
    return (int) meshes.size() - 1;
}

// An index out of range is ignored and leaves the kind as it was. The check here lets the draw
// code use mainMesh without another.
void SolvaneGl::setCraftKind (int kind, int mainMesh, const float chanA[32], const float chanB[32])
{
    if (kind < 0 || kind >= (int) kinds.size() || mainMesh < 0 || mainMesh >= (int) meshes.size())
        return;
    auto& k = kinds[(std::size_t) kind];
    k.mainMesh = mainMesh;
    std::copy (chanA, chanA + 32, k.chanA);
    std::copy (chanB, chanB + 32, k.chanB);
    const auto& mesh = meshes[(std::size_t) mainMesh];
    k.needsSecondPass = mesh.glass;
    // Glass alone calls for the second pass; so does a strand channel found in the mesh whose
    // second chanB value is above zero. For channel 5 that is entry 5 * 4 + 1 = 21.
    for (int c = 0; c < 8; ++c)
        if ((mesh.strandChannels >> c & 1u) != 0 && chanB[c * 4 + 1] > 0.0f)
            k.needsSecondPass = true;
    k.present = true;
}

// The kind must already be present, so setCraftKind comes first; otherwise the piece is dropped
// without notice.
void SolvaneGl::addCraftPiece (int kind, const Piece& piece)
{
    if (kind < 0 || kind >= (int) kinds.size() || ! kinds[(std::size_t) kind].present || piece.mesh < 0
        || piece.mesh >= (int) meshes.size())
        return;
    kinds[(std::size_t) kind].pieces.push_back (piece);
}

void SolvaneGl::deleteTarget (Target& t)
{
    if (t.texture != 0)
        glDeleteTextures (1, &t.texture);
    if (t.framebuffer != 0)
        glDeleteFramebuffers (1, &t.framebuffer);
    // Zeroed names make a second delete harmless and tell makeTarget to generate new ones.
    t = {};
}

void SolvaneGl::deleteTargets()
{
    for (auto* t : { &sceneTarget, &history[0], &history[1], &craftPrev, &scratch[0], &scratch[1] })
        deleteTarget (*t);
    for (auto* f : { &craftFramebuffer, &craftMsFramebuffer })
        if (*f != 0)
            glDeleteFramebuffers (1, f);
    for (auto* t : { &craftColour, &craftDepth })
        if (*t != 0)
            glDeleteTextures (1, t);
    for (auto* r : { &craftMsColour, &craftMsDepth })
        if (*r != 0)
            glDeleteRenderbuffers (1, r);
    craftFramebuffer = craftMsFramebuffer = craftColour = craftDepth = craftMsColour = craftMsDepth = 0;
    // Zero sizes make the next frame build its targets afresh, and the cleared flags stop it from
    // reading history or craft pictures that no longer exist.
    sceneSize[0] = sceneSize[1] = scratchSize[0] = scratchSize[1] = craftSize[0] = craftSize[1] = 0;
    craftSampleCount = 1;
    historyValid = prevValid = craftDrawn = craftPrevValid = craftEnabled = false;
    historyIndex = 0;
}

void SolvaneGl::releaseScene()
{
    for (auto& m : meshes)
    {
        for (auto& b : m.buffers)
            if (b != 0)
                glDeleteBuffers (1, &b);
        if (m.indexBuffer != 0)
            glDeleteBuffers (1, &m.indexBuffer);
        if (m.vertexArray != 0)
            glDeleteVertexArrays (1, &m.vertexArray);
    }
    meshes.clear();
    // Kinds hold indices into the mesh table just emptied, so they must go with it.
    for (auto& k : kinds)
        k = CraftGpu {};

    // The loader thread is stopped before the layers, which were constructed on that loader,
    // release their objects.
    loader.stop();
    layers.releaseAll();

    deleteTargets();
    for (auto* t : { &noise2, &noise3, &glory, &corridor })
        if (*t != 0)
            glDeleteTextures (1, t);
    noise2 = noise3 = glory = corridor = 0;
    if (indexBuffer != 0)
        glDeleteBuffers (1, &indexBuffer);
    if (indexArray != 0)
        glDeleteVertexArrays (1, &indexArray);
    indexBuffer = indexArray = 0;
    corridorUploaded = -1;

    timer.release();
    timerRunning = false;

    for (auto* p : programs)
    {
        if (p->id != 0)
            glDeleteProgram (p->id);
        p->id = 0;
        // The cached locations would be wrong for the next program linked into this slot.
        p->locations.clear();
    }
}

// Reuses the names of an existing target and only gives it new storage, so it also serves to
// resize. The result tells whether the framebuffer is complete; the output framebuffer is bound on
// return either way.
bool SolvaneGl::makeTarget (Target& t, int w, int h)
{
    if (t.texture == 0)
    {
        glGenTextures (1, &t.texture);
        glGenFramebuffers (1, &t.framebuffer);
    }
    // The frame's passes bind units 0 to 5, so working on unit 7 leaves their textures in place.
    glActiveTexture (GL_TEXTURE7);
    glBindTexture (GL_TEXTURE_2D, t.texture);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl::SceneTarget::filterLinearClamped();
    glBindTexture (GL_TEXTURE_2D, 0);
    glActiveTexture (GL_TEXTURE0);
    glBindFramebuffer (GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
    const bool complete = glCheckFramebufferStatus (GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete)
    {
        // New storage has undefined contents and must be cleared. A clear obeys the scissor and
        // the colour mask, so both are opened for it and then put back along with the clear
        // colour.
        GLfloat clear[4];
        GLboolean mask[4];
        glGetFloatv (GL_COLOR_CLEAR_VALUE, clear);
        glGetBooleanv (GL_COLOR_WRITEMASK, mask);
        const GLboolean scissor = glIsEnabled (GL_SCISSOR_TEST);
        glDisable (GL_SCISSOR_TEST);
        glColorMask (GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor (0, 0, 0, 0);
        glClear (GL_COLOR_BUFFER_BIT);
        glClearColor (clear[0], clear[1], clear[2], clear[3]);
        glColorMask (mask[0], mask[1], mask[2], mask[3]);
        if (scissor)
            glEnable (GL_SCISSOR_TEST);
    }
    glBindFramebuffer (GL_FRAMEBUFFER, output);
    return complete;
}

void SolvaneGl::makeCraftTarget (int w, int h)
{
    // An unchanged size returns at once, which is why drawFrame zeroes craftSize when it wants new
    // buffers for another sample count.
    if (craftFramebuffer != 0 && craftSize[0] == w && craftSize[1] == h)
        return;
    if (craftFramebuffer == 0)
    {
        glGenFramebuffers (1, &craftFramebuffer);
        glGenTextures (1, &craftColour);
        glGenTextures (1, &craftDepth);
    }
    craftSize[0] = w;
    craftSize[1] = h;
    glActiveTexture (GL_TEXTURE7);
    glBindTexture (GL_TEXTURE_2D, craftColour);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl::SceneTarget::filterLinearClamped();
    glBindTexture (GL_TEXTURE_2D, craftDepth);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Depth is a texture because the scene shader samples it. Nearest filtering keeps to stored
    // depths; a blend of two would be a distance where nothing stands.
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture (GL_TEXTURE_2D, 0);
    glActiveTexture (GL_TEXTURE0);
    glBindFramebuffer (GL_FRAMEBUFFER, craftFramebuffer);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, craftColour, 0);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, craftDepth, 0);
    glDisable (GL_SCISSOR_TEST);
    glClearColor (0, 0, 0, 0);
    glClearDepth (1.0);
    glDepthMask (GL_TRUE);
    glClear (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The target has just been cleared whole, so the next craft pass has no old rectangle to wipe.
    craftDrawn = false;
    if (craftSampleCount > 1)
    {
        if (craftMsFramebuffer == 0)
        {
            glGenFramebuffers (1, &craftMsFramebuffer);
            glGenRenderbuffers (1, &craftMsColour);
            glGenRenderbuffers (1, &craftMsDepth);
        }
        // Sizes and formats match the textures above, as a multisample resolve requires. Nothing
        // is cleared here, since drawCraftPass clears the part it draws.
        glBindRenderbuffer (GL_RENDERBUFFER, craftMsColour);
        glRenderbufferStorageMultisample (GL_RENDERBUFFER, craftSampleCount, GL_RGBA8, w, h);
        glBindRenderbuffer (GL_RENDERBUFFER, craftMsDepth);
        glRenderbufferStorageMultisample (GL_RENDERBUFFER, craftSampleCount, GL_DEPTH_COMPONENT24, w, h);
        glBindRenderbuffer (GL_RENDERBUFFER, 0);
        glBindFramebuffer (GL_FRAMEBUFFER, craftMsFramebuffer);
        glFramebufferRenderbuffer (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, craftMsColour);
        glFramebufferRenderbuffer (GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, craftMsDepth);
    }
    glBindFramebuffer (GL_FRAMEBUFFER, output);
}

void SolvaneGl::setWindowRows (GlCabinLayers::Rows rows)
{
    // Rows count down from the top of a stage 941 high. Rows 54 to 646 give a top of 0.0574 and a
    // height of 592 / 941 = 0.6291, the defaults in the header.
    windowRect[0] = 0.0;
    windowRect[1] = rows.top / 941.0;
    windowRect[2] = 1.0;
    windowRect[3] = (rows.bottom - rows.top) / 941.0;
    // The kept picture and camera belong to the old window; blending with them would smear the
    // view.
    historyValid = false;
    prevValid = false;
}

void SolvaneGl::beginGpuTimer()
{
    if (timer.usesQueries())
        timerRunning = timer.begin();
}

void SolvaneGl::endGpuTimer()
{
    // Passes on whether begin really started a measurement, so a frame without one is not read as
    // timed.
    timer.end (timerRunning);
    timerRunning = false;
}
} // namespace tonewell::solvane
