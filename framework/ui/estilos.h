// Visual styles: the 71 colour keys of the built-in schemes 1 to 8, user schemes from 100 in
// the settings, the current style that every painter reads, and the style level of
// controls. Style 0 is the classic look of the "estado" settings.
#pragma once
#include <cstdint>

constexpr int CLAVES_ESTILO = 71;

/// The current style: number (0 classic, 1-8 built-in, 100 and above user), the grid row
/// format and height, and one colour (COLORREF) per key.
struct Cestilo_visual {
    std::int32_t numero = 8;
    std::int32_t formato_vcam = 4;
    std::int32_t altura_vcam = 18;
    std::uint32_t colores[CLAVES_ESTILO] = {};
};
Cestilo_visual& estilo_actual();

/// Reads the style number (setting "tema" of section "VIS", default 8) and loads the style
/// into the current style, the framework colours and the font colours.
void lee_estilo_visual();
/// Loads the given style number into the current style.
void carga_estilo_visual(std::int32_t numero);
/// Whether a visual theme is active (style number other than 0).
bool tema_activo();

/// The colour of a key row for a style: -1 (and any value below 100 outside 0-8) the current
/// style; 1-8 the table; 0 none (0); from 100 section "VISusu<n>" over its base style.
std::uint32_t estilo_valor(int fila, std::int32_t estilo);
std::uint32_t estilo_valor_nombre(const char* clave, std::int32_t estilo);
/// The row of a key, 0 when it is not one.
int indice_clave_estilo(const char* clave);
/// The built-in value of a key for a base style; 0 for a negative style or unknown key.
std::uint32_t valor_estilo_base(std::int32_t estilo, const char* clave);
/// The loaded value of a key in the current style.
std::uint32_t valor_estilo_nombre(const char* clave);

int estilo_numero_claves();
/// Key, label and description of row i (null / empty outside 0-70).
const char* estilo_clave(int i);
const char* estilo_rotulo(int i);
const char* estilo_descripcion(int i);

/// Background colour of a control: its attribute when set (>= 0), else the style's general
/// background, else the classic face colour.
std::uint32_t color_fondo_control(std::int32_t nivel, std::int32_t atributo);
