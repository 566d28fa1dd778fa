/*
 * Holds the document, contract, cost-centre and document-line tables of a budget, with helpers
 * that classify document classes and map a resource class to one of five default cost-centre
 * slots. graba_divisa, shared by the document and contract tables, stores a currency code together
 * with its exchange factor. Ctabcec keeps the five defaults in the header text "tabcecdef",
 * loading them on reabre and saving them through pon_defecto. Ctabdoclin computes line columns
 * from the parent data read by lee_padre, and after price, quantity or discount writes, and after
 * a deletion, rewrites the parent document's total through recalcula_documento.
 */
#include "app/budget/Ctabdoc.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/lineas_documento.h"
#include "app/budget/tabmon.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/fecha.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/core/redondeo.h"
#include "framework/sys/csv.h"
#include "platform/ado/Valor.h"

bool clase_sigue_contrato(int32_t clase)
{
    // Relies on the order of the class constants: two inclusive ranges.
    return (clase >= DOC_PEDIDO && clase <= DOC_FACTURA) ||
           (clase >= DOC_PEDIDO_VENTA && clase <= DOC_FACTURA_VENTA);
}

bool clase_oferta(int32_t clase)
{
    // These classes never take a contract price in precio_contrato.
    return clase == DOC_SOLICITUD || clase == DOC_OFERTA || clase == DOC_OFERTA_VENTA;
}

int posicion_cec(int32_t tipo, int32_t clase)
{
    // Resource classes 1 to 4 map to slots 0 to 3, and everything else to slot 4. For example, a
    // resource of class 3 gives 2, and a non-resource gives 4.
    return tipo == TIPO_RECURSO && clase >= 1 && clase <= 4 ? clase - 1 : 4;
}

namespace
{

bool cero_doc(double x)
{
    // A fixed tolerance, independent of the budget's CERO_PRESUPUESTO.
    return std::fabs(x) < 0.00001;
}

// A stored column of a record (0 when missing or unreadable).
double real_col(Ctabla& t, const char* campo, int32_t ide)
{
    Cdato d;
    // ide 0 and a failed read both give 0, so an absent parent or record reads as zero.
    if (ide == 0 || t.lee_valor(campo, ide, d) != 0)
        return 0;
    return d.real();
}

int32_t entero_col(Ctabla& t, const char* campo, int32_t ide)
{
    // As real_col, for integers.
    Cdato d;
    if (ide == 0 || t.lee_valor(campo, ide, d) != 0)
        return 0;
    return d.entero();
}

std::string texto_col(Ctabla& t, const char* campo, int32_t ide)
{
    Cdato d;
    // A null text reads as an empty string.
    if (ide == 0 || t.lee_valor(campo, ide, d) != 0 || !d.texto_temporal())
        return {};
    return d.texto_temporal();
}

// The first value of a query with bound integer parameters.
double real_consulta(Cbd& bd, const char* sql, std::initializer_list<int> p)
{
    // Every parameter is bound as an integer, in order.
    std::vector<ado::Valor> v;
    for (int x : p)
        v.emplace_back(x);
    return consulta_valor(bd, sql, v).real();
}

// The line of a contract for a component: its ide, 0 when none.
int32_t linea_contrato(Cbd& bd, int32_t contrato, int32_t componente)
{
    if (contrato == 0 || componente == 0)
        return 0;
    const ado::Valor p[] = {ado::Valor(contrato), ado::Valor(componente)};
    // With several lines for the component, the lowest ide is taken.
    return entero_sql(bd, "select min(ide) from doclin where com=? and des=?", p);
}

// The row of the currency table with that code; null when none.
Ccsvfila* fila_codigo_moneda(const std::string& codigo)
{
    // An empty code gives null before the table is searched.
    if (codigo.empty())
        return nullptr;
    Ccsv& t = tabla_monedas();
    const int n = t.busca(codigo.c_str());
    return n > 0 ? fila_moneda(t, n) : nullptr;
}

} // namespace

// Currency of documents and contracts

