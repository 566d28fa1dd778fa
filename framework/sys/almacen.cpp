/*
 * Keeps a compound document of storages and streams wholly in memory as a tree of compuesto::Nodo,
 * read by compuesto::lee and written back by compuesto::graba. A root Calmacen owns a shared
 * Documento holding the path, the tree and a changed flag; child Calmacen and Cflujo objects
 * opened under it share that Documento and point at one node, so every change is made on the tree
 * and only marked through cambiado. A root's cierra writes a changed tree; the Documento's
 * destructor writes it only when it was opened for writing. Failures store a code in
 * resultado_almacen and turn it into a message through error_almacen.
 */
#include "framework/sys/almacen.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/intern/compuesto.h"
#include "framework/sys/intern/listado.h"
#include "framework/sys/intern/nativo.h"

// Last compound-file result, 0 on success; error_almacen words its message from it and existe uses
// it to tell a missing path from other failures.
uint32_t resultado_almacen = 0;

using compuesto::Nodo;

struct Calmacen::Documento {
    // Converted with nativo::ruta at each read and write.
    std::string ruta; // 1252
    Nodo raiz;
    // Set from the mode by abre and always by crea; only the destructor looks at it.
    bool escritura = false;
    bool cambiado = false;
    // Runs when the last Calmacen or Cflujo sharing the document lets it go; the save's result is
    // discarded.
    ~Documento()
    {
        if (cambiado && escritura)
            (void)guarda();
    }
    int guarda()
    {
        // An unchanged tree is never rewritten; after a failed write cambiado stays true, so a
        // later call writes again.
        if (!cambiado)
            return 0;
        resultado_almacen = compuesto::graba(nativo::ruta(ruta), raiz);
        if (resultado_almacen)
            return error_almacen(ruta.c_str());
        cambiado = false;
        return 0;
    }
};

namespace
{

bool escribe(uint32_t modo)
{
    // Either of the two low mode bits asks for writing; other bits are ignored here.
    return (modo & 0x3) != 0;
}

int falla(uint32_t resultado, const std::string& nombre)
{
    resultado_almacen = resultado;
    return error_almacen(nombre.c_str());
}

bool nombre_valido(const std::string& n)
{
    // Non-empty, at most NOMBRE_MAXIMO bytes, and free of backslash, slash, colon and exclamation
    // mark.
    return !n.empty() && n.size() <= compuesto::NOMBRE_MAXIMO &&
           n.find_first_of("\\/:!") == std::string::npos;
}

// Splits at both kinds of slash and drops empty pieces: "a//b/" gives {"a", "b"} and "" gives
// nothing.
std::vector<std::string> partes(const std::string& camino)
{
    std::vector<std::string> r;
    size_t i = 0;
    while (i <= camino.size()) {
        size_t j = camino.find_first_of("\\/", i);
        if (j == std::string::npos)
            j = camino.size();
        if (j > i)
            r.push_back(camino.substr(i, j - i));
        i = j + 1;
    }
    return r;
}

} // namespace

int es_almacen(const char* nombre)
{
    return nombre && compuesto::es_compuesto(nativo::ruta(nombre)) ? 1 : 0;
}

int error_almacen(const char* nombre)
{
    return error_mensaje("%s (%s)", LEN(compuesto::texto_resultado(resultado_almacen)),
                         nombre ? nombre : "");
}

// With no padre the object opens a file; otherwise a storage inside the padre's open node.
Calmacen::Calmacen(Calmacen* padre) : m_padre(padre) {}
Calmacen::~Calmacen()
{
    cierra();
}
bool Calmacen::abierto() const
{
    return m_nodo != nullptr;
}

void Calmacen::modificado()
{
    // A closed Calmacen has no document, and the mark is dropped.
    if (m_documento)
        m_documento->cambiado = true;
}

