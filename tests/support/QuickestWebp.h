#pragma once

// The WebP encoder's quickest effort, for the tests of the amp web-face export: the export
// writes the same files at the same sizes, each a little larger, in a fraction of the time
// its own effort (the smallest files) takes. The amp programs' test names it through
// TONEWELL_WEB_EXPORT_EFFORT.
namespace tonewell::test
{
constexpr int quickestWebpEffort = 0;
} // namespace tonewell::test
