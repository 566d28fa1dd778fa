/*
 * Reads, writes and prints forms. Each line of a form's text that starts with "|" becomes a field:
 * type, name, default, expression, modifiers, page, corners in tenths of a millimetre and a
 * comment. One optional COLOR line can also appear. `carga_formulario` lists the form's page
 * images, reads its text and passes it to `lee_formulario`, which caps page numbers at the image
 * count. Values come in through `pon_valores` or `lee_valor_tecleado` and go out through
 * `valores_texto`, as "|"-separated items in field order. Printing draws each page's image as a
 * background and then that page's fields: check boxes as crosses, and the other fields as text in
 * their boxes.
 */
#include "framework/graphics/formulario.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/core/campos.h"
#include "framework/core/colacion.h"
#include "framework/core/fecha.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/graphics/dibimp.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/sys/carpetas.h"

namespace
{

// n pipes give n+1 pieces and empty pieces are kept: "a||b" gives "a", "" and "b", and an empty
// line gives a single empty piece.
std::vector<std::string> trozos(const std::string& linea)
{
    std::vector<std::string> r;
    size_t i = 0;
    while (true) {
        size_t j = linea.find('|', i);
        r.push_back(linea.substr(i, j == std::string::npos ? std::string::npos : j - i));
        if (j == std::string::npos)
            break;
        i = j + 1;
    }
    return r;
}

std::string sin_blancos(std::string s)
{
    // Spaces, tabs and carriage returns are stripped from both ends; an all-blank item becomes
    // empty.
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

void lee_valor(Ccampo_formulario& c, const char* t)
{
    // Types C, S, E and F (either case) hold integers and R holds a real. A decimals value of 255
    // means none was given and is passed as -1. Every other type keeps the text.
    switch (c.tipo) {
    case 'C': case 'c': case 'S': case 's': case 'E': case 'e': case 'F': case 'f':
        c.valor.pon_entero(texto_a_entero(t));
        break;
    case 'R': case 'r':
        c.valor.pon_real(texto_a_real(t), c.decimales == 255 ? -1 : c.decimales);
        break;
    default:
        c.valor.pon_texto(t);
    }
}

int32_t mm10_a_disp(int32_t v, double ppmm)
{
    // Tenths of a millimetre become rounded device units: 250 at 11.8 units per millimetre gives
    // 295.
    return entero_redondo(v * ppmm / 10);
}

} // namespace

void Cformulario::libera()
{
    campos.clear();
    nombre.clear();
    colores.clear();
    imagenes.clear();
}

int lee_formulario(Cformulario& f, const char* texto, int paginas)
{
    std::string t = texto ? texto : "";
    size_t i = 0;
    int32_t anterior = 1;
    while (i < t.size()) {
        size_t j = t.find('\n', i);
        std::string linea = t.substr(i, j == std::string::npos ? std::string::npos : j - i);
        i = j == std::string::npos ? t.size() : j + 1;
        // Lines that do not start with "|" are skipped, including the header lines that
        // `texto_formulario` writes.
        if (linea.empty() || linea[0] != '|')
            continue;
        std::vector<std::string> it = trozos(linea.substr(1));
        for (std::string& s : it)
            s = sin_blancos(s);
        if (it.empty() || it[0].empty())
            continue;
        // A COLOR line only sets `colores`; a later COLOR line overwrites an earlier one.
        if (compara_texto(it[0].c_str(), "COLOR", 2) == 0) {
            f.colores = it.size() > 1 ? it[1] : "";
            continue;
        }
        auto item = [&](size_t k) { return k < it.size() ? it[k] : std::string(); };
        Ccampo_formulario c;
        c.tipo = it[0][0];
        // An R followed by digits sets the decimals, clamped to 0..255. A bare R stores 255,
        // meaning not given.
        if (c.tipo == 'R' || c.tipo == 'r')
            c.decimales = it[0].size() > 1 ? std::clamp(std::atoi(it[0].c_str() + 1), 0, 255) : 255;
        c.nombre = item(1);
        c.defecto = item(2);
        c.expresion = item(3);
        c.modificadores = item(4);
        // A page is never below 1 or below the previous field's page, so pages never decrease:
        // pages 2, 0, 1 are read as 2, 2, 2. The cap to the image count applies afterwards, so
        // page 5 with 3 images becomes 3.
        c.pagina = std::max({std::atoi(item(5).c_str()), anterior, 1});
        if (paginas > 0)
            c.pagina = std::min(c.pagina, paginas);
        anterior = c.pagina;
        c.x1 = std::atoi(item(6).c_str());
        c.y1 = std::atoi(item(7).c_str());
        c.x2 = std::atoi(item(8).c_str());
        c.y2 = std::atoi(item(9).c_str());
        c.comentario = item(10);
        // The position is the field's index in `campos`.
        c.posicion = static_cast<int32_t>(f.campos.size());
        // Each field's value starts as its parsed default.
        lee_valor(c, c.defecto.c_str());
        f.campos.push_back(std::move(c));
    }
    return 0;
}

int carga_formulario(Cformulario& f, const char* nombre)
{
    std::string n = nombre ? nombre : "";
    // A form with the same non-empty name is not reloaded. An empty name always reloads.
    if (!n.empty() && n == f.nombre)
        return 0;
    f.libera();
    Clistex lista;
    const char* patron = camino_informes((n + "*").c_str(), "wmf");
    // Every file matching the name plus "*" in the reports folder becomes a page image, in the
    // order `dirlee` lists them. Page n uses the nth image.
    if (patron && dirlee(patron, lista, 2, 0) == 0)
        for (int i = 0; i < lista.numero(); ++i)
            f.imagenes.emplace_back(lista.texto(i));
    const char* camino = camino_informes(n.c_str(), "mac");
    Clis bytes(1);
    // When the text cannot be read, the images are cleared and the name stays empty, because
    // `libera` already ran.
    if (!camino || arclee(camino, bytes) != 0) {
        f.imagenes.clear();
        return -1;
    }
    std::string texto(bytes.texto(), static_cast<size_t>(bytes.numero()));
    f.nombre = n;
    return lee_formulario(f, texto.c_str(), static_cast<int>(f.imagenes.size()));
}

std::string texto_formulario(const Cformulario& f)
{
    std::vector<std::vector<std::string>> filas;
    for (const Ccampo_formulario& c : f.campos) {
        std::string tipo(1, c.tipo);
        if ((c.tipo == 'R' || c.tipo == 'r') && c.decimales >= 0 && c.decimales != 255)
            tipo += std::to_string(c.decimales);
        // Each row starts with an empty item, so the written line begins with "|", which
        // `lee_formulario` needs. R decimals are written only when they were given.
        filas.push_back({"", tipo, c.nombre, c.defecto, c.expresion, c.modificadores,
                         std::to_string(c.pagina), std::to_string(c.x1), std::to_string(c.y1),
                         std::to_string(c.x2), std::to_string(c.y2), c.comentario});
    }
    // Every item but the last is padded to the widest of its column.
    std::vector<size_t> ancho(12, 0);
    for (auto& fila : filas)
        for (size_t k = 0; k + 1 < fila.size(); ++k)
            ancho[k] = std::max(ancho[k], fila[k].size());
    // None of these header lines start with "|", so reading the text back skips them.
    std::string t = "CONTROL DE FORMULARIOS DE VELTO\r\n"
                    "Campo: tipo(TERFCterfc) | nombre | defecto | expresión | "
                    "modificadores(lhmw) | página | x1 | y1 | x2 | y2 | comentario \\n\r\n"
                    "Coordenadas en décimas de mm desde el borde superios izquierdo de la hoja\r\n"
                    "Color endiseno|editores|botones|estáticos fondo,forma\r\n";
    for (auto& fila : filas) {
        for (size_t k = 0; k < fila.size(); ++k) {
            if (k > 0)
                t += '|';
            t += fila[k];
            if (k + 1 < fila.size())
                t += std::string(ancho[k] - fila[k].size(), ' ');
        }
        t += "\r\n";
    }
    if (!f.colores.empty())
        t += "|COLOR|" + f.colores + "\r\n";
    return t;
}

void pon_valores(Cformulario& f, const char* texto)
{
    std::vector<std::string> it = trozos(texto ? texto : "");
    // The i-th item goes to the i-th field. Extra items or extra fields are ignored.
    for (size_t i = 0; i < f.campos.size() && i < it.size(); ++i)
        lee_valor(f.campos[i], it[i].c_str());
}

void lee_valor_tecleado(Ccampo_formulario& c, const char* texto)
{
    std::string t = texto ? texto : "";
    // Spaces and tabs are trimmed from both ends. An empty date is stored as 0, and any other date
    // goes through `lee_fecha`.
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.pop_back();
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t'))
        ++i;
    t.erase(0, i);
    if (c.tipo == 'F' || c.tipo == 'f')
        c.valor.pon_entero(t.empty() ? 0 : lee_fecha(t.c_str()));
    else
        lee_valor(c, t.c_str());
}

std::string valores_texto(const Cformulario& f)
{
    std::string r;
    for (const Ccampo_formulario& c : f.campos) {
        const char* t = c.valor.tipo() == DATO_TEXTO ? c.valor.texto()
                                                     : c.valor.texto_formato(true, false, true);
        std::string v = t ? t : "";
        // Pipes inside values become "/", so the text splits back into one item per field. Every
        // item, the last one included, is followed by "|". This leaves a trailing empty item,
        // which `pon_valores` ignores.
        std::replace(v.begin(), v.end(), '|', '/');
        r += v + "|";
    }
    return r;
}

int imprime_pagina_formulario(Cdibimp& dc, const Cformulario& f, int pagina)
{
    std::vector<const Ccampo_formulario*> campos;
    for (const Ccampo_formulario& c : f.campos)
        if (c.pagina == pagina)
            campos.push_back(&c);
    // Page p uses `imagenes[p-1]`. A page with no image gets an empty name, so no background is
    // drawn.
    const char* imagen = pagina >= 1 && pagina <= static_cast<int>(f.imagenes.size())
                             ? f.imagenes[static_cast<size_t>(pagina - 1)].c_str()
                             : "";
    return imprime_campos_formulario(dc, campos, imagen);
}

int imprime_campos_formulario(Cdibimp& dc, const std::vector<const Ccampo_formulario*>& campos,
                              const char* imagen)
{
    // Without a printing context the function returns 1 and draws nothing.
    if (!dc.hdc)
        return 1;
    double px = dc.ppmm_x, py = dc.ppmm_y;
    // The margins are scaled by 10 and by the pixels per millimetre. Indices 2 and 3 give left and
    // right; 0 and 1 give top and bottom.
    int32_t mi = entero_redondo(dc.margenes[2] * 10 * px), md = entero_redondo(dc.margenes[3] * 10 * px);
    int32_t ms = entero_redondo(dc.margenes[0] * 10 * py), mn = entero_redondo(dc.margenes[1] * 10 * py);
    int32_t desplaza_pie = dc.pagina.inf - dc.imprimible.inf;
    // When the unprintable strip at the foot is at least the bottom margin, everything is moved up
    // by the difference plus 20. A foot offset of 120 with a bottom margin of 100 gives a shift of
    // 40.
    int32_t holgura = desplaza_pie >= mn ? desplaza_pie - mn + 20 : 0;
    if (imagen && *imagen) {
        Cemf hoja;
        // An image that cannot be read is silently left out.
        if (hoja.lee(imagen) == 0)
            hoja.dibuja(dc.hdc, Crec(dc.pagina.izq + mi, dc.pagina.sup + ms - holgura,
                                     dc.pagina.der - md, dc.pagina.inf - mn - holgura));
    }
    // The pen width is the page width divided by 1024, at least 1: a page 4960 units wide gives 4.
    dc.pen.alta(PS_SOLID, std::max(1, dc.pagina.ancho() / 1024), 0, 0);
    for (const Ccampo_formulario* campo : campos) {
        const Ccampo_formulario& c = *campo;
        // Field corners are measured from the device origin, not from the margins, and are moved
        // up by the same foot shift as the image.
        Crec r(mm10_a_disp(c.x1, px), mm10_a_disp(c.y1, py) - holgura, mm10_a_disp(c.x2, px),
               mm10_a_disp(c.y2, py) - holgura);
        char k = static_cast<char>(std::toupper(static_cast<unsigned char>(c.tipo)));
        // A check box with a nonzero value gets both diagonals of its box, widened by
        // `amplia(0.5)`. A zero value draws nothing.
        if (k == 'C' || k == 'S') {
            if (!c.valor.es_cero()) {
                Crec x = r;
                x.amplia(0.5);
                dc.linea(x.izq, x.sup, x.der, x.inf);
                dc.linea(x.izq, x.inf, x.der, x.sup);
            }
            continue;
        }
        const char* mods = c.modificadores.c_str();
        // The l option chooses one of the five standard fonts of the context, clamped to 0..4.
        int letra = std::clamp(lee_opcion(mods, 'l', 1, 1, 0, 5), 0, 4);
        dc.fon.copia(dc.fuentes[letra], "", &dc, 0);
        dc.hdc->SetTextColor(0);
        const char* t = c.valor.tipo() == DATO_TEXTO ? c.valor.texto()
                                                     : c.valor.texto_formato(true, false, true);
        std::string v = t ? t : "";
        int32_t paso = lee_opcion(mods, 'w', 0, 0, 0, 10000);
        // With a w option, each byte of the value is centred in its own cell of that many tenths
        // of a millimetre, and the line is centred vertically in the box.
        if (paso > 0) {
            int32_t celda = mm10_a_disp(paso, px);
            int yc = (r.sup + r.inf) / 2 - dc.fon.alto / 2;
            for (size_t i = 0; i < v.size(); ++i) {
                int w = dc.hdc->GetTextExtentPoint32(&v[i], 1).x;
                dc.hdc->TextOut(r.izq + static_cast<int>(i) * celda + (celda - w) / 2, yc, &v[i], 1);
            }
            continue;
        }
        std::string opciones = c.modificadores;
        // E, R and F fields with no h option get " h2" added.
        if ((k == 'E' || k == 'R' || k == 'F') && lee_opcion(mods, 'h', -1, -1) == -1)
            opciones += " h2";
        uint32_t formato = 0;
        // With the m option, each literal backslash followed by n becomes a line break, and word
        // breaking is turned on.
        if (lee_opcion(mods, 'm', 0, 1) != 0) {
            std::string s;
            for (size_t i = 0; i < v.size(); ++i) {
                if (v[i] == '\\' && i + 1 < v.size() && v[i + 1] == 'n') {
                    s += "\r\n";
                    ++i;
                } else {
                    s += v[i];
                }
            }
            v = s;
            formato |= DT_WORDBREAK;
        }
        Crec caja = r;
        // Without the v option, " s1" is added and the box grows by the font's external leading at
        // the top and the bottom.
        if (lee_opcion(mods, 'v', 0, 1) == 0) {
            opciones += " s1";
            caja.sup -= dc.fon.externo;
            caja.inf += dc.fon.externo;
        }
        dc.escribe_caja(caja, v.c_str(), opciones.c_str(), formato | DT_NOCLIP);
    }
    return 0;
}

int imprime_formulario(const char* nombre, const char* valores)
{
    Cformulario f;
    if (int r = carga_formulario(f, nombre); r != 0)
        return r;
    pon_valores(f, valores);
    Cdibimp dc("Formulario");
    if (int r = dc.abre(DIBIMP_TRABAJO); r != 0)
        return r;
    int r = 0;
    // One page is printed per image, so a form with no images prints no pages. The loop stops at
    // the first error.
    for (size_t p = 1; p <= f.imagenes.size() && r == 0; ++p) {
        r = dc.inicia_pagina();
        if (r == 0)
            r = imprime_pagina_formulario(dc, f, static_cast<int>(p));
        if (r == 0)
            r = dc.termina_pagina();
    }
    // The job is always ended. The first error is returned, else the result of `termina`.
    int r2 = dc.termina();
    return r ? r : r2;
}
