#pragma once

#include <string>

namespace vardo::appkit
{
// Keeps the library this code is linked into (a plug-in's) loaded until the process ends,
// whatever its host unloads: for threads that may still run in it after the host let go of
// its last instance. A program's own code stays anyway. Empty when kept, else why it could
// not be. Any thread; the work is done once per library.
std::string keepThisLibraryLoaded();
} // namespace vardo::appkit
