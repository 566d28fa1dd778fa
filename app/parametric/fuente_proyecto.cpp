/*
 * Answers the parametric engine's questions about an open budget project by querying the project's
 * tables con, conpar and rot, and by reading the project's header settings, decimals and currency.
 * Each accessor turns a failed query or a missing row into 0 or an empty value, so the engine sees
 * missing data as absent rather than as an error. The exception is programa, which tells a failed
 * query (-1) apart from a missing row (1). Cbusca_parametricas plugs this source into the budget's
 * family lookup, and registra_familias_parametricas installs one static instance of it.
 */
#include "app/parametric/fuente_proyecto.h"

#include <cstring>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/Ctabcab.h"
#include "app/budget/familias.h"
#include "app/budget/monedas.h"
#include "app/db/Cconsulta.h"
#include "app/parametric/derivados.h"
#include "framework/core/Cdato.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"

namespace
{

// Prefers the stored text. An empty datum gives an empty string, and any other kind, such as a
// number, is formatted to text, so a code stored as a number still compares as a string.
std::string texto_dato_par(const Cdato& d)
{
    if (d.texto())
        return d.texto();
    if (d.tipo() == DATO_VACIO)
        return {};
    const char* t = d.texto_formato(false, true, false);
    return t ? t : "";
}

// The lookup the budget and the import reach through app/budget/familias.h.
class Cbusca_parametricas : public Cbusca_familias
{
public:
    // Builds a fresh source and manager over the given project on every call and loads its library
    // with messages silenced. The load status is ignored, so the code is still resolved over the
    // project's families when the library fails to load.
    int32_t busca_familia_parametrica(Cpresupuesto& proyecto, const std::string& codigo) override
    {
        Cfuente_proyecto fuente(proyecto);
        gespar gestor(fuente);
        Csilencio s;
        (void)gestor.carga_libreria();
        return gestor.busca_familia_parametrica(codigo);
    }
    int crea_derivado_parametrico(Cpresupuesto& proyecto, const std::string& codigo,
                                  const std::string& familia, int32_t& ide) override
    {
        // The leading :: reaches the free function of the same name, not this member, which would
        // call itself.
        return ::crea_derivado_parametrico(proyecto, codigo, familia, ide);
    }
    int recalcula_derivados(Cpresupuesto& proyecto, const char* mascara, Clistex& informe) override
    {
        return ::recalcula_derivados(proyecto, mascara, informe);
    }
};

} // namespace

bool Cfuente_proyecto::abierta() const
{
    return m_doc.abierta();
}

int32_t Cfuente_proyecto::ide_codigo(const std::string& codigo)
{
    const ado::Valor p[] = {ado::Valor::texto(codigo)};
    Cconsulta q(m_doc);
    // A failed query and a code with no concept both give 0, the value the interface reserves for
    // none.
    if (q.ejecuta("select ide from con where cod=?", p) != 0 || q.fin())
        return 0;
    Cdato d;
    if (q.lee_columna(0, d) != 0)
        return 0;
    return d.entero();
}

int Cfuente_proyecto::concepto(int32_t ide, Cconcepto_par& c)
{
    Ccontab& con = m_doc.conceptos();
    const std::string cod = texto_dato_par(con.lee_campo_ide_dato(ide, "cod"));
    // A concept whose code reads empty counts as missing, so an unknown ide gives 1.
    if (cod.empty())
        return 1;
    Cconcepto_par r;
    r.ide = ide;
    r.codigo = cod;
    r.resumen = texto_dato_par(con.lee_campo_ide_dato(ide, "res"));
    r.unidad = texto_dato_par(con.lee_campo_ide_dato(ide, "_uni"));
    r.precio = con.pre(ide);
    r.tipo = con.tip(ide);
    r.clase = con.cla(ide);
    c = std::move(r);
    return 0;
}

int Cfuente_proyecto::programa(int32_t ide, std::string& pro)
{
    const ado::Valor p[] = {ado::Valor(ide)};
    Cconsulta q(m_doc);
    // Returns -1 for a failed query and 1 when the concept has no conpar row. gespar::lee treats
    // both as an empty program.
    if (q.ejecuta("select pro from conpar where ide=?", p) != 0)
        return -1;
    if (q.fin())
        return 1;
    Cdato d;
    if (q.lee_columna(0, d) != 0)
        return -1;
    pro = texto_dato_par(d);
    return 0;
}

