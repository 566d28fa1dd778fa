/*
 * Resolves navigation paths and searches into the Creferencias list that a Cnavegador fills.
 * carga_camino takes the last backslash element of the path: ".." restores the selection, a text
 * with search signs runs a search, a leading '«' lists parents, and anything else is looked up as
 * a concept code. A concept either lists its children or, when it is a search folder, runs the
 * search kept in it. Before a search runs, "<ide>", "<<prompt>>" and "[[date]]" marks are
 * replaced. The search then runs as a SELECT in a rolled-back transaction, or as the JavaScript
 * function sqljs() under a time limit. In the list, concept ides are stored negated, while
 * positive entries are decomposition rows.
 */
#include "app/navigation/navegacion.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Creferencias.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "app/navigation/carpetas.h"
#include "app/db/confianza.h"
#include "framework/core/Cdato.h"
#include "framework/core/campos.h"
#include "framework/core/fecha.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/script/Cscript.h"
#include "platform/ado/Valor.h"

namespace
{

constexpr char INTERROGACION = '\xBF'; // separates the prompt answers of a path element
constexpr char COMILLAS_ANG = '\xAB';  // a path element of the parents of a concept
// Any of these characters in a path's last element makes it a search instead of a code.
constexpr const char* SIGNOS_BUSQUEDA = " ()[]=!<>#*?";
// Longest prompt or macro name.
constexpr size_t LARGO_NOMBRE = 255;
// A JavaScript search may not run longer than this.
constexpr int32_t LIMITE_JS_MS = 10000;

std::string minusculas_nav(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Decides between SQL and JavaScript. Any text whose first six characters read "select" in any
// case is SQL.
bool es_select(const std::string& t)
{
    return t.size() >= 6 && minusculas_nav(t.substr(0, 6)) == "select";
}

// Accepts an optional sign and digits with at most one '.' or ','. "-3,5" passes, while "1e3" and
// "." do not.
bool es_numero_nav(const std::string& s)
{
    if (s.empty())
        return false;
    size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
    bool digito = false, punto = false;
    for (; i < s.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(s[i])))
            digito = true;
        else if ((s[i] == '.' || s[i] == ',') && !punto)
            punto = true;
        else
            return false;
    }
    return digito;
}

// The quote that is open at `pos` of a search text (0: none). SQL doubles a quote inside
// a literal, which toggles twice; JavaScript escapes with a backslash.
char comilla_abierta(const std::string& t, size_t pos, bool js)
{
    char q = 0;
    // Example: in "cod='It''s <<x>>'" the doubled quote closes and reopens the literal, so the
    // prompt is inside a literal.
    for (size_t i = 0; i < pos && i < t.size(); ++i) {
        const char c = t[i];
        if (q) {
            if (js && c == '\\')
                ++i;
            else if (c == q)
                q = 0;
        } else if (c == '\'' || c == '"' || (js && c == '`')) {
            q = c;
        }
    }
    return q;
}

// The answer as the text it replaces a prompt with: the content of the literal it stands
// in, escaped for that literal; outside any literal only a number is taken, so that an
// answer can never change what the statement does.
int texto_respuesta(const std::string& t, size_t pos, bool js, const std::string& respuesta,
                    const std::string& nombre, std::string& salida)
{
    const char q = comilla_abierta(t, pos, js);
    // Outside a literal, only a number is accepted, and its comma becomes a dot: "3,5" is written
    // as 3.5.
    if (!q) {
        if (!es_numero_nav(respuesta))
            return error_mensaje("%s (%s: %s)", LEN("Respuesta no válida para el parámetro"),
                                 nombre.c_str(), respuesta.c_str());
        salida = respuesta;
        std::replace(salida.begin(), salida.end(), ',', '.');
        return 0;
    }
    salida.clear();
    for (char c : respuesta) {
        // JavaScript escapes backslash, the open quote and line breaks with a backslash. SQL
        // doubles the open quote.
        if (js && (c == '\\' || c == q)) {
            salida += '\\';
            salida += c;
        } else if (js && (c == '\n' || c == '\r')) {
            salida += c == '\n' ? "\\n" : "\\r";
        } else if (!js && c == q) {
            salida += q;
            salida += q;
        } else {
            salida += c;
        }
    }
    return 0;
}

