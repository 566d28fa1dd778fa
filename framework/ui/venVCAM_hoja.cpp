// The spreadsheet route of the grid export: TAB-separated lines become an .xlsx workbook
// (libxlsxwriter), texts in 1252 written as UTF-8, number texts as numbers.
#include <cstdlib>
#include <string>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/utf8.h"

#ifdef CUBREL_XLSXWRITER
#include <xlsxwriter.h>
#endif

namespace
{

// A whole number text in the user's form ("1.234,5" or "1234.5"): true with its value.
bool numero_de(const std::string& t, double& x)
{
    // Accepts only texts of 1 to 40 characters that hold nothing but digits, the user's decimal
    // and thousands separators and signs, with at least one digit. A lone "-" fails for lack of a
    // digit, and "12 kg" fails on the space. Only then does texto_a_real give the value.
    if (t.empty() || t.size() > 40)
        return false;
    bool digito = false;
    for (char c : t) {
        if (c >= '0' && c <= '9')
            digito = true;
        else if (c != separador_decimal && c != separador_miles && c != '-' && c != '+')
            return false;
    }
    if (!digito)
        return false;
    x = texto_a_real(t.c_str());
    return true;
}

} // namespace

// Spreadsheet support exists only in builds with CUBREL_XLSXWRITER defined; exporta and
// menu_exportar use this to choose routes and enable entries.
bool hoja_disponible()
{
#ifdef CUBREL_XLSXWRITER
    return true;
#else
    return false;
#endif
}

// Splits the text on CRLF into rows and each row on TAB into cells, starting at row 0, column 0.
// An empty field writes nothing but still advances the column. Row 0, the header, is written as
// strings. Later fields that pass numero_de become numbers, and the rest become UTF-8 strings.
// Returns 0 after a good close, otherwise the error_mensaje result.
int exporta_hoja(const std::string& texto, const char* destino)
{
#ifdef CUBREL_XLSXWRITER
    lxw_workbook* libro = workbook_new(destino);
    if (!libro)
        return error_mensaje("%s (%s)", LEN("No se pudo escribir"), destino);
    lxw_worksheet* hoja = workbook_add_worksheet(libro, nullptr);
    lxw_row_t fila = 0;
    std::size_t inicio = 0;
    while (inicio < texto.size()) {
        std::size_t fin = texto.find("\r\n", inicio);
        if (fin == std::string::npos)
            fin = texto.size();
        const std::string linea = texto.substr(inicio, fin - inicio);
        // Skipping two bytes passes the CRLF. A last line with no CRLF moves inicio past the size
        // and ends the loop.
        inicio = fin + 2;
        lxw_col_t col = 0;
        std::size_t a = 0;
        while (a < linea.size()) {
            std::size_t b = linea.find('\t', a);
            if (b == std::string::npos)
                b = linea.size();
            const std::string campo = linea.substr(a, b - a);
            double x = 0;
            if (fila > 0 && numero_de(campo, x))
                worksheet_write_number(hoja, fila, col, x, nullptr);
            else if (!campo.empty())
                worksheet_write_string(hoja, fila, col, a_utf8(campo).c_str(), nullptr);
            ++col;
            a = b + 1;
        }
        ++fila;
    }
    // The file is written at close, so a disk failure shows up here and not at the earlier calls.
    if (workbook_close(libro) != LXW_NO_ERROR)
        return error_mensaje("%s (%s)", LEN("No se pudo escribir"), destino);
    return 0;
#else
    (void)texto;
    return error_mensaje("%s (%s)", LEN("No se pudo escribir"), destino);
#endif
}
