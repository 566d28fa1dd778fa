/*
 * Reads a stored mail message into a Cmensaje_leido. lee_mensaje loads the whole file under a size
 * cap and then branches on its first eight bytes. Files that start with the tested signature go to
 * lee_mensaje_msg, which opens the file again by path and reads named property streams. Every
 * other file goes to lee_mensaje_eml, which parses MIME through GMime and sorts the parts with
 * visita_parte. Both readers fill a local result and move it into the caller's only at the end, so
 * an error leaves it untouched. The remaining functions format sizes and recipients, make
 * attachment names usable, save attachments without replacing files, recognise message paths and
 * fill Ccorreo's header fields.
 */
#include "framework/sys/mensaje.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

#include <gmime/gmime.h>

#include "framework/core/busca.h"
#include "framework/core/colacion.h"
#include "framework/core/fecha.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/intern/compuesto.h"
#include "framework/sys/intern/nativo.h"

namespace
{

// GMime must be initialised before anything is parsed; call_once runs that once only, even when
// several threads read messages at the same time.
void inicia_gmime()
{
    static std::once_flag una;
    std::call_once(una, [] { g_mime_init(); });
}

// GMime getters return null for an absent header, and that becomes an empty text here.
std::string de_utf8_nulo(const char* t)
{
    return t ? de_utf8(t) : std::string();
}

// Display text of an address: the name when it has one, else the address.
std::string texto_direccion(InternetAddress* d)
{
    const char* nombre = internet_address_get_name(d);
    if (nombre && *nombre)
        return de_utf8(nombre);
    // Without a display name, a mailbox shows its bare address. Any other kind of address falls
    // back to GMime's formatted string, which is freed after conversion.
    if (INTERNET_ADDRESS_IS_MAILBOX(d))
        return de_utf8_nulo(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(d)));
    char* t = internet_address_to_string(d, nullptr, FALSE);
    std::string r = de_utf8_nulo(t);
    g_free(t);
    return r;
}

// A null list, as for a message without that header, gives an empty vector.
std::vector<std::string> textos_lista(InternetAddressList* lista)
{
    std::vector<std::string> r;
    if (!lista)
        return r;
    for (int i = 0; i < internet_address_list_length(lista); ++i)
        r.push_back(texto_direccion(internet_address_list_get_address(lista, i)));
    return r;
}

// Formats in local time as dd/mm/yyyy hh:mm, the form Cmensaje_leido::fecha expects; null gives an
// empty text. The local copy is a separate object and is released before returning.
std::string texto_fecha(GDateTime* f)
{
    if (!f)
        return {};
    GDateTime* local = g_date_time_to_local(f);
    char t[32];
    std::snprintf(t, sizeof t, "%02d/%02d/%04d %02d:%02d", g_date_time_get_day_of_month(local),
                  g_date_time_get_month(local), g_date_time_get_year(local),
                  g_date_time_get_hour(local), g_date_time_get_minute(local));
    g_date_time_unref(local);
    return t;
}

// The decoded content of a leaf part.
std::string contenido_parte(GMimePart* parte)
{
    std::string r;
    GMimeDataWrapper* envoltura = g_mime_part_get_content(parte);
    if (!envoltura)
        return r;
    GMimeStream* memoria = g_mime_stream_mem_new();
    // The wrapper writes the content into a growable memory stream. If that write fails the result
    // stays empty. The bytes are copied out before the stream that holds them is released.
    if (g_mime_data_wrapper_write_to_stream(envoltura, memoria) >= 0) {
        GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memoria));
        r.assign(reinterpret_cast<const char*>(bytes->data), bytes->len);
    }
    g_object_unref(memoria);
    return r;
}

