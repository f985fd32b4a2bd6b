// Every program's main: the display check, then the application its own source makes
// (juce_CreateApplication), under its product's name.
#include "apps/ProgramStart.h"

juce::JUCEApplicationBase* juce_CreateApplication();

int main (int argc, char* argv[])
{
    return tonewell::runProgram (JucePlugin_Name, &juce_CreateApplication, argc, argv);
}