int graba_divisa(Ctabla& tabla, int32_t ide, Ccampo& campo, Cdato& valor)
{
    const ado::Valor p[] = {ado::Valor(ide)};
    // If the document already has lines and the question gets a nonzero answer, nothing is written
    // and 0 is returned.
    if (entero_sql(tabla.base(), "select count(*) from doclin where com=?", p) > 0 &&
        persona().mensaje(Ctipo_mensaje::pregunta, LEN("Cambio de divisa"),
                          LEN("Para cambiar la divisa de un documento es recomendable que no "
                              "tenga líneas de detalle\n¿Desea continuar de todos modos?")) != 0)
        return 0;
    std::string codigo = valor.texto_temporal() ? valor.texto_temporal() : "";
    // A '*' anywhere opens the currency chooser, and cancelling writes nothing. Any other code is
    // upper-cased first.
    if (codigo.find('*') != std::string::npos) {
        const char* elegido = elige_moneda(tabla_monedas());
        if (!elegido)
            return 0;
        codigo = elegido;
    } else {
        for (char& c : codigo)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    Cdato texto;
    (void)texto.pon_texto(codigo.c_str());
    Ccsvfila* f = fila_codigo_moneda(codigo);
    // A code not found in the table is stored as text through the base write, leaving `monfac`
    // untouched. A found code writes the table's code and its factor together.
    if (!f)
        return tabla.Ctabla::graba_descriptor(ide, campo, texto);
    (void)texto.pon_texto(f->texto(MON_CODIGO));
    const char* nombres[] = {"moncod", "monfac"};
    const Cdato valores[] = {Cdato::Cdato_copia(texto), Cdato::Cdato_doble(cambio_moneda(*f), -1)};
    return tabla.graba_campos_ide(ide, nombres, valores);
}

// Ctabdoc

int Ctabdoc::valor_descriptor(int32_t clave, Ccampo& campo, Cdato& valor)
{
    // Only `_ent` is computed; every other field goes to the base.
    if (std::strcmp(campo.nombre, "_ent") != 0)
        return Ctabent::valor_descriptor(clave, campo, valor);
    valor.libera();
    int32_t ent = entero_col(*this, "ent", clave);
    // An own `ent` of 0 falls back to the contract's `ent`, tagged 1 even when there is no
    // contract. For example, ent 0 and cnt 12 whose ent is 5 shows 5 tagged.
    if (ent == 0) {
        const int32_t cnt = entero_col(*this, "cnt", clave);
        if (Ctabla* t = cnt ? static_cast<Cdocumento&>(base()).tabla("cnt") : nullptr)
            ent = entero_col(*t, "ent", cnt);
        valor.pon_atributo2(1);
    }
    (void)valor.pon_entero(ent);
    return 0;
}

int Ctabdoc::graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor)
{
    if (std::strcmp(campo.nombre, "_ent") == 0) {
        // A document with a contract ignores writes to `_ent` and returns 0; without an `ent`
        // field it also returns 0.
        if (entero_col(*this, "cnt", ide) != 0)
            return 0;
        Ccampo* ent = busca_campo("ent");
        return ent ? Ctabent::graba_descriptor(ide, *ent, valor) : 0;
    }
    if (std::strcmp(campo.nombre, "moncod") == 0)
        return graba_divisa(*this, ide, campo, valor);
    return Ctabent::graba_descriptor(ide, campo, valor);
}

// Ctabcnt

int Ctabcnt::graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor)
{
    if (std::strcmp(campo.nombre, "moncod") == 0)
        return graba_divisa(*this, ide, campo, valor);
    return Ctabent::graba_descriptor(ide, campo, valor);
}

// Ctabcec

int Ctabcec::reabre()
{
    // The defaults are reloaded before the base reopen.
    carga();
    return Ctabent::reabre();
}

void Ctabcec::carga()
{
    // All five slots are zeroed first, so a missing header leaves every default at 0.
    m_defectos.fill(0);
    const char* t = static_cast<Cdocumento&>(base()).lee_cabecera("tabcecdef");
    if (!t)
        return;
    const std::string texto = t;
    size_t i = 0;
    // Reads up to five whitespace-separated integers; missing ones stay 0 and extra ones are
    // ignored. For example, "3 0 7" gives {3,0,7,0,0}, and a non-numeric word reads as 0.
    for (int32_t& d : m_defectos) {
        while (i < texto.size() && std::isspace(static_cast<unsigned char>(texto[i])))
            ++i;
        if (i >= texto.size())
            break;
        d = std::atoi(texto.c_str() + i);
        while (i < texto.size() && !std::isspace(static_cast<unsigned char>(texto[i])))
            ++i;
    }
}

