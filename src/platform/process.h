// Directories and child programs.
#pragma once

#include <string>
#include <vector>

std::string currentDirectory();
// 0 on success, else the error number.
int changeDirectory(const std::string& path);
// The directory of the running executable, ending with "/".
std::string programDirectory();
// The directory the run started in, ending with "/".
std::string startDirectory();
// An environment variable, or `fallback` when unset.
std::string environmentValue(const char* name, const std::string& fallback);

// Where a child program's output goes.
enum class ChildOutput {
  // The child has the terminal to itself (an emulator); the screen is drawn
  // again whole after it.
  terminal,
  // The child's standard output and error are written onto the console as
  // they arrive, as the original console showed them: they become part of
  // the screen (and of a piped run's transcript). Its input is the terminal.
  console,
};

// Starts `program` directly with `arguments` (argument 0 included) in
// `directory` and waits for it. Returns 0 when it was started, else an
// error number; a program that cannot be started gets the line
// "Bad command or file name" on the console.
int runProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& directory, ChildOutput output = ChildOutput::terminal);
