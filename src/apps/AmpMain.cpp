// An amp program's application, named after its product.
#include "apps/AmpApplication.h"

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return tonewell::createAmpApplication (JucePlugin_Name, JucePlugin_VersionString);
}
