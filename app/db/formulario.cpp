/*
 * Expands the form macros NUM, TIT, CAM, RUTA, CAMPOS and CAMPO in a form text into control
 * definitions for one table. expande_formulario scans the text, finds each macro's closing
 * parenthesis with strcie and replaces the whole call with what one Cgenerador method returns. The
 * generator parses each field path with Cruta::analiza_en against the table, appends the parsed
 * paths to the Crutas, and hands out control ids from ID_FORMULARIO in steps of 10. NUM sets the
 * width unit that later macros use, so the order of macros in the text matters.
 */
#include "app/db/formulario.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/db/Cbasedatos.h"
#include "app/db/Cruta.h"
#include "app/db/Ctabla.h"
#include "app/db/esquema.h"
#include "framework/core/campos.h"
#include "framework/core/entorno.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"

namespace
{

// Trims, then strips one matching pair of quotes: "'abc'" gives "abc", while "'abc\"" stays as it
// is.
std::string sin_comillas_f(std::string s)
{
    s = recortado(s);
    if (s.size() >= 2 && (s.front() == '\'' || s.front() == '"') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

// A capital first letter marks an explicit control letter given by the form text.
bool mayuscula_f(const std::string& s)
{
    return !s.empty() && std::isupper(static_cast<unsigned char>(s[0]));
}

// snprintf cuts the result at 2047 characters.
std::string f(const char* formato, auto... a)
{
    char b[2048];
    std::snprintf(b, sizeof b, formato, a...);
    return b;
}

/// Splits at blanks outside quotes and brackets.
std::vector<std::string> elementos_f(const std::string& s)
{
    std::vector<std::string> r;
    std::string actual;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        // A quote or opening bracket copies everything up to its closing mate found by strcie;
        // with none it takes the rest of the text. "a (b c) d" gives "a", "(b c)" and "d".
        if (c == '\'' || c == '"' || c == '(' || c == '[') {
            const char* cierre = strcie(s.c_str() + i, true);
            const size_t fin = cierre ? static_cast<size_t>(cierre - s.c_str()) : s.size() - 1;
            actual += s.substr(i, fin - i + 1);
            i = fin;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!actual.empty())
                r.push_back(actual);
            actual.clear();
        } else {
            actual += c;
        }
    }
    if (!actual.empty())
        r.push_back(actual);
    return r;
}

struct Cgenerador {
    Ctabla& tabla;
    Crutas& rutas;
    // Width unit of the form, 1 to 7; label widths are computed as 8 minus the field width.
    int n = 5;
    int siguiente = ID_FORMULARIO;
    int error = 0;

    // Ids step by 10 because CAMPO also uses id+1 to id+3 for a field's companion controls.
    int nuevo()
    {
        const int id = siguiente;
        siguiente += 10;
        return id;
    }
    const char* etiqueta(const Cruta& r) { return traduce(r.ultimo && r.ultimo->etiqueta ? r.ultimo->etiqueta : ""); }
    const char* dominio(const Cruta& r)
    {
        return r.ultimo && r.ultimo->dominio ? traduce(r.ultimo->dominio) : "";
    }
    bool agrega(const Cruta& r)
    {
        rutas.rutas.push_back(r);
        return true;
    }

    // NUM(n): values outside 1 to 7, or no number, set 5; leaves nothing in the text.
    std::string num(const std::string& a)
    {
        n = std::atoi(a.c_str());
        if (n < 1 || n > 7)
            n = 5;
        return {};
    }

    // TIT(path): the quoted label of the path's last field; nothing when the path does not parse.
    std::string tit(const std::string& a)
    {
        Cruta r;
        if (r.analiza_en(tabla, recortado(a).c_str(), 0) != 0)
            return {};
        return f("'%s'", etiqueta(r));
    }

    // CAM(path[,id]): registers the path under the given id or a new one and leaves the id in the
    // text; CAM(nombre,40) gives "40".
    std::string cam(const std::string& a)
    {
        std::string ruta = a;
        int id = 0;
        if (const size_t p = a.find(','); p != std::string::npos) {
            ruta = a.substr(0, p);
            id = std::atoi(a.c_str() + p + 1);
        }
        Cruta r;
        if (r.analiza_en(tabla, recortado(ruta).c_str(), 0) != 0)
            return {};
        r.control = id ? id : nuevo();
        agrega(r);
        return f("%d", r.control);
    }

