#pragma once

namespace tonewell::test
{
// Folders the tests and benchmarks read, fixed when the build is configured. They are
// compiled into one small generated source and nowhere else, so no other object carries
// the clone's absolute path and a clone in another folder reuses the compiler cache.
const char* sourceDir() noexcept;      // the checkout's root
const char* namFixturesDir() noexcept; // the NAM example models and reference outputs
} // namespace tonewell::test
