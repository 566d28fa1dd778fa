/*
 * Creates new concepts in series and proposes free codes for them. prepara_nuevo fills a Celige
 * request from its model where fields are missing and then makes the code free through
 * codigo_libre. crea_nuevos checks the code, then makes `numero` concepts through crea_uno_nv,
 * advancing the code with siguiente_nv after each one. When hanging is on, it inserts each new id
 * into the reference list at a position that moves forward. propone_por_resumen finds the last
 * concept whose summary matches a pattern and proposes its code and summary, each advanced.
 */
#include "app/works/nuevos.h"

#include <memory>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/traslada.h"
#include "app/db/Creferencias.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/busca.h"
#include "framework/core/fecha.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listxt.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "platform/ado/Valor.h"

namespace
{

std::string siguiente_nv(const std::string& c)
{
    // When incrementa_numero gives null, the code comes back unchanged; codigo_libre depends on
    // this to stop its loop.
    const char* r = incrementa_numero(c.c_str(), false);
    return r ? std::string(r) : c;
}

// Removes spaces and tabs wherever they are, so "A 01" becomes "A01"; other blank characters stay.
std::string sin_blancos_nv(const std::string& t)
{
    std::string r;
    for (char c : t)
        if (c != ' ' && c != '\t')
            r += c;
    return r;
}

std::string texto_dato_nv(const Cdato& d)
{
    const char* t = d.texto();
    // Copies exactly longitud() bytes of the datum; a null text gives an empty string.
    return t ? std::string(t, static_cast<size_t>(d.longitud())) : std::string();
}

bool existe_nv(Cpresupuesto& doc, int32_t tipo, int32_t clase, const std::string& codigo)
{
    // A positive result from busca_clave3 in BUSCA mode counts as found.
    return doc.conceptos().busca_clave3(tipo, codigo.c_str(), clase, BUSCA) > 0;
}

// One concept of the series: created or copied, then its summary and date.
int crea_uno_nv(Celige& e, const std::string& codigo, bool copia)
{
    Cpresupuesto& doc = *e.proyecto;
    Ccontab& con = doc.conceptos();
    int32_t ide = 0;
    // Copying needs both the flag and a model. The program's transfer modes, or the defaults, are
    // copied so mcre can be forced to 1 without touching the caller's modes.
    if (copia && e.modelo > 0) {
        Ctraslada modos = e.modos ? *e.modos : Ctraslada();
        modos.mcre = 1;
        Copciones_traslado op;
        op.crea = 1;
        op.modos = &modos;
        ide = con.copia_codigo(con, e.modelo, op, codigo.c_str(), e.tipo, e.clase);
    } else {
        ide = con.crea(e.tipo, e.clase, codigo.c_str());
    }
    // A failed creation gives 1, which crea_nuevos passes on. The id is recorded before the
    // summary and date are written, so it stays in `creados` even if a field write fails.
    if (ide <= 0)
        return 1;
    e.creados.push_back(ide);
    Cdato r;
    r.pon_texto(e.resumen.c_str());
    if (const int s = con.modifica_campo(ide, "res", r, nullptr))
        return s;
    Cdato f;
    f.pon_sin_signo(e.fecha);
    return con.modifica_campo(ide, "fec", f, nullptr);
}

} // namespace

Celige::Celige(Cpresupuesto* p, int32_t t, int32_t c)
    : proyecto(p), fecha(fecha_trabajo()), tipo(t), clase(c)
{
}

bool codigo_con_comodines(const std::string& codigo)
{
    // Wildcards count only while comodines_activos is exactly 1; otherwise these characters are
    // ordinary code characters.
    return comodines_activos == 1 && codigo.find_first_of("#?*[]%_") != std::string::npos;
}

std::string codigo_libre(Cpresupuesto& doc, int32_t tipo, int32_t clase, std::string codigo)
{
    // An empty or wildcard code is not looked up; nuevo_codigo proposes the type's next code from
    // it.
    if (codigo.empty() || codigo_con_comodines(codigo))
        return doc.conceptos().nuevo_codigo(codigo.c_str(), tipo, clase);
    // The loop stops after a million tries, or when the increment leaves the code unchanged (no
    // trailing number), so the returned code can still be taken.
    for (int i = 0; i < 1000000 && existe_nv(doc, tipo, clase, codigo); ++i) {
        const std::string s = siguiente_nv(codigo);
        if (s == codigo)
            break;
        codigo = s;
    }
    return codigo;
}

