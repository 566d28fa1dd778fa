// Files and web addresses dropped on the budget window.
#include <QMimeData>
#include <filesystem>
#include <system_error>
#include <vector>
#include <QPoint>
#include <QWidget>

#include "app/budget/traslada.h"
#include "app/db/Creferencias.h"
#include "app/exchange/importa.h"
#include "app/navigation/portapapeles.h"
#include "app/navigation/soltados.h"
#include "app/shell/escritorio/venIMP.h"
#include "app/windows/venINFBC3.h"
#include "app/windows/venPRE.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/rutanat.h"
#include "framework/core/utf8.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/ui/interfaces.h"
#include "framework/ui/sisven.h"

namespace
{

// A dropped path counts as an exchange file when its extension is bc3 or bcz, as compared by
// compara_texto with 1. A path for which arcextension gives null is never one.
bool es_intercambio(const std::string& f)
{
    const char* e = arcextension(f.c_str());
    return e && (compara_texto(e, "bc3", 1) == 0 || compara_texto(e, "bcz", 1) == 0);
}

// The drop import mode; without a person the answer point answers it (1 include, 2 new
// file, anything else cancels).
std::int32_t modo_soltado()
{
    // When the import mode is fixed, or a person is present, the mode is asked for through
    // pide_modo_importacion. Otherwise the "manimp" question goes to the answer point.
    if (modo_importacion_fijo != 0 || persona().hay_persona())
        return pide_modo_importacion();
    const Cpregunta q{"manimp", LEN("Modo de Importación"),
                      LEN("Debe elegir si incluir los datos arrastrados\nen el nivel del archivo "
                          "actual o abrirlo en uno nuevo")};
    std::int32_t valor = 0;
    (void)persona().responde(q, valor);
    // Any other answer, including an unanswered 0, becomes 0. In suelta_archivos that ends the
    // whole drop.
    return valor == 1 || valor == 2 ? valor : 0;
}

} // namespace

// Only the vertical position decides the row. The point is mapped from the window into the grid
// (child 500), and the first row whose rectangle spans y is returned. Negative coordinates, such
// as the -1, -1 that otro_formato passes, give -1.
std::int32_t venPRE::fila_en_punto(int x, int y)
{
    QWidget* ventana = widget_ventana(m_hwnd);
    QWidget* rejilla = widget_ventana(hwnd_hijo(500));
    if (!ventana || !rejilla || x < 0 || y < 0)
        return -1;
    const QPoint p = rejilla->mapFrom(ventana, QPoint(x, y));
    const std::int32_t n = lista_numero(500);
    for (std::int32_t f = 0; f < n; ++f) {
        Crect_sis r;
        // A row for which lista_rect gives 0 has no rectangle to test and is skipped.
        if (lista_rect(500, f, 0, r) == 0)
            continue;
        if (p.y() >= r.y && p.y() < r.y + r.alto)
            return f;
    }
    return -1;
}

int venPRE::suelta_archivos(const char* archivos, int x, int y)
{
    Cespera_persona espera;
    Clistex entradas;
    (void)entradas.separa(archivos ? archivos : "", '|');
    // Without the grid child nothing is dropped, yet the answer is still 0.
    if (!hijo(500))
        return 0;
    Creferencias lista(proyecto());
    referencias_actuales(lista);
    const std::int32_t fila = fila_en_punto(x, y);
    // The new references go before the concept of the row under the drop point. When no row is
    // there, antes is 0.
    const std::int32_t antes = fila >= 0 ? lista.ide(fila) : 0;
    std::int32_t primero = 0;
    for (int i = 0; i < entradas.numero(); ++i) {
        const std::string entrada = entradas.texto(i);
        if (entrada.empty())
            continue;
        std::string f;
        // An entry that prepara_soltado refuses shows its error, and the drop goes on with the
        // next entry.
        if (prepara_soltado(entrada, f) != 0) {
            (void)muestra_error(1);
            continue;
        }
        if (es_intercambio(f)) {
            const std::int32_t modo = modo_soltado();
            // Mode 2 opens the exchange file through abre_archivo. Mode 1 imports it into this
            // project at lista.dueno and then shows the import messages. Mode 0 breaks out of the
            // loop, so the entries after it are left undone.
            if (modo == 2) {
                if (abre_archivo(f.c_str(), "") != 0)
                    (void)muestra_error(1);
            } else if (modo == 1) {
                Clistex uno;
                (void)uno.agrega(f.c_str());
                std::vector<Cincidencia> mensajes;
                if (importa_bc3(proyecto(), uno, &modos_traslado(), false, false, nullptr,
                                nullptr, &mensajes, true, lista.dueno) != 0)
                    (void)muestra_error(1);
                else
                    (void)abre_informacion_bc3(*this, mensajes);
                // The list is refreshed after an include even when the import failed.
                actualiza(3);
            } else {
                break;
            }
            continue;
        }
        // A file that abre_archivo opens is finished. One it cannot open becomes a reference, and
        // only when the project is in edit mode.
        if (abre_archivo(f.c_str(), "") == 0)
            continue;
        if (!proyecto().modo_edicion)
            continue;
        std::int32_t k = 0;
        // A reference that cannot be made ends the drop. References made before it stay, and
        // primero still selects the first of them.
        if (crea_referencia(proyecto(), f, lista, antes, k) != 0) {
            (void)muestra_error(1);
            break;
        }
        if (!primero)
            primero = k;
    }
    if (primero) {
        // The refresh level is 3 for the ordered children mode and 2 otherwise. After it, the rows
        // of the refreshed list are searched for the first new concept.
        actualiza(lista.modo == Creferencias::HIJOS_ORDEN ? 3 : 2);
        // The first new reference becomes the current row of the list.
        const Creferencias& r = referencias();
        for (std::int32_t i = 0; i < r.entradas.numero(); ++i)
            if (r.concepto(i) == primero) {
                (void)selecciona_fila(i);
                break;
            }
    }
    return 0;
}

