#pragma once

#include <filesystem>

namespace kestovar::host {

// The folder the running program lies in; empty when the system does not tell.
std::filesystem::path executableDir();

// Whether the running program is one in the build tree, whose data and window module are the build tree's
// own rather than installed copies.
bool runFromBuildTree();

// The bundled data (kestovar.dat and the pictures), for the program and the tools alike: the build tree's
// for a program run from the build tree, else the installed copy beside the program (so an installed tree
// can be moved), else the configured install location.
std::filesystem::path bundledDataDir();

} // namespace kestovar::host
