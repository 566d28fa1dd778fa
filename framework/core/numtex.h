// Numbers written as the texts the user sees. Results are temporary texts of the scratch
// area, always with "." as decimal point. No Qt.
#pragma once

/// x with n decimals, rounded half away from zero with a tolerance that absorbs binary
/// representation errors (2.345 gives "2.35"). n = -1 gives the shortest form; other negative
/// n count as |n|. |x| > 1e25 or n > 16 give 24 asterisks (the overflow filler).
char* real_texto(double x, int n);
/// The shortest form: 14 significant digits, trailing zeros of the decimals and a bare
/// decimal point removed ("2.5", "10000000000000").
char* real_texto_corto(double x);
