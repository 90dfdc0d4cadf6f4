// A shared library opened when a run first needs it, by its soname, rather
// than by the program's start: a library only some runs use (the zip
// reader, with the crypto library it brings) then costs every other run
// nothing at start-up.
#pragma once

#include <string>

class SharedLibrary {
 public:
  // Opens `soname` as the dynamic linker would find it for the program;
  // isOpen() says whether it was, error() why not.
  explicit SharedLibrary(const char* soname);
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool isOpen() const { return handle_ != nullptr; }
  const std::string& error() const { return error_; }

  // The function `name` of the library, typed as the caller's declaration
  // of it; null (and error() says which) when the library lacks it.
  template <typename Function>
  Function* function(const char* name) {
    return reinterpret_cast<Function*>(symbol(name));
  }

 private:
  void* symbol(const char* name);
  void* handle_ = nullptr;
  std::string error_;
};