    // RUTA: each blank-separated item is "control,text[,rest]"; items without a comma are dropped.
    // Output per item is "id:control,'shown',rest ".
    std::string ruta(const std::string& a)
    {
        std::string salida;
        for (const std::string& item : elementos_f(a)) {
            const size_t c1 = item.find(',');
            if (c1 == std::string::npos)
                continue;
            size_t c2 = item.find(',', c1 + 1);
            // A quoted literal may hold commas.
            if (c1 + 1 < item.size() && (item[c1 + 1] == '\'' || item[c1 + 1] == '"')) {
                const char* cierre = strcie(item.c_str() + c1 + 1, true);
                if (cierre)
                    c2 = item.find(',', static_cast<size_t>(cierre - item.c_str()));
            }
            std::string control = item.substr(0, c1);
            std::string texto = item.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
            const std::string resto = c2 == std::string::npos ? std::string() : item.substr(c2 + 1);
            int id = 0;
            if (const size_t p = control.find(':'); p != std::string::npos) {
                // atoi reads the digits before ':', so "30:x" gives id 30 and control "x".
                id = std::atoi(control.c_str());
                control = control.substr(p + 1);
            }
            if (!id)
                id = nuevo();
            const bool literal = !texto.empty() && (texto[0] == '\'' || texto[0] == '"');
            std::string mostrado;
            // A quoted literal is only shown, not registered as a path.
            if (literal) {
                mostrado = sin_comillas_f(texto);
            } else {
                Cruta r;
                if (r.analiza_en(tabla, recortado(texto).c_str(), id) != 0)
                    continue;
                // A capitalized control keeps its own letter; option fields get "C" and show the
                // domain; any other field gets "E".
                if (mayuscula_f(control)) {
                    r.letra = control[0];
                } else if (r.ultimo && r.ultimo->clase == TC_OPCION) {
                    control = "C" + control;
                    mostrado = dominio(r);
                    r.letra = 'C';
                } else {
                    control = "E" + control;
                    r.letra = 'E';
                }
                agrega(r);
            }
            salida += f("%d:%s,'%s',%s ", id, control.c_str(), mostrado.c_str(), resto.c_str());
        }
        return salida;
    }

    // CAMPOS: each "(...)" group becomes one line of controls plus a label. Items are
    // "path,id,width,options"; a first item that is no path, before any field, becomes the title.
    std::string campos(const std::string& a)
    {
        std::string salida;
        for (const std::string& grupo : elementos_f(a)) {
            if (grupo.size() < 2 || grupo.front() != '(')
                continue;
            const std::string dentro = grupo.substr(1, grupo.size() - 2);
            std::string titulo;
            int suma = 0;
            std::string linea;
            for (const std::string& item : elementos_f(dentro)) {
                std::vector<std::string> p;
                size_t i = 0;
                // Splits at most three commas, so the options part may itself hold commas;
                // resize(4) leaves missing parts empty.
                while (p.size() < 3) {
                    const size_t j = item.find(',', i);
                    if (j == std::string::npos)
                        break;
                    p.push_back(item.substr(i, j - i));
                    i = j + 1;
                }
                p.push_back(item.substr(i));
                p.resize(4);
                Cruta r;
                if (r.analiza_en(tabla, recortado(p[0]).c_str(), 0) != 0) {
                    if (titulo.empty() && suma == 0) {
                        titulo = sin_comillas_f(item);
                        continue;
                    }
                    break; // the group ends at the first item that does not parse
                }
                const int id = std::atoi(p[1].c_str()) ? std::atoi(p[1].c_str()) : nuevo();
                int ancho = std::atoi(p[2].c_str());
                if (ancho <= 0)
                    ancho = 1;
                r.control = id;
                std::string control;
                if (r.ultimo && r.ultimo->clase == TC_OPCION) {
                    control = f("C,'%s'", dominio(r));
                    r.letra = 'C';
                } else {
                    control = "E" + p[3] + ",";
                    r.letra = 'E';
                }
                agrega(r);
                // Widths are written in hundreds: width 2 gives "-200".
                linea += f("%d:%s,-%d ", id, control.c_str(), ancho * 100);
                suma += ancho;
                if (titulo.empty())
                    titulo = etiqueta(r);
            }
            // The label width scales the group's total: with n 5 and widths 2 and 3, (8-5)*5*100/5
            // gives 300.
            salida += linea + f("S,'%s',-%d:2m\n", titulo.c_str(), (8 - n) * suma * 100 / n);
        }
        return salida;
    }

