/*
 * Exposes one table of the project to scripts. id_de_nombre maps names to ids in ranges: fixed
 * members first, then field names (0-99, or 100-199 with a trailing f for formatted text), then
 * header codes of "cab" or value types for "con", each added to a base of a million. invoca sends
 * each range to its own handler. Records are named by key arguments, which clave turns into an ide
 * according to the table's type, creating the record when asked. Writes need the project in edit,
 * and a property put takes its value as the last argument, after the key.
 */
#include <string>

#include "app/budget/valores.h"
#include "app/db/Cdocumento.h"
#include "app/shell/guiones/docbas.h"
#include "app/shell/guiones/scrdef.h"
#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"

namespace
{

constexpr int32_t ID_TAB_DBDAO = 1000;
constexpr int32_t ID_TAB_BAS = 1001;
constexpr int32_t ID_TAB_BUSCA = 1003;
constexpr int32_t ID_TAB_CREA = 1004;
constexpr int32_t ID_TAB_CREASINO = 1005;
constexpr int32_t ID_TAB_ELIMINA = 1006;
constexpr int32_t ID_TAB_FILNUM = 1010;
constexpr int32_t ID_TAB_CAMNUM = 1011;
constexpr int32_t ID_TAB_CAMPO = 1020;
constexpr int32_t ID_TAB_CAMPOF = 1021;
// The definition ids lie above 10000 but below ID_TAB_CAB, so invoca handles them in its switch
// and not as header codes.
constexpr int32_t ID_TAB_DEFTAB = 10201;
constexpr int32_t ID_TAB_DEFCAM = 10202;
constexpr int32_t ID_TAB_DEFIND = 10203;
// Field names 0-99, with "f" 100-199; header codes and value types from here.
constexpr int32_t MAX_CAMPOS_TAB = 100;
// A header or value id is its base plus the ide, and valor_codigo gets the ide back as id %
// 1000000. The ide must therefore stay under a million. A bare base (ide 0) names a code that was
// not found.
constexpr int32_t ID_TAB_CAB = 1000000;
constexpr int32_t ID_TAB_CABF = 2000000;
constexpr int32_t ID_TAB_VAL = 3000000;
constexpr int32_t ID_TAB_VALF = 4000000;
constexpr int32_t ID_TAB_FIN = 5000000;
// A key argument of a type no key takes.
constexpr int32_t CLAVE_REHUSADA = -2;

constexpr Cbas::Miembro MIEMBROS_TAB[] = {
    {"dbdao", ID_TAB_DBDAO},   {"bas", ID_TAB_BAS},       {"busca", ID_TAB_BUSCA},
    {"crea", ID_TAB_CREA},     {"creasino", ID_TAB_CREASINO}, {"elimina", ID_TAB_ELIMINA},
    {"filnum", ID_TAB_FILNUM}, {"camnum", ID_TAB_CAMNUM}, {"campo", ID_TAB_CAMPO},
    {"campof", ID_TAB_CAMPOF}, {"deftab", ID_TAB_DEFTAB}, {"defcam", ID_TAB_DEFCAM},
    {"defind", ID_TAB_DEFIND},
};

// Hands a new object to the script (count 0 until then).
int32_t entrega_tab(Despacho* o, Variant* r)
{
    // The count is raised before the hand-over and dropped after it, which leaves the new object
    // held only by whatever reference r keeps.
    o->agrega_ref();
    if (r)
        r->pon_despacho(o);
    o->libera();
    return S_OK;
}

bool es_texto_tab(const Variant& v)
{
    return v.tipo() == VT_BSTR;
}

void pon_valor_tab(const Cdato& d, Variant* r)
{
    // If the value cannot become a variant, the text "ERROR" is returned in its place.
    if (r && d.a_variante(*r) != 0)
        r->pon_texto("ERROR");
}

bool acaba_en_f(const std::string& n)
{
    // At least two characters are needed, so a lone "f" is never read as the formatted form of an
    // empty name.
    return n.size() > 1 && (n.back() == 'f' || n.back() == 'F');
}

} // namespace

void registra_miembros_tab()
{
    Cbas::registra_miembros(MIEMBROS_TAB);
}

