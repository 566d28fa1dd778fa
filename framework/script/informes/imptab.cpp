// Report tables: columns, cells, rows, nesting, rules and the width split.
#include <algorithm>
#include <cstring>

#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/graphics/texto.h"
#include "framework/script/informes/imp.h"
#include "framework/script/informes/imprtf.h"

namespace
{

// Names map to the ids handled in `invoca`; "y" is listed here but not in the report table that
// `registra_miembros_informe` registers.
constexpr Cbas::Miembro MIEMBROS_TAB[] = {
    {"campo", IMP_CAMPO},   {"linea", IMP_LINEA},     {"pagina", IMP_PAGINA},
    {"tabla", IMP_TABLA},   {"global", IMP_GLOBAL},   {"subtabla", IMP_SUBTABLA},
    {"hor", IMP_HOR},       {"ver", IMP_VER},         {"pag", IMP_PAG},
    {"yy", IMP_YY},         {"xx", IMP_XX},           {"y1", IMP_Y1},
    {"y2", IMP_Y2},         {"x1", IMP_X1},           {"x2", IMP_X2},
    {"y", IMP_Y},           {"col", IMP_COL},         {"pagreal", IMP_PAGREAL},
    {"cierra", IMP_CIERRA},
};

bool es_texto(const Variant& v)
{
    return v.tipo() == VT_BSTR;
}

bool es_numero(const Variant& v)
{
    switch (v.tipo()) {
    case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_UI1: case VT_UI2: case VT_UI4:
    case VT_UI8: case VT_INT: case VT_UINT: case VT_R4: case VT_R8:
        return true;
    default:
        return false;
    }
}

bool es_entero(const Variant& v)
{
    return es_numero(v) && v.tipo() != VT_R4 && v.tipo() != VT_R8;
}

// A failed conversion gives 0 instead of an error, so callers check the type first with
// `es_numero` or `es_entero`.
double real_de(const Variant& v)
{
    Variant d;
    if (cambia_tipo(d, v, VT_R8) != S_OK)
        return 0;
    return d.r8();
}

int32_t entero_de(const Variant& v)
{
    Variant d;
    if (cambia_tipo(d, v, VT_I4) != S_OK)
        return 0;
    return d.i4();
}


// Number of lines of a text (line feeds + 1).
int lineas_de(const std::string& t)
{
    return 1 + static_cast<int>(std::count(t.begin(), t.end(), '\n'));
}

} // namespace

// Level 0 is the outermost table: only there does closing a row with flag 0 also advance the
// device line.
impTAB::impTAB(Cimp* d, int n) : Cbas("impTAB", d ? d->dueno() : nullptr), dispositivo(d), nivel(n)
{
}

impTAB::~impTAB()
{
    // Frees the rows, the pending row and the columns.
    limpia();
}

std::span<const Cbas::Miembro> impTAB::miembros() const
{
    return MIEMBROS_TAB;
}

int32_t impTAB::id_de_nombre(std::string_view nombre, int32_t& id)
{
    int32_t r = busca_miembro(MIEMBROS_TAB, nombre, id);
    return r == S_OK ? S_OK : DISP_E_UNKNOWNNAME;
}

void impTAB::limpia_filas()
{
    // Drops both the closed rows and the row still being filled by `campo`.
    filas.clear();
    pendiente.reset();
}

void impTAB::limpia()
{
    limpia_filas();
    columnas.clear();
}

