/*
 * Hours-minutes-seconds values and the script time object built on them. Chms keeps three fields
 * and an interval flag, and its changes end in normaliza. normaliza recomputes the fields from
 * their total in seconds, either wrapping a time of day into one day or giving an interval the
 * same sign on every field. basHOR holds one Chms and sets its starting value from the
 * constructor's arguments. Its invoca maps member ids to reads, setters, rounding and arithmetic;
 * sums and differences either change this object or return a new one.
 */
#include <cmath>
#include <cstdlib>
#include <string>

#include "framework/core/mem.h"
#include "framework/script/objetos.h"

// ---------------------------------------------------------------------------------------
// Hours, minutes, seconds

namespace
{
int64_t total(const Chms& v)
{
    // Computed in 64 bits so that a large field cannot overflow. Fields of mixed sign add up to
    // their net seconds.
    return int64_t{v.horas} * 3600 + int64_t{v.minutos} * 60 + v.segundos;
}

int64_t div_piso(int64_t a, int64_t b)
{
    int64_t q = a / b;
    // Rounds down instead of toward zero: -1 / 3600 gives -1, not 0.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
} // namespace

bool Chms::negativo() const
{
    // The sign is that of the first nonzero field, hours first. After normaliza, an interval has
    // the same sign on every field.
    if (horas != 0)
        return horas < 0;
    if (minutos != 0)
        return minutos < 0;
    return segundos < 0;
}

void Chms::normaliza()
{
    int64_t t = total(*this);
    if (intervalo) {
        int64_t a = t < 0 ? -t : t;
        int32_t signo = t < 0 ? -1 : 1;
        horas = static_cast<int32_t>(a / 3600) * signo;
        minutos = static_cast<int32_t>(a / 60 % 60) * signo;
        segundos = static_cast<int32_t>(a % 60) * signo;
        return;
    }
    // Flooring keeps the remainder in 0..3599. For example, t = -60 gives h = -1 and 59 minutes,
    // and the wrap below turns it into 23:59:00.
    int64_t h = div_piso(t, 3600);
    int64_t resto = t - h * 3600;
    minutos = static_cast<int32_t>(resto / 60);
    segundos = static_cast<int32_t>(resto % 60);
    // Exactly 24:00:00 may stay. But t = 86401 gives h = 24, above a tope of 23, so one day is
    // taken off and the value becomes 0:00:01.
    int64_t tope = minutos == 0 && segundos == 0 ? 24 : 23;
    // Takes off whole days at once: h = 50 with tope 23 loses (50 - 23 + 23) / 24 = 2 days and
    // becomes 2.
    if (h > tope)
        h -= ((h - tope + 23) / 24) * 24;
    // Adds whole days: h = -25 gains (25 + 23) / 24 = 2 days and becomes 23.
    if (h < 0)
        h += ((-h + 23) / 24) * 24;
    horas = static_cast<int32_t>(h);
}

void Chms::de_entero(int32_t i)
{
    // The integer is packed as hhmmss, with its sign put on all three fields. For example, -13045
    // gives -1:-30:-45, which as a time of day normaliza turns into 22:29:15.
    int64_t a = std::llabs(int64_t{i});
    int32_t signo = i < 0 ? -1 : 1;
    horas = static_cast<int32_t>(a / 10000) * signo;
    minutos = static_cast<int32_t>(a / 100 % 100) * signo;
    segundos = static_cast<int32_t>(a % 100) * signo;
    normaliza();
}

void Chms::de_horas(double x)
{
    int32_t signo = x < 0 ? -1 : 1;
    double a = std::fabs(x);
    double h = std::floor(a);
    double min = (a - h) * 60;
    double m = std::floor(min);
    // Rounding can give 60 seconds, and normaliza carries them because it works from the total.
    // For example, 0.0125 hours is 0.75 minutes, which becomes 0 minutes and 45 seconds.
    double s = std::round((min - m) * 60);
    horas = static_cast<int32_t>(h) * signo;
    minutos = static_cast<int32_t>(m) * signo;
    segundos = static_cast<int32_t>(s) * signo;
    normaliza();
}

int32_t Chms::entero() const
{
    int32_t v = std::abs(horas) * 10000 + std::abs(minutos) * 100 + std::abs(segundos);
    return negativo() ? -v : v;
}

double Chms::horas_decimales() const
{
    double v = std::abs(horas) + std::abs(minutos) / 60.0 + std::abs(segundos) / 3600.0;
    return negativo() ? -v : v;
}

std::string Chms::texto(int codigo, char sep) const
{
    // A zero value prints as an empty text. Any other value starts with '-' or a space.
    if (horas == 0 && minutos == 0 && segundos == 0)
        return {};
    char s = negativo() ? '-' : ' ';
    int h = std::abs(horas), m = std::abs(minutos), g = std::abs(segundos);
    // Code 0 drops zero parts only from the end: 7:00:00 prints " 7", 7:30:00 prints " 7:30", and
    // 7:00:05 prints " 7:00:05".
    if (codigo == 0) {
        if (m == 0 && g == 0)
            return formatea("%c%d", s, h);
        if (g == 0)
            return formatea("%c%d%c%02d", s, h, sep, m);
        return formatea("%c%d%c%02d%c%02d", s, h, sep, m, sep, g);
    }
    if (codigo == 2)
        return formatea("%c%d%c%02d", s, h, sep, m);
    if (codigo == 3)
        return formatea("%c%d", s, h);
    return formatea("%c%d%c%02d%c%02d", s, h, sep, m, sep, g);
}

// ---------------------------------------------------------------------------------------
// Time object

namespace
{
constexpr Cbas::Miembro MIEMBROS[] = {
    {"hors", 100},     {"mins", 101},        {"segs", 102},    {"ponintervalo", 105},
    {"esintervalo", 106}, {"ponhora", 110},  {"redaminutos", 111}, {"redhoras", 112},
    {"cadena", 120},   {"entero", 121},      {"doble", 122},   {"suma", 150},
    {"suma2h", 151},   {"resta", 152},       {"resta2h", 153}, {"divide2h", 154},
    {"multiplica2h", 155},
};

bool es_numero(const Variant& v)
{
    return v.tipo() == VT_I4 || v.tipo() == VT_R8;
}
double numero(const Variant& v)
{
    return v.tipo() == VT_I4 ? v.i4() : v.r8();
}

// An operand of the sums and differences; false for a shape it does not know.
bool operando(const Parametros& p, bool suma, Chms& o)
{
    o = {};
    size_t n = p.numero();
    // Another time object is taken whole, its interval flag included. Any other object fails.
    if (n == 1 && p.arg(0).tipo() == VT_DISPATCH) {
        auto* h = dynamic_cast<basHOR*>(p.arg(0).despacho());
        if (!h)
            return false;
        o = h->valor;
        return true;
    }
    if (n < 1 || n > 2 || !es_numero(p.arg(0)) || (n == 2 && p.arg(1).tipo() != VT_I4))
        return false;
    const Variant& v = p.arg(0);
    // A second argument of 1 or more makes the number a count of decimal hours.
    bool horas = n == 2 && p.arg(1).i4() >= 1;
    if (v.tipo() == VT_I4 && !horas) {
        o.de_entero(v.i4());
        return true;
    }
    // The flag is set before de_horas so that normaliza uses it. Hours that are added count as an
    // interval, and hours that are taken away count as a time of day.
    o.intervalo = suma ? 1 : 0;
    o.de_horas(numero(v));
    return true;
}

Chms opera(const Chms& a, const Chms& b, bool suma)
{
    Chms r;
    int32_t signo = suma ? 1 : -1;
    r.horas = a.horas + signo * b.horas;
    r.minutos = a.minutos + signo * b.minutos;
    r.segundos = a.segundos + signo * b.segundos;
    // A sum is an interval only when both operands are. A difference is a time of day only for a
    // time of day minus an interval. So 10:00:00 minus 8:30:00, both times of day, gives the
    // interval 1:30:00.
    r.intervalo = suma ? (a.intervalo && b.intervalo) : (a.intervalo || !b.intervalo);
    r.normaliza();
    return r;
}
} // namespace

void basHOR::de_argumentos(const Parametros& p)
{
    // Starts from zero, so an argument shape that matches no branch leaves 0:00:00.
    valor = {};
    size_t n = p.numero();
    auto ent = [&](size_t i) { return p.arg(i).tipo() == VT_I4; };
    if (n == 1 && ent(0))
        valor.de_entero(p.arg(0).i4());
    else if (n == 1 && p.arg(0).tipo() == VT_R8) {
        valor.intervalo = 1;
        valor.de_horas(p.arg(0).r8());
    } else if (n == 2 && es_numero(p.arg(0)) && ent(1)) {
        // An integer with a flag below 1 is read as hhmmss. A double, or a flag of 1 or more, is
        // read as decimal hours and makes an interval.
        if (p.arg(1).i4() < 1 && ent(0))
            valor.de_entero(p.arg(0).i4());
        else {
            valor.intervalo = 1;
            valor.de_horas(numero(p.arg(0)));
        }
    } else if ((n == 3 || n == 4) && ent(0) && ent(1) && ent(2) && (n == 3 || ent(3))) {
        valor.horas = p.arg(0).i4();
        valor.minutos = p.arg(1).i4();
        valor.segundos = p.arg(2).i4();
        valor.intervalo = n == 4 && p.arg(3).i4() != 0 ? 1 : 0;
        valor.normaliza();
    }
}

int32_t basHOR::id_de_nombre(std::string_view nombre, int32_t& id)
{
    return busca_miembro(MIEMBROS, nombre, id);
}

std::span<const Cbas::Miembro> basHOR::miembros() const
{
    return MIEMBROS;
}

int32_t basHOR::invoca(int32_t id, uint16_t, const Parametros& p, Variant* r, Excepcion*)
{
    if (dueno_terminado())
        return E_FAIL;
    size_t n = p.numero();
    auto nuevo = [&](const Chms& v) {
        auto* h = new basHOR(dueno());
        h->valor = v;
        if (r)
            r->pon_despacho(h);
        else {
            // When there is no result to take the new object, it gets one reference and releases
            // it at once, so its own count handles it.
            h->agrega_ref();
            h->libera();
        }
        return S_OK;
    };
    switch (id) {
    case 100:
    case 101:
    case 102:
    case 106:
    case 121:
    case 122:
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        if (r) {
            if (id == 122)
                r->pon_r8(valor.horas_decimales());
            else
                r->pon_i4(id == 100 ? valor.horas : id == 101 ? valor.minutos
                          : id == 102 ? valor.segundos : id == 106 ? valor.intervalo
                                                                   : valor.entero());
        }
        return S_OK;
    case 105:
    case 110:
        if (n != 1 || p.arg(0).tipo() != VT_I4)
            return DISP_E_BADPARAMCOUNT;
        if (id == 105) {
            // Turning the flag off wraps the value into a day: an interval of -1:00:00 becomes
            // 23:00:00.
            valor.intervalo = p.arg(0).i4() != 0 ? 1 : 0;
            valor.normaliza();
        } else
            valor.de_entero(p.arg(0).i4());
        return S_OK;
    case 111:
        if (n == 0) {
            // Rounds half away from zero: 30 seconds or more moves the minutes by one in the
            // direction of the seconds. When any argument is given, nothing changes and S_OK is
            // still returned.
            if (std::abs(valor.segundos) >= 30)
                valor.minutos += valor.segundos < 0 ? -1 : 1;
            valor.segundos = 0;
            valor.normaliza();
        }
        return S_OK;
    case 112:
        if (n == 0) {
            if (std::abs(valor.minutos) >= 30)
                valor.horas += valor.minutos < 0 ? -1 : 1;
            valor.minutos = valor.segundos = 0;
            valor.normaliza();
        }
        return S_OK;
    case 120:
        if (n > 1 || (n == 1 && p.arg(0).tipo() != VT_I4))
            return DISP_E_BADPARAMCOUNT;
        if (r)
            r->pon_bstr(utf16_de_1252(valor.texto(n ? p.arg(0).i4() : 0)));
        return S_OK;
    case 150:
    case 151:
    case 152:
    case 153: {
        // 150 and 152 change this object. 151 and 153 return a new object and leave this one
        // unchanged.
        bool suma = id <= 151;
        Chms o;
        if (!operando(p, suma, o))
            return DISP_E_BADPARAMCOUNT;
        Chms v = opera(valor, o, suma);
        if (id == 150 || id == 152) {
            valor = v;
            return S_OK;
        }
        return nuevo(v);
    }
    case 154:
    case 155: {
        if (n != 1 || !es_numero(p.arg(0)))
            return DISP_E_BADPARAMCOUNT;
        double k = numero(p.arg(0));
        // The result is always a new interval. For example, 3:00:00 divided by 2 is 1.5 hours,
        // which gives 1:30:00.
        if (id == 154 && k == 0)
            return DISP_E_OVERFLOW;
        Chms v;
        v.intervalo = 1;
        v.de_horas(id == 154 ? valor.horas_decimales() / k : valor.horas_decimales() * k);
        return nuevo(v);
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}