// A text part's content in UTF-8, converted from its declared charset.
std::string texto_parte_utf8(GMimePart* parte)
{
    std::string bruto = contenido_parte(parte);
    const char* juego = g_mime_object_get_content_type_parameter(GMIME_OBJECT(parte), "charset");
    // With no charset, UTF-8 or US-ASCII, the text is kept as it is when it is valid UTF-8;
    // otherwise it goes through a_utf8.
    if (!juego || g_ascii_strcasecmp(juego, "utf-8") == 0 ||
        g_ascii_strcasecmp(juego, "us-ascii") == 0)
        return g_utf8_validate(bruto.data(), static_cast<gssize>(bruto.size()), nullptr)
                   ? bruto
                   : a_utf8(bruto);
    // Any other charset is converted from its iconv name, and characters that cannot be converted
    // become "?". When the conversion fails outright, the raw bytes go through a_utf8 instead.
    gsize escritos = 0;
    gchar* u =
        g_convert_with_fallback(bruto.data(), static_cast<gssize>(bruto.size()), "UTF-8",
                                g_mime_charset_iconv_name(juego), "?", nullptr, &escritos, nullptr);
    if (!u)
        return a_utf8(bruto);
    std::string r(u, escritos);
    g_free(u);
    return r;
}

// Carries the message being filled through the untyped data pointer of GMime's part callback.
struct Crecorrido {
    Cmensaje_leido* m;
};

// Sorts each leaf part. The first inline text/plain becomes texto, converted to 1252. The first
// inline text/html becomes html, left in UTF-8. A part is an attachment when it is flagged as one
// or has a non-empty file name. Later inline text parts, and any other inline part, are dropped.
void visita_parte(GMimeObject* /*padre*/, GMimeObject* parte, gpointer datos)
{
    auto* r = static_cast<Crecorrido*>(datos);
    if (!GMIME_IS_PART(parte))
        return;
    GMimePart* hoja = GMIME_PART(parte);
    const char* nombre = g_mime_part_get_filename(hoja);
    const bool adjunto = g_mime_part_is_attachment(hoja) || (nombre && *nombre);
    GMimeContentType* tipo = g_mime_object_get_content_type(parte);
    if (!adjunto && g_mime_content_type_is_type(tipo, "text", "plain") && r->m->texto.empty()) {
        r->m->texto = de_utf8(texto_parte_utf8(hoja));
        return;
    }
    if (!adjunto && g_mime_content_type_is_type(tipo, "text", "html") && r->m->html.empty()) {
        r->m->html = texto_parte_utf8(hoja);
        return;
    }
    if (GMIME_IS_MULTIPART(parte) || !adjunto)
        return;
    // An attachment without a file name keeps an empty name; nombre_adjunto_seguro turns that into
    // "adjunto" when it is saved.
    r->m->adjuntos.push_back({nombre ? de_utf8(nombre) : std::string(), contenido_parte(hoja)});
}

// Refuses the file before reading when its size is over MENSAJE_MAXIMO. A size that cannot be
// obtained and a short read are both reported as a file that cannot be opened.
int lee_archivo_acotado(const char* ruta, std::string& bytes)
{
    const std::string nativo = nativo::ruta(ruta);
    std::error_code e;
    const auto tam = std::filesystem::file_size(nativo, e);
    if (e)
        return error_mensaje(LEN("No se puede abrir el mensaje %s"), ruta);
    if (tam > static_cast<uintmax_t>(MENSAJE_MAXIMO))
        return error_mensaje(LEN("Mensaje demasiado grande: %s"), ruta);
    std::ifstream f(nativo, std::ios::binary);
    bytes.assign(static_cast<size_t>(tam), '\0');
    if (!f.read(bytes.data(), static_cast<std::streamsize>(tam)))
        return error_mensaje(LEN("No se puede abrir el mensaje %s"), ruta);
    return 0;
}

// ".msg" properties live in streams named "__substg1.0_" + tag (4 hex) + type (4 hex).
const compuesto::Nodo* propiedad(const compuesto::Nodo& n, const char* etiqueta, const char* tipo)
{
    // For example, etiqueta "0037" with tipo "001F" looks up "__substg1.0_0037001F"; the result is
    // null when there is no such stream.
    return n.busca(std::string("__substg1.0_") + etiqueta + tipo);
}