// A reference field that is not calculated shows "code · summary" of the record it points to. 0
// shows as empty, and a missing table gives the raw formatted value. A domain field shows its
// pos-th '|'-separated item: the domain "No|Yes|Partial" with value 1 gives "Yes". A negative or
// out-of-range position falls through to plain formatting.
std::string formatea_campo(Cdocumento& proyecto, const Ccampo& campo, const Cdato& valor)
{
    if (campo.es_referencia() && !campo.calculado()) {
        const int32_t ide = valor.entero();
        if (ide == 0)
            return {};
        Ctabla* t = proyecto.tabla(campo.tabla_ref);
        if (!t)
            return valor.texto_formato(true, true, false);
        Csilencio silencio;
        // A missing cod or res leaves that part empty, and the lookups raise no messages.
        Cdato cod, res;
        (void)t->valor_campo("cod", ide, cod);
        (void)t->valor_campo("res", ide, res);
        return formatea("%s %c %s", cod.texto() ? cod.texto() : "", '\xB7',
                        res.texto() ? res.texto() : "");
    }
    if (campo.dominio && *campo.dominio && !campo.es_referencia()) {
        const char* d = traduce_marcado(campo.dominio);
        const std::string dominio = d ? d : "";
        const int32_t pos = valor.entero();
        size_t ini = 0;
        // The loop skips pos separators. ini becomes npos when the domain has fewer items than
        // that.
        for (int32_t i = 0; i < pos && ini != std::string::npos; ++i) {
            ini = dominio.find('|', ini);
            if (ini != std::string::npos)
                ++ini;
        }
        if (pos >= 0 && ini != std::string::npos) {
            const size_t fin = dominio.find('|', ini);
            return dominio.substr(ini, fin == std::string::npos ? std::string::npos : fin - ini);
        }
    }
    const char* t = valor.texto_formato(true, true, false);
    return t ? t : "";
}

docTAB::docTAB(Cscript* dueno, docBAS& base, Ctabla& tabla)
    : Cbas("docTAB", dueno), m_base(base), m_tabla(tabla)
{
    m_base.agrega_ref();
}

docTAB::~docTAB()
{
    m_base.libera();
}

int32_t docTAB::id_de_nombre(std::string_view nombre, int32_t& id)
{
    if (busca_miembro(MIEMBROS_TAB, nombre, id) == S_OK)
        return S_OK;
    const std::string n(nombre);
    const auto& campos = m_tabla.diccionario();
    // Only the first 100 fields get names, so the field range cannot run into the formatted range
    // at 100.
    const int32_t total = std::min<int32_t>(static_cast<int32_t>(campos.size()), MAX_CAMPOS_TAB);
    for (int32_t i = 0; i < total; ++i)
        if (campos[static_cast<size_t>(i)].nombre &&
            compara_texto(campos[static_cast<size_t>(i)].nombre, n.c_str(), 1) == 0) {
            id = i;
            return S_OK;
        }
    // An exact field name wins over the trailing-f form, so fields named "x" and "xf" both stay
    // reachable.
    if (acaba_en_f(n)) {
        const std::string sin_f = n.substr(0, n.size() - 1);
        for (int32_t i = 0; i < total; ++i)
            if (campos[static_cast<size_t>(i)].nombre &&
                compara_texto(campos[static_cast<size_t>(i)].nombre, sin_f.c_str(), 1) == 0) {
                id = MAX_CAMPOS_TAB + i;
                return S_OK;
            }
    }
    Cdocumento& doc = m_base.proyecto();
    if (compara_texto(m_tabla.nombre_tabla(), "cab", 1) == 0) {
        // Header codes: created on lookup while the project is in edit.
        Csilencio silencio;
        // In edit, an unknown header code is created; outside edit it is only searched. The f form
        // never creates a code. A code still not found resolves to ID_TAB_CAB, which valor_codigo
        // answers with nothing.
        const int modo = doc.edicion() ? BUSCA_CREA : BUSCA;
        int32_t ide = m_tabla.busca_codigo(n.c_str(), modo);
        if (ide > 0) {
            id = ID_TAB_CAB + ide;
            return S_OK;
        }
        if (acaba_en_f(n)) {
            ide = m_tabla.busca_codigo(n.substr(0, n.size() - 1).c_str(), BUSCA);
            if (ide > 0) {
                id = ID_TAB_CABF + ide;
                return S_OK;
            }
        }
        id = ID_TAB_CAB;
        return S_OK;
    }
    if (compara_texto(m_tabla.nombre_tabla(), "con", 1) == 0) {
        // On "con", names may also be value types looked up in "valtip".
        Ctabla* tipos = doc.tabla("valtip");
        if (tipos) {
            Csilencio silencio;
            int32_t ide = tipos->busca_codigo(n.c_str(), BUSCA);
            if (ide > 0) {
                id = ID_TAB_VAL + ide;
                return S_OK;
            }
            if (acaba_en_f(n)) {
                ide = tipos->busca_codigo(n.substr(0, n.size() - 1).c_str(), BUSCA);
                if (ide > 0) {
                    id = ID_TAB_VALF + ide;
                    return S_OK;
                }
            }
        }
    }
    return DISP_E_MEMBERNOTFOUND;
}

