/*
 * Reads, writes and extracts zip archives whose item names are kept in code page 850 and shown
 * here as 1252 texts with "/" separators. Carczip holds a writer (m_zip) or a reader (m_unz); crea
 * and abre close whatever is open before opening anything. The free functions build on a Carczip.
 * extrae_todo walks every item into a folder. zip_modificados lists a file or a folder tree, keeps
 * the names that are missing from a reference archive or newer on disk, and writes them into a
 * seguro::Temporal, which is put in place only at the end.
 */
#include "framework/sys/arczip.h"

#include <cstring>

#include <sys/stat.h>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/caminos.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/intern/caminos.h"
#include "framework/sys/intern/listado.h"
#include "framework/sys/intern/nativo.h"
#include "framework/sys/intern/zipfac.h"
#include "framework/sys/seguro.h"

namespace
{

// Normalizes the separators first, then converts to 850, so every name added to an archive takes
// one form.
std::string a_850(const std::string& t)
{
    std::string r = caminos::normaliza(t);
    ansi_oem(r.data(), static_cast<int>(r.size()), 1);
    return r;
}

// Converts only and does not normalize; each caller runs caminos::normaliza on the result.
std::string de_850(const std::string& t)
{
    std::string r = t;
    oem_ansi(r.data(), static_cast<int>(r.size()), 850);
    return r;
}

// Turns a zipfac code into its message text and records that text through error_pon.
int error_facilidad(int codigo)
{
    return error_pon(zipfac::mensaje(codigo).c_str());
}

// A null list is ignored, so callers can pass an optional report straight through. Each text
// becomes one CRLF-terminated line.
void agrega_linea(Clis* lista, const char* texto)
{
    if (!lista)
        return;
    lista->escribe(texto, static_cast<int>(std::strlen(texto)), -1);
    lista->escribe("\r\n", 2, -1);
}

// Adds a final "/" so that item names can be appended directly, for example "out" becomes "out/".
// An empty or null folder stays empty, so items go under the current folder.
std::string con_barra(const char* carpeta)
{
    std::string c = caminos::normaliza(carpeta ? carpeta : "");
    if (!c.empty() && c.back() != '/')
        c += '/';
    return c;
}

bool tiene_extension(const std::string& nombre)
{
    return caminos::extension_de(nombre).has_value();
}

// Extraction walk shared by the two forms.
int extrae_todo(const char* archivo, const std::string& carpeta, Clis* lineas, bool informe)
{
    // The open runs inside a Csilencio scope that ends before this function raises its own message
    // with the file name.
    Carczip z;
    bool fallo;
    {
        Csilencio s;
        fallo = z.abre(archivo) != 0;
    }
    if (fallo)
        return error_mensaje("%s\r\n%s", LEN("Error al abrir archivo"), archivo);
    const int n = z.numero();
    int resultado = 0;
    std::string motivo;
    // An item whose record cannot be read is skipped. A failed extraction does not stop the walk.
    // Only the reason of the last failure is kept, and it is set again as the error once the walk
    // is over.
    for (int i = 0; i < n; ++i) {
        Citemzip it;
        if (z.item(i, it))
            continue;
        // The target is the folder text plus the item name; extrae refuses names that would leave
        // the folder.
        const std::string destino = carpeta + it.nombre;
        if (informe && lineas)
            agrega_linea(lineas, formatea("*** DIR %s",
                                          caminos::carpeta_de(destino, true).value_or("").c_str()));
        // A nonzero return from aviso_avance means the person interrupted, so the archive is
        // closed and -1 is returned.
        if (aviso_avance(i, n, "%s", destino.c_str())) {
            z.cierra();
            return error_mensaje("%s", LEN("Interrupción de proceso"));
        }
        if (z.extrae(i, destino.c_str())) {
            motivo = ultimo_error;
            resultado = -1;
            if (lineas)
                agrega_linea(lineas, formatea(informe ? "*** %s: %s" : "%s: %s", destino.c_str(),
                                              motivo.c_str()));
        }
    }
    z.cierra();
    if (resultado)
        error_pon(motivo.c_str());
    return resultado;
}

} // namespace