// Next answer of a '¿'-separated answer text, advancing `p`; false when none remain.
bool siguiente_respuesta(const char*& p, std::string& respuesta)
{
    // "a¿b" yields "a" and then "b". A trailing '¿' yields nothing more, and an empty or null text
    // yields no answer.
    if (!p || !*p)
        return false;
    const char* f = std::strchr(p, INTERROGACION);
    respuesta.assign(p, f ? static_cast<size_t>(f - p) : std::strlen(p));
    p = f ? f + 1 : p + std::strlen(p);
    return true;
}

// Replaces the prompts "<<name>>": each name once, from `respuestas` while they last, then
// asking. Answers typed go to `recogidas` after a '¿'. 0, or the error (1 when cancelled).
int resuelve_parametros(std::string& t, const char* respuestas, std::string* recogidas,
                        Fpide_parametro pide)
{
    // Anything that does not start with select is treated as JavaScript for escaping.
    const bool js = !es_select(recortado(t));
    const char* r = respuestas;
    size_t desde = 0;
    for (;;) {
        const size_t a = t.find("<<", desde);
        if (a == std::string::npos)
            return 0;
        const size_t b = t.find(">>", a + 2);
        if (b == std::string::npos)
            return error_mensaje("%s >>", LEN("Falta cierre de parámetro"));
        const std::string nombre = t.substr(a + 2, std::min(b - a - 2, LARGO_NOMBRE));
        const std::string marca = t.substr(a, b + 2 - a);
        std::string respuesta;
        // Once the given answers run out, `r` becomes null, so every later prompt is asked. A
        // missing asker or a cancelled question returns 1.
        if (!siguiente_respuesta(r, respuesta)) {
            r = nullptr;
            if (!pide || pide(nombre.c_str(), respuesta) != 0) {
                (void)error_mensaje("%s", LEN("Búsqueda cancelada"));
                return 1;
            }
            if (respuesta.size() > LARGO_NOMBRE)
                respuesta.resize(LARGO_NOMBRE);
            // Each asked answer is added as "¿answer", so a later load can pass these answers back
            // in.
            if (recogidas) {
                *recogidas += INTERROGACION;
                *recogidas += respuesta;
            }
        }
        // This prompt and every later one of the same name, each escaped for its place.
        size_t p = a;
        // Replaces every later mark with the same name using the same answer, each escaped for its
        // own position.
        while (p != std::string::npos) {
            std::string s;
            if (const int e = texto_respuesta(t, p, js, respuesta, nombre, s))
                return e;
            t.replace(p, marca.size(), s);
            p = t.find(marca, p + s.size());
        }
        // Scanning resumes where the replaced prompt began, because the replacement may be shorter
        // than the mark.
        desde = a;
    }
}

// Each "[[name]]" is replaced by the digits of macro_fecha's value, searching again from the start
// each time. An unclosed mark or an unknown name stops with the error.
int resuelve_fechas(std::string& t, int32_t fecha)
{
    for (;;) {
        const size_t a = t.find("[[");
        if (a == std::string::npos)
            return 0;
        const size_t b = t.find("]]", a + 2);
        if (b == std::string::npos)
            return error_mensaje("%s [[ > ", LEN("Falta cierre de"));
        const std::string nombre = t.substr(a + 2, std::min(b - a - 2, LARGO_NOMBRE));
        int32_t v = 0;
        if (const int e = macro_fecha(nombre.c_str(), fecha, v))
            return e;
        t.replace(a, b + 2 - a, std::to_string(v));
    }
}

// Whether the rows of a SELECT are decomposition lines: "rcc" named between its "from" and
// the "where" (else "order", else the end) after it.
bool selecciona_relaciones(const std::string& t)
{
    const std::string m = minusculas_nav(t);
    // "from" must be followed by a space, tab or newline, searched in the lowercased text. "rcc"
    // anywhere between it and the following "where" or "order" counts.
    size_t f = m.find("from ");
    if (f == std::string::npos)
        f = m.find("from\t");
    if (f == std::string::npos)
        f = m.find("from\n");
    if (f == std::string::npos)
        return false;
    size_t fin = m.find("where", f);
    if (fin == std::string::npos)
        fin = m.find("order", f);
    if (fin == std::string::npos)
        fin = m.size();
    return m.substr(f, fin - f).find("rcc") != std::string::npos;
}

