// Export of the visible columns as delimited text: to a text file opened in the desktop's
// text editor, to a document, or to a spreadsheet.
#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QString>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/core/Cadena.h"
#include "framework/core/fectex.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/caminos.h"
#include "framework/sys/programa.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/intern/pintura.h"
#include "framework/ui/proceso.h"
#include "framework/ui/persona_ui.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"

// Gives the text of one cell at a grid row and display column; texto_exportacion calls it with
// true for every exported field and once more when probing the header.
std::string venVCAM_texto(venVCAM& g, std::int32_t fila, int columna, bool mapea);
int exporta_hoja(const std::string& texto, const char* destino);
bool hoja_disponible();

namespace
{

// Keeps a field from breaking the line format: a bar becomes a slash and CR or LF becomes a space,
// so no field can hold a separator bar or a row end. With barras a TAB becomes a bar and so splits
// the field in two, which the doubled header title in texto_exportacion matches. Example: "a|b\tc"
// with barras gives "a/b|c".
std::string limpia_campo(std::string t, bool barras)
{
    for (char& c : t) {
        if (c == '|')
            c = '/';
        else if (c == '\r' || c == '\n')
            c = ' ';
        else if (barras && c == '\t')
            c = '|';
    }
    return t;
}

// The date pattern of exports, restored on every path.
class Cformato_fecha
{
public:
    // Saves the current date pattern before setting the new one. The destructor puts the saved
    // pattern back, so every return out of exporta restores it.
    explicit Cformato_fecha(const char* patron) : m_antes(patron_fecha())
    {
        pon_patron_fecha(patron);
    }
    ~Cformato_fecha() { pon_patron_fecha(m_antes.c_str()); }

private:
    std::string m_antes;
};

// Writes in binary mode so the CRLF row ends pass through unchanged. A short write and a failing
// close both report the path and return false. A null path returns false with no message.
bool escribe_archivo(const char* camino, const std::string& texto)
{
    if (!camino)
        return false;
    std::FILE* f = std::fopen(camino, "wb");
    if (!f) {
        error_mensaje("%s (%s)", LEN("No se pudo escribir"), camino);
        return false;
    }
    const bool ok = std::fwrite(texto.data(), 1, texto.size(), f) == texto.size();
    if (std::fclose(f) != 0 || !ok) {
        error_mensaje("%s (%s)", LEN("No se pudo escribir"), camino);
        return false;
    }
    return true;
}

} // namespace

// Builds one header line of titles and then one line per exported row. Each field is followed by
// the separator and each line ends in CRLF. Columns whose pixel width from posiciones(0) is 0 are
// left out. Rows are the selected lines in selection order when m_solo_seleccion is set, otherwise
// every list line. Returns 1 with no header or list, or when the user stops the progress, and 0
// otherwise.
int venVCAM::texto_exportacion(bool barras, std::string& salida)
{
    salida.clear();
    if (!m_cabecera || !m_lista)
        return 1;
    const std::vector<int> anchos = m_cabecera->posiciones(0);
    std::vector<int> columnas;
    for (std::size_t j = 0; j < anchos.size(); ++j)
        if (anchos[j] != 0)
            columnas.push_back(static_cast<int>(j));
    std::vector<std::int32_t> lineas;
    if (m_solo_seleccion) {
        for (int i = 0; i < m_lista->m_seleccion.numero(); ++i)
            lineas.push_back(*m_lista->m_seleccion.elemento<std::int32_t>(i));
    } else {
        for (std::int32_t i = 0; i < m_lista->lineas(); ++i)
            lineas.push_back(i);
    }
    const char sep = barras ? '|' : '\t';
    for (int j : columnas) {
        const std::string t = limpia_campo(m_cabecera->titulo(j), barras);
        salida += t;
        salida += sep;
        // A TAB in the first exported row's cell becomes an extra bar, so the title is written
        // twice to keep the header's field count equal to the data's. Only the first row is
        // checked.
        if (barras && !lineas.empty() &&
            venVCAM_texto(*this, lineas[0], j, true).find('\t') != std::string::npos) {
            salida += t;
            salida += sep;
        }
    }
    salida += "\r\n";
    const int total = static_cast<int>(lineas.size());
    for (int k = 0; k < total; ++k) {
        const std::int32_t l = lineas[static_cast<std::size_t>(k)];
        // Progress is shown at k = 0, 1000, 2000 and so on. A true answer from proceso_avance ends
        // the export.
        if (k % 1000 == 0 && proceso_avance(k, total, "%d / %d", k + 1, total))
            return error_mensaje("%s", LEN("Proceso interrumpido")) ? 1 : 1;
        for (int j : columnas) {
            salida += limpia_campo(venVCAM_texto(*this, l, j, true), barras);
            salida += sep;
        }
        salida += "\r\n";
    }
    return 0;
}

