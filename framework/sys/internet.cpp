/*
 * Gives Cinternet an FTP client and an HTTP download on top of libcurl. Each operation uses its
 * own easy handle, and nothing is kept between operations but the server, the credentials and the
 * current folder. Every FTP operation fills a Peticion and passes it to corre, which sets the
 * options, runs the transfer and turns curl errors into recorded messages. The current folder
 * m_carpeta is an absolute, normalised path. separa splits a remote path and changes into its
 * folder first, so the remaining plain name is resolved against that folder by url. Most
 * operations first call aviso_texto, and a nonzero return cancels them with INTERNET_INTERRUMPIDO.
 */
#include "framework/sys/internet.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <curl/curl.h>
#include <fnmatch.h>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/rutanat.h"
#include "framework/core/utf8.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/programa.h"

namespace
{
// Sets up libcurl globally once, through the function-local static in inicia_curl on the first
// Cinternet, and cleans it up at program exit.
struct Inicio_curl {
    Inicio_curl() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~Inicio_curl() { curl_global_cleanup(); }
};

void inicia_curl()
{
    static Inicio_curl inicio;
}

// Percent-encoding of a path part (UTF-8), keeping "/".
std::string codifica(const std::string& s, bool barra)
{
    // Unreserved characters pass through and every other byte becomes %XX in upper-case hex. With
    // barra, "/" is kept too, so "a b/c" gives "a%20b/c".
    std::string r;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || (barra && c == '/'))
            r += static_cast<char>(c);
        else {
            char h[4];
            std::snprintf(h, sizeof h, "%%%02X", c);
            r += h;
        }
    }
    return r;
}

size_t a_cadena(char* p, size_t t, size_t n, void* u)
{
    // The full count is always reported, because returning fewer bytes than offered would make
    // curl abort the transfer.
    static_cast<std::string*>(u)->append(p, t * n);
    return t * n;
}

size_t a_archivo(char* p, size_t t, size_t n, void* u)
{
    // fwrite counts items, so multiplying by the item size gives the byte count curl expects.
    return std::fwrite(p, t, n, static_cast<FILE*>(u)) * t;
}

struct Lectura {
    const std::string* datos;
    size_t pos = 0;
};

size_t de_cadena(char* p, size_t t, size_t n, void* u)
{
    auto* l = static_cast<Lectura*>(u);
    // Hands curl at most what remains of the string; returning 0 once pos reaches the end signals
    // the end of the upload.
    size_t k = std::min(t * n, l->datos->size() - l->pos);
    std::memcpy(p, l->datos->data() + l->pos, k);
    l->pos += k;
    return k;
}

std::string junta(const std::string& carpeta, const std::string& nombre)
{
    // An empty name gives the folder itself, and a name starting with "/" replaces it. Otherwise
    // one separator joins the two, so "/pub" and "x" give "/pub/x".
    if (nombre.empty())
        return carpeta;
    if (nombre[0] == '/')
        return nombre;
    return carpeta + (carpeta.empty() || carpeta.back() == '/' ? "" : "/") + nombre;
}

// "a/b/../c" -> "/a/c"
std::string normaliza(const std::string& ruta)
{
    // Empty parts and "." are dropped, and ".." removes the previous part, or nothing at the root,
    // so "../x" gives "/x". An empty result becomes "/".
    std::vector<std::string> partes;
    size_t i = 0;
    while (i <= ruta.size()) {
        size_t f = ruta.find('/', i);
        std::string p = ruta.substr(i, f == std::string::npos ? std::string::npos : f - i);
        i = f == std::string::npos ? ruta.size() + 1 : f + 1;
        if (p.empty() || p == ".")
            continue;
        if (p == "..") {
            if (!partes.empty())
                partes.pop_back();
            continue;
        }
        partes.push_back(p);
    }
    std::string r;
    for (auto& p : partes)
        r += "/" + p;
    return r.empty() ? "/" : r;
}
} // namespace

