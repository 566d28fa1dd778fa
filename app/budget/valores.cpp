/*
 * Stores typed values of concepts in the "val" table, each row as an integer val1 and a text val2,
 * with the data type of a value type read from the "tip" field of "valtip" and its range from
 * "ran". codifica_valor turns a Cdato into val1 and val2 and decodifica_valor does the reverse:
 * fixed-decimal reals, yes/no, list indices, dates and times live in val1, while float and text
 * values sit in val2 before a bar, with the comment after it. Ctabval serves the fields "_val" and
 * "_com" by decoding or encoding the row with its type, and deletes rows that end up empty.
 * cambia_tipo_valor re-encodes every row of a type inside one transaction, and the opcion_
 * functions edit the bar-separated options and shift the stored indices to match.
 */
#include "app/budget/valores.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/db/Cbasedatos.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "framework/core/Cadena.h"
#include "framework/core/Cdato.h"
#include "framework/core/campos.h"
#include "framework/core/fecha.h"
#include "framework/core/fectex.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/patron.h"
#include "framework/core/persona.h"
#include "framework/core/redondeo.h"
#include "platform/ado/Valor.h"

namespace
{

// A stored integer of the real types holds the value times 10^d.
constexpr double LIMITE_VAL1 = 2147483647.0;
// Longest option of a list.
constexpr size_t LARGO_OPCION = 255;

bool es_real_fijo(int tipo)
{
    // The number of decimals is tipo - VALOR_REAL1 + 1, so 1 for VALOR_REAL1 up to 6 for
    // VALOR_REAL6.
    return tipo >= VALOR_REAL1 && tipo <= VALOR_REAL6;
}

// Types whose value lives in the text part of val2, before its first bar.
bool en_texto_val(int tipo)
{
    return tipo == VALOR_FLOTANTE || tipo == VALOR_TEXTO;
}

double potencia_val(int d)
{
    // 10^d by repeated products; d of 0 or less gives 1.
    double p = 1;
    for (int i = 0; i < d; ++i)
        p *= 10;
    return p;
}

std::string recorta_val(const std::string& t)
{
    size_t a = 0, b = t.size();
    // Strips every byte up to the space, control characters included, but stops at a NUL.
    while (a < b && static_cast<unsigned char>(t[a]) <= ' ' && t[a] != 0)
        ++a;
    while (b > a && static_cast<unsigned char>(t[b - 1]) <= ' ' && t[b - 1] != 0)
        --b;
    return t.substr(a, b - a);
}

std::string texto_dato_val(const Cdato& d)
{
    // An empty datum gives "", a text datum keeps its stored length, and any other type is
    // converted on a copy so that d is unchanged.
    if (d.tipo() == DATO_VACIO)
        return {};
    if (d.tipo() == DATO_TEXTO)
        return d.texto() ? std::string(d.texto(), static_cast<size_t>(d.longitud())) : "";
    Cdato c;
    c.copia(d);
    c.convierte(DATO_TEXTO);
    return c.texto() ? std::string(c.texto(), static_cast<size_t>(c.longitud())) : "";
}

// The options of a list range, trimmed; an empty range has none.
std::vector<std::string> opciones_val(const char* rango)
{
    std::vector<std::string> r;
    if (!rango || !*rango)
        return r;
    // Each bar ends an option, so "a| b |" gives "a", "b" and a last empty option.
    for (const char* p = rango;;) {
        const char* fin = std::strchr(p, '|');
        std::string o = recorta_val(fin ? std::string(p, fin) : std::string(p));
        if (o.size() > LARGO_OPCION)
            o.resize(LARGO_OPCION);
        r.push_back(std::move(o));
        if (!fin)
            break;
        p = fin + 1;
    }
    return r;
}

// Joins trimmed options with bars, undoing opciones_val.
std::string une_opciones_val(const std::vector<std::string>& o)
{
    std::string r;
    for (size_t i = 0; i < o.size(); ++i) {
        if (i)
            r += '|';
        r += o[i];
    }
    return r;
}

// The part of val2 before its first bar (the whole text without one).
std::string parte_valor_val(const std::string& val2)
{
    const size_t p = val2.find('|');
    // For example "12.5|note" gives "12.5".
    return p == std::string::npos ? val2 : val2.substr(0, p);
}

// "value|comment"; nothing at all when both are empty, so that the row can go.
std::string texto_con_comentario(const std::string& valor, const std::string& comentario)
{
    if (valor.empty() && comentario.empty())
        return {};
    // An empty value with comment "x" gives "|x", so the comment still follows the bar.
    return valor + "|" + comentario;
}

int32_t fecha_val(const Cdato& v)
{
    // A non-text datum is taken as an integer as it stands; text is parsed, and a negative result,
    // a failed parse, becomes 0.
    if (v.tipo() != DATO_TEXTO)
        return v.entero();
    const std::string t = texto_dato_val(v);
    Csilencio silencio;
    const int32_t f = lee_fecha(t.c_str());
    return f < 0 ? 0 : f;
}

int32_t hora_val(const Cdato& v)
{
    if (v.tipo() != DATO_TEXTO)
        return v.entero();
    const std::string t = texto_dato_val(v);
    Csilencio silencio;
    const int32_t h = lee_hora(t.c_str());
    return h < 0 ? 0 : h;
}

std::string texto_campo_val(Ctabla& t, const char* campo, int32_t ide)
{
    Cdato d;
    Csilencio silencio;
    // A field that cannot be read gives an empty text.
    if (t.lee_valor(campo, ide, d) != 0)
        return {};
    return texto_dato_val(d);
}

Ctabla* tabla_val(Cbasedatos& bd, const char* nombre)
{
    Ctabla* t = bd.busca_tabla(nombre);
    // A missing table is reported and null returned, so callers only test the pointer.
    if (!t)
        error_mensaje("%s (%s)", LEN("No encontrada tabla"), nombre);
    return t;
}

// The options of a list value type. 0 or the error.
int lee_opciones_tipo(Cbasedatos& bd, int32_t tipo_valor, Ctabla*& tipos,
                      std::vector<std::string>& opciones)
{
    tipos = tabla_val(bd, "valtip");
    if (!tipos)
        return -1;
    if (tipo_de_datos(*tipos, tipo_valor) != VALOR_LISTA)
        return error_mensaje("%s", LEN("El tipo de valor no es una lista"));
    opciones = opciones_val(texto_campo_val(*tipos, "ran", tipo_valor).c_str());
    return 0;
}

int graba_opciones_tipo(Ctabla& tipos, int32_t tipo_valor, const std::vector<std::string>& o)
{
    const std::string rango = une_opciones_val(o);
    // rango has to outlive d, and it does until modifica_campo returns.
    Cdato d = Cdato::Cdato_texto(rango.c_str()); // borrows the text
    return tipos.modifica_campo(tipo_valor, "ran", d, nullptr);
}

// Reports the position and returns the status of error_mensaje as the error.
int posicion_incorrecta(int32_t p)
{
    return error_mensaje("%s (%d)", LEN("Posición fuera de rango"), p);
}

} // namespace

