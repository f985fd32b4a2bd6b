/*
 * Gives C hosts a table of plain functions over an opaque instance pointer, which is a
 * ProductInstance made by `openProduct` and freed by `closeProduct`. The other calls take that
 * pointer between the two, and a null one yields zero or the failure status.
 */
#include "products/ProductEntry.h"

#include "products/ProductInstance.h"
#include "products/ProductRegistry.h"

#include <cstdlib>
#include <cstring>

namespace
{
using tonewell::products::ProductInstance;

ProductInstance* instanceOf (void* instance)
{
    return static_cast<ProductInstance*> (instance);
}

// No C++ exception crosses the C boundary: every failure becomes the open status.
int openProduct (const char* code, void** instance)
{
    if (instance == nullptr)
        return tonewell::failedInitialization;
    *instance = nullptr;
    // The result is already null here, so a constructor that throws leaves the host with a null
    // instance.
    try
    {
        *instance = new ProductInstance (code);
        return 0;
    }
    catch (...)
    {
        return tonewell::failedInitialization;
    }
}

void closeProduct (void* instance)
{
    delete instanceOf (instance);
}

size_t productName (void* instance, char* buffer, size_t bufferSize)
{
    if (instance == nullptr)
        return 0;
    const auto name = instanceOf (instance)->processor().getName().toStdString();
    if (buffer != nullptr && bufferSize > 0)
    {
        // One byte is kept for the terminator: "Tonewell" in a buffer of 5 gives "Tone", and the
        // call still returns 8, so a host can ask for the length first.
        const auto n = std::min (name.size(), bufferSize - 1);
        std::memcpy (buffer, name.data(), n);
        buffer[n] = 0;
    }
    return name.size();
}

int parameterCount (void* instance)
{
    return instance == nullptr ? 0 : instanceOf (instance)->processor().getParameters().size();
}

int processBlock (void* instance, float* left, float* right, int numSamples, double sampleRate)
{
    if (instance == nullptr)
        return tonewell::failedInitialization;
    try
    {
        return instanceOf (instance)->process (left, right, numSamples, sampleRate) ? 0 : tonewell::failedInitialization;
    }
    catch (...)
    {
        return tonewell::failedInitialization;
    }
}

int latency (void* instance)
{
    return instance == nullptr ? 0 : instanceOf (instance)->processor().getLatencySamples();
}

TonewellProductInterface* newInterface()
{
    // Allocated with malloc, not new, because the host releases the record with free().
    auto* record = static_cast<TonewellProductInterface*> (std::malloc (sizeof (TonewellProductInterface)));
    if (record != nullptr)
        *record = { openProduct, closeProduct, productName, parameterCount, processBlock, latency };
    return record;
}
} // namespace

extern "C" __attribute__ ((visibility ("default"))) TonewellProductInterface* TonewellProductFactory (const void*)
{
    return newInterface();
}

// A second exported name for the same table; hosts look it up by this exact symbol.
extern "C" __attribute__ ((visibility ("default"))) TonewellProductInterface* QuarrybellAmpsFactory (const void*)
{
    return newInterface();
}
