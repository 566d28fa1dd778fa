/*
 * Configures and runs print jobs for Cdibimp. The configuration file holds a 16-byte tag header, a
 * 128-byte printer name, five 128-byte font texts, five doubles of margins, 8 reserved bytes whose
 * last four give the length of a trailing device-mode record. `abre` sends the output to a PDF
 * file when a destination is set, else to the named installed printer, else (for measuring only)
 * to a virtual page of the configured paper. It then derives the content rectangle from the
 * margins. Pages go through `inicia_pagina` and `termina_pagina`. `termina` releases the painter,
 * which writes the document, before freeing the devices.
 */
#include "framework/graphics/dibimp.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/graphics/intern/pintor.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/regini.h"
#include "platform/pdf/pdf.h"

namespace
{

// The configuration file's first 12 bytes (this text and its terminator) must match it;
// `graba_configuracion` writes the same 12 bytes into the 16-byte header.
constexpr char MAGIA_CNI[] = "CNF19980127";
// Our device-mode record: this tag, then orientation, paper, copies, colour and duplex.
constexpr char MAGIA_MODO[8] = {'K', 'V', 'M', 'O', 'D', 'O', '1', 0};

// One font text per font slot, read by `Cdibfon::lee_texto` in `pon_defecto`.
const char* const FUENTES_DEFECTO[5] = {
    "-8,0,0,0,400,0,0,0,0,3,2,1,34,Arial,8388608,60",
    "-9,0,0,0,400,0,0,0,0,3,2,1,34,Arial,32896,70",
    "-10,0,0,0,700,0,0,0,0,3,2,1,34,Arial,32768,70",
    "-11,0,0,0,700,0,0,0,0,3,2,1,34,Arial,128,80",
    "-12,0,0,0,700,0,0,0,0,3,2,1,34,Arial,8388736,90",
};

// Rounds halves away from zero (2.5 gives 3, -2.5 gives -3), then clamps so the cast to int32_t
// stays in range.
int32_t redondo_imp(double x)
{
    double r = x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5);
    return static_cast<int32_t>(std::clamp(r, -2147483647.0, 2147483647.0));
}

// Drops the folders and the last extension: "x/y/inf.cni" gives "inf". A name that is only ".cni"
// keeps its dot, since `p > 0` is required; null gives "".
std::string nombre_base(const char* nombre)
{
    std::string s = nombre ? nombre : "";
    size_t b = s.find_last_of("/\\");
    if (b != std::string::npos)
        s.erase(0, b + 1);
    size_t p = s.rfind('.');
    if (p != std::string::npos && p > 0)
        s.erase(p);
    return s;
}

// Little-endian signed 16-bit value at `p`.
int16_t lee16(const char* p)
{
    return static_cast<int16_t>(static_cast<uint8_t>(p[0]) | (static_cast<uint8_t>(p[1]) << 8));
}

// Low byte first, the order `lee16` reads.
void pon16(char* p, int16_t v)
{
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>((v >> 8) & 0xFF);
}

} // namespace

// The devices of the current open, reset together by `termina` and `libera_impresora`.
struct Cdibimp::Trabajo {
    std::unique_ptr<QPagedPaintDevice> dispositivo; // a file-backed printer
    Cdocumento_pdf pdf;                             // the virtual page or a PDF job
    int paginas = 0;                                // pages started in the job
};

// A destination file set elsewhere; only a job open (`DIBIMP_TRABAJO`) uses it, clears it and
// prefers it over `archivo_destino`.
std::string& destino_pendiente()
{
    static std::string s;
    return s;
}

// The system default printer name, converted with `de_utf8` like the other printer names here.
std::string impresora_defecto()
{
    return de_utf8(QPrinterInfo::defaultPrinterName().toUtf8().toStdString());
}

