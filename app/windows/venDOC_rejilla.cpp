// The component grid of the document window: the column set chosen per folder or concept
// type with its 32 configurable columns, the values of the fixed columns and the events of
// rows and edited cells.
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Cbasedatos.h"
#include "app/db/Creferencias.h"
#include "app/db/consultas.h"
#include "app/navigation/carpetas.h"
#include "app/navigation/operaciones.h"
#include "app/budget/caracteristicas.h"
#include "app/windows/venCAR.h"
#include "app/windows/venCONSEL.h"
#include "app/windows/venDOC.h"
#include "framework/core/Cdato.h"
#include "framework/core/campos.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/sys/regini.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/venVCAM.h"
#include "platform/ado/Valor.h"

namespace
{

// Frames a comparison cell whose own value differs from the FIEBDC-3 value.
void marca_diferencia(double propio, const Ccelda& c)
{
    // The caller has just loaded the FIEBDC-3 figure into c.valor, so only the own value comes in
    // as an argument. An own value of zero, a difference under 0.00001 or a cell with no device
    // context leaves the cell unmarked: own 12.5 against 12.5 draws nothing, and own 12.5 against
    // 12.0 draws the frame and the icon.
    const double bc3 = c.valor.real();
    if (std::fabs(propio) < 0.00001 || std::fabs(propio - bc3) < 0.00001 || !c.dc)
        return;
    // The frame is drawn only when the device context wraps a Qt painter. save/restore hand the
    // painter back with the pen and brush the grid was using.
    if (QPainter* p = c.dc->hdc ? c.dc->hdc->pintor() : nullptr) {
        p->save();
        p->setPen(QPen(QColor(128, 0, 0), 2));
        p->setBrush(Qt::NoBrush);
        // The frame is inset 2 pixels on every side, which is why the width is der-izq-4: a cell
        // spanning x 100..180 gets a frame at x 102 that is 76 wide.
        p->drawRect(QRect(c.izq + 2, c.sup + 2, c.der - c.izq - 4, c.inf - c.sup - 4));
        p->restore();
    }
    (void)c.dc->icono_rect(Crec(c.izq + 2, c.sup, c.izq + 18, c.inf), "¡¡08021616BAR3", 0, 1,
                           nullptr, 0);
}

} // namespace

// A missing table returns a formatted error, and a null text is stored as an empty string.
// Otherwise the table's own result is returned, and callers pass a nonzero result to
// muestra_error.
int venDOC::graba_texto(const char* tabla, std::int32_t ide, const char* campo, const char* texto)
{
    Ctabla* t = m_documento->tabla(tabla);
    if (!t)
        return error_mensaje("%s (%s)", LEN("Tabla no encontrada"), tabla);
    return t->modifica_campo_texto(ide, texto ? texto : "", nullptr, campo);
}

