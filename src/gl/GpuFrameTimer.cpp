/*
 * Measures how long the GPU spends on the draws between begin and end, in milliseconds. create or
 * probe first decides between the query ring and glFinish. In the ring, next is the slot to start
 * and pending counts the started queries not yet read; finished readings of both kinds go through
 * take.
 */
#include "gl/GpuFrameTimer.h"

#include <juce_opengl/juce_opengl.h>

#include <chrono>

namespace tonewell::gl
{
using namespace juce::gl;

namespace
{
double steadyMs()
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

void GpuFrameTimer::create (bool useQueries)
{
    withQueries = useQueries;
    if (withQueries)
        glGenQueries ((GLsizei) queries.size(), queries.data());
    next = pending = 0;
}

void GpuFrameTimer::probe()
{
    withQueries = false;
    queries = {};
    next = pending = 0;
    if (glGetQueryObjectui64v == nullptr)
        return;
    glGenQueries ((GLsizei) queries.size(), queries.data());
    glBeginQuery (GL_TIME_ELAPSED, queries[0]);
    glEndQuery (GL_TIME_ELAPSED);
    if (glGetError() != GL_NO_ERROR)
    {
        glDeleteQueries ((GLsizei) queries.size(), queries.data());
        queries = {};
        return;
    }
    withQueries = true;
    GLuint64 discarded = 0;
    // Waits for the empty trial query and drops its result, so the ring starts idle, as pending =
    // 0 says, and the average stays untouched.
    glGetQueryObjectui64v (queries[0], GL_QUERY_RESULT, &discarded);
}

void GpuFrameTimer::release()
{
    if (queries[0] != 0)
        glDeleteQueries ((GLsizei) queries.size(), queries.data());
    queries = {};
    withQueries = false;
    next = pending = 0;
}

void GpuFrameTimer::restart()
{
    smoothed = latest = -1.0f;
    frames = 0;
}

void GpuFrameTimer::take (float ms)
{
    latest = ms;
    // A negative average means no reading yet, so the first one is taken whole. After that, 10
    // followed by a reading of 20 gives 11.
    smoothed = smoothed < 0.0f ? ms : smoothed + 0.1f * (ms - smoothed);
}

bool GpuFrameTimer::begin()
{
    if (! withQueries)
    {
        // Frames 0, 60, 120 and so on are timed, the first one right after a restart.
        if (frames++ % 60 != 0)
            return false;
        // Drains earlier GL work so that the clock covers this frame's draws alone.
        glFinish();
        finishStartMs = steadyMs();
        return true;
    }
    const int ring = (int) queries.size();
    while (pending > 0)
    {
        // With next 1 and pending 3 this is slot (1 - 3 + 4) % 4 = 2; adding ring keeps the index
        // from going negative.
        const auto oldest = queries[(size_t) ((next - pending + ring) % ring)];
        GLuint available = 0;
        glGetQueryObjectuiv (oldest, GL_QUERY_RESULT_AVAILABLE, &available);
        // Asking for a result that is not available would stall the thread, so it waits for a
        // later frame.
        if (available == 0)
            break;
        GLuint64 nanoseconds = 0;
        glGetQueryObjectui64v (oldest, GL_QUERY_RESULT, &nanoseconds);
        take ((float) ((double) nanoseconds * 1e-6));
        --pending;
    }
    if (pending == ring)
        return false;
    glBeginQuery (GL_TIME_ELAPSED, queries[(size_t) next]);
    next = (next + 1) % ring;
    ++pending;
    return true;
}

void GpuFrameTimer::end (bool timed)
{
    if (! timed)
        return;
    if (withQueries)
    {
        glEndQuery (GL_TIME_ELAPSED);
        return;
    }
    glFinish();
    take ((float) (steadyMs() - finishStartMs));
}
} // namespace tonewell::gl
