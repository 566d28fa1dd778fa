/*
 * Reads, deletes and sends mail. Messages come from the new/ and cur/ subfolders of a Maildir and
 * are named "new/NAME" or "cur/NAME", relative to that folder. mensajes lists them in arrival
 * order, busca_siguiente and busca_asunto walk that list, and lee parses one file's headers and
 * body without moving or renaming it. envia first checks the attachment and the recipient, then
 * either starts xdg-email or builds the text with compone and uploads it over SMTP with libcurl,
 * which pulls it through lee_envio. Nothing is cached, so every lookup rescans the folders.
 */
#include "platform/mail/Cmapi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <curl/curl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace
{
// Standard base64 with '=' padding, e.g. "ABC" gives "QUJD" and "AB" gives "QUI=". A CRLF follows
// every 19 groups, so encoded lines are 76 characters long, which suits MIME bodies.
std::string base64(const std::string& s)
{
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string r;
    size_t i = 0;
    int linea = 0;
    while (i < s.size()) {
        // The first byte fills the top 8 of the 24 bits; missing bytes stay zero, so the
        // characters before the padding take zero bits.
        uint32_t v = static_cast<unsigned char>(s[i]) << 16;
        size_t n = std::min<size_t>(3, s.size() - i);
        if (n > 1)
            v |= static_cast<unsigned char>(s[i + 1]) << 8;
        if (n > 2)
            v |= static_cast<unsigned char>(s[i + 2]);
        r += t[(v >> 18) & 63];
        r += t[(v >> 12) & 63];
        r += n > 1 ? t[(v >> 6) & 63] : '=';
        r += n > 2 ? t[v & 63] : '=';
        i += 3;
        // Counts groups on the current output line and breaks after the nineteenth.
        if (++linea == 19) {
            r += "\r\n";
            linea = 0;
        }
    }
    return r;
}

// A header word in UTF-8: encoded when it holds anything but plain printable ASCII.
std::string cabecera(const std::string& s)
{
    bool simple = std::all_of(s.begin(), s.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
    });
    if (simple)
        return s;
    // An encoded word must stay on one line, so the line breaks that base64 inserts are removed
    // again.
    std::string b = base64(s);
    b.erase(std::remove(b.begin(), b.end(), '\r'), b.end());
    b.erase(std::remove(b.begin(), b.end(), '\n'), b.end());
    return "=?UTF-8?B?" + b + "?=";
}

bool linea_segura(const std::string& s)
{
    return s.find_first_of("\r\n") == std::string::npos;
}

// Value of header `nombre`, matched without regard to case, searched only up to the first empty
// line. A continuation line that starts with a space or tab is appended with its blanks, so
// "Subject: dos" then "  sigue" gives "dos  sigue". When a header repeats, the last one wins; a
// missing header gives "".
std::string valor_cabecera(const std::string& mensaje, const char* nombre)
{
    std::istringstream in(mensaje);
    std::string linea, valor;
    bool dentro = false;
    size_t n = std::strlen(nombre);
    while (std::getline(in, linea)) {
        if (!linea.empty() && linea.back() == '\r')
            linea.pop_back();
        if (linea.empty())
            break;
        if (dentro && (linea[0] == ' ' || linea[0] == '\t')) {
            valor += linea;
            continue;
        }
        dentro = false;
        // size > n guarantees that linea[n] exists, and the colon must come right after the name,
        // so "Fromage:" does not match "From".
        if (linea.size() > n && strncasecmp(linea.c_str(), nombre, n) == 0 && linea[n] == ':') {
            valor = linea.substr(n + 1);
            dentro = true;
        }
    }
    // Only leading blanks are dropped; trailing ones are kept.
    size_t a = valor.find_first_not_of(" \t");
    return a == std::string::npos ? "" : valor.substr(a);
}

// Text handed to libcurl plus how many bytes of it have already been given.
struct Envio {
    std::string datos;
    size_t pos = 0;
};

size_t lee_envio(char* p, size_t t, size_t n, void* u)
{
    auto* e = static_cast<Envio*>(u);
    // libcurl asks for at most t*n bytes. Returning 0 once pos reaches the end tells it the upload
    // is over.
    size_t k = std::min(t * n, e->datos.size() - e->pos);
    std::memcpy(p, e->datos.data() + e->pos, k);
    e->pos += k;
    return k;
}
} // namespace

Cmapi::Cmapi(Cconfig_correo config) : m_config(std::move(config))
{
    // Only when no folder was configured: $MAILDIR first, then $HOME/Maildir. With neither set it
    // stays empty, and the folder paths become relative to the working directory.
    if (m_config.maildir.empty()) {
        if (const char* m = std::getenv("MAILDIR"))
            m_config.maildir = m;
        else if (const char* h = std::getenv("HOME"))
            m_config.maildir = std::string(h) + "/Maildir";
    }
}