// Widths of 0 or more are fixed, and negatives are weights that share what is left of `ancho`; an
// unset width counts as weight -1.
void impTAB::reparte_anchos()
{
    int64_t fijo = 0, pesos = 0;
    int proporcionales = 0;
    for (Cimpformato& c : columnas) {
        if (c.v[FANCHO] == FMT_NADA)
            c.v[FANCHO] = -1;
        if (c.v[FANCHO] >= 0)
            fijo += c.v[FANCHO];
        else {
            pesos += c.v[FANCHO];
            ++proporcionales;
        }
    }
    if (proporcionales == 0)
        return;
    // Each proportional column is given the rounded running share minus what was already handed
    // out, so rounding never loses units. Example: ancho 100, fixed 40, weights -1 and -2 give 60
    // to share, then 20 and 40.
    int64_t resto = ancho - fijo;
    int64_t tomado = 0, dado = 0;
    int vistas = 0;
    for (Cimpformato& c : columnas) {
        if (c.v[FANCHO] >= 0)
            continue;
        ++vistas;
        // The last proportional column takes the exact remainder.
        if (vistas == proporcionales) {
            c.v[FANCHO] = static_cast<int32_t>(resto - dado);
            break;
        }
        tomado += c.v[FANCHO];
        int32_t hasta = redondea_imp(static_cast<double>(resto) * static_cast<double>(tomado) /
                                     static_cast<double>(pesos));
        c.v[FANCHO] = static_cast<int32_t>(hasta - dado);
        dado = hasta;
    }
}

// Parses space-separated column formats, each token cut to 255 bytes, and returns -1 at the first
// unreadable one. The shared format is applied next, then the device defaults, and only then are
// the widths split.
int impTAB::tabla(const char* cols, const char* comun)
{
    columnas.clear();
    const char* p = cols ? cols : "";
    while (*p) {
        while (*p == ' ')
            ++p;
        if (!*p)
            break;
        const char* fin = p;
        while (*fin && *fin != ' ')
            ++fin;
        std::string token(p, static_cast<size_t>(std::min<long>(fin - p, 255)));
        Cimpformato f;
        if (f.lee(token.c_str(), dispositivo->escala) != 0)
            return -1;
        columnas.push_back(f);
        p = fin;
    }
    if (comun && *comun) {
        Cimpformato c;
        if (c.lee(comun, dispositivo->escala) != 0)
            return -1;
        for (Cimpformato& f : columnas)
            f.hereda(c);
    }
    for (Cimpformato& f : columnas)
        f.hereda(dispositivo->defecto);
    reparte_anchos();
    return 0;
}

// Appends a cell to the pending row and creates the row if needed; a bad format returns -1 before
// the cell is added.
int impTAB::campo(const Cdato* valor, Despacho* grafico, const char* formato)
{
    if (!pendiente)
        pendiente = std::make_unique<Cimpfila>();
    auto c = std::make_unique<Cimpcelda>();
    if (formato && c->f.lee(formato, dispositivo->escala) != 0)
        return -1;
    if (valor)
        c->valor.copia(*valor);
    if (grafico) {
        // The cell holds its own reference to the graphic object, so the object outlives the
        // script's handle to it.
        grafico->agrega_ref();
        c->grafico = grafico;
        c->dibujable = como_dibujable(grafico);
    }
    pendiente->celdas.push_back(std::move(c));
    return 0;
}

