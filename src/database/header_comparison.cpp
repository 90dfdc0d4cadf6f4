#include "database/header_comparison.h"

#include <array>
#include <bit>

namespace {
constexpr uint64_t implicitRamBytes = 8192;

// The byte 6 bits (bit 0 and bit 3, as 0 to 3) of a mirroring letter.
std::optional<int> mirroringBits(int mapper, std::string_view letter) {
  static constexpr std::array<std::string_view, 4> mapper30 = {"H", "V", "1", "4"};
  static constexpr std::array<std::string_view, 4> mapper218 = {"H", "V", "0", "1"};
  static constexpr std::array<std::string_view, 4> usual = {"H", "V", "4", ""};
  const auto& letters = mapper == 30 ? mapper30 : mapper == 218 ? mapper218 : usual;
  for (int bits = 0; bits < 4; ++bits)
    if (!letters[static_cast<size_t>(bits)].empty() && letters[static_cast<size_t>(bits)] == letter) return bits;
  return std::nullopt;
}

std::string flag(bool value) { return value ? "1" : "0"; }

int consoleNumber(const DecodedHeader& header) {
  switch (header.consoleType) {
    case ConsoleType::nesFamicom: return 0;
    case ConsoleType::vsSystem: return 1;
    case ConsoleType::playChoice10: return 2;
    case ConsoleType::extended: return header.extendedConsoleType < 3 ? 3 : header.extendedConsoleType;
  }
  return 0;
}

// What iNES 1.0 means where it says nothing.
HeaderFacts ines10Meaning(const DecodedHeader& header) {
  HeaderFacts implied;
  implied.prgNvramBytes = header.battery ? implicitRamBytes : 0;
  implied.chrRamBytes = header.chrRom.bytes == 0 ? implicitRamBytes : 0;
  implied.consoleType = header.kind == HeaderKind::ines10 ? (header.vsSystemBit ? 1 : header.playChoiceBit ? 2 : 0) : 0;
  implied.expansion = 0;
  return implied;
}

bool expansionIsUsual(int expansion) { return expansion == 0 || expansion == 1; }  // unspecified, or the standard pads

bool ramIsImplied(const HeaderFacts& facts) {
  const uint64_t chrRam = facts.chrRomBytes == 0 ? implicitRamBytes : 0;
  if (facts.chrNvramBytes != 0 || facts.chrRamBytes != chrRam) return false;
  if (facts.battery) return facts.prgNvramBytes == implicitRamBytes && facts.prgRamBytes == 0;
  return facts.prgNvramBytes == 0 && (facts.prgRamBytes == 0 || facts.prgRamBytes == implicitRamBytes);
}

void compare(std::vector<HeaderDifference>& differences, const char* field, const std::string& header,
             const std::string& database) {
  if (header != database) differences.push_back({field, header, database});
}
void compare(std::vector<HeaderDifference>& differences, const char* field, uint64_t header, uint64_t database) {
  compare(differences, field, std::to_string(header), std::to_string(database));
}

// The RAM shift of NES 2.0 bytes 10 and 11: 64 << shift bytes.
std::optional<int> ramShift(uint64_t bytes) {
  if (bytes == 0) return 0;
  if (!std::has_single_bit(bytes) || bytes < 128 || bytes > (uint64_t{64} << 15)) return std::nullopt;
  return std::countr_zero(bytes) - 6;
}

// The LSB byte and MSB nibble of a NES 2.0 ROM size: whole banks, else the
// exponent form 2^E x (2M + 1).
bool romSizeBytes(uint64_t bytes, uint64_t bankBytes, uint8_t& lsb, uint8_t& msb) {
  if (bytes % bankBytes == 0 && bytes / bankBytes <= 0xEFF) {
    lsb = static_cast<uint8_t>((bytes / bankBytes) & 0xFF);
    msb = static_cast<uint8_t>((bytes / bankBytes) >> 8);
    return true;
  }
  if (bytes == 0) return false;
  const int exponent = std::countr_zero(bytes);
  const uint64_t multiplier = bytes >> exponent;
  if (exponent > 63 || multiplier > 7) return false;
  lsb = static_cast<uint8_t>(exponent << 2 | static_cast<int>((multiplier - 1) / 2));
  msb = 0x0F;
  return true;
}
}  // namespace

std::string mirroringLetter(int mapper, bool vertical, bool fourScreen) {
  const int bits = (fourScreen ? 2 : 0) | (vertical ? 1 : 0);
  if (mapper == 30) return std::string(1, "HV14"[bits]);
  if (mapper == 218) return std::string(1, "HV01"[bits]);
  return fourScreen ? "4" : vertical ? "V" : "H";
}

