// Carries the precompiled JUCE header that the project libraries reuse.
