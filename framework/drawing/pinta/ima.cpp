/*
 * Holds one picture in one of three forms, chosen by `tipo`: a raster image, a metafile or a whole
 * drawing, each in its own owned pointer. The loaders (`lee`, `lee_memoria`, `pega`, `copia`,
 * `de_mapa_bits`, `rasteriza`) start with `libera`, pick the form from the lowercase extension of
 * a name, and call `libera` again on failure, so a failed load leaves the object empty. DXF text
 * is turned into a metafile while loading. Later calls such as `graba`, `codifica`, `dibuja` and
 * `tamano_rec` switch on `tipo` and return 0 or an empty result for an empty picture.
 */
#include "framework/drawing/pinta/ima.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/core/campos.h"
#include "framework/core/entorno.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/drawing/dibujo.h"
#include "framework/drawing/pinta/dxfpinta.h"
#include "framework/drawing/pinta/vista.h"
#include "framework/graphics/mapa.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/carpetas.h"

namespace
{

// Lowercase extension after the last dot, or the whole name lowercased when there is no dot after
// the last separator. For example "C:/x/Foto.JPG" gives "jpg", a bare "PNG" gives "png", and
// "dir.v/nombre" gives "dir.v/nombre", which no branch matches.
std::string formato_ima(const char* nombre)
{
    std::string n = nombre ? nombre : "";
    size_t b = n.find_last_of("/\\"), p = n.rfind('.');
    std::string e =
        (p == std::string::npos || (b != std::string::npos && p < b)) ? n : n.substr(p + 1);
    for (char& c : e)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

Crec rec_dibujo(const Cdibujo& d)
{
    return Crec(d.rec.x0, d.rec.y0, d.rec.x1, d.rec.y1);
}

} // namespace

Cima::Cima() = default;

Cima::~Cima()
{
    libera();
}

// Truncated to the fixed buffer by snprintf; null stores an empty name.
void Cima::pon_nombre(const char* n)
{
    std::snprintf(nombre, sizeof nombre, "%s", n ? n : "");
}

// Drops all three forms and the name and size. Every loader relies on this so that an old form
// never stays beside a new one.
int Cima::libera()
{
    m_raster.reset();
    m_emf.reset();
    m_dibujo.reset();
    tipo = IMA_VACIA;
    nombre[0] = 0;
    tamano = 0;
    return 0;
}

namespace
{

// A DXF picture is kept as the metafile it renders into.
int emf_de_dxf(const Clis& texto, std::unique_ptr<Cemf>& emf)
{
    Clis b(1);
    if (int e = dxf_a_emf(texto, b, -1, false))
        return e;
    emf = std::make_unique<Cemf>();
    return emf->lee_emf(b);
}

} // namespace

// Non-empty bytes are read from memory, with `archivo` serving only as the format name. Any
// extension not matched here goes to the raster reader. On failure the object is emptied and only
// -1 comes back.
int Cima::lee(const char* archivo, const Clis* bytes)
{
    if (bytes && bytes->numero() > 0)
        return lee_memoria(archivo, *bytes);
    libera();
    const std::string f = formato_ima(archivo);
    pon_nombre(archivo);
    int e = 0;
    if (f == "wmf" || f == "emf") {
        m_emf = std::make_unique<Cemf>();
        e = m_emf->lee(archivo);
        tipo = IMA_METARCHIVO;
    } else if (f == "dwg") {
        e = convierte_dwg(archivo, "a.dxf", -1);
    } else if (f == "dxf") {
        Clis texto(1);
        e = arclee(archivo, texto) ? -1 : emf_de_dxf(texto, m_emf);
        tipo = IMA_METARCHIVO;
    } else if (f == "vek") {
        m_dibujo = std::make_unique<Cdibujo>();
        e = m_dibujo->importa(archivo, nullptr, nullptr);
        if (!e)
            e = m_dibujo->calcula();
        tipo = IMA_DIBUJO;
    } else {
        m_raster = std::make_unique<Cimacx>();
        e = m_raster->lee(archivo);
        tipo = IMA_RASTER;
    }
    if (e) {
        libera();
        return -1;
    }
    // Set again because a failed branch would have run `libera`, which clears the name set before
    // reading.
    pon_nombre(archivo);
    // Clamped so that files past 2 GiB still fit in the 32-bit size.
    tamano = static_cast<int32_t>(std::min<int64_t>(arclongitud(archivo), 2147483647));
    return 0;
}

int Cima::lee_memoria(const char* formato, const Clis& bytes)
{
    libera();
    const std::string f = formato_ima(formato);
    int e = 0;
    if (f == "wmf" || f == "emf") {
        m_emf = std::make_unique<Cemf>();
        // The byte readers need the exact kind, which the file reader at the same step does not
        // take.
        e = f == "wmf" ? m_emf->lee_wmf(bytes) : m_emf->lee_emf(bytes);
        tipo = IMA_METARCHIVO;
    } else if (f == "dwg") {
        e = convierte_dwg("a.dwg", "a.dxf", -1);
    } else if (f == "dxf") {
        e = emf_de_dxf(bytes, m_emf);
        tipo = IMA_METARCHIVO;
    } else if (f == "vek") {
        m_dibujo = std::make_unique<Cdibujo>();
        // The drawing importer takes text, so the bytes are copied into a string and read under a
        // fixed name.
        const std::string b(bytes.datos() ? bytes.datos() : "", size_t(bytes.numero()));
        e = m_dibujo->importa("memoria.vek", &b, nullptr);
        if (!e)
            e = m_dibujo->calcula();
        tipo = IMA_DIBUJO;
    } else {
        m_raster = std::make_unique<Cimacx>();
        // A bare format name ("png") is taken as an extension.
        const std::string n = std::string(formato ? formato : "").find('.') == std::string::npos
                                  ? "." + f
                                  : std::string(formato);
        e = m_raster->lee_memoria(n.c_str(), bytes);
        tipo = IMA_RASTER;
    }
    if (e) {
        libera();
        return -1;
    }
    pon_nombre(formato);
    // Size is the byte count given, not a file length.
    tamano = bytes.numero();
    return 0;
}

int Cima::graba(const char* archivo, const char* opciones)
{
    switch (tipo) {
    case IMA_RASTER:
        return m_raster->graba(archivo, opciones);
    case IMA_METARCHIVO:
        return m_emf->graba(archivo);
    case IMA_DIBUJO:
        // Native, DXF or (refused) DWG by the name's extension.
        return m_dibujo->graba(archivo);
    // An empty picture writes nothing and reports success.
    default:
        return 0;
    }
}

int Cima::codifica(const char* formato, Clis& bytes, const char* opciones)
{
    switch (tipo) {
    // A name without a dot, such as "jpg", becomes ".jpg" so the raster encoder can choose by
    // extension.
    case IMA_RASTER: {
        const std::string f = formato_ima(formato);
        const std::string n = std::string(formato ? formato : "").find('.') == std::string::npos
                                  ? "." + f
                                  : std::string(formato);
        return m_raster->codifica(n.c_str(), bytes, opciones);
    }
    case IMA_METARCHIVO: {
        // Metafiles ignore `formato` and `opciones` and always give metafile bytes, moved into
        // `bytes` by `traspasa`.
        Clis b(1);
        if (int e = m_emf->bytes(b))
            return e;
        return bytes.traspasa(b);
    }
    case IMA_DIBUJO: {
        // The native compressed bytes (the encoding reports what it wrote).
        if (formato_ima(formato) != "vek")
            return error_mensaje("%s (%s)", LEN("Formato no soportado"),
                                 formato_ima(formato).c_str());
        std::string s;
        if (int e = m_dibujo->codifica(s))
            return e;
        Clis b(1);
        if (b.escribe(s.data(), static_cast<int>(s.size()), -2))
            return -1;
        return bytes.traspasa(b);
    }
    default:
        return 0;
    }
}

// Uses the name of the load as the format, so bytes come out in the kind the picture was read as,
// or in the kind named by `pega`.
int Cima::codifica_propia(Clis& bytes, const char* opciones)
{
    return codifica(nombre, bytes, opciones);
}

// Copying onto itself changes nothing. An empty source leaves this object empty. A failed drawing
// copy empties it and returns that error.
int Cima::copia(const Cima& o)
{
    if (&o == this)
        return 0;
    libera();
    switch (o.tipo) {
    case IMA_RASTER:
        m_raster = std::make_unique<Cimacx>();
        m_raster->copia(*o.m_raster);
        break;
    case IMA_METARCHIVO:
        m_emf = std::make_unique<Cemf>();
        m_emf->copia_de(o.m_emf->metarchivo());
        break;
    case IMA_DIBUJO:
        m_dibujo = std::make_unique<Cdibujo>();
        if (int e = m_dibujo->copia(*o.m_dibujo)) {
            libera();
            return e;
        }
        break;
    default:
        return 0;
    }
    tipo = o.tipo;
    return 0;
}

int Cima::profundidad() const
{
    return tipo == IMA_RASTER ? m_raster->bits() : 0;
}

Crec Cima::tamano_rec() const
{
    switch (tipo) {
    case IMA_RASTER:
        return Crec(0, 0, m_raster->ancho(), m_raster->alto());
    case IMA_METARCHIVO:
        return m_emf->marco();
    case IMA_DIBUJO:
        return rec_dibujo(*m_dibujo);
    default:
        return Crec();
    }
}

// Raster pictures describe themselves. Other kinds show their size rounded to the nearest KiB:
// 1536 bytes gives (1536+512)/1024 = 2, so "(2K)".
const char* Cima::info()
{
    if (tipo == IMA_VACIA)
        return nullptr;
    if (tipo == IMA_RASTER)
        return m_raster->info();
    return formatea("(%sK)", entero_texto_miles((tamano + 512) / 1024));
}

int Cima::filtro(const char* texto)
{
    if (tipo == IMA_VACIA)
        return error_pon(LEN("No hay imagen donde aplicar filtro"));
    if (tipo != IMA_RASTER)
        return error_pon(LEN("No se pueden aplicar filtros a una imagen vectorial"));
    return m_raster->filtro(texto);
}

// `o` is the part of the picture in its own coordinates and `d` the device rectangle it fills. For
// metafiles the whole frame is mapped by the same o→d transform, so only `o` lands on `d`.
int Cima::dibuja(Cdibdc& dc, const Crec& o, const Crec& d)
{
    switch (tipo) {
    case IMA_RASTER:
        return m_raster->dibuja(dc.hdc, o, d, SRCCOPY);
    case IMA_METARCHIVO: {
        Crec m;
        m.mapea(o, d, m_emf->marco());
        return m_emf->dibuja(dc.hdc, m);
    }
    case IMA_DIBUJO:
        ::dibuja(*m_dibujo, dc, Crecv{o.izq, o.sup, o.der, o.inf}, d);
        return 0;
    default:
        return 0;
    }
}

int Cima::dibuja_natural(Cdibdc& dc, int x, int y)
{
    return tipo == IMA_RASTER ? m_raster->dibuja_natural(dc.hdc, x, y) : 0;
}

// Renders another picture into a raster held here. Options x, y and z give width, height and bits.
// Only x or only y derives the other from the aspect, and neither gives 512 wide. Source 2000x1000
// with no options gives 512x256 at 24 bits. Zero source size returns 0 with this object empty.
int Cima::rasteriza(Cima& s, const char* opciones)
{
    if (s.tipo == IMA_VACIA)
        return error_pon(LEN("No existe imagen"));
    if (&s == this)
        return error_pon(LEN("No existe imagen"));
    libera();
    const Crec e = s.tamano_rec();
    if (e.ancho() <= 0 || e.alto() <= 0)
        return 0;
    int x = lee_opcion(opciones, 'x', 0, 1), y = lee_opcion(opciones, 'y', 0, 1);
    int z = lee_opcion(opciones, 'z', 0, 1);
    if (x == 0)
        x = y ? static_cast<int>(int64_t(y) * e.ancho() / e.alto()) : 512;
    if (y == 0)
        y = static_cast<int>(int64_t(x) * e.alto() / e.ancho());
    if (z == 0)
        z = 24;
    if (x <= 0 || y <= 0 || int64_t(x) * y > MAXIMO_PIXELES)
        return error_pon(LEN("Imagen demasiado grande"));
    Crec t(0, 0, x, y);
    // Fits the source proportions inside x by y, then moves the result to the origin for the
    // bitmap.
    t.proporciona(e, 1, false);
    t = Crec(0, 0, t.ancho(), t.alto());
    Cdibdc dc;
    if (dc.bitmap(std::max(1, t.ancho()), std::max(1, t.alto()), true, 96))
        return -1;
    // The background follows the DXF setting "mfon": white when it is nonzero, black otherwise.
    const bool blanco = std::atoi(lee_ajuste("dxf", "mfon")) != 0;
    dc.hdc->FillRect(t, Cbrocha_dc{{BS_SOLID, blanco ? RGB(255, 255, 255) : RGB(0, 0, 0), 0}, {}});
    s.dibuja(dc, e, t);
    m_raster = std::make_unique<Cimacx>();
    m_raster->de_mapa_bits(dc.mapa);
    tipo = IMA_RASTER;
    // The screen bitmap may come at another depth, so a depth filter brings it to `z`. A filter
    // failure empties the picture.
    if (m_raster->bits() != z) {
        if (int r = m_raster->filtro(formatea("profundidad %d", z))) {
            libera();
            return r;
        }
    }
    return 0;
}

// Without a destination the bitmap has the picture's own size. With one it takes the destination
// fitted to the picture's proportions. Returns 0 when the size is out of range or any step fails,
// and draws over black.
HBITMAP Cima::a_mapa_bits(const Crec* destino)
{
    Crec e = tamano_rec();
    Crec t = e;
    if (destino) {
        t = *destino;
        t.proporciona(e, 1, true);
    }
    const int w = t.ancho(), h = t.alto();
    if (w <= 0 || h <= 0 || int64_t(w) * h > MAXIMO_PIXELES)
        return 0;
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::black);
    HBITMAP m = crea_mapa(img);
    if (!m)
        return 0;
    auto hdc = Chdc::de_mapa(m, 96);
    if (!hdc) {
        borra_mapa(m);
        return 0;
    }
    Cdibdc dc(hdc.get());
    dibuja(dc, e, Crec(0, 0, w, h));
    return m;
}