// Ctabvaltip

int Ctabvaltip::graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor)
{
    // A change of the data type goes through cambia_tipo_valor so that the stored values are
    // converted too; every other field is written as usual.
    if (campo.nombre && std::strcmp(campo.nombre, "tip") == 0)
        return cambia_tipo_valor(base(), ide, valor.entero());
    return Ctabcod::graba_descriptor(ide, campo, valor);
}

// Ctabval

int Ctabval::tipo_fila(int32_t ide, std::string& rango)
{
    // -1 when the row has no type, its type is 0 or "valtip" is missing; the range is read only
    // for a known data type.
    rango.clear();
    Csilencio silencio;
    Cdato t;
    if (lee_valor("tip", ide, t) != 0 || t.entero() == 0)
        return -1;
    Ctabla* tipos = base().busca_tabla("valtip");
    if (!tipos)
        return -1;
    const int tipo = tipo_de_datos(*tipos, t.entero());
    if (tipo >= 0)
        rango = texto_campo_val(*tipos, "ran", t.entero());
    return tipo;
}

int Ctabval::valor_descriptor(int32_t clave, Ccampo& campo, Cdato& valor)
{
    const char* n = campo.nombre ? campo.nombre : "";
    const bool es_val = std::strcmp(n, "_val") == 0;
    // Only "_val" and "_com" are computed here; every other field is a plain one.
    if (!es_val && std::strcmp(n, "_com") != 0)
        return Ctabrelcon::valor_descriptor(clave, campo, valor);
    valor.libera();
    std::string rango;
    const int tipo = tipo_fila(clave, rango);
    Cdato v1;
    {
        Csilencio silencio;
        // An unreadable val1 is left empty rather than failing the read.
        if (lee_valor("val1", clave, v1) != 0)
            v1.libera();
    }
    const std::string v2 = texto_campo_val(*this, "val2", clave);
    // "_val" gives the decoded value, "_com" just the comment part of val2.
    if (es_val)
        decodifica_valor(tipo, v1.entero(), v2, rango.c_str(), valor);
    else
        (void)valor.pon_texto(comentario_valor(tipo, v2).c_str());
    return 0;
}