bool nombre_zip_seguro(const std::string& nombre)
{
    const std::string n = caminos::normaliza(nombre);
    // Absolute names ("/x") and names with a drive ("c:x") are refused before the segment scan.
    if (n.empty() || n[0] == '/' || (n.size() >= 2 && n[1] == ':'))
        return false;
    size_t i = 0;
    // The condition is <= so that the last segment is also checked. When j reaches the size, i
    // becomes size + 1 and the loop ends. Example: "a/../b" gives "a", "..", "b" and fails, while
    // "a/..b" passes because its segment "..b" has three bytes.
    while (i <= n.size()) {
        size_t j = n.find('/', i);
        if (j == std::string::npos)
            j = n.size();
        if (n.compare(i, j - i, "..") == 0 && j - i == 2)
            return false;
        i = j + 1;
    }
    return true;
}

Carczip::Carczip() = default;
Carczip::~Carczip()
{
    cierra();
}

int Carczip::sin_zip()
{
    return error_mensaje("%s", LEN("No hay zip abierto"));
}

int Carczip::cierra()
{
    int r = 0;
    // A writer failure leaves r nonzero. A reader failure replaces r with ZF_CERRAR. Both pointers
    // are reset whatever the result, so the object can be reused after a failed close.
    if (m_zip)
        r = m_zip->cierra();
    if (m_unz)
        r = m_unz->cierra() ? zipfac::ZF_CERRAR : r;
    m_zip.reset();
    m_unz.reset();
    if (r)
        return error_mensaje("%s", LEN("Error al cerrar zip"));
    return 0;
}

int Carczip::crea(const char* nombre)
{
    cierra();
    auto z = std::make_unique<zipfac::Escritor>();
    // A null or empty name fails before any file is touched. m_zip is set only on success, so
    // after a failure nothing is open.
    if (!nombre || !*nombre || z->crea(nativo::ruta(nombre)))
        return error_mensaje("%s\r\n%s", LEN("Error al crear zip"), nombre ? nombre : "");
    m_zip = std::move(z);
    return 0;
}

int Carczip::abre(const char* nombre)
{
    cierra();
    auto u = std::make_unique<zipfac::Lector>();
    if (!nombre || !*nombre || u->abre(nativo::ruta(nombre)))
        return error_mensaje("%s\r\n%s", LEN("Error al abrir zip"), nombre ? nombre : "");
    m_unz = std::move(u);
    return 0;
}

// A linear scan that returns the first item whose decoded, normalized name matches without regard
// to case. It returns -1 both when no archive is open (with an error recorded) and when the name
// is absent (with no message).
int Carczip::busca(const char* nombre)
{
    if (!m_unz) {
        sin_zip();
        return -1;
    }
    const std::string buscado = caminos::normaliza(nombre ? nombre : "");
    zipfac::Item it;
    for (int i = 0; i < m_unz->numero(); ++i)
        if (m_unz->item(i, it) == 0 &&
            nativo::igual_sin_caso(caminos::normaliza(de_850(it.nombre)), buscado))
            return i;
    return -1;
}

int Carczip::agrega(const char* origen, const char* nombre)
{
    if (!m_zip)
        return sin_zip();
    const std::string n = a_850(nombre ? nombre : "");
    const std::string o = nativo::ruta(origen ? origen : "");
    // The type of the source decides between a folder entry and a file; the item name is passed
    // already in 850.
    const int r = nativo::tipo(origen ? origen : "") == nativo::Tipo::CARPETA
                      ? m_zip->agrega_carpeta(o, n)
                      : m_zip->agrega_archivo(o, n);
    if (r)
        return error_mensaje("%s (%s)", zipfac::mensaje(r).c_str(), origen ? origen : "");
    return 0;
}

// Returning 0 when no reader is open makes any loop over numero() do nothing.
int Carczip::numero()
{
    if (!m_unz) {
        sin_zip();
        return 0;
    }
    return m_unz->numero();
}

