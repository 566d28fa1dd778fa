// The budget grid of the budget window: the values of the budget's columns (amounts, the
// percentage with its bar, the information letters), the edits of prices and quantities with
// their questions and the upward recalculation, the guards of row deletion, and the refresh of
// what the window shows around the grid.
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/budget/Ctabconpre.h"
#include "app/budget/fases_relacion.h"
#include "app/budget/recalculo.h"
#include "app/db/Cbasedatos.h"
#include "app/db/Creferencias.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "app/navigation/navegacion.h"
#include "app/windows/venPRE.h"
#include "app/works/fases.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/sys/regini.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/proceso.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"
#include "platform/ado/Valor.h"

namespace
{

// The two colours of the percentage bar for length L (0..50).
void colores_barra(double a, double t, double porcentaje, int l, QColor& c1, QColor& c2)
{
    // Chooses the colour pair by sign and size. When importe and total differ in sign the pair is
    // red-tinted; above 100 % it is green-tinted; otherwise it is blue-tinted. l darkens every
    // channel equally, so l in 0..50 keeps every component within 150..255. For example, l=50 in
    // the last branch gives (150,150,200) and (180,180,205).
    if ((a < 0) != (t < 0)) {
        c1 = QColor(250 - l, 200 - l, 200 - l);
        c2 = QColor(255 - l, 235 - l, 230 - l);
    } else if (porcentaje > 100) {
        c1 = QColor(200 - l, 250 - l, 200 - l);
        c2 = QColor(230 - l, 255 - l, 230 - l);
    } else {
        c1 = QColor(200 - l, 200 - l, 250 - l);
        c2 = QColor(230 - l, 230 - l, 255 - l);
    }
}

// True when the text contains the byte 0xD7, or an 'x', 'X' or '*'. evento_celda uses it to send a
// typed quantity such as "3x2" to the field fac rather than asking to drop the breakdown.
bool tiene_separador_factor(const char* t)
{
    return std::strstr(t, "\xD7") || std::strchr(t, 'x') || std::strchr(t, 'X') ||
           std::strchr(t, '*');
}

} // namespace

// Compares magnitudes, so signs are ignored: importe -25 and total 200 give razon 0.125 and a
// result of 12.5. Callers must keep total away from zero, as column 1225 does by returning first
// when |total| < 0.00001.
double porcentaje_fila(double importe, double total, double* razon)
{
    const double r = std::fabs(importe) / std::fabs(total);
    if (razon)
        *razon = r;
    return r * 100.0;
}

