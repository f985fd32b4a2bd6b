#pragma once

// The name a program's JACK client registers under (its ports are "<name>:in_1", ...), which
// JUCE's device scan also leaves out of the device list as the program's own. JUCE's JACK
// code reads it through its client-name setting, so this pair is compiled into the shared
// JUCE library (cmake/TonewellJuce.cmake) and is seen before that code; it includes nothing.
namespace vardo::appkit
{
// "Tonewell" until a program names its client. The text lives as long as the process. Any
// thread.
const char* jackClientName() noexcept;

// A program names its client before it opens an audio device: a client already open keeps
// the name it had. Null or empty keeps the current name. Any thread.
void setJackClientName (const char* name);
} // namespace vardo::appkit
