// Colours of the program editors of the parametric windows: script programs (beginning with
// "js") in the editor's script colouring, any other text in the colouring of the parametric
// statement language. Window framework (Qt Widgets, QScintilla).
#pragma once
#include <string>

class Ceditor;

/// Styles of the statement language.
enum class Cestilo_sentencia : int { normal = 0, comentario = 1, referencia = 2, clave = 3 };

/// The style of every byte of a statement-language text (1252 or UTF-8): "#" to the end of
/// the line a comment; "$X" and "%X" references, with an index in parentheses; the first
/// "\"-delimited part of a line, its backslashes included, a keyword.
std::string estilos_sentencias(const std::string& texto);

/// Shows `programa` (1252) in the code editor with the colouring its language asks for.
void pon_programa_editor(Ceditor& editor, const std::string& programa);
