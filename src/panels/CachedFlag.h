#pragma once

// Settings that painting code reads on every frame, taken from the product's settings store
// once per process and shared by every reader.
namespace tonewell
{
struct Product;
namespace prefs
{
// Whether the product's pictures draw live spectra ("show_spectra", default true). The
// pointer stays valid until the process ends; whoever changes the setting writes through it
// and then stores it. Any thread may ask; the value is read and written on the message thread.
bool* cachedFlag (const Product& product);
} // namespace prefs
} // namespace tonewell