    // CAMPO: the argument is taken apart from the end: label after the first blank, options after
    // ':', width after ';', id after ',', then the mode. "cliente,40;3:X 'Cliente'" gives label
    // Cliente, options X, width 3, id 40 and path cliente.
    std::string campo(const std::string& a)
    {
        std::string s = recortado(a), rotulo, opciones;
        int ancho = n, id = 0, modo = 0;
        if (const size_t p = s.find(' '); p != std::string::npos) {
            rotulo = sin_comillas_f(s.substr(p + 1));
            s.resize(p);
        }
        if (const size_t p = s.find(':'); p != std::string::npos) {
            opciones = s.substr(p + 1);
            s.resize(p);
        }
        if (const size_t p = s.find(';'); p != std::string::npos) {
            ancho = std::atoi(s.c_str() + p + 1);
            s.resize(p);
        }
        if (const size_t p = s.find(','); p != std::string::npos) {
            id = std::atoi(s.c_str() + p + 1);
            s.resize(p);
        }
        if (const size_t p = s.find('\xB7'); p != std::string::npos) {
            modo = std::atoi(s.c_str() + p + 1);
            s.resize(p);
        }
        Cruta r;
        // A call whose path does not parse, or has no last field, leaves nothing in the text.
        if (r.analiza_en(tabla, s.c_str(), 0) != 0 || !r.ultimo)
            return {};
        if (modo == 1)
            r.muestra_codigo = 1;
        if (rotulo.empty())
            rotulo = etiqueta(r);
        if (!id)
            id = nuevo();
        r.control = id;
        const Ccampo& c = *r.ultimo;
        const char* op = opciones.c_str();
        // A reference field: the kind of document of the target table chooses the variant, and
        // with it the button icon and tip, if any.
        if (r.destino) {
            int eleccion = 0;
            const char* icono = nullptr;
            std::string tip;
            const Ctabla& d = *r.destino;
            const int32_t k = d.tipo_documento;
            if (k == DOC_AUXILIAR && d.tipo() == TABLA_TIPO_CODIGO) {
                eleccion = 2;
                icono = "\xA1\xA1" "00001010BAR10";
                tip = std::string(LEN("Clasificación por ")) + rotulo;
            } else if (k == DOC_AUXILIAR) {
                eleccion = 3;
            } else if (k == DOC_LINEAS) {
                eleccion = 4;
                icono = "\xA1\xA1" "01001010BAR10";
                tip = LEN("Propiedades");
            } else if (k == DOC_RELACION_CONCEPTO) {
                eleccion = 5;
                icono = "\xA1\xA1" "02011010BAR10";
                tip = std::string(LEN("Clasificación por ")) + rotulo;
            } else if (k >= DOC_EXTENSION_CLASE && k <= DOC_CONCEPTO) {
                eleccion = 1;
                icono = "\xA1\xA1" "01001010BAR10";
                tip = std::string(LEN("Propiedades de ")) + rotulo;
            }
            r.letra = 'E';
            std::string t;
            // With this setting at 2 and choices 1 to 4, the field splits into a code control (id,
            // width 1) and a summary control (id+1, the rest of the width).
            if (std::atoi(lee_ajuste("estado", "version5")) == 2 && eleccion >= 1 && eleccion <= 4) {
                r.modo = RUTA_CODIGO;
                Cruta resumen = r;
                resumen.modo = RUTA_RESUMEN;
                resumen.control = id + 1;
                agrega(r);
                agrega(resumen);
                if (icono) {
                    // A new id names the container that holds the label (id+3) and the button
                    // (id+2).
                    const int contenedor = nuevo();
                    t = f("%d:EA1%s,,-%d  %d:EA1%s,,-%d  %d:T,,-%d\n%d  %d:S,'%s',:2m  "
                          "%d:BBf0b2a1,:'%s':'%s',16,16",
                          id, op, 1, id + 1, op, ancho - 1, contenedor, 8 - ancho, contenedor,
                          id + 3, rotulo.c_str(), id + 2, icono, tip.c_str());
                } else {
                    t = f("%d:E%s,,-%d  %d:E%s,,-%d   S,'%s',-%d:2m", id, op, 1, id + 1, op,
                          ancho - 1, rotulo.c_str(), 8 - ancho);
                }
            } else {
                agrega(r);
                if (icono) {
                    const int contenedor = nuevo();
                    t = f("%d:EA1%s,,-%d  %d:T,,-%d\n%d  %d:S,'%s',:2m  %d:BBf0b2a1,:'%s':'%s',16,16",
                          id, op, ancho, contenedor, 8 - ancho, contenedor, id + 3,
                          rotulo.c_str(), id + 2, icono, tip.c_str());
                } else {
                    // Field and label widths add up to 8: width 5 leaves 3 for the label.
                    t = f("%d:E%s,,-%d  S,'%s',-%d:2m", id, op, ancho, rotulo.c_str(), 8 - ancho);
                }
            }
            return t;
        }
        if (c.clase == TC_OPCION) {
            r.letra = 'C';
            agrega(r);
            return f("%d:C%s,'%s',-%d  S,'%s',-%d:2m", id, op, dominio(r), ancho, rotulo.c_str(),
                     8 - ancho);
        }
        if (c.clase == TC_MARCA || c.clase == TC_BINARIO) {
            const char* letra = c.clase == TC_MARCA ? "BCb0j0" : "VRTF";
            // Flag and binary fields: capitalized options supply the control letter; otherwise the
            // default letter text is put before the options.
            r.letra = mayuscula_f(opciones) ? opciones[0] : letra[0];
            agrega(r);
            return f("%d:%s%s,'%s'", id, mayuscula_f(opciones) ? "" : letra, op, rotulo.c_str());
        }
        // Memo fields: parameter 1 gives a one-line "E", other values "EM", and 2 or more adds
        // that height as ",<n>z".
        const bool memo = c.clase == TC_MEMO;
        r.letra = mayuscula_f(opciones) ? opciones[0] : 'E';
        agrega(r);
        // Mode 2 writes the label first and the control after it, without widths.
        if (modo == 2) {
            std::string control = "E";
            if (memo && c.parametro == 0)
                control = "EM";
            else if (memo && c.parametro >= 2)
                control = f("EM,,,%dz", c.parametro);
            if (mayuscula_f(opciones))
                control.clear();
            return f("S,'%s' %d:%s%s", rotulo.c_str(), id, control.c_str(), op);
        }
        std::string letra = memo && c.parametro != 1 ? "EM" : "E";
        std::string alto = memo && c.parametro >= 2 ? f(",%dz", c.parametro) : std::string();
        std::string o = opciones;
        // With two commas in the options, what follows the second one replaces the height:
        // "a,b,3z" gives options "a,b" and height ",3z".
        if (const size_t c1 = o.find(','); c1 != std::string::npos)
            if (const size_t c2 = o.find(',', c1 + 1); c2 != std::string::npos) {
                alto = "," + o.substr(c2 + 1);
                o.resize(c2);
            }
        if (mayuscula_f(o))
            letra.clear();
        return f("%d:%s%s,,-%d%s  S,'%s',-%d:2m", id, letra.c_str(), o.c_str(), ancho, alto.c_str(),
                 rotulo.c_str(), 8 - ancho);
    }
};

} // namespace