// Turns the arguments from desde up to hasta into one record ide. No arguments give the base's
// default. A lone integer is the ide itself, except when creating in a table of lines, where it
// goes to crea_ide instead. A part of another type gives CLAVE_REHUSADA. A search that fails
// leaves -1, and any result below BUSQUEDA_FALLIDA is raised to it.
int32_t docTAB::clave(const Parametros& p, size_t desde, size_t hasta, int modo)
{
    const size_t n = hasta - desde;
    if (n == 0)
        return m_base.defecto();
    // Key parts are integers or texts; a boolean or any other value is refused.
    for (size_t i = desde; i < hasta; ++i)
        if (!es_entero_arg(p.arg(i)) && !es_texto_tab(p.arg(i)))
            return CLAVE_REHUSADA;
    const Variant& a = p.arg(desde);
    const int32_t tipo = m_tabla.tipo();
    const bool crea = modo != BUSCA;
    if (n == 1 && es_entero_arg(a) && !(tipo == TABLA_LINEAS && crea))
        return a.i4();
    Csilencio silencio;
    int32_t ide = -1;
    switch (tipo) {
    case TABLA_CODIGO:
        if (n == 1 && es_texto_tab(a))
            ide = m_tabla.busca_codigo(a.texto().c_str(), crea ? BUSCA_CREA : BUSCA);
        break;
    case TABLA_TIPO_CODIGO:
        // The key is a type number and a code text.
        if (n == 2 && es_entero_arg(a) && es_texto_tab(p.arg(desde + 1)))
            ide = m_tabla.busca_clave2(a.i4(), p.arg(desde + 1).texto().c_str(),
                                       crea ? BUSCA_CREA : BUSCA);
        break;
    case TABLA_TIPO_CLASE:
        // The key is (type, code) with class 0, or (type, class, code). Note that the code is the
        // last argument and the class the middle one.
        if (n == 2 && es_entero_arg(a) && es_texto_tab(p.arg(desde + 1)))
            ide = m_tabla.busca_clave3(a.i4(), p.arg(desde + 1).texto().c_str(), 0, modo);
        else if (n == 3 && es_entero_arg(a) && es_entero_arg(p.arg(desde + 1)) &&
                 es_texto_tab(p.arg(desde + 2)))
            ide = m_tabla.busca_clave3(a.i4(), p.arg(desde + 2).texto().c_str(),
                                       p.arg(desde + 1).i4(), modo);
        break;
    case TABLA_EXTENSION:
        // Extension records are found through "con", by code under the table's own document type.
        if (n == 1 && es_texto_tab(a) && m_tabla.tipo_documento > 0) {
            Ctabla* con = m_base.proyecto().tabla("con");
            if (con)
                ide = con->busca_clave3(m_tabla.tipo_documento, a.texto().c_str(), 0, modo);
        }
        break;
    case TABLA_LINEAS:
        if (n == 1 && es_entero_arg(a) && crea)
            ide = m_tabla.crea_ide(a.i4());
        break;
    case TABLA_RELACION:
        // The second part is an ide, or a code looked up in the related table tabla2. A second
        // part of 0 gives ide 0 without a lookup, and a negative one leaves -1.
        if (n == 2 && es_entero_arg(a)) {
            const Variant& b = p.arg(desde + 1);
            int32_t segundo = -1;
            if (es_entero_arg(b)) {
                segundo = b.i4();
            } else if (es_texto_tab(b) && m_tabla.definicion().tabla2) {
                Ctabla* t2 = m_base.proyecto().tabla(m_tabla.definicion().tabla2);
                if (t2)
                    segundo = t2->busca_codigo(b.texto().c_str(), BUSCA);
            }
            if (segundo > 0)
                ide = m_tabla.busca_relacion(a.i4(), segundo, crea ? BUSCA_CREA : BUSCA);
            else if (segundo == 0)
                ide = 0;
        }
        break;
    default:
        break;
    }
    return ide < BUSQUEDA_FALLIDA ? BUSQUEDA_FALLIDA : ide;
}

