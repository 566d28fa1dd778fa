/*
 * Implements the decomposition lines table. lee_linea reads a line's two concept keys and finds
 * each concept's type and class, through the concept table's own accessors when it is a Ccontab
 * and otherwise through plain reads of "con". valor_descriptor computes the quantity,
 * factor-and-quantity text and amount columns from the stored `can` or `bc3can` and `fac`. Their
 * decimals come from ajustes(): the budget's settings, or one shared set with presupuesto false.
 * graba_descriptor parses a typed quantity with lee_tecleada, writes `fac` then `can`, and queues
 * the parent with marca_linea. traslada runs the generic copy, then resets the measurement of
 * lines under a chapter.
 */
#include "app/budget/Ctabrcc.h"

#include <cmath>
#include <cstring>

#include "app/budget/Ccontab.h"
#include "app/budget/Cpresupuesto.h"
#include "app/budget/cantidad.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/redondeo.h"

namespace
{

// Tolerance for treating a stored double as zero. Quantities, factors and prices below 1e-5 in
// size count as empty.
bool cero_rcc(double x)
{
    return std::fabs(x) < 0.00001;
}

// A null name on either side never matches, so a nameless field falls through every case test.
bool es_campo(const char* nombre, const char* buscado)
{
    return nombre && buscado && std::strcmp(nombre, buscado) == 0;
}

// The decimal rules of a document that is not a budget.
const Cajustes& ajustes_base_datos()
{
    // Built on the first call and shared afterwards. Only presupuesto differs from a default
    // Cajustes.
    static const Cajustes a = [] {
        Cajustes x;
        x.presupuesto = false;
        return x;
    }();
    return a;
}

} // namespace

const Cajustes& Ctabrcc::ajustes()
{
    // Only a Cpresupuesto base carries its own settings. Any other database document gets the
    // shared non-budget set.
    if (auto* p = dynamic_cast<Cpresupuesto*>(&base()))
        return p->ajustes();
    return ajustes_base_datos();
}

double Ctabrcc::real_tabla(const char* tabla, int32_t ide, const char* campo)
{
    Ctabla* t = base().busca_tabla(tabla);
    // A missing table or a zero ide answers 0, as does a failed read below. An absent concept
    // therefore reads as type 0, class 0.
    if (!t || ide == 0)
        return 0;
    Cdato v;
    if (t->lee_valor(campo, ide, v) != 0)
        return 0;
    return v.real();
}

Clinea_rcc Ctabrcc::lee_linea(int32_t ide)
{
    Clinea_rcc l;
    Cdato com, des;
    // If either key read fails, the line comes back with ide 0. valor_descriptor takes that as a
    // missing line and answers empty.
    if (ide == 0 || lee_valor(clave1(), ide, com) != 0 || lee_valor(clave2(), ide, des) != 0)
        return l;
    l.ide = ide;
    l.com = com.entero();
    l.des = des.entero();
    // A budget's concept table answers type and class with one short query per concept.
    if (auto* con = dynamic_cast<Ccontab*>(base().busca_tabla("con"))) {
        l.tp = con->tip(l.com);
        l.cp = con->cla(l.com);
        l.tc = con->tip(l.des);
        l.cc = con->cla(l.des);
        return l;
    }
    // Fallback when the concept table is not a Ccontab: four separate reads, each stored number
    // truncated to int32_t.
    l.tp = static_cast<int32_t>(real_tabla("con", l.com, "tip"));
    l.cp = static_cast<int32_t>(real_tabla("con", l.com, "cla"));
    l.tc = static_cast<int32_t>(real_tabla("con", l.des, "tip"));
    l.cc = static_cast<int32_t>(real_tabla("con", l.des, "cla"));
    return l;
}

void Ctabrcc::marca_linea(int32_t ide)
{
    // Without a Ccontab concept table nothing is queued.
    if (auto* con = dynamic_cast<Ccontab*>(base().busca_tabla("con")))
        con->marca_relacion(ide);
}

