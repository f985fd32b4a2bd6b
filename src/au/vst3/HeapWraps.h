#pragma once

#include <cstddef>

namespace tonewell::au::vst3
{
// The heap's own operator new and delete, past the plug-in's wrapped ones (HeapWraps.cpp):
// what a BlockCache of a VST3 component allocates its blocks with.
void* heapNew (std::size_t size);
void heapDelete (void* block);
} // namespace tonewell::au::vst3