int32_t Ctabcec::defecto(int posicion) const
{
    // Out-of-range positions give 0.
    return posicion >= 0 && posicion < 5 ? m_defectos[static_cast<size_t>(posicion)] : 0;
}

int Ctabcec::pon_defecto(int posicion, int32_t cec)
{
    if (posicion < 0 || posicion >= 5)
        return error_pon(LEN("Indice inválido"));
    // Each value is written followed by a space. The in-memory slots change only after the header
    // write succeeds: pon_defecto(1, 9) on {3,0,7,0,0} writes "3 9 7 0 0 ".
    std::array<int32_t, 5> nuevos = m_defectos;
    nuevos[static_cast<size_t>(posicion)] = cec;
    std::string texto;
    for (int32_t d : nuevos)
        texto += formatea("%d ", d);
    if (const int e = static_cast<Cdocumento&>(base()).graba_cabecera("tabcecdef", texto.c_str()))
        return e;
    m_defectos = nuevos;
    return 0;
}

// Ctabdoclin

Cpresupuesto& Ctabdoclin::proyecto()
{
    return static_cast<Cpresupuesto&>(base());
}

namespace
{

// What a line's rules read of its parent.
struct Cpadre_linea {
    // All fields stay 0 for parent 0. `contrato` is read only for documents, while `monfac` and
    // `moncod` are read for documents and contracts.
    int32_t ide = 0, tipo = 0, clase = 0, fecha = 0, contrato = 0;
    double monfac = 0;
    std::string moncod;
};

Cpadre_linea lee_padre(Cpresupuesto& doc, int32_t padre)
{
    Cpadre_linea p;
    p.ide = padre;
    if (padre == 0)
        return p;
    Ccontab& con = doc.conceptos();
    p.tipo = con.tip(padre);
    p.clase = con.cla(padre);
    p.fecha = entero_col(con, "fec", padre);
    // Types other than document and contract read nothing beyond tip, cla and fec.
    Ctabla* t = p.tipo == TIPO_DOCUMENTO  ? doc.tabla("doc")
                : p.tipo == TIPO_CONTRATO ? doc.tabla("cnt")
                                          : nullptr;
    if (t) {
        p.monfac = real_col(*t, "monfac", padre);
        p.moncod = texto_col(*t, "moncod", padre);
        if (p.tipo == TIPO_DOCUMENTO)
            p.contrato = entero_col(*t, "cnt", padre);
    }
    return p;
}

// The sum of `can` of a component in the documents of a contract of one class dated up to
// a date, leaving one line out (0: none).
double suma_origen(Cpresupuesto& doc, const Cpadre_linea& p, int32_t componente, int32_t salvo)
{
    // Filters on the contract, the parent's class, dates up to the parent's date, and the
    // component, excluding the line salvo.
    return real_consulta(doc,
                         "select sum(doclin.can) from doclin,doc,con where doc.cnt=? and "
                         "con.ide=doc.ide and con.tip=? and con.cla=? and con.fec<=? and "
                         "doclin.com=doc.ide and doclin.des=? and doclin.ide<>?",
                         {p.contrato, TIPO_DOCUMENTO, p.clase, p.fecha, componente, salvo});
}

// The price a contract imposes on a line of a document for a component; false when none.
bool precio_contrato(Cpresupuesto& doc, const Cpadre_linea& p, int32_t componente, double& precio)
{
    // Only non-offer documents with a contract qualify. A zero contract price counts as none, and
    // precio is left untouched whenever false is returned.
    if (p.tipo != TIPO_DOCUMENTO || clase_oferta(p.clase) || p.contrato == 0)
        return false;
    const int32_t l = linea_contrato(doc, p.contrato, componente);
    if (l == 0)
        return false;
    const double x = real_col(*doc.tabla("doclin"), "pre", l);
    if (cero_doc(x))
        return false;
    precio = x;
    return true;
}

int32_t decimales_divisa(Cpresupuesto& doc, const std::string& codigo)
{
    // Uses the currency's price decimals, else the budget's effective price decimals.
    if (Ccsvfila* f = fila_codigo_moneda(codigo))
        return decimales_moneda(*f, MON_DEC_PRECIO);
    return doc.ajustes().decp_efectivo();
}

Ctabcec* tabla_cec(Cpresupuesto& doc)
{
    return static_cast<Ctabcec*>(doc.tabla("cec"));
}

} // namespace

