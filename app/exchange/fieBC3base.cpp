/*
 * Reads FIEBDC-3 files in four passes and hands each record, split from the next "~", to lee. Pass
 * 0 opens each file, refuses binary data, detects UTF-8 and counts records by table row. It
 * handles pass-0 rows at once and queues the others by file offset in m_cola. Passes 1 to 3 reopen
 * only files with queued records, restore the character set saved in m_estados, seek through
 * Clector and apply each queued record. Logging goes through anota, which tags each message with
 * the file, line, record name and field counter kept in members. The validation helpers overwrite
 * rejected bytes with RECHAZADO so callers can keep the field.
 */
#include "app/exchange/fieBC3base.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/works/gesmed.h"
#include "framework/core/colacion.h"
#include "framework/core/fecha.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/sys/caminos.h"

// Each row holds a record name, the pass that applies it, and the least and most bar counts
// analiza_nombre accepts. fila_registro_bc3 returns the row index used by the counters and by
// m_cola.
const Cregbc3 TABLA_REGISTROS_BC3[NUM_REGISTROS_BC3] = {
    {"V", 0, 3, 7},       {"K", 0, 3, 5},       {"C", 0, 2, 9},       {"E", 0, 2, 6},
    {"B", 0, 2, 3},       {"L", 1, 3, 4},       {"X", 1, 3, 3},       {"J", 1, 3, 4},
    {"W", 1, 2, 2},       {"T", 1, 3, 3},       {"P", 1, 3, 1000},    {"G", 1, 3, 3},
    {"D", 1, 3, 3},       {"Y", 1, 3, 3},       {"O", 1, 3, 4},       {"A", 1, 3, 3},
    {"M", 2, 5, 5},       {"N", 2, 5, 5},       {"Q", 2, 3, 3},       {"?K", 3, 2, 1000},
    {"?C", 3, 2, 1000},   {"?D", 3, 2, 1000},   {"?CNT", 3, 2, 1000}, {"?FOR", 3, 2, 1000},
    {"?BUS", 3, 2, 1000}, {"?REF", 3, 2, 1000}, {"?FAC", 3, 2, 1000}, {"?PED", 3, 2, 1000},
    {"?TRA", 3, 2, 1000}, {"?RES", 3, 2, 1000}, {"?ORD", 3, 2, 1000},
};

namespace
{

// The byte that stands for every character a check rejects.
constexpr char RECHAZADO = static_cast<char>(0xB6);
// Byte 26 ends a record's text in repara_saltos and is not counted as a control byte in the binary
// check.
constexpr char CTRL_Z = 26;
// Read in blocks of this size; the first block also decides whether the file is text.
constexpr int BLOQUE_BC3 = 1 << 16;
// A record text may not pass this size (a file of tens of MB without "~" is no FIEBDC-3).
constexpr int MAX_REGISTRO_BC3 = INT_MAX / 4;
// Share of control bytes above which the first block is binary, not text.
constexpr int CONTROL_POR_MIL = 10;

bool blanco_bc3(char c)
{
    // Compared unsigned, so bytes from 128 up are never blanks.
    return static_cast<unsigned char>(c) <= ' ';
}

char mayuscula_bc3(char c)
{
    return static_cast<char>(tablas_comparacion[2][static_cast<unsigned char>(c)]);
}

// Right-trims blanks and control characters in place.
void recorta_bc3(char* s)
{
    size_t n = std::strlen(s);
    while (n > 0 && blanco_bc3(s[n - 1]))
        --n;
    s[n] = 0;
}

int cuenta_lf(const char* s, int n)
{
    return static_cast<int>(std::count(s, s + n, '\n'));
}

void quita_blancos(char* s)
{
    // Drops only spaces, in place; tabs and other blanks stay.
    char* d = s;
    for (const char* p = s; *p; ++p)
        if (*p != ' ')
            *d++ = *p;
    *d = 0;
}

// The characters of a code (1252), besides the letters the non-strict check adds.
constexpr const char* CARACTERES_CODIGO =
    "+-.·_¢¶$#0123456789ABCDEFGHIJKLMNÑOPQRSTUVWXYZabcdefghijklmnñopqrstuvwxyz";

bool caracter_codigo(char c)
{
    // strchr would find the terminator for 0, so 0 is ruled out first.
    return c != 0 && std::strchr(CARACTERES_CODIGO, c) != nullptr;
}

} // namespace

int fila_registro_bc3(const char* nombre)
{
    // An exact match wins; otherwise the first row whose name shares the first character, so "CC"
    // gives the row of "C" and an unknown "?X" the row of "?K". A null or empty name gives -1.
    if (!nombre || !*nombre)
        return -1;
    for (int i = 0; i < NUM_REGISTROS_BC3; ++i)
        if (std::strcmp(TABLA_REGISTROS_BC3[i].nombre, nombre) == 0)
            return i;
    for (int i = 0; i < NUM_REGISTROS_BC3; ++i)
        if (TABLA_REGISTROS_BC3[i].nombre[0] == nombre[0])
            return i;
    return -1;
}