// Closes the pending row: reads its format, lets the cells inherit it, matches the cells to the
// columns and moves the row into `filas`.
int impTAB::linea(const char* formato, int bandera)
{
    if (!pendiente)
        pendiente = std::make_unique<Cimpfila>();
    Cimpfila& fila = *pendiente;
    if (formato && *formato) {
        if (fila.f.lee(formato, dispositivo->escala) != 0)
            return -1;
    }
    for (auto& c : fila.celdas)
        c->f.hereda(fila.f);
    // A table without columns gets one per cell, each with an unset width, so `reparte_anchos`
    // splits the width evenly.
    if (columnas.empty() && !fila.celdas.empty()) {
        for (size_t i = 0; i < fila.celdas.size(); ++i) {
            Cimpformato f = dispositivo->defecto;
            f.v[FANCHO] = FMT_NADA;
            columnas.push_back(f);
        }
        reparte_anchos();
    }
    size_t k = 0, n = columnas.size();
    for (size_t i = 0; i < fila.celdas.size(); ++i) {
        // Cells beyond the last column are dropped.
        if (k >= n) {
            fila.celdas.resize(i);
            break;
        }
        Cimpcelda& c = *fila.celdas[i];
        c.f.hereda_final(columnas[k]);
        // A cell spans at least one column, and its width is the sum of the spanned widths,
        // wrapping around; with widths 20, 30, 50 a two-column span starting at column 2 gets 50 +
        // 20 = 70.
        int tramo = std::max(1, c.f.v[FTRAMO]);
        int32_t w = 0;
        for (int t = 0; t < tramo; ++t)
            w += columnas[(k + static_cast<size_t>(t)) % n].v[FANCHO];
        c.f.v[FANCHO] = w;
        k += static_cast<size_t>(tramo);
    }
    fila.f.hereda_final(dispositivo->defecto);
    fila.f.v[FANCHO] = ancho;
    filas.push_back(std::move(pendiente));
    // Only the outermost table with flag 0 prints through the device; `reglas` passes 1 to close
    // its row without that.
    if (nivel == 0 && bandera == 0)
        return dispositivo->linea();
    return 0;
}

// Adds a cell holding a nested table, sized to fit inside it, and returns that table, or null on a
// bad format.
impTAB* impTAB::subtabla(const char* cols, const char* comun, const char* formato_celda)
{
    if (!pendiente)
        pendiente = std::make_unique<Cimpfila>();
    auto c = std::make_unique<Cimpcelda>();
    if (formato_celda && c->f.lee(formato_celda, dispositivo->escala) != 0)
        return nullptr;
    Cimpcelda* nueva = c.get();
    pendiente->celdas.push_back(std::move(c));
    // The width that falls to the new cell, walking the cells against the columns.
    size_t k = 0, n = columnas.size();
    int32_t w = 0;
    // Walks every pending cell the same way as `linea`, so `w` ends as the width of the new last
    // cell; with no columns it stays 0.
    for (auto& celda : pendiente->celdas) {
        int tramo = celda->f.v[FTRAMO] == FMT_NADA ? 0 : celda->f.v[FTRAMO];
        w = 0;
        for (int t = 0; t < std::max(1, tramo) && n > 0; ++t)
            w += columnas[(k + static_cast<size_t>(t)) % n].v[FANCHO];
        k += static_cast<size_t>(std::max(1, tramo));
    }
    // Levels 0 and 1 both nest to 2, and the top int value falls back to 2 instead of overflowing.
    int nv = nivel >= 1 && nivel < 2147483647 ? nivel + 1 : 2;
    auto* t = new impTAB(dispositivo, nv);
    t->agrega_ref(); // the cell's
    // The nested table gets the cell width minus the cell's left spacing.
    t->ancho = w - nueva->f.h_izq();
    if (t->tabla(cols, comun) != 0) {
        // On a bad column list, the cell's reference is released and the cell removed, so the
        // pending row is unchanged.
        t->libera();
        pendiente->celdas.pop_back();
        return nullptr;
    }
    nueva->tabla = t;
    return t;
}

int impTAB::reglas(int tipo, std::vector<int32_t> posiciones, const char* formato)
{
    // A row already pending is closed first, as a normal line, so the rule row stays separate from
    // it.
    if (pendiente && linea(nullptr, 0) != 0)
        return -1;
    pendiente = std::make_unique<Cimpfila>();
    pendiente->tipo = tipo;
    pendiente->posiciones = std::move(posiciones);
    // Flag 1 keeps the rule row from advancing the device line; `invoca` uses type 1 for
    // horizontal and 2 for vertical rules.
    return linea(formato, 1);
}