// Fills c.valor for the budget's own column keys: concept columns read con by k, and relation
// columns read rcc by rel. Some columns also paint colours, the measurement or the percentage bar.
// Any row or key not handled here goes to venDOC::valor_celda, and the return value is the read's
// result or 0.
int venPRE::valor_celda(Ccelda& c)
{
    Cpresupuesto& doc = proyecto();
    Creferencias& r = referencias();
    // A closed document, or a row outside referencias, is left entirely to the base class.
    if (!doc.abierto || c.fila < 0 || c.fila >= r.entradas.numero())
        return venDOC::valor_celda(c);
    // k is the row's concept; a row without one goes to the base. rel, the row's relation, may be
    // 0 or negative, and lee then reads nothing.
    const std::int32_t k = r.concepto(c.fila);
    if (k <= 0)
        return venDOC::valor_celda(c);
    const std::int32_t rel = r.ide(c.fila);
    Ccontab& con = doc.conceptos();
    Ctabla* rcc = doc.tabla("rcc");
    // The concept's colours: text colour for code, unit, summary and date; background.
    if (c.dc) {
        const ado::Valor p[] = {ado::Valor(k)};
        // The format text is queried for every painted cell. An empty or null format leaves both
        // colours as they are.
        Cdato& f = consulta_valor(doc, "select format from con where ide=?", p);
        if (f.texto() && *f.texto()) {
            std::string texto, fondo;
            lee_colores(f.texto(), texto, fondo);
            // An empty string or "0" means no colour. Any other string is read as hex after "#",
            // so "ff0000" gives red. An invalid string also gives false.
            const auto color = [](const std::string& s, QColor& q) {
                if (s.empty() || s == "0")
                    return false;
                q = QColor(QString::fromStdString("#" + s));
                return q.isValid();
            };
            QColor q;
            QPainter* p = c.dc->hdc ? c.dc->hdc->pintor() : nullptr;
            // Only columns 1104 to 1107 take the text colour, packed with red in the low byte: red
            // 0x12, green 0x34 and blue 0x56 give 0x563412.
            if (color(texto, q) && (c.clave == 1104 || c.clave == 1105 || c.clave == 1106 ||
                                    c.clave == 1107))
                c.color_texto = static_cast<std::uint32_t>(q.red() | q.green() << 8 | q.blue() << 16);
            // The background is painted in every column, inset one pixel at the top and one at the
            // bottom of the cell.
            if (p && color(fondo, q))
                p->fillRect(QRect(c.izq, c.sup + 1, c.der - c.izq, c.inf - c.sup - 2), q);
        }
    }
    // Returns 0 without touching c.valor when the table is null or the key is not positive, so
    // c.valor keeps whatever it held on entry.
    const auto lee = [&](Ctabla* t, std::int32_t clave, const char* campo) {
        if (!t || clave <= 0)
            return 0;
        return t->valor_campo(campo, clave, c.valor);
    };
    // 1101 and 1111 to 1114 read concept fields by k; 1201, 1219, 1223 and 1224 read relation
    // fields by rel.
    switch (c.clave) {
    case 1101:
        return lee(&con, k, "num");
    case 1111:
        return lee(&con, k, "_can");
    case 1112:
        return lee(&con, k, "_acu");
    case 1113:
        return lee(&con, k, "_impcan");
    case 1114:
        return lee(&con, k, "_impacu");
    case 1201:
        return lee(rcc, rel, "num");
    case 1219:
        return lee(rcc, rel, "_imp");
    case 1223:
        return lee(rcc, rel, "_imp2");
    case 1224:
        return lee(rcc, rel, "_can2f");
    case 1220:
        // Without automatic calculation the base class handles the price. Otherwise the relation's
        // _pref is read only under the condition on the next line, and the concept's _pref in
        // every other case.
        if (!doc.calculo_automatico())
            return venDOC::valor_celda(c);
        if (rel > 0 && c.dc && r.modo == 0)
            return lee(rcc, rel, "_pref");
        return lee(&con, k, "_pref");
    case 1221: {
        // The value comes from _canf. The painting below does not change the return value.
        const int e = lee(rcc, rel, "_canf");
        if (c.dc && rel > 0) {
            bool lineas = false;
            const std::int32_t fase = doc.fase_actual();
            // In phase 0 the condition is tested on the relation itself. In any other phase it is
            // tested on the fasrcc row for this relation and phase, and when no such row exists
            // lineas stays false.
            if (fase == 0) {
                lineas = consulta_condicion(doc, rel, "rcc.med.condato") != 0;
            } else {
                const ado::Valor p[] = {ado::Valor(rel), ado::Valor(fase)};
                const std::int32_t f =
                    entero_sql(doc, "select ide from fasrcc where rcc=? and fas=?", p);
                lineas = f > 0 && consulta_condicion(doc, f, "fasrcc.med.condato") != 0;
            }
            const char* t = c.valor.texto();
            // A null text becomes an empty string. The temporary std::string lives until the end
            // of the call, so its c_str stays valid for the whole of pinta_medicion.
            pinta_medicion(c.dc, Crec(c.izq, c.sup, c.der, c.inf), c.fila,
                           t ? std::string(t).c_str() : "", lineas);
        }
        return e;
    }
    case 1213: {
        // crea_menus reads the same key with default 0; this read defaults to 1, so an absent key
        // gives the letters.
        if (inilee_entero("estado", "version5", 1) == 0)
            return venDOC::valor_celda(c);
        static const struct {
            char letra;
            const char* condicion;
        } LETRAS[] = {{'t', "con.tex.condato"},   {'l', "tex.con.existe"},
                      {'v', "val.con.existe"},    {'g', "rcg.con.existe"},
                      {'k', "rct.con.existe"},    {'d', "rcc.com.existe"},
                      {'c', "rcc.des.existe1"},   {'C', "rcc.des.existe2"},
                      {'P', "conpar.ide.existe"}, {'p', "con.codpar.condato"}};
        std::string t;
        Csilencio s;
        // The letters follow the table order, and only a result of exactly 1 counts. If only the
        // first and sixth conditions give 1, the text is "td".
        for (const auto& l : LETRAS)
            if (consulta_condicion(doc, k, l.condicion) == 1)
                t += l.letra;
        (void)c.valor.pon_texto(t.c_str());
        return 0;
    }
    case 1225: {
        double total = 0, importe = 0;
        // In CONCEPTOS mode the total is the sum of _impcan over all rows. It is cached in r.valor
        // with r.bandera set, and actualiza clears bandera at level 3 or above. Rows of 100 and
        // 300 give a total of 400, so the row of 100 shows 25 %. In any other mode the total is
        // the owner's pre and the amount is the relation's _imp.
        if (r.modo == Creferencias::CONCEPTOS) {
            if (!r.bandera) {
                double suma = 0;
                for (int i = 0; i < r.entradas.numero(); ++i)
                    if (const std::int32_t x = r.concepto(i); x > 0)
                        suma += con.lee_campo(x, "_impcan").real();
                r.valor = suma;
                r.bandera = 1;
            }
            total = r.valor;
            importe = con.lee_campo(k, "_impcan").real();
        } else {
            total = r.dueno > 0 ? con.pre(r.dueno) : 0;
            importe = rel > 0 && rcc ? rcc->lee_campo(rel, "_imp").real() : 0;
        }
        // A near-zero total returns 0 with c.valor untouched. A near-zero amount goes to the base
        // class.
        if (std::fabs(total) < 0.00001)
            return 0;
        if (std::fabs(importe) < 0.00001)
            return venDOC::valor_celda(c);
        double razon = 0;
        const double porcentaje = porcentaje_fila(importe, total, &razon);
        (void)c.valor.pon_texto(formatea("%s %%", real_texto_miles(porcentaje, 1)));
        c.alineacion = 2;
        QPainter* p = c.dc && c.dc->hdc ? c.dc->hdc->pintor() : nullptr;
        if (p) {
            // save and restore bracket the pen and brush changes so they do not leak into later
            // cells.
            p->save();
            p->setPen(QPen(QColor(160, 160, 160), 1));
            p->setBrush(Qt::NoBrush);
            const QRect marco(c.izq + 2, c.sup + 2, c.der - c.izq - 4, c.inf - c.sup - 4);
            p->drawRect(marco);
            // The darkening grows with the ratio and is capped at 50, which keeps colores_barra in
            // range: razon 0.25 gives 12, and razon 3 gives 50.
            const int l = std::min(50, static_cast<int>(razon * 50));
            QColor c1, c2;
            colores_barra(importe, total, porcentaje, l, c1, c2);
            const int izq = marco.left() + 2, sup = marco.top() + 2, inf = marco.bottom() - 2;
            const int ancho = marco.right() - 2 - izq;
            // The bar spans razon of the inner width, capped at the frame's inner right edge. With
            // ancho 100 and razon 0.25, der is izq+24; with razon 2, der stops at the edge.
            const int der = std::min(marco.right() - 2, izq + static_cast<int>(razon * ancho) - 1);
            // A near-zero ratio gives der below izq, for example izq-1 at razon 0, so no bar is
            // drawn.
            if (der > izq && inf > sup) {
                QLinearGradient g(izq, 0, der, 0);
                g.setColorAt(0, c1);
                g.setColorAt(1, c2);
                p->fillRect(QRect(QPoint(izq, sup), QPoint(der, inf)), g);
            }
            p->restore();
        }
        return 0;
    }
    default:
        return venDOC::valor_celda(c);
    }
}