// Stored fields other than `pre` and the cost centres go to the base, and on display they get tag
// 1 unless they are `com`, `des` or already tagged. The rest are computed from the line's stored
// values and, for the lower fields, from the parent.
int Ctabdoclin::valor_descriptor(int32_t clave, Ccampo& campo, Cdato& valor)
{
    Cpresupuesto& doc = proyecto();
    const char* n = campo.nombre;
    const bool pide = valor.atributo1() != 0;
    const bool cec = std::strcmp(n, "cecdes") == 0 || std::strcmp(n, "cecori") == 0;
    if (!campo.calculado() && std::strcmp(n, "pre") != 0 && !cec) {
        if (const int e = Ctabrellin::valor_descriptor(clave, campo, valor))
            return e;
        if (pide && std::strcmp(n, "com") != 0 && std::strcmp(n, "des") != 0 &&
            valor.atributo2() == 0)
            valor.pon_atributo2(1);
        return 0;
    }
    // The value is cleared first, so every path that sets nothing gives empty; clave 0 returns
    // right away.
    valor.libera();
    if (clave == 0)
        return 0;
    const Cajustes& a = doc.ajustes();
    const int32_t com = entero_col(*this, "com", clave);
    const int32_t des = entero_col(*this, "des", clave);
    const double pre = real_col(*this, "pre", clave);
    const double can = real_col(*this, "can", clave);
    const double dsc = real_col(*this, "dsc", clave);
    Ccontab& con = doc.conceptos();
    if (std::strcmp(n, "pre") == 0) {
        // Tag 1 is set even when not displaying; tag 2 appears only on display.
        if (cero_doc(pre)) {
            (void)valor.pon_real(0);
        } else {
            (void)valor.pon_real(redondea(pre, a.decp_efectivo()));
            const bool calculado =
                pide && con.tip(des) == TIPO_RECURSO && con.cla(des) == 4; // auxiliary means
            valor.pon_atributo2(calculado ? 2 : 1);
        }
        return 0;
    }
    if (cec) {
        const int32_t guardado = entero_col(*this, n, clave);
        // The fourth character tells `cecdes` from `cecori`. A default applies to `cecdes` on an
        // albarán, and to `cecori` on a sale albarán, a movement or a parte.
        const bool destino = n[3] == 'd';
        const int32_t k = con.tip(com) == TIPO_DOCUMENTO ? con.cla(com) : 0;
        const bool por_defecto =
            destino ? k == DOC_ALBARAN
                    : (k == DOC_ALBARAN_VENTA || k == DOC_MOVIMIENTO || k == DOC_PARTE);
        Ctabcec* t = tabla_cec(doc);
        // Outside display, a stored value equal to the slot default reads as 0. For example,
        // cecdes 15 on a class-2 resource whose slot-1 default is 15 gives 0, but shows 15 on
        // display.
        if (!pide && por_defecto && t && guardado != 0 &&
            guardado == t->defecto(posicion_cec(con.tip(des), con.cla(des))))
            (void)valor.pon_entero(0);
        else
            (void)valor.pon_entero(guardado);
        if (pide)
            valor.pon_atributo2(1);
        return 0;
    }
    if (std::strcmp(n, "_poe") == 0) {
        const int32_t poe = entero_col(*this, "poe", clave);
        // Shows the description of `poe` when set, otherwise that of `des`.
        const int32_t c = poe ? poe : des;
        if (c)
            (void)valor.pon_texto(con.descripcion(c, 0));
        return 0;
    }
    if (std::strcmp(n, "_net") == 0 || std::strcmp(n, "_imp") == 0) {
        // The second character picks `_imp`. The net is pre×(1−dsc/100) rounded to decp, and the
        // amount is can×net rounded to deci. For example, pre 20, dsc 10 and can 3 give 18.00 and
        // 54.00.
        const bool importe = n[1] == 'i';
        if (cero_doc(pre) || (importe && cero_doc(can))) {
            (void)valor.pon_real(0);
            return 0;
        }
        const double neto = redondea((1 - dsc / 100) * pre, a.decp_efectivo());
        (void)valor.pon_real(importe ? redondea(can * neto, a.deci_efectivo()) : neto);
        valor.pon_atributo2(2);
        return 0;
    }
    // The parent is read only for the fields below.
    const Cpadre_linea p = lee_padre(doc, com);
    if (std::strcmp(n, "_cancnt") == 0) {
        double x = 0;
        if (p.tipo == TIPO_DOCUMENTO && p.contrato)
            if (const int32_t l = linea_contrato(doc, p.contrato, des))
                x = real_col(*this, "can", l);
        (void)valor.pon_real(x);
        valor.pon_atributo2(1);
        return 0;
    }
    // The sum includes this line itself, since salvo is 0.
    if (std::strcmp(n, "_canori") == 0) {
        double x = 0;
        if (p.tipo == TIPO_DOCUMENTO && p.contrato && clase_sigue_contrato(p.clase))
            x = suma_origen(doc, p, des, 0);
        (void)valor.pon_real(x);
        valor.pon_atributo2(1);
        return 0;
    }
    if (std::strcmp(n, "_pla") == 0) {
        // The date is the parent's date plus the stored `pla` days; a parent without a date shows
        // empty.
        if (p.fecha)
            (void)valor.pon_sin_signo(suma_fecha(p.fecha, entero_col(*this, "pla", clave)));
        return 0;
    }
    if (std::strcmp(n, "_monpre") == 0) {
        // Without a factor, `pre` is rounded to decp. With a factor, pre×monfac is rounded to the
        // currency's decimals and tagged; a zero `pre` with a factor stays empty.
        if (cero_doc(p.monfac)) {
            (void)valor.pon_real(cero_doc(pre) ? 0 : redondea(pre, a.decp_efectivo()));
        } else if (!cero_doc(pre)) {
            (void)valor.pon_real(redondea(pre * p.monfac, decimales_divisa(doc, p.moncod)));
            valor.pon_atributo2(1);
        }
        return 0;
    }
    return Ctabrellin::valor_descriptor(clave, campo, valor);
}