int impTAB::mide_celda(Cimpcelda& c)
{
    Cimpformato& f = c.f;
    bool grafico = c.dibujable != nullptr;
    // Unset alignments default by content: graphics get 1 both ways, text gets horizontal 0, and
    // other values get 2.
    if (f.v[FAH] < 0)
        f.v[FAH] = grafico ? 1 : (c.valor.tipo() == DATO_TEXTO ? 0 : 2);
    if (f.v[FAV] < 0)
        f.v[FAV] = grafico ? 1 : 0;
    // A nested table is measured first; a cell with no fixed height takes the table's height plus
    // its own vertical spacing.
    if (c.tabla) {
        if (c.tabla->mide() != 0)
            return -1;
        if (f.v[FALTO] == 0)
            f.v[FALTO] = c.tabla->alto + f.h_ver();
    }
    // A negative height is a limit for graphics: -40 keeps 40 as the maximum and leaves the height
    // to be measured.
    if (f.v[FALTO] < 0) {
        c.alto_maximo = -f.v[FALTO];
        f.v[FALTO] = 0;
    }
    c.alto = f.v[FALTO];
    // Nothing is measured for a zero width, a fixed height, or an empty cell without a graphic.
    if (f.v[FANCHO] == 0 || f.v[FALTO] != 0 || (c.valor.tipo() == DATO_VACIO && !grafico))
        return 0;
    int tipo = dispositivo->tipo;
    // Text and HTML output count lines instead of measuring, and a graphic counts as one line.
    if (tipo == IMP_TXT || tipo == IMP_HTM) {
        c.alto = grafico ? 1 : lineas_de(c.texto_plano());
        return 0;
    }
    Cdibdc* dc = dispositivo->contexto();
    if (!dc || !dc->hdc)
        return 0;
    int32_t hh = f.h_izq(), hv = f.h_ver();
    int32_t ancho = f.v[FANCHO] - hh;
    int32_t alto = 0;
    if (grafico) {
        alto = c.dibujable->alto_para_ancho(*dc, ancho);
        if (c.alto_maximo > 0)
            alto = std::min(alto, c.alto_maximo - hv);
    } else if (f.v[FANGULO] != 0) {
        int interlinea = dispositivo->selecciona_fuente(f, *dc);
        alto = lineas_de(c.texto()) * interlinea;
    } else if (c.es_rtf()) {
        // A cell already cut into a slice keeps the slice's height; otherwise the height runs from
        // `rtf_desde` to the end.
        alto = c.rtf_hasta >= 0 ? c.rtf_hasta - c.rtf_desde
                               : alto_rtf(c.valor.texto(), ancho, *dc, c.rtf_desde);
    } else {
        int interlinea = dispositivo->selecciona_fuente(f, *dc);
        std::string t = c.texto();
        Clis salida(1);
        int lineas = 0;
        // The wrapped text replaces the cell value, so drawing uses these breaks; trailing zero
        // bytes from the output buffer are stripped first.
        if (parte_texto(dc->hdc, f.v[FPARTE] & 0xFF, t.c_str(), ancho, salida, nullptr, &lineas,
                        nullptr, 0) != 0)
            return -1;
        std::string partido(salida.texto(), static_cast<size_t>(salida.numero()));
        while (!partido.empty() && partido.back() == 0)
            partido.pop_back();
        c.valor.pon_texto(partido.c_str());
        alto = std::max(1, lineas) * interlinea;
    }
    // Vertical spacing is added to the content height of every measured kind.
    c.alto = alto + hv;
    return 0;
}

