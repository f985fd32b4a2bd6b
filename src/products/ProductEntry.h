#pragma once

// The bundle's C entry: a host that cannot use the LV2 or VST3 plug-ins loads the library,
// asks either factory for the interface record and opens products by their code.
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TonewellProductInterface
{
    // Opens the product of a four-character code ("Twel", "Mssd", ...). Returns 0 and the
    // new instance, or -10875 and a null instance for an unknown code or a failed open.
    int (*open) (const char* code, void** instance);
    // Closes an instance; null is ignored.
    void (*close) (void* instance);
    // Copies the product name (UTF-8, zero-terminated, cut to fit) and returns its full length.
    size_t (*name) (void* instance, char* buffer, size_t bufferSize);
    // Number of parameters the instance shows a host.
    int (*parameterCount) (void* instance);
    // Runs one block through the instance (stereo, planar), preparing it on the first call.
    int (*process) (void* instance, float* left, float* right, int numSamples, double sampleRate);
    // Latency in samples the instance reports.
    int (*latency) (void* instance);
} TonewellProductInterface;

// Both return a fresh record (release it with free()) whatever they are given, even null.
TonewellProductInterface* TonewellProductFactory (const void* description);
TonewellProductInterface* QuarrybellAmpsFactory (const void* description);

#ifdef __cplusplus
}
#endif