struct Cinternet::Peticion {
    std::string url;
    std::vector<std::string> ordenes; // FTP commands after the transfer's folder change
    bool sin_cuerpo = false;
    // Received data goes into this string when it is set, or otherwise into archivo.
    std::string* recibe = nullptr;
    FILE* archivo = nullptr;
    // Data to upload comes from this string, or otherwise from envia_archivo with envia_largo
    // bytes.
    const std::string* envia = nullptr;
    FILE* envia_archivo = nullptr;
    int64_t envia_largo = 0;
    const char* metodo = nullptr; // custom listing command
    std::string entrada;          // entry path after login
};

Cinternet::Cinternet()
{
    inicia_curl();
}

Cinternet::~Cinternet()
{
    cierra();
}

std::string Cinternet::url(const std::string& nombre) const
{
    std::string ruta = junta(m_carpeta, nombre);
    // %2F: the path is absolute, not relative to the login folder.
    return "ftp://" + m_servidor + "/%2F" + codifica(a_utf8(ruta.substr(1)), true);
}

int Cinternet::corre(Peticion& p, const char* operacion)
{
    std::unique_ptr<CURL, void (*)(CURL*)> c(curl_easy_init(), curl_easy_cleanup);
    if (!c)
        return error_mensaje("%s", operacion);
    char error[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(c.get(), CURLOPT_URL, p.url.c_str());
    curl_easy_setopt(c.get(), CURLOPT_ERRORBUFFER, error);
    std::string u = a_utf8(m_usuario), k = a_utf8(m_clave);
    curl_easy_setopt(c.get(), CURLOPT_USERNAME, u.c_str());
    curl_easy_setopt(c.get(), CURLOPT_PASSWORD, k.c_str());
    // TLS is used when the server offers it, and plain FTP otherwise.
    curl_easy_setopt(c.get(), CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    curl_easy_setopt(c.get(), CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(c.get(), CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    curl_slist* lista = nullptr;
    // The commands in ordenes are sent to the server as post-quote commands after the transfer.
    for (const std::string& o : p.ordenes)
        lista = curl_slist_append(lista, o.c_str());
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> guarda(lista, curl_slist_free_all);
    if (lista)
        curl_easy_setopt(c.get(), CURLOPT_POSTQUOTE, lista);
    if (p.sin_cuerpo)
        curl_easy_setopt(c.get(), CURLOPT_NOBODY, 1L);
    if (p.metodo)
        curl_easy_setopt(c.get(), CURLOPT_CUSTOMREQUEST, p.metodo);
    if (p.recibe) {
        curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, a_cadena);
        curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, p.recibe);
    } else if (p.archivo) {
        curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, a_archivo);
        curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, p.archivo);
    }
    // lectura is declared here so it outlives curl_easy_perform, which passes it to de_cadena.
    Lectura lectura{p.envia};
    if (p.envia) {
        curl_easy_setopt(c.get(), CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c.get(), CURLOPT_READFUNCTION, de_cadena);
        curl_easy_setopt(c.get(), CURLOPT_READDATA, &lectura);
        curl_easy_setopt(c.get(), CURLOPT_INFILESIZE_LARGE,
                         static_cast<curl_off_t>(p.envia->size()));
    } else if (p.envia_archivo) {
        curl_easy_setopt(c.get(), CURLOPT_UPLOAD, 1L);
        // With no read function set, curl reads this file with fread.
        curl_easy_setopt(c.get(), CURLOPT_READDATA, p.envia_archivo);
        curl_easy_setopt(c.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(p.envia_largo));
    }
    CURLcode e = curl_easy_perform(c.get());
    // An abort from a callback becomes INTERNET_INTERRUMPIDO with its own message instead of a
    // curl error.
    if (e == CURLE_ABORTED_BY_CALLBACK) {
        error_pon(LEN("Operación interrumpida"));
        return INTERNET_INTERRUMPIDO;
    }
    // curl's detailed error buffer is preferred; when it is empty, the generic text for the code
    // is used.
    if (e != CURLE_OK)
        return error_mensaje("%s: %s", operacion,
                             de_utf8(*error ? error : curl_easy_strerror(e)).c_str());
    const char* entrada = nullptr;
    // The entry path is the login folder the server reported, which ftp_abre takes as the starting
    // folder.
    if (curl_easy_getinfo(c.get(), CURLINFO_FTP_ENTRY_PATH, &entrada) == CURLE_OK && entrada)
        p.entrada = de_utf8(entrada);
    return 0;
}