// Buffered reading of the open file: up to the next "~", and seeks.
struct fieBC3base::Clector {
    explicit Clector(Archivo& a) : archivo(a), bloque(BLOQUE_BC3) {}

    int64_t posicion() const { return base + static_cast<int64_t>(ini); }

    // 0 with more bytes in the block, 1 at the end of the file, -1 on a read error.
    int rellena()
    {
        if (fin_archivo)
            return 1;
        // base moves past the old block, so posicion() stays the file offset of the next unread
        // byte.
        base += static_cast<int64_t>(fin);
        ini = fin = 0;
        const int64_t n = archivo.lee(bloque.data(), static_cast<int64_t>(bloque.size()));
        if (n < 0)
            return error_mensaje("%s (%s)", LEN("Error al leer el archivo"), archivo.nombre());
        // A read of zero bytes marks the end, and later calls return 1 without reading.
        if (n == 0) {
            fin_archivo = true;
            return 1;
        }
        fin = static_cast<size_t>(n);
        return 0;
    }

    // Appends the bytes up to the next "~" (consumed) to `texto`; `tilde` tells whether a "~"
    // ended them. 0, or -1 after recording the error.
    int hasta_tilde(Clis& texto, bool& tilde)
    {
        tilde = false;
        for (;;) {
            if (ini == fin) {
                const int r = rellena();
                if (r < 0)
                    return r;
                if (r > 0)
                    return 0;
            }
            // memchr finds the next "~" only within the valid bytes. The "~" is consumed but not
            // appended, so posicion() afterwards points at the next record's name. At the end of
            // the file the text gathered so far is returned with tilde false.
            const char* p = bloque.data() + ini;
            const char* t = static_cast<const char*>(std::memchr(p, '~', fin - ini));
            const size_t n = t ? static_cast<size_t>(t - p) : fin - ini;
            // The size check runs before the append, so a text never grows past MAX_REGISTRO_BC3.
            if (texto.numero() + static_cast<int64_t>(n) > MAX_REGISTRO_BC3)
                return error_mensaje("%s (%s)", LEN("Registro demasiado largo"), archivo.nombre());
            if (n > 0)
                texto.inserta(-1, static_cast<int>(n), p);
            ini += n;
            if (t) {
                ++ini;
                tilde = true;
                return 0;
            }
        }
    }

    // Forgets the block (a file was opened or rewound under it).
    void reinicia()
    {
        base = 0;
        ini = fin = 0;
        fin_archivo = false;
    }

    // Moves the read point to file offset destino. An offset inside the block only moves ini; any
    // other offset, including base plus fin, seeks and empties the block so the next read refills
    // from there.
    int salta(int64_t destino)
    {
        // Records of a later pass come in file order: most lie in the block already read.
        if (destino >= base && destino < base + static_cast<int64_t>(fin)) {
            ini = static_cast<size_t>(destino - base);
            return 0;
        }
        if (archivo.posiciona(destino, 0) != 0)
            return error_mensaje("%s (%s)", LEN("Error al leer el archivo"), archivo.nombre());
        base = destino;
        ini = fin = 0;
        fin_archivo = false;
        return 0;
    }

    // archivo is a reference, so the reader must not outlive the fieBC3base that owns the file.
    Archivo& archivo;
    std::vector<char> bloque;
    // ini and fin are the next unread byte and the end of the valid bytes in bloque.
    size_t ini = 0;
    size_t fin = 0;
    int64_t base = 0; // file offset of the block's first byte
    bool fin_archivo = false;
};

fieBC3base::fieBC3base() : m_lector(std::make_unique<Clector>(m_archivo)) {}

fieBC3base::~fieBC3base() = default;

int fieBC3base::lee(char* texto)
{
    // lee only walks the fields, so its records are not counted as applied.
    return comprueba_registro(texto);
}

int fieBC3base::comprueba_registro(char* texto)
{
    char* p = texto;
    // campo is called to the last field so m_campo advances and each field is converted to the
    // character set in place.
    while (campo(p, '|'))
        ;
    return BC3_NO_APLICADO;
}

int32_t fieBC3base::contador(int fila) const
{
    // A row out of range reads as 0 and is ignored on write.
    return fila >= 0 && fila < NUM_REGISTROS_BC3 ? m_contadores[fila] : 0;
}

// A negative value makes lee_pasada0 count later records of that row downwards without applying
// them, and escribe_resumen leaves such rows out.
void fieBC3base::pon_contador(int fila, int32_t valor)
{
    if (fila >= 0 && fila < NUM_REGISTROS_BC3)
        m_contadores[fila] = valor;
}

int32_t fieBC3base::aplicados(int fila) const
{
    return fila >= 0 && fila < NUM_REGISTROS_BC3 ? m_aplicados[fila] : 0;
}