void venDOC::columnas_grid()
{
    Cpresupuesto& doc = *m_documento;
    const Creferencias& r = *m_referencias;
    Ccontab& con = doc.conceptos();
    // abierto is the concept that owns the listed rows, and zero or less means no owner.
    const std::int32_t abierto = r.dueno;
    std::string nombre;
    std::int32_t doble = 0;
    Ccarpeta carpeta;
    const bool es_carpeta = abierto > 0 && con.tip(abierto) == TIPO_CARPETA &&
                            lee_carpeta(doc, abierto, carpeta) == 0;
    // A list with no owner counts as a selection unless m_camino ends in the three characters
    // "\..".
    const bool seleccion =
        abierto <= 0 && !(m_camino.size() >= 3 && m_camino.compare(m_camino.size() - 3, 3, "\\..") == 0);
    // The header name is taken from the first case that applies: the folder's own header, the
    // selection header (after refreshing the type panel), "modoN" for a nonzero mode (mode 2 gives
    // "modo2"), "raiz" for concept 1, "car1"/"car2" for a class-0 folder, and otherwise the type
    // code followed by "1".
    if (es_carpeta && !carpeta.cab.empty()) {
        nombre = carpeta.cab;
    } else if (seleccion && !m_cabecera_seleccion.empty()) {
        refresca_panel_tipo(1);
        nombre = m_cabecera_seleccion;
    } else if (r.modo != 0) {
        nombre = formatea("modo%d", r.modo);
    } else if (abierto == 1) {
        nombre = "raiz";
    } else if (abierto > 0 && con.tip(abierto) == TIPO_CARPETA && con.cla(abierto) == 0) {
        const ado::Valor p[] = {ado::Valor(abierto)};
        // "car2" is chosen when at least one component of the folder is itself listed in car;
        // otherwise "car1".
        nombre = entero_sql(doc, "select count(*) from rcc where com=? and des in (select ide from car)", p) > 0
                     ? "car2"
                     : "car1";
    } else if (abierto > 0) {
        const char* c = doc.tipos().codigo(con.tip(abierto), con.cla(abierto), false);
        nombre = formatea("%s1", c ? c : "");
    }
    // Double height is read only for a folder that loaded successfully. Every other list keeps
    // doble at 0, so leaving such a folder brings back single-height rows.
    if (es_carpeta) {
        const ado::Valor p[] = {ado::Valor(abierto)};
        doble = entero_sql(doc, "select dob from car where ide=?", p);
    }
    m_cabecera_grid = nombre;
    std::vector<Ccabecera> lineas;
    (void)lee_cabeceras(doc, lineas);
    // The definitions come in grid order. Columns past their count keep the placeholder title "_N"
    // and stay invalid and read-only.
    const std::vector<std::string> campos = campos_cabecera(lineas, nombre.c_str());
    auto* g = dynamic_cast<venVCAM*>(busca_id(500));
    // All 32 columns are reset first, so a definition from the previous header never survives into
    // this one.
    for (int i = 0; i < 32; ++i) {
        m_columnas[i] = Cruta{};
        m_columna_valida[i] = false;
        m_columna_relacion[i] = false;
        std::string titulo = formatea("_%d", i + 1);
        bool editable = false;
        if (i < static_cast<int>(campos.size())) {
            const std::string& d = campos[static_cast<size_t>(i)];
            // A definition reads "caption:path", split at the first colon; with no colon the whole
            // text is the path and the caption is empty. The prefixes are read in the order "-"
            // then "@": "Peso: -@x" gives caption "Peso", a read-only column that reads through
            // the relation, and the path "x".
            const size_t dos = d.find(':');
            std::string cap = dos == std::string::npos ? std::string() : recortado(d.substr(0, dos));
            std::string def = recortado(dos == std::string::npos ? d : d.substr(dos + 1));
            editable = true;
            if (!def.empty() && def[0] == '-') {
                editable = false;
                def.erase(0, 1);
                if (!def.empty() && def[0] == '@') {
                    m_columna_relacion[i] = true;
                    def.erase(0, 1);
                }
            } else if (!def.empty() && def[0] == '@') {
                m_columna_relacion[i] = true;
                def.erase(0, 1);
            }
            def = recortado(def);
            {
                Csilencio s;
                // A column is valid only when analysis of its path, keyed 1300+i, returns 0 and
                // leaves numero above zero.
                m_columna_valida[i] = m_columnas[i].analiza(doc, def.c_str(), 1300 + i) == 0 &&
                                      m_columnas[i].numero > 0;
            }
            // An empty caption falls back on the path's final label. An invalid column shows its
            // caption between a marker byte and a question mark, so the fault is visible in the
            // header.
            if (cap.empty() && m_columna_valida[i])
                cap = m_columnas[i].etiqueta_final();
            titulo = m_columna_valida[i] ? cap : formatea("%s%s%s", "\xBF", cap.c_str(), "?");
        }
        m_titulos_columna[i] = titulo;
        if (g) {
            // The grid column is looked up by its key 1300+i. Its title is set only when the index
            // falls inside the header, and its editable flag only when the column exists.
            const int j = g->indice_clave(1300 + i);
            if (j >= 0 && g->m_cabecera && j < g->m_cabecera->numero())
                g->m_cabecera->m_titulos[static_cast<size_t>(j)] = titulo;
            if (j >= 0)
                if (Ccolumna* c = g->columna(j))
                    c->editable = editable ? 1 : 0;
        }
    }
    // base undoes any earlier doubling before the new height is applied. For example, a height of
    // 40 with m_doble_altura set gives base 20, so the new height is 20 for single rows or 40 for
    // double.
    if (doble != m_doble_altura) {
        // The grid has one row height: a folder of double-height rows doubles it.
        if (g && g->m_lista) {
            const std::int32_t base = g->m_lista->m_alto_fila / (m_doble_altura ? 2 : 1);
            g->m_lista->m_alto_fila = doble ? 2 * base : base;
            g->m_lista->redibuja(0, true);
        }
        m_doble_altura = doble;
    }
}

