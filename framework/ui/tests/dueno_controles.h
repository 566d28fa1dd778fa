// A dialog window for the layout-control tests: it records every notification its controls
// send (message, code, control id, value), answers them as a test sets, draws the rows of
// its virtual lists and gives the header its column keys.
#pragma once
#include <QPainter>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/utf8.h"
#include "framework/sys/regini.h"
#include "framework/ui/arrastre.h"
#include "framework/ui/listado.h"
#include "framework/ui/ven.h"
#include "framework/ui/venH.h"

// One recorded notification; operator== compares every field, list included, so tests compare
// whole vectors of Caviso.
struct Caviso {
    std::uint32_t mensaje = 0;
    int codigo = 0;
    std::int32_t id = 0;
    std::intptr_t valor = 0;
    std::vector<std::int32_t> lista; // a Clis value (sort keys), copied
    bool operator==(const Caviso& o) const
    {
        return mensaje == o.mensaje && codigo == o.codigo && id == o.id && valor == o.valor &&
               lista == o.lista;
    }
};

class Ventana_dueno : public Cventana
{
public:
    // Drawing, keys and row measuring are answered first; mouse moves are counted and fall
    // through; only WM_COMMAND and WM_ORDEN are recorded, all other messages answer 1.
    std::intptr_t mensaje(Cmensaje& m) override
    {
        if (m.mensaje == WM_DRAWITEM) {
            auto* d = reinterpret_cast<Cdibuja_fila*>(m.lparam);
            if (!d || !d->pintor)
                return 0;
            // Rows follow a header only when cabecera is set and that control offers interface
            // "H"; otherwise each row is drawn as "Fila n", 4 pixels in.
            auto* h = cabecera ? static_cast<Ccabecera*>(interfaz_id(cabecera, "H")) : nullptr;
            if (!h) {
                d->pintor->drawText(d->rect.adjusted(4, 0, 0, 0), Qt::AlignVCenter,
                                    QString("Fila %1").arg(d->fila));
                return 0;
            }
            // The header's values 4, 5 and 6 are used as the columns' left edges, right edges and
            // column numbers.
            Clis izq(4), der(4), columnas(4);
            (void)h->valores(izq, 4);
            (void)h->valores(der, 5);
            (void)h->valores(columnas, 6);
            for (int p = 0; p < izq.numero(); ++p) {
                const int x = *izq.elemento<std::int32_t>(p);
                const int w = *der.elemento<std::int32_t>(p) - x;
                // The text box is inset 3 pixels on each side, so a column 4 pixels wide or less
                // would get a negative width.
                if (w <= 4)
                    continue;
                const int c = *columnas.elemento<std::int32_t>(p);
                // Column 0 shows the row padded to five digits (row 42 → "00042"); others show
                // e.g. "F42 C3" for c = 2, right-aligned from column 2 on.
                const QString t = c == 0 ? QString("%1").arg(d->fila, 5, 10, QChar('0'))
                                         : QString("F%1 C%2").arg(d->fila).arg(c + 1);
                d->pintor->drawText(QRect(x + 3, d->rect.top(), w - 6, d->rect.height()),
                                    Qt::AlignVCenter | (c >= 2 ? Qt::AlignRight : Qt::AlignLeft),
                                    t);
            }
            return 0;
        }
        if (m.mensaje == WM_KEYDOWN) {
            teclas.push_back(static_cast<int>(m.wparam));
            return respuesta_tecla;
        }
        if (m.mensaje == WM_MEASUREITEM && alto_variable) {
            auto* q = reinterpret_cast<Cmide_fila*>(m.lparam);
            q->alto = alto_variable(q->fila);
            return 0;
        }
        if (m.mensaje == WM_MOUSEMOVE)
            ++movimientos;
        if (m.mensaje != WM_COMMAND && m.mensaje != WM_ORDEN)
            return 1;
        Caviso a;
        a.mensaje = m.mensaje;
        a.codigo = palabra_alta(m.wparam);
        a.id = palabra_baja(m.wparam);
        a.valor = m.lparam;
        // Sort lists for codes 5 and 6 are copied into the record and valor zeroed, so recorded
        // values never hold an address.
        if (m.mensaje == WM_ORDEN && (a.codigo == 5 || a.codigo == 6) && m.lparam) {
            const Clis* l = reinterpret_cast<const Clis*>(m.lparam);
            for (int i = 0; i < l->numero(); ++i)
                a.lista.push_back(*l->elemento<std::int32_t>(i));
            a.valor = 0;
        }
        // Code 16 asks for column keys: the window appends claves_columnas to the given list.
        if (m.mensaje == WM_COMMAND && a.codigo == 16 && m.lparam) {
            auto* claves = reinterpret_cast<Clistex*>(m.lparam);
            for (const std::string& c : claves_columnas)
                (void)claves->agrega(c.c_str());
            a.valor = 0;
        }
        // Code 9 is answered with x 0, width ancho_celda and text texto_celda.
        if (m.mensaje == WM_COMMAND && a.codigo == 9 && m.lparam) {
            auto* c = reinterpret_cast<Cconsulta_celda*>(m.lparam);
            c->x = 0;
            c->ancho = ancho_celda;
            (void)c->valor.pon_texto(texto_celda.c_str());
            a.valor = 0;
        }
        // On 513 the sender's selection is copied into the shared drag state; on 514 the record
        // takes the drag state's indices and target element, so a test sees what 513 stored.
        if (m.mensaje == WM_COMMAND && a.codigo == 513) {
            Carrastre& e = estado_arrastre_controles();
            if (const Clis* s = lista_de(a.id))
                (void)e.indices.copia_de(*s);
        }
        if (m.mensaje == WM_COMMAND && a.codigo == 514) {
            const Carrastre& e = estado_arrastre_controles();
            for (int i = 0; i < e.indices.numero(); ++i)
                a.lista.push_back(*e.indices.elemento<std::int32_t>(i));
            a.valor = e.elemento_destino;
        }
        // These WM_ORDEN codes carry no id in wparam, so the message's own id is recorded instead.
        if (m.mensaje == WM_ORDEN && (a.codigo == 0 || a.codigo == 1 || a.codigo == 7) && a.id == 0)
            a.id = m.id;
        avisos.push_back(a);
        if (m.mensaje == WM_ORDEN && a.codigo == 1)
            return respuesta_orden;
        if (m.mensaje == WM_COMMAND && a.codigo == 4)
            return ancho_natural_resp;
        return 0;
    }