// Runs a resolved search into `modo` and `entradas`. A SELECT runs as one statement inside
// a transaction that is always rolled back; a JavaScript search runs on an engine without
// the built-in names (no files, processes or writes).
int ejecuta_busqueda(Cpresupuesto& doc, const std::string& t, int32_t& modo, Clis& entradas)
{
    Clis l{4};
    // The transaction's scope ends before the ides are interpreted, so the rollback happens right
    // after the query.
    if (es_select(t)) {
        {
            Ctransaccion tr(doc);
            if (tr.inicia() != 0)
                return -1;
            const int e = consulta_enteros(t.c_str(), doc, l);
            (void)tr.deshace();
            if (e)
                return e;
        }
        const bool rel = selecciona_relaciones(t);
        // Rows of other tables are concepts, so they are negated to mark them as such.
        if (!rel)
            for (int i = 0; i < l.numero(); ++i)
                *l.elemento<int32_t>(i) = -*l.elemento<int32_t>(i);
        modo = rel ? Creferencias::HIJOS : Creferencias::CONCEPTOS;
    } else {
        Cscript s;
        // The limit is set before the engine starts. Each failure returns -1 without a message of
        // its own.
        s.pon_limite(LIMITE_JS_MS);
        if (s.arranca_motor_script(false, false) != 0)
            return -1;
        if (s.ejecuta(t.c_str(), "sqljs ") != 0)
            return -1;
        Variant v;
        if (s.evalua("sqljs()", &v, "sqljs ") != 0)
            return -1;
        if (script_a_enteros(v, l) != 0)
            return error_mensaje("%s", LEN("La búsqueda no devuelve una lista"));
        s.cierra();
        // Every value the script returns is negated. The mode comes from the sign of the first
        // entry after negation, so a script that returns negated ides gets decomposition rows.
        for (int i = 0; i < l.numero(); ++i)
            *l.elemento<int32_t>(i) = -*l.elemento<int32_t>(i);
        modo = l.numero() > 0 && *l.elemento<int32_t>(0) > 0 ? Creferencias::HIJOS
                                                             : Creferencias::CONCEPTOS;
    }
    entradas.libera();
    for (int i = 0; i < l.numero(); ++i)
        (void)entradas.agrega(l.elemento<int32_t>(i));
    return 0;
}

// Leaves an empty children-ordered list with no owner, no current row (-1), and no texts or marks.
void vacia_lista(Creferencias& r)
{
    r.textos.libera();
    r.entradas.libera();
    r.marcas.libera();
    r.modo = Creferencias::HIJOS_ORDEN;
    r.dueno = 0;
    r.actual = -1;
    r.valor = 0.0;
    r.bandera = 0;
}

// Non-empty and only letters, digits or '_'. Field and table names are checked with it before they
// are spliced into SQL.
bool es_nombre_nav(const char* n)
{
    if (!n || !*n)
        return false;
    for (const char* p = n; *p; ++p)
        if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != '_')
            return false;
    return true;
}

std::string texto_nav(const Cdato& d)
{
    const char* t = d.texto();
    // Copies by the datum's length instead of reading to a terminator. A non-positive length gives
    // an empty text.
    return t ? std::string(t, static_cast<size_t>(d.longitud() > 0 ? d.longitud() : 0)) : "";
}

} // namespace

// Asks through the person's dialog. A failed question or any answer other than 0 counts as
// cancelled (1).
int pide_parametro_persona(const char* nombre, std::string& respuesta)
{
    Cpregunta p;
    p.ventana = "dia";
    p.titulo = LEN("Parámetro");
    p.texto = nombre;
    int32_t v = RESPUESTA_CERRADA;
    std::string t;
    if (!persona().responde(p, v, &t) || v != 0)
        return 1;
    respuesta = t;
    return 0;
}

// Cnavegador