bool needsNes20(const HeaderFacts& facts) {
  return facts.mapper > 255 || facts.submapper != 0 || facts.region != 0 || facts.miscRomCount != 0 ||
         facts.consoleType >= 3 || (facts.consoleType == 1 && (facts.vsHardware != 0 || facts.vsPpu != 0)) ||
         !expansionIsUsual(facts.expansion) || !ramIsImplied(facts) || facts.prgRomBytes % prgRomBankBytes != 0 ||
         facts.chrRomBytes % chrRomBankBytes != 0 || facts.prgRomBytes / prgRomBankBytes > 255 ||
         facts.chrRomBytes / chrRomBankBytes > 255;
}

std::vector<HeaderDifference> compareHeader(const std::optional<DecodedHeader>& header, const HeaderFacts& facts) {
  std::vector<HeaderDifference> differences;
  if (!header) {
    differences.push_back({"header", "none", needsNes20(facts) ? "nes2" : "ines"});
    return differences;
  }
  const DecodedHeader& h = *header;
  const bool nes20 = h.kind == HeaderKind::nes20;

  compare(differences, "mapper", static_cast<uint64_t>(h.mapper), static_cast<uint64_t>(facts.mapper));
  compare(differences, "mirroring", mirroringLetter(h.mapper, h.verticalMirroring, h.fourScreen), facts.mirroring);
  compare(differences, "battery", flag(h.battery), flag(facts.battery));
  compare(differences, "trainer", flag(h.trainer), flag(facts.trainer));
  compare(differences, "prg-rom", h.prgRom.bytes, facts.prgRomBytes);
  compare(differences, "chr-rom", h.chrRom.bytes, facts.chrRomBytes);

  if (nes20) {
    compare(differences, "submapper", static_cast<uint64_t>(h.submapper), static_cast<uint64_t>(facts.submapper));
    compare(differences, "misc-rom", static_cast<uint64_t>(h.miscRomCount), static_cast<uint64_t>(facts.miscRomCount));
    compare(differences, "prg-ram", h.prgRamBytes, facts.prgRamBytes);
    compare(differences, "prg-nvram", h.prgNvramBytes, facts.prgNvramBytes);
    compare(differences, "chr-ram", h.chrRamBytes, facts.chrRamBytes);
    compare(differences, "chr-nvram", h.chrNvramBytes, facts.chrNvramBytes);
    compare(differences, "console", static_cast<uint64_t>(consoleNumber(h)), static_cast<uint64_t>(facts.consoleType));
    compare(differences, "region", static_cast<uint64_t>(h.timing), static_cast<uint64_t>(facts.region));
    compare(differences, "expansion", static_cast<uint64_t>(h.expansionDevice), static_cast<uint64_t>(facts.expansion));
    if (facts.consoleType == 1 || h.consoleType == ConsoleType::vsSystem) {
      compare(differences, "vs-hardware", static_cast<uint64_t>(h.vsHardwareType), static_cast<uint64_t>(facts.vsHardware));
      compare(differences, "vs-ppu", static_cast<uint64_t>(h.vsPpuType), static_cast<uint64_t>(facts.vsPpu));
    }
    return differences;
  }

  // iNES 1.0: the console marks it has, then what it would need NES 2.0 for,
  // beside what it means where it is silent.
  const HeaderFacts implied = ines10Meaning(h);
  if (facts.consoleType <= 2)
    compare(differences, "console", static_cast<uint64_t>(implied.consoleType), static_cast<uint64_t>(facts.consoleType));
  if (!needsNes20(facts)) return differences;
  differences.push_back({"header", h.kind == HeaderKind::ines10 ? "ines" : "archaic", "nes2"});
  compare(differences, "submapper", 0, static_cast<uint64_t>(facts.submapper));
  compare(differences, "misc-rom", 0, static_cast<uint64_t>(facts.miscRomCount));
  if (!ramIsImplied(facts)) {
    compare(differences, "prg-ram", implied.prgRamBytes, facts.prgRamBytes);
    compare(differences, "prg-nvram", implied.prgNvramBytes, facts.prgNvramBytes);
    compare(differences, "chr-ram", implied.chrRamBytes, facts.chrRamBytes);
    compare(differences, "chr-nvram", implied.chrNvramBytes, facts.chrNvramBytes);
  }
  if (facts.consoleType >= 3)
    compare(differences, "console", static_cast<uint64_t>(implied.consoleType), static_cast<uint64_t>(facts.consoleType));
  compare(differences, "region", 0, static_cast<uint64_t>(facts.region));
  if (!expansionIsUsual(facts.expansion)) compare(differences, "expansion", 0, static_cast<uint64_t>(facts.expansion));
  if (facts.consoleType == 1) {
    compare(differences, "vs-hardware", 0, static_cast<uint64_t>(facts.vsHardware));
    compare(differences, "vs-ppu", 0, static_cast<uint64_t>(facts.vsPpu));
  }
  return differences;
}