// Accepts two layouts: our 18-byte record (tag then five little-endian words), or an older record
// of at least 64 bytes. Any other input returns -1 and leaves `modo` unchanged. In the older
// layout, fields whose mask bit is clear keep the defaults of a fresh Cmodo_impresora.
int modo_de_bytes(const Clis& bytes, Cmodo_impresora& modo)
{
    const char* d = bytes.datos();
    int n = bytes.numero();
    if (n >= 18 && std::memcmp(d, MAGIA_MODO, 8) == 0) {
        Cmodo_impresora m;
        m.orientacion = lee16(d + 8);
        m.papel = lee16(d + 10);
        m.copias = lee16(d + 12);
        m.color = lee16(d + 14);
        m.duplex = lee16(d + 16);
        modo = m;
        return 0;
    }
    // The public part of an old file's DEVMODE: 32 bytes of device name, four words, the
    // dmFields mask, then orientation, paper ... colour and duplex, each taken when its bit
    // of the mask is set.
    if (n < 64)
        return -1;
    // The 32-bit mask at bytes 40 to 43, little-endian.
    uint32_t campos = static_cast<uint8_t>(d[40]) | (static_cast<uint8_t>(d[41]) << 8) |
                      (static_cast<uint8_t>(d[42]) << 16) |
                      (static_cast<uint32_t>(static_cast<uint8_t>(d[43])) << 24);
    Cmodo_impresora m;
    // Orientation 2 stays 2 and any other value becomes 1. Copies below 1 become 1, colour 1 stays
    // 1 and anything else becomes 2, and duplex is held to 1..3.
    if (campos & 0x1)
        m.orientacion = lee16(d + 44) == 2 ? 2 : 1;
    if (campos & 0x2)
        m.papel = lee16(d + 46);
    if (campos & 0x100)
        m.copias = std::max<int16_t>(1, lee16(d + 54));
    if (campos & 0x800)
        m.color = lee16(d + 60) == 1 ? 1 : 2;
    if (campos & 0x1000)
        m.duplex = std::clamp<int16_t>(lee16(d + 62), 1, 3);
    modo = m;
    return 0;
}

// Always writes the 18-byte layout that `modo_de_bytes` reads first.
void bytes_de_modo(const Cmodo_impresora& modo, Clis& bytes)
{
    char b[18];
    std::memcpy(b, MAGIA_MODO, 8);
    pon16(b + 8, modo.orientacion);
    pon16(b + 10, modo.papel);
    pon16(b + 12, modo.copias);
    pon16(b + 14, modo.color);
    pon16(b + 16, modo.duplex);
    bytes.inicia(1);
    bytes.escribe(b, 18, 0);
}

double lee_longitud(const char* texto)
{
    std::string t = texto ? texto : "";
    for (char& c : t)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    double factor = 1;
    if (t.find('I') != std::string::npos || t.find('"') != std::string::npos)
        factor = 2.54;
    else if (t.find('L') != std::string::npos)
        factor = 0.42333333333333334;
    else if (t.find('P') != std::string::npos)
        factor = 0.035277777777777776;
    else if (t.find('T') != std::string::npos)
        factor = 0.0017638888888888888;
    else if (t.find('C') != std::string::npos)
        factor = 1;
    else if (t.find('M') != std::string::npos)
        factor = 0.1; // millimetres: the old factor 0 lost the margin
    // The first run of digits, points and minus signs, with commas taken as points: "1,5 cm" gives
    // 1.5. With no digits, atof gives 0.
    std::string num;
    for (char c : t) {
        if (c == ',')
            c = '.';
        if ((c >= '0' && c <= '9') || c == '.' || c == '-')
            num += c;
        else if (!num.empty())
            break;
    }
    return std::atof(num.c_str()) * factor;
}

// Each font points back to this context before the configuration is read. A positive status from
// `lee_configuracion` resets the defaults under the configuration name.
Cdibimp::Cdibimp(const char* nombre) : m_trabajo(std::make_unique<Trabajo>())
{
    for (Cdibfon& f : fuentes)
        f.dc = this;
    if (lee_configuracion(nombre) > 0)
        pon_defecto(configuracion.c_str());
}

Cdibimp::~Cdibimp()
{
    libera_impresora();
}

// Margins are top, bottom, left, right and the text indent of `imprime_texto`, each multiplied by
// 10 and by `ppmm_x` or `ppmm_y` to give device units.
void Cdibimp::pon_defecto(const char* nombre)
{
    configuracion = nombre && *nombre ? nombre_base(nombre) : "defecto";
    for (int i = 0; i < 5; ++i)
        fuentes[i].lee_texto(FUENTES_DEFECTO[i]);
    const double m[5] = {1, 1, 2, 1, 0};
    std::copy(m, m + 5, margenes);
    nombre_impresora = impresora_defecto();
    modo = Cmodo_impresora();
}