    // The selection of the list control with this id, or null when clista_de gives no list.
    const Clis* lista_de(std::int32_t id)
    {
        auto* l = clista_de(busca_id(id));
        return l ? l->seleccion() : nullptr;
    }
    /// The notifications of one kind, in order.
    std::vector<Caviso> de(std::uint32_t mensaje, int codigo) const
    {
        std::vector<Caviso> r;
        for (const Caviso& a : avisos)
            if (a.mensaje == mensaje && a.codigo == codigo)
                r.push_back(a);
        return r;
    }

    std::vector<Caviso> avisos;
    std::int32_t cabecera = 0; // a header whose columns the drawn rows follow
    std::vector<std::string> claves_columnas;
    // Answer to WM_ORDEN code 1.
    std::intptr_t respuesta_orden = 0;
    // Answer to WM_COMMAND code 4.
    std::intptr_t ancho_natural_resp = 10;
    std::int32_t ancho_celda = 40;
    std::vector<int> teclas;          // WM_KEYDOWN offered by the controls
    std::intptr_t respuesta_tecla = 1; // 0 consumes the key
    std::function<int(int)> alto_variable; // row heights of lists of their own heights
    int movimientos = 0;               // WM_MOUSEMOVE offered by the controls
    std::string texto_celda;
};

/// A shown dialog from layout lines (its remembered place cleared first), or null.
Ventana_dueno* crea_dueno(const char* lineas, const char* nombre, const char* lugar = nullptr,
                          std::vector<std::string> claves = {});
