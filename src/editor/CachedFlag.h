#pragma once

namespace tonewell
{
struct Product;
}

namespace tonewell::prefs
{
// The product's "show_spectra" setting: whether the pictures of the rig draw live spectra.
// Read once per product name from the product's settings store (on when the store has no
// value) and then served from a process-wide cache, so painting code never touches the
// file. The address stays valid for the life of the process; readers dereference it
// without a lock, and the one writer (the setup page) stores into it before saving the key.
// Any thread may ask for the address; the flag itself is read and written on the message
// thread only.
bool* cachedFlag (const Product& product);
} // namespace tonewell::prefs
