// Fakes of the grid, the panel and the document window for the list-model tests, and a
// project in a test folder (optionally imported from a real FIEBDC-3 file). No Qt.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/budget/Ccontab.h"
#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "app/exchange/importa.h"
#include "app/exchange/tests/anclas.h"
#include "app/exchange/tests/proyecto_prueba.h"
#include "app/navigation/portapapeles.h"
#include "app/windows/listas/Clisreg.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"

namespace prueba_listas
{

// A fake grid that records what a model asks of it: the row count, the current row, the repaint
// count, the selected row and the mode. Its selection is a list of int32 rows set through elige.
class Crejilla_prueba : public Crejilla_lista
{
public:
    const Clis* seleccion() override { return &sel; }
    int32_t actual() override { return act; }
    // The third argument is ignored; only the count and the current row are kept.
    void pon_numero(int32_t n, int32_t a, int32_t) override
    {
        numero = n;
        act = a;
    }
    void repinta(int32_t) override { ++repintes; }
    void selecciona(int32_t f) override { seleccionada = f; }
    void pon_modo(int si) override { modo = si; }
    void pon_valores(int32_t, int32_t) override {}
    int32_t cabecera_valor() override { return cabecera; }
    /// Selects these rows, the last one current.
    void elige(std::initializer_list<int32_t> filas)
    {
        // Clears the old selection first. With an empty list the selection is empty and act keeps
        // its previous value.
        sel.libera();
        for (int32_t f : filas) {
            sel.agrega(&f);
            act = f;
        }
    }

    Clis sel{4};
    int32_t act = -1, numero = 0, seleccionada = -1, cabecera = 0;
    int modo = 0, repintes = 0;
};

// A fake panel. Grids and models are looked up in maps keyed by id and come back null when the id
// was never registered. Texts, shown errors and concept changes are recorded for the test to
// check.
class Cpanel_prueba : public Cpanel_lista
{
public:
    int32_t clase_panel() override { return clase; }
    int32_t tipo_concepto() override { return tipo; }
    void pon_cambiando(bool si) override { cambiando = si; }
    Crejilla_lista* rejilla(int32_t id) override
    {
        auto i = rejillas.find(id);
        return i == rejillas.end() ? nullptr : i->second;
    }
    // A null text is stored as "", so lookups in textos never hold a null.
    void pon_texto(int32_t id, const char* t) override { textos[id] = t ? t : ""; }
    // Copies ultimo_error at the moment of the call, so a test sees the message that was current
    // when the model reported it.
    void muestra_error() override { errores.push_back(ultimo_error); }
    int cambia_concepto(int32_t id, int, int) override
    {
        // Records the id and always reports success, whatever the display and creation flags are.
        activados.push_back(id);
        return 0;
    }
    int32_t pagina() override { return pag; }
    Clisreg* modelo(int32_t id) override
    {
        auto i = modelos.find(id);
        return i == modelos.end() ? nullptr : i->second;
    }
    int32_t concepto_actual() override { return actual; }
    void notifica(int32_t, int32_t) override { ++notificaciones; }

