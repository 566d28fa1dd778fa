/*
 * Settings and layout helpers for the document window. The swap setting decides which of commands
 * 1000 and 1001 means next. The search history lives in up to 25 keys of section pan, each as
 * tipo~clase~codigo~resumen. minimiza_ventanas walks Qt's top-level widgets by title.
 */
#include "app/windows/docpeq.h"

#include <QApplication>
#include <QString>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/regini.h"
#include "framework/ui/interfaces.h"

namespace
{

bool botones_cambiados()
{
    return inilee_entero("estado", "modoSIGANTsig", 0) != 0;
}

std::string recorta255(const std::string& s)
{
    return s.size() > 255 ? s.substr(0, 255) : s;
}

} // namespace

bool es_siguiente(std::int32_t orden)
{
    return orden == (botones_cambiados() ? 1000 : 1001);
}

bool es_anterior(std::int32_t orden)
{
    return orden == (botones_cambiados() ? 1001 : 1000);
}

const char* orden_botones_pagina()
{
    return botones_cambiados() ? "PSIG PANT" : "PANT PSIG";
}

void lee_historia(Clistex& lista)
{
    lista.libera();
    for (int n = 1; n <= MAXIMO_HISTORIA; ++n) {
        const char* v = inilee("pan", formatea("bushis%d", n), "");
        if (v && *v)
            (void)lista.agrega(v);
    }
}

const char* formatea_historia(std::int32_t tipo, std::int32_t clase, const char* codigo,
                              const char* resumen)
{
    return formatea("%d~%d~%s~%s", tipo, clase, codigo ? codigo : "", resumen ? resumen : "");
}

Centrada_historia analiza_historia(const char* texto)
{
    Centrada_historia e;
    if (!texto || !*texto)
        return e;
    // The text is cut to 255 characters before splitting, and only the first three '~' split it,
    // so a summary may hold '~'. Example: "3~1~A%~x~y" gives tipo 3, clase 1, codigo "A%" and
    // resumen "x~y".
    std::string t = recorta255(texto);
    std::string campos[4];
    size_t i = 0;
    for (int c = 0; c < 4; ++c) {
        const size_t f = c < 3 ? t.find('~', i) : std::string::npos;
        campos[c] = t.substr(i, f == std::string::npos ? std::string::npos : f - i);
        // Fields after the last '~' are cleared; atoi makes a missing or non-numeric tipo or clase
        // 0.
        if (f == std::string::npos) {
            i = t.size();
            for (int r = c + 1; r < 4; ++r)
                campos[r].clear();
            break;
        }
        i = f + 1;
    }
    e.tipo = std::atoi(campos[0].c_str());
    e.clase = std::atoi(campos[1].c_str());
    e.codigo = recorta255(campos[2]);
    e.resumen = recorta255(campos[3]);
    return e;
}

const char* prefijo_nivel(const char* mascara, const char* codigo)
{
    if (!codigo || std::strcmp(codigo, ".") == 0 || std::strchr(codigo, '%'))
        return nullptr;
    const char* m = mascara ? mascara : "";
    int n = static_cast<int>(std::strlen(m));
    // The prefix must be shorter than the code: its greatest length is the code's length minus
    // one, and minus one more when the code holds '#'.
    int largo = static_cast<int>(std::strlen(codigo)) - 1;
    if (std::strchr(codigo, '#'))
        --largo;
    // A mask longer than allowed is cut to largo, then moved back to the start of that run of
    // equal characters. A shorter mask is used whole. Example: mask "112233" and code "ABCD" give
    // largo 3; m[3] equals m[2], so n becomes 2 and the prefix is "AB".
    if (n > largo) {
        n = largo;
        while (n > 0 && m[n] == m[n - 1])
            --n;
    }
    // A prefix of zero length means the root.
    if (n <= 0)
        return ".";
    return formatea("%.*s", n, codigo);
}

void lee_seleccion_lista(Cinterfaz_lista& lista, Clis& seleccion)
{
    seleccion.libera();
    // Selected rows win; else the current row, if any; a list with neither gives an empty
    // selection.
    if (const Clis* s = lista.seleccion(); s && s->numero() > 0) {
        for (int i = 0; i < s->numero(); ++i)
            (void)seleccion.agrega(s->elemento<std::int32_t>(i));
    } else if (const std::int32_t a = lista.actual(); a >= 0) {
        (void)seleccion.agrega(&a);
    }
}

int minimiza_ventanas(const char* prefijo, const void* excepto, bool restaura)
{
    // Without a prefix or a running application nothing happens.
    if (!prefijo || !qApp)
        return 0;
    const QString p = QString::fromStdString(a_utf8(prefijo));
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == excepto || !w->isWindow())
            continue;
        const QString t = w->windowTitle();
        if (!t.startsWith(p, Qt::CaseInsensitive))
            continue;
        // Only titles with a blank followed somewhere later by '-' match.
        const qsizetype blanco = t.indexOf(' ');
        if (blanco < 0 || t.indexOf('-', blanco) < 0)
            continue;
        if (restaura)
            w->showNormal();
        else
            w->showMinimized();
    }
    return 0;
}
