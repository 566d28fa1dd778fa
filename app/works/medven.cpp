/*
 * Cmedven is the model of a window that edits the measurement lines of one relation in a budget
 * document. medicion holds the lines being edited, proyecto holds the project lines read alongside
 * them in certification windows, and copia_deshacer is a snapshot taken at each load for deshace.
 * refresca saves any pending edits before it loads another relation. Edits mark the state through
 * estado, and guarda writes the lines, putting them in a rescue BC3 file if the write fails. copia
 * keeps a process-wide record so that a paste in the same process brings the lines back as they
 * were. traslada, certifica and crea_referencia move data between this window and a parallel
 * Cmedven or the project lines.
 */
#include "app/works/medven.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "app/works/intern/medtexto.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/core/redondeo.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/programa.h"
#include "platform/ado/Valor.h"

namespace
{

// Factors whose magnitude is below this are treated as zero by texto_total.
constexpr double CERO_MV = 0.00001;
constexpr char PUNTO_MV = static_cast<char>(0xB7);
// Heading line put before copied text; pega takes text that starts with it as the program's own
// clipboard.
constexpr const char* CABEZA_LISMED = "~M:lismed";

// The program's own clipboard record, kept in the process: the lines with their kinds.
struct Cregistro_lismed {
    // pega reuses lineas only while the clipboard text equals this, so copying anything else makes
    // the record stale.
    std::string texto; // the clipboard text it belongs to
    // lineas are the copied lines with their kinds, mascara is their column mask and origen is the
    // window that copied them.
    std::vector<gesmed::Clinmed> lineas;
    uint8_t mascara = MED_TODAS;
    const Cmedven* origen = nullptr;
};

// One record per process, created on first use; each copia overwrites it.
Cregistro_lismed& registro_lismed()
{
    static Cregistro_lismed r;
    return r;
}

// P, S and T lines, and in sin_valores_mv also G, R and r, show no values, and edita ignores their
// value columns.
bool suma_mv(char t)
{
    return t == 'P' || t == 'S' || t == 'T';
}

bool sin_valores_mv(char t)
{
    return suma_mv(t) || t == 'G' || t == 'R' || t == 'r';
}

// Looks up a code with rel as the query's only parameter; a null text gives an empty string.
std::string codigo_con_mv(Cpresupuesto& doc, const char* sql, int32_t rel)
{
    const ado::Valor p[] = {ado::Valor(static_cast<int>(rel))};
    const Cdato& d = consulta_valor(doc, sql, p);
    return d.texto() ? std::string(d.texto(), static_cast<size_t>(d.longitud())) : std::string();
}

// The file exists when arctipo reports a type above zero; the Csilencio stays in scope for the
// whole call.
bool existe_mv(const std::string& camino)
{
    Csilencio s;
    return arctipo(camino.c_str()) > 0;
}

} // namespace

// Indexes 0 to 7 pick an entry from the table and any other index gives 0. Index 7 is the color
// certifica puts on certified project lines.
uint32_t color_linea_med(int color)
{
    static const uint32_t COLORES[] = {0,        0xE0FFFF, 0xFFE0FF, 0xFFFFE0,
                                       0xE0E0FF, 0xFFE0E0, 0xE0FFE0, 0xE0E0E0};
    return color >= 0 && color <= 7 ? COLORES[color] : 0;
}

// The certification flag is fixed at construction and decides whether proyecto is read and which
// total is shown.
Cmedven::Cmedven(Cpresupuesto& d, bool c)
    : doc(d), certificacion(c), medicion(&d, -1), proyecto(&d, 0), copia_deshacer(&d, -1)
{
}

// Lines can be edited only when the document is open, in edit mode and the window is not visual. A
// certification window also needs a phase other than 0.
bool Cmedven::editable() const
{
    return doc.abierto && doc.modo_edicion != 0 && !visual &&
           (!certificacion || doc.fase_actual() != 0);
}

// cambio sets both flags, carga clears both, deshecho leaves the lines modified with nothing more
// to undo, and grabado clears only modificado.
void Cmedven::estado(Cestado_med e)
{
    switch (e) {
    case Cestado_med::cambio:
        modificado = deshacer = true;
        break;
    case Cestado_med::carga:
        modificado = deshacer = false;
        break;
    case Cestado_med::deshecho:
        modificado = true;
        deshacer = false;
        break;
    case Cestado_med::grabado:
        modificado = false;
        break;
    }
}