int Cnavegador::carga_camino(std::string& camino, int profundidad)
{
    // The owner and current concept of the list being left, used below to choose the row to stand
    // on.
    const int32_t sujeto_previo = m_lista.dueno;
    const int32_t actual_previo = m_lista.concepto(-1);
    if (camino.size() > LARGO_CAMINO)
        return error_mensaje("%s", LEN("Camino demasiado largo"));
    // An empty path reads as "." and a trailing backslash is dropped. `cabeza` keeps its final
    // backslash so the last element can be put back after it.
    std::string c = camino.empty() ? std::string(".") : camino;
    if (c.size() > 1 && c.back() == '\\')
        c.pop_back();
    const size_t barra = c.rfind('\\');
    const std::string cabeza = barra == std::string::npos ? std::string() : c.substr(0, barra + 1);
    std::string ultimo = recortado(barra == std::string::npos ? c : c.substr(barra + 1));
    if (ultimo.empty())
        ultimo = ".";
    std::string respuestas;
    bool con_respuestas = false;
    // Answers for the element's prompts follow a '¿' in the last element, and are split off before
    // the lookup.
    if (const size_t q = ultimo.find(INTERROGACION); q != std::string::npos) {
        respuestas = ultimo.substr(q + 1);
        ultimo.resize(q);
        con_respuestas = true;
    }
    Ccontab& con = m_doc.conceptos();
    if (ultimo == "..") {
        vacia_lista(m_lista);
        m_lista.dueno = seleccion.dueno;
        if (seleccion.ides) {
            for (int i = 0; i < seleccion.ides->numero(); ++i)
                (void)m_lista.entradas.agrega(seleccion.ides->elemento<int32_t>(i));
            m_lista.modo =
                m_lista.entradas.numero() > 0 && *m_lista.entradas.elemento<int32_t>(0) < 0
                    ? Creferencias::CONCEPTOS
                    : Creferencias::HIJOS;
        } else if (const int e = carga_texto(seleccion.sql)) {
            return e;
        }
        // carga_texto empties the list and its owner, so the selection's owner is set again
        // afterwards.
        m_lista.dueno = seleccion.dueno;
    } else if (ultimo.find_first_of(SIGNOS_BUSQUEDA) != std::string::npos) {
        if (const int e = carga_texto(ultimo.c_str()))
            return e;
    } else if (static_cast<unsigned char>(ultimo[0]) == static_cast<unsigned char>(COMILLAS_ANG)) {
        const int32_t ide = con.busca(ultimo.c_str() + 1);
        if (ide <= 0)
            return CAMINO_SIN_CONCEPTO;
        if (const int e = carga_padres(ide))
            return e;
    } else {
        const int32_t ide = con.busca(ultimo.c_str());
        if (ide <= 0)
            return CAMINO_SIN_CONCEPTO;
        // If the concept fails to load, its parent path is loaded and the error is shown again
        // afterwards. The error is copied first because the recursive load may replace
        // ultimo_error. Recursion stops at PROFUNDIDAD_CAMINO levels, and `camino` comes back
        // shortened with CAMINO_RECORTADO.
        if (carga_concepto(ide, con_respuestas ? respuestas.c_str() : nullptr) != 0) {
            // The level that failed is left out; the parent path is loaded silently.
            std::string padre = barra == std::string::npos ? std::string() : c.substr(0, barra);
            if (profundidad + 1 > PROFUNDIDAD_CAMINO) {
                (void)error_mensaje("%s", LEN("Camino recursivo"));
            } else {
                const std::string error = ultimo_error;
                std::string carga = padre;
                (void)carga_camino(carga, profundidad + 1);
                (void)error_mensaje("%s", error.c_str());
            }
            camino = padre;
            return CAMINO_RECORTADO;
        }
        std::string nuevo = cabeza + ultimo;
        // Answers collected by a search folder are left in the list's texts. Given answers replace
        // them, and the texts are cleared.
        std::string recogidas(m_lista.textos.texto(), static_cast<size_t>(m_lista.textos.numero()));
        if (con_respuestas) {
            nuevo += INTERROGACION;
            nuevo += respuestas;
            recogidas.clear();
            m_lista.textos.libera();
        }
        nuevo += recogidas;
        if (nuevo.size() > LARGO_CAMINO)
            nuevo.resize(LARGO_CAMINO);
        // An empty path stays empty instead of becoming ".".
        if (!camino.empty() || nuevo != ".")
            camino = nuevo;
    }
    // A leaf of a typed concept lists the concepts that refer to it.
    if (m_lista.modo == Creferencias::HIJOS_ORDEN && m_lista.entradas.numero() == 0 &&
        m_lista.dueno > 0 && con.tip(m_lista.dueno) > 2) {
        Clis r{4};
        if (const int e = carga_referidos(m_doc, m_lista.dueno, r))
            return e;
        for (int i = 0; i < r.numero(); ++i) {
            const int32_t v = -*r.elemento<int32_t>(i);
            (void)m_lista.entradas.agrega(&v);
        }
    }
    // The row to stand on: the child the list was opened from, else the previous concept.
    m_lista.actual = -1;
    const int n = m_lista.entradas.numero();
    // The previous owner is matched first, so going back up stands on the child just left.
    // Otherwise the previous current concept is matched, and with neither the row stays -1.
    for (int i = 0; i < n && sujeto_previo; ++i)
        if (m_lista.concepto(i) == sujeto_previo) {
            m_lista.actual = i;
            break;
        }
    for (int i = 0; i < n && m_lista.actual < 0 && actual_previo; ++i)
        if (m_lista.concepto(i) == actual_previo) {
            m_lista.actual = i;
            break;
        }
    return 0;
}

