#include "patch/source_forms.h"

#include <algorithm>
#include <cstring>

#include "patch/patch_format.h"

bool hasInesHeader(std::span<const uint8_t> file) {
  return file.size() >= inesHeaderSize && std::memcmp(file.data(), "NES\x1A", 4) == 0;
}

namespace {
bool endsWithBlankFooter(std::span<const uint8_t> file, size_t start) {
  if (file.size() - start < blankFooterSize) return false;
  return std::all_of(file.end() - blankFooterSize, file.end(), [](uint8_t b) { return b == ' '; });
}
}  // namespace

SourceMatch matchSource(std::span<const uint8_t> file, uint64_t sourceSize, uint32_t sourceCrc) {
  SourceMatch match;
  match.fileCrc = crc32Of(file);
  struct Candidate {
    SourceForm form;
    bool possible;
    size_t start;
    size_t end;
  };
  const bool header = hasInesHeader(file);
  const size_t headerEnd = header ? inesHeaderSize : 0;
  const Candidate candidates[] = {
      {SourceForm::asItIs, true, 0, file.size()},
      {SourceForm::withoutHeader, header, inesHeaderSize, file.size()},
      {SourceForm::withoutFooter, endsWithBlankFooter(file, 0), 0, file.size() - blankFooterSize},
      {SourceForm::withoutHeaderAndFooter, header && endsWithBlankFooter(file, headerEnd),
       inesHeaderSize, file.size() - blankFooterSize},
  };
  for (const Candidate& c : candidates) {
    if (!c.possible || c.end - c.start != sourceSize) continue;
    const uint32_t crc = c.form == SourceForm::asItIs ? match.fileCrc
                                                       : crc32Of(file.subspan(c.start, c.end - c.start));
    if (crc != sourceCrc) continue;
    match.found = true;
    match.form = c.form;
    match.start = c.start;
    match.length = c.end - c.start;
    return match;
  }
  return match;
}