// A null bitmap leaves the picture empty and is not an error.
int Cima::de_mapa_bits(HBITMAP mapa)
{
    libera();
    if (!mapa)
        return 0;
    m_raster = std::make_unique<Cimacx>();
    m_raster->de_mapa_bits(mapa);
    tipo = IMA_RASTER;
    return 0;
}

int Cima::copia_portapapeles()
{
    if (tipo == IMA_RASTER)
        return m_raster->copia_portapapeles();
    if (tipo == IMA_METARCHIVO)
        return m_emf->copia_portapapeles();
    return 0;
}

// Tries pixels first, then a metafile. The name chosen by depth (1 bit TIFF, 8 bits PNG, else
// JPEG) later decides the format used by `codifica_propia`.
int Cima::pega()
{
    libera();
    auto r = std::make_unique<Cimacx>();
    if (r->pega() == 0 && r->hay_pixeles()) {
        m_raster = std::move(r);
        tipo = IMA_RASTER;
        const int b = m_raster->bits();
        pon_nombre(b == 1 ? "defecto.tif" : (b == 8 ? "defecto.png" : "defecto.jpg"));
        return 0;
    }
    auto m = std::make_unique<Cemf>();
    if (m->pega() == 0 && m->metarchivo()) {
        m_emf = std::move(m);
        tipo = IMA_METARCHIVO;
        pon_nombre("defecto.emf");
        return 0;
    }
    return error_pon(LEN("No hay imágenes en el portapapeles"));
}

