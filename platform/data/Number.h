#pragma once
// Locale-free number texts: data files and answers always write "." decimals,
// whatever locale the process runs under.
#include <cstdint>
#include <string_view>

namespace platform {

/// Reads the whole text as a finite decimal number ("." decimals, optional
/// sign and exponent, surrounding ASCII spaces allowed); false otherwise.
bool ParseDouble(std::string_view text, double& out);

/// Reads the whole text as a decimal integer (optional sign, surrounding ASCII
/// spaces allowed); false when it is not one or does not fit.
bool ParseInt64(std::string_view text, std::int64_t& out);

}  // namespace platform
