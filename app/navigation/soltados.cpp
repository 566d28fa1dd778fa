/*
 * Turns an entry dropped on a window into a local file, then into a reference concept.
 * prepara_soltado reads ".url" and ".desktop" shortcuts with url_acceso and downloads the address
 * into the temporary folder. It also renames ".bc3.txt" files, and the caller gets back the path
 * to handle. crea_referencia then makes a type 3 concept whose code comes from patron_referencia.
 * It links that concept into the list's decomposition or appends it to a list of concepts.
 */
#include "app/navigation/soltados.h"

#include <cctype>
#include <cstring>
#include <filesystem>

#include "app/budget/Ccontab.h"
#include "app/budget/Cpresupuesto.h"
#include "app/db/Creferencias.h"
#include "framework/core/Cdato.h"
#include "framework/core/campos.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/sys/internet.h"

namespace
{

bool extension_es(const std::string& archivo, const char* e)
{
    // A file with no extension never matches.
    const char* x = arcextension(archivo.c_str());
    return x && compara_texto(x, e, 1) == 0;
}

bool lee_todo(const std::string& ruta, std::string& texto)
{
    Clis bytes{1};
    if (arclee(ruta.c_str(), bytes) != 0)
        return false;
    // The whole file is copied, zero bytes included.
    texto.assign(bytes.texto(), static_cast<size_t>(bytes.numero()));
    return true;
}

// The last name of an address's path, without query or fragment; empty when unusable.
std::string nombre_de_url(const std::string& url)
{
    std::string u = url.substr(0, url.find_first_of("?#"));
    const size_t esquema = u.find("://");
    if (esquema != std::string::npos)
        u = u.substr(esquema + 3);
    const size_t barra = u.rfind('/');
    std::string n = barra == std::string::npos ? std::string() : u.substr(barra + 1);
    // Backslashes, colons and control characters become '_' before the name is used inside the
    // temporary folder.
    for (char& c : n)
        if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < ' ')
            c = '_';
    if (n.empty() || n == "." || n == "..")
        return {};
    return n;
}

} // namespace

std::string url_acceso(const std::string& texto, bool escritorio)
{
    std::string url;
    bool enlace = !escritorio;
    size_t i = 0;
    // Using <= reads a last line without a newline; i then moves past the end and the loop stops.
    while (i <= texto.size()) {
        size_t f = texto.find('\n', i);
        if (f == std::string::npos)
            f = texto.size();
        const std::string linea = recortado(texto.substr(i, f - i));
        i = f + 1;
        const size_t igual = linea.find('=');
        if (igual == std::string::npos)
            continue;
        const std::string clave = recortado(linea.substr(0, igual));
        const std::string valor = recortado(linea.substr(igual + 1));
        // Only the first "URL" key counts (case ignored), cut to 255 characters before trimming.
        if (compara_texto(clave.c_str(), "URL", 1) == 0 && url.empty())
            url = recortado(valor.substr(0, 255));
        else if (escritorio && clave == "Type")
            enlace = valor == "Link";
    }
    return enlace ? url : std::string();
}