int Calmacen::abre(const char* nombre, uint32_t modo)
{
    // Any earlier open is closed first, which saves a changed root.
    cierra();
    const std::string n = nombre ? nombre : "";
    if (m_padre) {
        if (!m_padre->abierto())
            return falla(compuesto::STG_E_INVALIDHANDLE, n);
        // A child touches no file: the name must already be a storage among the padre's children.
        Nodo* h = m_padre->nodo()->busca(n);
        if (!h || !h->almacen)
            return falla(compuesto::STG_E_FILENOTFOUND, n);
        m_documento = m_padre->m_documento;
        m_nodo = h;
    } else {
        auto d = std::make_shared<Documento>();
        d->ruta = n;
        d->escritura = escribe(modo);
        // The whole file is read into the tree; on failure nothing is kept and the object stays
        // closed.
        resultado_almacen = compuesto::lee(nativo::ruta(n), d->raiz);
        if (resultado_almacen)
            return error_almacen(n.c_str());
        m_documento = std::move(d);
        m_nodo = &m_documento->raiz;
    }
    m_nombre = n;
    m_modo = modo;
    resultado_almacen = 0;
    return 0;
}

int Calmacen::crea(const char* nombre, uint32_t modo)
{
    cierra();
    const std::string n = nombre ? nombre : "";
    if (m_padre) {
        if (!m_padre->abierto())
            return falla(compuesto::STG_E_INVALIDHANDLE, n);
        if (!nombre_valido(n))
            return falla(compuesto::STG_E_INVALIDNAME, n);
        Nodo* p = m_padre->nodo();
        if (p->busca(n)) {
            // With bit 0x1000 an existing element of that name, storage or stream, is removed and
            // replaced by an empty storage; without it the call fails.
            if (!(modo & 0x1000))
                return falla(compuesto::STG_E_FILEALREADYEXISTS, n);
            p->quita(n);
        }
        auto h = std::make_unique<Nodo>();
        h->nombre = n;
        h->almacen = true;
        m_nodo = h.get();
        // Appended after the existing children, so lista reports it last.
        p->hijos.push_back(std::move(h));
        m_documento = m_padre->m_documento;
        modificado();
    } else {
        // An existing file is refused unless bit 0x1000 is set; otherwise it is overwritten by an
        // empty tree.
        if (!(modo & 0x1000) && nativo::existe(n))
            return falla(compuesto::STG_E_FILEALREADYEXISTS, n);
        auto d = std::make_shared<Documento>();
        d->ruta = n;
        d->escritura = true;
        d->raiz.almacen = true;
        d->cambiado = true;
        // The file exists from now on, as a created compound file does.
        if (int e = d->guarda())
            return e;
        m_documento = std::move(d);
        m_nodo = &m_documento->raiz;
    }
    m_nombre = n;
    m_modo = modo;
    resultado_almacen = 0;
    return 0;
}

int Calmacen::crea_o_abre(const char* nombre)
{
    {
        Csilencio s;
        // A failed crea, as on an existing name, falls back to abre, and only abre's result is
        // returned.
        if (crea(nombre, STGM_ESCRITURA) == 0)
            return 0;
    }
    return abre(nombre, STGM_ESCRITURA);
}

int Calmacen::cierra()
{
    int r = 0;
    // Only a root saves, even when opened without the write bits; a child just drops its share of
    // the document.
    if (!m_padre && m_documento)
        r = m_documento->guarda();
    // The tree stays alive while a child or stream still shares the document.
    m_documento.reset();
    m_nodo = nullptr;
    m_nombre.clear();
    m_modo = 0;
    return r;
}

// Walks every part but the last from this node and returns the storage meant to hold the last
// part, which goes into `ultimo` without being looked up or checked: "a/b/c" descends a and b and
// leaves "c". With crea, missing storages on the way are added.
Nodo* Calmacen::desciende(const std::string& camino, std::string& ultimo, bool crea)
{
    if (!m_nodo) {
        error_mensaje("%s (%s)", LEN("Padre cerrado"), camino.c_str());
        return nullptr;
    }
    std::vector<std::string> p = partes(camino);
    // "" or "//" has no parts and counts as an invalid name.
    if (p.empty()) {
        falla(compuesto::STG_E_INVALIDNAME, camino);
        return nullptr;
    }
    ultimo = p.back();
    Nodo* n = m_nodo;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        Nodo* h = n->busca(p[i]);
        if (!h && crea) {
            if (!nombre_valido(p[i])) {
                falla(compuesto::STG_E_INVALIDNAME, p[i]);
                return nullptr;
            }
            auto nuevo = std::make_unique<Nodo>();
            nuevo->nombre = p[i];
            nuevo->almacen = true;
            h = nuevo.get();
            n->hijos.push_back(std::move(nuevo));
            modificado();
        }
        // A stream in the middle of the path, or a missing storage when not creating, ends the
        // walk.
        if (!h || !h->almacen) {
            falla(compuesto::STG_E_PATHNOTFOUND, camino);
            return nullptr;
        }
        n = h;
    }
    return n;
}