int Cinternet::ftp_abre(const char* servidor, const char* usuario, const char* clave)
{
    if (aviso_texto("%s", LEN("Conectando con el servidor")))
        return INTERNET_INTERRUMPIDO;
    std::string s = servidor ? servidor : "";
    for (char& c : s)
        if (c == '\\')
            c = '/';
    if (size_t p = s.find("//"); p != std::string::npos)
        s.erase(0, p + 2);
    s = s.substr(0, s.find('/'));
    cierra();
    m_servidor = s;
    // A missing user or password defaults to an anonymous login.
    m_usuario = usuario ? usuario : "anonymous";
    m_clave = clave ? clave : "anonymous";
    m_carpeta = "/";
    Peticion p;
    // A request to the root with no body only logs in and reads the entry path.
    p.url = "ftp://" + m_servidor + "/";
    p.sin_cuerpo = true;
    if (int e = corre(p, formatea("InternetConnect (%s)", s.c_str()))) {
        // On failure no server remains set.
        m_servidor.clear();
        return e;
    }
    // The starting folder is the normalised entry path, or "/" when the server gave none.
    m_carpeta = p.entrada.empty() ? "/" : normaliza(p.entrada);
    return 0;
}

void Cinternet::cierra()
{
    // Only clears the state; no connection is held between requests.
    m_servidor.clear();
    m_carpeta = "/";
}

int Cinternet::separa(const char* remoto, std::string& nombre)
{
    std::string r = remoto ? remoto : "";
    // The part after the last "/" is the name, and the part before it becomes the current folder
    // first. A slash at the start gives "/", so "/a/f" changes to "/a" and yields "f". Without a
    // slash, the current folder stays as it is.
    size_t b = r.rfind('/');
    if (b == std::string::npos) {
        nombre = r;
        return 0;
    }
    nombre = r.substr(b + 1);
    return ftp_cd(b == 0 ? "/" : r.substr(0, b).c_str());
}

int Cinternet::ftp_cd(const char* carpeta)
{
    if (aviso_texto("%s", LEN("Cambiando de directorio")))
        return INTERNET_INTERRUMPIDO;
    // The target is resolved against the current folder and normalised, so "..", "." and absolute
    // paths all work.
    std::string nueva = normaliza(junta(m_carpeta, carpeta ? carpeta : ""));
    Peticion p;
    // A trailing "/" makes curl treat the path as a folder, and with no body only the folder
    // change is done.
    p.url = "ftp://" + m_servidor + "/%2F" + codifica(a_utf8(nueva.substr(1)), true) +
            (nueva == "/" ? "" : "/");
    p.sin_cuerpo = true;
    if (int e = corre(p, "FtpSetCurrentDirectory"))
        return e;
    // m_carpeta changes only after the server has accepted the folder.
    m_carpeta = nueva;
    return 0;
}

int Cinternet::ftp_lee(const char* remoto, std::string& datos)
{
    std::string n;
    if (int e = separa(remoto, n))
        return e;
    if (aviso_texto("%s >", n.c_str()))
        return INTERNET_INTERRUMPIDO;
    Peticion p;
    p.url = url(n);
    // The whole remote file is received into datos.
    p.recibe = &datos;
    return corre(p, "FtpOpenFile");
}

int Cinternet::ftp_lee_archivo(const char* remoto, const char* local)
{
    std::string n;
    if (int e = separa(remoto, n))
        return e;
    if (aviso_texto("%s > %s", n.c_str(), local ? local : ""))
        return INTERNET_INTERRUMPIDO;
    // The file is received whole into memory and then written with arcgraba_bytes.
    std::string datos;
    Peticion p;
    p.url = url(n);
    p.recibe = &datos;
    if (int e = corre(p, "FtpOpenFile"))
        return e;
    return arcgraba_bytes(local, datos.data(), static_cast<int64_t>(datos.size()));
}