std::vector<std::string> Cmapi::mensajes() const
{
    std::vector<std::string> r;
    // The error_code overloads make a missing folder yield no entries instead of throwing.
    std::error_code ec;
    // Both prefixes are four characters, which lets the sort and busca_siguiente compare names
    // with substr(4) and ignore the folder a message is in.
    for (const char* sub : {"new", "cur"}) {
        fs::path d = fs::path(m_config.maildir) / sub;
        for (const auto& e : fs::directory_iterator(d, ec))
            if (e.is_regular_file(ec))
                r.push_back(std::string(sub) + "/" + e.path().filename().string());
    }
    // Maildir names start with the delivery time: name order is arrival order.
    std::sort(r.begin(), r.end(),
              [](const std::string& a, const std::string& b) { return a.substr(4) < b.substr(4); });
    return r;
}

int32_t Cmapi::busca_asunto(const std::string& asunto, std::string& id,
                            Cmensaje_correo& mensaje) const
{
    // Reads every message in arrival order until one matches. The match is exact and
    // case-sensitive, so "TRES" or "dos" would not find "tres" or "dos  sigue". Messages that
    // cannot be read are skipped. When nothing matches the result is a plain 1, not a named code.
    for (const std::string& m : mensajes()) {
        Cmensaje_correo c;
        if (lee(m, c) == MAPI_CORRECTO && c.asunto == asunto) {
            id = m;
            mensaje = std::move(c);
            return MAPI_CORRECTO;
        }
    }
    return 1;
}

bool Cmapi::instalado() const
{
    // A configured server counts as a route without any attempt to reach it.
    if (!m_config.smtp.empty())
        return true;
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "";
    // The <= lets the entry after the last ':' be checked. Empty entries (from "::" or a trailing
    // ':') are skipped rather than treated as the current folder.
    for (size_t i = 0; i <= p.size();) {
        size_t f = p.find(':', i);
        if (f == std::string::npos)
            f = p.size();
        const std::string d = p.substr(i, f - i);
        if (!d.empty() && ::access((d + "/xdg-email").c_str(), X_OK) == 0)
            return true;
        i = f + 1;
    }
    return false;
}

int32_t Cmapi::busca_siguiente(const std::string& actual, std::string& siguiente) const
{
    std::vector<std::string> m = mensajes();
    auto it = m.begin();
    // An empty `actual` starts at the first message. A known id moves to the one after it. An id
    // no longer listed, e.g. a deleted "new/2000.b", uses the same name order to land on the first
    // message that arrived after it ("new/3000.c").
    if (!actual.empty()) {
        it = std::find(m.begin(), m.end(), actual);
        if (it != m.end())
            ++it;
        else
            it = std::upper_bound(m.begin(), m.end(), actual,
                                  [](const std::string& a, const std::string& b) {
                                      return a.substr(4) < b.substr(4);
                                  });
    }
    if (it == m.end())
        return MAPI_E_NO_MESSAGES;
    siguiente = *it;
    return MAPI_CORRECTO;
}

int32_t Cmapi::lee(const std::string& id, Cmensaje_correo& mensaje) const
{
    // Ids that are empty or contain ".." are refused before any file is opened.
    if (id.empty() || id.find("..") != std::string::npos)
        return MAPI_E_INVALID_MESSAGE;
    std::ifstream in(fs::path(m_config.maildir) / id, std::ios::binary);
    if (!in)
        return MAPI_E_INVALID_MESSAGE;
    // The whole file is read in binary, so CR characters stay in the header and body text.
    std::string todo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    mensaje.de = valor_cabecera(todo, "From");
    mensaje.para = valor_cabecera(todo, "To");
    mensaje.asunto = valor_cabecera(todo, "Subject");
    mensaje.fecha = valor_cabecera(todo, "Date");
    // The body starts after the first blank line, in whichever form comes first. With "\r\n\r\n"
    // at offset 40 and no "\n\n", the body begins at 44. A LF-only file uses "\n\n" and skips 2. A
    // file with no blank line gives an empty text.
    size_t cuerpo = todo.find("\r\n\r\n");
    size_t salto = 4;
    if (cuerpo == std::string::npos || todo.find("\n\n") < cuerpo) {
        cuerpo = todo.find("\n\n");
        salto = 2;
    }
    mensaje.texto = cuerpo == std::string::npos ? "" : todo.substr(cuerpo + salto);
    return MAPI_CORRECTO;
}

int32_t Cmapi::elimina(const std::string& id) const
{
    if (id.empty() || id.find("..") != std::string::npos)
        return MAPI_E_INVALID_MESSAGE;
    std::error_code ec;
    // Both a missing file (remove returns false) and a filesystem error give
    // MAPI_E_INVALID_MESSAGE.
    return fs::remove(fs::path(m_config.maildir) / id, ec) ? MAPI_CORRECTO : MAPI_E_INVALID_MESSAGE;
}