std::string texto_propiedad(const compuesto::Nodo& n, const char* etiqueta)
{
    if (const auto* u = propiedad(n, etiqueta, "001F")) { // UTF-16LE
        std::u16string s;
        // Each pair of bytes forms one little-endian code unit. An odd trailing byte is ignored,
        // and trailing zero units are trimmed before converting.
        for (size_t i = 0; i + 1 < u->datos.size(); i += 2)
            s.push_back(static_cast<char16_t>(u->datos[i] | (u->datos[i + 1] << 8)));
        while (!s.empty() && s.back() == 0)
            s.pop_back();
        glong escritos = 0;
        // Invalid UTF-16 makes the conversion return null, which gives an empty text instead of an
        // error.
        gchar* t = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(s.data()),
                                   static_cast<glong>(s.size()), nullptr, &escritos, nullptr);
        std::string r = t ? de_utf8(std::string_view(t, escritos)) : std::string();
        g_free(t);
        return r;
    }
    if (const auto* a = propiedad(n, etiqueta, "001E")) { // 8-bit, taken as 1252
        std::string r(a->datos.begin(), a->datos.end());
        // The text ends at its first zero byte, if it has one.
        r.erase(std::find(r.begin(), r.end(), '\0'), r.end());
        return r;
    }
    return {};
}

// Splits on ';', trims spaces at both ends of each piece and drops empty pieces: " uno ; ;dos"
// gives "uno" and "dos". A piece made only of spaces becomes empty, because find_first_not_of then
// returns npos.
std::vector<std::string> separa_punto_y_coma(const std::string& t)
{
    std::vector<std::string> r;
    size_t i = 0;
    while (i < t.size()) {
        size_t j = t.find(';', i);
        if (j == std::string::npos)
            j = t.size();
        std::string parte = t.substr(i, j - i);
        parte.erase(0, parte.find_first_not_of(' '));
        parte.erase(parte.find_last_not_of(' ') + 1);
        if (!parte.empty())
            r.push_back(parte);
        i = j + 1;
    }
    return r;
}

// The submit time from the fixed-size property stream (0x0039, PT_SYSTIME): a FILETIME.
std::string fecha_msg(const compuesto::Nodo& raiz)
{
    const auto* p = raiz.busca("__properties_version1.0");
    if (!p)
        return {};
    const auto& d = p->datos;
    // After the header, each entry is 16 bytes: the little-endian tag in its first four bytes and
    // the value in its last eight. The first entry that matches either accepted tag is used.
    for (size_t i = 32; i + 16 <= d.size(); i += 16) { // the message's header is 32 bytes
        const uint32_t etiqueta = d[i] | d[i + 1] << 8 | d[i + 2] << 16 | uint32_t(d[i + 3]) << 24;
        if (etiqueta != 0x00390040u && etiqueta != 0x0E060040u)
            continue;
        uint64_t ft = 0;
        // Builds the little-endian count of 100-nanosecond ticks since 1601. Dividing by 10^7
        // gives seconds, and subtracting 11644473600 moves them onto the Unix epoch: ft =
        // 116444736010000000 gives 1.
        for (int k = 7; k >= 0; --k)
            ft = ft << 8 | d[i + 8 + k];
        const int64_t segundos = static_cast<int64_t>(ft / 10000000ULL) - 11644473600LL;
        // GLib returns null for a value it cannot represent, and texto_fecha then gives an empty
        // text.
        GDateTime* f = g_date_time_new_from_unix_utc(segundos);
        std::string r = texto_fecha(f);
        if (f)
            g_date_time_unref(f);
        return r;
    }
    return {};
}

} // namespace

