#pragma once

#include "au/vst3/Vst3Sdk.h"

namespace tonewell::au::vst3
{
// `Interface` of `object`, with a reference of its own; null when there is no object or it
// does not have that interface.
template <typename Interface>
Interface* interfaceOf (Steinberg::FUnknown* object)
{
    void* result = nullptr;
    if (object == nullptr || object->queryInterface (Interface::iid, &result) != Steinberg::kResultOk)
        return nullptr;
    return static_cast<Interface*> (result);
}

template <typename Interface>
void releaseIfAny (Interface* object)
{
    if (object != nullptr)
        object->release();
}

inline bool sameInterface (const Steinberg::TUID a, const Steinberg::TUID b)
{
    return Steinberg::FUnknownPrivate::iidEqual (a, b);
}
} // namespace tonewell::au::vst3
