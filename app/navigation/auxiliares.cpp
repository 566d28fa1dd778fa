/*
 * Finds, creates and edits records of a project's auxiliary code tables. busca_en_tabla trims and
 * caps the text, then either runs a text beginning with "select" inside a transaction that is
 * always rolled back, or lets filas_aux widen its LIKE patterns step by step until rows appear.
 * One row is the answer and several go to the dialog's pick list. With none, the "rot" table first
 * tries a copy from the common database, and then, in code mode, the user is offered creation of
 * the code. celda_auxiliar and edita_celda_auxiliar read or change one grid cell and keep the
 * caller's id list in step with the table.
 */
#include "app/navigation/auxiliares.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/rotulos.h"
#include "app/db/Cdocumento.h"
#include "app/db/Ctabla.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "app/navigation/eleccion.h"
#include "framework/core/Cdato.h"
#include "framework/core/campos.h"
#include "framework/core/busca.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listxt.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/caminos.h"
#include "platform/ado/Valor.h"

namespace
{

constexpr char PUNTO_AUX = '\xB7';
constexpr size_t LARGO_TEXTO_AUX = 255;

// Only the first six characters are compared, so any text beginning with "select" is treated as a
// typed query; the size check keeps shorter texts out of the comparison.
bool empieza_select_aux(const std::string& t)
{
    return t.size() >= 6 && compara_texto(t.c_str(), "select", 1, 6) == 0;
}

std::string patron_aux(const std::string& p)
{
    const char* s = comodines_sql(p.c_str());
    return s ? s : p;
}

bool es_tipo_codigo(const Ctabla& t)
{
    return t.tipo() == TABLA_TIPO_CODIGO;
}

// The queries of one search on one table: "select ide from T where [tip=? and] ...".
struct Cconsulta_aux {
    Ctabla& tabla;
    int32_t tipo;