int Cnavegador::carga_busqueda(const std::string& texto, bool guardada, const char* respuestas,
                               std::string* recogidas)
{
    std::string t = recortado(texto);
    if (guardada) {
        // m_lista still holds the list being left, so "<ide>" becomes that list's owner.
        for (size_t p = t.find("<ide>"); p != std::string::npos; p = t.find("<ide>", p)) {
            const std::string d = std::to_string(m_lista.dueno);
            t.replace(p, 5, d);
            p += d.size();
        }
    }
    // Prompts are resolved before date marks, and both before the search runs. An error leaves the
    // list untouched.
    if (const int e = resuelve_parametros(t, respuestas, recogidas, pide))
        return e;
    // A zero `fecha` falls back to the working date.
    if (const int e = resuelve_fechas(t, fecha ? fecha : fecha_trabajo()))
        return e;
    int32_t modo = 0;
    Clis l{4};
    if (const int e = ejecuta_busqueda(m_doc, t, modo, l))
        return e;
    // The owner survives emptying the list. Only a typed search keeps its resolved text in the
    // list's texts.
    const int32_t dueno = m_lista.dueno;
    vacia_lista(m_lista);
    m_lista.dueno = dueno;
    m_lista.modo = modo;
    for (int i = 0; i < l.numero(); ++i)
        (void)m_lista.entradas.agrega(l.elemento<int32_t>(i));
    if (!guardada)
        (void)m_lista.textos.pon_texto(t.c_str());
    return 0;
}

int Cnavegador::carga_concepto(int32_t ide, const char* respuestas)
{
    Ccontab& con = m_doc.conceptos();
    const int32_t t = con.tip(ide), k = con.cla(ide);
    // The folder is read before anything else, so a read error surfaces even for a program folder.
    // A program folder gives an empty concept list owned by it.
    if (t == TIPO_CARPETA && (k == CARPETA_BUSQUEDA || k == CARPETA_PROGRAMA)) {
        Ccarpeta c;
        if (const int e = lee_carpeta(m_doc, ide, c))
            return e;
        if (k == CARPETA_PROGRAMA) {
            vacia_lista(m_lista);
            m_lista.dueno = ide;
            m_lista.modo = Creferencias::CONCEPTOS;
            return 0;
        }
        // A search kept in the file runs only in a file the person trusts.
        if (!confia_proyecto(m_doc))
            return error_mensaje("%s", LEN("Búsqueda no ejecutada: archivo sin confianza"));
        std::string recogidas;
        // The owner is set after the search, because carga_busqueda keeps the previous owner for
        // "<ide>".
        if (const int e = carga_busqueda(c.tex, true, respuestas, &recogidas))
            return e;
        m_lista.dueno = ide;
        (void)m_lista.textos.pon_texto(recogidas.c_str());
        return 0;
    }
    vacia_lista(m_lista);
    m_lista.dueno = ide;
    m_lista.modo = Creferencias::HIJOS_ORDEN;
    // Concept 0 gives an empty list without touching rcc.
    if (ide == 0)
        return 0;
    Ctabla* rcc = m_doc.tabla("rcc");
    if (!rcc)
        return error_mensaje("%s (%s)", LEN("Tabla no encontrada"), "rcc");
    // Children are read in the navigator's `orden`, restricted by its `condicion`.
    return rcc->relaciones_de(ide, m_lista.entradas, orden, condicion);
}