int Cinternet::ftp_graba(const std::string& datos, const char* remoto)
{
    std::string n;
    if (int e = separa(remoto, n))
        return e;
    if (aviso_texto("> %s", n.c_str()))
        return INTERNET_INTERRUMPIDO;
    Peticion p;
    p.url = url(n);
    p.envia = &datos;
    return corre(p, "FtpOpenFile");
}

int Cinternet::ftp_graba_archivo(const char* local, const char* remoto)
{
    // The local file is read whole into a Clis and sent from a string; a null data pointer is
    // taken as empty.
    Clis l(1);
    if (int e = arclee(local, l))
        return e;
    return ftp_graba(std::string(l.datos() ? l.datos() : "", static_cast<size_t>(l.numero())),
                     remoto);
}

int Cinternet::ftp_elimina(const char* remoto)
{
    std::string n;
    if (int e = separa(remoto, n))
        return e;
    if (aviso_texto("%s %s", LEN("Eliminando"), n.c_str()))
        return INTERNET_INTERRUMPIDO;
    // DELE runs after the request has changed into the folder of remoto, so only the plain name is
    // sent.
    return ordenes_ftp({"DELE " + a_utf8(n)}, "FtpDeleteFile");
}

int Cinternet::ftp_renombra(const char* antiguo, const char* nuevo)
{
    std::string n;
    if (int e = separa(antiguo, n))
        return e;
    if (aviso_texto("%s > %s", n.c_str(), nuevo ? nuevo : ""))
        return INTERNET_INTERRUMPIDO;
    // RNTO takes nuevo unchanged, without splitting it through separa.
    return ordenes_ftp({"RNFR " + a_utf8(n), "RNTO " + a_utf8(nuevo ? nuevo : "")},
                       "FtpRenameFile");
}

int Cinternet::ftp_crea_carpeta(const char* carpeta)
{
    if (aviso_texto("%s", LEN("Creando directorio")))
        return INTERNET_INTERRUMPIDO;
    // MKD and RMD send the folder as written, without joining it to m_carpeta.
    return ordenes_ftp({"MKD " + a_utf8(carpeta ? carpeta : "")}, "FtpCreateDirectory");
}

int Cinternet::ftp_elimina_carpeta(const char* carpeta)
{
    if (aviso_texto("%s", LEN("Eliminando directorio")))
        return INTERNET_INTERRUMPIDO;
    return ordenes_ftp({"RMD " + a_utf8(carpeta ? carpeta : "")}, "FtpRemoveDirectory");
}

int Cinternet::ordenes_ftp(std::vector<std::string> ordenes, const char* operacion)
{
    Peticion p;
    // The URL points at the current folder with a trailing "/", so the commands run there with no
    // transfer.
    p.url = url("");
    if (p.url.back() != '/')
        p.url += '/';
    p.sin_cuerpo = true;
    p.ordenes = std::move(ordenes);
    return corre(p, operacion);
}