int Ctabrcc::lee_tecleada(const Cdato& valor, double precio, double& factor, double& cantidad)
{
    double f = 0, q = 0;
    // A number is taken as the quantity with factor 0. A value whose type code is 0 matches
    // neither branch and leaves both at 0.
    if (es_tipo_real(valor.tipo()) || (es_tipo_entero(valor.tipo()) && valor.tipo() != 0)) {
        q = valor.real();
    } else if (valor.tipo() == DATO_TEXTO) {
        const std::string texto(valor.texto() ? valor.texto() : "",
                                static_cast<size_t>(valor.texto() ? valor.longitud() : 0));
        const Ccantidad_tecleada t = separa_cantidad(texto.c_str());
        if (!t.factor.empty() && lee_cantidad(t.factor.c_str(), f) != 0)
            return -1;
        // An amount after '=' becomes a quantity by dividing by the price: "=150" at precio 30
        // gives 5. With a zero precio the amount itself is kept.
        if (!t.cantidad.empty() && t.cantidad[0] == '=') {
            if (lee_cantidad(t.cantidad.c_str() + 1, q) != 0)
                return -1;
            if (!cero_rcc(precio))
                q /= precio;
        } else if (lee_cantidad(t.cantidad.c_str(), q) != 0) {
            return -1;
        }
    }
    // The outputs are written only on success, so a failed parse leaves the caller's factor and
    // cantidad untouched.
    factor = f;
    cantidad = q;
    return 0;
}

int Ctabrcc::traslada(int32_t ide_destino, Ctabla& origen, int32_t ide_origen,
                      Copciones_traslado& opciones, const Clistex* salta)
{
    // The generic copy runs first, and any error it returns ends the copy there.
    if (const int e = Ctabrellin::traslada(ide_destino, origen, ide_origen, opciones, salta))
        return e;
    // A line copied onto itself is left as it is, quantity included.
    if (ide_destino == 0 || opciones.mmed == 1 ||
        (base().mismo_archivo(origen.base()) && ide_destino == ide_origen))
        return 0;
    const Clinea_rcc l = lee_linea(ide_destino);
    // Only lines whose parent concept has type 1 are reset. Lines under any other parent keep what
    // was copied.
    if (l.tp != 1)
        return 0;
    // `med` is emptied. With mmed 0 the quantity is also set to 0; any mmed other than 0 or 1
    // keeps the copied quantity.
    if (const int e = graba_campo_ide(ide_destino, "med", Cdato()))
        return e;
    if (opciones.mmed == 0)
        return graba_campo_ide(ide_destino, "can", Cdato::Cdato_doble(0, -1));
    return 0;
}

