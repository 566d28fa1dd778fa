// Icon strips addressed by number: a bitmap of the graphics folder (or of the program's own
// artwork) cut in square cells, drawn with magenta transparent, named by icon references,
// and the icon selection dialog "icosel".
#pragma once
#include <cstdint>
#include <string>

#include "framework/graphics/mapa.h"
#include "framework/ui/mensajes.h"

class QPainter;
class QRect;

class Ciconos
{
public:
    Ciconos() = default;
    ~Ciconos();
    Ciconos(const Ciconos&) = delete;
    Ciconos& operator=(const Ciconos&) = delete;

    /// Clears the strip and names its file and cell size; it loads on first use.
    void pon(const char* nombre, int tamano);
    /// Loads once: the file found in the graphics folder, else the artwork of that name
    /// (without extension). 0, or nonzero when there is no picture (no icons then).
    int carga();
    /// Draws icon n (1-based, row-major) with its top-left corner at x, y. 0.
    int dibuja(QPainter& p, int n, int x, int y);
    int dibuja_centrado(QPainter& p, int n, const QRect& r);
    /// ">>ccrrsssshandle" of icon n (temporary text); null outside 1..columns x rows.
    const char* referencia(int n);
    /// Modal selection from icon n: the number chosen, 0 cancelled, -1 closed.
    int selecciona(int n);
    /// The icon number under a point of the selection surface (0 on a cell border).
    int icono_en(int x, int y) const;
    /// Size of the selection dialog's surface for the strip: width and height.
    void medida_dialogo(int& ancho, int& alto) const;

    std::string m_nombre;
    bool m_cargado = false;
    HBITMAP m_mapa = 0;
    int m_tamano = 0;
    int m_columnas = 0;
    int m_filas = 0;

private:
    void libera();
};

/// The selection dialog without a modal loop: the choice goes to the owner's notification
/// (code 1111, a pointer to the number; 0 when cancelled).
int selecciona_icono(Ciconos& iconos, Hventana dueno, int n);