// Parses each MLSD line, which may end in CR LF, splitting the facts from the name at the first
// space. Fact names are lowercased, but their values are not.
void analiza_mlsd(const std::string& texto, const std::string& n,
                  std::vector<Centrada_ftp>& entradas)
{
    // "fact=value;fact=value; name" per line.
    size_t i = 0;
    while (i < texto.size()) {
        size_t f = texto.find('\n', i);
        std::string linea = texto.substr(i, f == std::string::npos ? std::string::npos : f - i);
        i = f == std::string::npos ? texto.size() : f + 1;
        if (!linea.empty() && linea.back() == '\r')
            linea.pop_back();
        size_t blanco = linea.find(' ');
        if (blanco == std::string::npos)
            continue;
        Centrada_ftp e;
        e.nombre = de_utf8(linea.substr(blanco + 1));
        std::string hechos = linea.substr(0, blanco);
        for (char& c : hechos)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string tipo;
        size_t k = 0;
        while (k < hechos.size()) {
            size_t pc = hechos.find(';', k);
            std::string h = hechos.substr(k, pc == std::string::npos ? std::string::npos : pc - k);
            k = pc == std::string::npos ? hechos.size() : pc + 1;
            size_t ig = h.find('=');
            if (ig == std::string::npos)
                continue;
            std::string clave = h.substr(0, ig), valor = h.substr(ig + 1);
            if (clave == "type")
                tipo = valor;
            else if (clave == "size")
                e.tamano = std::strtoull(valor.c_str(), nullptr, 10);
            else if (clave == "modify" && valor.size() >= 14) {
                // A modify value of the form YYYYMMDDhhmmss gives fecha from its first eight
                // digits and hora from the next six.
                e.fecha = std::atoi(valor.substr(0, 8).c_str());
                e.hora = std::atoi(valor.substr(8, 6).c_str());
            }
        }
        // Entries for the folder itself and for its parent are skipped, whether marked by type or
        // by name.
        if (tipo == "cdir" || tipo == "pdir" || e.nombre == "." || e.nombre == "..")
            continue;
        e.carpeta = tipo == "dir";
        // The pattern is matched against the name ignoring case, and names that do not match are
        // dropped.
        if (fnmatch(n.c_str(), e.nombre.c_str(), FNM_CASEFOLD) != 0)
            continue;
        entradas.push_back(std::move(e));
    }
}

int Cinternet::ftp_lista(const char* patron, int, std::vector<Centrada_ftp>& entradas)
{
    std::string n;
    if (int e = separa(patron, n))
        return e;
    // An empty name part, as in "dir/", matches every name.
    if (n.empty())
        n = "*";
    if (aviso_texto("%s", LEN("Obteniendo directorio")))
        return INTERNET_INTERRUMPIDO;
    std::string texto;
    Peticion p;
    p.url = url("");
    if (p.url.back() != '/')
        p.url += '/';
    p.recibe = &texto;
    // MLSD is sent as a custom listing command on the folder URL.
    p.metodo = "MLSD";
    if (int e = corre(p, "FtpFindFirstFile"))
        return e;
    analiza_mlsd(texto, n, entradas);
    return 0;
}

int Cinternet::lista_ftp(const char* patron, int modo, std::vector<Centrada_ftp>& entradas)
{
    entradas.clear();
    if (const int e = ftp_lista(patron, modo, entradas))
        return e;
    // modo 0 keeps only files and modo 1 only folders; any other value keeps both.
    if (modo == 0 || modo == 1)
        entradas.erase(
            std::remove_if(entradas.begin(), entradas.end(),
                           [&](const Centrada_ftp& e) { return e.carpeta != (modo == 1); }),
            entradas.end());
    // A stable sort keeps the server's order for names that compara_texto deems equal.
    std::stable_sort(entradas.begin(), entradas.end(),
                     [](const Centrada_ftp& a, const Centrada_ftp& b) {
                         return compara_texto(a.nombre.c_str(), b.nombre.c_str(), 0) < 0;
                     });
    return 0;
}

// Names are appended to nombres, which is not cleared first.
int Cinternet::nombres_ftp(const char* patron, int modo, std::vector<std::string>& nombres)
{
    std::vector<Centrada_ftp> l;
    if (const int e = lista_ftp(patron, modo, l))
        return e;
    for (const Centrada_ftp& e : l)
        nombres.push_back(e.nombre);
    return 0;
}

int Cinternet::cuenta_ftp(const char* patron)
{
    std::vector<Centrada_ftp> l;
    if (const int e = lista_ftp(patron, 2, l))
        return e > 0 ? -e : e;
    return static_cast<int>(l.size());
}

