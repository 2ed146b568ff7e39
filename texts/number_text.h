// Numbers as the user reads them: the results table's margins, the gauge's figures and p. Every
// such text comes from here and takes the user's decimal separator; the saved file passes '.'.
#pragma once

#include <string>

namespace texts {

// General format with up to 15 significant digits: no exponent at these magnitudes, no trailing
// zeros, no thousands separator, `decimalSeparator` in place of the point (3.2 → "3.2", 10 → "10").
std::wstring FormatDifference(double difference, wchar_t decimalSeparator = L'.');

// Exactly `decimals` digits after the separator, rounded (3.2735, 2 → "3.27"; 1.5, 2 → "1.50").
std::wstring FormatFixed(double value, int decimals, wchar_t decimalSeparator);

// As FormatFixed with '.', the same in every locale, for the saved file and the page: a value that
// rounds to zero is written without a sign (-0.001, 2 → "0.00"), since "-0.00" would name a side
// it does not have.
std::string FixedForFiles(double value, int decimals);

// At most `digits` significant digits, trailing zeros dropped, as printf's %g (0.000305864, 2 →
// "0.00031"; 1, 2 → "1").
std::wstring FormatSignificant(double value, int digits, wchar_t decimalSeparator);

}  // namespace texts
