// The frame draw of the Solvane scene: craft, ray-marched scene, temporal resolve, glass,
// and the cabin layers over it. GL thread only.
#include "solvane/world/SolvaneGl.h"

#include "solvane/world/Noise.h"
#include "solvane/world/PortableMath.h"

#include <algorithm>
#include <cmath>

using namespace juce::gl;

namespace tonewell::solvane
{
namespace
{
// The settings of one quality level that drawFrame passes to the shaders or uses to size the
// craft's sampling.
struct FrameLevel
{
    int steps;
    double nearStep;
    int virga, relief, taps;
    // Weight of the new frame in the resolve once there is history: 0.10 goes with 90 percent of
    // the old picture.
    double blend;
    // Samples wanted for craft; drawFrame lowers this to what maxSamples allows.
    int craftSamples;
};
constexpr FrameLevel frameLevels[4] = { { 36, 1.0, 4, 8, 9, 0.10, 4 },
                                   { 30, 1.1, 4, 8, 9, 0.10, 4 },
                                   { 24, 1.2, 2, 6, 5, 0.08, 2 },
                                   { 18, 1.3, 0, 6, 5, 0.06, 2 } };

// Halves go upward for either sign: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
int roundHalfUp (double x) { return (int) std::floor (x + 0.5); }

// A spinning part's own turn (row by row): about +z by the angle, then +z tilted onto the axis
// by the shortest turn.
void pieceRotation (const SolvaneGl::Piece& piece, double clock, double* out)
{
    // The rate is in turns, so a rate of 2 at clock 0.25 is half a turn, or pi.
    const double angle = piece.rate * 2.0 * 3.14159265358979323846 * clock;
    const double c = math::cos (angle), s = math::sin (angle);
    const double spin[9] { c, -s, 0, s, c, 0, 0, 0, 1 };
    double a[3] { piece.axis[0], piece.axis[1], piece.axis[2] };
    const double length = std::sqrt (a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    double tilt[9] { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    // An axis of zero length cannot be normalised; the tilt then stays the identity and the part
    // spins about +z.
    if (length > 0.0)
    {
        for (auto& v : a)
            v /= length;
        // Close to -z the sine below nears zero and the division by it would blow up. Half a turn
        // about x takes +z to -z directly. Close to +z neither branch runs and the identity is
        // kept for the same reason.
        if (a[2] < -0.9999)
            tilt[4] = tilt[8] = -1.0; // turned over about x
        else if (a[2] <= 0.9999)
        {
            // Rodrigues' turn taking +z to a: about k = z x a.
            const double k[3] { -a[1], a[0], 0.0 };
            // The length of z x a is the sine of the angle between them. For a = (1, 0, 0) this
            // gives k = (0, 1, 0), sine 1 and cosine 0, and the third column of r comes out as (1,
            // 0, 0), which is a.
            const double sine = std::sqrt (k[0] * k[0] + k[1] * k[1]), cosine = a[2];
            const double kx = k[0] / sine, ky = k[1] / sine, v = 1.0 - cosine;
            const double r[9] { cosine + kx * kx * v, kx * ky * v, ky * sine,
                                kx * ky * v, cosine + ky * ky * v, -kx * sine,
                                -ky * sine, kx * sine, cosine };
            std::copy (r, r + 9, tilt);
        }
    }
    // Tilt times spin: the spin acts first, while the part still stands on +z.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            out[i * 3 + j] = 0.0;
            for (int n = 0; n < 3; ++n)
                out[i * 3 + j] += tilt[i * 3 + n] * spin[n * 3 + j];
        }
}

void set3 (GLint at, const double* v) { glUniform3f (at, (float) v[0], (float) v[1], (float) v[2]); }
} // namespace

// Packs the camera into fifteen numbers: right at 0, up at 3, forward at 6, position at 9, then
// the half-width tangent, the half-height tangent and the vertical shear. cameraUniforms and
// drawCraftPass read them by these offsets, so the order may not change in one place alone.
void SolvaneGl::setCamera (const SceneFrame& f, int W, int H, int wy, int wh)
{
    const double yaw = f.heading + f.yawShake, p = f.pitch, q = f.roll;
    // At zero yaw, pitch and roll, forward is +z, right is +x and up is +y.
    const double F[3] { math::cos (p) * math::sin (yaw), math::sin (p), math::cos (p) * math::cos (yaw) };
    const double R0[3] { math::cos (yaw), 0.0, -math::sin (yaw) };
    const double U0[3] { -math::sin (p) * math::sin (yaw), math::cos (p), -math::sin (p) * math::cos (yaw) };
    double R[3], U[3], Ft[3], Ut[3];
    // Roll turns right and up within the plane across the forward direction, which itself stays
    // put.
    for (int i = 0; i < 3; ++i)
    {
        R[i] = math::cos (q) * R0[i] + math::sin (q) * U0[i];
        U[i] = math::cos (q) * U0[i] - math::sin (q) * R0[i];
    }
    // The horizontal half-angle is fixed, and the vertical one follows the output's shape: 1672 x
    // 941 gives 1.125 * 941 / 1672 = 0.633.
    const double tX = 1.125, tC = tX * H / W;
    // Bottom and top edge of the window on the whole output's scale of -1 to 1. With H = 941, wy =
    // 295 and wh = 592 they are -0.373 and 0.885. Half their difference and half their sum make
    // the window an off-centre slice of the full view: a half-height of 0.398 and a shear of
    // 0.162.
    const double b = 2.0 * wy / H - 1.0, t = 2.0 * (wy + wh) / H - 1.0;
    // Minus 12 degrees in radians. The sine is negative, so forward tips toward the underside and
    // the view looks down from the heading's own pitch.
    const double o = -0.20943951023931953;
    for (int i = 0; i < 3; ++i)
    {
        Ut[i] = math::cos (o) * U[i] - math::sin (o) * F[i];
        Ft[i] = math::cos (o) * F[i] + math::sin (o) * U[i];
    }
    const double now[15] { R[0], R[1], R[2], Ut[0], Ut[1], Ut[2], Ft[0], Ft[1], Ft[2], f.shipX, f.climb, f.shipZ,
                           tX, tC * (t - b) / 2, tC * (t + b) / 2 };
    // Runs before cam is overwritten. With no valid previous camera the present one is used for
    // both, so the resolve sees no motion instead of a jump from a camera of zeros.
    std::copy (prevValid ? cam : now, (prevValid ? cam : now) + 15, prevCam);
    std::copy (now, now + 15, cam);
    prevValid = true;
}

// Writes the same layout under one of two sets of names. The resolve takes both, and needs the
// pair to relate the new picture to the old one.
void SolvaneGl::cameraUniforms (Program& p, bool previous)
{
    const double* c = previous ? prevCam : cam;
    set3 (uniform (p, previous ? "uPrevR" : "uCamR"), c);
    set3 (uniform (p, previous ? "uPrevU" : "uCamU"), c + 3);
    set3 (uniform (p, previous ? "uPrevF" : "uCamF"), c + 6);
    set3 (uniform (p, previous ? "uPrevP" : "uCamP"), c + 9);
    glUniform2f (uniform (p, previous ? "uPrevTan" : "uTan"), (float) c[12], (float) c[13]);
    glUniform1f (uniform (p, previous ? "uPrevShear" : "uShear"), (float) c[14]);
}

void SolvaneGl::refreshCorridor (const SceneFrame& f)
{
    // With no map, or one whose key is already on the GPU, the texture is left as it is, so a
    // caller must change the key when the map's contents change.
    if (f.corridor == nullptr || f.corridorKey == corridorUploaded)
        return;
    glActiveTexture (GL_TEXTURE5);
    glBindTexture (GL_TEXTURE_2D, corridor);
    glPixelStorei (GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D (GL_TEXTURE_2D, 0, 0, 0, 128, 128, GL_RED, GL_UNSIGNED_BYTE, f.corridor);
    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
    glActiveTexture (GL_TEXTURE0);
    corridorUploaded = f.corridorKey;
}

bool SolvaneGl::drawSceneInBands (int sw, int sh)
{
    // Bands of rows (an even count, so no pixel quad is split), each waited for before the
    // next, so an abandoned frame stops within the band it is in. Every pixel is shaded as by
    // one draw over the whole target. A frame the GPU draws quickly goes in one draw: there
    // the fences would cost more than an abandoned frame could save; a slow one (a software
    // renderer, or no frame timed yet) goes in bands.
    constexpr float slowFrameMs = 40.0f;
    const float frameMs = timer.smoothedMs();
    // A negative time counts as not yet measured and takes the banded path, the cautious choice
    // before the GPU's speed is known.
    const int bandCount = frameMs >= 0.0f && frameMs < slowFrameMs ? 1 : 16;
    // Rows per band are rounded up to a multiple of 32. For sh = 592, a sixteenth is 37, which
    // becomes 64, so ten bands are drawn and the last has 16 rows. In the fast case 592 becomes
    // 608 and one band covers it all.
    const int rows = std::max (32, ((sh + bandCount - 1) / bandCount + 31) / 32 * 32);
    bool whole = true;
    glEnable (GL_SCISSOR_TEST);
    for (int y = 0; y < sh; y += rows)
    {
        glScissor (0, y, sw, std::min (rows, sh - y));
        glDrawArrays (GL_TRIANGLES, 0, 3);
        // Leaves before the fence and the check, so a frame whose last band has been issued counts
        // as whole, and a one-band frame does not stop for abandonment.
        if (y + rows >= sh)
            break;
        GLsync band = glFenceSync (GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        // The flush bit sends the fence to the GPU. Without it the fence could sit unsent in the
        // queue while this wait, which has no time limit, went on for ever.
        glClientWaitSync (band, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
        glDeleteSync (band);
        if (abandoned.load())
        {
            whole = false;
            break;
        }
    }
    glDisable (GL_SCISSOR_TEST);
    return whole;
}

// The passes run in a fixed order because each feeds the next: craft colour and depth go into the
// scene, the scene and the previous history into the resolve, and the resolved history into the
// glass. Needs a successful buildScene and, for craft, the meshes uploaded.
void SolvaneGl::drawFrame (int W, int H, const SceneFrame& f, SubFrame sub)
{
    const auto& level = frameLevels[std::clamp (f.level, 0, 3)];
    const double scale = levelScale (f.level);

    // 1. Sizes.
    const int ww = std::max (2, roundHalfUp (W * windowRect[2]));
    const int wh = std::max (2, roundHalfUp (H * windowRect[3]));
    const int sw = std::max (2, roundHalfUp (ww * scale));
    const int sh = std::max (2, roundHalfUp (wh * scale));
    const int wx = roundHalfUp (windowRect[0] * W);
    // The window is measured from the top but GL counts rows from the bottom. With H = 941, a top
    // of 54 and a height of 592 this gives 941 - 54 - 592 = 295.
    const int wy = roundHalfUp ((1.0 - windowRect[1] - windowRect[3]) * H);

    // 2. Craft come on with the first kind present.
    const auto wantedSamples = [&]
    {
        const int n = std::min (maxSamples, level.craftSamples);
        return n < 2 ? 1 : n;
    };
    if (! craftEnabled && std::any_of (kinds.begin(), kinds.end(), [] (const CraftGpu& k) { return k.present; }))
    {
        craftSampleCount = wantedSamples();
        craftEnabled = true;
        // Zeroing the size forces the target step below to run, which is where the craft buffers
        // get made.
        sceneSize[0] = sceneSize[1] = 0;
    }

    // 3. Targets.
    if (sceneTarget.texture == 0 || sw != sceneSize[0] || sh != sceneSize[1])
    {
        bool complete = makeTarget (sceneTarget, sw, sh);
        // After a resize the old picture is stretched into the new history, so a change of quality
        // level does not restart the blend from nothing.
        const bool carry = historyValid && history[historyIndex].texture != 0;
        Target fresh[2];
        complete = makeTarget (fresh[0], sw, sh) && complete;
        complete = complete && makeTarget (fresh[1], sw, sh);
        if (carry)
        {
            glBindFramebuffer (GL_FRAMEBUFFER, fresh[0].framebuffer);
            glViewport (0, 0, sw, sh);
            // The resolve program does the copy, with the old history as its current picture, full
            // weight on it, and clamp and craft handling off.
            glUseProgram (resolve.id);
            glUniform2f (uniform (resolve, "uRes"), (float) sw, (float) sh);
            glUniform1f (uniform (resolve, "uAlpha"), 1.0f);
            glUniform1f (uniform (resolve, "uClamp"), 0.0f);
            glUniform1f (uniform (resolve, "uReactive"), 0.0f);
            glUniform1i (uniform (resolve, "uCur"), 0);
            glActiveTexture (GL_TEXTURE0);
            glBindTexture (GL_TEXTURE_2D, history[historyIndex].texture);
            glBindVertexArray (indexArray);
            glDrawArrays (GL_TRIANGLES, 0, 3);
            glBindTexture (GL_TEXTURE_2D, 0);
        }
        // Deleted only now, because the copy above still reads one of them.
        deleteTarget (history[0]);
        deleteTarget (history[1]);
        history[0] = fresh[0];
        history[1] = fresh[1];
        historyIndex = 0;
        historyValid = carry;
        sceneSize[0] = sw;
        sceneSize[1] = sh;
        if (craftEnabled)
        {
            makeCraftTarget (sw, sh);
            makeTarget (craftPrev, sw, sh);
            craftPrevValid = false;
        }
        if (! complete)
            error = "the frame buffer is not complete";
        glBindFramebuffer (GL_FRAMEBUFFER, output);
    }

    // 4. Camera.
    setCamera (f, W, H, wy, wh);

    // 5. History blend and clamp.
    float alpha, clamp;
    if (historyValid)
    {
        // While accumulating, the weights 1, 1/2, 1/3, 1/4 make the history a running mean: after
        // four sub-frames each counts for a quarter. The clamp is off then, as it would pull the
        // mean toward the newest picture.
        alpha = sub.accumulate ? 1.0f / (float) (sub.index + 1) : (float) level.blend;
        clamp = sub.accumulate ? 0.0f : 1.0f;
    }
    else
    {
        // With nothing to blend with, the new picture is taken whole.
        alpha = 1.0f;
        clamp = sub.accumulate ? 0.0f : 1.0f;
    }
    historyValid = true;

    // 7. Jitter.
    const int k = ((frameCounter % 16) + 16) % 16;
    const auto jitter = haltonJitter (k);
    // The target spans 2 units of clip space, so a pixel is 2 / sw: an offset of 0.25 pixel at a
    // width of 1000 becomes 0.0005.
    const float jx = (float) (2.0 * jitter.first / sw), jy = (float) (2.0 * jitter.second / sh);
    const float frameNumber = (float) (((frameCounter % 1024) + 1024) % 1024);

    // 8. Craft.
    bool drawnNow = false;
    if (craftEnabled)
    {
        const int samples = wantedSamples();
        // The wanted count follows the quality level, which can change without the target size
        // changing.
        if (samples != craftSampleCount)
        {
            if (craftMsFramebuffer != 0)
                glDeleteFramebuffers (1, &craftMsFramebuffer);
            for (auto* r : { &craftMsColour, &craftMsDepth })
                if (*r != 0)
                    glDeleteRenderbuffers (1, r);
            craftMsFramebuffer = craftMsColour = craftMsDepth = 0;
            craftSampleCount = samples;
            const int w = craftSize[0], h = craftSize[1];
            // The zeroed size gets makeCraftTarget past its early return. It then makes new
            // multisampled buffers and gives the existing colour and depth textures new storage.
            craftSize[0] = craftSize[1] = 0;
            makeCraftTarget (w, h);
        }
        // Accumulating sub-frames skip this, as their resolve does not use the earlier craft
        // picture.
        if (! sub.accumulate)
        {
            // Saves last frame's craft before drawCraftPass wipes it, so that the resolve can tell
            // where craft were as well as where they are.
            if (craftDrawn)
            {
                glBindFramebuffer (GL_READ_FRAMEBUFFER, craftFramebuffer);
                glBindFramebuffer (GL_DRAW_FRAMEBUFFER, craftPrev.framebuffer);
                glBlitFramebuffer (0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
                // Lasts one frame beyond the craft themselves: when none were drawn last time, the
                // branch below clears the copy once and drops the flag, so later empty frames do
                // no work here.
                craftPrevValid = true;
            }
            else if (craftPrevValid)
            {
                glBindFramebuffer (GL_FRAMEBUFFER, craftPrev.framebuffer);
                glClearColor (0, 0, 0, 0);
                glClear (GL_COLOR_BUFFER_BIT);
                craftPrevValid = false;
            }
            glBindFramebuffer (GL_FRAMEBUFFER, output);
        }
        glUseProgram (craft.id);
        // Multisampled craft already have smooth edges and are drawn without jitter. With one
        // sample they move with the scene's jitter and are smoothed over time.
        glUniform2f (uniform (craft, "uJit"), craftSampleCount > 1 ? 0.0f : jx, craftSampleCount > 1 ? 0.0f : jy);
        drawCraftPass (f);
        drawnNow = craftDrawn;
    }

    // 9. Scene.
    glBindFramebuffer (GL_FRAMEBUFFER, sceneTarget.framebuffer);
    glViewport (0, 0, sw, sh);
    glUseProgram (scene.id);
    // Done before the textures are bound below, because an upload changes the active unit and the
    // binding on unit 5.
    refreshCorridor (f);
    auto& s = scene;
    glUniform2f (uniform (s, "uRes"), (float) sw, (float) sh);
    glUniform4f (uniform (s, "uWin"), 0.0f, 0.0f, (float) sw, (float) sh);
    cameraUniforms (s, false);
    // Width of a pixel at distance 1: 2 * 1.125 / 1672 is about 0.00135.
    glUniform1f (uniform (s, "uPix"), (float) (2.0 * cam[12] / sw));
    glUniform1f (uniform (s, "uSeaLod"), seaFine ? 1.0f : 0.0f);
    glUniform1f (uniform (s, "uTime"), (float) f.clock);
    set3 (uniform (s, "uSun"), f.sun);
    glUniform4fv (uniform (s, "uSunK"), 1, f.sunK);
    // Asking for element 0 gives the array's start; the call then fills 19 colours, so the palette
    // must hold at least 57 floats.
    glUniform3fv (uniform (s, "uPal[0]"), 19, &f.palette[0][0]);
    glUniform3fv (uniform (s, "uWindLo"), 1, f.windLo);
    glUniform3fv (uniform (s, "uWindHi"), 1, f.windHi);
    glUniform1f (uniform (s, "uStorm"), (float) f.storm);
    glUniform4fv (uniform (s, "uFlashA"), 1, f.flashA);
    glUniform4fv (uniform (s, "uFlashB"), 1, f.flashB);
    glUniform1f (uniform (s, "uGlowA"), f.glowA);
    glUniform1f (uniform (s, "uFlicker"), f.flicker);
    glUniform4fv (uniform (s, "uStation"), 1, f.station);
    glUniform2f (uniform (s, "uSelf"), (float) math::sin (f.heading), (float) math::cos (f.heading));
    glUniform1f (uniform (s, "uSteps"), (float) level.steps);
    glUniform1f (uniform (s, "uNearStep"), (float) level.nearStep);
    glUniform1f (uniform (s, "uVirga"), (float) level.virga);
    glUniform1f (uniform (s, "uRelief"), (float) level.relief);
    glUniform1f (uniform (s, "uFrame"), frameNumber);
    glUniform2f (uniform (s, "uJitter"), jx, jy);
    glUniform3f (uniform (s, "uCorridorAt"), (float) f.corridorCorner[0], (float) f.corridorCorner[1], 0.0244140625f);
    glUniform1f (uniform (s, "uGlory"), f.glory);
    glUniform1f (uniform (s, "uRays"), f.rays);
    glUniform1f (uniform (s, "uBillows"), f.billows);
    glUniform1f (uniform (s, "uMammatus"), f.mammatus);
    glUniform1f (uniform (s, "uStreaks"), f.streaks);
    glUniform4fv (uniform (s, "uPlume"), 1, f.plume);
    glUniform2fv (uniform (s, "uPlumeDrift"), 1, f.plumeDrift);
    glUniform1i (uniform (s, "uNoise2"), 0);
    glUniform1i (uniform (s, "uNoise3"), 1);
    glUniform1i (uniform (s, "uGloryLut"), 2);
    glUniform1i (uniform (s, "uCraftCol"), 3);
    glUniform1i (uniform (s, "uCraftDepth"), 4);
    glUniform1i (uniform (s, "uCorridor"), 5);
    glUniform1f (uniform (s, "uCraftOn"), craftEnabled && drawnNow ? 1.0f : 0.0f);
    // The same near and far pair that drawCraftPass sends as uNF. They must agree, or the craft's
    // stored depths would be read back as wrong distances.
    glUniform2f (uniform (s, "uCraftNF"), 0.01f, 60.0f);
    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, noise2);
    glActiveTexture (GL_TEXTURE1);
    glBindTexture (GL_TEXTURE_3D, noise3);
    glActiveTexture (GL_TEXTURE2);
    glBindTexture (GL_TEXTURE_2D, glory);
    glActiveTexture (GL_TEXTURE3);
    // With no craft drawn, the glory strip fills units 3 and 4 so that the samplers have a usable
    // texture; uCraftOn is 0 in that case.
    glBindTexture (GL_TEXTURE_2D, drawnNow ? craftColour : glory);
    glActiveTexture (GL_TEXTURE4);
    glBindTexture (GL_TEXTURE_2D, drawnNow ? craftDepth : glory);
    glActiveTexture (GL_TEXTURE5);
    glBindTexture (GL_TEXTURE_2D, corridor);
    glBindVertexArray (indexArray);
    // An abandoned frame leaves before the resolve and the glass, so historyIndex still points at
    // the picture it had before.
    if (! drawSceneInBands (sw, sh))
    {
        for (GLenum unit : std::initializer_list<GLenum> { (GLenum) GL_TEXTURE3, (GLenum) GL_TEXTURE4, (GLenum) GL_TEXTURE5 })
        {
            glActiveTexture (unit);
            glBindTexture (GL_TEXTURE_2D, 0);
        }
        glActiveTexture (GL_TEXTURE0);
        glBindFramebuffer (GL_FRAMEBUFFER, output);
        return;
    }

    // 10. Repeats: a GPU load multiplier that leaves the picture as it is.
    if (repeats > 1)
    {
        if (scratchSize[0] != sw || scratchSize[1] != sh)
        {
            makeTarget (scratch[0], sw, sh);
            makeTarget (scratch[1], sw, sh);
            scratchSize[0] = sw;
            scratchSize[1] = sh;
        }
        // Counting starts at 1 because the real scene pass was the first: three repeats draw twice
        // more, into scratch 0 and then scratch 1. The scene's program, uniforms and textures must
        // still be bound here.
        for (int i = 1; i < repeats; ++i)
        {
            glBindFramebuffer (GL_FRAMEBUFFER, scratch[(i - 1) % 2].framebuffer);
            glViewport (0, 0, sw, sh);
            glDrawArrays (GL_TRIANGLES, 0, 3);
        }
    }
    // The craft textures are render targets again in a later pass. Sampling a texture while
    // drawing into it is undefined, so they do not stay bound.
    for (GLenum unit : std::initializer_list<GLenum> { (GLenum) GL_TEXTURE3, (GLenum) GL_TEXTURE4, (GLenum) GL_TEXTURE5 })
    {
        glActiveTexture (unit);
        glBindTexture (GL_TEXTURE_2D, 0);
    }

    // 11. Resolve.
    const int into = 1 - historyIndex;
    glBindFramebuffer (GL_FRAMEBUFFER, history[into].framebuffer);
    glViewport (0, 0, sw, sh);
    glUseProgram (resolve.id);
    auto& r = resolve;
    glUniform2f (uniform (r, "uRes"), (float) sw, (float) sh);
    cameraUniforms (r, false);
    cameraUniforms (r, true);
    glUniform1f (uniform (r, "uAlpha"), alpha);
    glUniform1f (uniform (r, "uClamp"), clamp);
    glUniform1f (uniform (r, "uTaps"), (float) level.taps);
    glUniform1f (uniform (r, "uFrame"), frameNumber);
    glUniform1i (uniform (r, "uCur"), 0);
    glUniform1i (uniform (r, "uHist"), 1);
    glUniform1i (uniform (r, "uCraftNow"), 2);
    glUniform1i (uniform (r, "uCraftPrev"), 3);
    // Craft move on their own, so the camera alone cannot tell where they were. This stays on for
    // the first frame after the last craft has gone, when only the saved picture still shows it.
    const bool reactive = ! sub.accumulate && craftEnabled && (drawnNow || craftPrevValid);
    glUniform1f (uniform (r, "uReactive"), reactive ? 1.0f : 0.0f);
    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, sceneTarget.texture);
    glActiveTexture (GL_TEXTURE1);
    glBindTexture (GL_TEXTURE_2D, history[historyIndex].texture);
    glActiveTexture (GL_TEXTURE2);
    glBindTexture (GL_TEXTURE_2D, reactive ? craftColour : glory);
    glActiveTexture (GL_TEXTURE3);
    glBindTexture (GL_TEXTURE_2D, reactive ? craftPrev.texture : glory);
    glDrawArrays (GL_TRIANGLES, 0, 3);
    for (GLenum unit : std::initializer_list<GLenum> { (GLenum) GL_TEXTURE2, (GLenum) GL_TEXTURE3 })
    {
        glActiveTexture (unit);
        glBindTexture (GL_TEXTURE_2D, 0);
    }
    // Switched before the glass, which reads the history at historyIndex and so gets the picture
    // just resolved.
    historyIndex = into;
    glBindFramebuffer (GL_FRAMEBUFFER, output);

    // 12. Glass.
    if (sub.shown)
        drawGlass (W, H, f, { wx, wy, ww, wh }, sw, sh);
    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, 0);
    glActiveTexture (GL_TEXTURE1);
    glBindTexture (GL_TEXTURE_3D, 0);
    glActiveTexture (GL_TEXTURE0);
    glUseProgram (0);
}

void SolvaneGl::drawGlass (int W, int H, const SceneFrame& f, std::array<int, 4> window, int sw, int sh)
{
    const int wx = window[0], wy = window[1], ww = window[2], wh = window[3];
    glViewport (wx, wy, ww, wh);
    glScissor (wx, wy, ww, wh);
    glEnable (GL_SCISSOR_TEST);
    glUseProgram (glass.id);
    auto& g = glass;
    glUniform2f (uniform (g, "uRes"), (float) W, (float) H);
    glUniform4f (uniform (g, "uWin"), (float) wx, (float) wy, (float) ww, (float) wh);
    // The resolved picture may be smaller than the window. This scale turns window pixels into 0
    // to 1 across it, while uTexel gives the size of one of its own pixels.
    glUniform2f (uniform (g, "uSceneScale"), 1.0f / (float) ww, 1.0f / (float) wh);
    glUniform2f (uniform (g, "uTexel"), 1.0f / (float) sw, 1.0f / (float) sh);
    glUniform1f (uniform (g, "uTime"), (float) f.clock);
    glUniform1f (uniform (g, "uRain"), (float) f.storm);
    // The speed is sent as a multiple of 0.064, so 0.064 arrives as 1.
    glUniform1f (uniform (g, "uSpeed"), (float) (f.speed / 0.064));
    glUniform1f (uniform (g, "uVignette"), 0.0f);
    glUniform1f (uniform (g, "uFlicker"), f.flicker);
    cameraUniforms (g, false);
    // Uses the window's width and not the scene's, since the glass is drawn at output resolution.
    glUniform1f (uniform (g, "uPix"), (float) (2.0 * cam[12] / ww));
    // Each of these two arrays must hold 32 x 4 = 128 floats.
    glUniform4fv (uniform (g, "uBoltA[0]"), 32, f.boltA);
    glUniform4fv (uniform (g, "uBoltB[0]"), 32, f.boltB);
    glUniform4fv (uniform (g, "uBoltC[0]"), 2, &f.boltCentre[0][0]);
    glUniform2fv (uniform (g, "uBoltR"), 1, f.boltRadius);
    glUniform1i (uniform (g, "uScene"), 0);
    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, history[historyIndex].texture);
    glDrawArrays (GL_TRIANGLES, 0, 3);
    glDisable (GL_SCISSOR_TEST);
}

// Works in two stages: it bounds all craft by one rectangle on the target, then clears, draws and
// resolves inside that rectangle only. craftDrawn tells drawFrame whether the target holds
// anything.
void SolvaneGl::drawCraftPass (const SceneFrame& f)
{
    std::vector<const CraftInstance*> list;
    for (const auto& c : f.craft)
        if (c.kind >= 0 && c.kind < (int) kinds.size() && kinds[(std::size_t) c.kind].present)
            list.push_back (&c);
    // Farthest first, as the blended pass needs. Equal distances keep their order from the frame,
    // so they do not swap places and flicker.
    std::stable_sort (list.begin(), list.end(),
                      [] (const CraftInstance* a, const CraftInstance* b) { return a->distance > b->distance; });

    const double* R = cam;
    const double* U = cam + 3;
    const double* F = cam + 6;
    const double tX = cam[12], tY = cam[13], shear = cam[14];
    const int size[2] { craftSize[0], craftSize[1] };
    double lo[2] { 1e9, 1e9 }, hi[2] { -1e9, -1e9 };
    bool any = false, whole = false;
    for (const auto* c : list)
    {
        const auto& mesh = meshes[(std::size_t) kinds[(std::size_t) c->kind].mainMesh];
        double extent = 0;
        // The largest coordinate of the bounding box, on any axis and either side, stands for the
        // craft's reach, so its turn need not be worked out.
        for (int i = 0; i < 3; ++i)
            extent = std::max ({ extent, (double) std::abs (mesh.boundsMin[i]), (double) std::abs (mesh.boundsMax[i]) });
        // Metres to thousands of metres, with 25 metres to spare: a reach of 15 at scale 1 gives
        // 40 * 0.001 = 0.04.
        const double rad = (extent + 25.0) * c->scale * 0.001;
        // Only x and z are made relative to the ship; the height is used as it comes, here and in
        // the draws below.
        const double v[3] { c->position[0] - f.shipX, c->position[1], c->position[2] - f.shipZ };
        const double z = v[0] * F[0] + v[1] * F[1] + v[2] * F[2];
        if (z + rad < 0.01)
            continue;
        // So near the eye, the divisions by z - rad below would run through zero or change sign.
        // The rectangle then becomes the whole target, and the other craft need no measuring.
        if (z - rad < 0.02)
        {
            whole = any = true;
            break;
        }
        const double x = v[0] * R[0] + v[1] * R[1] + v[2] * R[2];
        const double y = v[0] * U[0] + v[1] * U[1] + v[2] * U[2];
        // Picks the depth that pushes the edge outward. With z = 10 and rad = 1, a numerator of 2
        // is divided by 9 and gives 0.222, and one of -2 is divided by 11 and gives -0.182.
        // lowBound does the reverse for the lower edges.
        const auto bound = [&] (double numerator) { return numerator / (numerator > 0 ? z - rad : z + rad); };
        const auto lowBound = [&] (double numerator) { return numerator / (numerator < 0 ? z - rad : z + rad); };
        const double bx0 = lowBound (x - rad) / tX, bx1 = bound (x + rad) / tX;
        const double by0 = (lowBound (y - rad) - shear) / tY, by1 = (bound (y + rad) - shear) / tY;
        // Wholly beside, above or below the window: it must not widen the rectangle.
        if (bx0 > 1 || by0 > 1 || bx1 < -1 || by1 < -1)
            continue;
        lo[0] = std::min (lo[0], bx0);
        lo[1] = std::min (lo[1], by0);
        hi[0] = std::max (hi[0], bx1);
        hi[1] = std::max (hi[1], by1);
        any = true;
    }
    int rect[4] { 0, 0, size[0], size[1] };
    if (any && ! whole)
        for (int a = 0; a < 2; ++a)
        {
            // Maps -1 to 1 onto pixels and adds two on each side, held inside the target. On 1000
            // pixels, -0.5 to 0.5 becomes 250 to 750 and then 248 to 752.
            const int l = std::clamp (roundHalfUp ((lo[a] + 1) / 2 * size[a]), 0, size[a]);
            const int h = std::clamp (roundHalfUp ((hi[a] + 1) / 2 * size[a]), 0, size[a]);
            rect[a] = std::max (l, 2) - 2;
            rect[a + 2] = std::min (h + 2, size[a]);
        }

    // Wipes where craft stood last time, as the new rectangle may lie elsewhere and would leave
    // them standing. craftScissor still holds the old edges here, so it is replaced only
    // afterwards.
    if (craftDrawn)
    {
        glBindFramebuffer (GL_FRAMEBUFFER, craftFramebuffer);
        glEnable (GL_SCISSOR_TEST);
        glScissor (craftScissor[0], craftScissor[1], craftScissor[2] - craftScissor[0], craftScissor[3] - craftScissor[1]);
        glClearColor (0, 0, 0, 0);
        glClearDepth (1.0);
        glDepthMask (GL_TRUE);
        glClear (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable (GL_SCISSOR_TEST);
    }
    std::copy (rect, rect + 4, craftScissor);
    craftDrawn = any;
    if (! any)
    {
        glBindFramebuffer (GL_FRAMEBUFFER, output);
        return;
    }

    const bool ms = craftSampleCount > 1;
    glBindFramebuffer (GL_FRAMEBUFFER, ms ? craftMsFramebuffer : craftFramebuffer);
    glViewport (0, 0, size[0], size[1]);
    glEnable (GL_SCISSOR_TEST);
    // A clear obeys the scissor, so the cost follows the size of the craft on screen and not that
    // of the target.
    glScissor (rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1]);
    glClearColor (0, 0, 0, 0);
    glClearDepth (1.0);
    glDepthMask (GL_TRUE);
    glClear (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    auto& p = craft;
    // GL reads this column by column, which makes right, up and forward the rows of the matrix, so
    // it turns world directions into camera ones.
    const float view[9] { (float) R[0], (float) U[0], (float) F[0], (float) R[1], (float) U[1], (float) F[1],
                          (float) R[2], (float) U[2], (float) F[2] };
    glUniformMatrix3fv (uniform (p, "uView"), 1, GL_FALSE, view);
    glUniform2f (uniform (p, "uTan"), (float) tX, (float) tY);
    glUniform1f (uniform (p, "uPix"), (float) (2.0 * tX / size[0]));
    glUniform1f (uniform (p, "uShear"), (float) shear);
    glUniform2f (uniform (p, "uNF"), 0.01f, 60.0f);
    glUniform1f (uniform (p, "uTime"), (float) f.trafficClock);
    set3 (uniform (p, "uSun"), f.sun);
    glUniform3fv (uniform (p, "uSunCol"), 1, f.sunColour);
    glUniform3fv (uniform (p, "uSky"), 1, f.skyLight);
    glUniform3fv (uniform (p, "uLow"), 1, f.lowLight);
    glUniform3f (uniform (p, "uHaze"), 0, 0, 0);
    glUniform1f (uniform (p, "uHazeLen"), 0);
    // Flash positions are taken relative to the camera, like the craft's own. The glow adds to the
    // strength: glowA = 1 raises it by 0.18.
    glUniform4f (uniform (p, "uFlash"), (float) (f.flashA[0] - f.shipX), f.flashA[1] - (float) f.climb,
                 (float) (f.flashA[2] - f.shipZ), f.flashA[3] + 0.18f * f.glowA);
    glUniform4f (uniform (p, "uFlash2"), (float) (f.flashB[0] - f.shipX), f.flashB[1] - (float) f.climb,
                 (float) (f.flashB[2] - f.shipZ), f.flashB[3]);
    glUniform1f (uniform (p, "uFlicker"), f.flicker);
    glUniform3f (uniform (p, "uFlashCol"), 0.95f, 0.93f, 1.0f);

    glEnable (GL_DEPTH_TEST);
    // Equal depths must pass: the second pass draws the same triangles twice, and the colour draw
    // meets exactly the depths laid down just before.
    glDepthFunc (GL_LEQUAL);
    glDisable (GL_CULL_FACE);
    glDisable (GL_BLEND);
    const double camera[3] { f.shipX, 0.0, f.shipZ };
    for (const auto* c : list)
    {
        const double rel[3] { c->position[0] - camera[0], c->position[1], c->position[2] - camera[2] };
        const auto& k = kinds[(std::size_t) c->kind];
        drawCraft (p.id, k.mainMesh, c->rotation, rel, k, 0, c->scale, c->phase, std::max (0.0, c->fade), c->jet);
        for (const auto& piece : k.pieces)
        {
            double turn[9], placed[9], at[3];
            // The part's own turn is applied first and the craft's rotation after it, so the part
            // stays fixed to the craft as the craft banks.
            pieceRotation (piece, f.trafficClock, turn);
            for (int i = 0; i < 3; ++i)
            {
                at[i] = rel[i];
                for (int j = 0; j < 3; ++j)
                {
                    placed[i * 3 + j] = 0.0;
                    for (int n = 0; n < 3; ++n)
                        placed[i * 3 + j] += c->rotation[i * 3 + n] * turn[n * 3 + j];
                    // The pivot turns with the craft and is scaled as its vertices are: 5 metres
                    // at scale 1 moves the part by 0.005.
                    at[i] += c->rotation[i * 3 + j] * piece.pivot[j] * c->scale * 0.001;
                }
            }
            drawCraft (p.id, piece.mesh, placed, at, k, 0, c->scale, c->phase, std::max (0.0, c->fade), 0.0);
        }
    }
    // A blend for colours already multiplied by their alpha.
    glBlendFunc (GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const auto* c : list)
    {
        const auto& k = kinds[(std::size_t) c->kind];
        if (! k.needsSecondPass)
            continue;
        const double rel[3] { c->position[0] - camera[0], c->position[1], c->position[2] - camera[2] };
        // First the depth alone, with colour writes off, then the colour with depth writes off.
        // Only the nearest see-through surface of a craft passes the second draw, so its layers do
        // not pile up. Going craft by craft, farthest first, lets the far ones blend before a
        // nearer one writes its depth.
        glDisable (GL_BLEND);
        glColorMask (GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask (GL_TRUE);
        drawCraft (p.id, k.mainMesh, c->rotation, rel, k, 1, c->scale, c->phase, std::max (0.0, c->fade), c->jet);
        glEnable (GL_BLEND);
        glColorMask (GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask (GL_FALSE);
        drawCraft (p.id, k.mainMesh, c->rotation, rel, k, 1, c->scale, c->phase, std::max (0.0, c->fade), c->jet);
    }
    glColorMask (GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable (GL_BLEND);
    glDepthMask (GL_TRUE);
    glDisable (GL_DEPTH_TEST);
    // The meshes bound their own arrays; the scene, resolve and glass triangles expect this one.
    glBindVertexArray (indexArray);
    glDisable (GL_SCISSOR_TEST);
    if (ms)
    {
        glBindFramebuffer (GL_READ_FRAMEBUFFER, craftMsFramebuffer);
        glBindFramebuffer (GL_DRAW_FRAMEBUFFER, craftFramebuffer);
        // Resolves the samples into the textures the later passes read. Source and target
        // rectangles must be equal for a multisampled source, and copying depth requires nearest
        // filtering.
        glBlitFramebuffer (rect[0], rect[1], rect[2], rect[3], rect[0], rect[1], rect[2], rect[3],
                           GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer (GL_FRAMEBUFFER, output);
}

void SolvaneGl::drawCraft (GLuint, int mesh, const double* rotation, const double* position, const CraftGpu& kind,
                           int pass, double scale, double phase, double fade, double jet)
{
    auto& p = craft;
    float m[9], n[9];
    for (int i = 0; i < 9; ++i)
    {
        // Vertices are scaled from metres to thousands of metres. The normals' matrix below keeps
        // the bare rotation, which is enough because the scale is the same on all axes.
        m[i] = (float) (rotation[i] * scale * 0.001);
        n[i] = (float) rotation[i];
    }
    // The traffic keeps its rotations row by row.
    glUniformMatrix3fv (uniform (p, "uM"), 1, GL_TRUE, m);
    glUniformMatrix3fv (uniform (p, "uN"), 1, GL_TRUE, n);
    glUniform3f (uniform (p, "uT"), (float) position[0], (float) position[1], (float) position[2]);
    glUniform1f (uniform (p, "uPhase"), (float) phase);
    glUniform4fv (uniform (p, "uChanA[0]"), 8, kind.chanA);
    glUniform4fv (uniform (p, "uChanB[0]"), 8, kind.chanB);
    glUniform1f (uniform (p, "uFade"), (float) fade);
    glUniform1f (uniform (p, "uJet"), (float) jet);
    glUniform1f (uniform (p, "uScale"), (float) scale);
    glUniform1i (uniform (p, "uPass"), pass);
    const auto& gm = meshes[(std::size_t) mesh];
    glBindVertexArray (gm.vertexArray);
    // The indices come from the buffer recorded in the mesh's vertex array, so the null pointer
    // means offset 0 into it.
    glDrawElements (GL_TRIANGLES, (GLsizei) gm.indexCount, GL_UNSIGNED_INT, nullptr);
}

void SolvaneGl::bindIndexArray() const { glBindVertexArray (indexArray); }

// Each layer is one quad that mixes three pictures on units 0 to 2: the base set, the dirty set
// and the flash set. Layers whose base picture or placement is not there yet are passed over, so
// the cabin can be drawn while it is still loading.
void SolvaneGl::drawCabin (int W, int H, int baseLight, float dirtyShare, float flashShare,
                           const std::array<double, cabinLayerCount>& turns, const double drums[2])
{
    if (cabinProgram.id == 0)
        return;
    const auto& base = layers.set (std::clamp (baseLight, 0, 2)).shown;
    const auto& dirty = layers.set (1).shown;
    const auto& flash = layers.set (2).shown;
    auto& p = cabinProgram;
    glViewport (0, 0, W, H);
    glUseProgram (p.id);
    glEnable (GL_BLEND);
    glBlendFunc (GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Placements are given on a stage of 1672 x 941 whatever the size of the output.
    glUniform2f (uniform (p, "uStage"), 1672.0f, 941.0f);
    glUniform1i (uniform (p, "uClean"), 0);
    glUniform1i (uniform (p, "uDirty"), 1);
    glUniform1i (uniform (p, "uFlash"), 2);
    glUniform2f (uniform (p, "uMix"), dirtyShare, flashShare);
    glBindVertexArray (indexArray);
    // The drums sit behind the dashboard's openings; the glass goes over everything.
    static constexpr int order[cabinLayerCount] = { 11, 12, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    for (int i : order)
    {
        const GLuint texture = base.textures[(std::size_t) i];
        const auto& place = layers.placement (i);
        if (texture == 0 || ! place.placed)
            continue;
        // With no share, or no such picture, the base picture takes its place, and mixing it with
        // itself changes nothing.
        const GLuint d = dirtyShare > 0.0f && dirty.textures[(std::size_t) i] != 0 ? dirty.textures[(std::size_t) i] : texture;
        const GLuint fl = flashShare > 0.0f && flash.textures[(std::size_t) i] != 0 ? flash.textures[(std::size_t) i] : texture;
        const double r = turns[(std::size_t) i] * 3.14159265358979323846 / 180.0;
        glUniform4f (uniform (p, "uRect"), (float) place.centreX, (float) place.centreY, (float) place.halfWidth,
                     (float) place.halfHeight);
        glUniform2f (uniform (p, "uRot"), (float) math::cos (r), (float) math::sin (r));
        const bool drum = i == 11 || i == 12;
        // Layers 11 and 12 take drums[0] and drums[1]; for other layers all four values are zero.
        glUniform4f (uniform (p, "uDrum"), drum ? (float) drums[i - 11] : 0.0f, drum ? 8.0f : 0.0f,
                     drum ? (float) (place.halfHeight * 2.0 / 40.74366543152521) : 0.0f, drum ? 1.2732395f : 0.0f);
        const GLuint units[3] { texture, d, fl };
        for (int u = 0; u < 3; ++u)
        {
            glActiveTexture (GL_TEXTURE0 + (GLenum) u);
            glBindTexture (GL_TEXTURE_2D, units[u]);
            // Drum pictures repeat vertically so they can roll past their edge. Wrapping is stored
            // with the texture itself, so it is set for whichever one is bound.
            glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, drum ? (GLint) GL_REPEAT : (GLint) GL_CLAMP_TO_EDGE);
        }
        glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
    }
    // Counts down so that unit 0 is the active one at the end, as the other passes leave it.
    for (int u = 2; u >= 0; --u)
    {
        glActiveTexture (GL_TEXTURE0 + (GLenum) u);
        glBindTexture (GL_TEXTURE_2D, 0);
    }
    glDisable (GL_BLEND);
    glUseProgram (0);
}
} // namespace tonewell::solvane