int Cinternet::baja_carpeta(const char* remota, const char* local)
{
    std::string r = remota ? remota : "";
    for (char& c : r)
        if (c == '\\')
            c = '/';
    while (r.size() > 1 && r.back() == '/')
        r.pop_back();
    const std::string base = r.empty() ? "" : (r == "/" ? r : r + "/");
    std::vector<Centrada_ftp> l;
    if (const int e = lista_ftp((base + "*").c_str(), 2, l))
        return e;
    const std::string destino = local ? local : "";
    // dircrea is called for the local folder before anything is copied, and its failure stops the
    // whole copy.
    if (dircrea(destino.c_str(), true) != 0)
        return error_mensaje("%s (%s)", LEN("No se puede crear la carpeta"), destino.c_str());
    for (size_t i = 0; i < l.size(); ++i) {
        const Centrada_ftp& e = l[i];
        if (aviso_texto("%d / %d - %s", static_cast<int>(i + 1), static_cast<int>(l.size()),
                        e.nombre.c_str()))
            return INTERNET_INTERRUMPIDO;
        // The remote name must stay a plain name inside the local folder.
        if (e.nombre.empty() || e.nombre == "." || e.nombre == ".." ||
            e.nombre.find_first_of("/\\") != std::string::npos)
            continue;
        // When camino_absoluto gives nothing, the local path is built by plain joining.
        const char* c = camino_absoluto(destino.c_str(), e.nombre.c_str(), nullptr);
        const std::string destino_i = c ? c : destino + "/" + e.nombre;
        int r_i = 0;
        if (e.carpeta) {
            // Subfolders are copied by recursion with the same base rule.
            r_i = baja_carpeta((base + e.nombre).c_str(), destino_i.c_str());
            if (r_i == INTERNET_INTERRUMPIDO)
                return r_i;
        } else {
            imprime_salida("Copiando %s\r\n", e.nombre.c_str());
            r_i = ftp_lee_archivo((base + e.nombre).c_str(), destino_i.c_str());
            if (r_i == INTERNET_INTERRUMPIDO)
                return r_i;
        }
        // A failure in one entry is only reported on the output and the copy goes on. Only an
        // interruption stops it; otherwise the function returns 0.
        if (r_i != 0)
            imprime_salida("AVISO: %s (%s)\r\n", ultimo_error, e.nombre.c_str());
    }
    return 0;
}

namespace
{
// Looks up the text for a status in a fixed table; an unknown status gives an empty text.
const char* texto_estado_http(long estado)
{
    struct Texto {
        long estado;
        const char* texto;
    };
    static constexpr Texto TEXTOS[] = {
        {100, "OK to continue with request"},
        {101, "server has switched protocols in upgrade header"},
        {200, "request completed"},
        {201, "object created, reason = new URI"},
        {202, "async completion (TBS)"},
        {203, "partial completion"},
        {204, "no info to return"},
        {205, "request completed, but clear form"},
        {206, "partial GET furfilled"},
        {300, "server couldn't decide what to return"},
        {301, "object permanently moved"},
        {302, "object temporarily moved"},
        {303, "redirection w/ new access method"},
        {304, "if-modified-since was not modified"},
        {305, "redirection to proxy, location header specifies proxy to use"},
        {307, "HTTP/1.1: keep same verb"},
        {400, "invalid syntax"},
        {401, "access denied"},
        {402, "payment required"},
        {403, "request forbidden"},
        {404, "object not found"},
        {405, "method is not allowed"},
        {406, "no response acceptable to client found"},
        {407, "proxy authentication required"},
        {408, "server timed out waiting for request"},
        {409, "user should resubmit with more info"},
        {410, "the resource is no longer available"},
        {411, "the server refused to accept request w/o a length"},
        {412, "precondition given in request failed"},
        {413, "request entity was too large"},
        {414, "request URI too long"},
        {415, "unsupported media type"},
        {500, "internal server error"},
        {501, "required not supported"},
        {502, "error response received from gateway"},
        {503, "temporarily overloaded"},
        {504, "timed out waiting for gateway"},
        {505, "HTTP version not supported"},
    };
    for (const Texto& t : TEXTOS)
        if (t.estado == estado)
            return t.texto;
    return "";
}

int progreso_http(void*, curl_off_t, curl_off_t leidos, curl_off_t, curl_off_t)
{
    // A nonzero return from aviso_texto makes curl abort the transfer, which httplee reports as
    // interrupted.
    return aviso_texto("%lld KB", static_cast<long long>(leidos / 1024)) ? 1 : 0;
}
} // namespace

