// Code page 437, the character set of the original text screen, shown as UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The UTF-8 form of one code page 437 byte (0x00, 0x20 and 0xFF are a blank).
std::string_view cp437ToUtf8(uint8_t byte);

// A whole text of code page 437 bytes as UTF-8.
std::string cp437TextToUtf8(std::string_view text);