int Cfuente_proyecto::lista(int32_t ide, int32_t& tipo, std::vector<int8_t>& lista)
{
    tipo = 0;
    lista.clear();
    const ado::Valor p[] = {ado::Valor(ide)};
    Cconsulta q(m_doc);
    // Every failure leaves kind 0 and an empty list, which the caller reads as no stored list. The
    // kind is set last, after all the bytes are read.
    if (q.ejecuta("select valt, vall from conpar where ide=?", p) != 0 || q.fin())
        return 0;
    Cdato t;
    if (q.lee_columna(0, t) != 0)
        return 0;
    ado::Valor v;
    if (q.valor_columna_n(1, v) != 0 || v.es_nulo())
        return 0;
    const std::string& b = v.bytes();
    for (char c : b)
        lista.push_back(static_cast<int8_t>(c));
    tipo = t.entero();
    return 0;
}

int Cfuente_proyecto::codigos_rotulo(int32_t tipo, std::vector<std::string>& codigos)
{
    codigos.clear();
    const ado::Valor p[] = {ado::Valor(tipo)};
    Cconsulta q(m_doc);
    if (const int e = q.ejecuta("select cod from rot where tip=? order by ide", p))
        return e;
    // A column that cannot be read ends the list early, but the call still reports 0 and keeps the
    // codes read so far.
    for (; !q.fin(); (void)q.siguiente()) {
        Cdato c;
        if (q.lee_columna(0, c) != 0)
            break;
        codigos.push_back(texto_dato_par(c));
    }
    return 0;
}

std::vector<std::pair<int32_t, std::string>> Cfuente_proyecto::familias(char inicial)
{
    std::vector<std::pair<int32_t, std::string>> r;
    // The LIKE pattern is the initial followed by "%", so 'E' gives "E%". The loop below checks
    // the first character again exactly and leaves out concept 1, which carga_libreria reads as
    // the global family.
    const ado::Valor p[] = {ado::Valor::texto(std::string(1, inicial) + "%")};
    Cconsulta q(m_doc);
    if (q.ejecuta("select ide,cod from con where cod like ? and ide in (select ide from conpar)",
                  p) != 0)
        return r;
    for (; !q.fin(); (void)q.siguiente()) {
        Cdato i, c;
        if (q.lee_columna(0, i) != 0 || q.lee_columna(1, c) != 0)
            break;
        const std::string cod = texto_dato_par(c);
        if (!cod.empty() && cod[0] == inicial && i.entero() != 1)
            r.emplace_back(i.entero(), cod);
    }
    return r;
}

std::string Cfuente_proyecto::ajuste(const char* nombre)
{
    // par_lib is read as a list resource and par_dll as a typed value turned into text. Any other
    // name is read as a plain header text, and a missing one gives an empty string.
    if (std::strcmp(nombre, "par_lib") == 0) {
        Clis l{1};
        if (res_lis(m_doc.cabecera(), nombre, l) != 0 || !l.texto())
            return {};
        return l.texto();
    }
    if (std::strcmp(nombre, "par_dll") == 0) {
        Cdato d;
        if (valor(m_doc.cabecera(), nombre, d) != 0)
            return {};
        return texto_dato_par(d);
    }
    const char* t = res(m_doc.cabecera(), nombre);
    return t ? t : "";
}

int32_t Cfuente_proyecto::decp() const
{
    return m_doc.ajustes().decp_efectivo();
}

int32_t Cfuente_proyecto::decr() const
{
    return m_doc.ajustes().decr;
}

int32_t Cfuente_proyecto::decdfs() const
{
    return m_doc.ajustes().decdfs;
}

// The database file of the project; empty for a server database.
std::string Cfuente_proyecto::ruta_archivo() const
{
    const char* a = m_doc.archivo_jet();
    return a ? a : "";
}

std::string Cfuente_proyecto::archivo() const
{
    const std::string a = ruta_archivo();
    // Only '/' separates folders. For "/datos/obra.mdb" this gives "obra", and a name without a
    // dot is returned whole.
    const size_t b = a.find_last_of('/');
    std::string n = b == std::string::npos ? a : a.substr(b + 1);
    const size_t p = n.rfind('.');
    return p == std::string::npos ? n : n.substr(0, p);
}

std::string Cfuente_proyecto::carpeta() const
{
    const std::string a = ruta_archivo();
    const size_t b = a.find_last_of('/');
    // For "/datos/obra.mdb" this gives "/datos". A path without a slash, or the empty path of a
    // server database, gives an empty folder, which ruta_libreria refuses.
    return b == std::string::npos ? std::string() : a.substr(0, b);
}

double Cfuente_proyecto::precio_visible(double precio) const
{
    // Without an active display currency, prices pass through unchanged. Otherwise they are
    // converted from the base currency monb.
    if (!m_doc.ajustes().moneda_activa)
        return precio;
    return convierte_moneda(m_doc.ajustes().monb, 0, m_doc, MONEDA_PRECIO, precio);
}

void registra_familias_parametricas()
{
    // The function-local static keeps the one lookup object alive for the rest of the program,
    // since registration is handed only its address.
    static Cbusca_parametricas buscador;
    registra_busca_familias(&buscador);
}