// The name comes from the argument, else the ini key, else the first .cni file in the reports
// folder; that last case recurses with the found name. A missing file gives the defaults, tries to
// save them and returns CNI_DEFECTO. A short or mistagged file returns CNI_ERROR with whatever was
// read by then.
int Cdibimp::lee_configuracion(const char* nombre)
{
    std::string n = nombre ? nombre : "";
    if (n.empty())
        n = inilee("impresora", "config", "");
    if (n.empty()) {
        Clistex lista;
        const char* patron = camino_informes("*", "cni");
        if (patron && dirlee(patron, lista, 0, 0) == 0 && lista.numero() > 0)
            return lee_configuracion(lista.texto(0));
    }
    libera_impresora();
    configuracion = n.empty() ? "defecto" : nombre_base(n.c_str());
    const char* camino = camino_informes(configuracion.c_str(), "cni");
    std::string ruta = camino ? camino : "";
    Archivo a;
    if (ruta.empty() || a.abre_lectura(ruta.c_str()) != 0) {
        // After the failed open (and again after a failed save), no error is left recorded for the
        // caller.
        ultimo_error[0] = 0;
        pon_defecto(configuracion.c_str());
        if (graba_configuracion(nullptr) != 0)
            ultimo_error[0] = 0;
        return CNI_DEFECTO;
    }
    char bloque[128];
    if (a.lee_exacto(bloque, 16) != 0)
        return CNI_ERROR;
    // With byte 15 zeroed, comparing 12 bytes also requires the file's tag to end at byte 11.
    bloque[15] = 0;
    if (std::strncmp(bloque, MAGIA_CNI, 12) != 0) {
        error_mensaje("%s", LEN("CNI: Versiones distintas"));
        return CNI_ERROR;
    }
    if (a.lee_exacto(bloque, 128) != 0)
        return CNI_ERROR;
    // Byte 127 is forced to zero, so at most 127 characters are used; the same holds for each font
    // text.
    bloque[127] = 0;
    nombre_impresora = bloque;
    for (Cdibfon& f : fuentes) {
        if (a.lee_exacto(bloque, 128) != 0)
            return CNI_ERROR;
        bloque[127] = 0;
        f.lee_texto(bloque);
    }
    double m[5];
    if (a.lee_exacto(m, sizeof m) != 0)
        return CNI_ERROR;
    std::copy(m, m + 5, margenes);
    char reservado[8];
    if (a.lee_exacto(reservado, 8) != 0)
        return CNI_ERROR;
    // The mode record's length, little-endian in the last four reserved bytes. Only lengths from 1
    // to just under 1 MiB are read, and a record `modo_de_bytes` rejects leaves `modo` as it was.
    uint32_t largo = static_cast<uint8_t>(reservado[4]) |
                     (static_cast<uint8_t>(reservado[5]) << 8) |
                     (static_cast<uint8_t>(reservado[6]) << 16) |
                     (static_cast<uint32_t>(static_cast<uint8_t>(reservado[7])) << 24);
    if (largo > 0 && largo < (1u << 20)) {
        Clis bytes(1);
        bytes.numero(static_cast<int>(largo));
        if (a.lee_exacto(bytes.datos(), largo) != 0)
            return CNI_ERROR;
        Cmodo_impresora leido;
        if (modo_de_bytes(bytes, leido) == 0)
            modo = leido;
    }
    // A printer no longer installed gives way to the default one.
    bool instalada = false;
    // Case-insensitive match against the installed printers.
    for (const QString& q : QPrinterInfo::availablePrinterNames())
        if (q.compare(QString::fromUtf8(a_utf8(nombre_impresora.c_str())), Qt::CaseInsensitive) ==
            0)
            instalada = true;
    if (!instalada)
        nombre_impresora = impresora_defecto();
    return 0;
}

