// File systems that the kernel makes up as they are read (processes,
// devices, kernel settings): they hold no programs to run, and a walk of
// one may never end or may wake devices.
#pragma once

#include <string>

// True when `directory` lies on such a file system, by the type the system
// reports for it. A directory that cannot be looked at is not one.
bool isVirtualFileSystem(const std::string& directory);
