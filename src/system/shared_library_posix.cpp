#include "system/shared_library.h"

#include <dlfcn.h>

SharedLibrary::SharedLibrary(const char* soname) {
  handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* reason = dlerror();
    error_ = reason ? reason : std::string(soname) + " cannot be loaded";
  }
}

SharedLibrary::~SharedLibrary() {
  if (handle_) dlclose(handle_);
}

void* SharedLibrary::symbol(const char* name) {
  if (!handle_) return nullptr;
  dlerror();
  void* found = dlsym(handle_, name);
  if (!found) {
    const char* reason = dlerror();
    error_ = reason ? reason : std::string(name) + " is not in the library";
  }
  return found;
}