int prepara_soltado(const std::string& entrada, std::string& archivo)
{
    std::string f = entrada;
    if (f.find('*') != std::string::npos && !f.empty())
        f.erase(0, 1);
    f = f.substr(0, 255);
    const bool url = extension_es(f, "url");
    if (url || extension_es(f, "desktop")) {
        std::string texto;
        if (!lee_todo(f, texto))
            return error_mensaje("%s (%s)", LEN("No se puede leer el archivo"), f.c_str());
        // A ".desktop" entry is read as desktop text, a ".url" file as an internet shortcut.
        const std::string direccion = url_acceso(texto, !url);
        if (!direccion.empty()) {
            const std::string nombre = nombre_de_url(direccion);
            if (nombre.empty())
                return error_mensaje("%s (%s)", LEN("Dirección sin nombre de archivo"),
                                     direccion.c_str());
            Clis datos{1};
            Cinternet red;
            if (const int e = red.httplee(direccion.c_str(), datos))
                return e < 0 || e == INTERNET_INTERRUMPIDO ? e : -1;
            red.cierra();
            const char* destino = dirtemporal(nombre.c_str(), nullptr);
            if (!destino)
                return error_mensaje("%s", LEN("No se puede crear la carpeta temporal"));
            const std::string d = destino;
            if (arcgraba(d.c_str(), datos) != 0)
                return error_mensaje("%s (%s)", LEN("No se puede grabar el archivo"), d.c_str());
            // The downloaded file then takes the ".bc3.txt" check below like a dropped one.
            f = d;
        } else if (url) {
            return error_mensaje("%s (%s)", LEN("Acceso directo sin dirección"), f.c_str());
        }
    }
    if (extension_es(f, "txt")) {
        // ".bc3.txt" is 8 characters; "obra.bc3.txt" loses its last 4 and becomes "obra.bc3".
        const size_t p = f.size() >= 8 ? f.size() - 8 : std::string::npos;
        if (p != std::string::npos && compara_texto(f.c_str() + p, ".bc3.txt", 1) == 0) {
            const std::string nuevo = f.substr(0, f.size() - 4);
            std::error_code e;
            std::filesystem::rename(f, nuevo, e); // replaces an older file of that name
            if (e)
                return error_mensaje("%s (%s)", LEN("No se puede renombrar el archivo"),
                                     f.c_str());
            f = nuevo;
        }
    }
    archivo = f;
    return 0;
}

std::string patron_referencia(const std::string& archivo)
{
    const std::string n = nombre_sin_extension(archivo);
    // E.g. "Plano planta baja.pdf" gives "Plano"; a name without blanks is kept whole.
    return n.substr(0, n.find(' '));
}

int crea_referencia(Cpresupuesto& doc, const std::string& archivo, Creferencias& lista,
                    int32_t antes, int32_t& ide)
{
    ide = 0;
    Ccontab& con = doc.conceptos();
    const std::string codigo = con.nuevo_codigo(patron_referencia(archivo).c_str(), 3, 0);
    // An empty code leaves k at 0, which takes the error path.
    const int32_t k = codigo.empty() ? 0 : con.crea(3, 0, codigo.c_str());
    if (k <= 0) {
        if (!*ultimo_error)
            (void)error_mensaje("%s (%s)", LEN("No se puede crear el concepto"), codigo.c_str());
        return -1;
    }
    const char* nombre = arcnombre(archivo.c_str(), true);
    (void)con.pon_resumen(k, nombre ? nombre : archivo.c_str());
    // A file beside the project is kept relative to the project's folder.
    std::string arc = archivo;
    if (const char* carpeta = arccamino(doc.archivo.c_str(), true)) {
        // E.g. project "/obras/p.bc3" and file "/obras/planos/a.pdf" store "planos/a.pdf". The
        // prefix is compared with case ignored, and a file equal to the folder stays whole.
        const std::string base = std::string(carpeta) + "/";
        if (arc.size() > base.size() && compara_texto(arc.c_str(), base.c_str(), 1,
                                                      static_cast<int>(base.size())) == 0)
            arc = arc.substr(base.size());
    }
    if (Ctabla* ref = doc.tipos().objeto_tipo(3))
        (void)ref->graba_campo_ide(k, "arc", Cdato::Cdato_texto(arc.c_str()));
    if (lista.modo == Creferencias::HIJOS_ORDEN && lista.dueno > 0) {
        Ctabla* rcc = doc.tabla("rcc");
        const int32_t r = rcc ? rcc->crea_relacion(lista.dueno, k) : 0;
        if (r <= 0) {
            if (!*ultimo_error)
                (void)error_mensaje("%s", LEN("No se puede crear la relación"));
            return -1;
        }
        // On a positioning error the concept and relation remain, but ide stays 0.
        if (const int e = rcc->pon_posicion(r, antes))
            return e;
    } else if (lista.modo == Creferencias::CONCEPTOS) {
        // In a list of concepts the new id is appended negated.
        const int32_t negado = -k;
        (void)lista.entradas.agrega(&negado);
    }
    ide = k;
    return 0;
}