int fieBC3base::lee_registro(const Clistex& archivos)
{
    // Queues and per-file states are rebuilt on every call. Passes run file by file, and the first
    // nonzero status ends both loops. The file is closed after each pass over it.
    const int n = archivos.numero();
    for (auto& cola : m_cola)
        cola.clear();
    m_estados.assign(static_cast<size_t>(n), Cestado{});
    int r = 0;
    for (int pasada = 0; pasada < 4 && r == 0; ++pasada)
        for (int i = 0; i < n && r == 0; ++i) {
            r = pasada == 0 ? lee_pasada0(i, archivos.texto(i))
                            : lee_pasada(pasada, i, archivos.texto(i));
            m_archivo.cierra();
        }
    return r;
}

// In pass 0 (primera), detects the file's content and resets the per-file warnings. In later
// passes it restores the state that pass 0 saved and clears m_registra_saltos, so line-end repairs
// there are silent. Returns 0, or -1 after recording the error.
int fieBC3base::abre(int indice, const char* ruta, bool primera)
{
    m_archivo.cierra();
    m_ruta = ruta ? ruta : "";
    const char* nombre = arcnombre(m_ruta.c_str(), false);
    m_nombre = nombre ? nombre : "";
    m_indice = indice;
    m_registro[0] = 0;
    m_fila = -1;
    m_campo = 0;
    m_linea = 0;
    if (int r = m_archivo.abre_lectura(m_ruta.c_str()))
        return r;
    // The block is reset before the raw reads below, which move the file position behind the
    // reader's back.
    m_lector->reinicia();
    Cestado& e = m_estados[static_cast<size_t>(indice)];
    if (!primera) {
        m_juego = e.juego;
        m_codigo_pagina = e.codigo_pagina;
        m_declarado = e.declarado;
        m_contenido_utf8 = e.utf8;
        m_anio = e.anio;
        m_registra_saltos = false;
        return 0;
    }

    // Every file starts in the default character set; its own header may change it.
    m_juego = Cjuego::oem850;
    m_codigo_pagina = 437;
    m_declarado = false;
    m_anio = 0;
    m_aviso_utf8 = m_aviso_cr = m_aviso_lf = false;
    m_registra_saltos = true;

    // Refuse at once what is no FIEBDC-3 text, instead of logging every byte of it.
    const int64_t largo = m_archivo.longitud();
    if (largo <= 0)
        return error_mensaje("%s (%s)", LEN("El archivo está vacío"), m_ruta.c_str());
    std::vector<char> bloque(BLOQUE_BC3);
    int64_t leidos = m_archivo.lee(bloque.data(), BLOQUE_BC3);
    if (leidos < 0)
        return error_mensaje("%s (%s)", LEN("Error al leer el archivo"), m_ruta.c_str());
    int64_t control = 0;
    bool cero = false;
    for (int64_t i = 0; i < leidos; ++i) {
        const auto c = static_cast<unsigned char>(bloque[static_cast<size_t>(i)]);
        cero = cero || c == 0;
        if (c < 32 && c != '\t' && c != '\r' && c != '\n' && c != CTRL_Z && c != '\f')
            ++control;
    }
    // Any NUL byte, or a share of control bytes above CONTROL_POR_MIL per thousand, refuses the
    // file. For a full 65536-byte block that means more than 655 control bytes.
    if (cero || control * 1000 > leidos * CONTROL_POR_MIL)
        return error_mensaje("%s (%s)", LEN("El archivo no es FIEBDC-3: contiene datos binarios"),
                             m_ruta.c_str());

    // Files often declare a DOS or Windows code page and hold UTF-8: the bytes decide.
    Cdetector_utf8 detector;
    // Detection reads the whole file while the detector still finds valid UTF-8, so one bad
    // sequence stops the reading early.
    while (leidos > 0 && detector.valido()) {
        detector.agrega(bloque.data(), static_cast<size_t>(leidos));
        leidos = m_archivo.lee(bloque.data(), BLOQUE_BC3);
    }
    m_contenido_utf8 = detector.es_utf8();
    if (m_contenido_utf8) {
        m_juego = Cjuego::utf8;
        m_codigo_pagina = 0;
    }
    // The raw reads left the position past the start, so both the reader and the file are rewound.
    m_lector->reinicia();
    return m_archivo.posiciona(0, 0) == 0
               ? 0
               : error_mensaje("%s (%s)", LEN("Error al leer el archivo"), m_ruta.c_str());
}

int fieBC3base::lee_texto(Clis& texto, bool& sigue)
{
    // sigue is set when a "~" ended the text, that is, when another record follows.
    texto.numero(0);
    return m_lector->hasta_tilde(texto, sigue);
}