// Reads or writes one field of a record, with the key arguments starting at desde. On a put, the
// last argument is the value. With por_nombre the access goes through the base. Otherwise it goes
// straight to the table, with graba_campo_ide in low-level mode and modifica_campo otherwise.
int32_t docTAB::campo(int32_t indice, bool formato, bool por_nombre, uint16_t modo,
                      const Parametros& p, size_t desde, Variant* r)
{
    auto& campos = m_tabla.diccionario();
    if (indice < 0 || indice >= static_cast<int32_t>(campos.size()))
        return DISP_E_BADPARAMCOUNT;
    Ccampo& c = campos[static_cast<size_t>(indice)];
    const size_t n = p.numero();
    if ((modo & DISPATCH_PROPERTYPUT) && !formato) {
        if (n <= desde)
            return DISP_E_BADPARAMCOUNT;
        if (!m_base.proyecto().edicion())
            return m_base.para(LEN("Necesita estar en edición"));
        const int32_t ide = clave(p, desde, n - 1, BUSCA);
        if (ide == CLAVE_REHUSADA)
            return DISP_E_BADPARAMCOUNT;
        // A write to a record that does not exist is an error. It never creates the record.
        if (ide <= 0) {
            error_pon(LEN("No encontrado registro"));
            return m_base.falla();
        }
        Cdato valor = Cdato::Cdato_variant(p.arg(n - 1));
        int st;
        if (por_nombre)
            st = m_base.graba_campo(m_tabla, c.nombre, ide, valor);
        else if (m_base.bajo_nivel())
            st = m_tabla.graba_campo_ide(ide, c.nombre, valor);
        else
            st = m_tabla.modifica_campo(ide, c.nombre, valor, nullptr);
        if (st != 0)
            return m_base.falla();
        if (r)
            *r = p.arg(n - 1);
        return S_OK;
    }
    int32_t ide = clave(p, desde, n, BUSCA);
    if (ide == CLAVE_REHUSADA)
        return DISP_E_BADPARAMCOUNT;
    // A record that is not found reads as 0 when reached by name, and as nothing through campo.
    // Tables with table-wide values instead read them at ide 0.
    if (ide <= 0) {
        if (!m_tabla.valores_tabla) {
            if (por_nombre && r)
                r->pon_i4(0);
            return S_OK;
        }
        ide = 0;
    }
    Cdato d;
    const int st = por_nombre ? m_base.lee_campo(m_tabla, c.nombre, ide, d)
                              : m_tabla.valor_campo(c.nombre, ide, d);
    if (st != 0) {
        if (r)
            r->pon_texto("ERROR");
        return S_OK;
    }
    if (!formato)
        pon_valor_tab(d, r);
    else if (r)
        r->pon_texto(formatea_campo(m_base.proyecto(), c, d));
    return S_OK;
}