int Calmacen::copia_a(Calmacen& otro)
{
    if (!m_nodo || !otro.m_nodo)
        return falla(compuesto::STG_E_INVALIDHANDLE, m_nombre);
    // Each child of this node replaces the same-name child of otro by a copy; children of otro
    // with other names stay.
    for (const auto& h : m_nodo->hijos) {
        otro.m_nodo->quita(h->nombre);
        otro.m_nodo->hijos.push_back(h->copia());
    }
    otro.modificado();
    return 0;
}

int Calmacen::copia_elemento(Calmacen& destino, const char* camino, const char* nuevo)
{
    std::string ultimo;
    Nodo* n = desciende(camino ? camino : "", ultimo, false);
    if (!n)
        return -1;
    Nodo* e = n->busca(ultimo);
    if (!e)
        return falla(compuesto::STG_E_FILENOTFOUND, camino);
    if (!destino.m_nodo)
        return falla(compuesto::STG_E_INVALIDHANDLE, destino.m_nombre);
    auto c = e->copia();
    // The copy takes the new name only when one is given; whatever holds that name in destino is
    // replaced.
    if (nuevo && *nuevo) {
        if (!nombre_valido(nuevo))
            return falla(compuesto::STG_E_INVALIDNAME, nuevo);
        c->nombre = nuevo;
    }
    destino.m_nodo->quita(c->nombre);
    destino.m_nodo->hijos.push_back(std::move(c));
    destino.modificado();
    return 0;
}

int Calmacen::mueve_elemento(Calmacen& destino, const char* camino, const char* nuevo)
{
    // Copying comes first, so a failed copy leaves the source in place; if removal then fails, the
    // copy stays in destino.
    if (int e = copia_elemento(destino, camino, nuevo))
        return e;
    return elimina(camino);
}

int Calmacen::renombra(const char* camino, const char* nuevo)
{
    std::string ultimo;
    Nodo* n = desciende(camino ? camino : "", ultimo, false);
    if (!n)
        return -1;
    Nodo* e = n->busca(ultimo);
    if (!e)
        return falla(compuesto::STG_E_FILENOTFOUND, camino);
    if (!nuevo || !nombre_valido(nuevo))
        return falla(compuesto::STG_E_INVALIDNAME, nuevo ? nuevo : "");
    // Renaming an element to its own name passes; only a different element holding the name is
    // refused.
    if (n->busca(nuevo) && n->busca(nuevo) != e)
        return falla(compuesto::STG_E_FILEALREADYEXISTS, nuevo);
    e->nombre = nuevo;
    modificado();
    return 0;
}

int Calmacen::elimina(const char* camino)
{
    std::string ultimo;
    Nodo* n = desciende(camino ? camino : "", ultimo, false);
    if (!n)
        return -1;
    // quita reports whether anything was removed.
    if (!n->quita(ultimo))
        return falla(compuesto::STG_E_FILENOTFOUND, camino);
    modificado();
    return 0;
}

int Calmacen::existe(const char* camino, bool almacen)
{
    if (!m_nodo)
        return error_mensaje("%s (%s)", LEN("Padre cerrado"), camino ? camino : "");
    std::string ultimo;
    Nodo* n;
    {
        // A missing path answers 0, any other failure -1.
        Csilencio s;
        n = desciende(camino ? camino : "", ultimo, false);
    }
    if (!n)
        return resultado_almacen == compuesto::STG_E_PATHNOTFOUND ? 0 : -1;
    Nodo* e = n->busca(ultimo);
    // 1 only when the element exists and is of the kind asked; a stream asked for as a storage
    // gives 0.
    return e && e->almacen == almacen ? 1 : 0;
}

int64_t Calmacen::longitud_flujo(const char* camino)
{
    std::string ultimo;
    Nodo* n = desciende(camino ? camino : "", ultimo, false);
    // A bad path, a missing element or a storage all give length 0.
    Nodo* e = n ? n->busca(ultimo) : nullptr;
    return e && !e->almacen ? static_cast<int64_t>(e->datos.size()) : 0;
}