int lee_mensaje_eml(const std::string& bytes, Cmensaje_leido& m)
{
    inicia_gmime();
    GMimeStream* flujo = g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size());
    GMimeParser* analizador = g_mime_parser_new_with_stream(flujo);
    GMimeMessage* mensaje = g_mime_parser_construct_message(analizador, nullptr);
    g_object_unref(analizador);
    g_object_unref(flujo);
    if (!mensaje)
        return error_pon(LEN("El archivo no es un mensaje de correo"));
    Cmensaje_leido r;
    r.asunto = de_utf8_nulo(g_mime_message_get_subject(mensaje));
    // Several From addresses are joined into one sender text with "; ".
    const auto remitentes = textos_lista(g_mime_message_get_from(mensaje));
    r.remitente = une_destinatarios(remitentes);
    r.para = textos_lista(g_mime_message_get_to(mensaje));
    r.copia = textos_lista(g_mime_message_get_cc(mensaje));
    r.fecha = texto_fecha(g_mime_message_get_date(mensaje));
    Crecorrido recorrido{&r};
    // The walk fills texto, html and adjuntos of r through visita_parte.
    g_mime_message_foreach(mensaje, visita_parte, &recorrido);
    if (GMimeObject* cuerpo = g_mime_message_get_mime_part(mensaje);
        cuerpo && GMIME_IS_PART(cuerpo))
        visita_parte(nullptr, cuerpo, &recorrido); // a single-part message
    g_object_unref(mensaje);
    m = std::move(r);
    return 0;
}

int lee_mensaje_msg(const std::string& ruta, Cmensaje_leido& m)
{
    compuesto::Nodo raiz;
    // The compound file is loaded from the path, not from bytes already read; a store that does
    // not load records the error.
    if (compuesto::lee(nativo::ruta(ruta), raiz) != compuesto::S_OK_ALMACEN)
        return error_mensaje(LEN("No se puede abrir el mensaje %s"), ruta.c_str());
    Cmensaje_leido r;
    r.asunto = texto_propiedad(raiz, "0037");
    r.remitente = texto_propiedad(raiz, "0C1A");
    // The second sender tag is tried only when the first one gives an empty text.
    if (r.remitente.empty())
        r.remitente = texto_propiedad(raiz, "0C1F");
    // Recipients are stored as one text separated by ';' and are split into single entries here.
    r.para = separa_punto_y_coma(texto_propiedad(raiz, "0E04"));
    r.copia = separa_punto_y_coma(texto_propiedad(raiz, "0E03"));
    r.texto = texto_propiedad(raiz, "1000");
    r.fecha = fecha_msg(raiz);
    // The HTML body is a binary stream, copied byte for byte with no charset conversion.
    if (const auto* h = propiedad(raiz, "1013", "0102"))
        r.html.assign(h->datos.begin(), h->datos.end());
    for (const auto& hijo : raiz.hijos) {
        // Only sub-storages whose names start with "__attach_version1.0_" are attachments; plain
        // streams and other storages are skipped.
        if (!hijo->almacen || hijo->nombre.rfind("__attach_version1.0_", 0) != 0)
            continue;
        Cadjunto_correo a;
        a.nombre = texto_propiedad(*hijo, "3707");
        if (a.nombre.empty())
            a.nombre = texto_propiedad(*hijo, "3704");
        // The attachment is still added when it has no data stream, with datos left empty.
        if (const auto* d = propiedad(*hijo, "3701", "0102"))
            a.datos.assign(d->datos.begin(), d->datos.end());
        r.adjuntos.push_back(std::move(a));
    }
    m = std::move(r);
    return 0;
}

int lee_mensaje(const char* ruta, Cmensaje_leido& m)
{
    std::string bytes;
    // The size cap applies to both kinds of file, because the whole file is read here first.
    if (int e = lee_archivo_acotado(ruta, bytes))
        return e;
    // Only a file that starts with these eight bytes is read as a compound file; every other file
    // is parsed as RFC 5322.
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0)
        return lee_mensaje_msg(ruta, m);
    return lee_mensaje_eml(bytes, m);
}

// An empty list gives an empty text, and a single entry comes back unchanged.
std::string une_destinatarios(const std::vector<std::string>& lista)
{
    std::string r;
    for (const auto& t : lista) {
        if (!r.empty())
            r += "; ";
        r += t;
    }
    return r;
}

std::string texto_tamano(int32_t tam)
{
    char t[32];
    // Whole kilobytes, rounded down: 2048 and 3000 both give "2 Kb", and 2047 gives "2047 bytes".
    if (tam > 2047)
        std::snprintf(t, sizeof t, LEN("%s Kb"), std::to_string(tam / 1024).c_str());
    else
        std::snprintf(t, sizeof t, LEN("%s bytes"), std::to_string(tam).c_str());
    return t;
}