// For `pre` or `can`, a trimmed text starting with '=' is divided by the other column. For
// example, "=100" in `pre` with `can` 4 becomes real_texto(25). If the other column is zero, the
// text is left as typed.
int Ctabdoclin::prepara_valor(int32_t clave, Ccampo& campo, Cdato& valor)
{
    const bool precio = std::strcmp(campo.nombre, "pre") == 0;
    if ((!precio && std::strcmp(campo.nombre, "can") != 0) || valor.tipo() != DATO_TEXTO)
        return 0;
    std::string t = valor.texto_temporal() ? valor.texto_temporal() : "";
    const size_t a = t.find_first_not_of(" \t\r\n");
    const size_t b = t.find_last_not_of(" \t\r\n");
    t = a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
    if (t.empty() || t[0] != '=')
        return 0;
    const double otro = real_col(*this, precio ? "can" : "pre", clave);
    if (cero_doc(otro))
        return 0; // handed on as typed
    (void)valor.pon_texto(real_texto(texto_a_real(t.c_str() + 1) / otro, -1));
    return 0;
}

int Ctabdoclin::graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor)
{
    Cpresupuesto& doc = proyecto();
    const char* n = campo.nombre;
    const int32_t com = entero_col(*this, "com", ide);
    const int32_t des = entero_col(*this, "des", ide);
    Ccontab& con = doc.conceptos();
    // Stores `can` as the typed total minus the other lines' sum; a typed 50 with 30 elsewhere
    // stores 20. A parent that does not follow a contract writes nothing and sets the value to 0.
    if (std::strcmp(n, "_canori") == 0) {
        const Cpadre_linea p = lee_padre(doc, com);
        if (p.tipo == TIPO_DOCUMENTO && p.contrato && clase_sigue_contrato(p.clase)) {
            Cdato v = Cdato::Cdato_doble(valor.real() - suma_origen(doc, p, des, ide), -1);
            return modifica_campo(ide, "can", v, nullptr);
        }
        (void)valor.pon_real(0);
        return 0;
    }
    if (std::strcmp(n, "_pla") == 0) {
        // A text is parsed with lee_fecha, anything else is read as an integer, and a negative
        // result gives -1. The stored `pla` is the days between the parent's `fec` and the date,
        // minus 1; date 0 stores 0.
        int32_t fecha = 0;
        if (valor.tipo() == DATO_TEXTO)
            fecha = lee_fecha(valor.texto_temporal() ? valor.texto_temporal() : "");
        else
            fecha = valor.entero();
        if (fecha < 0)
            return -1;
        const int32_t base_fecha = entero_col(con, "fec", com);
        Ccampo* pla = busca_campo("pla");
        if (!pla)
            return 0;
        Cdato v = Cdato::Cdato_entero(fecha ? dias_entre(base_fecha, fecha) - 1 : 0);
        return Ctabrellin::graba_descriptor(ide, *pla, v);
    }
    if (std::strcmp(n, "_monpre") == 0) {
        const Cpadre_linea p = lee_padre(doc, com);
        const double x = valor.real();
        // The value is divided by the parent's factor, or used as is without one, and written to
        // `pre` through modifica_campo.
        Cdato v = Cdato::Cdato_doble(cero_doc(p.monfac) ? x : x / p.monfac, -1);
        return modifica_campo(ide, "pre", v, nullptr);
    }
    const bool es_pre = std::strcmp(n, "pre") == 0;
    // When the contract has a price for the component, it replaces the typed value.
    if (es_pre) {
        double x = 0;
        if (precio_contrato(doc, lee_padre(doc, com), des, x))
            (void)valor.pon_real(x);
    }
    if (std::strcmp(n, "tex") == 0 && valor.texto_temporal()) {
        std::string t = valor.texto_temporal();
        // Drops trailing spaces and control characters.
        while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ')
            t.pop_back();
        (void)valor.pon_texto(t.c_str());
    }
    if (const int e = Ctabrellin::graba_descriptor(ide, campo, valor))
        return e;
    // On a parte line, a person or piece of equipment with a `rec` swaps `des` to that resource
    // and keeps itself in `poe`; otherwise `poe` becomes 0. `pre` is then written back with its
    // own value through modifica_campo.
    if (std::strcmp(n, "des") == 0) {
        const int32_t nuevo = entero_col(*this, "des", ide);
        int32_t poe = 0;
        const int32_t t = con.tip(nuevo);
        if (con.tip(com) == TIPO_DOCUMENTO && con.cla(com) == DOC_PARTE &&
            (t == TIPO_PERSONA || t == TIPO_EQUIPO)) {
            Ctabla* tt = doc.tabla(t == TIPO_PERSONA ? "per" : "equ");
            const int32_t rec = tt ? entero_col(*tt, "rec", nuevo) : 0;
            if (rec) {
                poe = nuevo;
                if (const int e = graba_campo_ide(ide, "des", Cdato::Cdato_entero(rec)))
                    return e;
            }
        }
        if (const int e = graba_campo_ide(ide, "poe", Cdato::Cdato_entero(poe)))
            return e;
        Cdato v = Cdato::Cdato_doble(real_col(*this, "pre", ide), -1);
        return modifica_campo(ide, "pre", v, nullptr);
    }
    // After a price, quantity or discount write, the parent document's total is rewritten.
    if (es_pre || std::strcmp(n, "can") == 0 || std::strcmp(n, "dsc") == 0)
        return recalcula_documento(com);
    return 0;
}

