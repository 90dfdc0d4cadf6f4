// The files the end-to-end tests put in their scratch directories and read
// back.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A new directory for one test, beside a copy of the built data file unless
// `withDataFile` is false.
std::filesystem::path makeScratchDirectory(bool withDataFile = true);

std::vector<unsigned char> readBytes(const std::filesystem::path& path);
std::string readText(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);

// A disk side of 20 small blocks: the disk screen waits at its page prompt.
std::vector<unsigned char> diskOfTwentyBlocks();
