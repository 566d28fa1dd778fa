/*
 * Implements the script chart object and the factory and member registration for report objects.
 * Script calls arrive at `invoca` as numeric ids taken from the member table. Each id checks its
 * arguments and then sets one part of the `Cgrafico` held in `grafico`: type, flags, labels,
 * background, y-axis maximum, categories or a new series. Calls build that chart state step by
 * step until `dibuja` passes it to `dibuja_grafico`. `crea_objeto_informe` builds the chart object
 * itself and hands every other id to `crea_objeto_grafico`.
 */
#include "framework/script/informes/impobj.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/script/graficos/basvek.h"

namespace
{

// Each name maps to the id that `invoca` switches on, so a new member needs both an entry here and
// a case there; ids 6 and 15 to 19 have no entry.
constexpr Cbas::Miembro MIEMBROS_GRF[] = {
    {"esdib", ID_ESDIB}, {"tipo", 0},        {"encolor", 1},    {"rotval", 2},
    {"leyenda", 3},     {"guiashor", 4},    {"guiasver", 5},   {"espacio", 7},
    {"acero", 8},       {"rotejetam", 9},   {"rotuloG", 10},   {"rotuloX", 11},
    {"rotuloY", 12},    {"colorfondo", 13}, {"ejeymax", 14},   {"categorias", 20},
    {"serie", 21},      {"libera", 100},
};


// Only the integer variant types are accepted, and all of them are read through `i4()`; reals,
// strings and other types return false, and callers then answer DISP_E_BADPARAMCOUNT.
bool entero_v(const Variant& v, int32_t& x)
{
    switch (v.tipo()) {
    case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_UI1: case VT_UI2: case VT_UI4:
    case VT_UI8: case VT_INT: case VT_UINT:
        x = v.i4();
        return true;
    default:
        return false;
    }
}

// Integer types are tried first and widened; VT_R4 and VT_R8 are read as they are, so 2.5 stays
// 2.5 while a string fails.
bool numero_v(const Variant& v, double& x)
{
    int32_t i;
    if (entero_v(v, i)) {
        x = i;
        return true;
    }
    if (v.tipo() == VT_R8 || v.tipo() == VT_R4) {
        x = v.tipo() == VT_R8 ? v.r8() : v.r4();
        return true;
    }
    return false;
}

} // namespace

// Reads at most six leading hexadecimal digits, uppercase only, and stops at the first other
// character; `n` ends as the count read, and a null `t` gives n = 0 and black.
COLORREF color_fondo_grafico(const char* t)
{
    int digitos[6];
    int n = 0;
    for (; t && n < 6; ++n) {
        char c = t[n];
        if (c >= '0' && c <= '9')
            digitos[n] = c - '0';
        else if (c >= 'A' && c <= 'F')
            digitos[n] = c - 'A' + 10;
        else
            break;
    }
    int canal[3] = {0, 0, 0};
    // A missing pair repeats the previous channel. "ABC" gives n = 3: channel 0 = 0xAB = 171,
    // channel 1 has only digit C = 12, and channel 2 copies 12.
    for (int k = 0; k < 3; ++k) {
        int a = 2 * k, b = 2 * k + 1;
        if (a >= n)
            canal[k] = k > 0 ? canal[k - 1] : 0;
        else if (b >= n)
            canal[k] = digitos[a];
        else
            canal[k] = digitos[a] * 16 + digitos[b];
    }
    // Channel 0 goes in the low byte, which COLORREF uses for red, so "FF0000" gives 255.
    return static_cast<COLORREF>(canal[0] + canal[1] * 256 + canal[2] * 65536);
}

std::span<const Cbas::Miembro> basGRF::miembros() const
{
    return MIEMBROS_GRF;
}

int32_t basGRF::id_de_nombre(std::string_view nombre, int32_t& id)
{
    return busca_miembro(MIEMBROS_GRF, nombre, id) == S_OK ? S_OK : DISP_E_UNKNOWNNAME;
}

