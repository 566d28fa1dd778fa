// A test owner window for grids: it holds a generated table of codes, states and amounts,
// answers the cell requests of grid 500, applies or refuses proposed values, paints the
// background of "Baja" rows itself and records every notification it receives.
#pragma once
#include <QPainter>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/core/mem.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/hdc.h"
#include "framework/sys/regini.h"
#include "framework/ui/venVCAM.h"

struct Cfila_vcam {
    std::string codigo;
    int estado = 1; // 1 Alta, 2 Baja
    std::string importe;
};

struct Caviso_vcam {
    int codigo;  // 6, 7, 8, 10, 1 (sort request)
    int fila;    // 7: row
    int columna; // 7: key or event
    std::string texto;
};

class Cdueno_rejilla : public Cventana
{
public:
    static constexpr std::int32_t ID = 500;
    std::intptr_t mensaje(Cmensaje& m) override
    {
        if (m.id != ID)
            return 1;
        const int codigo = palabra_alta(m.wparam);
        if (m.mensaje == WM_ORDEN && codigo == 1) {
            avisos.push_back({1, 0, static_cast<int>(m.lparam), ""});
            return 0;
        }
        if (codigo == VCAM_COLUMNAS || codigo == VCAM_ORDEN) {
            avisos.push_back({codigo, 0, 0, ""});
            return 0;
        }
        if (m.mensaje != WM_COMMAND)
            return 1;
        if (codigo == VCAM_CELDA)
            return celda(*reinterpret_cast<Ccelda*>(m.lparam));
        if (codigo == VCAM_CAMBIO)
            return cambio(*reinterpret_cast<Ccambio_celda*>(m.lparam));
        return 1;
    }

    std::intptr_t celda(Ccelda& c)
    {
        ++peticiones;
        if (c.fila < 0 || c.fila >= static_cast<int>(filas.size()))
            return 1;
        const Cfila_vcam& f = filas[static_cast<std::size_t>(c.fila)];
        const int columna = c.clave - ID;
        if (columna == 1) {
            c.valor.pon_texto(f.codigo.c_str());
            if (c.fila == fila_color)
                c.valor.pon_atributo2(static_cast<std::uint8_t>(codigo_color));
        } else if (columna == 2) {
            c.valor.pon_entero(f.estado);
            if (f.estado == 2 && c.dc && c.dc->hdc && !c.seleccionada) {
                // The owner paints the background of a row that is off.
                if (QPainter* p = c.dc->hdc->pintor())
                    p->fillRect(c.izq, c.sup, c.der - c.izq, c.inf - c.sup, QColor(255, 200, 200));
                ++pintadas;
            }
        } else if (columna == 3) {
            c.valor.pon_texto(f.importe.c_str());
            c.alineacion = 2;
        } else {
            return 1;
        }
        return 0;
    }

    std::intptr_t cambio(Ccambio_celda& c)
    {
        avisos.push_back({7, c.fila, c.columna, c.texto ? c.texto : ""});
        if (c.columna < 0) {
            if (c.columna == VCAM_INSERTA) {
                if (rechaza_insercion)
                    return 1;
                filas.insert(filas.begin() + std::min<std::size_t>(static_cast<std::size_t>(c.fila), filas.size()),
                             Cfila_vcam{});
            } else if (c.columna == VCAM_ELIMINA) {
                if (c.fila == rechaza_eliminar)
                    return 1;
                filas.erase(filas.begin() + c.fila);
            }
            return 0;
        }
        if (c.fila < 0 || c.fila >= static_cast<int>(filas.size()))
            return 1;
        Cfila_vcam& f = filas[static_cast<std::size_t>(c.fila)];
        const std::string t = c.texto ? c.texto : "";
        if (c.columna == ID + 3) {
            if (!t.empty() && t[0] == '-') {
                error_mensaje("Importe negativo");
                return 1; // refused
            }
            f.importe = t;
        } else if (c.columna == ID + 1) {
            f.codigo = t;
        } else if (c.columna == ID + 2) {
            f.estado = std::atoi(t.c_str());
        }
        return 0;
    }

    /// The grid of the window.
    venVCAM* rejilla() { return dynamic_cast<venVCAM*>(busca_id(ID)); }

    std::vector<Cfila_vcam> filas;
    std::vector<Caviso_vcam> avisos;
    long peticiones = 0;
    long pintadas = 0;
    bool rechaza_insercion = false;
    int rechaza_eliminar = -1;
    int fila_color = -1;   // this row's code cell comes back with the colour code
    int codigo_color = 0;
};

/// A table of n generated rows: code "C%06d", state Alta/Baja alternating every third row,
/// amount (i * 7919) % 100000 with two decimals.
inline std::vector<Cfila_vcam> tabla_generada(int n)
{
    std::vector<Cfila_vcam> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        char b[64];
        std::snprintf(b, sizeof b, "C%06d", i);
        v[static_cast<std::size_t>(i)].codigo = b;
        v[static_cast<std::size_t>(i)].estado = i % 3 == 2 ? 2 : 1;
        std::snprintf(b, sizeof b, "%d.%02d", (i * 7919) % 100000, i % 100);
        v[static_cast<std::size_t>(i)].importe = b;
    }
    return v;
}

/// The owner window with the grid (options after VCAM), shown; null when it cannot be made.
inline Cdueno_rejilla* crea_dueno(std::vector<Cfila_vcam> filas, const char* opciones = "O4",
                                  const char* nombre = "rejilla_prueba",
                                  const char* columnas = nullptr)
{
    inigraba("vent", nombre, "");
    auto* v = new Cdueno_rejilla;
    v->filas = std::move(filas);
    const std::string lineas =
        std::string("1  500:VCAM") + opciones +
        ",,:::60x,:::20y\n500  " +
        (columnas ? columnas : "'Código|cod',-8 'Estado',6,0,:'Alta|Baja' 'Importe',>12");
    if (v->crea_ventana(nullptr, "O", nombre, lineas.c_str(), 4) != 0) {
        delete v;
        return nullptr;
    }
    // A real size: the columns share the header's width.
    v->mueve(0, 0, 500, 300, false, true);
    if (venVCAM* g = v->rejilla())
        g->pon_numero(static_cast<std::int32_t>(v->filas.size()), 0, 0);
    return v;
}