int venDOC::valor_celda(Ccelda& c)
{
    Creferencias& r = *m_referencias;
    Cpresupuesto& doc = *m_documento;
    // The function returns 1 when no document is open or the row is out of range; every other path
    // returns 0 or the result of a field read.
    if (!doc.abierto || c.fila < 0 || c.fila >= r.entradas.numero())
        return 1;
    const std::int32_t k = r.concepto(c.fila), rel = r.ide(c.fila);
    // A configurable column reads through the relation of the row when marked "@", and through its
    // concept otherwise. A key of zero or less leaves the cell empty.
    if (c.clave >= 1300 && c.clave < 1332) {
        const int i = c.clave - 1300;
        const std::int32_t clave = m_columna_relacion[i] ? rel : k;
        if (!m_columna_valida[i] || clave <= 0)
            return 0;
        Csilencio s;
        (void)m_columnas[i].texto_valor(clave, c.valor);
        return 0;
    }
    // On the empty new row, only the type cell gets a value, and only when nothing is being drawn.
    // That value is the icon of the pending pair, stored as type*100+class: 1203 gives type 12,
    // class 3.
    if (k <= 0) {
        if (c.clave == 1202 && !c.dc)
            (void)c.valor.pon_texto(
                formatea("\1%s", doc.tipos().icono(m_tipo_clase / 100, m_tipo_clase % 100, 0)));
        return 0;
    }
    Ccontab& con = doc.conceptos();
    Ctabla* rcc = doc.tabla("rcc");
    // Both helpers write the field straight into c.valor. campo_rcc returns 0 without reading when
    // the row has no relation or the rcc table is missing.
    const auto campo_con = [&](const char* f) { return con.valor_campo(f, k, c.valor); };
    const auto campo_rcc = [&](const char* f) {
        return rel > 0 && rcc ? rcc->valor_campo(f, rel, c.valor) : 0;
    };
    switch (c.clave) {
    case 1100:
        (void)c.valor.pon_entero(k);
        return 0;
    case 1102:
    // Icon texts start with byte 1, like every icon text in this function. Key 1102 shows the
    // concept's own icon, key 1202 the icon of its type and class, and both are given alignment 1.
    case 1202: {
        const char* i = c.clave == 1102 ? con.icono(k, 0, false)
                                        : doc.tipos().icono(con.tip(k), con.cla(k), 0);
        (void)c.valor.pon_texto(formatea("\1%s", i ? i : ""));
        c.alineacion = 1;
        return 0;
    }
    case 1104: {
        const char* cod = con.texto_clave1(k);
        std::string t = cod ? cod : "";
        const ado::Valor p[] = {ado::Valor(k)};
        // The code is followed by one icon when con.exccoe is nonzero. Failing that, another icon
        // appears when the concept was created from this window (m_nuevos).
        if (entero_sql(doc, "select exccoe from con where ide=?", p) != 0)
            t += "\1¡¡08031616BAR1";
        else if (std::find(m_nuevos.begin(), m_nuevos.end(), k) != m_nuevos.end())
            t += "\1¡¡06011616ACAD";
        (void)c.valor.pon_texto(t.c_str());
        return 0;
    }
    case 1105: {
        const ado::Valor p[] = {ado::Valor(k)};
        // The unit is looked up as the rot code joined through con.uni. When no row matches, the
        // cell is empty.
        Cdato& d = consulta_valor(doc, "select u.cod from con c, rot u where c.uni=u.ide and c.ide=?", p);
        (void)c.valor.pon_texto(d.texto() ? d.texto() : "");
        return 0;
    }
    case 1106:
        return campo_con("res");
    case 1107:
        return campo_con("fec");
    case 1108:
    case 1220: // a price outside the budget's calculated mode
        return campo_con("pre");
    case 1200:
        // The relation id is shown only when the row has one, but the text colour is set either
        // way.
        if (rel > 0)
            (void)c.valor.pon_entero(rel);
        c.color_texto = 0x800000;
        return 0;
    case 1213: {
        // The characteristics: the tip of the icon under the pointer, or the icons drawn.
        if (c.consejo == 1) {
            Ccaracteristicas& lista = caracteristicas();
            (void)carga_caracteristicas(lista, &doc.tipos());
            const char* t = texto_caracteristica(lista, doc, k, rel, c.der - c.raton_x, true);
            (void)c.valor.pon_texto(t ? formatea(">>%s", t) : "");
            return 0;
        }
        if (c.dc)
            dibuja_caracteristicas(c.izq, c.sup, c.der, c.inf, doc, k, rel, *c.dc);
        return 0;
    }
    case 1215:
        return campo_rcc("fac");
    case 1216:
        return campo_rcc("can");
    case 1218:
        return campo_rcc("_can");
    case 1219:
        return campo_rcc("_imp");
    case 1221:
        return campo_rcc("_canf");
    case 1224:
        return campo_rcc("_can2f");
    case 1226: {
        if (rel <= 0)
            return 0;
        const ado::Valor p[] = {ado::Valor(rel)};
        // The mark mrc is read once and used for both the tooltip and the icon. Values 1 to 6 pick
        // an icon by m-1 through the format, 7 has an icon of its own, and any other value shows
        // nothing.
        const std::int32_t m = entero_sql(doc, "select mrc from rcc where ide=?", p);
        if (c.consejo == 1) {
            if (const char* n = nombre_marca(doc, m))
                (void)c.valor.pon_texto(formatea(">>%s", n));
            return 0;
        }
        if (m >= 1 && m <= 7) {
            const std::string icono =
                m == 7 ? std::string("¡¡07001616BAR3") : formatea("¡¡0%d061616BAR3", m - 1);
            (void)c.valor.pon_texto(formatea("\1%s", icono.c_str()));
            c.alineacion = 1;
        }
        return 0;
    }
    case 1227:
    case 1228: {
        if (rel <= 0)
            return 0;
        // The own value goes into propio and the FIEBDC-3 value into the cell. Key 1227 compares
        // can with bc3can, and key 1228 compares _imp with _bc3imp.
        Cdato propio;
        (void)rcc->valor_campo(c.clave == 1227 ? "can" : "_imp", rel, propio);
        (void)campo_rcc(c.clave == 1227 ? "bc3can" : "_bc3imp");
        marca_diferencia(propio.real(), c);
        return 0;
    }
    case 1229: {
        Cdato propio;
        // A row with a relation compares the relation price; a row without one compares the
        // concept's own price.
        if (rel > 0) {
            (void)rcc->valor_campo("_pre", rel, propio);
            (void)campo_rcc("_bc3pre");
        } else {
            (void)con.valor_campo("pre", k, propio);
            (void)campo_con("bc3pre");
        }
        marca_diferencia(propio.real(), c);
        return 0;
    }
    default:
        return 0;
    }
}