// Loading and saving.

int Cmedven::refresca(int32_t nueva)
{
    (void)guarda();
    // Pending edits of the previous relation are saved before switching, and that result is
    // ignored. anota keeps the first nonzero error while the later steps still run: if lee fails
    // with -3 and calcula then returns -5, refresca returns -3.
    int r = 0;
    const auto anota = [&r](int e) {
        if (e != 0 && r == 0)
            r = e;
    };
    relacion = nueva;
    medicion.limpia();
    proyecto.limpia();
    if (relacion > 0) {
        anota(medicion.lee(relacion));
        // An empty measurement gets all columns.
        if (medicion.lineas.empty())
            medicion.mascara = MED_TODAS;
        // Lines are expanded only in a window that cannot be edited, and only when expande is set.
        if (!editable() && expande)
            anota(medicion.expande(0));
        anota(medicion.calcula(0, true));
        // Certification windows also read the project lines of the same relation, replacing a zero
        // mask by MED_TODAS.
        if (certificacion) {
            anota(proyecto.lee(relacion, 1));
            if (proyecto.mascara == 0)
                proyecto.mascara = MED_TODAS;
            anota(proyecto.calcula(0, true));
        }
        // A new measurement takes its columns from the unit of the measured concept.
        if (medicion.lineas.empty() && editable()) {
            // des comes from the rcc row. If the unit cannot be read, the mask stays as it was set
            // above.
            const int32_t des =
                entero_sql(doc, "select des from rcc where ide=?",
                           std::vector<ado::Valor>{ado::Valor(static_cast<int>(relacion))});
            Cdato u;
            if (des > 0 && doc.conceptos().valor_calculado(des, "_uni", u) == 0)
                medicion.mascara = formato_unidad(u.texto() ? u.texto() : "");
        }
    }
    // A certification window in phase 0 ends up with no lines of its own, though proyecto stays
    // loaded.
    if (certificacion && doc.fase_actual() == 0)
        medicion.limpia();
    (void)copia_deshacer.copia(medicion);
    // The undo snapshot is taken after that clearing. The selections are reset because their
    // indexes belonged to the previous lines.
    ultima_editada = -1;
    seleccion.clear();
    seleccion_proyecto.clear();
    estado(Cestado_med::carga);
    return r;
}

int Cmedven::escribe_rescate()
{
    // Each failure gets a file of its own in the user's private folder.
    std::string carpeta = std::string(carpeta_privada()) + "/rescate";
    // If the folder cannot be created, -1 is returned, and guarda then clears rescate.
    if (dircrea(carpeta.c_str(), true) != 0)
        return -1;
    char fecha[32];
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // The name carries the time to the second, and the counter starts at 1 and rises until no file
    // has that name. Two failures in the same second therefore get _1 and _2.
    std::strftime(fecha, sizeof fecha, "%Y%m%d_%H%M%S", &tm);
    std::string camino;
    for (int n = 1;; ++n) {
        camino = carpeta + "/medicion_" + fecha + "_" + std::to_string(n) + ".bc3";
        if (!existe_mv(camino))
            break;
    }
    // The lines are exported from a copy, so medicion is left unchanged.
    gesmed c(&doc, -1);
    (void)c.copia(medicion);
    std::string texto;
    (void)c.exporta_bc3(texto, false);
    // rescate is set only when the whole file was written.
    if (arcgraba_bytes(camino.c_str(), texto.data(), static_cast<int64_t>(texto.size())) != 0)
        return -1;
    rescate = camino;
    return 0;
}

int Cmedven::guarda()
{
    // Returns 1, not 0, when there is nothing to write (visual window, no relation or no changes).
    // Callers such as traslada treat only negative results as failure.
    if (visual || relacion <= 0 || !modificado)
        return 1;
    // Any error from mantiene_referencias other than MED_CIRCULAR stops the save; MED_CIRCULAR
    // lets it go on.
    if (const int e = medicion.mantiene_referencias(relacion); e != 0 && e != MED_CIRCULAR)
        return e;
    // When falla_grabacion is set this save reports an error without calling graba. The flag is
    // cleared here, so only one save is affected.
    int e = falla_grabacion ? error_pon(LEN("Error al grabar")) : 0;
    falla_grabacion = false;
    if (e == 0)
        e = medicion.graba(relacion, true, false);
    if (e == 0) {
        estado(Cestado_med::grabado);
        return 0;
    }
    // The edits stay in the window, still marked as modified, until a write succeeds.
    const std::string error = ultimo_error;
    {
        // The error text was copied first so the failed save's message survives the rescue. The
        // rescue runs silenced, and a failed rescue clears rescate.
        Csilencio s;
        if (escribe_rescate() != 0)
            rescate.clear();
    }
    // When a rescue file was written, the message also gives its path.
    if (rescate.empty())
        error_pon(error.c_str());
    else
        error_mensaje("%s\n(%s %s)", error.c_str(), LEN("Grabado en"), rescate.c_str());
    return -1;
}