int Ctabrcc::valor_descriptor(int32_t clave, Ccampo& campo, Cdato& valor)
{
    const char* n = campo.nombre;
    // The first attribute byte marks a read for display. It decides the display tags and whether
    // separators are used below.
    const bool ver = valor.atributo1() != 0;
    const bool cantidad = es_campo(n, "_can") || es_campo(n, "_bc3can");
    const bool importe = es_campo(n, "_imp") || es_campo(n, "_bc3imp");
    const bool guardada = es_campo(n, "can") || es_campo(n, "bc3can");
    // Fields outside the computed set come from the generic read. On display, every field except
    // the two keys is tagged as a quantity.
    if (!cantidad && !importe && !guardada && !es_campo(n, "_canf")) {
        const int e = Ctabrellin::valor_descriptor(clave, campo, valor);
        if (e == 0 && ver && !es_campo(n, clave1()) && !es_campo(n, clave2()))
            valor.pon_atributo2(ETIQUETA_LINEA_CANTIDAD);
        return e;
    }
    // Cleared first, so a missing line reads as an empty value with status 0.
    valor.libera();
    const Clinea_rcc l = lee_linea(clave);
    if (l.ide == 0)
        return 0;
    const Cajustes& a = ajustes();
    // The quantity decimals depend on both the parent's and the child's type.
    const int q = a.dec_cantidad(l.tp, l.tc);
    // The bc3 variants read `bc3can` instead of `can`. The factor `fac` is shared by both.
    const bool bc3 = es_campo(n, "_bc3can") || es_campo(n, "_bc3imp") || es_campo(n, "bc3can");
    const double can = lee_campo_ide_dato(clave, bc3 ? "bc3can" : "can").real();
    const double fac = lee_campo_ide_dato(clave, "fac").real();
    // `_canf` builds the factor with decdfs decimals and a separator byte, then the quantity with
    // q decimals. With fac 2 and can 3.5 both parts appear. A zero factor shows only the quantity,
    // and a zero quantity leaves the value empty.
    if (es_campo(n, "_canf")) {
        if (cero_rcc(can))
            return 0;
        // Read for display the numbers carry the user's decimal separator.
        const auto texto = [ver](double x, int d) -> std::string {
            return ver ? aplica_separadores(real_texto(x, d), true) : real_texto(x, d);
        };
        std::string t;
        if (!cero_rcc(fac))
            t = texto(fac, a.decdfs) + "\xD7";
        t += texto(can, q);
        (void)valor.pon_texto(t.c_str());
        valor.pon_atributo2(ETIQUETA_LINEA_CANTIDAD);
        return 0;
    }
    if (guardada) {
        (void)valor.pon_real(can, cero_rcc(can) ? 0 : q);
        valor.pon_atributo2(ETIQUETA_LINEA_CANTIDAD);
        return 0;
    }
    // Effective quantity: each operand is rounded to its own decimals, then multiplied, so fac 2
    // and can 3 give 6. A zero factor keeps the stored quantity unrounded.
    double x = can;
    if (cero_rcc(can))
        x = 0;
    else if (!cero_rcc(fac))
        x = redondea(fac, a.decdfs) * redondea(can, q);
    if (cantidad) {
        (void)valor.pon_real(x, cero_rcc(x) ? 0 : q);
        valor.pon_atributo2(ETIQUETA_LINEA_CANTIDAD);
        return 0;
    }
    double precio = 0;
    // The bc3 amount uses the child's `bc3pre` only when the concept table has that field;
    // otherwise it uses the ordinary `pre`.
    if (bc3 && base().busca_tabla("con") && base().busca_tabla("con")->busca_campo("bc3pre"))
        precio = real_tabla("con", l.des, "bc3pre");
    else
        precio = real_tabla("con", l.des, "pre");
    if (cero_rcc(can) || cero_rcc(precio)) {
        (void)valor.pon_real(0, 0);
    } else {
        // The child's price is rounded with the child's price decimals and the quantity with q.
        // The product is shown with the parent's price decimals.
        const double imp = redondea(precio, a.dec_precio(l.tc)) * redondea(x, q);
        (void)valor.pon_real(imp, a.dec_precio(l.tp));
    }
    valor.pon_atributo2(ETIQUETA_LINEA_IMPORTE);
    return 0;
}

int Ctabrcc::graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor)
{
    // Only the two typed-quantity fields are parsed here. Everything else, `can` included, goes to
    // the generic write.
    if (!es_campo(campo.nombre, "_can") && !es_campo(campo.nombre, "_canf"))
        return Ctabrellin::graba_descriptor(ide, campo, valor);
    const Clinea_rcc l = lee_linea(ide);
    double fac = 0, can = 0;
    // The child's price lets "=amount" become a quantity. A formula that cannot be evaluated
    // returns -1 before anything is written.
    if (lee_tecleada(valor, real_tabla("con", l.des, "pre"), fac, can) != 0)
        return -1;
    // `fac` is written before `can`, so a failure on `can` leaves the new factor stored.
    if (const int e = graba_campo_ide(ide, "fac", Cdato::Cdato_doble(fac, -1)))
        return e;
    if (const int e = graba_campo_ide(ide, "can", Cdato::Cdato_doble(can, -1)))
        return e;
    // The parent is queued only after both writes, so it is recomputed from the new pair.
    marca_linea(ide);
    return 0;
}

std::string texto_relacion(Ctabla& tabla, int32_t linea, bool con_descripcion, int banderas)
{
    // With no concept table or a zero line the caption is empty.
    Ctabla* con = tabla.base().busca_tabla("con");
    if (!con || linea == 0)
        return std::string();
    const int32_t com = tabla.entero_clave1(linea);
    const int32_t des = tabla.entero_clave2(linea);
    const std::string padre = con->texto_clave1(com);
    std::string hijo;
    auto* c = dynamic_cast<Ccontab*>(con);
    // The description is used only when the concept table is a Ccontab; otherwise the child's code
    // appears even when con_descripcion is true. A null description becomes an empty text.
    if (con_descripcion && c) {
        const char* d = c->descripcion(des, banderas);
        hijo = d ? d : "";
    } else {
        hijo = con->texto_clave1(des);
    }
    return padre + " - " + hijo;
}