// Runs the write inside the scope of Cespera, which ends before any message is shown. A nonzero
// result is passed to muestra_error and that value is returned. On success exactly one
// actualiza(2) follows: in automatic mode either recalcula_pendiente refreshes or this method
// does, and in manual mode the relation's parent concept is recalculated first.
int venPRE::escribe_recalcula(std::int32_t rel, const std::function<int()>& escribe)
{
    Cpresupuesto& doc = proyecto();
    int e = 0;
    {
        Cespera espera;
        e = escribe();
    }
    if (e != 0)
        return muestra_error(e);
    if (doc.calculo_automatico()) {
        if (recalcula_pendiente(1) == 0)
            actualiza(2);
        return 0;
    }
    if (rel > 0) {
        const ado::Valor p[] = {ado::Valor(rel)};
        // The parent is the com of the relation. An error from recalcula_concepto is shown, but
        // the method still returns 0.
        const std::int32_t padre = entero_sql(doc, "select com from rcc where ide=?", p);
        if (padre > 0)
            (void)muestra_error(
                recalcula_concepto(static_cast<Ctabconpre&>(doc.conceptos()), padre, -1));
    }
    actualiza(2);
    return 0;
}

// Handles edits of the grid's own columns and the deletion event. Returns -1 when a question is
// answered with anything other than 0; otherwise it returns the result of the write or of the base
// class.
int venPRE::evento_celda(Ccambio_celda& e)
{
    Cpresupuesto& doc = proyecto();
    Creferencias& r = referencias();
    if (!doc.abierto)
        return 0;
    const std::int32_t k = r.concepto(e.fila), rel = r.ide(e.fila);
    // A null text is treated as empty.
    const char* texto = e.texto ? e.texto : "";
    Ccontab& con = doc.conceptos();
    switch (e.columna) {
    case 1101:
        if (k <= 0)
            return 0;
        return muestra_error(graba_texto("con", k, "num", texto));
    case 1201:
        if (rel <= 0)
            return 0;
        return muestra_error(graba_texto("rcc", rel, "num", texto));
    case 1220: {
        if (k <= 0)
            return 0;
        // A concept for which es_derivado is true is refused with a notice built from
        // ultimo_error, and nothing is written.
        if (es_derivado(con, k)) {
            (void)::avisa(m_hwnd, LEN("Derivado paramétrico"), ultimo_error);
            return 0;
        }
        // In PADRES mode the price always goes to the concept, because destino is 0. In the other
        // modes it goes to the relation when rel is positive.
        const std::int32_t destino = r.modo == Creferencias::PADRES ? 0 : rel;
        bool borra = false;
        // The question is asked only with no phases and no scope, and when the concept has
        // relations as com. A nonzero answer returns -1 with nothing changed.
        if (doc.num_fases() == 0 && doc.ambito_actual() == 0 &&
            consulta_condicion(doc, k, "rcc.com.existe") == 1) {
            if (::pregunta(m_hwnd, LEN("Existen descomposición"),
                         LEN("No se puede cambiar el precio de un concepto descompuesto,\n¿Quiere "
                             "eliminar la descomposición?"),
                         "#PS", "#PN") != 0)
                return -1;
            borra = true;
        }
        // The lambda captures by reference. It runs inside escribe_recalcula, before this case
        // returns, so t and borra are still alive when it does.
        const std::string t = texto;
        return escribe_recalcula(rel, [&]() {
            // The decomposition goes with the price in one transaction, through the relation
            // table: a failed write leaves both as they were.
            Ctransaccion tr(doc);
            if (const int x = tr.inicia())
                return x;
            if (borra) {
                Clis lineas{4};
                const ado::Valor p[] = {ado::Valor(k)};
                if (const int x = consulta_enteros("select ide from rcc where com=?", doc, lineas, p))
                    return x;
                Ctabla* rcc = doc.tabla("rcc");
                // Every relation whose com is k is deleted. The first failure returns before
                // confirma is reached.
                for (int i = 0; i < lineas.numero(); ++i)
                    if (const int x = rcc->elimina(*lineas.elemento<std::int32_t>(i), 1))
                        return x;
            }
            const int x = destino > 0 ? graba_texto("rcc", destino, "_pref", t.c_str())
                                      : graba_texto("con", k, "_pref", t.c_str());
            if (x != 0)
                return x;
            return tr.confirma();
        });
    }
    case 1221:
    case 1224: {
        if (rel <= 0)
            return 0;
        std::string t = texto;
        const char* campo = e.columna == 1221 ? "_canf" : "_can2f";
        Ctabla* rcc = doc.tabla("rcc");
        // "T" or "t" is replaced by the relation's can field, formatted with decm decimals, and is
        // then written like any typed value.
        if (t == "T" || t == "t") {
            const int dec = doc.ajustes().decm;
            t = real_texto_miles(rcc->lee_campo(rel, "can").real(), dec);
        }
        Cdato med;
        (void)rcc->valor_campo("_med", rel, med);
        // When a breakdown exists, a value in column 1221 that contains a factor sign is written
        // to fac and the breakdown is kept. In every other case the user is asked; a nonzero
        // answer returns -1, and otherwise med is cleared before the new total is written.
        if (med.real() != 0) {
            if (e.columna == 1221 && tiene_separador_factor(t.c_str())) {
                campo = "fac";
            } else {
                if (::pregunta(m_hwnd, LEN("Existe medición desglosada"),
                             LEN("Quiere eliminar la medición desglosada\npara introducir un "
                                 "valor total"),
                             "#PS", "#PN") != 0)
                    return -1;
                if (const int x = graba_texto("rcc", rel, "med", ""))
                    return muestra_error(x);
            }
        }
        // campo and t are captured by reference and used inside escribe_recalcula before this case
        // returns.
        return escribe_recalcula(rel, [&]() { return graba_texto("rcc", rel, campo, t.c_str()); });
    }
    case VCAM_ELIMINA: {
        // The rows come from the selection of grid 500, or from the event's row when nothing is
        // selected.
        std::vector<std::int32_t> posiciones;
        auto* g = dynamic_cast<venVCAM*>(busca_id(500));
        if (const Clis* s = g ? g->seleccion() : nullptr)
            for (int i = 0; i < s->numero(); ++i)
                posiciones.push_back(*s->elemento<std::int32_t>(i));
        if (posiciones.empty() && e.fila >= 0)
            posiciones.push_back(e.fila);
        // With phases, the first row that has data in other phases raises one question: the
        // relation check comes first, then the concept check. After a yes the loop stops, so at
        // most one phase question is asked however many rows are selected.
        if (doc.num_fases() > 0) {
            for (std::int32_t p : posiciones) {
                const std::int32_t l = r.ide(p), c = r.concepto(p);
                const char* titulo = nullptr;
                const char* pregunta_fases = nullptr;
                if (l > 0 && rcc_con_fases(doc, l) != 0) {
                    titulo = LEN("Eliminar relación en fases");
                    pregunta_fases = LEN(
                        "Al eliminar una relación se elimina en todas las fases.\nLa relación que "
                        "quiere eliminar tiene datos en otras fases,\nsi la elimina modificará los "
                        "presupuestos de esas fases.\n¿Está seguro que quiere eliminarla?");
                } else if (c > 0 && des_con_fases(doc, c) != 0) {
                    titulo = LEN("Eliminar concepto en fases");
                    pregunta_fases = LEN(
                        "Al eliminar un concepto se elimina en todas las fases.\nEl concepto que "
                        "quiere eliminar tiene datos en otras fases,\nsi lo elimina modificará los "
                        "presupuestos de esas fases.\n¿Está seguro que quiere eliminarla?");
                }
                if (titulo) {
                    if (::pregunta(m_hwnd, titulo, pregunta_fases, "#PS", "#PN") != 0)
                        return -1;
                    break;
                }
            }
        }
        // The measurement lines that the deletion takes with it ("med is not null": a
        // comparison with null is never true).
        std::vector<ado::Valor> ides;
        // One placeholder is added per positive relation: three relations give "?,?,?". dos
        // repeats the ids twice, in order, because the query uses the list twice.
        std::string marcas;
        for (std::int32_t p : posiciones)
            if (const std::int32_t l = r.ide(p); l > 0) {
                ides.emplace_back(l);
                marcas += marcas.empty() ? "?" : ",?";
            }
        if (!ides.empty()) {
            std::vector<ado::Valor> dos = ides;
            dos.insert(dos.end(), ides.begin(), ides.end());
            const std::string sql =
                "select (select count(*) from fasrcc where rcc in (" + marcas +
                ") and med is not null) + (select count(*) from rcc where ide in (" + marcas +
                ") and med is not null)";
            // n counts the measurement lines in fasrcc and in rcc. 0 asks nothing, 1 asks the
            // singular question, and more than 1 asks the plural one with the count.
            const std::int32_t n = entero_sql(doc, sql.c_str(), dos);
            if (n == 1) {
                if (::pregunta(m_hwnd, LEN("Existe medición desglosada"),
                             LEN("Al eliminar la relación, eliminará su medición desglosada.\nEstá "
                                 "seguro que quiere eliminarla"),
                             "#PS", "#PN") != 0)
                    return -1;
            } else if (n > 1) {
                if (::pregunta(m_hwnd, LEN("Existen mediciones desglosadas"),
                             formatea("%s\n(%s: %d)",
                                      LEN("Al eliminar las relaciones seleccionadas,\neliminará sus "
                                          "mediciones desglosadas.\nEstá seguro que quiere "
                                          "eliminarlas"),
                                      LEN("Nº de mediciones desglosadas"), n),
                             "#PS", "#PN") != 0)
                    return -1;
            }
        }
        // The base class performs the deletion, and any nonzero result becomes -1.
        return venDOC::evento_celda(e) != 0 ? -1 : 0;
    }
    default:
        (void)con;
        return venDOC::evento_celda(e);
    }
}