int32_t docTAB::valor_codigo(int32_t id, uint16_t modo, const Parametros& p, Variant* r)
{
    if (id >= ID_TAB_FIN)
        return DISP_E_BADPARAMCOUNT;
    // For example, id 3000042 is value type 42, read for the concept given by the key arguments.
    // An ide of 0 answers S_OK with nothing.
    const int32_t ide = id % 1000000;
    if (ide == 0)
        return S_OK;
    Cdocumento& doc = m_base.proyecto();
    const size_t n = p.numero();
    const bool pon = (modo & DISPATCH_PROPERTYPUT) != 0;
    // Header values live in the "_val" field of the header record and take no key arguments. A put
    // to the formatted form falls through to the read path.
    if (id < ID_TAB_VAL) {
        // Header values.
        if (pon && id < ID_TAB_CABF) {
            if (n != 1)
                return DISP_E_BADPARAMCOUNT;
            if (!doc.edicion())
                return m_base.para(LEN("Necesita estar en edición"));
            Cdato v = Cdato::Cdato_variant(p.arg(0));
            if (m_tabla.modifica_campo(ide, "_val", v, nullptr) != 0)
                return m_base.falla();
            return S_OK;
        }
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        Cdato d;
        if (m_tabla.valor_campo("_val", ide, d) != 0)
            return m_base.falla();
        if (id >= ID_TAB_CABF) {
            if (r)
                r->pon_texto(d.texto_formato(true, true, true));
        } else
            pon_valor_tab(d, r);
        return S_OK;
    }
    auto* valores = dynamic_cast<Ctabval*>(doc.tabla("val"));
    if (!valores)
        return DISP_E_MEMBERNOTFOUND;
    // A value put takes the concept's key, then the value. The concept must already exist.
    if (pon && id < ID_TAB_VALF) {
        if (n < 1)
            return DISP_E_BADPARAMCOUNT;
        if (!doc.edicion())
            return m_base.para(LEN("Necesita estar en edición"));
        const int32_t concepto = clave(p, 0, n - 1, BUSCA);
        if (concepto == CLAVE_REHUSADA)
            return DISP_E_BADPARAMCOUNT;
        if (concepto <= 0)
            return m_base.falla();
        Cdato v = Cdato::Cdato_variant(p.arg(n - 1));
        if (pon_valor(*valores, concepto, ide, v) != 0)
            return m_base.falla();
        return S_OK;
    }
    const int32_t concepto = clave(p, 0, n, BUSCA);
    if (concepto == CLAVE_REHUSADA)
        return DISP_E_BADPARAMCOUNT;
    // A concept that is not found reads as 0, not as an error.
    if (concepto <= 0) {
        if (r)
            r->pon_i4(0);
        return S_OK;
    }
    Cdato d;
    if (lee_valor(*valores, concepto, ide, d) != 0) {
        if (r)
            r->pon_texto("ERROR");
        return S_OK;
    }
    if (id >= ID_TAB_VALF) {
        if (r)
            r->pon_texto(d.texto_formato(true, true, false));
    } else
        pon_valor_tab(d, r);
    return S_OK;
}

int32_t docTAB::crea(int32_t id, const Parametros& p, Variant* r)
{
    if (!m_base.proyecto().edicion())
        return m_base.para(LEN("Necesita estar en edición"));
    // crea always makes a new record, while creasino finds the record first and creates it only
    // when missing. A negative ide refuses the call.
    const int32_t ide = clave(p, 0, p.numero(), id == ID_TAB_CREA ? CREA_SIEMPRE : BUSCA_CREA);
    if (ide < 0 || ide == CLAVE_REHUSADA)
        return DISP_E_BADPARAMCOUNT;
    if (r)
        r->pon_i4(ide);
    return S_OK;
}