int Cinternet::httplee(const char* url, Clis& lista, const char* usuario, const char* clave)
{
    if (aviso_texto("%s...", LEN("Conectando a Internet")))
        return INTERNET_INTERRUMPIDO;
    std::string u = url ? url : "";
    const bool seguro = u.compare(0, 7, "http://") != 0 && u.compare(0, 7, "HTTP://") != 0;
    if (u.find("://") == std::string::npos)
        u = "https://" + u;
    const size_t anfitrion = u.find("://") + 3;
    const size_t barra = u.find('/', anfitrion);
    // ruta is everything after the host and is used only in messages.
    const std::string ruta = barra == std::string::npos ? "" : u.substr(barra + 1);
    std::unique_ptr<CURL, void (*)(CURL*)> c(curl_easy_init(), curl_easy_cleanup);
    if (!c)
        return error_mensaje("%s", "InternetOpen");
    const std::string u8 = a_utf8(u);
    char error[CURL_ERROR_SIZE] = "";
    std::string cuerpo;
    curl_easy_setopt(c.get(), CURLOPT_URL, u8.c_str());
    curl_easy_setopt(c.get(), CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c.get(), CURLOPT_PROTOCOLS_STR, seguro ? "https" : "http,https");
    curl_easy_setopt(c.get(), CURLOPT_REDIR_PROTOCOLS_STR, seguro ? "https" : "http,https");
    curl_easy_setopt(c.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c.get(), CURLOPT_MAXREDIRS, 5L);
    // Peer and host verification are on; m_certificados, when set, names the CA bundle.
    curl_easy_setopt(c.get(), CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c.get(), CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string ca = m_certificados.empty() ? "" : ruta_nativa(m_certificados);
    if (!ca.empty())
        curl_easy_setopt(c.get(), CURLOPT_CAINFO, ca.c_str());
    curl_easy_setopt(c.get(), CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(c.get(), CURLOPT_USERAGENT, nombre_programa());
    curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, a_cadena);
    curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &cuerpo);
    // Progress reporting is enabled so progreso_http can show the kilobytes read and cancel the
    // transfer.
    curl_easy_setopt(c.get(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c.get(), CURLOPT_XFERINFOFUNCTION, progreso_http);
    const std::string us = a_utf8(usuario ? usuario : ""), cl = a_utf8(clave ? clave : "");
    // Credentials are set only when at least one was given; a missing one becomes empty.
    if (usuario || clave) {
        curl_easy_setopt(c.get(), CURLOPT_USERNAME, us.c_str());
        curl_easy_setopt(c.get(), CURLOPT_PASSWORD, cl.c_str());
    }
    const CURLcode e = curl_easy_perform(c.get());
    if (e == CURLE_ABORTED_BY_CALLBACK) {
        error_pon(LEN("Operación interrumpida"));
        return INTERNET_INTERRUMPIDO;
    }
    if (e != CURLE_OK)
        return error_mensaje("%s: %s", "HttpSend",
                             de_utf8(*error ? error : curl_easy_strerror(e)).c_str());
    long estado = 0;
    curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &estado);
    // Any status other than 200 is recorded as an error. 404 returns 1, and any other status is
    // returned as it is, so 500 returns 500.
    if (estado != 200) {
        error_mensaje("httplee: %s\n(%s)", texto_estado_http(estado), ruta.c_str());
        return estado == 404 ? 1 : static_cast<int>(estado);
    }
    // Bodies over INT32_MAX are refused because the length is passed on as an int.
    if (cuerpo.size() > static_cast<size_t>(INT32_MAX))
        return error_mensaje("%s (%s)", LEN("Archivo demasiado grande"), ruta.c_str());
    return lista.escribe(cuerpo.data(), static_cast<int>(cuerpo.size()), -2);
}