int Calmacen::lista(const char* patron, std::vector<std::string>& salida, bool almacenes)
{
    salida.clear();
    if (!m_nodo)
        return 0;
    // A null pattern matches every name; the children come in tree order, only storages or only
    // streams.
    for (const auto& h : m_nodo->hijos)
        if (h->almacen == almacenes && listado::coincide(h->nombre, patron ? patron : "*"))
            salida.push_back(h->nombre);
    return 0;
}

int Calmacen::lee_flujo(const char* camino, Clis& lista, bool clave, const char* version,
                        int largo_version)
{
    std::string ultimo;
    Nodo* n = desciende(camino ? camino : "", ultimo, false);
    if (!n)
        return -1;
    Nodo* e = n->busca(ultimo);
    if (!e || e->almacen)
        return falla(compuesto::STG_E_FILENOTFOUND, camino);
    const std::vector<unsigned char>& d = e->datos;
    size_t inicio = 0;
    if (version) {
        // The first largo_version bytes (held to 0..255, so they fit with a terminator in 256)
        // must equal `version` and are skipped: a length of 4 with "V001" starts the data at byte
        // 4.
        const size_t lv = static_cast<size_t>(std::clamp(largo_version, 0, 255));
        if (d.size() < lv)
            return error_mensaje("%s (%s)", LEN("Fin de archivo incorrecto"), camino);
        char leida[256];
        std::memcpy(leida, d.data(), lv);
        leida[lv] = 0;
        if (std::strncmp(leida, version, lv) != 0)
            return error_mensaje("%s (%s : %s != %s)", LEN("En versión"), camino, leida, version);
        inicio = lv;
    }
    // Only whole elements are read: 10 bytes into a list of 4-byte elements give 2, and the last 2
    // bytes are left out.
    const size_t bytes = d.size() - inicio;
    Clis b(lista.tam());
    if (b.numero(static_cast<int>(bytes / lista.tam())))
        return -1;
    if (bytes >= static_cast<size_t>(lista.tam()))
        std::memcpy(b.datos(), d.data() + inicio, (bytes / lista.tam()) * lista.tam());
    // The key is taken off the copy; its failure message is kept and repeated with the path.
    if (clave && quita_clave(b, nullptr)) {
        const std::string motivo = ultimo_error;
        return error_mensaje("%s (%s)", motivo.c_str(), camino);
    }
    // The list receives the data only at the end, so every failure leaves it as it was.
    return lista.traspasa(b);
}

int Calmacen::graba_flujo(const char* camino, const Clis& lista, bool clave, const char* cabecera,
                          int largo_cabecera)
{
    const int64_t bytes = static_cast<int64_t>(lista.numero()) * lista.tam();
    Clis datos(1);
    if (bytes > 0 && datos.escribe(lista.datos(), static_cast<int>(bytes), -2))
        return -1;
    // The key is put on the copy, never on the caller's list.
    if (clave && pon_clave(datos, nullptr))
        return -1;
    std::string ultimo;
    // Missing storages on the way are created before the last name is checked.
    Nodo* n = desciende(camino ? camino : "", ultimo, true);
    if (!n)
        return -1;
    if (!nombre_valido(ultimo))
        return falla(compuesto::STG_E_INVALIDNAME, ultimo);
    // Any element of that name, stream or storage, is replaced.
    n->quita(ultimo);
    auto e = std::make_unique<Nodo>();
    e->nombre = ultimo;
    // The header bytes come first, then the data with its key when one was asked for.
    if (cabecera)
        e->datos.assign(cabecera, cabecera + largo_cabecera);
    e->datos.insert(e->datos.end(), datos.datos() ? datos.datos() : "",
                    (datos.datos() ? datos.datos() : "") + datos.numero());
    n->hijos.push_back(std::move(e));
    modificado();
    return 0;
}