int Carczip::item(int i, Citemzip& salida)
{
    if (!m_unz)
        return sin_zip();
    zipfac::Item it;
    if (int r = m_unz->item(i, it))
        return error_facilidad(r);
    salida.indice = it.indice;
    salida.nombre = caminos::normaliza(de_850(it.nombre));
    salida.atributos = it.atributos;
    salida.hora = it.hora;
    salida.carpeta = it.carpeta;
    salida.tamano = it.tamano;
    salida.comprimido = it.comprimido;
    return 0;
}

int Carczip::extrae(int i, const char* destino)
{
    if (!m_unz)
        return sin_zip();
    // The index and then the item name are checked before any path on disk is built or created.
    if (i < 0 || i >= m_unz->numero())
        return error_mensaje("%s", LEN("Índice de elemento inexistente"));
    Citemzip it;
    if (item(i, it))
        return -1;
    if (!nombre_zip_seguro(it.nombre))
        return error_mensaje("%s (%s)", LEN("Nombre de elemento no válido"), it.nombre.c_str());
    std::string d = caminos::normaliza(destino ? destino : "");
    // A folder item only creates the folder, after its trailing "/" characters are removed.
    if (it.carpeta) {
        while (!d.empty() && d.back() == '/')
            d.pop_back();
        return dircrea(d.c_str(), true);
    }
    // The parent folder is created only when it is not empty and missing; for "out/a/b.txt" that
    // folder is "out/a".
    if (auto c = caminos::carpeta_de(d, true); c && !c->empty() && !direxiste(c->c_str()))
        if (int e = dircrea(c->c_str(), true))
            return e;
    if (int r = m_unz->extrae(i, nativo::ruta(d)))
        return error_mensaje("%s (%s)", zipfac::mensaje(r).c_str(), d.c_str());
    return 0;
}

int Carczip::extrae_nombre(const char* nombre, const char* destino)
{
    // When the name is absent, busca records nothing, so -1 is returned without a message.
    const int i = busca(nombre);
    if (i < 0)
        return -1;
    return extrae(i, destino);
}

int Carczip::lista(std::vector<std::string>& nombres)
{
    if (!m_unz)
        return sin_zip();
    for (int i = 0; i < m_unz->numero(); ++i) {
        Citemzip it;
        // Items whose record fails are left out, and lista still returns 0.
        if (item(i, it) == 0)
            nombres.push_back(it.nombre);
    }
    return 0;
}

int zip_extrae(const char* archivo, const char* carpeta, Clis* errores)
{
    // A null or empty archive name does nothing and returns 0.
    if (!archivo || !*archivo)
        return 0;
    aviso_titulo("%s", LEN("Desomprimiendo"));
    return extrae_todo(archivo, con_barra(carpeta), errores, false);
}

int zip_extrae_en_carpeta(const char* archivo, const char* carpeta, Clis* informe)
{
    // Trailing "/" characters are trimmed for the folder change, but a lone "/" is kept. The
    // Ccambiadir object lives through the whole extraction, and the targets are still prefixed
    // with the folder.
    std::string c = caminos::normaliza(carpeta ? carpeta : "");
    while (c.size() > 1 && c.back() == '/')
        c.pop_back();
    Ccambiadir cambio(c.c_str());
    aviso_titulo("%s", LEN("Descomprimiendo"));
    return extrae_todo(archivo, con_barra(carpeta), informe, true);
}

bool item_mas_antiguo(const Citemzip& item, const char* ruta)
{
    struct stat st;
    // A missing path or a failed stat gives false.
    if (!ruta || ::stat(nativo::ruta(ruta).c_str(), &st) != 0)
        return false;
    std::tm l{};
    localtime_r(&st.st_mtime, &l);
    const int a[] = {l.tm_year, l.tm_mon, l.tm_mday, l.tm_hour, l.tm_min, l.tm_sec};
    const int b[] = {item.hora.tm_year, item.hora.tm_mon, item.hora.tm_mday,
                     item.hora.tm_hour, item.hora.tm_min, item.hora.tm_sec};
    // The fields are compared from year down to second, and the first field that differs decides.
    // For example, minute 14 on disk against 12 in the item gives true, and equal times give
    // false.
    for (int k = 0; k < 6; ++k)
        if (a[k] != b[k])
            return b[k] < a[k];
    return false;
}