// Cells.

std::string Cmedven::texto_celda(bool de_proyecto, int fila, int columna) const
{
    // Column 1 is the kind letter, 2 the text, 3 to 6 the values and 7 the partial. Rows out of
    // range and other columns give empty text.
    const gesmed& m = de_proyecto ? proyecto : medicion;
    if (fila < 0 || fila >= static_cast<int>(m.lineas.size()))
        return {};
    const gesmed::Clinmed& l = m.lineas[static_cast<size_t>(fila)];
    const Cajustes& a = doc.ajustes();
    if (columna == 1)
        return l.tipo ? std::string(1, l.tipo) : std::string();
    // Header lines ('C') show header texts from cabecera in columns 2 to 6 instead of text and
    // values.
    if (l.tipo == 'C' && columna >= 2 && columna <= 6) {
        std::string t;
        return cabecera(l, columna - 2, t) ? t : std::string();
    }
    if (columna == 2) {
        std::string t;
        // Lines of another phase are prefixed with their phase number.
        if (l.fase != 0)
            t = formatea("[%s %d] ", LEN("FASE"), l.fase);
        // Reference lines show the codes of the relation that lee_referencia reads from the text,
        // followed by the pattern when there is one.
        if (l.tipo == 'R' || l.tipo == 'r') {
            std::string patron;
            const int32_t r = lee_referencia(l.texto, &patron);
            t += formatea("%s \xB7 %s",
                          codigo_con_mv(doc,
                                        "select cod from con where ide=(select com from rcc "
                                        "where ide=?)",
                                        r)
                              .c_str(),
                          codigo_con_mv(doc,
                                        "select cod from con where ide=(select des from rcc "
                                        "where ide=?)",
                                        r)
                              .c_str());
            if (!patron.empty())
                t += " \xB7 " + patron;
            return t;
        }
        return t + l.texto;
    }
    if (columna >= 3 && columna <= 6) {
        const int j = columna - 3;
        // A value is hidden when the kind has no values, its mask bit is off or it is zero; column
        // 4 uses bit 1. Column 3 uses decdn decimals and the others use decd.
        if (sin_valores_mv(l.tipo) || !(m.mascara & (1 << j)) || l.valor[j] == 0)
            return {};
        return real_texto_miles(l.valor[j], j == 0 ? a.decdn : a.decd);
    }
    if (columna == 7)
        return real_texto_miles(l.parcial, a.decs);
    return {};
}

uint32_t Cmedven::fondo_fila(bool de_proyecto, int fila) const
{
    const gesmed& m = de_proyecto ? proyecto : medicion;
    if (fila < 0 || fila >= static_cast<int>(m.lineas.size()))
        return 0;
    return color_linea_med(m.lineas[static_cast<size_t>(fila)].color);
}

bool Cmedven::gris_fila(bool de_proyecto, int fila) const
{
    // Only lines of a certification window's own measurement are grayed, and only when their phase
    // differs from the current one.
    if (de_proyecto || !certificacion || fila < 0 ||
        fila >= static_cast<int>(medicion.lineas.size()))
        return false;
    return medicion.lineas[static_cast<size_t>(fila)].fase != fase();
}