int Calmacen::lee_bytes(const char* camino, void* buffer, int64_t n, int64_t posicion)
{
    std::string ultimo;
    Nodo* p = desciende(camino ? camino : "", ultimo, false);
    if (!p)
        return -1;
    Nodo* e = p->busca(ultimo);
    if (!e || e->almacen)
        return falla(compuesto::STG_E_FILENOTFOUND, camino);
    // A negative position reads from 0; the whole range must lie inside the stream or nothing is
    // copied.
    const int64_t desde = posicion < 0 ? 0 : posicion;
    if (n < 0 || desde + n > static_cast<int64_t>(e->datos.size()))
        return error_mensaje("%s (%s)", LEN("Fin de archivo incorrecto"), camino);
    if (n > 0)
        std::memcpy(buffer, e->datos.data() + desde, static_cast<size_t>(n));
    return 0;
}

int Calmacen::graba_bytes(const char* camino, const void* buffer, int64_t n, int64_t posicion)
{
    std::string ultimo;
    Nodo* p = desciende(camino ? camino : "", ultimo, true);
    if (!p)
        return -1;
    // The temporary view shares the document and stands on the node holding the last part, so
    // Cflujo can create or open that element through it.
    Calmacen sub(nullptr);
    sub.m_documento = m_documento;
    sub.m_nodo = p;
    sub.m_padre = this; // keeps the document unsaved by this temporary view
    Cflujo f(&sub);
    if (f.crea_o_abre(ultimo.c_str()))
        return -1;
    const int r = f.graba(buffer, n, posicion);
    // Detached before its destructor runs, so the view leaves the shared document alone.
    sub.m_documento.reset();
    sub.m_nodo = nullptr;
    return r;
}

Cflujo::Cflujo(Calmacen* padre) : m_padre(padre) {}
Cflujo::~Cflujo()
{
    cierra();
}

int Cflujo::cerrado()
{
    // The single answer for a closed stream or a closed parent.
    return error_mensaje("%s", LEN("No existe archivo"));
}

int Cflujo::crea(const char* nombre, uint32_t modo)
{
    cierra();
    if (!m_padre || !m_padre->abierto())
        return cerrado();
    const std::string n = nombre ? nombre : "";
    if (!nombre_valido(n))
        return falla(compuesto::STG_E_INVALIDNAME, n);
    Nodo* p = m_padre->nodo();
    // An existing stream is replaced only with bit 0x1000; an existing storage is never replaced.
    if (Nodo* e = p->busca(n)) {
        if (!(modo & 0x1000) || e->almacen)
            return falla(compuesto::STG_E_FILEALREADYEXISTS, n);
        p->quita(n);
    }
    auto e = std::make_unique<Nodo>();
    e->nombre = n;
    m_nodo = e.get();
    p->hijos.push_back(std::move(e));
    m_documento = m_padre->m_documento;
    m_padre->modificado();
    m_nombre = n;
    m_modo = modo;
    m_posicion = 0;
    return 0;
}

int Cflujo::abre(const char* nombre, uint32_t modo)
{
    cierra();
    if (!m_padre || !m_padre->abierto())
        return cerrado();
    const std::string n = nombre ? nombre : "";
    // Only the length of the name is checked; a name with forbidden signs is simply not found.
    if (n.size() > compuesto::NOMBRE_MAXIMO)
        return falla(compuesto::STG_E_INVALIDNAME, n);
    Nodo* e = m_padre->nodo()->busca(n);
    if (!e || e->almacen)
        return falla(compuesto::STG_E_FILENOTFOUND, n);
    m_nodo = e;
    m_documento = m_padre->m_documento;
    m_nombre = n;
    m_modo = modo;
    m_posicion = 0;
    return 0;
}

int Cflujo::crea_o_abre(const char* nombre)
{
    {
        Csilencio s;
        if (crea(nombre, STGM_ESCRITURA) == 0)
            return 0;
    }
    return abre(nombre, STGM_ESCRITURA);
}

int Cflujo::cierra()
{
    // Never saves: written bytes stay in the tree until the document is written.
    m_nodo = nullptr;
    m_documento.reset();
    m_nombre.clear();
    m_modo = 0;
    m_posicion = 0;
    pagina_codigo = 0;
    return 0;
}

int Cflujo::posiciona(int64_t d, int origen)
{
    if (!m_nodo)
        return cerrado();
    // Origin 0 counts from the start, 1 from the current position, any other value from the end:
    // with length 10, posiciona(-3, 2) goes to 7. Positions past the end are allowed.
    const int64_t base = origen == 0 ? 0 : origen == 1 ? m_posicion : longitud();
    if (base + d < 0)
        return falla(compuesto::STG_E_SEEKERROR, m_nombre);
    m_posicion = base + d;
    return 0;
}