int impTAB::mide_fila(Cimpfila& fila)
{
    if (fila.f.v[FANCHO] == FMT_NADA)
        fila.f.v[FANCHO] = 0;
    if (fila.f.v[FALTO] == FMT_NADA)
        fila.f.v[FALTO] = 0;
    // Rows of zero width and horizontal-rule rows keep their given height without measuring cells.
    if (fila.f.v[FANCHO] == 0 || fila.tipo == 1) {
        fila.alto = fila.f.v[FALTO];
        return 0;
    }
    int32_t contenido = 0;
    for (auto& c : fila.celdas) {
        if (mide_celda(*c) != 0)
            return -1;
        contenido = std::max(contenido, c->alto);
    }
    if (fila.f.v[FRAYA_ANCHO] > 0)
        contenido += 2 * fila.f.v[FRAYA_ANCHO];
    // A row with its own Y position takes no room in the flow.
    if (fila.f.v[FY] != FMT_NADA)
        fila.alto = 0;
    else
        fila.alto = fila.f.v[FALTO] == 0 ? contenido : fila.f.v[FALTO];
    // Nested tables are stretched to the row height minus cell spacing, and a successful stretch
    // makes the cell as tall as the row.
    int32_t objetivo = std::max(contenido, fila.f.v[FALTO]);
    for (auto& c : fila.celdas)
        if (c->tabla && c->tabla->estira(objetivo - c->f.h_ver()) == 0)
            c->alto = objetivo;
    return 0;
}

// The last row marked to stretch takes the height the other rows leave, but only grows. Rows 20,
// 30 (stretch) and 10 with h = 100 leave 70 for the stretched row; without such a row, 1 is
// returned and nothing changes.
int impTAB::estira(int32_t h)
{
    Cimpfila* ultima = nullptr;
    int32_t fijos = 0;
    for (auto& f : filas) {
        if (f->f.v[FESTIRA] > 0)
            ultima = f.get();
        else
            fijos += f->alto;
    }
    if (!ultima)
        return 1;
    for (auto& f : filas)
        if (f->f.v[FESTIRA] > 0 && f.get() != ultima)
            fijos += f->alto;
    int32_t resto = h - fijos;
    if (resto > ultima->alto)
        ultima->alto = resto;
    for (auto& c : ultima->celdas) {
        c->alto = ultima->alto;
        if (c->tabla)
            c->tabla->estira(ultima->alto - c->f.h_ver());
    }
    alto = std::max(alto, h);
    return 0;
}

int impTAB::mide()
{
    // Sums the row heights and stops with -1 at the first row that fails.
    alto = 0;
    for (auto& f : filas) {
        if (mide_fila(*f) != 0)
            return -1;
        alto += f->alto;
    }
    return 0;
}

int impTAB::imprime(int x, int yy)
{
    // Rows are printed top-down from `yy`; only after all succeed are they discarded, so on
    // failure they remain.
    for (auto& f : filas) {
        if (dispositivo->imprime_fila(x, yy, *f, *this) != 0)
            return -1;
        yy += f->alto;
    }
    filas.clear();
    return 0;
}

int32_t impTAB::alto_pendiente()
{
    int32_t h = 0;
    for (auto& f : filas) {
        // Rows not yet given a width get the device's printable width so they can be measured;
        // rows that fail to measure add nothing.
        if (f->f.v[FANCHO] <= 0)
            f->f.v[FANCHO] = dispositivo->x2 - dispositivo->x1;
        if (mide_fila(*f) == 0)
            h += f->alto;
    }
    return h;
}

