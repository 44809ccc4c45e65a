// Texts built as printf builds them, for the history lines, notes and
// commands the loaders hand the host.
#pragma once

#include <cstddef>
#include <string>

// A formatted text keeps at most this many characters less one. Every text
// the loaders format (names of at most 31 characters, paths of at most 255,
// numbers and the file's short fields) fits well inside.
constexpr size_t kFormattedTextLimit = 1024;

std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A number FormatText wrote by itself (any width and conversion), with NaN
// and the infinities spelled as the host spells them in its own lines
// ("NaN", "Inf", "-Inf") instead of the C library's "nan", "-nan", "inf",
// in at least the width it had. Other numbers come back as they are.
std::string HostNumberSpelling(const std::string& number);