int64_t Cflujo::longitud() const
{
    return m_nodo ? static_cast<int64_t>(m_nodo->datos.size()) : 0;
}

int Cflujo::pon_longitud(int64_t tam)
{
    if (!m_nodo)
        return cerrado();
    if (tam < 0)
        return falla(compuesto::STG_E_INVALIDPARAMETER, m_nombre);
    // Growing fills the new bytes with zeros.
    m_nodo->datos.resize(static_cast<size_t>(tam));
    if (m_documento)
        m_documento->cambiado = true;
    return 0;
}

int64_t Cflujo::lee(void* buffer, int64_t n, int64_t posicion)
{
    if (!m_nodo)
        return cerrado();
    // A negative position keeps the current one.
    if (posicion >= 0)
        m_posicion = posicion;
    const int64_t largo = longitud();
    // The read is clipped to what remains: length 10, position 8 and n 5 give 2 bytes; at or past
    // the end 0.
    const int64_t m = std::max<int64_t>(0, std::min(n, largo - m_posicion));
    if (m > 0)
        std::memcpy(buffer, m_nodo->datos.data() + m_posicion, static_cast<size_t>(m));
    m_posicion += m;
    // The bytes are converted from code page 850 in the caller's buffer after copying.
    if (pagina_codigo && m > 0)
        oem_ansi(static_cast<char*>(buffer), static_cast<int>(m), 850);
    return m;
}

int Cflujo::lee_exacto(void* buffer, int64_t n, int64_t posicion)
{
    // A short read is an error; a failed read passes on its own result.
    const int64_t r = lee(buffer, n, posicion);
    if (r == n)
        return 0;
    if (r >= 0)
        return error_mensaje("%s (%s)", LEN("Fin de archivo incorrecto"), m_nombre.c_str());
    return -1;
}

int Cflujo::lee_linea(char* buffer, int tam, int64_t posicion)
{
    if (!m_nodo)
        return cerrado();
    if (posicion >= 0)
        m_posicion = posicion;
    int i = 0;
    bool algo = false;
    // Reads up to tam - 1 bytes or to a newline, which is consumed but not stored; a longer line
    // is split and its rest is read by the next call.
    while (i < tam - 1 && m_posicion < longitud()) {
        const char c = static_cast<char>(m_nodo->datos[static_cast<size_t>(m_posicion++)]);
        algo = true;
        if (c == '\n')
            break;
        buffer[i++] = c;
    }
    // A trailing carriage return is dropped, so "\r\n" endings read like "\n".
    if (i > 0 && buffer[i - 1] == '\r')
        --i;
    if (tam > 0)
        buffer[i] = 0;
    // 1 only when not a single byte was read, at the end of the stream; an empty line gives 0.
    if (!algo)
        return 1;
    if (pagina_codigo)
        oem_ansi(buffer, -1, 850);
    return 0;
}

int Cflujo::lee_resto(Clis& lista, int64_t posicion)
{
    if (!m_nodo)
        return cerrado();
    if (posicion >= 0)
        m_posicion = posicion;
    // Only whole elements from the position to the end are read.
    const int64_t n = std::max<int64_t>(0, longitud() - m_posicion) / lista.tam();
    Clis b(lista.tam());
    if (b.numero(static_cast<int>(n)) || lee_exacto(b.datos(), n * lista.tam()))
        return -1;
    return lista.traspasa(b);
}

int Cflujo::lee_lista(Clis& lista, int64_t posicion)
{
    int32_t n;
    if (int e = lee_exacto(&n, 4, posicion))
        return e;
    // The 4-byte count must not be negative and must fit in what remains, checked before anything
    // is allocated.
    if (n < 0 || static_cast<int64_t>(n) * lista.tam() > longitud() - m_posicion)
        return error_mensaje("%s (%s)", LEN("Archivo de tamaño incorrecto o insuficiente"),
                             m_nombre.c_str());
    Clis b(lista.tam());
    if (b.numero(n) || lee_exacto(b.datos(), static_cast<int64_t>(n) * lista.tam()))
        return -1;
    return lista.traspasa(b);
}