int32_t Ctabdoclin::crea_relacion(int32_t padre, int32_t componente)
{
    return crea_linea(padre, componente);
}

// Everything runs in one transaction, and any failure returns 0. On a parte, a person or piece of
// equipment with a `rec` becomes that resource, with itself in `poe`. The line fields are gathered
// and written in a single graba_campos_ide.
int32_t Ctabdoclin::crea_linea(int32_t padre, int32_t componente)
{
    Cpresupuesto& doc = proyecto();
    Ccontab& con = doc.conceptos();
    Ctransaccion tr(doc);
    if (tr.inicia() != 0)
        return 0;
    const Cpadre_linea p = lee_padre(doc, padre);
    int32_t poe = 0;
    if (p.tipo == TIPO_DOCUMENTO && p.clase == DOC_PARTE) {
        const int32_t t = con.tip(componente);
        if (t == TIPO_PERSONA || t == TIPO_EQUIPO)
            if (Ctabla* tt = doc.tabla(t == TIPO_PERSONA ? "per" : "equ"))
                if (const int32_t rec = entero_col(*tt, "rec", componente)) {
                    poe = componente;
                    componente = rec;
                }
    }
    const int32_t ide = Ctabrellin::crea_relacion(padre, componente);
    if (ide <= 0)
        return 0;
    std::vector<const char*> nombres;
    std::vector<Cdato> valores;
    // A null summary gives an empty text.
    const std::string resumen = con.res(componente) ? con.res(componente) : "";
    if (p.tipo == TIPO_DOCUMENTO) {
        nombres.push_back("tex");
        valores.push_back(Cdato::Cdato_texto(resumen.c_str()));
    }
    if (poe) {
        nombres.push_back("poe");
        valores.push_back(Cdato::Cdato_entero(poe));
    }
    // `premon` is computed from the concept's price, because the contract price only replaces
    // `precio` after it.
    double precio = con.pre(componente);
    if (!cero_doc(p.monfac)) {
        nombres.push_back("premon");
        valores.push_back(Cdato::Cdato_doble(precio * p.monfac, -1));
    }
    const int32_t tc = con.tip(componente), kc = con.cla(componente);
    // `pla` is copied from the resource row unless the parent is a task.
    if (p.tipo != TIPO_TAREA && tc == TIPO_RECURSO)
        if (Ctabla* rec = doc.tabla("rec")) {
            nombres.push_back("pla");
            valores.push_back(Cdato::Cdato_entero(entero_col(*rec, "pla", componente)));
        }
    if (p.tipo == TIPO_DOCUMENTO && (p.clase == DOC_ALBARAN || p.clase == DOC_ALBARAN_VENTA ||
                                     p.clase == DOC_MOVIMIENTO || p.clase == DOC_PARTE))
        if (Ctabcec* t = tabla_cec(doc))
            if (const int32_t c = t->defecto(posicion_cec(tc, kc))) {
                nombres.push_back(p.clase == DOC_ALBARAN ? "cecdes" : "cecori");
                valores.push_back(Cdato::Cdato_entero(c));
            }
    (void)precio_contrato(doc, p, componente, precio);
    nombres.push_back("pre");
    valores.push_back(Cdato::Cdato_doble(precio, -1));
    if (graba_campos_ide(ide, nombres, valores) != 0 || tr.confirma() != 0)
        return 0;
    return ide;
}