int Ctabval::graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor)
{
    const char* n = campo.nombre ? campo.nombre : "";
    const bool es_val = std::strcmp(n, "_val") == 0;
    if (!es_val && std::strcmp(n, "_com") != 0)
        return Ctabrelcon::graba_descriptor(ide, campo, valor);
    std::string rango;
    const int tipo = tipo_fila(ide, rango);
    Cdato d1;
    {
        Csilencio silencio;
        if (lee_valor("val1", ide, d1) != 0)
            d1.libera();
    }
    const std::string viejo = texto_campo_val(*this, "val2", ide);
    int32_t val1 = d1.entero();
    std::string val2;
    if (es_val) {
        // A new value keeps the comment already stored in val2.
        codifica_valor(tipo, valor, rango.c_str(), comentario_valor(tipo, viejo), val1, val2);
    } else {
        const std::string comentario = texto_dato_val(valor);
        // For float and text types the comment is replaced behind the kept value part; for the
        // rest val2 holds only the comment.
        val2 = en_texto_val(tipo) ? texto_con_comentario(parte_valor_val(viejo), comentario)
                                  : comentario;
    }
    // A list's 0 is its first option, a choice of its own: the row stays.
    if (val1 == 0 && val2.empty() && tipo != VALOR_LISTA)
        return elimina_registro_bd(*this, ide);
    if (const int e = graba_campo_ide(ide, "val1", Cdato::Cdato_entero(val1)))
        return e;
    return graba_campo_ide(ide, "val2", Cdato::Cdato_texto(val2.c_str()));
}

// Reading and writing by concept and value type

int lee_valor(Ctabval& tabla, int32_t concepto, int32_t tipo_valor, Cdato& valor)
{
    // Cleared first, so every return leaves either the stored value or the type's default.
    valor.libera();
    // A zero concept or type gives an empty value and status 0.
    if (concepto == 0 || tipo_valor == 0)
        return 0;
    Csilencio silencio;
    // BUSCA only looks for the row and does not create it.
    const int32_t ide = tabla.busca_relacion(concepto, tipo_valor, BUSCA);
    if (ide > 0) {
        if (tabla.valor_campo("_val", ide, valor) != 0)
            valor.libera();
        return 0;
    }
    Ctabla* tipos = tabla.base().busca_tabla("valtip");
    if (!tipos)
        return 0;
    const int tipo = tipo_de_datos(*tipos, tipo_valor);
    const std::string rango = texto_campo_val(*tipos, "ran", tipo_valor);
    // With no row the default of the type is decoded from val1 0 and an empty val2: the first
    // option of a list, no for yes/no, 0 for a real.
    decodifica_valor(tipo, 0, std::string(), rango.c_str(), valor);
    return 0;
}

int pon_valor(Ctabval& tabla, int32_t concepto, int32_t tipo_valor, Cdato& valor)
{
    if (concepto == 0 || tipo_valor == 0)
        return 0;
    // BUSCA_CREA adds the row when it is missing; failing to get one returns 1.
    const int32_t ide = tabla.busca_relacion(concepto, tipo_valor, BUSCA_CREA);
    if (ide <= 0)
        return 1;
    return tabla.modifica_campo(ide, "_val", valor, nullptr);
}