int Cnavegador::carga_padres(int32_t ide)
{
    vacia_lista(m_lista);
    m_lista.dueno = ide;
    m_lista.modo = Creferencias::PADRES;
    if (ide == 0)
        return 0;
    Ctabla* rcc = m_doc.tabla("rcc");
    if (!rcc)
        return error_mensaje("%s (%s)", LEN("Tabla no encontrada"), "rcc");
    // The concepts that hold `ide` as a child, read through rcc with the same order and condition.
    return rcc->relaciones_hacia(ide, m_lista.entradas, orden, condicion);
}

int Cnavegador::carga_texto(const char* texto)
{
    vacia_lista(m_lista);
    // A document not in use gives an empty list and 0.
    if (!m_doc.en_uso())
        return 0;
    return carga_busqueda(texto ? texto : "", false, nullptr, nullptr);
}

// Free functions

int carga_referidos(Cpresupuesto& doc, int32_t ide, Clis& salida)
{
    salida.libera();
    Ccontab& con = doc.conceptos();
    const int32_t t = con.tip(ide);
    Ctabtip& reg = doc.tipos();
    // A type without a table of its own has no referrers: 0 with an empty list.
    Ctabla* propia = reg.objeto_tipo(t);
    if (!propia)
        return 0;
    const std::string n = propia->nombre_tabla();
    const ado::Valor p[] = {ado::Valor(ide)};
    // First pass: the type's own fields that refer to its own table. The first field with matches
    // wins, and its rows are sorted with false.
    for (const Ccampo& c : propia->diccionario()) {
        if (!c.es_referencia() || c.calculado() || n != c.tabla_ref || !es_nombre_nav(c.nombre) ||
            !es_nombre_nav(n.c_str()))
            continue;
        const std::string sql =
            "select ide from con where ide in (select ide from " + n + " where " + c.nombre + "=?)";
        if (const int e = consulta_enteros(sql.c_str(), doc, salida, p))
            return e;
        if (salida.numero() > 0) {
            ordena_conceptos(doc, salida, false);
            return 0;
        }
    }
    std::string sql;
    std::vector<ado::Valor> valores;
    // Second pass: reference fields of every other type's table that point at this table, joined
    // with "union". Each part binds its own copy of `ide`, and the result is sorted with true.
    for (const Ctipo_reg& r : reg.tipos()) {
        if (!r.tabla || r.tabla == propia || !es_nombre_nav(r.tabla->nombre_tabla()))
            continue;
        for (const Ccampo& c : r.tabla->diccionario()) {
            if (!c.es_referencia() || c.calculado() || n != c.tabla_ref || !es_nombre_nav(c.nombre))
                continue;
            if (!sql.empty())
                sql += "union ";
            sql += std::string("select ide from con where ide in (select ide from ") +
                   r.tabla->nombre_tabla() + " where " + c.nombre + "=?) ";
            valores.emplace_back(ide);
        }
    }
    if (sql.empty())
        return 0;
    if (const int e = consulta_enteros(sql.c_str(), doc, salida, valores))
        return e;
    ordena_conceptos(doc, salida, true);
    return 0;
}

