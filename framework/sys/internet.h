// Internet transfers over libcurl: an HTTP(S) read into memory, and an FTP session (connect, change
// and read the remote folder, list, get, put, rename, delete, make and remove folders). TLS is used
// where the server offers it. Each operation shows its progress text and stops when the user asks;
// a failure records the operation's name with the library's error and returns nonzero.
// Names are 1252 texts. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

/// An entry of a remote folder listing.
struct Centrada_ftp {
    std::string nombre; // 1252
    bool carpeta = false;
    uint64_t tamano = 0;
    int32_t fecha = 0; // yyyymmdd of the last write (as the server gives it)
    int32_t hora = 0;  // hhmmss
};

/// The entries of an MLSD listing (UTF-8 "fact=value;... name" lines) whose names match the
/// pattern `patron` (1252, case folded), appended without the current and parent folders.
void analiza_mlsd(const std::string& texto, const std::string& patron,
                  std::vector<Centrada_ftp>& entradas);

/// The status an operation returns when the user interrupted it.
constexpr int INTERNET_INTERRUMPIDO = 2;

class Clis;

class Cinternet
{
public:
    Cinternet();
    ~Cinternet();
    Cinternet(const Cinternet&) = delete;
    Cinternet& operator=(const Cinternet&) = delete;

    /// Connects to the server ("ftp://host/..." or "host"; "\" read as "/"); a null user or
    /// password is "anonymous". 0, or -1 with "InternetConnect (<server>)".
    int ftp_abre(const char* servidor, const char* usuario, const char* clave);
    /// Reads a document over HTTP(S) into the one-byte list: a location with "https://" or
    /// "http://" as given, one without a scheme over HTTPS; certificates and host names are
    /// always checked and redirects never go from HTTPS to plain HTTP. 0 with the body; 1 for
    /// status 404, the status for any other answer but 200, after recording "httplee: <status
    /// text>\n(<path>)"; -1 when the transfer fails; INTERNET_INTERRUMPIDO.
    int httplee(const char* url, Clis& lista, const char* usuario = nullptr,
                const char* clave = nullptr);

    /// The certificate authorities (a PEM file, 1252 path) that HTTPS servers are checked
    /// against in place of the system's; "" for the system's.
    void pon_certificados(const std::string& archivo) { m_certificados = archivo; }

    /// Closes the session.
    void cierra();
    bool abierto() const { return !m_servidor.empty(); }

    /// The remote file's bytes into `datos`; into a local file.
    int ftp_lee(const char* remoto, std::string& datos);
    int ftp_lee_archivo(const char* remoto, const char* local);
    /// Stores bytes, or a local file, as the remote file.
    int ftp_graba(const std::string& datos, const char* remoto);
    int ftp_graba_archivo(const char* local, const char* remoto);
    int ftp_elimina(const char* remoto);
    int ftp_renombra(const char* antiguo, const char* nuevo);
    int ftp_cd(const char* carpeta);
    /// The current remote folder ("" when it cannot be read).
    std::string ftp_carpeta_actual() const { return m_carpeta; }
    int ftp_crea_carpeta(const char* carpeta);
    int ftp_elimina_carpeta(const char* carpeta);
    /// The entries of the current folder (or of the folder part of the pattern) whose names
    /// match the pattern ("*" and "?", without regard to case); "." and ".." left out.
    int ftp_lista(const char* patron, int modo, std::vector<Centrada_ftp>& entradas);
    /// ftp_lista of one kind: 0 files only, 1 folders only, any other both; sorted by name
    /// in the program's text order.
    int lista_ftp(const char* patron, int tipo, std::vector<Centrada_ftp>& entradas);
    /// The names of lista_ftp's entries, appended to `nombres`.
    int nombres_ftp(const char* patron, int tipo, std::vector<std::string>& nombres);
    /// The number of entries of every kind; the listing's status when it fails (negative).
    int cuenta_ftp(const char* patron);
    /// Copies the remote folder tree `remota` into the local folder `local` (made when
    /// missing). Each file is logged as "Copiando <name>" to the output channel; one that
    /// fails is logged as "AVISO: <error> (<name>)" and the copy goes on. 0, the listing's
    /// failure, or INTERNET_INTERRUMPIDO.
    int baja_carpeta(const char* remota, const char* local);

private:
    struct Peticion;
    int corre(Peticion& p, const char* operacion);
    /// Sends FTP commands (UTF-8) in the current folder with no transfer.
    int ordenes_ftp(std::vector<std::string> ordenes, const char* operacion);
    /// A name with a folder part: changes to the folder first; the name part is left.
    int separa(const char* remoto, std::string& nombre);
    std::string url(const std::string& nombre) const;

    std::string m_servidor; // host[:port]
    std::string m_usuario, m_clave;
    std::string m_carpeta = "/"; // absolute remote folder
    std::string m_certificados;
};
