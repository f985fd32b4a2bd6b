#pragma once

#include <array>

namespace tonewell::gl
{
// Times a scene's frames on the GPU: a ring of four time-elapsed queries read back a few
// frames late, or, where the GL has none, glFinish around every 60th frame. Each reading
// feeds a moving average (a tenth of the way to each new value).
//
// Threads: every call runs on the GL context thread with the owner's context current. GL
// names are plain unsigned ints so that this header needs no GL.
class GpuFrameTimer
{
public:
    // Makes the query ring when useQueries; else frames are timed by glFinish.
    void create (bool useQueries);
    // Makes the ring and tries one query on it: a GL that raises an error on it keeps no
    // query and is timed by glFinish. Needs glGetQueryObjectui64v; the caller clears the GL
    // errors before.
    void probe();
    // Deletes the queries (no GL call when there are none); the readings stay.
    void release();
    // Forgets the readings and the frame count.
    void restart();

    // Before a frame's draws: reads the finished queries, then starts timing this frame;
    // false when this frame is not timed (every query busy, or not a 60th frame).
    bool begin();
    // After the frame's draws, with what begin returned.
    void end (bool timed);

    float smoothedMs() const { return smoothed; }
    float latestMs() const { return latest; }
    bool usesQueries() const { return withQueries; }
    bool holdsQueries() const { return queries[0] != 0; }

private:
    void take (float ms);

    std::array<unsigned, 4> queries {};
    int next = 0, pending = 0;
    bool withQueries = false;
    float smoothed = -1.0f, latest = -1.0f;
    long frames = 0;
    double finishStartMs = 0;
};
} // namespace tonewell::gl