int fieBC3base::lee_pasada0(int indice, const char* ruta)
{
    if (int r = abre(indice, ruta, true))
        return r;
    Clis texto(1);
    bool sigue = false;
    if (int r = lee_texto(texto, sigue))
        return r;
    {
        // Anything but blanks and byte 26 before the first "~" is logged once, cut to 200 bytes
        // and shown up to 80.
        std::string antes(texto.texto(), static_cast<size_t>(texto.numero()));
        const size_t a = antes.find_first_not_of(" \t\r\n\f\x1a");
        if (a != std::string::npos) {
            antes.erase(0, a);
            recorta_bc3(antes.data());
            antes.resize(std::strlen(antes.c_str()));
            const int n = std::min<int>(static_cast<int>(antes.size()), 200);
            antes.resize(static_cast<size_t>(convierte_juego(antes.data(), n, m_juego)));
            anota_aviso(LEN("Datos incorrectos al comienzo del archivo (%.80s)"), antes.c_str());
        }
    }
    if (!sigue)
        return error_mensaje("%s (%s)", LEN("El archivo no contiene ningún registro FIEBDC-3"),
                             m_ruta.c_str());
    // m_linea counts line feeds from the start of the file, so log messages carry the line where
    // each record begins.
    m_linea = cuenta_lf(texto.texto(), texto.numero());

    const int64_t largo = m_archivo.longitud();
    for (int64_t cuenta = 0; sigue; ++cuenta) {
        if (cuenta % 100 == 0 &&
            aviso_avance(static_cast<double>(m_lector->posicion()), static_cast<double>(largo),
                         "P1: %s  %sb / %sb", m_nombre.c_str(),
                         entero64_texto_miles(m_lector->posicion()), entero64_texto_miles(largo)))
            return BC3_INTERRUMPIDO;
        // The offset is taken before the read, so it points at the record name just after its "~",
        // as lee_pasada expects.
        const int64_t posicion = m_lector->posicion();
        if (int r = lee_texto(texto, sigue))
            return r;
        // Lines are counted before analiza_nombre repairs the text, since a lone CR becomes CR LF
        // and would add a line feed.
        const int lineas = cuenta_lf(texto.texto(), texto.numero());
        char* resto = nullptr;
        const int fila = analiza_nombre(texto, resto, true);
        if (fila >= 0) {
            int32_t& contador = m_contadores[fila];
            // A row disabled with a negative counter keeps counting down and is neither applied
            // nor queued.
            if (contador < 0)
                --contador;
            else {
                ++contador;
                if (TABLA_REGISTROS_BC3[fila].pasada == 0) {
                    if (int r = llama(resto))
                        return r;
                } else
                    m_cola[TABLA_REGISTROS_BC3[fila].pasada].push_back(
                        {posicion, indice, m_linea, fila});
            }
        }
        m_linea += lineas;
    }
    // The character set and year found in this file are saved for its later passes.
    Cestado& e = m_estados[static_cast<size_t>(indice)];
    e.juego = m_juego;
    e.codigo_pagina = m_codigo_pagina;
    e.declarado = m_declarado;
    e.utf8 = m_contenido_utf8;
    e.anio = m_anio;
    return 0;
}

int fieBC3base::lee_pasada(int pasada, int indice, const char* ruta)
{
    const std::vector<Cpendiente>& cola = m_cola[pasada];
    // A file with nothing queued for this pass is not reopened.
    const bool alguno = std::any_of(cola.begin(), cola.end(),
                                    [indice](const Cpendiente& p) { return p.archivo == indice; });
    if (!alguno)
        return 0;
    if (int r = abre(indice, ruta, false))
        return r;
    const int total = static_cast<int>(cola.size());
    if (aviso_texto("P%d: %s  1 / %d", pasada + 1, m_nombre.c_str(), total))
        return BC3_INTERRUMPIDO;
    Clis texto(1);
    int tomados = 0;
    for (int i = 0; i < total; ++i) {
        const Cpendiente& p = cola[static_cast<size_t>(i)];
        if (p.archivo != indice)
            continue;
        // The queue holds the records of all files in read order, so progress is shown over its
        // whole length every ten records of this file.
        if (tomados++ % 10 == 0 &&
            aviso_avance(i, total, "P%d: %s  %d / %d", pasada + 1, m_nombre.c_str(), i + 1, total))
            return BC3_INTERRUMPIDO;
        if (int r = m_lector->salta(p.posicion))
            return r;
        bool sigue = false;
        if (int r = lee_texto(texto, sigue))
            return r;
        char* resto = nullptr;
        m_linea = p.linea;
        // With anota false the name is not looked up or checked again; the row comes from the
        // queue and the line from the entry, for the log.
        analiza_nombre(texto, resto, false);
        m_fila = p.fila;
        if (int r = llama(resto))
            return r;
    }
    return 0;
}