int tipo_de_datos(Ctabla& tipos, int32_t tipo_valor)
{
    // A type of 0 or less, or one whose "tip" cannot be read, gives -1.
    if (tipo_valor <= 0)
        return -1;
    Csilencio silencio;
    Cdato d;
    if (tipos.lee_valor("tip", tipo_valor, d) != 0)
        return -1;
    return d.entero();
}

// Encoding

void decodifica_valor(int tipo, int32_t val1, const std::string& val2, const char* rango,
                      Cdato& valor)
{
    valor.libera();
    if (es_real_fijo(tipo)) {
        // For example VALOR_REAL2 with val1 1234 gives 1234 / 100 = 12.34 with two decimals.
        const int d = tipo - VALOR_REAL1 + 1;
        (void)valor.pon_real(redondea(val1 / potencia_val(d), d), d);
        return;
    }
    switch (tipo) {
    case VALOR_SI_NO:
        (void)valor.pon_logico(val1 == 1 ? 1 : 0);
        break;
    case VALOR_LISTA: {
        const std::vector<std::string> o = opciones_val(rango);
        if (o.empty()) {
            (void)valor.pon_texto("");
            break;
        }
        const int32_t n = static_cast<int32_t>(o.size());
        // An index outside the options is clamped: -1 gives 0, and 7 with three options gives 2.
        const int32_t i = val1 < 0 ? 0 : (val1 >= n ? n - 1 : val1);
        (void)valor.pon_texto(o[static_cast<size_t>(i)].c_str());
        break;
    }
    case VALOR_ENTERO:
        (void)valor.pon_entero(val1);
        break;
    case VALOR_FECHA:
        (void)valor.pon_texto(val1 > 0 ? fecha_texto(val1) : "");
        break;
    case VALOR_HORA:
        (void)valor.pon_texto(val1 > 0 ? hora_texto(val1) : "");
        break;
    case VALOR_FLOTANTE:
        (void)valor.pon_real(texto_a_real(parte_valor_val(val2).c_str()));
        break;
    case VALOR_TEXTO:
        (void)valor.pon_texto(parte_valor_val(val2).c_str());
        break;
    default: // no value type: nothing to decode
        break;
    }
}

void codifica_valor(int tipo, const Cdato& valor, const char* rango, const std::string& comentario,
                    int32_t& val1, std::string& val2)
{
    int32_t v1 = 0;
    std::string v2 = comentario;
    if (es_real_fijo(tipo)) {
        const int d = tipo - VALOR_REAL1 + 1;
        // For example VALOR_REAL2 with 12.345 gives 1234.5, then 1235 after the half is added;
        // -12.345 gives -1235.
        double x = valor.real() * potencia_val(d);
        x = x >= 0 ? x + 0.5 : x - 0.5; // half away from zero
        // Clamped to plus or minus 2147483647; NaN fails the test and, not being below zero,
        // becomes the positive limit.
        if (!(x < LIMITE_VAL1))         // NaN too
            x = x < 0 ? -LIMITE_VAL1 : LIMITE_VAL1;
        if (x < -LIMITE_VAL1)
            x = -LIMITE_VAL1;
        v1 = static_cast<int32_t>(std::trunc(x));
    } else {
        switch (tipo) {
        case VALOR_SI_NO:
            // After lowering the case, text starting with 's' is 1 and with 'n' is 2; any other
            // text is 1 when it reads as a nonzero number, else 0. Decoding treats only 1 as yes.
            if (valor.tipo() == DATO_TEXTO) {
                Cadena t(texto_dato_val(valor).c_str());
                t.minusculas();
                const char c = t.texto()[0];
                v1 = c == 's' ? 1 : (c == 'n' ? 2 : (texto_a_entero(t.texto()) != 0 ? 1 : 0));
            } else {
                v1 = valor.entero() != 0 ? 1 : 0;
            }
            break;
        case VALOR_LISTA: {
            const int32_t i = busca_opcion(rango, texto_dato_val(valor).c_str());
            // A text matching no option stores 0, the first option.
            v1 = i < 0 ? 0 : i;
            break;
        }
        case VALOR_FECHA:
            v1 = fecha_val(valor);
            break;
        case VALOR_HORA:
            v1 = hora_val(valor);
            break;
        case VALOR_FLOTANTE: {
            // An empty value stores no number, only the comment behind the bar.
            const bool vacio =
                valor.tipo() == DATO_VACIO || (valor.tipo() == DATO_TEXTO && valor.longitud() == 0);
            v2 = texto_con_comentario(vacio ? std::string() : real_texto_corto(valor.real()),
                                      comentario);
            break;
        }
        case VALOR_TEXTO:
            v2 = texto_con_comentario(texto_dato_val(valor), comentario);
            break;
        default: // integers, and rows without a value type
            v1 = valor.entero();
            break;
        }
    }
    // The outputs are written only at the end, after comentario has been copied into v2.
    val1 = v1;
    val2 = std::move(v2);
}