int expande_formulario(Ctabla& tabla, std::string& texto, Crutas& rutas)
{
    // An empty text is left as it is, and the Crutas is not touched.
    if (texto.empty())
        return 0;
    rutas.principal = &tabla;
    Cgenerador g{tabla, rutas};
    static const char* const macros[] = {"NUM(", "TIT(", "CAM(", "RUTA(", "CAMPOS(", "CAMPO("};
    size_t i = 0;
    while (i < texto.size()) {
        int cual = -1;
        for (int m = 0; m < 6; ++m)
            if (texto.compare(i, std::strlen(macros[m]), macros[m]) == 0) {
                cual = m;
                break;
            }
        if (cual < 0) {
            ++i;
            continue;
        }
        // Points at the macro's opening parenthesis, the last character of its name.
        const size_t abre = i + std::strlen(macros[cual]) - 1;
        const char* cierre = nullptr;
        {
            Csilencio s;
            cierre = strcie(texto.c_str() + abre, true);
        }
        // A call without closing parenthesis is left unexpanded; the scan moves on one character.
        if (!cierre) {
            ++i;
            continue;
        }
        const size_t fin = static_cast<size_t>(cierre - texto.c_str());
        const std::string arg = texto.substr(abre + 1, fin - abre - 1);
        std::string generado;
        switch (cual) {
        case 0:
            generado = g.num(arg);
            break;
        case 1:
            generado = g.tit(arg);
            break;
        case 2:
            generado = g.cam(arg);
            break;
        case 3:
            generado = g.ruta(arg);
            break;
        case 4:
            generado = g.campos(arg);
            break;
        default:
            generado = g.campo(arg);
            break;
        }
        // The call, macro name to closing parenthesis, is replaced; the scan resumes after the
        // generated text, so it is never expanded again.
        texto.replace(i, fin + 1 - i, generado);
        i += generado.size();
    }
    return g.error;
}