int fieBC3base::analiza_nombre(Clis& texto, char*& resto, bool anota)
{
    // The name as read, for the log context of the line-end repair.
    auto pon_nombre = [this](const char* s, size_t n) {
        // Copies the name's non-blank bytes, uppercased, into m_registro, stopping one byte short
        // of its size to keep the terminator.
        size_t k = 0;
        for (size_t i = 0; i < n && k + 1 < sizeof m_registro; ++i)
            if (!blanco_bc3(s[i]))
                m_registro[k++] = mayuscula_bc3(s[i]);
        m_registro[k] = 0;
    };
    {
        const char* s = texto.texto();
        const char* b = std::strchr(s, '|');
        // The name is stored before repara_saltos, so that function's log lines already show it.
        pon_nombre(s, b ? static_cast<size_t>(b - s) : std::strlen(s));
    }
    m_fila = -1;
    m_campo = 0;
    repara_saltos(texto);

    m_vacio[0] = 0;
    // m_vacio gives an empty string when the text has no data, so strchr and the pointers below
    // stay valid.
    char* s = texto.numero() > 0 && texto.datos() ? texto.datos() : m_vacio;
    char* barra = std::strchr(s, '|');
    std::string leido(s, barra ? static_cast<size_t>(barra - s) : std::strlen(s));
    // resto starts after the first bar, or at the terminator when there is none.
    resto = barra ? barra + 1 : s + std::strlen(s);
    recorta_bc3(leido.data());
    leido.resize(std::strlen(leido.c_str()));
    pon_nombre(leido.data(), leido.size());
    // Later passes stop here with -1, which lee_pasada ignores.
    if (!anota)
        return -1;

    std::string copia = leido;
    const size_t a = copia.find_first_not_of(' ');
    copia.erase(0, a == std::string::npos ? copia.size() : a);
    for (char& c : copia)
        c = mayuscula_bc3(c);
    // Lookup ignores leading spaces and case; an unknown name is an error and returns -1, so the
    // record is neither counted nor applied.
    const int fila = fila_registro_bc3(copia.c_str());
    if (fila < 0) {
        anota_error("%s", LEN("Registro desconocido"));
        return -1;
    }
    // A name found only by fallback, or written in lowercase, gets a warning but is still used.
    if (leido != TABLA_REGISTROS_BC3[fila].nombre) {
        std::string mostrado = leido.substr(0, 80);
        convierte_juego(mostrado.data(), static_cast<int>(mostrado.size()), Cjuego::ansi);
        anota_aviso(LEN("Registro incorrecto o no estándar (%s)"), mostrado.c_str());
    }
    m_fila = fila;

    // The count includes the bar after the name: "C|a|b|c|" has resto "a|b|c|" with three bars,
    // giving 4.
    const int separadores =
        1 + static_cast<int>(std::count(resto, resto + std::strlen(resto), '|'));
    const Cregbc3& t = TABLA_REGISTROS_BC3[fila];
    if (separadores < t.minimo)
        anota_error(LEN("Separadores '|' insuficientes (%d < %d)"), separadores, t.minimo);
    else if (separadores > t.maximo)
        anota_aviso(LEN("Separadores '|' excesivos (%d > %d)"), separadores, t.maximo);
    // Non-blank text after the last bar is logged, cut to 200 bytes and shown up to 80. When resto
    // has no bar at all, the whole of it counts.
    if (barra) {
        const char* ultima = std::strrchr(resto, '|');
        const char* tras = ultima ? ultima + 1 : resto;
        while (*tras && blanco_bc3(*tras))
            ++tras;
        if (*tras) {
            std::string final(tras, std::min<size_t>(std::strlen(tras), 200));
            recorta_bc3(final.data());
            final.resize(std::strlen(final.c_str()));
            final.resize(static_cast<size_t>(
                convierte_juego(final.data(), static_cast<int>(final.size()), m_juego)));
            anota_aviso(LEN("Datos incorrectos al final del registro (%.80s)"), final.c_str());
        }
    }
    return fila;
}

void fieBC3base::lee_cabecera(const char* resto)
{
    std::vector<std::string> campos;
    std::string actual;
    // Splits resto at up to five bars, so "|FIEBDC-3/95|CUBREL4||850|" gives "", "FIEBDC-3/95",
    // "CUBREL4", "" and "850".
    for (const char* p = resto; *p && campos.size() < 5; ++p)
        if (*p == '|') {
            campos.push_back(actual);
            actual.clear();
        } else
            actual += *p;
    if (campos.size() < 5)
        campos.push_back(actual); // the last field of a header cut short
    if (campos.size() >= 2) {
        std::string v = campos[1].substr(0, campos[1].find('\\'));
        std::string u;
        for (char c : v)
            if (!blanco_bc3(c))
                u += mayuscula_bc3(c);
        // Up to four digits after "FIEBDC-3/", read before any backslash, are taken as the year.
        // Two digits are windowed: "95" gives 1995 and "07" gives 2007.
        if (u.rfind("FIEBDC-3/", 0) == 0) {
            int anio = 0;
            size_t i = 9;
            for (; i < u.size() && i < 13 && u[i] >= '0' && u[i] <= '9'; ++i)
                anio = anio * 10 + (u[i] - '0');
            if (i > 9) {
                if (i - 9 <= 2)
                    anio += anio < 80 ? 2000 : 1900;
                m_anio = anio;
            }
        }
    }
    // The fifth field is the character set; a header with fewer fields passes null and keeps the
    // default.
    pon_juego_caracteres(campos.size() >= 5 ? campos[4].c_str() : nullptr);
}