bool zip_mas_nuevo(const char* archivo, const char* carpeta, const char* nombre)
{
    if (!archivo || !*archivo || !carpeta || !*carpeta || !nombre || !*nombre)
        return false;
    aviso_titulo("%s", LEN("Chequeando"));
    Carczip z;
    bool fallo;
    {
        Csilencio s;
        fallo = z.abre(archivo) != 0;
    }
    if (fallo) {
        error_mensaje("%s\r\n%s", LEN("Error al abrir archivo"), archivo);
        return false;
    }
    const std::string buscado = con_barra(carpeta) + caminos::normaliza(nombre);
    for (int i = 0; i < z.numero(); ++i) {
        Citemzip it;
        // Both sides carry the same folder prefix, so the comparison is between the requested name
        // and the item name, without regard to case. Only the first match is timed.
        if (z.item(i, it) == 0 && nativo::igual_sin_caso(con_barra(carpeta) + it.nombre, buscado))
            return item_mas_antiguo(it, buscado.c_str());
    }
    return false;
}

int dirlee_relativo(const char* base, const std::vector<std::string>& excluidos,
                    std::vector<std::string>& salida, const char* subcamino)
{
    const std::string b = con_barra(base);
    const std::string sub = subcamino ? caminos::normaliza(subcamino) : "";
    std::vector<listado::Entrada> entradas;
    listado::lee(b + sub, entradas);
    // Exclusions are compared as paths relative to base. An excluded folder is not descended into,
    // so its whole subtree is dropped. A folder is listed before its contents, and it always
    // returns 0.
    for (const listado::Entrada& e : entradas) {
        const std::string relativo = sub + e.nombre;
        bool fuera = false;
        for (const std::string& x : excluidos)
            if (nativo::igual_sin_caso(caminos::relativo(x, b), relativo)) {
                fuera = true;
                break;
            }
        if (fuera)
            continue;
        if (e.carpeta) {
            salida.push_back(relativo + "/");
            dirlee_relativo(base, excluidos, salida, (relativo + "/").c_str());
        } else {
            salida.push_back(relativo);
        }
    }
    return 0;
}