int macro_fecha(const char* nombre, int32_t fecha, int32_t& valor)
{
    const std::string n = minusculas_nav(nombre ? nombre : "");
    // `fecha` is read as yyyymmdd. The name is lowercased, so the macros are case-insensitive.
    const int32_t a = fecha / 10000, m = fecha / 100 % 100, d = fecha % 100;
    int32_t v = 0;
    if (n == "hoy") {
        v = fecha;
    } else if (n == "hoymes-1") {
        // January goes back to December of the previous year. The day is clamped to the target
        // month's length, so a 31st in March becomes the last day of February.
        const int32_t a2 = m == 1 ? a - 1 : a, m2 = m == 1 ? 12 : m - 1;
        v = a2 * 10000 + m2 * 100 + std::min(d, dias_mes(m2, a2));
    } else if (n == "hoyano-1") {
        v = (a - 1) * 10000 + m * 100 + std::min(d, dias_mes(m, a - 1));
    } else if (n == "hoymes1" || n == "hoymes2") {
        // completa_fecha gets the year and month with day 0, or the year alone. Its flag is true
        // for the names ending in "2".
        v = completa_fecha(a * 10000 + m * 100, n == "hoymes2");
    } else if (n == "hoyano1" || n == "hoyano2") {
        v = completa_fecha(a * 10000, n == "hoyano2");
    } else {
        return error_mensaje("%s [[%s]]", LEN("Parámetro desconocido"), nombre ? nombre : "");
    }
    valor = v;
    return 0;
}

int entra_camino(std::string& camino, const std::string& elemento)
{
    const size_t b = camino.rfind('\\');
    const std::string ultimo = b == std::string::npos ? camino : camino.substr(b + 1);
    // Entering the element that already ends the path leaves the path unchanged.
    if (ultimo == elemento)
        return 0;
    // The length check counts the separator. On error the path is left unchanged.
    if (camino.size() + 1 + elemento.size() > LARGO_CAMINO)
        return error_mensaje("%s", LEN("Camino demasiado largo"));
    camino += '\\';
    camino += elemento;
    return 0;
}

std::string camino_padre(const std::string& camino)
{
    const size_t b = camino.rfind('\\');
    // A path without a backslash has no parent: the result is empty. Otherwise it is trimmed.
    return b == std::string::npos ? std::string() : recortado(camino.substr(0, b));
}

int hijos_concepto(Cpresupuesto& doc, int32_t ide, const char* orden,
                   std::vector<int32_t>& hijos)
{
    hijos.clear();
    Creferencias r(doc);
    // A temporary navigator over its own list. Only positive concepts are kept, so negated or
    // empty entries are skipped.
    Cnavegador n(doc, r);
    n.orden = orden;
    if (const int e = n.carga_concepto(ide, nullptr))
        return e;
    for (int i = 0; i < r.entradas.numero(); ++i)
        if (const int32_t h = r.concepto(i); h > 0)
            hijos.push_back(h);
    return 0;
}

int camino_hermano(Cpresupuesto& doc, const Creferencias& actual, std::string& camino,
                   bool siguiente, const char* orden)
{
    const int32_t abierto = actual.dueno;
    // Returns 1 with no open owner, or with a single-element path that has no parent list.
    if (abierto == 0 || camino.find('\\') == std::string::npos)
        return 1;
    const std::string padre = camino_padre(camino);
    std::string carga = padre;
    Creferencias r(doc);
    // Presetting the owner makes carga_camino stand on the open concept's row in the parent list.
    // Csilencio keeps that load quiet.
    r.dueno = abierto;
    Cnavegador n(doc, r);
    n.orden = orden;
    {
        Csilencio s;
        if (n.carga_camino(carga) != 0)
            return 1;
    }
    const int32_t i = r.actual;
    const int32_t j = siguiente ? i + 1 : i - 1;
    // With parent children A, B, C and B open at row 1, `siguiente` picks row 2 (C). Otherwise 0
    // (A) is picked, and stepping past either end returns 1.
    if (i < 0 || j < 0 || j >= r.entradas.numero() || r.concepto(i) != abierto)
        return 1;
    const int32_t s = r.concepto(j);
    std::string nuevo = padre + "\\";
    // Parents lists mark the element with '«' so the sibling also opens its parents.
    if (actual.modo == Creferencias::PADRES)
        nuevo += COMILLAS_ANG;
    nuevo += elemento_camino(doc, s);
    if (nuevo.size() > LARGO_CAMINO)
        return error_mensaje("%s", LEN("Camino demasiado largo"));
    camino = nuevo;
    return 0;
}

std::string elemento_camino(Cpresupuesto& doc, int32_t ide)
{
    Ccontab& con = doc.conceptos();
    // The type, class and code formed into one element by texto_tipo_clase.
    return texto_tipo_clase(con.tip(ide), con.cla(ide),
                            texto_nav(con.lee_campo_ide_dato(ide, "cod")));
}
