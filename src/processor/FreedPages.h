#pragma once

namespace tonewell
{
// Gives the pages of freed heap memory back to the system. A worker thread that has just
// built something large (a capture from its file, a cabinet render) leaves the parser's
// and the builder's temporaries behind in its own malloc arena, where they would stay
// resident for the life of the process: one such arena per instance in a session.
// Worker threads only: it walks every arena under that arena's lock, which the audio
// thread never takes because it never allocates.
void returnFreedPages() noexcept;
} // namespace tonewell