    int32_t clase = PANEL_CONCEPTO, tipo = 0, pag = 0, actual = 0;
    bool cambiando = false;
    int notificaciones = 0;
    std::map<int32_t, Crejilla_lista*> rejillas;
    std::map<int32_t, Clisreg*> modelos;
    std::map<int32_t, std::string> textos;
    std::vector<std::string> errores;
    std::vector<int32_t> activados;
};

// A fake document window over a real project. The selection and the position-to-concept mapping
// are set together through selecciona.
class Cventana_prueba : public Cventana_lista
{
public:
    explicit Cventana_prueba(Cpresupuesto& d) : doc(d) {}
    Cpresupuesto& documento() override { return doc; }
    int muestra_relacion(int32_t id, int, int) override
    {
        mostrados.push_back(id);
        return 0;
    }
    const Clis* seleccion() override { return &sel; }
    int32_t concepto_posicion(int32_t p) override
    {
        // Any position outside referencia maps to concept 0.
        return p >= 0 && p < static_cast<int32_t>(referencia.size()) ? referencia[p] : 0;
    }
    Cventana_lista* paralela() override { return par; }
    Cpanel_lista* panel_tipo(int32_t t) override
    {
        auto i = paneles.find(t);
        return i == paneles.end() ? nullptr : i->second;
    }
    /// Picks by exact code.
    int32_t elige_concepto(int32_t, int32_t, const char* texto, int, int, const char*) override
    {
        // The type, class, mode and condition are ignored. Any non-positive search result becomes
        // 0.
        const int32_t c = doc.conceptos().busca(texto);
        return c > 0 ? c : 0;
    }
    void pon_seleccion_lista(const Clis& ides, const char* titulo) override
    {
        // Reads the ids as one contiguous run of int32 starting at element 0.
        seleccion_lista.assign(ides.elemento<int32_t>(0),
                               ides.elemento<int32_t>(0) + ides.numero());
        titulo_seleccion = titulo ? titulo : "";
    }
    /// The window's selection: these concepts, in order.
    void selecciona(const std::vector<int32_t>& conceptos)
    {
        // The selection holds positions 0 to n-1, and referencia maps each position to its
        // concept. For example, selecciona({7, 9}) makes concepto_posicion(1) return 9.
        referencia = conceptos;
        sel.libera();
        for (int32_t i = 0; i < static_cast<int32_t>(conceptos.size()); ++i)
            sel.agrega(&i);
    }

    Cpresupuesto& doc;
    Clis sel{4};
    std::vector<int32_t> referencia;
    // Null means the window has no parallel window.
    Cventana_prueba* par = nullptr;
    std::map<int32_t, Cpanel_lista*> paneles;
    std::vector<int32_t> mostrados;
    std::vector<int32_t> seleccion_lista;
    std::string titulo_seleccion;
};

/// The layout text of a list as written (CR LF kept).
inline std::string texto(const Clis& salida)
{
    // Null data gives an empty string. The length comes from numero, so embedded line ends are
    // kept as they are.
    return std::string(salida.datos() ? salida.datos() : "", salida.numero());
}

/// The ids a SELECT answers, in order.
inline std::vector<int32_t> ides(Cbd& bd, const char* sql, std::vector<ado::Valor> p = {})
{
    Clis l(4);
    // A failed query fails the test and shows the error, but the ids collected so far are still
    // returned.
    EXPECT_EQ(consulta_enteros(sql, bd, l, p), 0) << ultimo_error;
    std::vector<int32_t> v;
    for (int i = 0; i < l.numero(); ++i)
        v.push_back(*l.elemento<int32_t>(i));
    return v;
}

// The row ids a model currently holds, in order.
inline std::vector<int32_t> filas(const Clisreg& m)
{
    std::vector<int32_t> v;
    for (int i = 0; i < m.filas.numero(); ++i)
        v.push_back(*m.filas.elemento<int32_t>(i));
    return v;
}

/// The real FIEBDC-3 file the tests import, empty when the anchors are absent.
inline std::string anclaje()
{
    const std::filesystem::path p = std::filesystem::path(carpeta_anclas()) / "fparra00__pres.bc3";
    // Empty when the anchor folder is unset or the file is missing, so a test can skip itself on
    // an empty result.
    return !carpeta_anclas().empty() && std::filesystem::exists(p) ? p.string() : "";
}

/// Imports a FIEBDC-3 file into the project. 0 or the status.
inline int importa(Cpresupuesto& doc, const std::string& archivo)
{
    // The file is the only entry in the import list. The log and result lists are filled and then
    // dropped.
    Clistex lista, log, resultados;
    (void)lista.agrega(archivo.c_str());
    return importa_bc3(doc, lista, nullptr, false, false, &log, &resultados, nullptr, false, 0);
}

} // namespace prueba_listas