std::string Cmedven::texto_total() const
{
    if (relacion <= 0)
        return {};
    const Cajustes& a = doc.ajustes();
    // A certification window shows the project total.
    const gesmed& m = certificacion ? proyecto : medicion;
    // With no factor the total alone is shown, or nothing when it is 0. Otherwise the text is
    // "factor × total = product", and the product is computed from the rounded factor and total,
    // not from the raw values.
    if (std::fabs(m.factor) < CERO_MV)
        return m.total == 0 ? std::string() : std::string(real_texto_miles(m.total, a.decs));
    const double f = redondea(m.factor, a.decdfs), t = redondea(m.total, a.decs);
    const std::string sf = real_texto_miles(m.factor, a.decdfs);
    const std::string st = real_texto_miles(m.total, a.decs);
    const std::string sp = real_texto_miles(f * t, a.decs);
    return formatea("%s \xD7 %s = %s", sf.c_str(), st.c_str(), sp.c_str());
}

// Edits.

int Cmedven::recalcula_desde(int fila, int modo)
{
    // A nonzero modo is passed to calcula as true.
    estado(Cestado_med::cambio);
    return medicion.calcula(fila, modo != 0);
}

int Cmedven::inserta(int fila)
{
    if (!editable())
        return error_pon(LEN("No se puede editar"));
    estado(Cestado_med::cambio);
    // A new line belongs to the current phase, and a negative fila appends it at the end.
    gesmed::Clinmed l;
    l.fase = fase();
    (void)medicion.inserta(l, fila < 0 ? static_cast<int>(medicion.lineas.size()) : fila, true);
    return medicion.calcula(0, true);
}

int Cmedven::elimina(int fila)
{
    if (!editable())
        return error_pon(LEN("No se puede editar"));
    if (fila < 0 || fila >= static_cast<int>(medicion.lineas.size()))
        return 0;
    // The line is cleared and recalculated from its row before it is removed, using mode 1 if it
    // was an expression ('E'). A full recalculation follows.
    gesmed::Clinmed& l = medicion.lineas[static_cast<size_t>(fila)];
    const bool expresion = l.tipo == 'E';
    l.limpia();
    (void)recalcula_desde(fila, expresion ? 1 : 0);
    (void)medicion.elimina(fila);
    return medicion.calcula(0, true);
}

int Cmedven::edita(int fila, int columna, const std::string& texto)
{
    if (!editable())
        return error_pon(LEN("No se puede editar"));
    // Editing past the end pads with empty lines of the current phase: fila 5 with 3 lines adds
    // rows 3, 4 and 5.
    while (fila >= static_cast<int>(medicion.lineas.size())) {
        gesmed::Clinmed n;
        n.fase = fase();
        medicion.lineas.push_back(n);
    }
    if (fila < 0)
        return 0;
    gesmed::Clinmed& l = medicion.lineas[static_cast<size_t>(fila)];
    // For header lines, columns 2 to 6 set header texts.
    if (l.tipo == 'C' && columna >= 2 && columna <= 6) {
        pon_cabecera(l, columna - 2, texto);
        estado(Cestado_med::cambio);
        return 0;
    }
    if (columna == 2) {
        // The text of reference lines cannot be edited here.
        if (l.tipo == 'R' || l.tipo == 'r')
            return 0;
        std::string t = texto;
        // For 'G' lines, control characters become spaces, runs of spaces collapse and leading
        // spaces go: "  a\t\tb " becomes "a b ", and the trim below leaves "a b".
        if (l.tipo == 'G') {
            std::string c;
            for (char ch : t) {
                const char x = static_cast<unsigned char>(ch) < 32 ? ' ' : ch;
                if (x != ' ' || (!c.empty() && c.back() != ' '))
                    c += x;
            }
            t = c;
        }
        while (!t.empty() && t.back() == ' ')
            t.pop_back();
        l.texto = t;
        // Expressions recalculate in mode 1; other text changes only mark the window as changed.
        if (l.tipo == 'E')
            return recalcula_desde(fila, 1);
        estado(Cestado_med::cambio);
        return 0;
    }
    // Values can be set only in columns 3 to 6 of kinds that hold values.
    if (columna < 3 || columna > 6 || sin_valores_mv(l.tipo))
        return 0;
    const int j = columna - 3;
    std::string t = texto;
    // Text made only of spaces becomes empty here, because find_first_not_of returns npos.
    t.erase(0, t.find_first_not_of(' '));
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    // A catalog word with one match takes that match. With several, elige_catalogo chooses, or the
    // first match if it is unset. No match or an out-of-range choice leaves the cell as it was and
    // returns 0. Lines other than expressions also get the catalog code written into their text.
    if (es_palabra_catalogo(t)) {
        std::vector<Centrada_medcat> cat;
        if (lee_medcat(cat) != 0)
            return -1;
        const std::vector<Centrada_medcat> c = coincidencias_medcat(cat, t);
        int elegida = c.size() == 1 ? 0 : -1;
        if (c.size() > 1)
            elegida = elige_catalogo ? elige_catalogo(c) : 0;
        if (elegida < 0 || elegida >= static_cast<int>(c.size()))
            return 0;
        l.valor[j] = c[static_cast<size_t>(elegida)].valor();
        if (l.tipo != 'E')
            l.texto = pon_etiqueta_catalogo(l.texto, j, c[static_cast<size_t>(elegida)].codigo());
    } else {
        l.valor[j] = texto_a_real(t.c_str());
    }
    // Remembered so that deja_fila can fill in this row.
    ultima_editada = fila;
    return recalcula_desde(fila, 0);
}