    // For a type-and-code table named aux with tipo 3 this builds "select ide from aux where tip=?
    // and cod like ? order by cod" with the parameters 3 and the converted pattern. The type is
    // pushed first because its placeholder comes first, and ordering by code fixes the order of
    // the pick list.
    int ejecuta(const char* condicion, const std::vector<std::string>& valores, Clis& ides)
    {
        std::string sql = formatea("select ide from %s where ", tabla.nombre_tabla());
        std::vector<ado::Valor> p;
        if (tipo) {
            sql += "tip=? and ";
            p.emplace_back(tipo);
        }
        sql += condicion;
        sql += " order by cod";
        for (const std::string& v : valores)
            p.push_back(ado::Valor::texto(patron_aux(v)));
        return consulta_enteros(sql.c_str(), tabla.base(), ides, p);
    }
};

// Rows of the search (without the pick list, the common database or the creation).
int filas_aux(Ctabla& tabla, const std::string& t, int modo, const Cbusca_tabla& o, int32_t tipo,
              Clis& ides)
{
    Cconsulta_aux q{tabla, tipo};
    const auto comodin = [&](const std::string& s) { return o.comodines && tiene_comodin(s); };
    // Without a separator the text is searched as a description when ref2 is 1 and as a code
    // otherwise; an empty half falls back to a search on the other half alone.
    if (modo == BUSCA_TABLA_COMBINADO) {
        const size_t p = t.find(PUNTO_AUX);
        if (p == std::string::npos)
            return filas_aux(tabla, t, o.ref2 == 1 ? BUSCA_TABLA_RESUMEN : BUSCA_TABLA_CODIGO, o,
                             tipo, ides);
        std::string cod = recortado(t.substr(0, p));
        std::string res = recortado(t.substr(p + 1));
        if (cod.empty())
            return filas_aux(tabla, res, BUSCA_TABLA_RESUMEN, o, tipo, ides);
        if (res.empty())
            return filas_aux(tabla, cod, BUSCA_TABLA_CODIGO, o, tipo, ides);
        // For "A1·muro" the steps are A1 with muro, then A1* with *muro*, then *A1* with *muro*.
        // With the switch on, a half that already has wildcards keeps its pattern, and when both
        // halves have them the search ends after this first step.
        if (const int e = q.ejecuta("cod like ? and res like ?", {cod, res}, ides);
            e || ides.numero())
            return e;
        if (comodin(cod) && comodin(res))
            return 0;
        if (!comodin(cod))
            cod += "*";
        if (!comodin(res))
            res = "*" + res + "*";
        if (const int e = q.ejecuta("cod like ? and res like ?", {cod, res}, ides);
            e || ides.numero())
            return e;
        if (!comodin(cod))
            return q.ejecuta("cod like ? and res like ?", {"*" + cod, res}, ides);
        return 0;
    }
    if (modo == BUSCA_TABLA_RESUMEN) {
        // A description is searched as typed, then as contained text, but the second step runs
        // only when wildcards are on and the text has none.
        if (const int e = q.ejecuta("res like ?", {t}, ides); e || ides.numero())
            return e;
        if (o.comodines && !tiene_comodin(t))
            return q.ejecuta("res like ?", {"*" + t + "*"}, ides);
        return 0;
    }
    // A code is searched exact, then as prefix, then as contained text, e.g. A1, A1* and *A1*,
    // whatever the wildcard switch says.
    if (const int e = q.ejecuta("cod like ?", {t}, ides); e || ides.numero())
        return e;
    if (const int e = q.ejecuta("cod like ?", {t + "*"}, ides); e || ides.numero())
        return e;
    return q.ejecuta("cod like ?", {"*" + t + "*"}, ides);
}

// A typed query: one statement, and whatever it might change is undone.
int consulta_tecleada(Ctabla& tabla, const std::string& t, Clis& ides)
{
    // Any non-blank text after the first ';' is refused as a second statement; a single trailing
    // ';' passes.
    if (const char* pc = std::strchr(t.c_str(), ';'); pc && !recortado(pc + 1).empty())
        return error_mensaje("%s", LEN("Sólo se admite una consulta"));
    // The transaction starts before the query and is rolled back after it whatever the result, so
    // no change the typed statement makes persists; the query's own status is returned.
    Ctransaccion tr(tabla.base());
    if (tr.inicia() != 0)
        return -1;
    const int e = consulta_enteros(t.c_str(), tabla.base(), ides);
    (void)tr.deshace();
    return e;
}

bool existe_codigo(Ctabla& tabla, const std::string& cod, int32_t tipo)
{
    const int32_t i = es_tipo_codigo(tabla) ? tabla.busca_clave2(tipo, cod.c_str(), BUSCA)
                                            : tabla.busca_codigo_exacto(cod.c_str(), BUSCA);
    return i != 0;
}

// Labels missing here are looked up in the common database and copied.
int32_t rotulo_comun(Ctabla& tabla, const std::string& t, const Cbusca_tabla& o)
{
    // The path comes from the options, or else from the data folder's "comun". A missing path, an
    // absent file or a failed open gives 0, and the caller goes on to creation.
    std::string ruta = o.comun;
    if (ruta.empty()) {
        const char* c = camino_carpeta("Datos", "comun", "qub");
        ruta = c ? c : "";
    }
    std::error_code ec;
    if (ruta.empty() || !std::filesystem::exists(ruta, ec))
        return 0;
    Cpresupuesto comun;
    if (comun.abre(ruta.c_str(), 0, 0) != 0)
        return 0;
    int32_t r = 0;
    if (Ctabla* rot = comun.tabla("rot")) {
        // With solo_busca set, the nested search may still show a pick list, but it returns 0
        // before reaching this lookup again or offering creation.
        Cbusca_tabla sub = o;
        sub.crea = false;
        sub.solo_busca = true;
        if (const int32_t hallado = busca_en_tabla(*rot, t.c_str(), sub)) {
            Copciones_traslado op;
            op.crea = 1;
            // The record found is copied into this project's table and the copy's id is the
            // answer; the common project is closed on every path after a successful open.
            r = tabla.copia_registro(*rot, hallado, op);
        }
    }
    (void)comun.cierra();
    return r;
}

} // namespace

std::vector<Ctabla*> tablas_auxiliares(Cdocumento& doc)
{
    std::vector<Ctabla*> r;
    for (Ctabla* t : doc.tablas())
        if (t && (compara_texto(t->nombre_tabla(), "aux", 0, 3) == 0 ||
                  t->tipo_documento == DOC_AUXILIAR))
            r.push_back(t);
    return r;
}

std::string texto_tipcod(Ctabla& tabla, int32_t ide)
{
    Cdato cod, tip;
    // A failed read or an empty code gives an empty text; otherwise tip 3 and cod M01 give
    // "3·M01".
    if (tabla.lee_valor("cod", ide, cod) != 0 || !cod.texto() || !*cod.texto())
        return "";
    (void)tabla.lee_valor("tip", ide, tip);
    return formatea("%d%c%s", tip.entero(), PUNTO_AUX, cod.texto());
}