std::optional<InesHeaderBytes> headerFromFacts(const HeaderFacts& facts, const std::optional<DecodedHeader>& header,
                                               const InesHeaderBytes& asRead, std::string& refusal) {
  auto bits = mirroringBits(facts.mapper, facts.mirroring);
  if (!bits) {
    refusal = "the mirroring \"" + facts.mirroring + "\" has no header form";
    return std::nullopt;
  }
  if (facts.mapper > 4095 || facts.submapper > 15) {
    refusal = "mapper " + std::to_string(facts.mapper) + "." + std::to_string(facts.submapper) + " has no header form";
    return std::nullopt;
  }
  if (facts.consoleType > 15 || facts.region > 3 || facts.expansion > 63 || facts.vsHardware > 15 ||
      facts.vsPpu > 15 || facts.miscRomCount > 3) {
    refusal = "a console, region, expansion or misc-ROM value no header can hold";
    return std::nullopt;
  }
  InesHeaderBytes bytes{};
  bytes[0] = 'N';
  bytes[1] = 'E';
  bytes[2] = 'S';
  bytes[3] = 0x1A;
  bytes[6] = static_cast<uint8_t>((facts.mapper & 0x0F) << 4 | (*bits & 2 ? 0x08 : 0) | (facts.trainer ? 0x04 : 0) |
                                  (facts.battery ? 0x02 : 0) | (*bits & 1));

  const bool wasNes20 = header && header->kind == HeaderKind::nes20;
  if (!wasNes20 && !needsNes20(facts)) {
    bytes[4] = static_cast<uint8_t>(facts.prgRomBytes / prgRomBankBytes);
    bytes[5] = static_cast<uint8_t>(facts.chrRomBytes / chrRomBankBytes);
    bytes[7] = static_cast<uint8_t>((facts.mapper & 0xF0) | (facts.consoleType == 1 ? 0x01 : 0) |
                                    (facts.consoleType == 2 ? 0x02 : 0));
    if (header && header->kind == HeaderKind::ines10)
      for (size_t i = 8; i <= 10; ++i) bytes[i] = asRead[i];
    return bytes;
  }

  uint8_t prgMsb = 0, chrMsb = 0;
  if (!romSizeBytes(facts.prgRomBytes, prgRomBankBytes, bytes[4], prgMsb) ||
      !romSizeBytes(facts.chrRomBytes, chrRomBankBytes, bytes[5], chrMsb)) {
    refusal = "a ROM size no header can hold";
    return std::nullopt;
  }
  auto prgRam = ramShift(facts.prgRamBytes), prgNvram = ramShift(facts.prgNvramBytes);
  auto chrRam = ramShift(facts.chrRamBytes), chrNvram = ramShift(facts.chrNvramBytes);
  if (!prgRam || !prgNvram || !chrRam || !chrNvram) {
    refusal = "a RAM size no header can hold";
    return std::nullopt;
  }
  const int consoleBits = facts.consoleType >= 3 ? 3 : facts.consoleType;
  bytes[7] = static_cast<uint8_t>((facts.mapper & 0xF0) | 0x08 | consoleBits);
  bytes[8] = static_cast<uint8_t>((facts.submapper & 0x0F) << 4 | (facts.mapper >> 8 & 0x0F));
  bytes[9] = static_cast<uint8_t>(chrMsb << 4 | prgMsb);
  bytes[10] = static_cast<uint8_t>(*prgNvram << 4 | *prgRam);
  bytes[11] = static_cast<uint8_t>(*chrNvram << 4 | *chrRam);
  bytes[12] = static_cast<uint8_t>(facts.region & 0x03);
  if (facts.consoleType == 1) bytes[13] = static_cast<uint8_t>((facts.vsHardware & 0x0F) << 4 | (facts.vsPpu & 0x0F));
  if (facts.consoleType >= 3) bytes[13] = static_cast<uint8_t>(facts.consoleType & 0x0F);
  bytes[14] = static_cast<uint8_t>(facts.miscRomCount & 0x03);
  bytes[15] = static_cast<uint8_t>(facts.expansion & 0x3F);
  return bytes;
}