// The type cell of the empty new row: the type and class typed ("type·class" or
// "type class"), or asked for, become the pending pair given to the concepts created there.
int venDOC::tipo_nuevos(const char* texto)
{
    Cpresupuesto& doc = *m_documento;
    char t[256] = {};
    if (texto && *texto) {
        std::snprintf(t, sizeof t, "%s", texto);
    } else {
        // The question is filled in with the current pair, so 1203 shows "12 3". A nonzero answer
        // from the dialog leaves without changing anything.
        std::snprintf(t, sizeof t, "%d %d", m_tipo_clase / 100, m_tipo_clase % 100);
        if (::pregunta_texto(m_hwnd, LEN("Cambiar de tipo o clase"), LEN("Tipo y clase"), t) != 0)
            return 0;
    }
    // In UTF-8 the middle dot is the byte pair C2 B7, and both bytes become spaces: "12·3" turns
    // into "12  3", which then parses as type 12, class 3.
    for (char* c = t; *c; ++c)
        if (static_cast<unsigned char>(*c) == 0xB7 || static_cast<unsigned char>(*c) == 0xC2)
            *c = ' ';
    std::int32_t tipo = 0, clase = 0;
    // Text with only a type leaves clase at 0. The type must be positive and the class between 0
    // and 99, because the pair is stored as type*100+class.
    if (std::sscanf(t, "%d %d", &tipo, &clase) < 1 || tipo <= 0 || clase < 0 || clase > 99)
        return 0;
    // When it succeeds, aplica_tipo_clase, given an empty list, writes the new pair into
    // m_tipo_clase.
    if (const int e = aplica_tipo_clase(doc, {}, tipo, clase, &m_tipo_clase))
        return muestra_error(e);
    actualiza(2);
    return 0;
}

