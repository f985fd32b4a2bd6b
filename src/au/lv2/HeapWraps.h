#pragma once

#include <cstddef>

namespace tonewell::au::lv2
{
// The heap's own malloc and free, past the plug-in's wrapped ones (HeapWraps.cpp): what a
// BlockCache of an LV2 instance allocates its blocks with.
void* heapMalloc (std::size_t size);
void heapFree (void* block);
} // namespace tonewell::au::lv2