void Cmedven::deja_fila(int fila)
{
    // With repite on, leaving the edited row (not row 0) copies zero values from the previous row
    // when both rows have the same kind. Nothing is copied if the row sets one of columns 1 to 3
    // that the previous row leaves zero. For example, previous {2,3,0,0} and row {5,0,0,0} give
    // {5,3,0,0}, but a row {5,0,4,0} stays as it is.
    if (repite && fila == ultima_editada && fila > 0 &&
        fila < static_cast<int>(medicion.lineas.size())) {
        gesmed::Clinmed& l = medicion.lineas[static_cast<size_t>(fila)];
        const gesmed::Clinmed& a = medicion.lineas[static_cast<size_t>(fila - 1)];
        bool nueva = false;
        for (int j = 1; j < 4; ++j)
            nueva = nueva || (l.valor[j] != 0 && a.valor[j] == 0);
        if (l.tipo == a.tipo && !nueva) {
            for (int j = 0; j < 4; ++j)
                if (l.valor[j] == 0)
                    l.valor[j] = a.valor[j];
            (void)recalcula_desde(fila, 0);
        }
    }
    // Cleared in every case, so the fill only happens on the first exit after an edit.
    ultima_editada = -1;
}

// Commands.

int Cmedven::opera_seleccion(int modo)
{
    int e = 0;
    // Mode 0 deletes the selection, mode 1 moves it, and any other mode duplicates it.
    switch (modo) {
    case 0:
        e = medicion.elimina_seleccion(seleccion);
        break;
    case 1:
        e = medicion.mueve_seleccion(seleccion);
        break;
    default:
        e = medicion.duplica_seleccion(seleccion);
        break;
    }
    if (e != 0)
        return e;
    const int c = medicion.calcula(0, true);
    estado(Cestado_med::cambio);
    // After a delete the selection is cleared and refresca reloads the relation. Because refresca
    // saves first, the deletion is written, and refresca's result is returned instead of c.
    if (modo == 0) {
        seleccion.clear();
        return refresca(relacion);
    }
    return c;
}

std::vector<gesmed::Clinmed> Cmedven::seleccionadas(const gesmed& m,
                                                    const std::vector<int32_t>& sel) const
{
    // Out-of-range indexes are skipped, repeated indexes are copied each time, and an empty
    // selection gives all lines.
    std::vector<gesmed::Clinmed> r;
    for (const int32_t i : sel)
        if (i >= 0 && i < static_cast<int32_t>(m.lineas.size()))
            r.push_back(m.lineas[static_cast<size_t>(i)]);
    if (sel.empty())
        r = m.lineas;
    return r;
}

std::string Cmedven::copia()
{
    // The copy keeps medicion's other data but only the selected lines. The record stores those
    // lines and their mask with the heading plus a newline plus the BC3 text, which is also
    // returned.
    gesmed c(&doc, -1);
    (void)c.copia(medicion);
    c.lineas = seleccionadas(medicion, seleccion);
    std::string registro;
    gesmed e(&doc, -1);
    (void)e.copia(c);
    (void)e.exporta_bc3(registro, true);
    Cregistro_lismed& r = registro_lismed();
    r.lineas = c.lineas;
    r.mascara = c.mascara;
    r.origen = this;
    r.texto = std::string(CABEZA_LISMED) + "\n" + registro;
    return r.texto;
}

int Cmedven::fila_insercion() const
{
    // Lines go in at the last selected index, or at the end when nothing is selected.
    return seleccion.empty() ? static_cast<int>(medicion.lineas.size()) : seleccion.back();
}

