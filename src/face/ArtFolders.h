#pragma once

#include <juce_graphics/juce_graphics.h>

// Where an amp product's face art is found, and its loading. The art is installed once in
// the shared data folder, Faces/<product>; a developer can point one product at another
// folder with its art variable (for example MOSSDEN_ART_DIR), file by file. The files are
// read as untrusted: only plain files, each within the size its kind of art has, so a
// damaged, linked or hand-made file reads as missing art instead of hanging or filling
// memory. Message thread unless said otherwise; nothing here throws.
namespace tonewell::face
{
// Every face picture is drawn on the 1672 x 941 stage, which the largest window shows at
// 2048 x 1153 on a display of scale 2: no art picture needs more pixels than that.
constexpr juce::int64 largestArtPixels = juce::int64 (2048 * 2) * (1153 * 2);
// A control's picture (a knob, cap, key, lamp or lever) covers a small part of the stage.
constexpr juce::int64 largestPiecePixels = juce::int64 (1024) * 1024;
// Bytes of one art picture, and of one art text: the MIDI command list (the panel lays out
// at most 64 Ki characters of it) or the mark.
constexpr juce::int64 largestArtFile = juce::int64 (32) * 1024 * 1024;
constexpr juce::int64 largestArtText = juce::int64 (64) * 1024;

// The shared data folder's Faces/<product>.
juce::File facesFolder (const juce::String& product);

// The named file in the art variable's folder when it is a plain file there (not a folder,
// device or pipe), else in the product's Faces folder. variable may be null or empty.
juce::File artPath (const juce::String& product, const char* fileName, const char* variable);

// The art file exists and is a plain file.
bool haveArt (const juce::String& product, const char* fileName, const char* variable);

// Reads a whole art file that is a plain file (not a folder, device or pipe, links
// followed) of at most maxBytes bytes, counted while reading whatever the file's size says;
// false, with bytes empty, for anything else. Any thread.
bool readArtBytes (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes);

// The decoded art (WebP by its name, PNG or JPEG otherwise) as a premultiplied ARGB image;
// null for a missing, unreadable, damaged or animated file, or one holding more than
// maxPixels (largestPiecePixels for the pieces of the controls).
juce::Image loadArt (const juce::String& product, const char* fileName, const char* variable,
                     juce::int64 maxPixels = largestArtPixels);

// The art file's whole text, bytes that are not UTF-8 replaced by U+FFFD; empty when it is
// not a file, cannot be read or is longer than largestArtText.
juce::String artText (const juce::String& product, const char* fileName, const char* variable);

// The product's "mark.svg" when it is a drawing the checked SVG reader accepts; empty when
// it is missing or refused, so that a damaged mark is read as no mark.
juce::String artMark (const juce::String& product, const char* variable);

// A still WebP (features read, not animated, sides 1..16383, at most maxPixels) as a
// premultiplied ARGB image. Any thread.
juce::Image decodeArtWebp (const void* data, size_t size, juce::int64 maxPixels = largestArtPixels);
} // namespace tonewell::face
