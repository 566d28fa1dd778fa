// Printable forms: a definition file ("<name>.mac" in the reports folder, one "|"-separated
// line per field) whose fields (texts, numbers, amounts, dates, check and option boxes) are
// placed in tenths of a millimetre on the pages' pictures ("<name>*.wmf" there); values are
// given as one "|"-separated text; a form prints through the print configuration
// "Formulario". The interactive designer window is not part of this file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/Cdato.h"
#include "framework/graphics/Cdibdc.h"

class Cdibimp;

struct Ccampo_formulario {
    char tipo = 'T';         // T E R F C S, lower case shown only
    std::string nombre;
    std::string defecto;
    std::string expresion;   // kept for the caller
    std::string modificadores;
    std::string comentario;
    int32_t pagina = 1;
    int32_t decimales = -1;  // R and r: 255 keeps the value's own decimals
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0; // tenths of a millimetre
    int32_t posicion = 0;
    Cdato valor;

    Ccampo_formulario() = default;
    Ccampo_formulario(Ccampo_formulario&&) = default;
    Ccampo_formulario& operator=(Ccampo_formulario&&) = default;
};

struct Cformulario {
    std::vector<Ccampo_formulario> campos;
    std::string nombre;
    std::string colores;               // the "COLOR" line's text
    std::vector<std::string> imagenes; // page pictures, page 1 first

    void libera();
};

/// Loads a form definition (when the name differs from the one loaded). 0, or the read error
/// (the form left empty).
int carga_formulario(Cformulario& f, const char* nombre);
/// Reads a definition from its text and the number of page pictures (no files). 0.
int lee_formulario(Cformulario& f, const char* texto, int paginas);
/// The definition file's text as the designer writes it.
std::string texto_formulario(const Cformulario& f);
/// Each field in order takes the next "|"-separated item of the text, read by its kind.
void pon_valores(Cformulario& f, const char* texto);
/// A value typed for a field, trimmed: check and option boxes and whole numbers with
/// thousands separators, dates as the person writes them, amounts with the field's
/// decimals, texts as they are.
void lee_valor_tecleado(Ccampo_formulario& c, const char* texto);
/// "value|value|..." with "|" inside values written "/".
std::string valores_texto(const Cformulario& f);
/// Draws fields and a page picture (1252 file, may be empty) on a page context, as printed.
/// 0.
int imprime_campos_formulario(Cdibimp& dc, const std::vector<const Ccampo_formulario*>& campos,
                              const char* imagen);
/// Draws the fields of a page and its picture on a printer page context. 0.
int imprime_pagina_formulario(Cdibimp& dc, const Cformulario& f, int pagina);
/// Loads the form and the values, and prints every page that has a picture on the
/// configuration "Formulario". 0 or the first error.
int imprime_formulario(const char* nombre, const char* valores);
