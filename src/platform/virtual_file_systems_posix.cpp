#include <sys/stat.h>
#if defined(__linux__)
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#elif defined(__APPLE__) || defined(__FreeBSD__) || defined(__OpenBSD__) || defined(__NetBSD__)
#include <sys/mount.h>
#include <sys/param.h>
#endif

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>

#include "platform/virtual_file_systems.h"

namespace {
// The kernel's own file systems by their type names. An automounter's
// directories are not among them: real file systems appear there.
constexpr std::string_view virtualTypeNames[] = {
    "proc",       "sysfs",      "devtmpfs", "devpts",      "devfs",     "cgroup",      "cgroup2",
    "debugfs",    "tracefs",    "securityfs", "pstore",    "bpf",       "configfs",    "fusectl",
    "mqueue",     "binfmt_misc", "efivarfs", "selinuxfs",  "smackfs",   "hugetlbfs",   "rpc_pipefs",
    "nsfs",       "nfsd",       "procfs",   "linprocfs",   "linsysfs",  "fdescfs",     "fdesc",
    "kernfs",     "ptyfs",
};

bool isVirtualTypeName(std::string_view name) {
  for (std::string_view known : virtualTypeNames)
    if (name == known) return true;
  return false;
}

#if defined(__linux__)
// The same file systems by the magic number statfs reports. devtmpfs reports
// the number of tmpfs and is told apart by its name only.
constexpr int64_t virtualMagics[] = {
    0x9fa0,      // proc
    0x62656572,  // sysfs
    0x1cd1,      // devpts
    0x27e0eb,    // cgroup
    0x63677270,  // cgroup2
    0x64626720,  // debugfs
    0x74726163,  // tracefs
    0x73636673,  // securityfs
    0x6165676c,  // pstore
    0xcafe4a11,  // bpf
    0x62656570,  // configfs
    0x65735543,  // fusectl
    0x19800202,  // mqueue
    0x42494e4d,  // binfmt_misc
    0xde5e81e4,  // efivarfs
    0xf97cff8c,  // selinuxfs
    0x43415d53,  // smackfs
    0x958458f6,  // hugetlbfs
    0x6e736673,  // nsfs
    0x67596969,  // rpc_pipefs
};

// The type name of every mounted file system by its device, as the kernel
// lists its mounts; empty where the list cannot be read.
std::map<dev_t, std::string> mountedTypes() {
  std::map<dev_t, std::string> types;
  std::ifstream mounts("/proc/self/mountinfo");
  for (std::string line; std::getline(mounts, line);) {
    // ID, parent ID, major:minor, root, mount point, options..., "-", type, ...
    std::istringstream fields(line);
    std::string id, parent, device, field;
    if (!(fields >> id >> parent >> device)) continue;
    while (fields >> field && field != "-") {
    }
    std::string type;
    if (!(fields >> type)) continue;
    unsigned major = 0, minor = 0;
    char colon = 0;
    std::istringstream numbers(device);
    if (!(numbers >> major >> colon >> minor) || colon != ':') continue;
    types[makedev(major, minor)] = type;
  }
  return types;
}

bool isVirtualDevice(const std::string& directory, dev_t device) {
  const std::map<dev_t, std::string> types = mountedTypes();
  if (auto known = types.find(device); known != types.end() && isVirtualTypeName(known->second)) return true;
  struct statfs info {};
  if (statfs(directory.c_str(), &info) != 0) return false;
  for (int64_t magic : virtualMagics)
    if (static_cast<int64_t>(static_cast<uint32_t>(info.f_type)) == magic) return true;
  return false;
}
#elif defined(__APPLE__) || defined(__FreeBSD__) || defined(__OpenBSD__) || defined(__NetBSD__)
bool isVirtualDevice(const std::string& directory, dev_t) {
  struct statfs info {};
  return statfs(directory.c_str(), &info) == 0 && isVirtualTypeName(info.f_fstypename);
}
#else
bool isVirtualDevice(const std::string&, dev_t) { return false; }
#endif
}  // namespace

bool isVirtualFileSystem(const std::string& directory) {
  struct stat info {};
  if (stat(directory.c_str(), &info) != 0) return false;
  // One answer per file system: a walk passes thousands of its directories.
  static std::map<dev_t, bool> answers;
  auto known = answers.find(info.st_dev);
  if (known != answers.end()) return known->second;
  bool isVirtual = isVirtualDevice(directory, info.st_dev);
  answers[info.st_dev] = isVirtual;
  return isVirtual;
}