int Ctabdoclin::elimina(int32_t ide, int modo)
{
    if (ide == 0)
        return 0;
    // `com` is read before the row is deleted, since it is needed for the total afterwards.
    const int32_t com = entero_col(*this, "com", ide);
    if (const int e = Ctabrellin::elimina(ide, modo))
        return e;
    return recalcula_documento(com);
}

int Ctabdoclin::recalcula_documento(int32_t padre)
{
    // Parent 0 has no total and returns 0.
    if (padre == 0)
        return 0;
    Cpresupuesto& doc = proyecto();
    std::vector<Clinea_documento> lineas;
    if (const int e = lee_lineas_documento(doc, padre, lineas))
        return e;
    // The sum of the lines is stored as the parent concept's `pre`.
    const double total = suma_lineas_documento(lineas, doc, true);
    return doc.conceptos().graba_campo_ide(padre, "pre", Cdato::Cdato_doble(total, -1));
}

int Ctabdoclin::recalcula_documentos()
{
    Clis padres(4);
    // Recalculates every parent that has lines, stopping at the first error.
    if (const int e = consulta_enteros("select distinct com from doclin", proyecto(), padres))
        return e;
    for (int i = 0; i < padres.numero(); ++i)
        if (const int e = recalcula_documento(*padres.elemento<int32_t>(i)))
            return e;
    return 0;
}