int venVCAM::exporta(int tipo)
{
    Cformato_fecha formato("aaaa/mm/dd");
    const bool hoja = hoja_disponible();
    // Bars replace TABs as separator only on the type 0 spreadsheet route, and they turn back into
    // TABs before the workbook is written.
    const bool barras = tipo == 0 && hoja;
    std::string texto;
    {
        Cproceso proceso(tipo == 3 ? LEN("Conectando con Open Office")
                                   : LEN("Conectando con Microsoft Office"),
                         nullptr);
        if (texto_exportacion(barras, texto) != 0)
            return 1;
    }
    // Type 1, and any type in a build without spreadsheet support, writes a temporary .txt file
    // and opens it in the text editor.
    if (tipo == 1 || !hoja) {
        const char* camino = dirtemporal(usuario_windows(), "txt");
        if (!escribe_archivo(camino, texto))
            return 1;
        return abre_notepad(camino) == 0 ? 0 : 1;
    }
    // Type 2 writes the same delimited text to a temporary .rtf file and opens it as a document.
    if (tipo == 2) {
        const char* camino = dirtemporal(usuario_windows(), "rtf");
        if (!escribe_archivo(camino, texto))
            return 1;
        return abre_documento(camino) == 0 ? 0 : 1;
    }
    if (texto.compare(0, 2, "ID") == 0)
        texto[0] = 'i';
    if (barras) {
        // The spreadsheet reads TAB-separated fields: bars become TABs again.
        for (char& c : texto)
            if (c == '|')
                c = '\t';
    }
    const std::string destino = dirtemporal(usuario_windows(), "xlsx") ? dirtemporal(usuario_windows(), "xlsx") : "";
    // An empty destination, from a null temporary path, ends the export with 1 before any workbook
    // is made.
    if (destino.empty() || exporta_hoja(texto, destino.c_str()) != 0)
        return 1;
    return abre_documento(destino.c_str()) == 0 ? 0 : 1;
}

// Shows the popup only in person answer mode and otherwise returns 0 at once. The chosen item's
// data, 26000 to 26003 or 26009, comes back to this grid as a WM_COMMAND, and mensaje then runs
// the export or flips the selection-only flag.
int venVCAM::menu_exportar()
{
    if (modo_respuestas() != Cmodo_respuestas::persona)
        return 0;
    const bool hoja = hoja_disponible();
    QMenu menu;
    struct Centrada {
        int orden;
        const char* texto;
        const char* icono;
        bool activa;
    };
    // The two spreadsheet entries are enabled only when hoja_disponible is true; the other two are
    // always enabled.
    const Centrada entradas[] = {
        {26000, "Exportación a Excel", "¡¡01001616ARCHIVOS", hoja},
        {26001, "Exportación a Notepad", "¡¡09011616ARCHIVOS", true},
        {26002, "Exportación a Word", "¡¡00001616ARCHIVOS", true},
        {26003, "Exportación a OpenOffice Calc", "¡¡05041616ARCHIVOS", hoja},
    };
    for (const Centrada& e : entradas) {
        QAction* a = menu.addAction(icono_qt(e.icono), QString::fromStdString(a_utf8(LEN(e.texto))));
        a->setData(e.orden);
        a->setEnabled(e.activa);
    }
    menu.addSeparator();
    // The item's icon reflects whether selection-only is on at this moment.
    QAction* s = menu.addAction(icono_qt(m_solo_seleccion ? "¡¡06001616BAR3" : "¡¡06011616BAR3"),
                                QString::fromStdString(a_utf8(LEN("Solo selección"))));
    s->setData(26009);
    QAction* elegida = menu.exec(QCursor::pos());
    if (!elegida)
        return 0;
    Cmensaje m(m_hwnd, WM_COMMAND, static_cast<std::uintptr_t>(elegida->data().toInt()), 0, m_id);
    return mensaje(m);
}