std::string comentario_valor(int tipo, const std::string& val2)
{
    // Other types keep the whole of val2 as the comment; float and text types keep what follows
    // the first bar, or nothing without a bar.
    if (!en_texto_val(tipo))
        return val2;
    const size_t p = val2.find('|');
    return p == std::string::npos ? std::string() : val2.substr(p + 1);
}

int32_t busca_opcion(const char* rango, const char* texto)
{
    const std::vector<std::string> o = opciones_val(rango);
    if (o.empty())
        return -1;
    const std::string t = texto ? texto : "";
    std::vector<std::string> intentos;
    // Text with wildcard characters is used as the pattern alone; otherwise the exact text is
    // tried, then as a prefix, then anywhere. With options "Madera|Metal", "Met" fails exactly and
    // matches index 1 as "Met*".
    if (t.find_first_of("*?[]") != std::string::npos) {
        intentos.push_back(t);
    } else {
        intentos.push_back(t);
        intentos.push_back(t + "*");
        intentos.push_back("*" + t + "*");
    }
    for (const std::string& p : intentos)
        for (size_t i = 0; i < o.size(); ++i)
            if (coincide_expresion(o[i].c_str(), p.c_str(), false) == 0)
                return static_cast<int32_t>(i);
    return -1;
}

int valor_fuera_de_rango(const char* rango, int tipo, const Cdato& valor)
{
    // No range, or a type that is yes/no, list, text or outside VALOR_SI_NO to VALOR_TEXTO, is
    // never out of range.
    if (!rango || !*rango || tipo == VALOR_SI_NO || tipo == VALOR_LISTA || tipo == VALOR_TEXTO ||
        tipo < VALOR_SI_NO || tipo > VALOR_TEXTO)
        return 0;
    // minimum|mean|maximum: the mean is never tested; a missing bound does not limit.
    const std::string r = rango;
    const size_t b1 = r.find('|');
    // For example "1|5|10" gives minimum "1" and maximum "10"; "1" sets only the minimum, and
    // "|5|" no bound.
    const size_t b2 = b1 == std::string::npos ? std::string::npos : r.find('|', b1 + 1);
    const std::string minimo = recorta_val(r.substr(0, b1));
    std::string maximo;
    if (b2 != std::string::npos) {
        const size_t b3 = r.find('|', b2 + 1);
        // Without a fourth bar the maximum runs to the end of the range.
        maximo = recorta_val(r.substr(b2 + 1, b3 == std::string::npos ? b3 : b3 - b2 - 1));
    }
    // Generic lambda: the value is compared with each bound present, read by the parser of the
    // type.
    const auto fuera = [&](auto v, auto lee) {
        if (!minimo.empty() && v < lee(minimo))
            return 1;
        if (!maximo.empty() && v > lee(maximo))
            return 1;
        return 0;
    };
    switch (tipo) {
    case VALOR_ENTERO:
        return fuera(valor.entero(),
                     [](const std::string& t) { return texto_a_entero(t.c_str()); });
    case VALOR_FECHA:
        return fuera(fecha_val(valor), [](const std::string& t) {
            Csilencio silencio;
            return lee_fecha(t.c_str());
        });
    case VALOR_HORA:
        return fuera(hora_val(valor), [](const std::string& t) { return lee_hora(t.c_str()); });
    default:
        // Every other tested type is compared as a real.
        return fuera(valor.real(), [](const std::string& t) { return texto_a_real(t.c_str()); });
    }
}

