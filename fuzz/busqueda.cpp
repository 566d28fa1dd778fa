// What a person types into a search form, and the route and layout texts of panels: the
// route parser, the form generator and the search builder. The search's statement never
// carries a literal (every criterion is bound) and always runs.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "app/db/Cdocumento.h"
#include "app/db/Cruta.h"
#include "app/db/consultas.h"
#include "app/db/formulario.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

namespace
{

std::unique_ptr<Cproyecto> g_doc;

struct Controles : Ccontroles_ruta {
    std::string t;
    std::string texto(int32_t) override { return t; }
    int32_t marca(int32_t) override { return static_cast<int32_t>(t.size() % 3); }
    void pon_texto(int32_t, const char*) override {}
    void pon_marca(int32_t, int32_t) override {}
    void pon_seleccion(int32_t, int32_t) override {}
    bool pon_valor(int32_t, const Cdato&) override { return true; }
    bool valor(int32_t, Cdato&) override { return false; }
    void muestra_error() override {}
    void habilita(int32_t, bool) override {}
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pon_modo_biblioteca(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    // The project is made by the process that runs the inputs, after the fork server.
    if (!g_doc) {
        g_doc = std::make_unique<Cproyecto>();
        if (g_doc->crea(fuzz::archivo("obra.qub", "").c_str()) != 0)
            fuzz::fallo("the project cannot be made");
    }
    const std::string entrada = fuzz::texto(datos, tam);
    const auto p = fuzz::partes(entrada, "\n--\n");
    const std::string ruta(p.size() > 0 ? p[0] : std::string_view());
    const std::string criterio(p.size() > 1 ? p[1] : std::string_view());
    std::string forma(p.size() > 2 ? p[2] : std::string_view());
    Ctabla* con = g_doc->tabla("con");
    Controles c;
    c.t = criterio;
    Crutas rutas(&c, 0);
    rutas.principal = con;
    Cruta r;
    if (r.analiza_en(*con, ruta.c_str(), 10) == 0)
        rutas.rutas.push_back(r);
    Cfiltro_ruta f;
    if (rutas.filtro(f) == 0 && !f.sql.empty()) {
        if (f.sql.find('\'') != std::string::npos || f.sql.find(';') != std::string::npos)
            fuzz::fallo("typed text reached the statement");
        Clis l(4);
        if (consulta_enteros(f.sql.c_str(), *g_doc, l, f.parametros) != 0)
            fuzz::fallo(ultimo_error);
    }
    Crutas panel(&c, 0);
    (void)expande_formulario(*con, forma, panel);
    return 0;
}
