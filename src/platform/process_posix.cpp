#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/console.h"
#include "platform/error_numbers.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/terminal.h"

namespace {
std::string withSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

std::string executablePath() {
#ifdef __APPLE__
  char buffer[PATH_MAX];
  uint32_t size = sizeof buffer;
  if (_NSGetExecutablePath(buffer, &size) != 0) return {};
  char resolved[PATH_MAX];
  return realpath(buffer, resolved) ? std::string(resolved) : std::string(buffer);
#else
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<size_t>(n));
#endif
}
}  // namespace

std::string currentDirectory() {
  std::vector<char> buffer(PATH_MAX);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return ".";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

int changeDirectory(const std::string& path) {
  if (::chdir(path.empty() ? "/" : path.c_str()) == 0) return 0;
  return errno == ENOENT ? ioError::pathNotFound : errorNumberOfErrno(errno);
}

std::string programDirectory() {
  std::string path = executablePath();
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return withSlash(currentDirectory());
  return path.substr(0, slash + 1);
}

std::string startDirectory() {
  static const std::string directory = withSlash(currentDirectory());
  return directory;
}

std::string environmentValue(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : fallback;
}

namespace {
// Copies the child's output onto the console until the child closes it.
// Unix programs end lines with LF alone, which the terminal would turn into
// CR LF; the console model is told the same.
void copyOutputToConsole(int descriptor) {
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(descriptor, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    std::string text;
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] == '\n') text += '\r';
      text += buffer[i];
    }
    writeText(text);
    presentScreen();  // a prompt of the child must show before it waits
  }
}
}  // namespace

int runProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& directory, ChildOutput output) {
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  // The child reports a failed start through this pipe; it closes on exec.
  int report[2];
  if (pipe(report) != 0) return errorNumberOfErrno(errno);
  fcntl(report[0], F_SETFD, FD_CLOEXEC);
  fcntl(report[1], F_SETFD, FD_CLOEXEC);

  int captured[2] = {-1, -1};
  if (output == ChildOutput::console && pipe(captured) != 0) {
    int error = errorNumberOfErrno(errno);
    ::close(report[0]);
    ::close(report[1]);
    return error;
  }

  presentScreen();
  suspendTerminalForChild();
  pid_t child = fork();
  if (child == 0) {
    if (captured[1] >= 0) {
      dup2(captured[1], STDOUT_FILENO);
      dup2(captured[1], STDERR_FILENO);
      ::close(captured[0]);
      ::close(captured[1]);
    }
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    int error = 0;
    if (!directory.empty() && ::chdir(directory.c_str()) != 0) error = errno;
    if (error == 0) {
      execv(program.c_str(), argv.data());
      error = errno;
    }
    ssize_t ignored = ::write(report[1], &error, sizeof error);
    (void)ignored;
    _exit(127);
  }
  ::close(report[1]);
  if (captured[1] >= 0) ::close(captured[1]);
  int result = 0;
  if (child < 0) {
    result = errorNumberOfErrno(errno);
  } else {
    if (captured[0] >= 0) copyOutputToConsole(captured[0]);
    int error = 0;
    ssize_t n;
    do {
      n = ::read(report[0], &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(sizeof error)) result = errorNumberOfErrno(error);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  ::close(report[0]);
  if (captured[0] >= 0) ::close(captured[0]);
  forgetWhatFilesHold();  // the child may have changed any file
  resumeTerminalAfterChild();
  redrawWholeScreen();
  if (result != 0) writeLine("Bad command or file name");
  return result;
}