int venDOC::evento_celda(Ccambio_celda& e)
{
    Cpresupuesto& doc = *m_documento;
    Creferencias& r = *m_referencias;
    if (!doc.abierto)
        return 0;
    const std::int32_t fila = e.fila;
    switch (e.columna) {
    // Row moves, the right button and activation are handled before the modo_visor check, so they
    // still work in viewer mode. Edits are only handled after that check.
    case VCAM_FILA: {
        const std::int32_t k = r.concepto(fila);
        // Moving onto a typed concept makes its type and class the pending pair for new rows.
        if (k > 0 && doc.conceptos().tip(k) > 0)
            m_tipo_clase = doc.conceptos().tip(k) * 100 + doc.conceptos().cla(k);
        r.actual = fila;
        actualiza(1);
        return 0;
    }
    case VCAM_BOTON_DERECHO:
        return sube(true);
    case VCAM_ACTIVA:
        return activa_fila(fila);
    default:
        break;
    }
    if (modo_visor())
        return 0;
    if (e.columna == VCAM_ELIMINA) {
        (void)orden_navegacion(9830);
        return 0;
    }
    if (e.columna == VCAM_INSERTA) {
        const std::int32_t cero = 0;
        // Insertion puts a zero entry into r.entradas, which is the empty row. A fila equal to the
        // count appends it at the end, and m_filas follows the new count.
        if (fila >= 0 && fila <= r.entradas.numero())
            (void)r.entradas.inserta(fila, 1, &cero);
        m_filas = r.entradas.numero();
        return 0;
    }
    if (e.columna < 0)
        return 0;
    const char* texto = e.texto ? e.texto : "";
    const std::int32_t k = r.concepto(fila), rel = r.ide(fila);
    Ccontab& con = doc.conceptos();
    int res = 0;
    // Derived parametric concepts refuse edits to the code, unit, summary and price, and show the
    // text left in ultimo_error.
    if (k > 0 && (e.columna == 1104 || e.columna == 1105 || e.columna == 1106 ||
                  e.columna == 1108) && es_derivado(con, k)) {
        (void)::avisa(m_hwnd, LEN("Derivado paramétrico"), ultimo_error);
        return 0;
    }
    if (e.columna == 1202) {
        if (k > 0)
            return orden_navegacion(9811), 0;
        return tipo_nuevos(texto);
    }
    if (k > 0) {
        if (e.columna >= 1300 && e.columna < 1332) {
            const int i = e.columna - 1300;
            const std::int32_t clave = m_columna_relacion[i] ? rel : k;
            if (!m_columna_valida[i] || clave <= 0)
                return 0;
            res = m_columnas[i].pon_texto(clave, texto, nullptr);
        } else if (e.columna == 1104 && rel <= 0) {
            std::int32_t tipo = con.tip(k), clase = con.cla(k);
            std::string codigo;
            if (lee_tipo_clase(texto, tipo, clase, codigo, &doc.tipos()) != 0)
                return muestra_error(1);
            if (tipo != con.tip(k) || clase != con.cla(k)) {
                const std::string antes = doc.tipos().resumen(con.tip(k), con.cla(k), true);
                if (::pregunta(m_hwnd, LEN("Cambiar tipo o clase"),
                             formatea("%s\n(%s > %s)",
                                      LEN("Al cambiar de tipo o clase se eliminarán las "
                                          "propiedades o extensiones actuales\n¿Desea realizar el "
                                          "cambio de tipo o clase?"),
                                      antes.c_str(), doc.tipos().resumen(tipo, clase, true)),
                             "#PAC", "#PCA", nullptr, nullptr, "cubrel/mencon.htm") != 0)
                    return 0;
            }
            const char* actual = con.texto_clave1(k);
            if (!actual || codigo != actual)
                res = cambia_codigo(doc, k, codigo.c_str());
            if (res == 0 && (tipo != con.tip(k) || clase != con.cla(k)))
                res = con.cambia_tipo_clase(k, tipo, clase);
        } else if (e.columna == 1104) {
            Clis ides{4};
            (void)ides.agrega(&k);
            const int crea = inilee_entero("nue", "pideconf", 0) != 0 ? 1 : 3;
            if (const int x = elige_concepto_codigo(*this, texto, 0, ides, crea, nullptr, false, nullptr))
                return x == 1 ? 0 : muestra_error(x);
            const std::int32_t nuevo = ides.numero() ? *ides.elemento<std::int32_t>(0) : 0;
            if (nuevo <= 0 || nuevo == k)
                return 0;
            res = doc.tabla("rcc")->graba_campo_ide(rel, r.modo == Creferencias::HIJOS ? "com" : "des",
                                                  Cdato::Cdato_entero(nuevo));
        } else if (e.columna == 1105) {
            std::int32_t u = 0;
            // Empty text clears the unit by writing 0. An unknown code shows an error and writes
            // nothing.
            if (*texto) {
                const ado::Valor p[] = {ado::Valor::texto(texto)};
                u = entero_sql(doc, "select ide from rot where cod=?", p);
                if (u <= 0)
                    return dialogo_error("%s (%s)", LEN("No existe"), texto), 0;
            }
            res = con.graba_campo_ide(k, "uni", Cdato::Cdato_entero(u));
        } else if (e.columna == 1106 || e.columna == 1107 || e.columna == 1108) {
            res = graba_texto("con", k, e.columna == 1106 ? "res" : e.columna == 1107 ? "fec" : "pre",
                              texto);
        } else if (rel > 0 && (e.columna == 1215 || e.columna == 1216 || e.columna == 1218 ||
                               e.columna == 1221)) {
            const char* f = e.columna == 1215   ? "fac"
                            : e.columna == 1216 ? "can"
                            : e.columna == 1218 ? "_can"
                                                : "_canf";
            res = graba_texto("rcc", rel, f, texto);
        } else if (rel > 0 && e.columna == 1226) {
            // atoi turns non-numeric text into 0, which is stored like any other value. Marks
            // outside 0..7 are ignored.
            const int m = std::atoi(texto);
            if (m < 0 || m > 7)
                return 0;
            res = graba_texto("rcc", rel, "mrc", texto);
        } else {
            return 0;
        }
        // A failed write is shown, and a successful one refreshes at level 2.
        if (res != 0)
            return muestra_error(res);
        actualiza(2);
        return 0;
    }
    // The empty new row: a code or a summary names the concept(s) it will hold, found or
    // created by the code-entry search with the concept of the nearest row above as context.
    if ((e.columna == 1104 || e.columna == 1106) && *texto) {
        Clis ides{4};
        // The search context is the concept of the nearest row above that has one. At the top of
        // the list no context is given.
        for (std::int32_t i = fila - 1; i >= 0; --i)
            if (const std::int32_t p = r.concepto(i); p > 0) {
                (void)ides.agrega(&p);
                break;
            }
        const int crea = inilee_entero("nue", "pideconf", 0) != 0 ? 2 : 3;
        // Ids above the largest one before the search are new. If that maximum is 500 and the
        // search returns 498 and 501, only 501 is added to m_nuevos and gets the marker in its
        // code cell.
        const std::int32_t ultimo = entero_sql(doc, "select max(ide) from con");
        const int x = elige_concepto_codigo(*this, texto, e.columna == 1104 ? 0 : 1, ides, crea,
                                            nullptr, false, nullptr);
        if (x != 0)
            return x == 1 ? 0 : muestra_error(x);
        for (int i = 0; i < ides.numero(); ++i) {
            const std::int32_t nuevo = *ides.elemento<std::int32_t>(i);
            // The first concept fills the empty row, and each further concept gets a row inserted
            // right below the previous one.
            if (i > 0) {
                const std::int32_t cero = 0;
                (void)r.entradas.inserta(fila + i, 1, &cero);
            }
            if (const int w = r.pon(nuevo, fila + i))
                return muestra_error(w);
            if (nuevo > ultimo)
                m_nuevos.push_back(nuevo);
        }
        actualiza(3);
        // The function returns -1 when the entry added more than one row, and 0 otherwise.
        return ides.numero() > 1 ? -1 : 0;
    }
    return 0;
}