int32_t docTAB::invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r, Excepcion*)
{
    if (dueno_terminado())
        return E_FAIL;
    const size_t n = p.numero();
    // Fields by name read or write the value. The formatted form is forced to a read.
    if (id >= 0 && id < MAX_CAMPOS_TAB)
        return campo(id, false, true, modo, p, 0, r);
    if (id >= MAX_CAMPOS_TAB && id < 2 * MAX_CAMPOS_TAB)
        return campo(id - MAX_CAMPOS_TAB, true, true, DISPATCH_PROPERTYGET, p, 0, r);
    if (id >= ID_TAB_CAB)
        return valor_codigo(id, modo, p, r);
    switch (id) {
    case ID_TAB_DBDAO:
        // Takes no arguments and delegates to the base object's invoca.
        return n == 0 ? m_base.invoca(1000, DISPATCH_METHOD, p, r, nullptr) : DISP_E_BADPARAMCOUNT;
    case ID_TAB_BAS:
        if (r)
            r->pon_despacho(&m_base);
        return S_OK;
    case ID_TAB_BUSCA: {
        const int32_t ide = clave(p, 0, n, BUSCA);
        if (ide == CLAVE_REHUSADA)
            return DISP_E_BADPARAMCOUNT;
        if (r)
            r->pon_i4(ide);
        return S_OK;
    }
    case ID_TAB_CREA:
    case ID_TAB_CREASINO:
        return crea(id, p, r);
    case ID_TAB_ELIMINA: {
        if (n < 1 || n > 2 || !es_entero_arg(p.arg(0)) || (n == 2 && !es_entero_arg(p.arg(1))))
            return DISP_E_BADPARAMCOUNT;
        if (!m_base.proyecto().edicion())
            return m_base.para(LEN("Necesita estar en edición"));
        // The second argument is optional and defaults to 0.
        const int st = m_tabla.elimina(p.arg(0).i4(), n == 2 ? p.arg(1).i4() : 0);
        if (r)
            r->pon_i4(st);
        return S_OK;
    }
    case ID_TAB_FILNUM:
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        if (r)
            r->pon_i4(m_tabla.cuenta(nullptr));
        return S_OK;
    case ID_TAB_CAMNUM:
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        if (r)
            r->pon_i4(static_cast<int32_t>(m_tabla.diccionario().size()));
        return S_OK;
    case ID_TAB_DEFTAB:
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        return entrega_tab(new scrdeftab(dueno(), m_tabla), r);
    case ID_TAB_DEFCAM:
    case ID_TAB_DEFIND: {
        if (n != 1 || (!es_entero_arg(p.arg(0)) && !es_texto_tab(p.arg(0))))
            return DISP_E_BADPARAMCOUNT;
        const Variant& a = p.arg(0);
        if (id == ID_TAB_DEFCAM) {
            const auto& campos = m_tabla.diccionario();
            const Ccampo* c = nullptr;
            if (es_entero_arg(a))
                c = a.i4() >= 0 && a.i4() < static_cast<int32_t>(campos.size())
                        ? &campos[static_cast<size_t>(a.i4())]
                        : nullptr;
            else
                c = m_tabla.busca_campo(a.texto().c_str());
            // A field or index that is not found answers S_OK and leaves r untouched.
            return c ? entrega_tab(new scrdefcam(dueno(), *c), r) : S_OK;
        }
        const auto& indices = m_tabla.indices_tabla();
        const Cindice* x = nullptr;
        if (es_entero_arg(a))
            x = a.i4() >= 0 && a.i4() < static_cast<int32_t>(indices.size())
                    ? &indices[static_cast<size_t>(a.i4())]
                    : nullptr;
        else
            x = m_tabla.busca_indice_nombre(a.texto().c_str());
        return x && x->nombre ? entrega_tab(new scrdefind(dueno(), *x), r) : S_OK;
    }
    case ID_TAB_CAMPO:
    case ID_TAB_CAMPOF: {
        if (n < 1)
            return DISP_E_BADPARAMCOUNT;
        const Variant& a = p.arg(0);
        int32_t indice = -1;
        if (es_entero_arg(a)) {
            indice = a.i4();
        } else if (es_texto_tab(a)) {
            const Ccampo* c = m_tabla.busca_campo(a.texto().c_str());
            if (c)
                indice = static_cast<int32_t>(c - m_tabla.diccionario().data());
        } else {
            return DISP_E_BADPARAMCOUNT;
        }
        // campof forces a read, so the formatted form can never be written. Access here goes
        // straight to the table rather than through the base.
        return campo(indice, id == ID_TAB_CAMPOF, false,
                     id == ID_TAB_CAMPOF ? DISPATCH_PROPERTYGET : modo, p, 1, r);
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}