int32_t impTAB::invoca(int32_t id, uint16_t, const Parametros& p, Variant* r, Excepcion*)
{
    Cimp& d = *dispositivo;
    Cscript* host = dueno();
    // After the script has begun to exit, every member fails without touching the table.
    if (host && host->estado() == SCRIPT_SALIR_CODIGO)
        return E_FAIL;
    size_t n = p.numero();
    // Failures of table operations interrupt the script; argument errors only return
    // DISP_E_BADPARAMCOUNT.
    auto falla = [&]() -> int32_t { return host ? host->interrumpe(SCRIPT_FALLO) : E_FAIL; };
    auto mm = [&](double v) {
        if (r)
            r->pon_r8(v);
        return S_OK;
    };
    switch (id) {
    case IMP_CAMPO: {
        // Forms: () adds an empty cell, and (value) or (value, format) add a filled one; an object
        // value must be drawable.
        if (n == 0)
            return campo(nullptr, nullptr, nullptr) == 0 ? S_OK : falla();
        if (n > 2 || (n == 2 && !es_texto(p.arg(1))))
            return DISP_E_BADPARAMCOUNT;
        const Variant& v = p.arg(0);
        std::string fmt = n == 2 ? p.arg(1).texto() : std::string();
        const char* f = n == 2 ? fmt.c_str() : nullptr;
        if (v.tipo() == VT_DISPATCH) {
            if (!como_dibujable(v.despacho()))
                return DISP_E_BADPARAMCOUNT;
            return campo(nullptr, v.despacho(), f) == 0 ? S_OK : falla();
        }
        Cdato dato;
        if (v.tipo() != VT_EMPTY && v.tipo() != VT_NULL)
            dato.de_variante(v);
        return campo(&dato, nullptr, f) == 0 ? S_OK : falla();
    }
    case IMP_LINEA: {
        std::string fmt;
        int bandera = 0;
        // Forms: (), (format), (integer flag), or (format, integer or boolean flag).
        if (n == 1 && es_texto(p.arg(0)))
            fmt = p.arg(0).texto();
        else if (n == 1 && es_entero(p.arg(0)))
            bandera = entero_de(p.arg(0));
        else if (n == 2 && es_texto(p.arg(0)) &&
                 (es_entero(p.arg(1)) || p.arg(1).tipo() == VT_BOOL)) {
            fmt = p.arg(0).texto();
            bandera = p.arg(1).tipo() == VT_BOOL ? (p.arg(1).logico() ? 1 : 0)
                                                 : entero_de(p.arg(1));
        } else if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        return linea(fmt.empty() ? nullptr : fmt.c_str(), bandera) == 0 ? S_OK : falla();
    }
    case IMP_PAGINA: {
        if (n > 1 || (n == 1 && !es_numero(p.arg(0))))
            return DISP_E_BADPARAMCOUNT;
        int arg = n == 1 ? entero_de(p.arg(0)) : 0;
        // The current line is closed first; a nonzero argument ends the open page, and none or
        // zero moves on to the next column.
        if (d.linea() != 0)
            return falla();
        if (arg != 0) {
            if (d.pagina_abierta && d.pagtermina(2) != 0)
                return falla();
            return S_OK;
        }
        return d.siguiente_columna() == 0 ? S_OK : falla();
    }
    case IMP_TABLA: {
        if (n > 2 || (n >= 1 && !es_texto(p.arg(0))) || (n == 2 && !es_texto(p.arg(1))))
            return DISP_E_BADPARAMCOUNT;
        std::string a = n >= 1 ? p.arg(0).texto() : "", b = n == 2 ? p.arg(1).texto() : "";
        return tabla(a.c_str(), n == 2 ? b.c_str() : nullptr) == 0 ? S_OK : falla();
    }
    case IMP_GLOBAL: {
        if (n != 1 || !es_texto(p.arg(0)))
            return DISP_E_BADPARAMCOUNT;
        return d.defecto.lee(p.arg(0).texto().c_str(), d.escala) == 0 ? S_OK : falla();
    }
    case IMP_SUBTABLA: {
        // Up to three strings: columns, shared format and cell format; the nested table is
        // returned to the script.
        if (n > 3)
            return DISP_E_BADPARAMCOUNT;
        std::string t[3];
        for (size_t i = 0; i < n; ++i) {
            if (!es_texto(p.arg(i)))
                return DISP_E_BADPARAMCOUNT;
            t[i] = p.arg(i).texto();
        }
        impTAB* s = subtabla(t[0].c_str(), n >= 2 ? t[1].c_str() : nullptr,
                             n >= 3 ? t[2].c_str() : nullptr);
        if (!s)
            return falla();
        if (r)
            r->pon_despacho(s);
        return S_OK;
    }
    case IMP_HOR:
    case IMP_VER: {
        std::vector<int32_t> pos;
        std::string fmt;
        auto escala = [&](const Variant& v) {
            return redondea_imp(static_cast<double>(entero_de(v)) * d.escala);
        };
        // The special vertical forms turn a column list into positions: (x, columns[, format])
        // gives x, -1, then the widths; (x, y, columns[, format]) gives x, y, then the widths.
        if (id == IMP_VER && (n == 2 || n == 3) && es_texto(p.arg(1)) && es_numero(p.arg(0)) &&
            (n == 2 || es_texto(p.arg(2)))) {
            pos.push_back(escala(p.arg(0)));
            pos.push_back(-1);
            Cimpformato c;
            // A temporary table at level 9 with this table's width splits the columns without
            // printing anything.
            impTAB tmp(&d, 9);
            tmp.ancho = ancho;
            if (tmp.tabla(p.arg(1).texto().c_str(), nullptr) != 0)
                return falla();
            for (auto& col : tmp.columnas)
                pos.push_back(col.v[FANCHO]);
            if (n == 3)
                fmt = p.arg(2).texto();
        } else if (id == IMP_VER && (n == 3 || n == 4) && es_texto(p.arg(2)) &&
                   es_numero(p.arg(0)) && es_numero(p.arg(1)) && (n == 3 || es_texto(p.arg(3)))) {
            pos.push_back(escala(p.arg(0)));
            pos.push_back(escala(p.arg(1)));
            impTAB tmp(&d, 9);
            tmp.ancho = ancho;
            if (tmp.tabla(p.arg(2).texto().c_str(), nullptr) != 0)
                return falla();
            for (auto& col : tmp.columnas)
                pos.push_back(col.v[FANCHO]);
            if (n == 4)
                fmt = p.arg(3).texto();
        } else {
            // Otherwise every argument is a number scaled to device units (with scale 10, 2.5
            // gives 25), and only the last one may be a format string.
            for (size_t i = 0; i < n; ++i) {
                const Variant& v = p.arg(i);
                if (es_numero(v))
                    pos.push_back(redondea_imp(real_de(v) * d.escala));
                else if (es_texto(v) && i == n - 1)
                    fmt = v.texto();
                else
                    return DISP_E_BADPARAMCOUNT;
            }
        }
        return reglas(id == IMP_HOR ? 1 : 2, std::move(pos), fmt.empty() ? nullptr : fmt.c_str()) ==
                       0
                   ? S_OK
                   : falla();
    }
    case IMP_PAG:
        // The page number is 1-based and includes the `desplaza` offset; `pagreal` leaves the
        // offset out.
        if (r)
            r->pon_i4(d.desplaza + d.paginas + 1);
        return S_OK;
    case IMP_PAGREAL:
        if (r)
            r->pon_i4(d.paginas + 1);
        return S_OK;
    case IMP_COL:
        if (r)
            r->pon_i4(d.columna);
        return S_OK;
    case IMP_YY:
        // Lengths go back in script units (device units divided by scale); an RTF device reports
        // the float maximum as its vertical room.
        return mm(d.tipo == IMP_RTF ? 3.4028235e38 : (d.y2 - d.y) / d.escala);
    case IMP_Y2:
        return mm(d.tipo == IMP_RTF ? 3.4028235e38 : d.y2 / d.escala);
    case IMP_XX:
        return mm((d.x2 - d.x1) / d.escala);
    case IMP_Y1:
        return mm(d.y / d.escala);
    case IMP_X1:
        return mm(d.x1 / d.escala);
    case IMP_X2:
        return mm(d.x2 / d.escala);
    case IMP_Y: {
        // From section 2 on, the base is 0; tables other than the body add the height of their
        // rows not yet printed.
        int32_t base = d.seccion >= 2 ? 0 : d.y;
        if (this != &d.cuerpo)
            base += alto_pendiente();
        return mm(base / d.escala);
    }
    case IMP_CIERRA:
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        // Takes no arguments and closes the device.
        return d.cierra() == 0 ? S_OK : falla();
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}
