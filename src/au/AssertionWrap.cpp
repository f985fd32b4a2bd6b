// The plug-in's juce::logAssertion: its link passes --wrap for the symbol (TonewellPlugin),
// so every jassert of the plug-in's code and JUCE's wrappers lands here, and __real_ names
// JUCE's, which builds its line on the heap. Inside a process call the assertion is only
// noted (DeferredAssertions); elsewhere it is logged as before.
#include "au/AssertionWrap.h"

#include "au/DeferredAssertions.h"

extern "C"
{
void __real__ZN4juce12logAssertionEPKci (const char* file, int line) noexcept;

__attribute__ ((visibility ("hidden"))) void __wrap__ZN4juce12logAssertionEPKci (const char* file, int line) noexcept
{
    if (! tonewell::au::DeferredAssertions::defer (file, line))
        __real__ZN4juce12logAssertionEPKci (file, line);
}
}

namespace tonewell::au
{
void logDeferredAssertions()
{
    DeferredAssertions::flush ([] (const char* file, int line) { __real__ZN4juce12logAssertionEPKci (file, line); });
}
} // namespace tonewell::au