void fieBC3base::pon_juego_caracteres(const char* declarado)
{
    std::string d;
    // The declaration is compared with blanks removed and uppercased, so " ansi " matches "ANSI".
    for (const char* p = declarado ? declarado : ""; *p; ++p)
        if (!blanco_bc3(*p))
            d += mayuscula_bc3(*p);
    const std::string leido = d.substr(0, 40);
    bool utf8 = false;
    if (d == "437" || d == "850") {
        m_codigo_pagina = d == "437" ? 437 : 850;
        m_juego = d == "437" ? Cjuego::oem437 : Cjuego::oem850;
        m_declarado = true;
    } else if (d == "ANSI") {
        m_codigo_pagina = 0;
        m_juego = Cjuego::ansi;
        m_declarado = true;
    } else if (d == "UTF-8" || d == "UTF8") {
        // Not in the standard's list, but written by newer programs: taken as said when
        // the bytes agree.
        utf8 = true;
        m_declarado = true;
        if (m_contenido_utf8) {
            m_codigo_pagina = 0;
            m_juego = Cjuego::utf8;
        }
    } else if (!d.empty())
        anota_error("%s (%s)", LEN("Juego de caracteres incorrecto"), leido.c_str());

    // The bytes override the declaration: UTF-8 content is read as UTF-8 whatever was declared,
    // and a UTF-8 declaration over non-UTF-8 content falls back to ANSI.
    if (m_contenido_utf8 && !utf8) {
        if (!m_aviso_utf8)
            anota_aviso(LEN("Se declara %s pero el contenido es UTF-8: se lee como UTF-8"),
                        d.empty() ? "850" : leido.c_str());
        m_juego = Cjuego::utf8;
        m_codigo_pagina = 0;
    } else if (utf8 && !m_contenido_utf8) {
        anota_aviso("%s", LEN("Se declara UTF-8 pero el contenido no lo es: se lee como ANSI"));
        m_juego = Cjuego::ansi;
        m_codigo_pagina = 0;
    }
    // Set even with no warning, so llama does not later report a missing declaration for this
    // file.
    m_aviso_utf8 = true;
}

int fieBC3base::llama(char* resto)
{
    m_campo = 1;
    // Headers and the missing-declaration warning are handled only in pass 0 of a file. A record
    // before any ~V in UTF-8 content gets that warning once.
    if (m_registra_saltos) {
        if (m_fila == BC3_V) {
            // The character set is the header's fifth field.
            m_campo = 6;
            lee_cabecera(resto);
            m_campo = 1;
        } else if (m_contenido_utf8 && !m_aviso_utf8) {
            anota_aviso("%s", LEN("No se declara juego de caracteres y el contenido es UTF-8: se "
                                  "lee como UTF-8"));
            m_aviso_utf8 = true;
        }
    }
    const int r = lee(resto);
    if (r == BC3_APLICADO) {
        ++m_aplicados[m_fila];
        return 0;
    }
    // BC3_APLICADO is counted per row; other nonzero results, such as errors or interruption, are
    // passed up.
    return r == BC3_NO_APLICADO ? 0 : r;
}

char* fieBC3base::campo(char*& posicion, char separador)
{
    // Cuts the text in place at the next separator and moves posicion past it, or sets it to null
    // when there is none. A final empty piece gives null, so "a|b|" yields "a", "b" and then
    // nothing.
    char* s = posicion;
    if (!s)
        return nullptr;
    char* fin = std::strchr(s, separador);
    if (fin) {
        *fin = 0;
        posicion = fin + 1;
    } else
        posicion = nullptr;
    recorta_bc3(s);
    if (!fin && !*s)
        return nullptr;
    // Only bar fields advance m_campo and are converted from the file's character set; ANSI text
    // is left as it is.
    if (separador == '|') {
        ++m_campo;
        if (m_juego != Cjuego::ansi)
            convierte_juego(s, static_cast<int>(std::strlen(s)), m_juego);
    }
    return s;
}

int fieBC3base::anota(const char* clase, const char* formato, va_list args)
{
    char mensaje[256];
    // The message is cut to 255 bytes and falls back to ultimo_error when it comes out empty.
    std::vsnprintf(mensaje, sizeof mensaje, formato ? formato : "", args);
    if (!*mensaje)
        std::snprintf(mensaje, sizeof mensaje, "%s", ultimo_error);
    for (char* p = mensaje; *p; ++p)
        if (static_cast<unsigned char>(*p) < ' ')
            *p = ' ';
    size_t n = std::strlen(mensaje);
    while (n > 0 && mensaje[n - 1] == ' ')
        --n;
    mensaje[n] = 0;
    // Writes "CLASS: file·line  ~NAME·field" and a tab, then up to 80 characters of message, with
    // the line counted from 1.
    salida_texto(formatea("%s: %s·%-4d  ~%s·%d\t%.80s\r\n", clase, m_nombre.c_str(), m_linea + 1,
                          m_registro, m_campo, mensaje));
    return -1;
}