std::vector<std::string> Carrastre_presupuesto::formatos()
{
    // Files, then the web addresses browsers drag.
    return {FORMATO_ARCHIVOS, "text/x-moz-url", "_NETSCAPE_URL"};
}

void Carrastre_presupuesto::recibe(const std::string& archivos, const std::string&, unsigned,
                                   int x, int y, int)
{
    if (!archivos.empty())
        (void)m_ventana.suelta_archivos(archivos.c_str(), x, y);
}

int Carrastre_presupuesto::otro_formato(const QMimeData& datos, const std::string& formato)
{
    // For any other format 0 is returned, meaning the data was not handled.
    if (formato != "text/x-moz-url" && formato != "_NETSCAPE_URL")
        return 0;
    // "address\ntitle", UTF-16 for text/x-moz-url.
    const QByteArray b = datos.data(QString::fromStdString(formato));
    // text/x-moz-url holds UTF-16, so the byte count is halved. An odd last byte is dropped; for
    // example, 9 bytes give 4 characters.
    QString t = formato == "text/x-moz-url"
                    ? QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData()),
                                         b.size() / 2)
                    : QString::fromUtf8(b);
    // Only the first line, the address, is used; the title is ignored.
    const QString direccion = t.section('\n', 0, 0).trimmed();
    if (direccion.isEmpty())
        return 0;
    // Handled as an internet shortcut of the temporary folder.
    const char* acceso = dirtemporal("arrastre", "url");
    // If no temporary path is available, the data is not handled.
    if (!acceso)
        return 0;
    const std::string ruta = acceso;
    const std::string contenido =
        "[InternetShortcut]\r\nURL=" + de_utf8(direccion.toStdString()) + "\r\n";
    Clis bytes{1};
    (void)bytes.agrega_texto(contenido.c_str());
    if (arcgraba(ruta.c_str(), bytes) != 0)
        return 0;
    (void)m_ventana.suelta_archivos((ruta + "|").c_str(), -1, -1);
    return 1;
}

int importa_serie_proyecto(const std::vector<std::string>& archivos, const char* destino)
{
    // Into a project of its own first: the target is replaced only when all went in.
    const std::string final = destino ? destino : "";
    const std::string temporal = final + ".importando";
    std::error_code e;
    // Any leftover temporary file from an earlier import is removed first. The error is kept in e
    // and ignored.
    std::filesystem::remove(ruta_nativa(temporal), e);
    int r = 0;
    {
        // The temporary project lives in its own block, so it is closed and gone before the
        // rename.
        Cpresupuesto p;
        r = p.crea(temporal.c_str());
        if (r == 0) {
            Clistex lista;
            for (const std::string& a : archivos)
                (void)lista.agrega(a.c_str());
            Ctraslada modos("actual");
            // All files go in through one importa_bc3 call with the "actual" transfer modes.
            r = importa_bc3(p, lista, &modos, true, false, nullptr, nullptr, nullptr, false, 0);
        }
        (void)p.cierra();
    }
    if (r == 0) {
        // A failed rename becomes the returned error, recorded through error_mensaje.
        std::filesystem::rename(ruta_nativa(temporal), ruta_nativa(final), e);
        if (e)
            r = error_mensaje("%s (%s)", LEN("Al renombrar archivo"), final.c_str());
    }
    // After an import or rename failure the temporary file is deleted and the target is left as it
    // was.
    if (r != 0)
        std::filesystem::remove(ruta_nativa(temporal), e);
    return r;
}