// Open and save dialog patterns as description|pattern pairs. The save list offers fewer kinds
// than the open list.
const char* filtro_imagenes(bool graba)
{
    if (graba)
        return "Archivos de imágenes|*.dxf;*.eps;*.img;*.jpg;*.pcd;*.pcx;*.dcx;*.png;*.tga;*.tif;"
               "*.wmf;*.wpg;*.bmp;*.dib;*.rle,*.fmt;*.emf|Windows Bitmap (BMP)|*.bmp|Imágenes "
               "JPEG (JPG)|*.jpg|Imágenes TIFF 5.0 (TIF)|*.tif|Imágenes PNG (PNG)|*.png|"
               "Encapsulated PostScript (EPS)|*.eps|Zsoft (PCX;DCX)|*.pcx;*.dcx|Meta archivo "
               "mejorado (EMF)|*.emf|";
    return "Archivos de imágenes|*.dxf;*.eps;*.img;*.jpg;*.pcd;*.pcx;*.dcx;*.png;*.tga;*.tif;"
           "*.wmf;*.emf;*.wpg;*.bmp;*.dib;*.diz;*.rle,*.fmt;*.gif;*.fpx|Windows Bitmap "
           "(BMP;DIB;DIZ;RLE)|*.bmp;*.dib;*.diz;*.rle|Windows Metafile (WMF;EMF)|*.wmf;*.emf|"
           "AutoCAD® DXF (DXF)|*.dxf|Imágenes JPEG (JPG)|*.jpg|Imágenes TIFF 5.0 (TIF)|*.tif|"
           "Imágenes PNG (PNG)|*.png|Encapsulated PostScript (EPS)|*.eps|Zsoft (PCX;DCX)|"
           "*.pcx;*.dcx|GEM/Ventura (IMG)|*.img|Photo CD (PCD)|*.pcd|Targa (TGA)|*.tga|"
           "WordPerfect Graphic (WPG)|*.wpg|FaxMan Fax Images|*.fmf|";
}