int Cflujo::lee_campo(Clis& lista, const char* seps, int64_t posicion)
{
    lista.numero(0);
    if (!m_nodo)
        return cerrado();
    if (posicion >= 0)
        m_posicion = posicion;
    // With separators, the answer is the index of the one met; index 0 is consumed and the others
    // are left to be read again, and the end answers strlen(seps). Example ",;": at ',' 0 and past
    // it, at ';' 1 and on it. With null separators a zero byte ends the field with 0, and the end
    // answers 1.
    const int nseps = seps ? static_cast<int>(std::strlen(seps)) : 1;
    int r = nseps;
    while (m_posicion < longitud()) {
        const char c = static_cast<char>(m_nodo->datos[static_cast<size_t>(m_posicion++)]);
        // When separators are given a zero byte never ends the field and is kept in it.
        const char* s = seps && c ? std::strchr(seps, c) : nullptr;
        if (s || (!seps && c == 0)) {
            r = s ? static_cast<int>(s - seps) : 0;
            if (r != 0)
                --m_posicion;
            break;
        }
        if (lista.agrega(&c))
            return -1;
    }
    if (pagina_codigo)
        oem_ansi(lista.datos(), -1, 850);
    return r;
}

int Cflujo::salta_hasta(const char* seps, int64_t posicion)
{
    if (!m_nodo)
        return cerrado();
    if (posicion >= 0)
        m_posicion = posicion;
    // Follows the separator rules of lee_campo without keeping the bytes, but reaching the end is
    // an error.
    while (m_posicion < longitud()) {
        const char c = static_cast<char>(m_nodo->datos[static_cast<size_t>(m_posicion++)]);
        const char* s = seps && c ? std::strchr(seps, c) : nullptr;
        if (s || (!seps && c == 0)) {
            const int i = s ? static_cast<int>(s - seps) : 0;
            if (i != 0)
                --m_posicion;
            return i;
        }
    }
    return error_mensaje("%s (%s)", LEN("Fin de archivo incorrecto"), m_nombre.c_str());
}

int Cflujo::graba(const void* buffer, int64_t n, int64_t posicion)
{
    if (!m_nodo)
        return cerrado();
    // Nothing written, and the position does not move even when one is given.
    if (n <= 0)
        return 0;
    if (posicion >= 0)
        m_posicion = posicion;
    const unsigned char* d = static_cast<const unsigned char*>(buffer);
    std::vector<unsigned char> copia;
    if (pagina_codigo) {
        // Converted on a copy: the caller's buffer stays as it was.
        copia.assign(d, d + n);
        ansi_oem(reinterpret_cast<char*>(copia.data()), static_cast<int>(n), 1);
        d = copia.data();
    }
    std::vector<unsigned char>& datos = m_nodo->datos;
    // Writing past the end leaves a zero-filled gap: length 4, position 10 and 2 bytes give length
    // 12 with bytes 4 to 9 zero.
    if (static_cast<int64_t>(datos.size()) < m_posicion + n)
        datos.resize(static_cast<size_t>(m_posicion + n));
    std::memcpy(datos.data() + m_posicion, d, static_cast<size_t>(n));
    m_posicion += n;
    if (m_documento)
        m_documento->cambiado = true;
    return 0;
}

int Cflujo::graba_datos(const Clis& l, int64_t posicion)
{
    return graba(l.datos(), static_cast<int64_t>(l.numero()) * l.tam(), posicion);
}

int Cflujo::graba_texto(const char* texto)
{
    return texto ? graba(texto, static_cast<int64_t>(std::strlen(texto))) : 0;
}

int Cflujo::graba_lista(const Clis& l, int64_t posicion)
{
    // A 4-byte count, then the elements, the layout lee_lista reads; a failure answers 1.
    const int32_t n = l.numero();
    if (graba(&n, 4, posicion) || graba_datos(l))
        return 1;
    return 0;
}

int Cflujo::imprime(const char* formato, ...)
{
    char b[1024];
    va_list ap;
    va_start(ap, formato);
    // Text beyond 1023 bytes is cut off.
    std::vsnprintf(b, sizeof b, formato ? formato : "", ap);
    va_end(ap);
    return graba_texto(b);
}