int32_t basGRF::invoca(int32_t id, uint16_t, const Parametros& p, Variant* r, Excepcion*)
{
    // Once the owning script has terminated, every member fails before its arguments are looked
    // at.
    if (dueno_terminado())
        return E_FAIL;
    size_t n = p.numero();
    Cgrafico& g = grafico;
    int32_t a = 0, b = 0;
    double x = 0;
    // Takes exactly one integer argument; a wrong count and a wrong type both give
    // DISP_E_BADPARAMCOUNT.
    auto uno = [&](int32_t& campo) {
        if (n != 1 || !entero_v(p.arg(0), a))
            return DISP_E_BADPARAMCOUNT;
        campo = a;
        return S_OK;
    };
    // Takes one or two integers; the second field changes only when a second argument is given.
    auto par = [&](int32_t& c1, int32_t& c2) {
        if (n < 1 || n > 2 || !entero_v(p.arg(0), a) || (n == 2 && !entero_v(p.arg(1), b)))
            return DISP_E_BADPARAMCOUNT;
        c1 = a;
        if (n == 2)
            c2 = b;
        return S_OK;
    };
    // A wrong count or a non-string argument is silently ignored with S_OK; the text is cut to its
    // first 255 bytes.
    auto rotulo = [&](std::string& campo) {
        if (n == 1 && p.arg(0).tipo() == VT_BSTR)
            campo = p.arg(0).texto().substr(0, 255);
        return S_OK;
    };
    switch (id) {
    // Id 999 takes no arguments and only writes 1 into the result.
    case 999:
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        if (r)
            r->pon_i4(1);
        return S_OK;
    case 0:
        return uno(g.tipo);
    case 1:
        return uno(g.encolor);
    case 2:
        return par(g.rotval, g.rotval_puntos);
    case 3:
        return par(g.leyenda, g.leyenda_puntos);
    case 4:
        return uno(g.guiashor);
    case 5:
        return uno(g.guiasver);
    case 7:
        if (n != 1 || !numero_v(p.arg(0), x))
            return DISP_E_BADPARAMCOUNT;
        // Limits the spacing to the range of a float, so 1e40 becomes 3.4028235e38.
        g.pon_espacio(std::clamp(x, -3.4028235e38, 3.4028235e38));
        return S_OK;
    case 8:
        return uno(g.incluye_cero);
    case 9:
        return uno(g.rotejetam);
    case 10:
        return rotulo(g.rotuloG);
    case 11:
        return rotulo(g.rotuloX);
    case 12:
        return rotulo(g.rotuloY);
    case 13:
        // Any other argument leaves the background unchanged and still returns S_OK.
        if (n == 1 && p.arg(0).tipo() == VT_BSTR)
            g.colorfondo = color_fondo_grafico(p.arg(0).texto().c_str());
        return S_OK;
    case 14:
        if (n != 1 || !numero_v(p.arg(0), x))
            return DISP_E_BADPARAMCOUNT;
        g.ejeymax = redondea_imp(x);
        return S_OK;
    // Both lists are converted before anything changes, so a bad second list leaves the categories
    // as they were; the first list then replaces `categorias`, and the second is appended to
    // `categorias2`.
    case 20: {
        if (n < 1 || n > 2)
            return DISP_E_BADPARAMCOUNT;
        Clistex t1, t2;
        if (script_a_textos(p.arg(0), t1) != 0 || (n == 2 && script_a_textos(p.arg(1), t2) != 0))
            return DISP_E_BADPARAMCOUNT;
        g.categorias.clear();
        for (int i = 0; i < t1.numero(); ++i)
            g.categorias.emplace_back(t1.texto(i));
        for (int i = 0; i < t2.numero(); ++i)
            g.categorias2.emplace_back(t2.texto(i));
        return S_OK;
    }
    case 21: {
        Cserie s;
        const Variant* arreglo = nullptr;
        // Accepted forms are (values), (name, values) and (name, values, color); the name and
        // color must be strings.
        if (n == 1)
            arreglo = &p.arg(0);
        else if ((n == 2 || n == 3) && p.arg(0).tipo() == VT_BSTR &&
                 (n == 2 || p.arg(2).tipo() == VT_BSTR)) {
            s.nombre = p.arg(0).texto().substr(0, 255);
            arreglo = &p.arg(1);
            if (n == 3)
                s.color = p.arg(2).texto().substr(0, 255);
        } else
            return DISP_E_BADPARAMCOUNT;
        // Elements are the size of a double, so each element read below is one value.
        Clis valores(static_cast<int>(sizeof(double)));
        int st = script_a_reales(*arreglo, valores);
        // A negative status interrupts the whole script with SCRIPT_FALLO; a positive one only
        // rejects the argument.
        if (st < 0)
            return dueno() ? dueno()->interrumpe(SCRIPT_FALLO) : E_FAIL;
        if (st != 0)
            return DISP_E_BADPARAMCOUNT;
        for (int i = 0; i < valores.numero(); ++i)
            s.valores.push_back(*static_cast<double*>(valores.elemento(i)));
        g.series.push_back(std::move(s));
        return S_OK;
    }
    case 100:
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        // The member with id 100 takes no arguments.
        g.libera();
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

int basGRF::dibuja(Cdibdc& dc, const Crec& r)
{
    return dibuja_grafico(grafico, dc, r);
}

Despacho* crea_objeto_informe(Cscript& host, int32_t id)
{
    // The nothrow new makes an allocation failure return null instead of throwing.
    if (id == 10600)
        return new (std::nothrow) basGRF(&host);
    return crea_objeto_grafico(&host, id);
}

void registra_miembros_informe()
{
    // The chart table and the graphics tables are registered first, then the report-table names
    // that scripts use on report objects.
    Cbas::registra_miembros(MIEMBROS_GRF);
    registra_miembros_graficos();
    static constexpr Cbas::Miembro TAB[] = {
        {"campo", IMP_CAMPO}, {"linea", IMP_LINEA},   {"pagina", IMP_PAGINA},
        {"tabla", IMP_TABLA}, {"global", IMP_GLOBAL}, {"subtabla", IMP_SUBTABLA},
        {"hor", IMP_HOR},     {"ver", IMP_VER},       {"pag", IMP_PAG},
        {"yy", IMP_YY},       {"xx", IMP_XX},         {"y1", IMP_Y1},
        {"y2", IMP_Y2},       {"x1", IMP_X1},         {"x2", IMP_X2},
        {"col", IMP_COL},     {"pagreal", IMP_PAGREAL}, {"cierra", IMP_CIERRA},
    };
    Cbas::registra_miembros(TAB);
}
