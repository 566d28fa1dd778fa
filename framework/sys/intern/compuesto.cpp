/*
 * Reads and writes OLE compound files through libgsf as a whole tree of Nodo. lee checks the
 * signature, opens the file with the MSOLE reader and copies every storage and stream into memory
 * through lee_nodo. graba writes the tree through graba_nodo into a temporary file beside the
 * target, then renames that file over it. Results are the STG_E codes, with errno translated by
 * resultado_errno and Spanish texts from texto_resultado. Names turn into UTF-8 on the way to
 * libgsf and back to 1252 on the way in.
 */
#include "framework/sys/intern/compuesto.h"

#include "framework/core/utf8.h"
#include "framework/sys/intern/nativo.h"

#include <cerrno>
#include <cstring>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#include <stdio.h>
#include <unistd.h>

namespace
{

// gsf_init runs once per process, on the first lee or graba.
void inicia_gsf()
{
    static bool hecho = false;
    if (!hecho) {
        gsf_init();
        hecho = true;
    }
}

// Any errno without its own code becomes STG_E_READFAULT, also when graba is the caller.
uint32_t resultado_errno(int e)
{
    switch (e) {
    case ENOENT:
        return compuesto::STG_E_FILENOTFOUND;
    case ENOTDIR:
        return compuesto::STG_E_PATHNOTFOUND;
    case EACCES:
    case EPERM:
        return compuesto::STG_E_ACCESSDENIED;
    case EMFILE:
    case ENFILE:
        return compuesto::STG_E_TOOMANYOPENFILES;
    case EROFS:
        return compuesto::STG_E_DISKISWRITEPROTECTED;
    case ENOSPC:
        return compuesto::STG_E_MEDIUMFULL;
    case ENOMEM:
        return compuesto::STG_E_INSUFFICIENTMEMORY;
    default:
        return compuesto::STG_E_READFAULT;
    }
}

// Recursive, and the children keep the file's order. The first failure returns its code, leaving
// nodo with the children read so far.
uint32_t lee_nodo(GsfInfile* dir, compuesto::Nodo& nodo)
{
    const int n = gsf_infile_num_children(dir);
    for (int i = 0; i < n; ++i) {
        GsfInput* hijo = gsf_infile_child_by_index(dir, i);
        if (!hijo)
            return compuesto::STG_E_READFAULT;
        auto h = std::make_unique<compuesto::Nodo>();
        const char* nombre = gsf_infile_name_by_index(dir, i);
        h->nombre = de_utf8(nombre ? nombre : "");
        // A broken file may name two elements alike (or leave a name empty): they cannot be
        // told apart, and writing the tree back would keep only one.
        if (h->nombre.empty() || nodo.busca(h->nombre)) {
            g_object_unref(hijo);
            return compuesto::STG_E_INVALIDNAME;
        }
        uint32_t r = 0;
        // A child that libgsf gives as an infile with a child count of at least 0 is a storage.
        // Any other child is a stream, read whole.
        if (GSF_IS_INFILE(hijo) && gsf_infile_num_children(GSF_INFILE(hijo)) >= 0) {
            h->almacen = true;
            r = lee_nodo(GSF_INFILE(hijo), *h);
        } else {
            const gsf_off_t tam = gsf_input_size(hijo);
            if (tam < 0)
                r = compuesto::STG_E_READFAULT;
            else {
                h->datos.resize(static_cast<size_t>(tam));
                // The buffer is sized before reading, and a zero-length stream skips the read.
                if (tam > 0 && !gsf_input_read(hijo, static_cast<size_t>(tam), h->datos.data()))
                    r = compuesto::STG_E_READFAULT;
            }
        }
        g_object_unref(hijo);
        if (r)
            return r;
        nodo.hijos.push_back(std::move(h));
    }
    return 0;
}

// Writes children in vector order, passing the storage flag to libgsf so that storages recurse.
// Each child is closed and released even after a failed write, and the first failure stops the
// rest.
bool graba_nodo(GsfOutfile* dir, const compuesto::Nodo& nodo)
{
    for (const auto& h : nodo.hijos) {
        const std::string nombre = a_utf8(h->nombre);
        GsfOutput* hijo = gsf_outfile_new_child(dir, nombre.c_str(), h->almacen);
        if (!hijo)
            return false;
        bool bien = h->almacen ? graba_nodo(GSF_OUTFILE(hijo), *h)
                               : (h->datos.empty() ||
                                  gsf_output_write(hijo, h->datos.size(), h->datos.data()));
        if (!gsf_output_close(hijo))
            bien = false;
        g_object_unref(hijo);
        if (!bien)
            return false;
    }
    return true;
}

} // namespace

