/*
 * Answers whether the desktop has a default program for a MIME type through a replaceable lookup,
 * builds the texts of a spreadsheet export, and opens finished files with xdg-open. The lookup
 * defaults to running xdg-mime, and any non-empty answer counts as a program. The text builders
 * return formatea's temporary text, so callers copy it before the next such call.
 */
#include "framework/graphics/ofimatica.h"

#include <QProcess>
#include <QStringList>
#include <string>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"

namespace
{

const char* consulta_xdg(const char* tipo)
{
    // Static so the returned pointer outlives the call; each call overwrites it, and a timeout of
    // 5 seconds, a crash or a nonzero exit leaves it empty.
    static std::string r;
    QProcess p;
    p.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                         QString::fromLatin1(tipo)});
    r.clear();
    if (p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        r = p.readAllStandardOutput().trimmed().toStdString();
    return r.c_str();
}

Fconsulta_programa g_consulta = consulta_xdg;

// The desktop names programs by their .desktop files, which carry no version: any
// default program for the type answers.
int hay_programa(const char* tipo)
{
    const char* p = g_consulta(tipo);
    return p && *p ? 1 : 0;
}

std::string letras(int columna)
{
    std::string s;
    if (columna <= 0)
        return s;
    // Two letters at most: column 28 gives 'A' + 27/26 - 1 = 'A', then 'A' + 27%26 = 'B', so "AB";
    // column 26 gives only "Z".
    if (columna > 26)
        s += static_cast<char>('A' + (columna - 1) / 26 - 1);
    s += static_cast<char>('A' + (columna - 1) % 26);
    return s;
}

std::string referencia(int columna, int fila)
{
    std::string s = letras(columna);
    if (fila != 0)
        s += std::to_string(fila);
    return s;
}

} // namespace

void pon_consulta_programa(Fconsulta_programa f)
{
    g_consulta = f ? f : consulta_xdg;
}

int hay_excel()
{
    return hay_programa("application/vnd.ms-excel");
}

int hay_word()
{
    return hay_programa("application/msword");
}

int hay_calc()
{
    return hay_programa("application/vnd.oasis.opendocument.spreadsheet");
}

const char* formato_numero(int decimales)
{
    if (decimales <= 0)
        return "#.##0";
    // Two decimals give "#.##0,00", with a comma before the decimals.
    return formatea("#.##0,%s", std::string(static_cast<size_t>(decimales), '0').c_str());
}

const char* referencia_celda(int columna, int fila, int columna2, int fila2)
{
    std::string s = referencia(columna, fila);
    if (columna2 != 0)
        s += ":" + referencia(columna2, fila2);
    return formatea("%s", s.c_str());
}

const char* formula_suma_rango(const char* columna, int primera, int ultima)
{
    return formatea("=SUM(%s%d:%s%d)", columna, primera, columna, ultima);
}

const char* formula_suma(const char* columna, const std::vector<int>& filas)
{
    if (filas.empty())
        return "";
    // Rows {4,5,6} give "=SUM(B4:B6)", rows {4,6} give "=B4+B6", and a single row {4} counts as
    // consecutive, giving "=SUM(B4:B4)".
    bool seguidas = true;
    for (size_t i = 1; i < filas.size(); ++i)
        if (filas[i] != filas[i - 1] + 1)
            seguidas = false;
    if (seguidas)
        return formula_suma_rango(columna, filas.front(), filas.back());
    std::string s;
    for (size_t i = 0; i < filas.size(); ++i)
        s += (i == 0 ? "=" : "+") + std::string(columna) + std::to_string(filas[i]);
    return formatea("%s", s.c_str());
}

int exporta_no_implementada()
{
    return error_mensaje("%s", LEN("No implementada"));
}

int abre_con_programa(const char* archivo)
{
    if (!archivo || !*archivo)
        return error_pon(LEN("No se puede abrir el documento"));
    // The path is converted to UTF-8 and passed as a single argument with no shell, so spaces or
    // quotes in it need no escaping.
    if (!QProcess::startDetached(QStringLiteral("xdg-open"),
                                 {QString::fromUtf8(a_utf8(archivo).c_str())}))
        return error_mensaje("%s (%s)", LEN("No se puede abrir el documento"), archivo);
    return 0;
}