std::string texto_valor(int tipo, int32_t val1, const Cdato& valor)
{
    // Fixed reals are formatted with their own number of decimals.
    if (es_real_fijo(tipo))
        return real_texto(valor.real(), tipo - VALOR_REAL1 + 1);
    switch (tipo) {
    case VALOR_SI_NO:
    case VALOR_ENTERO:
        return entero_texto(val1);
    case VALOR_FLOTANTE:
        return real_texto_corto(valor.real());
    default:
        return texto_dato_val(valor);
    }
}

double numero_valor(int tipo, int32_t val1, const Cdato& valor)
{
    switch (tipo) {
    case VALOR_SI_NO:
    case VALOR_ENTERO:
    case VALOR_FECHA:
    case VALOR_HORA:
        // Types stored in val1 take it directly as their number.
        return val1;
    case VALOR_LISTA:
    case VALOR_TEXTO:
        return texto_a_real(texto_dato_val(valor).c_str());
    default:
        return valor.real();
    }
}

void convierte_valor(int32_t& val1, std::string& val2, int nuevo, int viejo, const char* rango)
{
    Cdato antes;
    // Decodes with the old type and keeps both a number and a text, then encodes with the new type
    // from whichever suits it, keeping the old comment. For example the list option "3" turned
    // into an integer gives 3.0, then val1 3.
    decodifica_valor(viejo, val1, val2, rango, antes);
    const double numero = numero_valor(viejo, val1, antes);
    const std::string texto = texto_valor(viejo, val1, antes);
    Cdato despues;
    switch (nuevo) {
    case VALOR_LISTA:
    case VALOR_FECHA:
    case VALOR_HORA:
    case VALOR_TEXTO:
        (void)despues.pon_texto(texto.c_str());
        break;
    default:
        (void)despues.pon_real(numero);
        break;
    }
    codifica_valor(nuevo, despues, rango, comentario_valor(viejo, val2), val1, val2);
}

// Changing the data type and editing options

int cambia_tipo_valor(Cbasedatos& bd, int32_t tipo_valor, int32_t nuevo)
{
    // Type 0 changes nothing.
    if (tipo_valor == 0)
        return 0;
    Ctabla* tipos = tabla_val(bd, "valtip");
    Ctabla* valores = tabla_val(bd, "val");
    if (!tipos || !valores)
        return -1;
    const ado::Valor p[] = {ado::Valor(static_cast<int>(tipo_valor))};
    Clis ides(4);
    // Every row of the type is collected before the question is asked.
    if (const int e = consulta_enteros("select ide from val where tip=? order by ide", bd, ides, p))
        return e;
    const int viejo = tipo_de_datos(*tipos, tipo_valor);
    if (ides.numero() > 0) {
        // With rows, the same type is left alone; with no rows the type is written without asking.
        if (viejo == nuevo)
            return 0;
        const char* texto =
            formatea("%s\r\n%s", LEN("El cambio de tipo modificará los valores asociados al tipo"),
                     LEN("¿Quiere cambiar de tipo?"));
        // A nonzero answer means the change was declined, and returns 0.
        if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("Tipo de valores"), texto) != 0)
            return 0;
    }
    const std::string rango = texto_campo_val(*tipos, "ran", tipo_valor);
    // One transaction: a failing row leaves every value and the type as they were.
    Ctransaccion t(bd);
    // Every return before confirma leaves the transaction unconfirmed.
    if (t.inicia() != 0)
        return -1;
    for (int i = 0; i < ides.numero(); ++i) {
        const int32_t ide = *ides.elemento<int32_t>(i);
        Cdato d1;
        if (const int e = valores->lee_valor("val1", ide, d1))
            return e;
        int32_t val1 = d1.entero();
        std::string val2 = texto_campo_val(*valores, "val2", ide);
        convierte_valor(val1, val2, nuevo, viejo, rango.c_str());
        Cdato n1 = Cdato::Cdato_entero(val1);
        if (const int e = valores->modifica_campo(ide, "val1", n1, nullptr))
            return e;
        Cdato n2 = Cdato::Cdato_texto(val2.c_str());
        if (const int e = valores->modifica_campo(ide, "val2", n2, nullptr))
            return e;
    }
    // The type is written after its rows; an unknown type is reported with its id.
    const int e = tipos->graba_campo_ide(tipo_valor, "tip", Cdato::Cdato_entero(nuevo));
    if (e == IDE_NO_ENCONTRADO)
        return error_mensaje("%s (%d)", LEN("No encontrado tipo de valor"), tipo_valor);
    if (e)
        return e;
    return t.confirma();
}