int Cmedven::inserta_lineas(gesmed& destino, std::vector<gesmed::Clinmed> lineas, uint8_t mascara,
                            int fila)
{
    gesmed t(&doc, -1);
    t.mascara = mascara;
    t.lineas = std::move(lineas);
    // An empty destination takes the source's mask, and the lines are then converted to the
    // destination's mask. Every line gets this window's phase, even when the destination belongs
    // to another window. fila is limited to the range 0 to n, and a negative fila means the end.
    if (destino.lineas.empty() && destino.mascara != t.mascara)
        destino.mascara = t.mascara;
    t.cambia_formato(destino.mascara);
    for (gesmed::Clinmed& l : t.lineas)
        l.fase = fase();
    const int n = static_cast<int>(destino.lineas.size());
    if (fila < 0 || fila > n)
        fila = n;
    if (const int e = t.copia_en(destino, fila, true))
        return e;
    return destino.calcula(0, true);
}

int Cmedven::pega_texto(const std::string& texto)
{
    gesmed t(&doc, -1);
    // An import error is returned before anything changes.
    if (const int e = t.importa_bc3(texto, true))
        return e;
    const int fila = fila_insercion();
    const int e = inserta_lineas(medicion, std::move(t.lineas), t.mascara, fila);
    estado(Cestado_med::cambio);
    return e;
}

int Cmedven::pega(const std::string& portapapeles, int destino)
{
    if (!editable())
        return error_pon(LEN("No se puede editar"));
    // Foreign text longer than 2 characters is converted with texto_a_bc3 and pasted, while
    // shorter foreign text is ignored. A destino of 0 or more becomes the only selected row, so
    // fila_insercion uses it.
    const bool propio = portapapeles.rfind(CABEZA_LISMED, 0) == 0;
    if (portapapeles.size() > 2 && !propio) {
        std::string t = portapapeles;
        texto_a_bc3(t);
        seleccion.clear();
        if (destino >= 0)
            seleccion.push_back(destino);
        return pega_texto(t);
    }
    if (!propio)
        return 0;
    const Cregistro_lismed& r = registro_lismed();
    seleccion.clear();
    if (destino >= 0)
        seleccion.push_back(destino);
    // If the clipboard still holds the text of the last copy, the stored lines are used.
    if (r.texto == portapapeles) {
        // The lines as they were copied, kinds included.
        const int e = inserta_lineas(medicion, r.lineas, r.mascara, fila_insercion());
        estado(Cestado_med::cambio);
        return e;
    }
    // Copied by another process: the record after the heading.
    const size_t p = portapapeles.find('\n');
    // Without a newline after the heading, nothing is pasted.
    return p == std::string::npos ? 0 : pega_texto(portapapeles.substr(p + 1));
}

int Cmedven::arrastra(int destino)
{
    if (!editable())
        return error_pon(LEN("No se puede editar"));
    // The destination goes last in a copy of the selection passed to mueve_seleccion; seleccion
    // itself is not changed.
    std::vector<int32_t> s = seleccion;
    s.push_back(destino);
    if (const int e = medicion.mueve_seleccion(s))
        return e;
    estado(Cestado_med::cambio);
    return medicion.calcula(0, true);
}

int Cmedven::traslada(Cmedven* paralela)
{
    // The parallel window must be open, in edit mode and on a relation. The lines go in at its
    // insertion point and it is then saved, and a save result of 1 (nothing to write) counts as
    // success.
    if (!paralela)
        return error_pon(LEN("No está abierta la ventana paralela"));
    if (!paralela->doc.abierto)
        return error_pon(LEN("No está abierto el archivo paralelo"));
    if (!paralela->doc.modo_edicion)
        return error_pon(LEN("El archivo paralelo no está en edición"));
    if (paralela->relacion <= 0)
        return error_pon(LEN("No hay concepto seleccionado en la ventana paralela"));
    // The espera object stays alive until the function returns.
    Cespera_persona espera;
    if (const int e = inserta_lineas(paralela->medicion, seleccionadas(medicion, seleccion),
                                     medicion.mascara, paralela->fila_insercion()))
        return e;
    paralela->estado(Cestado_med::cambio);
    return paralela->guarda() < 0 ? -1 : 0;
}