int32_t Cdialogo_tabla_persona::elige(Ctabla&, const Clis& ides, const char* titulo)
{
    int32_t fila = RESPUESTA_CERRADA;
    const Cpregunta q{"panauxsel", titulo, nullptr};
    // A refusal, a closed window or a row outside 0..numero()-1 gives 0, so the answer never
    // indexes past the list.
    if (!persona().responde(q, fila) || fila < 0 || fila >= ides.numero())
        return 0;
    return *ides.elemento<int32_t>(fila);
}

bool Cdialogo_tabla_persona::pregunta_alta(const char* titulo, const char* texto,
                                           std::string& descripcion)
{
    int32_t boton = RESPUESTA_CERRADA;
    std::string t;
    const Cpregunta q{"dia", titulo, texto};
    if (!persona().responde(q, boton, &t) || boton != 0)
        return false;
    descripcion = t;
    return true;
}

std::string titulo_tabla(Ctabla& tabla, int32_t tipo)
{
    const std::string etiqueta =
        traduce_marcado(tabla.etiqueta() ? tabla.etiqueta() : tabla.nombre_tabla());
    // Tables that are not type-and-code get their translated label, and type 0 gives an empty
    // title. For "rot" a non-empty classification name of the type wins; otherwise type 3 with
    // label Aux gives "3·Aux".
    if (!es_tipo_codigo(tabla))
        return etiqueta;
    if (tipo == 0)
        return "";
    if (std::strcmp(tabla.nombre_tabla(), "rot") == 0)
        if (Ctabrot* rot = tabla_rotulos(tabla.base())) {
            const std::string c = texto_clasificacion_tipo(*rot, tipo, false);
            if (!c.empty())
                return c;
        }
    return formatea("%d%c%s", tipo, PUNTO_AUX, etiqueta.c_str());
}

int32_t busca_en_tabla(Ctabla& tabla, const char* texto, const Cbusca_tabla& o)
{
    const int32_t tipo = es_tipo_codigo(tabla) ? o.tipo : 0;
    std::string t = texto ? texto : "";
    // The 255-byte cap is applied before the trim, so blanks left at the cut are removed as well;
    // an empty result returns 0 without any query.
    if (t.size() > LARGO_TEXTO_AUX)
        t.resize(LARGO_TEXTO_AUX);
    t = recortado(t);
    if (t.empty())
        return 0;
    Cdialogo_tabla_persona por_defecto;
    Cdialogo_tabla& dialogo = o.dialogo ? *o.dialogo : por_defecto;
    Clis ides{4};
    int modo = o.modo;
    if (empieza_select_aux(t)) {
        if (consulta_tecleada(tabla, t, ides) != 0)
            return 0;
    } else {
        // A combined text without a separator is resolved here so that the creation check below
        // sees the real mode: with ref2 1, "muro" becomes a description search and is never
        // offered for creation.
        if (modo == BUSCA_TABLA_COMBINADO && t.find(PUNTO_AUX) == std::string::npos)
            modo = o.ref2 == 1 ? BUSCA_TABLA_RESUMEN : BUSCA_TABLA_CODIGO;
        if (filas_aux(tabla, t, modo, o, tipo, ides) != 0)
            return 0;
    }
    if (ides.numero() == 1)
        return *ides.elemento<int32_t>(0);
    if (ides.numero() > 1)
        return dialogo.elige(tabla, ides, titulo_tabla(tabla, tipo).c_str());
    if (o.solo_busca)
        return 0;
    // Only the "rot" table looks in the common database, and a copied record is returned before
    // any creation question.
    if (std::strcmp(tabla.nombre_tabla(), "rot") == 0)
        if (const int32_t r = rotulo_comun(tabla, t, o))
            return r;
    // Creation needs code mode, crea set and a type for type-and-code tables; with the switch on,
    // the text must also have no wildcards.
    if (modo != BUSCA_TABLA_CODIGO || !o.crea || (es_tipo_codigo(tabla) && tipo == 0) ||
        (o.comodines && tiene_comodin(t)) || empieza_select_aux(t))
        return 0;
    std::string cod = t;
    // Text from the '+' on is dropped and the code is incremented until no record has it. When
    // incrementa_numero gives null, "1" is appended, so "U" becomes "U1" and later rounds
    // increment that.
    if (const size_t mas = cod.find('+'); mas != std::string::npos) {
        // "U+": the first code after "U" that no record has.
        cod.resize(mas);
        do {
            const char* n = incrementa_numero(cod.c_str(), false);
            cod = n ? n : cod + "1";
        } while (existe_codigo(tabla, cod, tipo));
    }
    const std::string titulo = titulo_tabla(tabla, tipo);
    const std::string pregunta =
        formatea("%s %s: %s\n%s", LEN("No existe"), titulo.c_str(), cod.c_str(),
                 LEN("¿Quiere crearlo/a?\n(puede incluir su descripción en el editor inferior)"));
    std::string descripcion;
    if (!dialogo.pregunta_alta(titulo.c_str(), pregunta.c_str(), descripcion))
        return 0;
    const int32_t ide = crea_registro_bd(tabla, Cdato::Cdato_texto(cod.c_str()), tipo);
    if (ide > 0 && !recortado(descripcion).empty())
        if (tabla.pon_resumen(ide, recortado(descripcion).c_str()) != 0)
            return ide; // the record stays; its description failed (recorded)
    return ide > 0 ? ide : 0;
}