void prepara_nuevo(Celige& e)
{
    if (!e.proyecto)
        return;
    Ccontab& con = e.proyecto->conceptos();
    // Type, class, code and summary already set in the request win over the model's.
    if (e.modelo > 0) {
        if (!e.tipo)
            e.tipo = con.tip(e.modelo);
        if (!e.clase)
            e.clase = con.cla(e.modelo);
        if (e.codigo.empty())
            e.codigo = texto_dato_nv(con.lee_campo(e.modelo, "cod"));
        if (e.resumen.empty()) {
            const char* r = con.res(e.modelo);
            e.resumen = r ? r : "";
        }
    }
    e.codigo = codigo_libre(*e.proyecto, e.tipo, e.clase, sin_blancos_nv(e.codigo));
}

int crea_nuevos(Celige& e)
{
    // Cleared first, so `creados` holds only this call's ids, including on early returns.
    e.creados.clear();
    if (!e.proyecto)
        return error_pon("crea_nuevos:!doc");
    Cpresupuesto& doc = *e.proyecto;
    std::string codigo = sin_blancos_nv(e.codigo);
    if (codigo_con_comodines(codigo))
        return error_pon(LEN("Código con caracteres de búsqueda"));
    if (codigo.empty())
        return error_mensaje("%s", LEN("Código nulo"));
    if (existe_nv(doc, e.tipo, e.clase, codigo))
        return error_mensaje("%s (%s)", LEN("Código existente"), codigo.c_str());
    // An automatic request runs without a progress process.
    const bool automatico = e.automatico != 0;
    std::unique_ptr<Cproceso_persona> proceso;
    if (!automatico)
        proceso = std::make_unique<Cproceso_persona>(LEN("Creando nuevos"));
    const bool copia = e.copia != 0 && e.modelo > 0;
    const bool cuelga = e.cuelga != 0 && e.referencias;
    int32_t posicion = cuelga ? e.referencias->actual : -1;
    // A count below 1 is treated as 1.
    const int32_t n = e.numero < 1 ? 1 : e.numero;
    for (int32_t i = 0; i < n; ++i) {
        // When the person stops, the call returns 0 and the concepts already made stay.
        if (aviso_avance(i, n, "%d / %d", i + 1, n))
            return 0;
        if (const int s = crea_uno_nv(e, codigo, copia))
            return s;
        codigo = siguiente_nv(codigo);
        if (cuelga) {
            Clis& entradas = e.referencias->entradas;
            // An out-of-range position, including -1 from a missing list, becomes the end of the
            // entries.
            if (posicion < 0 || posicion > entradas.numero())
                posicion = entradas.numero();
            if (const int s = entradas.inserta(posicion, 1, nullptr))
                return s;
            if (const int s = e.referencias->pon(e.creados.back(), posicion))
                return s;
            // The next concept goes right after the one just hung, so the series keeps its order.
            ++posicion;
        }
    }
    return 0;
}

bool propone_por_resumen(Cpresupuesto& doc, int32_t tipo, int32_t clase, const std::string& resumen,
                         std::string& codigo, std::string& resumen_nuevo)
{
    // The typed summary reaches SQL only as a bound parameter.
    std::vector<ado::Valor> p{ado::Valor(static_cast<int>(tipo))};
    std::string sql = "select top 1 ide from con where tip=?";
    if (clase) {
        sql += " and cla=?";
        p.push_back(ado::Valor(static_cast<int>(clase)));
    }
    // Sorting by code descending with top 1 picks the concept with the highest code among the
    // matches.
    sql += " and res like ? order by cod desc";
    p.push_back(ado::Valor::texto(comodines_sql(resumen.c_str())));
    const int32_t ide = entero_sql(doc, sql.c_str(), p);
    if (ide <= 0)
        return false;
    Ccontab& con = doc.conceptos();
    codigo = siguiente_nv(texto_dato_nv(con.lee_campo(ide, "cod")));
    const char* r = con.res(ide);
    resumen_nuevo = siguiente_nv(r ? r : "");
    return true;
}