int Cmedven::certifica()
{
    // The question is asked once if any selected project line already has color 7, and any answer
    // other than 0 stops with 0. The selected project lines, or all of them when none are
    // selected, are then inserted.
    if (doc.fase_actual() == 0)
        return error_pon(LEN("No se puede certificar en fase 0 (proyecto)\nEsta función solo "
                             "se puede ejecutar desde una fase de la obra"));
    if (!doc.modo_edicion)
        return error_pon(LEN("El archivo paralelo no está en edición"));
    for (const int32_t i : seleccion_proyecto)
        if (i >= 0 && i < static_cast<int32_t>(proyecto.lineas.size()) &&
            proyecto.lineas[static_cast<size_t>(i)].color == 7) {
            if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("Confirmación"),
                                  LEN("Alguna de las líneas seleccionadas (de proyecto) ya ha "
                                      "sido certificada\n¿Desea continuar de todos modos?")) != 0)
                return 0;
            break;
        }
    if (const int e = inserta_lineas(medicion, seleccionadas(proyecto, seleccion_proyecto),
                                     proyecto.mascara, fila_insercion()))
        return e;
    estado(Cestado_med::cambio);
    // Only after the lines went in are the project lines marked as certified.
    for (const int32_t i : seleccion_proyecto)
        if (i >= 0 && i < static_cast<int32_t>(proyecto.lineas.size())) {
            proyecto.lineas[static_cast<size_t>(i)].color = 7;
            proyecto.lineas[static_cast<size_t>(i)].fase = fase();
        }
    if (!seleccion_proyecto.empty())
        if (const int e = proyecto.graba(relacion))
            return e;
    return guarda() < 0 ? -1 : 0;
}

int Cmedven::crea_referencia(Cmedven* paralela, const std::string& patron_tecleado, int fila)
{
    (void)guarda();
    // This window was saved first. The other window must be in the same phase and the same
    // document or file, and must hold a different relation.
    if (!paralela)
        return error_mensaje("%s: %s", LEN("En paralelo"), LEN("No encontrado"));
    if (paralela->doc.fase_actual() != doc.fase_actual())
        return error_pon(LEN("No se pueden hacer referencias entre distintas fases"));
    if (&paralela->doc != &doc && paralela->doc.archivo != doc.archivo)
        return error_pon(LEN("La referencias deben ser del mismo archivo"));
    if (paralela->relacion <= 0)
        return error_mensaje("%s: %s", LEN("En paralelo"), LEN("No hay medición abierta"));
    if (paralela->relacion == relacion)
        return error_pon(LEN("No se pueden hacer referencias a si misma"));
    // Spaces are removed from the pattern, so " A 1" becomes "A1". A reference with the same
    // pattern to the same relation is rejected.
    std::string patron;
    for (char c : patron_tecleado)
        if (c != ' ')
            patron += c;
    if (busca_referencia(medicion, patron, 'R', paralela->relacion))
        return error_pon(LEN("No se pueden hacer referencias idénticas"));
    (void)paralela->guarda();
    // The other window is saved first so its figures include its edits. The quantity is its whole
    // total, or the group sum for the pattern.
    const double q =
        patron.empty() ? paralela->medicion.total : paralela->medicion.suma_grupo(patron.c_str());
    gesmed::Clinmed l;
    l.fase = fase();
    pon_referencia(l, q, 'R', paralela->relacion, patron);
    const int n = static_cast<int>(medicion.lineas.size());
    // fila is limited to the range 0 to n, and a negative fila appends the line.
    if (fila < 0 || fila > n)
        fila = n;
    (void)medicion.inserta(l, fila, true);
    (void)recalcula_desde(fila, 0);
    if (guarda() < 0)
        return -1;
    // The other end now holds the back-reference.
    (void)paralela->medicion.lee(paralela->relacion);
    (void)paralela->medicion.calcula(0, true);
    // The other window's lines are read again and recalculated, and its modified flag is cleared
    // because they now match what was stored.
    paralela->modificado = false;
    return 0;
}