std::string Cmapi::compone(const std::string& nombre, const std::string& direccion,
                           const std::string& asunto, const std::string& texto,
                           const std::string& adjunto, const std::string& frontera) const
{
    // Lines end in CRLF. The date is UTC with a fixed +0000 zone. From appears only when a sender
    // is configured, and a non-ASCII display name becomes an encoded word in front of the
    // bracketed address.
    std::ostringstream m;
    char fecha[64];
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    std::strftime(fecha, sizeof fecha, "%a, %d %b %Y %H:%M:%S +0000", &tm);
    m << "Date: " << fecha << "\r\n";
    if (!m_config.remitente.empty())
        m << "From: <" << m_config.remitente << ">\r\n";
    m << "To: " << (nombre.empty() ? "" : cabecera(nombre) + " ") << "<" << direccion << ">\r\n";
    m << "Subject: " << cabecera(asunto) << "\r\n";
    m << "MIME-Version: 1.0\r\n";
    std::string cuerpo = "Content-Type: text/plain; charset=UTF-8\r\n"
                         "Content-Transfer-Encoding: base64\r\n\r\n" +
                         base64(texto) + "\r\n";
    // Without an attachment the message is a single text/plain part. Otherwise it is
    // multipart/mixed: the text part, then the file, then the closing boundary.
    if (adjunto.empty()) {
        m << cuerpo;
        return m.str();
    }
    // The attachment is read whole into memory. A file that cannot be opened yields an empty part
    // here; envia checks that the file exists before calling.
    std::ifstream in(adjunto, std::ios::binary);
    std::string datos((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    m << "Content-Type: multipart/mixed; boundary=\"" << frontera << "\"\r\n\r\n";
    m << "--" << frontera << "\r\n" << cuerpo;
    m << "--" << frontera << "\r\n";
    // Only the file name goes into the header, not its folder, encoded when it is not plain ASCII.
    std::string n = fs::path(adjunto).filename().string();
    m << "Content-Type: application/octet-stream\r\n";
    m << "Content-Disposition: attachment; filename=\"" << cabecera(n) << "\"\r\n";
    m << "Content-Transfer-Encoding: base64\r\n\r\n" << base64(datos) << "\r\n";
    m << "--" << frontera << "--\r\n";
    return m.str();
}

int32_t Cmapi::envia(const std::string& nombre, const std::string& direccion,
                     const std::string& asunto, const std::string& texto,
                     const std::string& adjunto, std::string& error) const
{
    // The attachment is checked first, so `error` is left untouched for this result.
    if (!adjunto.empty() && !fs::is_regular_file(adjunto))
        return MAPI_E_ATTACHMENT_NOT_FOUND;
    // A CR or LF in the name or address would start a new line in the composed headers or in the
    // SMTP command. '<', '>' and ',' are refused because the address gets wrapped in brackets and
    // must name exactly one recipient.
    if (!linea_segura(nombre) || !linea_segura(direccion) ||
        direccion.find_first_of("<>,") != std::string::npos) {
        error = "recipient";
        return MAPI_E_FAILURE;
    }
    if (m_config.smtp.empty()) {
        // The desktop's mail program, with its compose window; no shell.
        std::vector<std::string> argv{"xdg-email", "--subject", asunto, "--body", texto};
        if (!adjunto.empty()) {
            argv.push_back("--attach");
            argv.push_back(adjunto);
        }
        argv.push_back(direccion);
        // posix_spawnp needs a null-terminated array of char*. These pointers point into the
        // strings of argv, which must outlive the spawn.
        std::vector<char*> v;
        for (auto& a : argv)
            v.push_back(a.data());
        v.push_back(nullptr);
        pid_t pid;
        // The spawnp form searches PATH, as instalado does, and no shell is involved, so the
        // subject and body reach the program as single arguments.
        if (::posix_spawnp(&pid, "xdg-email", nullptr, nullptr, v.data(), environ) != 0) {
            error = "xdg-email";
            return MAPI_E_FAILURE;
        }
        int estado = 0;
        ::waitpid(pid, &estado, 0);
        // An exit by signal or with a non-zero status counts as failure.
        if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
            error = "xdg-email";
            return MAPI_E_FAILURE;
        }
        return MAPI_CORRECTO;
    }
    Envio e{compone(nombre, direccion, asunto, texto, adjunto,
                    "=_cubrel_" + std::to_string(std::time(nullptr)))};
    CURL* c = curl_easy_init();
    if (!c)
        return MAPI_E_FAILURE;
    char buffer[CURL_ERROR_SIZE] = "";
    // A one-entry recipient list, freed right after the transfer whatever its result.
    curl_slist* para = curl_slist_append(nullptr, ("<" + direccion + ">").c_str());
    std::string de = "<" + m_config.remitente + ">";
    curl_easy_setopt(c, CURLOPT_URL, m_config.smtp.c_str());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, buffer);
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    // Credentials are given only when a user name is configured.
    if (!m_config.usuario.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, m_config.usuario.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, m_config.clave.c_str());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, de.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, para);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, lee_envio);
    curl_easy_setopt(c, CURLOPT_READDATA, &e);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    CURLcode r = curl_easy_perform(c);
    curl_slist_free_all(para);
    curl_easy_cleanup(c);
    if (r != CURLE_OK) {
        // The error buffer holds the more specific text. When libcurl leaves it empty, the generic
        // text for the code is used.
        error = *buffer ? buffer : curl_easy_strerror(r);
        return MAPI_E_FAILURE;
    }
    return MAPI_CORRECTO;
}
