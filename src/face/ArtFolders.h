#pragma once

#include <juce_graphics/juce_graphics.h>

// Where an amp product's face art is found, and its loading. The art is installed once in
// the shared data folder, Faces/<product>; a developer can point one product at another
// folder with its art variable (for example MOSSDEN_ART_DIR), file by file. Message
// thread; nothing here throws.
namespace tonewell::face
{
// The shared data folder's Faces/<product>.
juce::File facesFolder (const juce::String& product);

// The named file in the art variable's folder when it is a file there, else in the
// product's Faces folder. variable may be null or empty.
juce::File artPath (const juce::String& product, const char* fileName, const char* variable);

// The art file exists and is a file.
bool haveArt (const juce::String& product, const char* fileName, const char* variable);

// The decoded art (WebP by its name, PNG or JPEG otherwise) as a premultiplied ARGB image;
// null for a missing, unreadable, damaged, animated or oversized file.
juce::Image loadArt (const juce::String& product, const char* fileName, const char* variable);

// The art file's whole text; empty when it is not a file or cannot be read.
juce::String artText (const juce::String& product, const char* fileName, const char* variable);

// A still WebP (features read, not animated, sides 1..16383) as a premultiplied ARGB image.
juce::Image decodeArtWebp (const void* data, size_t size);
} // namespace tonewell::face