int Cmedven::pon_tipo(int fila, char tipo)
{
    if (!editable())
        return error_pon(LEN("No se puede editar"));
    if (fila < 0)
        return error_pon(LEN("No hay suficientes elementos seleccionados"));
    // A row past the end counts as kind 0. Setting kind 0 there changes nothing, and any other
    // kind appends one line instead of padding: fila 7 with 3 lines sets the kind of the new row
    // 3.
    const char actual = fila < static_cast<int>(medicion.lineas.size())
                            ? medicion.lineas[static_cast<size_t>(fila)].tipo
                            : 0;
    if (actual == tipo)
        return 0;
    if (fila >= static_cast<int>(medicion.lineas.size())) {
        gesmed::Clinmed n;
        n.fase = fase();
        medicion.lineas.push_back(n);
        fila = static_cast<int>(medicion.lineas.size()) - 1;
    }
    medicion.lineas[static_cast<size_t>(fila)].tipo = tipo;
    // Changing to or from an expression recalculates in mode 1.
    return recalcula_desde(fila, actual == 'E' || tipo == 'E' ? 1 : 0);
}

int Cmedven::aplica_formato(uint8_t mascara)
{
    // Applying the current mask changes nothing and leaves the state as it was.
    if (mascara == medicion.mascara)
        return 0;
    medicion.cambia_formato(mascara);
    estado(Cestado_med::cambio);
    return medicion.calcula(0, true);
}

void Cmedven::pon_color(int color)
{
    for (const int32_t i : seleccion)
        if (i >= 0 && i < static_cast<int32_t>(medicion.lineas.size()))
            medicion.lineas[static_cast<size_t>(i)].color = static_cast<char>(color);
    // The window is marked as changed even when nothing is selected.
    estado(Cestado_med::cambio);
}

int Cmedven::alterna_columna(int columna)
{
    // Columns 0 to 3 map to mask bits 1<<columna. The question is asked only when lines exist and
    // the bit is on, that is when a column is being removed. The XOR toggles the bit: mask 0b0101
    // with column 2 becomes 0b0001.
    if (!editable() || columna < 0 || columna > 3)
        return error_pon(LEN("No se puede editar"));
    const uint8_t bit = static_cast<uint8_t>(1 << columna);
    if (!medicion.lineas.empty() && (medicion.mascara & bit) &&
        persona().mensaje(Ctipo_mensaje::pregunta, LEN("Cambio de formato"),
                          LEN("El cambio de formato solicitado\npuede implicar pérdida de "
                              "información.\n¿Está seguro que quiere cambiarlo?")) != 0)
        return 0;
    medicion.mascara ^= bit;
    estado(Cestado_med::cambio);
    return medicion.calcula(0, true);
}

int Cmedven::deshace()
{
    // Any answer other than 0 cancels. Otherwise the snapshot from the last load comes back.
    if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("Deshacer cambios"),
                          LEN("Deshace todos los cambios desde la creación de la ventana\nla "
                              "aceptación supone la perdida de los cambios realizados.\n¿Quiere "
                              "deshacer los cambios?")) != 0)
        return 0;
    (void)medicion.copia(copia_deshacer);
    estado(Cestado_med::deshecho);
    return medicion.calcula(0, true);
}

int Cmedven::pon_factor(double factor)
{
    // refresca saves the new factor, since the window is now modified, and reloads; its result is
    // returned.
    medicion.factor = factor;
    (void)medicion.calcula(0, true);
    estado(Cestado_med::cambio);
    return refresca(relacion);
}

int Cmedven::exporta(const std::string& archivo) const
{
    // The selected lines, or all of them, are recalculated on the copy before export, and the
    // result of arcgraba_bytes is returned.
    gesmed c(&doc, -1);
    (void)c.copia(medicion);
    c.lineas = seleccionadas(medicion, seleccion);
    (void)c.calcula(0, true);
    std::string t;
    (void)c.exporta_bc3(t, true);
    return arcgraba_bytes(archivo.c_str(), t.data(), static_cast<int64_t>(t.size()));
}

int Cmedven::importa(std::string archivo)
{
    // ".bc3" is added only when the last path part has no dot: "obra.v/medida" becomes
    // "obra.v/medida.bc3", while "medida.txt" is kept as it is.
    const size_t barra = archivo.find_last_of("/\\");
    if (archivo.find('.', barra == std::string::npos ? 0 : barra + 1) == std::string::npos)
        archivo += ".bc3";
    Clis b(1);
    if (arclee_nombre(archivo.c_str(), b) != 0)
        return -1;
    // The length comes from numero(), a null text gives an empty string, and the lines go in at
    // the insertion point.
    return pega_texto(std::string(b.texto() ? b.texto() : "", static_cast<size_t>(b.numero())));
}
