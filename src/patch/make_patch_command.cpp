#include "patch/make_patch_command.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

#include "patch/bps_maker.h"
#include "patch/ips_maker.h"
#include "patch/patch_format.h"
#include "patch/source_forms.h"
#include "patch/ups_maker.h"
#include "system/ascii_case.h"
#include "system/bulk_buffer.h"
#include "system/error_numbers.h"
#include "system/file_replacement.h"
#include "system/files.h"
#include "system/locale_text.h"

namespace {
enum class Format { ips, bps, ups };

constexpr int made = 0;
constexpr int refused = 1;
constexpr int usageError = 2;
constexpr const char* nothingWritten = "; nothing written";

// The words of the original system's error numbers, for the one-line reports.
std::string errorWords(int error) {
  switch (error) {
    case ioError::fileNotFound: return "no such file";
    case ioError::pathNotFound: return "no such directory";
    case ioError::tooManyOpenFiles: return "too many open files";
    case ioError::accessDenied: return "access denied";
    case ioError::readFault: return "read error";
    case ioError::writeFault: return "write failed (disk full?)";
    default:
      // A failure the original system had no number for: the system's words.
      if (isSystemErrorCode(error)) return errorDescription(error);
      return "error " + std::to_string(error);
  }
}

std::string shown(const std::string& name) { return printableSystemText(name); }

CommandOutcome fail(int exitCode, const std::string& line) { return {exitCode, "", "quorvex: " + line + "\n"}; }

bool formatOfName(const std::string& name, Format& format) {
  const size_t slash = name.rfind('/');
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  const std::string_view extension = std::string_view(name).substr(dot);
  if (equalsIgnoringCase(extension, ".ips")) format = Format::ips;
  else if (equalsIgnoringCase(extension, ".bps")) format = Format::bps;
  else if (equalsIgnoringCase(extension, ".ups")) format = Format::ups;
  else return false;
  return true;
}

const char* formatName(Format format) {
  return format == Format::ips ? "IPS" : format == Format::bps ? "BPS" : "UPS";
}

struct Input {
  std::string name;
  File file;
  BulkBuffer bytes;
  int64_t size = 0;
};

// Opens and checks one input; "" or the line that says why it cannot serve.
std::string openInput(Input& input, int& exitCode) {
  exitCode = usageError;
  if (int error = tryOpenFile(input.file, input.name, OpenMode::readOnly))
    return "cannot open " + shown(input.name) + ": " + errorWords(error);
  if (!isRegularFile(input.file)) return shown(input.name) + " is not a regular file";
  // A size the system cannot tell is this command's read failure, said in
  // its own words like the others.
  const Expected<int64_t> size = fileSize(input.file);
  if (!size) return "cannot read " + shown(input.name) + ": " + errorWords(size.error().number);
  input.size = *size;
  exitCode = refused;
  if (input.size > largestPatchInput)
    return shown(input.name) + " has " + std::to_string(input.size) + " bytes, more than the " +
           std::to_string(largestPatchInput) + " (32 MiB) a patch is made from" + nothingWritten;
  return "";
}

// The whole file into memory; "" or the line that says why it could not be.
std::string readInput(Input& input, int& exitCode) {
  exitCode = refused;
  input.bytes = BulkBuffer(static_cast<size_t>(input.size));
  if (!input.bytes.ok()) return "not enough memory to read " + shown(input.name) + nothingWritten;
  exitCode = usageError;
  int error = trySeekFile(input.file, 0);
  if (error == 0 && input.size > 0) error = tryReadExact(input.file, input.bytes.data(), input.bytes.size());
  if (error != 0) return "cannot read " + shown(input.name) + ": " + errorWords(error);
  return "";
}

std::string headerText(PatchBytes header) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string text;
  for (uint8_t byte : header) {
    if (!text.empty()) text += ' ';
    text += digits[byte >> 4];
    text += digits[byte & 0xF];
  }
  return text;
}

// Why --headerless cannot serve two files: "" when both are iNES images
// with the same header.
std::string commonHeaderProblem(const Input& original, const Input& modified) {
  for (const Input* input : {&original, &modified})
    if (!hasInesHeader(input->bytes.span()))
      return "--headerless needs two iNES images: " + shown(input->name) + " has no iNES header";
  const PatchBytes from = original.bytes.span().first(inesHeaderSize);
  const PatchBytes to = modified.bytes.span().first(inesHeaderSize);
  if (std::equal(from.begin(), from.end(), to.begin())) return "";
  return "the iNES headers differ, so the patch would not make " + shown(modified.name) + ": " +
         shown(original.name) + " " + headerText(from) + ", " + shown(modified.name) + " " + headerText(to);
}