int fieBC3base::anota_error(const char* formato, ...)
{
    va_list args;
    va_start(args, formato);
    anota("ERROR", formato, args);
    va_end(args);
    // Always returns -1, so callers can return the call directly.
    return -1;
}

int fieBC3base::anota_aviso(const char* formato, ...)
{
    va_list args;
    va_start(args, formato);
    anota("AVISO", formato, args);
    va_end(args);
    return -1;
}

int32_t fieBC3base::valida_fecha(char* texto)
{
    if (!texto)
        return 0;
    // Spaces are removed in place before the checks, and an empty field returns 0.
    quita_blancos(texto);
    if (!*texto)
        return 0;
    for (const char* p = texto; *p; ++p)
        if (*p < '0' || *p > '9') {
            anota_error("%s ASCII(%d) %s", LEN("Fecha con caracteres incorrectos"),
                        static_cast<unsigned char>(*p), texto);
            return FECHA_BC3_ERRONEA;
        }
    const size_t largo = std::strlen(texto);
    if (largo > 8) {
        anota_error("%s (%s)", LEN("Día incorrecto"), texto);
        return FECHA_BC3_ERRONEA;
    }
    const int32_t n = static_cast<int32_t>(std::strtol(texto, nullptr, 10));
    int32_t dia = 0, mes = 0, anio = 0;
    // Six digits or fewer read as DDMMYY with a window: "010295" gives 19950201. Longer ones read
    // as DDMMYYYY: "15032004" gives 20040315. A short "0304" gives day 0, month 3 and 2004.
    if (largo <= 6) {
        dia = n / 10000;
        mes = n / 100 % 100;
        anio = n % 100;
        anio += anio < 80 ? 2000 : 1900;
    } else {
        dia = n / 1000000;
        mes = n / 10000 % 100;
        anio = n % 10000;
    }
    if (mes > 12) {
        anota_error("%s (%s)", LEN("Mes incorrecto"), texto);
        return FECHA_BC3_ERRONEA;
    }
    // Day 0 means no day, so only the month's upper bound is checked; otherwise the day must fit
    // dias_mes for that month and year.
    if (dia > 0 && (mes < 1 || dia > dias_mes(mes, anio))) {
        anota_error("%s (%s)", LEN("Día incorrecto"), texto);
        return FECHA_BC3_ERRONEA;
    }
    // Returned as YYYYMMDD, or FECHA_BC3_ERRONEA after an error.
    return anio * 10000 + mes * 100 + dia;
}

int fieBC3base::valida_codigo(char* codigo, bool estricto)
{
    if (!codigo || !*codigo) {
        anota_error("%s", LEN("Código nulo"));
        return 0;
    }
    // Length is checked before spaces are removed, so spaces count toward the 20-character limit.
    if (std::strlen(codigo) > 20) {
        anota_error("%s", LEN("Código demasiado largo"));
        return 0;
    }
    quita_blancos(codigo);
    if (!*codigo) {
        anota_error("%s", LEN("Código nulo"));
        return 0;
    }
    const std::string antes = codigo;
    bool porcentaje = false;
    char ultimo = 0;
    for (char* p = codigo; *p; ++p) {
        bool vale = caracter_codigo(*p);
        // Strict mode allows one "%" or "&"; a second one is rejected.
        if (!vale && estricto && (*p == '%' || *p == '&') && !porcentaje)
            vale = porcentaje = true;
        // Otherwise lenient mode accepts bytes that row 3 of tablas_comparacion maps to A to Z.
        if (!vale && !estricto) {
            const unsigned char base = tablas_comparacion[3][static_cast<unsigned char>(*p)];
            vale = base >= 'A' && base <= 'Z';
        }
        // Every rejected byte is overwritten, but only the last one is named in the warning.
        // Returns 1 valid, -1 after replacements, 0 for a null or too-long code.
        if (!vale) {
            ultimo = *p;
            *p = RECHAZADO;
        }
    }
    if (!ultimo)
        return 1;
    anota_aviso("%s ASCII(%u) %s", LEN("Código con caracteres incorrectos"),
                static_cast<unsigned>(static_cast<unsigned char>(ultimo)), antes.c_str());
    return -1;
}

int fieBC3base::valida_numero(char* texto, bool entero)
{
    if (!texto)
        return 0;
    quita_blancos(texto);
    if (!*texto)
        return 0;
    int marcas = 0;
    for (const char* p = texto; *p; ++p) {
        const char c = *p;
        bool vale = c >= '0' && c <= '9';
        // A sign is accepted only at the start or right after an exponent letter.
        if (c == '+' || c == '-')
            vale = p == texto || p[-1] == 'e' || p[-1] == 'E';
        else if (!entero && (c == '.' || c == 'e' || c == 'E'))
            vale = ++marcas == 1;
        if (!vale) {
            anota_error("%s ASCII(%d) %s",
                        entero ? LEN("Entero con caracteres incorrectos")
                               : LEN("Número con caracteres incorrectos"),
                        static_cast<unsigned char>(c), texto);
            return -1;
        }
    }
    // A number beyond what an amount may hold (1e308 times a price is infinite) is refused.
    if (!entero && !(std::fabs(std::strtod(texto, nullptr)) <= MED_VALOR_MAXIMO)) {
        anota_error("%s %s", LEN("Número fuera de rango"), texto);
        return -1;
    }
    return 1;
}