// Returns 0 when the document is closed or no queue is pending. Otherwise it runs recalcula, whose
// result is not checked, refreshes at level 2 and returns 1.
int venPRE::recalcula_pendiente(int bandera)
{
    Cpresupuesto& doc = proyecto();
    auto& con = static_cast<Ctabconpre&>(doc.conceptos());
    if (!doc.abierto || con.colas().empty())
        return 0;
    (void)recalcula(con, bandera);
    actualiza(2);
    return 1;
}

// A negative nivel is treated as its magnitude. Each level does more: 3 or above clears the cache
// of column 1225; any nonzero level notifies the four panels; above 3 the selectors are re-synced;
// above 2, in edit mode, the columns are marked; and 2 or above rebuilds the total, current and
// relation texts.
void venPRE::actualiza(int nivel)
{
    // The selectors mirrored by a refresh ask for one of their own: it is this one.
    if (m_en_refresco)
        return;
    Cpresupuesto& doc = proyecto();
    if (!doc.abierto) {
        // With the document closed, the phase, phase count and scope are reset to 0 before
        // anything reads them.
        doc.pon_fase_actual(0);
        doc.pon_num_fases(0);
        doc.pon_ambito_actual(0);
    }
    if (nivel < 0)
        nivel = -nivel;
    if (nivel >= 3)
        referencias().bandera = 0;
    // The base class refreshes first, and the panels are notified with 1111 afterwards.
    venDOC::actualiza(nivel);
    if (nivel != 0)
        for (Cpanel_pre p : {Cpanel_pre::MED, Cpanel_pre::CER, Cpanel_pre::AJU, Cpanel_pre::AMB})
            if (Cventana* v = panel_pre(p))
                (void)v->notifica(1111, 0);
    // Without a window handle the refresh stops here, before the selectors and texts.
    if (!m_hwnd)
        return;
    if (nivel > 3) {
        m_en_refresco = true;
        (void)selector_fase(0);
        (void)selector_ambito(0);
        // Cleared right after, so the guard covers only these two selector calls.
        m_en_refresco = false;
    }
    auto* g = dynamic_cast<venVCAM*>(busca_id(500));
    const bool edita = g && g->modo_edicion();
    // In edit mode, columns 1221 and 1224 are marked with 0 in CONCEPTOS mode and 1 otherwise.
    if (nivel > 2 && edita) {
        const bool lista = referencias().modo == Creferencias::CONCEPTOS;
        (void)vcam_marca_columna(500, 1221, lista ? 0 : 1);
        (void)vcam_marca_columna(500, 1224, lista ? 0 : 1);
    }
    if (nivel >= 2) {
        Ccontab& con = doc.conceptos();
        std::string total, actual, relacion;
        // abierto is the dueno of referencias, or 0 when the document is closed.
        const std::int32_t abierto = doc.abierto ? referencias().dueno : 0;
        if (doc.abierto)
            total = real_texto_miles(con.pre(1), doc.ajustes().deci);
        if (abierto > 0) {
            // When con.tip(abierto) is 2, the current amount uses decu decimals and the relation
            // text below is attempted; otherwise deci decimals are used.
            const bool unidad = con.tip(abierto) == 2;
            actual = real_texto_miles(con.pre(abierto),
                                      unidad ? doc.ajustes().decu : doc.ajustes().deci);
            if (unidad) {
                const std::string padre = camino_padre(camino());
                // Takes the last segment after the final backslash: "A\B\C" gives "C", and a path
                // with no backslash is used whole.
                const size_t b = padre.rfind('\\');
                const std::string ultimo = b == std::string::npos ? padre : padre.substr(b + 1);
                const std::int32_t p = ultimo.empty() ? 0 : con.busca(ultimo.c_str());
                if (p > 0 && con.tip(p) == 1 && con.cla(p) == 0) {
                    const ado::Valor v[] = {ado::Valor(p), ado::Valor(abierto)};
                    const std::int32_t l =
                        entero_sql(doc, "select ide from rcc where com=? and des=?", v);
                    if (l > 0) {
                        const double q = doc.tabla("rcc")->lee_campo(l, "_can").real();
                        const int deci = doc.ajustes().deci;
                        const double f = std::pow(10.0, deci);
                        // With deci 2 and pre 10.456, pr is 10.46. With coeci 5, a is round(10.46
                        // + 0.523) = 10.98. The text is then a, the byte 0xD7 and the quantity;
                        // with coeci 0 it is only the quantity followed by that sign. An empty
                        // text on either side leaves relacion empty.
                        const double pr = std::round(con.pre(abierto) * f) / f;
                        const double coeci = doc.ajustes().coeci;
                        const double a = std::round((pr + pr * coeci / 100.0) * f) / f;
                        const std::string tq =
                            q != 0 ? real_texto_miles(q, doc.ajustes().decm) : std::string();
                        const std::string ta = a != 0 ? real_texto_miles(a, deci) : std::string();
                        if (!tq.empty() && !ta.empty())
                            relacion = coeci == 0 ? formatea("%s \xD7", tq.c_str())
                                                  : formatea("%s \xD7 %s", ta.c_str(), tq.c_str());
                    }
                }
            }
        }
        Cmenu& barra = menu_doc(Cmenu_doc::barra);
        // Submenu 991 is rebuilt only when the total text has changed: it is removed first and
        // recreated if the text is not empty. It reuses the ids 8320 and 8203 from the
        // Herramientas and Proyecto menus, and is added in both modes.
        if (total != m_texto_total) {
            (void)barra.elimina(991, 0);
            m_texto_total = total;
            if (!total.empty())
                if (Cmenu* s = barra.submenu(991, total.c_str(), nullptr, 3)) {
                    (void)s->inserta(8320, LEN("Recalcular totales"), "¡¡06001616TEXTO", 3);
                    (void)s->inserta(8203, LEN("Ventana ajusta presupuesto"), "¡¡03021616BAR1", 3);
                }
        }
        (void)pon_texto_id(402, relacion.c_str());
        (void)pon_texto_id(403, actual.c_str());
        barra_camino();
        // h is 1 when the open concept's tip is above 1. The headers are retitled only when h
        // changes from the cached m_rotulo_rendimiento, and only when the grid has a header.
        const std::int32_t h = abierto > 0 && con.tip(abierto) > 1 ? 1 : 0;
        if (h != m_rotulo_rendimiento && g && g->m_cabecera) {
            m_rotulo_rendimiento = h;
            const auto titulo = [&](std::int32_t clave, const char* t) {
                const int j = g->indice_clave(clave);
                // The index is checked against the header count, so a key missing from the grid is
                // skipped.
                if (j >= 0 && j < g->m_cabecera->numero())
                    g->m_cabecera->m_titulos[static_cast<size_t>(j)] = t;
            };
            titulo(1221, h ? LEN("Rendimiento") : LEN("Medición"));
            titulo(1224, h ? LEN("R.Parcial") : LEN("M.Parcial"));
            g->repinta(1);
        }
    }
    // In edit mode, grid 500 is set to mode 0 when the project is locked at phase 0, or when the
    // phase falls within the locked range. With bloqueada 3, phase 2 switches the mode and phase 4
    // leaves it unchanged.
    if (edita) {
        const std::int32_t fase = doc.fase_actual();
        const std::int32_t bloqueada = doc.ultima_fase_bloqueada();
        if ((doc.bloqueo_proyecto() != 0 && fase == 0) ||
            (bloqueada > 0 && fase > 0 && fase <= bloqueada))
            (void)vcam_pon_modo(500, 0);
    }
}