// Builds the same layout `lee_configuracion` reads: 16 + 128 + 5 x 128 + 40 + 8 = 832 bytes, then
// the 18-byte mode record. Returns -1 without a writable path, when the file cannot be created or
// when the write fails.
int Cdibimp::graba_configuracion(const char* nombre)
{
    if (nombre && *nombre)
        configuracion = nombre_base(nombre);
    const char* camino = camino_informes_escritura(configuracion.c_str(), "cni");
    if (!camino)
        return -1;
    std::string bytes(832, '\0');
    std::memcpy(&bytes[0], MAGIA_CNI, 12);
    // The buffer starts zeroed and at most 127 bytes are copied, so each 128-byte slot keeps a
    // terminator.
    std::strncpy(&bytes[16], nombre_impresora.c_str(), 127);
    for (int i = 0; i < 5; ++i)
        std::strncpy(&bytes[144 + 128 * i], fuentes[i].graba_texto(), 127);
    // The doubles are stored in memory order, the same raw form the reader copies back.
    std::memcpy(&bytes[784], margenes, sizeof margenes);
    Clis modo_bytes(1);
    bytes_de_modo(modo, modo_bytes);
    uint32_t n = static_cast<uint32_t>(modo_bytes.numero());
    for (int i = 0; i < 4; ++i)
        bytes[828 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    bytes.append(modo_bytes.datos(), n);
    Archivo a;
    if (a.abre_nuevo(camino) != 0)
        return -1;
    int r = a.escribe_salida_bytes(bytes.data(), static_cast<int>(bytes.size()));
    a.cierra();
    return r < 0 ? -1 : 0;
}

// Insets the page by the margins, then keeps the result inside the printable area. Example: page
// left 0, left margin 2, `ppmm_x` 11.8 gives 236; with printable left 50, the content left stays
// 236.
int Cdibimp::calcula_contenido()
{
    contenido.izq = pagina.izq + redondo_imp(margenes[2] * ppmm_x * 10);
    contenido.der = pagina.der - redondo_imp(margenes[3] * ppmm_x * 10);
    contenido.sup = pagina.sup + redondo_imp(margenes[0] * ppmm_y * 10);
    contenido.inf = pagina.inf - redondo_imp(margenes[1] * ppmm_y * 10);
    contenido.izq = std::max(contenido.izq, imprimible.izq);
    contenido.der = std::min(contenido.der, imprimible.der);
    contenido.sup = std::max(contenido.sup, imprimible.sup);
    contenido.inf = std::min(contenido.inf, imprimible.inf);
    return 0;
}

// Any previous device is released first. Every mode other than `DIBIMP_TRABAJO` only gathers
// information, and only such opens may fall back to the virtual page. A job with neither a
// destination nor an installed printer fails with a message.
int Cdibimp::abre(int modo_apertura)
{
    libera_impresora();
    Trabajo& t = *m_trabajo;
    bool informacion = modo_apertura != DIBIMP_TRABAJO;
    std::string destino;
    if (!informacion && !destino_pendiente().empty()) {
        destino = destino_pendiente();
        destino_pendiente().clear();
    }
    if (!destino.empty() || archivo_destino.size()) {
        if (destino.empty())
            destino = archivo_destino;
        // A file-backed printer: the job is written as a PDF file.
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setResolution(PPP_PAGINA_VIRTUAL);
        p->setOutputFileName(QString::fromUtf8(destino.c_str()));
        p->setPageSize(papel_qt(modo.papel));
        p->setPageOrientation(modo.orientacion == 2 ? QPageLayout::Landscape
                                                    : QPageLayout::Portrait);
        p->setFullPage(true);
        p->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        t.dispositivo = std::move(p);
        // Keeps the destination, so later opens write to the same file.
        archivo_destino = destino;
        if (documento(t.dispositivo.get(), false) != 0)
            return -1;
    } else if (!nombre_impresora.empty() &&
               !QPrinterInfo::printerInfo(QString::fromUtf8(a_utf8(nombre_impresora.c_str())))
                    .isNull()) {
        if (impresora(nombre_impresora.c_str(), informacion, &modo) != 0)
            return -1;
    } else if (informacion) {
        // No printer: a virtual page of the configured paper.
        t.pdf.abre_medida(modo.papel, modo.orientacion == 2, PPP_PAGINA_VIRTUAL);
        if (documento(t.pdf.dispositivo(), true) != 0)
            return -1;
    } else {
        return error_mensaje("%s (%s)", LEN("Impresora incorrecta"), nombre_impresora.c_str());
    }
    for (Cdibfon& f : fuentes) {
        f.alta_escala(*this, 0);
        f.libera();
    }
    calcula_contenido();
    // Measuring keeps `pagina`, `imprimible` and `contenido` but drops the painter and the
    // devices.
    if (modo_apertura == DIBIMP_MIDE) {
        Cdibdc::libera();
        t.dispositivo.reset();
        t.pdf.termina();
        return 0;
    }
    if (!informacion) {
        documento_abierto = true;
        t.paginas = 0;
    }
    return 0;
}

// Opens a PDF job at `ruta` with the configured paper and orientation; on failure the PDF is ended
// and a message is returned.
int Cdibimp::abre_pdf(const std::string& ruta)
{
    libera_impresora();
    Trabajo& t = *m_trabajo;
    if (t.pdf.abre(ruta, modo.papel, modo.orientacion == 2, PPP_PAGINA_VIRTUAL) != 0 ||
        documento(t.pdf.dispositivo(), false) != 0) {
        t.pdf.termina();
        return error_mensaje("%s (%s)", LEN("Al crear archivo"), ruta.c_str());
    }
    calcula_contenido();
    documento_abierto = true;
    t.paginas = 0;
    return 0;
}

// Does nothing without an open document or while a page is open. The first page needs no
// `newPage`. When `newPage` fails, the whole document is ended. Without a paged device, only the
// count and the flag change.
int Cdibimp::inicia_pagina()
{
    if (!documento_abierto || pagina_abierta)
        return 0;
    Trabajo& t = *m_trabajo;
    QPagedPaintDevice* d = dispositivo();
    if (t.paginas > 0 && d && !d->newPage()) {
        termina();
        return error_mensaje("%s", LEN("Al iniciar página"));
    }
    ++t.paginas;
    pagina_abierta = true;
    return 0;
}

int Cdibimp::termina_pagina()
{
    if (!pagina_abierta)
        return 0;
    pagina_abierta = false;
    libera_objetos();
    return 0;
}

// The page is closed first. The painter is released before the devices are reset, since ending it
// writes the document.
int Cdibimp::termina()
{
    if (!documento_abierto)
        return 0;
    documento_abierto = false;
    termina_pagina();
    // Ending the painter writes the document.
    Cdibdc::libera();
    m_trabajo->dispositivo.reset();
    m_trabajo->pdf.termina();
    return 0;
}

// Ends any document, then frees fonts, painter and both devices even when no document was open,
// and returns `termina`'s status.
int Cdibimp::libera_impresora()
{
    int r = termina();
    for (Cdibfon& f : fuentes)
        f.libera();
    Cdibdc::libera();
    m_trabajo->dispositivo.reset();
    m_trabajo->pdf.termina();
    return r;
}

// Without an open document, this opens a job, prints one page through the recursive call and ends
// the job, returning the first nonzero status. The sheet's rectangle is shifted because the
// context's origin is the printable area's corner: with printable left 100, the page starts at
// -100.
int Cdibimp::imprime_objeto(Cemf& hoja)
{
    if (!documento_abierto) {
        if (abre(DIBIMP_TRABAJO) != 0)
            return -1;
        int r = imprime_objeto(hoja);
        int r2 = termina();
        return r ? r : r2;
    }
    if (inicia_pagina() != 0)
        return -1;
    Crec r(pagina.izq - imprimible.izq, pagina.sup - imprimible.sup, pagina.der - imprimible.izq,
           pagina.inf - imprimible.sup);
    hoja.dibuja(hdc, r);
    return termina_pagina();
}

// A context with the default configuration, released before returning.
int imprime_objeto_defecto(Cemf& hoja)
{
    Cdibimp dc(nullptr);
    const int r = dc.imprime_objeto(hoja);
    const int r2 = dc.libera_impresora();
    return r ? r : r2;
}

int imprime_pagina_blanca()
{
    Cdibimp dc(nullptr);
    int r = dc.abre(DIBIMP_TRABAJO);
    if (r == 0)
        r = dc.inicia_pagina();
    const int r2 = dc.libera_impresora(); // ends the page and the document
    return r ? r : r2;
}

// Returns the number of installed printers.
int lista_impresoras(Clistex& nombres)
{
    nombres.libera();
    for (const QString& n : QPrinterInfo::availablePrinterNames())
        nombres.agrega(de_utf8(n.toUtf8().toStdString()).c_str());
    return nombres.numero();
}

// Returns the 1-based position of the matching printer, or 0. With `defecto`, it tries the default
// printer once, passing false so the search does not repeat. `modo` receives the printer's default
// paper, duplex and colour; its other fields keep their values.
int busca_impresora(const char* nombre, Cmodo_impresora* modo, bool defecto)
{
    const std::string buscado = nombre ? nombre : "";
    const QStringList nombres = QPrinterInfo::availablePrinterNames();
    for (int i = 0; i < nombres.size(); ++i) {
        const std::string n = de_utf8(nombres[i].toUtf8().toStdString());
        if (compara_texto(n.c_str(), buscado.c_str(), 1) != 0)
            continue;
        if (modo) {
            // The public settings the printer starts with.
            const QPrinterInfo info = QPrinterInfo::printerInfo(nombres[i]);
            Cmodo_impresora m = *modo;
            m.papel = papel_de_qt(info.defaultPageSize());
            m.duplex = info.defaultDuplexMode() == QPrinter::DuplexNone ? 1 : 2;
            m.color = info.defaultColorMode() == QPrinter::GrayScale ? 1 : 2;
            *modo = m;
        }
        return i + 1;
    }
    if (defecto)
        return busca_impresora(impresora_defecto().c_str(), modo, false);
    return 0;
}

// Prints plain text in font 1 from the top-left margin, one line per line of text, breaking pages
// as needed. An empty text still yields one blank page, since the first page starts before the
// loop.
int imprime_texto(const char* texto)
{
    Cdibimp dc(nullptr);
    if (dc.abre(DIBIMP_TRABAJO) != 0)
        return -1;
    // The margins here are measured from the page origin (`pagina.alto()` for the bottom), then
    // kept within the printable area. Margin 4 indents the text from the left edge.
    const int32_t sup = std::max(dc.imprimible.sup, redondo_imp(dc.margenes[0] * 10 * dc.ppmm_y));
    const int32_t inf = std::min(dc.imprimible.inf,
                                 dc.pagina.alto() - redondo_imp(dc.margenes[1] * 10 * dc.ppmm_y));
    const int32_t izq = std::max(dc.imprimible.izq, redondo_imp(dc.margenes[2] * 10 * dc.ppmm_x));
    const int32_t x = izq + redondo_imp(dc.margenes[4] * 10 * dc.ppmm_x);
    Cproceso_persona proceso(LEN("Imprime"));
    int pagina = 1;
    int r = 0;
    // Page coordinates to the context's, whose origin is the printable area's corner.
    auto empieza = [&]() {
        if (dc.inicia_pagina() != 0)
            return -1;
        // Font 1 is set up again after each page starts.
        dc.fuentes[1].alta_escala(dc, 0);
        return 0;
    };
    if (empieza() != 0) {
        dc.libera_impresora();
        return -1;
    }
    // The line step is the font's interline, else its height, and at least 1.
    const int32_t alto =
        std::max(1, dc.fuentes[1].interlinea > 0 ? dc.fuentes[1].interlinea : dc.fuentes[1].alto);
    int32_t y = sup;
    const std::string todo = texto ? texto : "";
    size_t desde = 0;
    // Using `<=` lets the last segment be handled. A text ending in a newline leaves an empty
    // final segment, which the check below skips: "a\nb" prints two lines, and "a\n" prints one.
    while (r == 0 && desde <= todo.size()) {
        size_t fin = todo.find('\n', desde);
        if (fin == std::string::npos)
            fin = todo.size();
        std::string linea = todo.substr(desde, fin - desde);
        desde = fin + 1;
        if (!linea.empty() && linea.back() == '\r')
            linea.pop_back();
        if (fin == todo.size() && linea.empty())
            break;
        // Lines of at most 256 characters; longer ones go on in the next.
        for (size_t p = 0; r == 0 && (p < linea.size() || (p == 0 && linea.empty())); p += 256) {
            std::string trozo = linea.substr(p, 256);
            // With a step of 50, bottom 3300 and y 3260, 3310 passes the bottom, so a new page
            // starts. Escape stops the job with a message.
            if (y + alto > inf) {
                ++pagina;
                persona().texto(formatea("%s %d", LEN("Página"), pagina));
                if (persona().tecla_pulsada(TECLA_ESCAPE)) {
                    r = error_mensaje("%s", LEN("Proceso interrumpido"));
                    break;
                }
                dc.termina_pagina();
                if (empieza() != 0) {
                    r = -1;
                    break;
                }
                y = sup;
            }
            // Tabs to the next multiple of eight characters.
            std::string expandido;
            // Tabs pad to the next multiple of eight within each piece: "ab\t" gets 6 spaces.
            for (char c : trozo) {
                if (c == '\t')
                    expandido.append(8 - expandido.size() % 8, ' ');
                else
                    expandido += c;
            }
            // Page coordinates are shifted by the printable origin, as in `imprime_objeto`.
            if (!expandido.empty() && dc.hdc)
                dc.hdc->TextOut(x - dc.imprimible.izq, y - dc.imprimible.sup, expandido.c_str(),
                                static_cast<int>(expandido.size()));
            y += alto;
        }
    }
    dc.termina_pagina();
    const int r2 = dc.libera_impresora();
    return r ? r : r2;
}