int zip_modificados(const char* archivo, const char* origen,
                    const std::vector<std::string>& excluidos, const char* referencia, bool muestra)
{
    if (!archivo || !*archivo || !origen || !*origen)
        return 0;
    // The reference counts only with the exact extension "zip" and an existing file; otherwise
    // every listed name is archived.
    const bool con_referencia = referencia && *referencia &&
                                caminos::extension_de(referencia).value_or("") == "zip" &&
                                nativo::existe(referencia);
    std::string base;
    std::vector<std::string> nombres;
    // A path with an extension that is not a folder is taken as a single file, with its own folder
    // as base.
    if (tiene_extension(origen) && nativo::tipo(origen) != nativo::Tipo::CARPETA) {
        if (!nativo::existe(origen))
            return 0;
        base = con_barra(caminos::carpeta_de(origen, true).value_or(".").c_str());
        nombres.push_back(caminos::nombre_de(origen, true).value_or(""));
    } else {
        base = con_barra(origen);
        dirlee_relativo(base.c_str(), excluidos, nombres, "");
    }

    std::vector<std::string> cambiados;
    if (con_referencia) {
        if (nombres.empty())
            return 0;
        aviso_titulo("%s", LEN("Chequeando modificaciones"));
        Carczip ref;
        bool fallo_ref;
        {
            Csilencio s;
            fallo_ref = ref.abre(referencia) != 0;
        }
        if (fallo_ref)
            return error_mensaje("%s\r\n%s", LEN("Error al abrir el archivo"), referencia);
        for (const std::string& n : nombres) {
            if (aviso_texto("%s", n.c_str())) {
                ref.cierra();
                return error_mensaje("%s", LEN("Interrupción de proceso"));
            }
            const int i = ref.busca(n.c_str());
            Citemzip it;
            // A name is kept when the reference lacks it, its record cannot be read, or the file
            // on disk is newer.
            if (i < 0 || ref.item(i, it) || item_mas_antiguo(it, (base + n).c_str()))
                cambiados.push_back(n);
        }
        ref.cierra();
    } else {
        cambiados = nombres;
    }
    if (cambiados.empty())
        return 0;

    aviso_titulo("%s", LEN("Comprimiendo"));
    // The folder of the archive is made before the temporary file is created beside it.
    if (auto c = caminos::carpeta_de(archivo, true); c && !c->empty() && !direxiste(c->c_str()))
        if (int e = dircrea(c->c_str(), false))
            return e;
    // The archive is built beside its final name and put in place when complete.
    seguro::Temporal t(archivo);
    Carczip z;
    bool fallo;
    {
        Csilencio s;
        // t.estado() is checked first, so crea never runs on a temporary that failed to set up.
        fallo = t.estado() || z.crea(t.nombre());
    }
    if (fallo)
        return error_mensaje("%s\r\n%s", LEN("Error al crear archivo"), archivo);
    Clis informe(1);
    int resultado = 0;
    std::string motivo;
    for (const std::string& n : cambiados) {
        const std::string ruta = base + n;
        if (aviso_texto("%s", ruta.c_str())) {
            z.cierra();
            return error_mensaje("%s", LEN("Interrupción de proceso"));
        }
        // Folder names lose their final "/"; agrega chooses a folder entry from the source type.
        std::string item = n;
        while (!item.empty() && item.back() == '/')
            item.pop_back();
        if (z.agrega(ruta.c_str(), item.c_str())) {
            motivo = ultimo_error;
            resultado = -1;
            agrega_linea(&informe, formatea("%s: %s", ruta.c_str(), motivo.c_str()));
        } else {
            agrega_linea(&informe, formatea("%s: OK", ruta.c_str()));
        }
    }
    // A failed close returns the -1 from cierra, whose message is already recorded, and the report
    // is not shown.
    if (z.cierra())
        return -1;
    if (muestra)
        persona().presenta_texto(informe);
    // After a failed addition the report is still shown, but -1 carries the last reason and
    // t.coloca() is never reached.
    if (resultado)
        return error_pon(motivo.c_str());
    return t.coloca();
}

int zip_verifica(const char* archivo)
{
    zipfac::Lector u;
    // This uses the zipfac reader directly; verifica runs only when the open succeeded.
    int r = u.abre(nativo::ruta(archivo ? archivo : ""));
    if (r == 0)
        r = u.verifica();
    if (r)
        return error_mensaje("%s (%s)", zipfac::mensaje(r).c_str(), archivo ? archivo : "");
    return 0;
}

int zip_existentes(const char* archivo, const char* carpeta, std::vector<std::string>& lista)
{
    aviso_titulo("%s", LEN("Chequeando"));
    Carczip z;
    bool fallo;
    {
        Csilencio s;
        fallo = z.abre(archivo) != 0;
    }
    if (fallo)
        return error_mensaje("%s\r\n%s", LEN("Error al abrir archivo"), archivo ? archivo : "");
    const std::string base = con_barra(carpeta);
    for (int i = 0; i < z.numero(); ++i) {
        Citemzip it;
        if (z.item(i, it))
            continue;
        const std::string ruta = base + it.nombre;
        // An interruption only ends the scan, and the function still returns 0.
        if (aviso_texto("%s", ruta.c_str()))
            break;
        // Only plain files count; items that exist as folders are not appended.
        if (nativo::tipo(ruta) == nativo::Tipo::ARCHIVO)
            lista.push_back(ruta);
    }
    return 0;
}

int zip_modificados(const char* archivo, const char* origen, const Clistex* excluidos,
                    const char* referencia, bool muestra)
{
    std::vector<std::string> x;
    // A null list means no exclusions.
    for (int i = 0; excluidos && i < excluidos->numero(); ++i)
        x.push_back(excluidos->texto(i));
    return zip_modificados(archivo, origen, x, referencia, muestra);
}

int Carczip::lista(Clistex& nombres)
{
    std::vector<std::string> n;
    if (int e = lista(n))
        return e;
    // Stops at the first failure of agrega; names already added stay in the list.
    for (const std::string& t : n)
        if (int e = nombres.agrega(t.c_str()))
            return e;
    return 0;
}