int fieBC3base::valida_texto(char* texto, bool una_linea)
{
    if (!texto || !*texto)
        return 0;
    char* primero = nullptr;
    for (char* p = texto; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        // Tabs always pass; CR and LF pass only in multi-line texts.
        if (c < 32 && c != '\t' && (una_linea || (c != '\r' && c != '\n'))) {
            if (!primero)
                primero = p;
        }
    }
    if (!primero)
        return 1;
    anota_error("%s ASCII(%u) %s", LEN("Texto con caracteres incorrectos"),
                static_cast<unsigned>(static_cast<unsigned char>(*primero)), texto);
    // The log shows the first bad byte and the text before replacement, then every bad byte from
    // there on is overwritten. Returns 0 empty, 1 valid, -1 otherwise.
    for (char* p = primero; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 32 && c != '\t' && (una_linea || (c != '\r' && c != '\n')))
            *p = RECHAZADO;
    }
    return -1;
}

int fieBC3base::repara_saltos(Clis& texto)
{
    const int n = texto.numero();
    const char* s = texto.datos();
    if (!s || n == 0)
        return 0;
    // Repaired into a copy: inserting in place would be quadratic on files of lone LFs.
    std::string salida;
    salida.reserve(static_cast<size_t>(n) + 16);
    // Shows up to 16 bytes before the offending byte as log context.
    auto contexto = [s](int i) { return s + std::max(0, i - 16); };
    bool cambia = false;
    for (int i = 0; i < n; ++i) {
        const char c = s[i];
        // Byte 26 ends the text, and whatever follows is dropped.
        if (c == CTRL_Z) {
            cambia = true;
            break;
        }
        // Pairs stay as they are; a lone CR or a lone LF becomes CR LF. Each kind is logged once
        // per file, and only in pass 0.
        if (c == '\r') {
            salida += "\r\n";
            if (i + 1 < n && s[i + 1] == '\n') {
                ++i;
                continue;
            }
            cambia = true;
            if (m_registra_saltos && !m_aviso_cr) {
                m_aviso_cr = true;
                anota_error("%s (%.64s)",
                            LEN("Encontrado carácter ASCII-13 sin su ASCII-10 correspondiente"),
                            contexto(i));
            }
            continue;
        }
        if (c == '\n') {
            salida += "\r\n";
            cambia = true;
            if (m_registra_saltos && !m_aviso_lf) {
                m_aviso_lf = true;
                anota_error("%s (%.64s)",
                            LEN("Encontrado carácter ASCII-10 sin su ASCII-13 correspondiente"),
                            contexto(i));
            }
            continue;
        }
        // Other control bytes except tab are replaced, and each one is logged in pass 0.
        if (static_cast<unsigned char>(c) < 32 && c != '\t') {
            salida += RECHAZADO;
            cambia = true;
            if (m_registra_saltos)
                anota_error("%s ASCII(%d)", LEN("Encontrado carácter incorrecto"),
                            static_cast<unsigned char>(c));
            continue;
        }
        salida += c;
    }
    // The text is rewritten only when something changed, so clean records keep their buffer.
    if (cambia) {
        texto.numero(0);
        texto.inserta(-1, static_cast<int>(salida.size()), salida.data());
    }
    return 0;
}

void fieBC3base::escribe_resumen() const
{
    const std::string raya(80, '-');
    salida_texto(formatea("%s\r\n", raya.c_str()));
    salida_texto(formatea("%s:\r\n", LEN("Encontrados los siguientes registros")));
    for (int i = 0; i < NUM_REGISTROS_BC3; ++i) {
        // Rows never met, and rows disabled with a negative counter, are left out.
        if (m_contadores[i] <= 0)
            continue;
        const char* nombre = TABLA_REGISTROS_BC3[i].nombre;
        const std::string leidos = entero_texto_miles(m_contadores[i]);
        const std::string aplicados = entero_texto_miles(m_aplicados[i]);
        // The name is padded to ten columns by the variable width given to %*s.
        salida_texto(formatea("%s '%s':%*s     (%s:%8s)\n", LEN("Registros"), nombre,
                              10 - static_cast<int>(std::strlen(nombre)), leidos.c_str(),
                              LEN("leídos"), aplicados.c_str()));
    }
    salida_texto(formatea("%s\r\n", raya.c_str()));
}

// Free-function forms of the strict text and code checks, used with a given reader.
int comprueba_texto_estricto(char* texto, fieBC3base& lector)
{
    return lector.valida_texto(texto, true);
}

int comprueba_codigo_estricto(char* codigo, fieBC3base& lector)
{
    return lector.valida_codigo(codigo, true);
}
