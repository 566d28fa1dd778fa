// Quantities typed as text in decomposition lines: the number a text holds (a formula when
// it has an operator after its first character) and the split of a typed quantity into its
// factor and quantity parts ("2x3", "1,5×4", "=300", "%40"). Texts are 1252. No Qt.
#pragma once
#include <string>

/// The number written in a text: a formula of the expression evaluator when the text holds
/// any of "+-*/^()" after its first character, else the number read as the core reads
/// numbers. A formula that cannot be evaluated gives 0 with its error recorded.
double evalua_cantidad(const char* texto);
/// As evalua_cantidad, with the failure of a formula told apart: 0 with the value, or -1
/// after recording the evaluator's error (`valor` untouched).
[[nodiscard]] int lee_cantidad(const char* texto, double& valor);

/// A typed quantity split at its first multiplication sign ("×", "x", "X" or "*"), trimmed:
/// the factor before it (empty without a sign) and the quantity after it.
struct Ccantidad_tecleada {
    std::string factor;
    std::string cantidad;
};
Ccantidad_tecleada separa_cantidad(const char* texto);