int opcion_inserta(Cbasedatos& bd, int32_t tipo_valor, int32_t posicion)
{
    Ctabla* tipos = nullptr;
    std::vector<std::string> o;
    if (const int e = lee_opciones_tipo(bd, tipo_valor, tipos, o))
        return e;
    // A position equal to the number of options appends at the end.
    if (posicion < 0 || posicion > static_cast<int32_t>(o.size()))
        return posicion_incorrecta(posicion);
    // Rows at or after the position move up so that each still names the same text. With A|B|C and
    // an insertion at 1, B's rows go from 1 to 2.
    o.insert(o.begin() + posicion, std::string());
    Ctransaccion t(bd);
    if (t.inicia() != 0)
        return -1;
    if (const int e = graba_opciones_tipo(*tipos, tipo_valor, o))
        return e;
    const ado::Valor p[] = {ado::Valor(static_cast<int>(tipo_valor)),
                            ado::Valor(static_cast<int>(posicion))};
    if (const int e = ejecuta_sql("update val set val1=val1+1 where tip=? and val1>=?", bd, p))
        return e;
    return t.confirma();
}

int opcion_elimina(Cbasedatos& bd, int32_t tipo_valor, int32_t posicion)
{
    Ctabla* tipos = nullptr;
    std::vector<std::string> o;
    if (const int e = lee_opciones_tipo(bd, tipo_valor, tipos, o))
        return e;
    if (posicion < 0 || posicion >= static_cast<int32_t>(o.size()))
        return posicion_incorrecta(posicion);
    const ado::Valor p[] = {ado::Valor(static_cast<int>(tipo_valor)),
                            ado::Valor(static_cast<int>(posicion))};
    // The rows that chose this option; they are deleted below if the user agrees.
    const int32_t usos = entero_sql(bd, "select count(*) from val where tip=? and val1=?", p);
    if (usos != 0) {
        const char* texto = formatea(
            "%s\n(%s: %d)",
            LEN("El rango seleccionado está siendo utilizado\n¿Quiere eliminarlo y él y a sus "
                "referencias?"),
            LEN("Referencias"), usos);
        if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("Elimina rango"), texto) != 0)
            return 0;
    }
    o.erase(o.begin() + posicion);
    Ctransaccion t(bd);
    if (t.inicia() != 0)
        return -1;
    if (usos != 0)
        if (const int e = ejecuta_sql("delete from val where tip=? and val1=?", bd, p))
            return e;
    if (const int e = graba_opciones_tipo(*tipos, tipo_valor, o))
        return e;
    // Later options move down: removing 1 from A|B|C turns C's rows from 2 into 1.
    if (const int e = ejecuta_sql("update val set val1=val1-1 where tip=? and val1>?", bd, p))
        return e;
    return t.confirma();
}

int opcion_cambia(Cbasedatos& bd, int32_t tipo_valor, int32_t posicion, const char* texto)
{
    Ctabla* tipos = nullptr;
    std::vector<std::string> o;
    if (const int e = lee_opciones_tipo(bd, tipo_valor, tipos, o))
        return e;
    if (posicion < 0 || posicion >= static_cast<int32_t>(o.size()))
        return posicion_incorrecta(posicion);
    // The text is trimmed, cleared of delimiters by quita_delimitadores, stripped of bars and
    // quotes, trimmed again and cut to 255 characters.
    std::string b = recorta_val(texto ? texto : "");
    std::vector<char> buf(b.begin(), b.end());
    buf.push_back(0);
    quita_delimitadores(buf.data());
    std::string limpio;
    // A bar would split the option in two and move every later choice.
    for (const char* c = buf.data(); *c; ++c)
        if (*c != '|' && *c != '"')
            limpio += *c;
    limpio = recorta_val(limpio);
    if (limpio.size() > LARGO_OPCION)
        limpio.resize(LARGO_OPCION);
    o[static_cast<size_t>(posicion)] = limpio;
    // Only the text changes, so no stored index has to move.
    return graba_opciones_tipo(*tipos, tipo_valor, o);
}