// Writes the patch whole, or not at all; "" or why it was not written.
std::string writePatch(const std::string& name, const std::vector<uint8_t>& patch) {
  FileReplacement output;
  if (int error = output.tryBegin(name))
    return "cannot create " + shown(name) + ": " + errorWords(error) + nothingWritten;
  int error = tryWriteAll(output.file(), patch.data(), patch.size());
  if (error == 0) error = output.tryCommit();
  if (error != 0) {
    output.abandon();
    return "cannot write " + shown(name) + ": " + errorWords(error) + nothingWritten;
  }
  return "";
}

std::string describe(const Input& input, PatchBytes bytes) {
  return shown(input.name) + " (" + std::to_string(bytes.size()) + " bytes, CRC32 " + crcText(crc32Of(bytes)) +
         ")";
}
}  // namespace

CommandOutcome makePatchCommand(const std::vector<std::string>& arguments, int (*pendingSignal)()) {
  // The arguments: --headerless, and "--" before names that begin with "-".
  bool headerless = false;
  bool optionsEnded = false;
  std::vector<std::string> names;
  for (const std::string& argument : arguments) {
    if (!optionsEnded && argument == "--headerless")
      headerless = true;
    else if (!optionsEnded && argument == "--")
      optionsEnded = true;
    else if (!optionsEnded && argument.size() > 1 && argument[0] == '-')
      return fail(usageError, "unknown option " + shown(argument) + "\n" + makePatchUsage);
    else
      names.push_back(argument);
  }
  if (names.size() != 3) return {usageError, "", std::string(makePatchUsage) + "\n"};
  Input original, modified;
  original.name = names[0];
  modified.name = names[1];
  const std::string& patchName = names[2];

  Format format{};
  if (!formatOfName(patchName, format))
    return fail(usageError, "the patch's name must end in .ips, .bps or .ups (the format it is made in): " +
                                shown(patchName));
  if (headerless && format == Format::ips)
    return fail(refused, "--headerless makes no IPS patch: an IPS patch carries no checksum, so no applier can "
                         "tell whether it was made for the image with its header or without" +
                             std::string(nothingWritten));

  // Everything that can be refused by the names and sizes, before a byte is read.
  int exitCode = 0;
  for (Input* input : {&original, &modified})
    if (std::string problem = openInput(*input, exitCode); !problem.empty()) return fail(exitCode, problem);
  // The inputs are found in any case, so "a.bin" may be the A.BIN just opened.
  if (modified.file.identity() == original.file.identity())
    return fail(refused, shown(original.name) + " and " + shown(modified.name) + " are the same file" + nothingWritten);
  for (Input* input : {&original, &modified})
    if (isSameFile(patchName, input->file))
      return fail(refused, "the patch " + shown(patchName) + " would replace its own input " + shown(input->name) +
                               nothingWritten);
  if (isNoRegularFile(patchName)) return fail(refused, shown(patchName) + " is not a regular file" + nothingWritten);
  if (format == Format::ips && static_cast<uint64_t>(modified.size) > ipsReach)
    return fail(refused, ipsReachRefusal(static_cast<uint64_t>(modified.size)) + nothingWritten);

  for (Input* input : {&original, &modified})
    if (std::string problem = readInput(*input, exitCode); !problem.empty()) return fail(exitCode, problem);
  PatchBytes from = original.bytes.span();
  PatchBytes to = modified.bytes.span();
  if (headerless) {
    if (std::string problem = commonHeaderProblem(original, modified); !problem.empty())
      return fail(refused, problem + nothingWritten);
    from = from.subspan(inesHeaderSize);
    to = to.subspan(inesHeaderSize);
  }

  std::vector<uint8_t> patch;
  if (format == Format::ips) {
    IpsMade ips = makeIpsPatch(from, to);
    if (!ips.refusal.empty()) return fail(refused, ips.refusal + nothingWritten);
    patch = std::move(ips.patch);
  } else if (format == Format::ups) {
    patch = makeUpsPatch(from, to);
  } else {
    BpsMade bps = makeBpsPatch(from, to, pendingSignal);
    if (bps.stoppedBy != 0) return {128 + bps.stoppedBy, "", ""};
    patch = std::move(bps.patch);
  }
  if (int signal = pendingSignal ? pendingSignal() : 0) return {128 + signal, "", ""};
  if (std::string problem = writePatch(patchName, patch); !problem.empty()) return fail(refused, problem);

  CommandOutcome outcome;
  outcome.exitCode = made;
  outcome.output = shown(patchName) + ": " + formatName(format) + " patch of " + std::to_string(patch.size()) +
                   " bytes from " + describe(original, from) + " to " + describe(modified, to) +
                   (headerless ? ", both without their 16-byte iNES header" : "") + "\n";
  if (std::equal(from.begin(), from.end(), to.begin(), to.end()))
    outcome.error = "quorvex: " + shown(original.name) + " and " + shown(modified.name) +
                    " hold the same bytes: the patch changes nothing\n";
  return outcome;
}