std::string celda_auxiliar(Ctabla& tabla, int32_t ide, int32_t columna)
{
    if (ide == 0)
        return "";
    switch (columna) {
    case COLUMNA_AUX_CODIGO: {
        if (tabla.tipo() == TABLA_ORDENADA)
            return formatea("%d", ide);
        const char* c = tabla.texto_clave1(ide);
        return c ? c : "";
    }
    case COLUMNA_AUX_RESUMEN: {
        const char* r = tabla.lee_resumen(ide);
        return r ? r : "";
    }
    case COLUMNA_AUX_USOS:
        return formatea("%d", tabla.cuenta_referencias(ide));
    default:
        return "";
    }
}

int edita_celda_auxiliar(Ctabla& tabla, Clis& ides, int32_t fila, int32_t columna,
                         const char* texto)
{
    // An insert may name the row just past the end, while other operations need an existing row:
    // with 3 rows, inserts take rows 0 to 3 and the rest take 0 to 2.
    if (fila < 0 || fila >= ides.numero() + (columna == OPERACION_AUX_INSERTA ? 1 : 0))
        return -1;
    const int32_t ide = fila < ides.numero() ? *ides.elemento<int32_t>(fila) : 0;
    // A nonzero id is deleted from the table first, with the reference check. On failure the error
    // is returned and the list keeps the row; an empty row only leaves the list.
    if (columna == OPERACION_AUX_BORRA) {
        if (ide)
            if (const int e = tabla.elimina(ide, ELIMINA_SIN_REFERENCIAS))
                return e;
        (void)ides.elimina(fila, 1);
        return 0;
    }
    if (columna == OPERACION_AUX_INSERTA) {
        const int32_t cero = 0;
        (void)ides.inserta(fila, 1, &cero);
        return 0;
    }
    const std::string t = texto ? texto : "";
    if (ide) {
        if (columna == COLUMNA_AUX_CODIGO)
            return tabla.modifica_campo_texto(ide, t.c_str(), nullptr,
                                              tabla.tipo() == TABLA_ORDENADA ? "ide" : "cod");
        if (columna == COLUMNA_AUX_RESUMEN)
            return tabla.modifica_campo_texto(ide, t.c_str(), nullptr, "res");
        return 0;
    }
    // On an empty row only the code column creates a record. Blanks and tabs anywhere in the text
    // are removed, so " A 1 " becomes "A1", and an all-blank text does nothing.
    if (columna != COLUMNA_AUX_CODIGO)
        return 0;
    std::string sin_blancos;
    for (char c : t)
        if (c != ' ' && c != '\t')
            sin_blancos += c;
    if (sin_blancos.empty())
        return 0;
    if (tabla.tipo() == TABLA_ORDENADA) {
        const int32_t nuevo = tabla.crea_ide(std::atoi(sin_blancos.c_str()));
        if (nuevo <= 0)
            return *ultimo_error ? -1 : error_mensaje("%s", LEN("Al crear registro"));
        return inserta_posicion(ides, tabla, nuevo, fila);
    }
    // Other tables create the record by code with type 0, and the row's 0 is replaced in place;
    // fila is an existing row here because only inserts may name the row past the end.
    const int32_t nuevo = crea_registro_bd(tabla, Cdato::Cdato_texto(sin_blancos.c_str()), 0);
    if (nuevo <= 0)
        return *ultimo_error ? -1 : error_mensaje("%s", LEN("Al crear registro"));
    *ides.elemento<int32_t>(fila) = nuevo;
    return 0;
}