// Keeps what follows the last '/', '\' or ':'. It then drops bytes below 32 and strips leading
// dots and spaces and trailing ones: "C:\x\..a.txt. " becomes "a.txt".
std::string nombre_adjunto_seguro(const std::string& nombre)
{
    std::string r = nombre;
    const size_t barra = r.find_last_of("/\\:");
    if (barra != std::string::npos)
        r.erase(0, barra + 1);
    r.erase(std::remove_if(r.begin(), r.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 32; }),
            r.end());
    r.erase(0, r.find_first_not_of(". "));
    while (!r.empty() && (r.back() == ' ' || r.back() == '.'))
        r.pop_back();
    return r.empty() ? "adjunto" : r;
}

int guarda_adjunto(const Cadjunto_correo& a, const std::string& carpeta, std::string* ruta)
{
    const std::string nombre = nombre_adjunto_seguro(a.nombre);
    const size_t punto = nombre.find_last_of('.');
    const std::string base = punto == std::string::npos ? nombre : nombre.substr(0, punto);
    const std::string ext = punto == std::string::npos ? "" : nombre.substr(punto);
    // Tries the plain name first, then "base (1).ext" up to "base (999).ext". For example, when
    // "foto.jpg" exists, the file is saved as "foto (1).jpg". A name without a dot gets the number
    // at its end.
    for (int n = 0; n < 1000; ++n) {
        const std::string destino =
            carpeta + "/" + (n == 0 ? nombre : base + " (" + std::to_string(n) + ")" + ext);
        const std::string nativo = nativo::ruta(destino);
        // "x" opens only a file that does not exist yet: nothing of the person's is replaced.
        FILE* f = std::fopen(nativo.c_str(), "wbx");
        if (!f) {
            // Only an existing file moves on to the next number; any other open failure stops at
            // once.
            if (errno == EEXIST)
                continue;
            return error_mensaje(LEN("No se puede guardar %s"), destino.c_str());
        }
        const bool bien = std::fwrite(a.datos.data(), 1, a.datos.size(), f) == a.datos.size();
        // A short write or a failed close deletes the partial file.
        if (std::fclose(f) != 0 || !bien) {
            std::remove(nativo.c_str());
            return error_mensaje(LEN("No se puede guardar %s"), destino.c_str());
        }
        if (ruta)
            *ruta = destino;
        return 0;
    }
    return error_mensaje(LEN("No se puede guardar %s"), nombre.c_str());
}

// A null path is not a message. The text from the last dot onward is mapped byte by byte through
// tablas_comparacion[1] and then looked up in the pattern text.
int es_correo(const char* ruta)
{
    if (!ruta)
        return 0;
    const char* punto = std::strrchr(ruta, '.');
    std::string ext = punto ? punto : ruta;
    for (char& c : ext)
        c = static_cast<char>(tablas_comparacion[1][static_cast<unsigned char>(c)]);
    return busca_texto("*.msg;*.eml", ext.c_str(), 0) != nullptr ? 1 : 0;
}

// A null path becomes empty, and a longer path is cut to 255 bytes.
Ccorreo::Ccorreo(const char* a) : archivo(a ? a : "")
{
    if (archivo.size() > 255)
        archivo.resize(255);
}

// Keeps only the header fields; bodies and attachments read by lee_mensaje are dropped. Subject
// and sender are cut to 255 bytes.
int Ccorreo::lee()
{
    Cmensaje_leido m;
    if (int e = lee_mensaje(archivo.c_str(), m))
        return e;
    asunto = m.asunto.substr(0, 255);
    remitente = m.remitente.substr(0, 255);
    para = une_destinatarios(m.para);
    cc = une_destinatarios(m.copia);
    // Only the first ten characters of fecha (the dd/mm/yyyy date) go to lee_fecha. A missing date
    // or a result that is not positive leaves 0.
    const int32_t f = m.fecha.empty() ? 0 : lee_fecha(m.fecha.substr(0, 10).c_str());
    fecha = f > 0 ? f : 0;
    return 0;
}