namespace compuesto
{

const char* texto_resultado(uint32_t r)
{
    switch (r) {
    case STG_E_INVALIDFUNCTION:
        return "Función no válida";
    case STG_E_FILENOTFOUND:
        return "Fichero no encontrado";
    case STG_E_PATHNOTFOUND:
        return "Camino no encontrado";
    case STG_E_TOOMANYOPENFILES:
        return "No se pueden abrir más ficheros";
    case STG_E_ACCESSDENIED:
        return "Acceso denegado.\nEl proceso no tiene suficientes permisos";
    case STG_E_INVALIDHANDLE:
        return "Puntero no válido";
    case STG_E_INSUFFICIENTMEMORY:
        return "Memoria insuficiente";
    case STG_E_INVALIDPOINTER:
        return "Puntero a nombre no válido";
    case STG_E_NOMOREFILES:
        return "No hay más ficheros";
    case STG_E_DISKISWRITEPROTECTED:
        return "Disco protegido contra escritura";
    case STG_E_SEEKERROR:
        return "en el acceso al fichero";
    case STG_E_WRITEFAULT:
        return "de escritura";
    case STG_E_READFAULT:
        return "de lectura";
    case STG_E_SHAREVIOLATION:
        return "Violación de espacio compartido";
    case STG_E_LOCKVIOLATION:
        return "Violación de bloqueo";
    case STG_E_FILEALREADYEXISTS:
        return "El fichero ya existe";
    case STG_E_INVALIDPARAMETER:
        return "Parámetro no válido";
    case STG_E_MEDIUMFULL:
        return "Disco lleno";
    case STG_E_ABNORMALAPIEXIT:
        return "FATAL";
    case STG_E_INVALIDHEADER:
        return "Cabecera no válida";
    case STG_E_INVALIDNAME:
        return "Nombre no válido";
    case STG_E_UNIMPLEMENTEDFUNCTION:
        return "Función no soportada";
    case STG_E_INVALIDFLAG:
        return "Combinación de modos no válida";
    case STG_E_INUSE:
        return "En uso actualmente";
    case STG_E_NOTCURRENT:
        return "No está actualizado";
    case STG_E_REVERTED:
        return "Proceso u operación anulados";
    case STG_E_CANTSAVE:
        return "No se puede guardar";
    case STG_E_OLDFORMAT:
        return "Formato antiguo (Beta 1)";
    case STG_E_OLDDLL:
        return "Versión antigua de DLL.\nLa versión que se está utilizando para manejar el "
               "fichero,\nes anterior a la que se utilizó para su creación.";
    case STG_E_SHAREREQUIRED:
        return "Se requiere espacio compartido";
    case STG_E_NOTFILEBASEDSTORAGE:
        return "El almacenamiento debe hacerse en un fichero";
    case STG_E_EXTANTMARSHALLINGS:
        return "En intercambio de almacenamiento entre procesos";
    default:
        return "Desconocido";
    }
}

// The first case-insensitive match wins. The pointer stays owned by the tree and dies when quita
// removes that child.
Nodo* Nodo::busca(const std::string& n) const
{
    for (const auto& h : hijos)
        if (nativo::igual_sin_caso(h->nombre, n))
            return h.get();
    return nullptr;
}

// Ownership of the detached child passes to the caller.
std::unique_ptr<Nodo> Nodo::quita(const std::string& n)
{
    for (auto it = hijos.begin(); it != hijos.end(); ++it)
        if (nativo::igual_sin_caso((*it)->nombre, n)) {
            std::unique_ptr<Nodo> h = std::move(*it);
            hijos.erase(it);
            return h;
        }
    return nullptr;
}

// A deep copy: names, data and every descendant are copied recursively.
std::unique_ptr<Nodo> Nodo::copia() const
{
    auto c = std::make_unique<Nodo>();
    c->nombre = nombre;
    c->almacen = almacen;
    c->datos = datos;
    for (const auto& h : hijos)
        c->hijos.push_back(h->copia());
    return c;
}

bool es_compuesto(const std::string& nativo)
{
    static const unsigned char FIRMA[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    FILE* f = std::fopen(nativo.c_str(), "rb");
    if (!f)
        return false;
    unsigned char b[8];
    // A file shorter than eight bytes, or one that cannot be opened, is not compound.
    const bool si = std::fread(b, 1, 8, f) == 8 && std::memcmp(b, FIRMA, 8) == 0;
    std::fclose(f);
    return si;
}

uint32_t lee(const std::string& nativo, Nodo& raiz)
{
    inicia_gsf();
    // Opened first only to turn a missing or forbidden file into its own code, instead of libgsf's
    // generic failure.
    FILE* prueba = std::fopen(nativo.c_str(), "rb");
    if (!prueba)
        return resultado_errno(errno);
    std::fclose(prueba);
    if (!es_compuesto(nativo))
        return STG_E_INVALIDHEADER;
    GError* err = nullptr;
    GsfInput* entrada = gsf_input_stdio_new(nativo.c_str(), &err);
    if (!entrada) {
        if (err)
            g_error_free(err);
        return STG_E_READFAULT;
    }
    GsfInfile* ole = gsf_infile_msole_new(entrada, &err);
    g_object_unref(entrada);
    if (!ole) {
        if (err)
            g_error_free(err);
        return STG_E_INVALIDHEADER;
    }
    // Reads into a temporary node, so raiz stays untouched on failure. On success only its
    // children and storage flag change; its name is kept.
    Nodo leido;
    leido.almacen = true;
    uint32_t r = lee_nodo(ole, leido);
    g_object_unref(ole);
    if (r == 0) {
        raiz.hijos = std::move(leido.hijos);
        raiz.almacen = true;
    }
    return r;
}

uint32_t graba(const std::string& nativo, const Nodo& raiz)
{
    inicia_gsf();
    std::string temporal = nativo + ".XXXXXX";
    // mkstemp replaces the six X's with a unique name in the target's folder. The descriptor is
    // closed because libgsf reopens the file by name.
    int fd = ::mkstemp(temporal.data());
    if (fd < 0)
        return resultado_errno(errno);
    ::close(fd);
    GError* err = nullptr;
    GsfOutput* salida = gsf_output_stdio_new(temporal.c_str(), &err);
    if (!salida) {
        if (err)
            g_error_free(err);
        ::unlink(temporal.c_str());
        return STG_E_WRITEFAULT;
    }
    GsfOutfile* ole = gsf_outfile_msole_new(salida);
    bool bien = ole && graba_nodo(ole, raiz);
    if (ole) {
        // Closing the outfile finishes writing the compound structure, so its failure fails the
        // save.
        if (!gsf_output_close(GSF_OUTPUT(ole)))
            bien = false;
        g_object_unref(ole);
    }
    // The stdio output may already be closed by the outfile; it is closed here only when it is
    // still open.
    if (!gsf_output_is_closed(salida) && !gsf_output_close(salida))
        bien = false;
    g_object_unref(salida);
    if (!bien) {
        ::unlink(temporal.c_str());
        return STG_E_WRITEFAULT;
    }
    // The rename puts the new file in place of the target in one step. On failure the temporary
    // file is removed and the target stays as it was.
    if (std::rename(temporal.c_str(), nativo.c_str()) != 0) {
        const uint32_t r = resultado_errno(errno);
        ::unlink(temporal.c_str());
        return r;
    }
    return 0;
}

} // namespace compuesto
