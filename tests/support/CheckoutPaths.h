#pragma once

namespace tonewell::test
{
// Folders the tests and benchmarks read, fixed when the build is configured. They are
// compiled into one small generated source and nowhere else, so no other object carries
// the clone's absolute path and a clone in another folder reuses the compiler cache.
const char* sourceDir() noexcept;      // the checkout's root
const char* namFixturesDir() noexcept; // the NAM example models and reference outputs
const char* buildDir() noexcept;       // the build tree

// A file or folder of the build tree named relative to it (the built programs, plug-ins
// and art the end-to-end tests start or read: their definitions give them so, see
// tw_build_path). The text lives as long as the program. Any thread.
const char* inBuildDir (const char* relative);
} // namespace tonewell::test
