/*
 * Decides which concept a concept panel shows after a notification, keeps a concept's logo as its
 * graphic relation at position 0 of table rcg, centres that logo, and turns a record's web field
 * into a URL that may be opened. decide_aviso reads the document only through Cfuente_panel and
 * keeps its memory in the caller's Cestado_panel, so the same state must be passed back with each
 * notification. The logo functions use the document's rcg table and do their writes in one
 * Ctransaccion, which is confirmed only after every step succeeds. direccion_web builds on
 * primera_direccion and uses a local helper to lower-case the scheme.
 */
#include "app/windows/nucleo/panel_concepto.h"

#include <cctype>
#include <cstring>

#include "app/budget/graficos.h"
#include "app/db/Cbasedatos.h"
#include "app/db/Ctabla.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/campos.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"

namespace
{

// Lower-cases byte by byte; the cast to unsigned char keeps 1252 bytes above 127 valid arguments
// for tolower.
std::string minusculas_pc(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

Caviso_panel decide_aviso(Cestado_panel& e, std::int32_t tipo, std::uintptr_t codigo,
                          const std::int32_t* argumento, Cfuente_panel& fuente)
{
    // A panel holding a pending concept ignores plain change notifications (code 0), and its state
    // is left untouched.
    if (e.concepto_fijo != 0 && codigo == 0)
        return Caviso_panel::nada;
    // The state on entry: the repeat checks and the fallback to the previous concept compare
    // against this copy and restore from it.
    const Cestado_panel previo = e;
    // Every notification that gets past this point clears the relation; only a 3333 notification
    // or the type match below sets it again.
    e.relacion_fija = 0;
    if (codigo == AVISO_CONCEPTO && argumento) {
        e.concepto_fijo = *argumento;
        // The same pending concept twice asks only for a refresh, although the relation has
        // already been cleared in the state.
        if (e.concepto_fijo == previo.concepto_fijo)
            return Caviso_panel::refresca;
    } else if (codigo == AVISO_RELACION && argumento) {
        e.relacion_fija = *argumento;
        if (e.relacion_fija == previo.relacion_fija)
            return Caviso_panel::refresca;
    }
    // Candidates in order: the pending concept, then the relation, then the owner window's
    // reference. With the project closed the candidate stays 0.
    std::int32_t candidato = 0;
    if (fuente.abierto()) {
        if (e.concepto_fijo)
            candidato = e.concepto_fijo;
        else if (e.relacion_fija)
            candidato = e.relacion_fija;
        else
            candidato = fuente.concepto_referencia();
    }
    e.concepto = candidato;
    // A panel of fixed type T that gets a concept of another type switches to the record of type T
    // that the concept references, and keeps that record as the relation.
    if (candidato && tipo != 0 && fuente.tipo_concepto(candidato) != tipo) {
        e.concepto = fuente.relacionado(candidato);
        if (e.concepto)
            e.relacion_fija = e.concepto;
    }
    // Nothing to show: with nothing shown before and a plain change, nothing happens; if a concept
    // was shown and the panel's type is not 1, the old state comes back.
    if (e.concepto == 0) {
        if (previo.concepto == 0 && codigo == 0)
            return Caviso_panel::nada;
        if (previo.concepto != 0 && tipo != 1) {
            // Keep showing the previous concept.
            e = previo;
            // A restored state that holds a pending concept or a relation ignores a plain change;
            // otherwise the previous concept becomes the relation, so it stays shown.
            if (codigo == 0 && (e.relacion_fija || e.concepto_fijo))
                return Caviso_panel::nada;
            e.relacion_fija = previo.concepto;
        }
    }
    // Also reached with concepto 0 (a non-change code with nothing shown before, or a type-1
    // panel), so the panel then shows no concept.
    return Caviso_panel::muestra;
}

std::int32_t logotipo_concepto(Cbasedatos& doc, std::int32_t concepto)
{
    Ctabla* rcg = doc.busca_tabla("rcg");
    if (!rcg || concepto <= 0)
        return 0;
    return primer_grafico(*rcg, concepto, false);
}

int pon_logotipo(Cbasedatos& doc, std::int32_t concepto, std::int32_t grafico)
{
    Ctabla* rcg = doc.busca_tabla("rcg");
    if (!rcg || concepto <= 0 || grafico <= 0)
        return error_pon(LEN("Operación no válida"));
    Ctransaccion t(doc);
    if (const int e = t.inicia())
        return e;
    const ado::Valor p[] = {ado::Valor(concepto)};
    // The current logo relation is looked up inside the transaction, so its move to position 1 and
    // the new position 0 are confirmed together.
    const std::int32_t primero = entero_sql(doc, "select ide from rcg where con=? and pos=0", p);
    if (primero > 0) {
        Cdato uno = Cdato::Cdato_entero(1);
        if (const int e = rcg->modifica_campo(primero, "pos", uno, nullptr))
            return e;
    }
    const std::int32_t rel = relaciona_grafico(doc, concepto, grafico);
    if (rel <= 0)
        return error_pon(LEN("No se pudo relacionar el gráfico"));
    Cdato cero = Cdato::Cdato_entero(0);
    if (const int e = rcg->modifica_campo(rel, "pos", cero, nullptr))
        return e;
    return t.confirma();
}

int elimina_logotipo(Cbasedatos& doc, std::int32_t concepto)
{
    Ctabla* rcg = doc.busca_tabla("rcg");
    if (!rcg)
        return error_pon(LEN("Operación no válida"));
    // The ides are collected before the transaction starts; an empty result returns SIN_LOGOTIPO
    // without opening one.
    Clis ides{4};
    const ado::Valor p[] = {ado::Valor(concepto)};
    if (const int e = consulta_enteros("select ide from rcg where con=?", doc, ides, p))
        return e;
    if (ides.numero() == 0)
        return SIN_LOGOTIPO;
    Ctransaccion t(doc);
    if (const int e = t.inicia())
        return e;
    // The first failed deletion returns at once, so confirma is never reached after a partial
    // deletion.
    for (int i = 0; i < ides.numero(); ++i)
        if (const int e = doc.elimina_registro(*rcg, *ides.elemento<std::int32_t>(i)))
            return e;
    return t.confirma();
}

void posicion_logotipo(int ancho, int alto, int& x, int& y)
{
    // Example: a 64 x 40 logo gives x = (96-64)/2+2 = 18 and y = (96-40)/2+2 = 30; a logo wider
    // than 100 gets a negative x.
    x = (96 - ancho) / 2 + 2;
    y = (96 - alto) / 2 + 2;
}

std::string primera_direccion(const char* texto)
{
    std::string s = texto ? texto : "";
    const size_t fin = s.find(';');
    if (fin != std::string::npos)
        s.resize(fin);
    return recortado(s);
}

int direccion_web(const char* texto, std::string& url)
{
    const std::string d = primera_direccion(texto);
    if (d.empty()) {
        (void)error_pon(LEN("No hay dirección web"));
        return DIRECCION_NO_PERMITIDA;
    }
    const size_t esquema = d.find("://");
    if (esquema != std::string::npos) {
        const std::string e = minusculas_pc(d.substr(0, esquema));
        if (e != "http" && e != "https" && e != "file") {
            (void)error_mensaje("%s (%s)", LEN("Dirección no permitida"), d.c_str());
            return DIRECCION_NO_PERMITIDA;
        }
        url = d;
        return 0;
    }
    if (d[0] == '/') {
        url = "file://" + d;
        return 0;
    }
    // Any other "letters:" prefix is a scheme (mailto:, javascript:, a drive letter) that
    // this command does not open; a dot before the colon makes it a host with a port.
    size_t i = 0;
    while (i < d.size() &&
           (std::isalnum(static_cast<unsigned char>(d[i])) || d[i] == '+' || d[i] == '-'))
        ++i;
    if (i < d.size() && d[i] == ':') {
        (void)error_mensaje("%s (%s)", LEN("Dirección no permitida"), d.c_str());
        return DIRECCION_NO_PERMITIDA;
    }
    url = "http://" + d;
    return 0;
}
