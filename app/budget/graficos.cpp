/*
 * Manages the project's graphics table. Each row's code names a picture that is either embedded in
 * `ima` or found on disk through a folder or a stored path. Each row also holds a
 * medium-resolution preview in `med` and a thumbnail record in `pul`. Ctabgra::lee_ajustes derives
 * the picture folder from the database file and the `gra_caminos` setting. localiza and
 * nombre_grafico turn a row into a file name and bytes. graba_datos stores a picture and then
 * rebuilds both previews through monta_media_datos and monta_diapositiva_datos, which rely on an
 * optional raster service. The free functions drive these methods over files matching a mask or
 * rows matching a code pattern, checking relative names at every join so a code or stored path
 * cannot leave the folder.
 */
#include "app/budget/graficos.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/budget/Ctabcab.h"
#include "app/budget/imagenes.h"
#include "app/db/Cbasedatos.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/busca.h"
#include "framework/core/campos.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/listxt.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/core/persona.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/regini.h"
#include "platform/ado/Valor.h"
#include "app/budget/intern/comun.h"

using namespace presupuesto_intern;

namespace
{

// Box side used by monta_media_datos when `gra_media` gives no positive value.
constexpr int32_t MEDIA_DEFECTO = 400;
// Longest folder path kept: lee_ajustes cuts m_carpeta to this many characters.
constexpr int32_t LARGO_RUTA = 255;
// Key tested with tecla_pulsada after the duplicate question; when it is held, the answer is
// remembered for the rest of an import.
constexpr int TECLA_CONTROL = 0x11;

bool separador(char c)
{
    return c == '/' || c == '\\';
}

// The file name of a path (both separators), extension kept.
std::string nombre_de(const std::string& ruta)
{
    // Scans back to the last separator of either kind: 'a/b\c.jpg' gives 'c.jpg', and a path
    // without separators comes back whole.
    size_t i = ruta.size();
    while (i > 0 && !separador(ruta[i - 1]))
        --i;
    return ruta.substr(i);
}

std::string carpeta_de(const std::string& ruta)
{
    size_t i = ruta.size();
    while (i > 0 && !separador(ruta[i - 1]))
        --i;
    // The folder drops the separator itself: 'a/b/c.jpg' gives 'a/b'. Both '/c.jpg' and a bare
    // name give an empty string.
    return i > 0 ? ruta.substr(0, i - 1) : std::string();
}

// Extension of the file name without its dot; "" when none.
std::string extension_de(const std::string& ruta)
{
    // Looks only inside the file name, so the dot in a folder such as 'v1.2/plano' yields no
    // extension.
    const std::string n = nombre_de(ruta);
    const size_t p = n.rfind('.');
    return p == std::string::npos ? std::string() : n.substr(p + 1);
}

std::string sin_extension(const std::string& nombre)
{
    // A dot before the last separator belongs to a folder, so 'a.b/c' is returned unchanged.
    const size_t p = nombre.rfind('.');
    const size_t s = nombre.find_last_of("/\\");
    if (p == std::string::npos || (s != std::string::npos && p < s))
        return nombre;
    return nombre.substr(0, p);
}

std::string cambia_extension(const std::string& nombre, const std::string& ext)
{
    return sin_extension(nombre) + "." + ext;
}

bool misma(const std::string& a, const char* b)
{
    return compara_texto(a.c_str(), b, 1) == 0;
}

std::string barras(std::string s)
{
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

bool absoluta(const std::string& s)
{
    // Absolute means a leading separator, or a letter followed by ':' such as 'C:'. By this test
    // 'c:x' counts and '1:x' does not.
    return (!s.empty() && separador(s[0])) ||
           (s.size() >= 2 && s[1] == ':' &&
            ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')));
}

bool existe_archivo(const std::string& ruta)
{
    Csilencio silencio;
    return arctipo(ruta.c_str()) == ARCTIPO_ARCHIVO;
}

int lee_archivo(const std::string& ruta, Clis& bytes)
{
    // Reads into a local list so a failed read leaves the caller's bytes untouched; any nonzero
    // status from arclee becomes -1.
    Clis l(1);
    if (arclee(ruta.c_str(), l) != 0)
        return -1;
    bytes = std::move(l);
    return 0;
}

int graba_archivo_bytes(const std::string& ruta, const Clis& bytes)
{
    // The destination's folder is created before writing; a bare file name skips that step.
    const std::string carpeta = carpeta_de(ruta);
    if (!carpeta.empty() && dircrea(carpeta.c_str(), true) != 0)
        return -1;
    return arcgraba(ruta.c_str(), bytes);
}

int32_t lee16(const unsigned char* p)
{
    // Little-endian signed 16-bit value: bytes 0x02 0x00 give 2, and 0xFF 0xFF give -1.
    return static_cast<int16_t>(p[0] | p[1] << 8);
}


// Fits a size into a square box keeping its proportions.
void encaja(int32_t ancho, int32_t alto, int32_t lado, int32_t& a, int32_t& h)
{
    // A missing size yields a full square. Otherwise the longer side takes `lado` and the shorter
    // scales in 64-bit arithmetic, never below 1: 800x200 in a 400 box gives 400x100, and 10x3000
    // gives 1x400.
    if (ancho <= 0 || alto <= 0) {
        a = h = lado;
        return;
    }
    if (ancho >= alto) {
        a = lado;
        h = std::max<int32_t>(1, static_cast<int32_t>(static_cast<int64_t>(alto) * lado / ancho));
    } else {
        h = lado;
        a = std::max<int32_t>(1, static_cast<int32_t>(static_cast<int64_t>(ancho) * lado / alto));
    }
}

int formato_desconocido(const char* nombre)
{
    return error_mensaje("%s (%s)", LEN("Formato gráfico desconocido"), nombre ? nombre : "");
}

int32_t ide_por_codigo(Ctabla& t, const std::string& codigo)
{
    Csilencio silencio;
    // BUSCA only looks up; a negative status is folded into 0, so callers treat a failure as no
    // such code.
    const int32_t ide = t.busca_codigo(codigo.c_str(), BUSCA);
    return ide < 0 ? 0 : ide;
}

// A code is a file name: no folder part and nothing that climbs out of a folder.
bool codigo_seguro(const std::string& codigo)
{
    // Rejects any separator or ':' and the names '.' and '..'. 'a..b.jpg' passes, since only a
    // whole '..' name climbs.
    return !codigo.empty() && codigo.find_first_of("/\\:") == std::string::npos &&
           codigo != "." && codigo != "..";
}

// The medium resolution of a drawing is SVG text; one stored by older versions is a metafile.
const char* extension_media_dibujo(const Clis& med)
{
    // Skips leading blanks, control bytes and the bytes of a UTF-8 mark. The first other byte
    // decides: '<' means SVG, anything else means a metafile, and so does a preview with no such
    // byte.
    const char* p = med.datos();
    for (int i = 0; p && i < med.numero(); ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c == '<')
            return "svg";
        if (c > ' ' && c != 0xEF && c != 0xBB && c != 0xBF) // blanks and a UTF-8 mark
            break;
    }
    return "emf";
}

int codigo_no_permitido(const std::string& codigo)
{
    return error_mensaje("%s (%s)", LEN("Nombre de archivo no permitido"), codigo.c_str());
}

} // namespace

// Paths

std::string carpeta_en_montajes(const char* ruta, const char* raiz)
{
    // Backslashes become '/' and leading '/' are dropped, then the rest must pass
    // nombre_relativo_seguro; any '..' segment or ':' yields an empty result.
    std::string r = barras(ruta ? ruta : "");
    while (!r.empty() && r[0] == '/')
        r.erase(0, 1);
    if (r.empty() || !nombre_relativo_seguro(r.c_str()))
        return {};
    const std::string base = raiz ? raiz : "";
    // The system's own disk stands for drive C; then the removable media, in name order.
    std::vector<std::string> montajes = {base + "/"};
    // Candidate roots are tried in order: the root itself, then the subfolders of the user's media
    // folder, of media and of mnt, each group sorted by name.
    const char* usuario = std::getenv("USER");
    for (const std::string& padre :
         {base + "/media/" + (usuario ? usuario : ""), base + "/media", base + "/mnt"}) {
        std::error_code ec;
        std::vector<std::string> hijos;
        // Folders that cannot be read are skipped through the error_code; found paths are
        // converted back from UTF-8.
        for (const auto& e : std::filesystem::directory_iterator(std::filesystem::u8path(a_utf8(padre)), ec))
            if (e.is_directory(ec))
                hijos.push_back(de_utf8(e.path().string()));
        std::sort(hijos.begin(), hijos.end());
        for (const std::string& h : hijos)
            montajes.push_back(h + "/");
    }
    // The first root under which the relative folder exists wins, minus a trailing '/'. For
    // example, 'obras/fotos' found under '/media/u/disco/' gives '/media/u/disco/obras/fotos'.
    for (const std::string& m : montajes) {
        std::error_code ec;
        const std::string c = m + r;
        if (std::filesystem::is_directory(std::filesystem::u8path(a_utf8(c)), ec))
            return c.size() > 1 && c.back() == '/' ? c.substr(0, c.size() - 1) : c;
    }
    return {};
}

bool nombre_relativo_seguro(const char* nombre)
{
    if (!nombre || !*nombre)
        return false;
    const std::string s = nombre;
    if (absoluta(s) || s.find(':') != std::string::npos)
        return false;
    // Walks the segments between separators; a segment that is exactly '..' fails. So 'a/../b' is
    // refused, while 'a/..b' and 'a//b' pass; absolute paths and any ':' were refused just above.
    size_t a = 0;
    for (;;) {
        size_t b = a;
        while (b < s.size() && !separador(s[b]))
            ++b;
        if (s.compare(a, b - a, "..") == 0)
            return false;
        if (b >= s.size())
            return true;
        a = b + 1;
    }
}

// Joins with '/' after turning backslashes into '/': 'C:\fotos' and 'obra\1.jpg' give
// 'C:/fotos/obra/1.jpg'. A refused name records the error and returns an empty string, which
// callers test.
std::string une_ruta_segura(const std::string& carpeta, const char* nombre)
{
    if (!nombre_relativo_seguro(nombre)) {
        error_mensaje("%s (%s)", LEN("Nombre de archivo no permitido"), nombre ? nombre : "");
        return {};
    }
    std::string c = barras(carpeta);
    if (!c.empty() && c.back() != '/')
        c += '/';
    return c + barras(nombre);
}

// Ctabgra

int Ctabgra::inicia()
{
    m_carpeta.clear();
    m_media = 0;
    m_vinculo = 0;
    return 0;
}

int Ctabgra::reabre()
{
    (void)Ctabcod::reabre();
    // The base reopen status is dropped; the result is that of lee_ajustes, which reloads the
    // folder and both settings on every reopen.
    return lee_ajustes();
}

int Ctabgra::lee_ajustes()
{
    const std::string archivo = barras(base().archivo);
    // A database name containing '=' is not used as a path; it, like a bare file name, falls back
    // to the folder '.'.
    std::string carpeta_bd = archivo.find('=') == std::string::npos ? carpeta_de(archivo) : "";
    if (carpeta_bd.empty())
        carpeta_bd = ".";
    m_carpeta = carpeta_bd;
    m_media = 0;
    m_vinculo = 0;
    auto* cab = dynamic_cast<Ctabcod*>(base().busca_tabla("cab"));
    if (!cab)
        return 0;
    Csilencio silencio;
    // `gra_caminos` decides the folder. Empty keeps the database folder. A leading ':' searches
    // mounted media for the rest and, if it is not found there, appends the rest as written to the
    // database folder. An absolute path is used as is, and any other path is taken relative to the
    // database folder.
    const char* t = res(*cab, "gra_caminos");
    const std::string caminos = barras(recortado(t ? t : ""));
    if (!caminos.empty() && caminos[0] == ':') {
        const std::string hallada = carpeta_en_montajes(caminos.c_str() + 1, "");
        m_carpeta = !hallada.empty() ? hallada : carpeta_bd + caminos.substr(1);
    } else if (!caminos.empty())
        m_carpeta = absoluta(caminos) ? caminos : carpeta_bd + "/" + caminos;
    // A trailing '/' is dropped except from the root '/', then the path is cut to LARGO_RUTA
    // characters.
    if (m_carpeta.size() > 1 && m_carpeta.back() == '/')
        m_carpeta.pop_back();
    if (m_carpeta.size() > static_cast<size_t>(LARGO_RUTA))
        m_carpeta.resize(static_cast<size_t>(LARGO_RUTA));
    const char* m = res(*cab, "gra_media");
    // atol turns missing or non-numeric settings into 0. monta_media_datos reads a 0 side as
    // MEDIA_DEFECTO, and graba_datos uses m_vinculo as the mode when asked for -1.
    m_media = m ? static_cast<int32_t>(std::atol(m)) : 0;
    const char* v = res(*cab, "gra_vinca");
    m_vinculo = v ? static_cast<int32_t>(std::atol(v)) : 0;
    return 0;
}

int Ctabgra::vinculo(int32_t ide)
{
    // The stored `vin` value is narrowed to a signed byte, so only its low 8 bits count.
    return static_cast<int8_t>(lee_campo_ide_dato(ide, "vin").entero());
}

int Ctabgra::localiza(int32_t ide, std::string& ruta)
{
    const std::string codigo = texto_clave1(ide);
    const int modo = vinculo(ide);
    // Embedded pictures have no file: the name is the code's file part, and 0 tells callers to
    // read `ima`.
    if (modo == VINCULO_INCRUSTADO) {
        ruta = nombre_de(codigo);
        return 0;
    }
    std::string primero, segundo;
    // Folder mode tries '<folder>/<database name without extension>/<code>' before
    // '<folder>/<code>'. With database 'obra.mdb' and code 'f1.jpg' that is 'obra/f1.jpg' first,
    // then 'f1.jpg'.
    if (modo == VINCULO_CARPETA) {
        if (!codigo_seguro(codigo))
            return codigo_no_permitido(codigo);
        const std::string bd = sin_extension(nombre_de(barras(base().archivo)));
        primero = une_ruta_segura(m_carpeta, (bd + "/" + codigo).c_str());
        segundo = une_ruta_segura(m_carpeta, codigo.c_str());
    } else {
        // Other modes read the stored path from `ima`, cut at its first NUL. An empty value, or
        // one of 256 bytes or more, falls back to the code.
        Cdato d;
        std::string ima;
        if (lee_valor("ima", ide, d) == 0)
            ima = bytes_dato(d);
        const size_t fin = ima.find('\0');
        if (fin != std::string::npos)
            ima.resize(fin);
        if (ima.empty() || ima.size() >= 256)
            ima = codigo;
        ima = barras(ima);
        // A stored absolute path is the user's own link; a relative one must stay inside.
        if (absoluta(ima))
            primero = ima;
        else if (nombre_relativo_seguro(ima.c_str()))
            primero = une_ruta_segura(m_carpeta, ima.c_str());
        // The stored path's file name alone, looked up in the folder, is the fallback when the
        // stored location has no file.
        const std::string nombre = nombre_de(ima);
        if (codigo_seguro(nombre))
            segundo = une_ruta_segura(m_carpeta, nombre.c_str());
    }
    // The return code tells the source: 3 for the first candidate, 2 for the fallback, 0 for
    // embedded, -1 for not found. The not-found message names the fallback path, or the first one
    // when there is no fallback.
    if (!primero.empty() && existe_archivo(primero)) {
        ruta = primero;
        return 3;
    }
    if (!segundo.empty() && existe_archivo(segundo)) {
        ruta = segundo;
        return 2;
    }
    error_mensaje("%s (%s)", LEN("Archivo no encontrado"),
                  (segundo.empty() ? primero : segundo).c_str());
    return -1;
}

int Ctabgra::lee_imagen(int32_t ide, Clis& bytes)
{
    // A true result from lee_campo_ide_lis becomes 1; 0 means the bytes were read.
    return lee_campo_ide_lis(ide, "ima", bytes) ? 1 : 0;
}

int Ctabgra::lee_media(int32_t ide, Clis& bytes)
{
    return lee_campo_ide_lis(ide, "med", bytes) ? 1 : 0;
}

int Ctabgra::lee_diapositiva(int32_t ide, Clis& bytes)
{
    return lee_campo_ide_lis(ide, "pul", bytes) ? 1 : 0;
}

int Ctabgra::graba_media(int32_t ide, const Clis& bytes)
{
    Cdato v;
    v.pon_memoria(bytes.datos(), bytes.numero());
    return modifica_campo(ide, "med", v, nullptr);
}

int Ctabgra::graba_diapositiva(int32_t ide, const Clis& bytes)
{
    Cdato v;
    v.pon_memoria(bytes.datos(), bytes.numero());
    return modifica_campo(ide, "pul", v, nullptr);
}

int Ctabgra::graba_vinculo(int32_t ide, int modo)
{
    Cdato v = Cdato::Cdato_entero(modo);
    return modifica_campo(ide, "vin", v, nullptr);
}

int Ctabgra::lee_miniatura(Clis& bytes, int32_t ide)
{
    // The output is emptied first, so ide 0 yields an empty thumbnail with status 0.
    bytes.inicia(1);
    if (ide == 0)
        return 0;
    Clis pul(1);
    if (lee_diapositiva(ide, pul))
        return 1;
    // When the header's 16-bit value at offset 2 is 2, the picture's `ima` bytes are returned
    // instead. Otherwise the header is cut off and the rest is the thumbnail; a record shorter
    // than the header is returned whole.
    if (pul.numero() >= CABECERA_DIAPOSITIVA) {
        const auto* p = reinterpret_cast<const unsigned char*>(pul.datos());
        if (lee16(p + 2) == 2)
            return lee_imagen(ide, bytes);
        pul.elimina(0, CABECERA_DIAPOSITIVA);
    }
    bytes = std::move(pul);
    return 0;
}

int Ctabgra::carga_diapositiva(Cdiapositiva& diapositiva, int32_t ide)
{
    // The output is reset first, so an empty record and every failure leave an empty slide.
    diapositiva = Cdiapositiva{};
    Clis pul(1);
    if (lee_diapositiva(ide, pul))
        return -1;
    if (pul.numero() == 0)
        return 0;
    Cdiapositiva d;
    if (const int e = d.lee(pul))
        return e;
    // State 2 records are written without content by monta_diapositiva_datos. With a raster
    // service, the content is rendered here from the full picture at the record's width and
    // height.
    if (d.estado == 2 && rasterizador()) {
        std::string nombre;
        Clis datos(1);
        if (const int e = nombre_grafico(*this, ide, nombre, datos, GRAFICO_COMPLETO))
            return e;
        if (const int e = rasterizador()->a_jpeg(datos, nombre.c_str(), d.ancho, d.alto, false,
                                                 100, d.contenido))
            return e;
    }
    diapositiva = std::move(d);
    return 0;
}

int Ctabgra::monta_diapositiva_datos(const Clis& bytes, int32_t ide, const char* nombre)
{
    Cmedidas_imagen m;
    if (!lee_medidas_imagen(bytes, nombre, m))
        return formato_desconocido(nombre);
    Cdiapositiva d;
    d.ancho_total = m.ancho;
    d.alto_total = m.alto;
    d.bits = m.profundidad;
    d.tamano = bytes.numero();
    // Vector pictures, and those over twice LADO_DIAPOSITIVA on either side, get a stored rendered
    // thumbnail (state 1). Smaller rasters store only their sizes (state 2) and are rendered when
    // loaded.
    const bool grande = m.vectorial || m.ancho > 2 * LADO_DIAPOSITIVA ||
                        m.alto > 2 * LADO_DIAPOSITIVA;
    if (grande) {
        // The picture needs a raster service; without one the thumbnail is left to a rebuild.
        Crasterizador* r = rasterizador();
        if (!r)
            return 0;
        d.estado = 1;
        encaja(m.ancho, m.alto, LADO_DIAPOSITIVA, d.ancho, d.alto);
        if (const int e = r->a_jpeg(bytes, nombre, d.ancho, d.alto, false, 100, d.contenido))
            return e;
    } else {
        d.estado = 2;
        d.ancho = d.alto = LADO_DIAPOSITIVA;
    }
    Clis pul(1);
    // Any nonzero status from Cdiapositiva::graba becomes -1.
    if (d.graba(pul))
        return -1;
    return graba_diapositiva(ide, pul);
}

int Ctabgra::monta_media_datos(const char* nombre, int32_t ide, const Clis& bytes)
{
    const std::string ext = extension_de(nombre ? nombre : "");
    // The 'dxf'/'mfon' setting is read on each call and passed to both the drawing conversion and
    // the JPEG rendering.
    const bool blanco = inilee_entero("dxf", "mfon", 0) != 0;
    if (misma(ext, "dxf")) {
        // A drawing's medium resolution is an SVG picture (there is no metafile here); its
        // thumbnail is rasterised from the drawing. Without a renderer: left to a rebuild.
        Crasterizador* r = rasterizador();
        if (!r)
            return 0;
        std::string svg;
        if (const int e = r->dxf_a_svg(bytes, blanco, svg))
            return e;
        Clis med(1);
        pon_bytes(med, svg);
        if (const int e = graba_media(ide, med))
            return e;
        return monta_diapositiva_datos(bytes, ide, nombre);
    }
    Cmedidas_imagen m;
    if (!lee_medidas_imagen(bytes, nombre, m))
        return formato_desconocido(nombre);
    // The box side comes from gra_media or MEDIA_DEFECTO. With side 400, a 1200x900 raster is
    // stored as a 400x300 JPEG, while one that fits keeps no medium preview.
    const int32_t lado = m_media > 0 ? m_media : MEDIA_DEFECTO;
    if (!m.vectorial && (m.alto > lado || m.ancho > lado) && rasterizador()) {
        int32_t a = 0, h = 0;
        encaja(m.ancho, m.alto, lado, a, h);
        std::string jpeg;
        if (const int e = rasterizador()->a_jpeg(bytes, nombre, a, h, blanco, 100, jpeg))
            return e;
        Clis med(1);
        pon_bytes(med, jpeg);
        if (const int e = graba_media(ide, med))
            return e;
    } else if (!m.vectorial && rasterizador() && tamano_campo(ide, "med") > 0) {
        // A picture that now fits its box is shown whole: a medium resolution of the
        // picture it replaced would show the old one.
        if (const int e = graba_media(ide, Clis(1)))
            return e;
    }
    // Every branch that reaches here also rebuilds the thumbnail, including those that wrote no
    // medium preview.
    return monta_diapositiva_datos(bytes, ide, nombre);
}

int Ctabgra::monta_media(int32_t ide)
{
    std::string nombre;
    Clis datos(1);
    // Loads the full picture through nombre_grafico, so linked files are read from disk before the
    // previews are rebuilt.
    if (const int e = nombre_grafico(*this, ide, nombre, datos, GRAFICO_COMPLETO))
        return e;
    return monta_media_datos(nombre.c_str(), ide, datos);
}

void Ctabgra::monta_diapositiva_grafico(int32_t ide)
{
    // Drawings get both previews rebuilt, because their thumbnail is made inside
    // monta_media_datos; other pictures get only the thumbnail. Failures are dropped.
    const std::string codigo = texto_clave1(ide);
    if (misma(extension_de(codigo), "dxf")) {
        (void)monta_media(ide);
        return;
    }
    std::string nombre;
    Clis datos(1);
    if (nombre_grafico(*this, ide, nombre, datos, GRAFICO_COMPLETO) == 0)
        (void)monta_diapositiva_datos(datos, ide, nombre.c_str());
}

int Ctabgra::graba_datos(int32_t ide, const char* ruta, const Clis& bytes, int modo)
{
    Clis datos(1);
    // Given bytes are used; only an empty list makes it read the file at `ruta`.
    if (bytes.numero() > 0)
        pon_bytes(datos, de_lis(bytes));
    else if (const int e = lee_archivo(ruta ? ruta : "", datos))
        return e;
    // -1 selects the table's default mode from gra_vinca.
    if (modo == -1)
        modo = m_vinculo;
    if (const int e = graba_vinculo(ide, modo))
        return e;
    const std::string camino = ruta ? ruta : "";
    Cdato ima;
    // Folder mode stores the path relative to the folder when it lies inside it: folder 'C:/fotos'
    // and path 'C:/fotos/obra/a.jpg' store 'obra/a.jpg'. A separator must follow the prefix, so
    // 'C:/fotos2/a.jpg' is stored whole. Path mode stores the path as given; any other mode embeds
    // the bytes.
    if (modo == VINCULO_CARPETA) {
        std::string t = camino;
        const std::string c = m_carpeta;
        if (!c.empty() && t.size() > c.size() &&
            compara_texto(t.substr(0, c.size()).c_str(), c.c_str(), 1) == 0 &&
            separador(t[c.size()]))
            t = t.substr(c.size() + 1);
        ima.pon_memoria(t.data(), static_cast<int32_t>(t.size()));
    } else if (modo == VINCULO_RUTA)
        ima.pon_memoria(camino.data(), static_cast<int32_t>(camino.size()));
    else
        ima.pon_memoria(datos.datos(), datos.numero());
    if (const int e = modifica_campo(ide, "ima", ima, nullptr))
        return e;
    // Every store rebuilds both previews: a large picture stored without its medium
    // resolution would be decoded whole each time it is shown.
    return monta_media_datos(camino.c_str(), ide, datos);
}

int Ctabgra::graba_archivo(int32_t ide, const char* ruta, const Clis& bytes)
{
    const std::string camino = ruta ? ruta : "";
    // Only rows that link their picture get the bytes written to disk; embedded ones keep them in
    // the table.
    if (ide != 0 && vinculo(ide) != VINCULO_INCRUSTADO) {
        if (const int e = graba_archivo_bytes(camino, bytes))
            return e;
    }
    // With ide 0 the call only writes the file.
    if (ide == 0)
        return 0;
    // The row's code becomes the file name of the path, then the picture is stored with the
    // default mode.
    const std::string codigo = nombre_de(camino);
    if (const int e = modifica_campo_texto(ide, codigo.c_str(), nullptr, "cod"))
        return e;
    return graba_datos(ide, camino.c_str(), bytes, -1);
}

// Ctabrcg

int32_t Ctabrcg::crea_relacion(int32_t primero, int32_t segundo)
{
    // With an order field the new relation is moved to the end of the concept's list; when that
    // move fails the call reports 0.
    const int32_t ide = Ctabrelcon::crea_relacion(primero, segundo);
    if (ide > 0 && campo_orden() && pon_al_final(ide, primero) != 0)
        return 0;
    return ide;
}

Ctabgra* tabla_graficos(Cbasedatos& doc)
{
    return dynamic_cast<Ctabgra*>(doc.busca_tabla("gra"));
}

int nombre_grafico(Ctabgra& tabla, int32_t ide, std::string& nombre, Clis& datos, int tipo)
{
    // Ide 0 clears both outputs and succeeds.
    if (ide == 0) {
        datos.inicia(1);
        nombre.clear();
        return 0;
    }
    const std::string codigo = tabla.texto_clave1(ide);
    const bool dxf = misma(extension_de(codigo), "dxf");
    // GRAFICO_VISTA picks the medium preview for drawings and the full picture for the rest.
    if (tipo == GRAFICO_VISTA)
        tipo = dxf ? GRAFICO_MEDIA : GRAFICO_COMPLETO;
    if (tipo == GRAFICO_MINIATURA) {
        Clis l(1);
        if (tabla.lee_miniatura(l, ide))
            return -1;
        // The thumbnail's name is the code with a 'jpg' extension.
        nombre = cambia_extension(codigo, "jpg");
        datos = std::move(l);
        return 0;
    }
    if (tipo == GRAFICO_MEDIA) {
        Clis l(1);
        if (tabla.lee_media(ide, l))
            return -1;
        // An empty medium preview falls through to the full picture, so a small raster without
        // `med` is shown whole.
        if (l.numero() > 0) {
            nombre = cambia_extension(codigo, dxf ? extension_media_dibujo(l) : "jpg");
            datos = std::move(l);
            return 0;
        }
    }
    std::string ruta;
    // localiza picks the source: 0 reads the embedded bytes, while 2 or 3 read the file found. The
    // name returned is that path, or the code's file name when embedded.
    const int r = tabla.localiza(ide, ruta);
    if (r < 0)
        return r;
    Clis l(1);
    if (r == 0) {
        if (tabla.lee_imagen(ide, l))
            return -1;
    } else if (const int e = lee_archivo(ruta, l))
        return e;
    nombre = ruta;
    datos = std::move(l);
    return 0;
}

int32_t primer_grafico(Ctabla& rcg, int32_t concepto, bool relacion)
{
    Clis pares(8);
    const ado::Valor p[] = {ado::Valor(concepto)};
    // Rows are ordered by pos then ide. The first one comes back as its relation ide with
    // `relacion`, or else as its graphic ide; 0 when there is none or the query fails.
    if (consulta_pares("select ide,gra from rcg where con=? order by pos,ide", rcg.base(), pares,
                       p) != 0 ||
        pares.numero() == 0)
        return 0;
    const Cpar_ides* x = pares.elemento<Cpar_ides>(0);
    return relacion ? x->primero : x->segundo;
}

int32_t relaciona_grafico(Cbasedatos& doc, int32_t concepto, int32_t grafico)
{
    Ctabla* rcg = doc.busca_tabla("rcg");
    if (!rcg || concepto <= 0 || grafico <= 0)
        return 0;
    // The pair is looked up with BUSCA_CREA, creating it when missing; a negative status becomes
    // 0.
    const int32_t ide = rcg->busca_relacion(concepto, grafico, BUSCA_CREA);
    return ide < 0 ? 0 : ide;
}

int32_t importa_grafico(const char* codigo, Ctabgra& tabla, const char* ruta, const Clis& bytes,
                        int vinculo, int* recuerda)
{
    std::string camino = ruta ? ruta : "";
    std::string cod;
    // Every byte up to a blank is dropped from the given code, so ' foto 1 ' becomes 'foto1'.
    for (const char* p = codigo ? codigo : ""; *p; ++p)
        if (static_cast<unsigned char>(*p) > ' ')
            cod += *p;
    // A code with a path takes the file's extension: 'fachada' with 'x/img.png' gives
    // 'fachada.png'. A code without a path becomes the name of an embedded picture, and with no
    // code the file name is used.
    if (!cod.empty()) {
        if (!camino.empty()) {
            const std::string ext = extension_de(camino);
            if (!ext.empty())
                cod = cambia_extension(cod, ext);
        } else {
            camino = cod;
            vinculo = VINCULO_INCRUSTADO;
        }
    } else
        cod = nombre_de(camino);
    cod = recortado(cod);
    // A code taken from a file name "0001 Fachada norte.jpg" holds its description.
    std::string descripcion;
    // Trace: '0001 Fachada norte.jpg' gives code '0001.jpg' and description 'Fachada norte'. The
    // blank must come before the last dot.
    const size_t blanco = cod.find(' ');
    const size_t punto = cod.rfind('.');
    if (blanco != std::string::npos && punto != std::string::npos && punto > blanco) {
        descripcion = recortado(cod.substr(blanco + 1, punto - blanco - 1));
        cod = cod.substr(0, blanco) + cod.substr(punto);
    }
    if (!codigo_seguro(cod)) {
        codigo_no_permitido(cod);
        return 0;
    }
    // The test looks at the path, which equals the code when none was given, so a code ending in
    // .dwg is stopped too.
    if (misma(extension_de(camino), "dwg")) {
        error_mensaje("%s (%s)", LEN("Conversión de DWG no disponible"), cod.c_str());
        return 0;
    }
    int32_t ide = ide_por_codigo(tabla, cod);
    if (ide > 0) {
        // A remembered answer above 0 skips the question; it is set only when the key is held
        // while answering.
        int respuesta = recuerda && *recuerda > 0 ? *recuerda : 0;
        if (respuesta == 0) {
            char texto[600];
            std::snprintf(texto, sizeof texto, "%s (%s)\n%s",
                          LEN("Existe en la base de datos el gráfico"), cod.c_str(),
                          LEN("¿Que quiere hacer?\n(Con CTRL aplicará la misma respuesta a "
                              "todos)"));
            const int b = persona().mensaje(Ctipo_mensaje::pregunta, LEN("Existe gráfico"), texto,
                                            LEN("Mantenerlo"), LEN("Reescribirlo"));
            // A result outside 0..2 stops the import; button b becomes answer b+1.
            if (b < 0 || b > 2) {
                error_mensaje("%s", LEN("Interrumpida la importación"));
                return 0;
            }
            respuesta = b + 1;
            if (recuerda && persona().tecla_pulsada(TECLA_CONTROL))
                *recuerda = respuesta;
        }
        if (respuesta == RESPUESTA_MANTIENE)
            return ide;
        if (respuesta == RESPUESTA_RENOMBRA) {
            // Renaming applies incrementa_numero to the name without its extension until no row
            // has the resulting code. A code without a dot ends the import with 0.
            const size_t p = cod.rfind('.');
            if (p == std::string::npos)
                return 0;
            std::string nombre = cod.substr(0, p);
            const std::string ext = cod.substr(p + 1);
            do {
                nombre = incrementa_numero(nombre.c_str(), false);
                cod = nombre + "." + ext;
            } while (ide_por_codigo(tabla, cod) > 0);
            // Ide 0 sends a renamed picture to a new row below; overwriting keeps the ide and
            // writes into the existing row.
            ide = 0;
        }
    }
    if (ide == 0) {
        ide = tabla.busca_codigo(cod.c_str(), BUSCA_CREA);
        if (ide <= 0)
            return 0;
    }
    // The description and data writes go unchecked: the ide is returned once the row exists.
    if (!descripcion.empty())
        (void)tabla.pon_resumen(ide, descripcion.c_str());
    (void)tabla.graba_datos(ide, camino.c_str(), bytes, vinculo);
    return ide;
}

int32_t importa_archivo_grafico(int* recuerda, const char* ruta, Ctabgra& tabla,
                                const char* codigo, int vinculo)
{
    const std::string camino = ruta ? ruta : "";
    if (misma(extension_de(camino), "dwg")) {
        error_mensaje("%s (%s)", LEN("Conversión de DWG no disponible"), camino.c_str());
        // Each failure is also shown with the last recorded error, and 0 tells the batch caller to
        // stop.
        persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
        return 0;
    }
    Clis bytes(1);
    if (lee_archivo(camino, bytes) != 0) {
        persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
        return 0;
    }
    // An empty file is refused before any row is created.
    if (bytes.numero() == 0) {
        error_mensaje("%s (%s)", LEN("Archivo vacío"), camino.c_str());
        persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
        return 0;
    }
    return importa_grafico(codigo, tabla, camino.c_str(), bytes, vinculo, recuerda);
}

int importa_graficos_mascara(Ctabgra& tabla, const char* mascara)
{
    // Without editing the call does nothing and returns 0.
    if (!tabla.base().edicion())
        return 0;
    Clistex archivos;
    if (const int e = dirlee(mascara ? mascara : "", archivos, 2, 0))
        return e;
    // One `recuerda` serves the whole batch, so a remembered answer applies to every later
    // duplicate.
    int recuerda = 0;
    for (int i = 0; i < archivos.numero(); ++i) {
        // A nonzero aviso_texto stops the loop, as does the first file that imports as 0; the
        // function still returns 0.
        if (aviso_texto("%d / %d", i + 1, archivos.numero()))
            break;
        if (importa_archivo_grafico(&recuerda, archivos.texto(i), tabla, nullptr,
                                    tabla.vinculo_defecto()) == 0)
            break;
    }
    return 0;
}

int exporta_graficos_mascara(Ctabgra& tabla, const char* mascara, bool vincula)
{
    if (vincula && !tabla.base().edicion())
        return error_mensaje("%s", LEN("No se puede vincular sin edición"));
    Clis ides(4);
    // The mask goes through comodines_sql and is passed as a parameter of the LIKE.
    const ado::Valor p[] = {ado::Valor::texto(comodines_sql(mascara ? mascara : ""))};
    if (const int e = consulta_enteros("select ide from gra where cod like ? order by cod",
                                       tabla.base(), ides, p))
        return e;
    for (int i = 0; i < ides.numero(); ++i) {
        if (aviso_texto("%d / %d", i + 1, ides.numero()))
            break;
        const int32_t ide = *ides.elemento<int32_t>(i);
        std::string nombre;
        Clis datos(1);
        if (const int e = nombre_grafico(tabla, ide, nombre, datos, GRAFICO_COMPLETO))
            return e;
        // Embedded pictures are written into the folder under their code, with the description
        // inserted before the extension unless linking: 'f1.jpg' with 'Fachada' gives 'f1
        // Fachada.jpg'. Linked ones are written to the path they were read from.
        const bool incrustado = tabla.vinculo(ide) == VINCULO_INCRUSTADO;
        std::string destino;
        if (incrustado) {
            // Linking keeps the code as the name, so that the linked file is found by it.
            const char* r = tabla.lee_resumen(ide);
            const size_t punto = nombre.rfind('.');
            if (!vincula && r && *r && punto != std::string::npos)
                nombre = nombre.substr(0, punto) + " " + r + nombre.substr(punto);
            // Codes and descriptions name one file of the folder, never a path.
            if (!codigo_seguro(nombre))
                return codigo_no_permitido(nombre);
            destino = une_ruta_segura(tabla.carpeta(), nombre.c_str());
            if (destino.empty())
                return -1;
        } else
            destino = nombre;
        // An existing file is not overwritten; it counts as already exported.
        if (!existe_archivo(destino))
            if (const int e = graba_archivo_bytes(destino, datos))
                return e;
        // Linking leaves the row in path mode with `ima` empty. localiza then falls back to the
        // code, which is the exported name inside the folder.
        if (vincula && incrustado) {
            if (const int e = tabla.graba_vinculo(ide, VINCULO_RUTA))
                return e;
            Cdato vacio;
            if (const int e = tabla.modifica_campo(ide, "ima", vacio, nullptr))
                return e;
        }
    }
    return 0;
}

int32_t grafico_vinculado(Ctabgra& tabla, const char* codigo, const char* ruta)
{
    const std::string cod = recortado(codigo ? codigo : "");
    if (!codigo_seguro(cod)) {
        codigo_no_permitido(cod);
        return 0;
    }
    // An existing code is returned untouched, whatever its mode. Only a new row gets path mode and
    // `ruta` in `ima`, and no previews are built.
    int32_t ide = ide_por_codigo(tabla, cod);
    if (ide > 0)
        return ide;
    ide = tabla.busca_codigo(cod.c_str(), BUSCA_CREA);
    if (ide <= 0)
        return 0;
    if (tabla.graba_vinculo(ide, VINCULO_RUTA) != 0)
        return 0;
    const std::string r = ruta ? ruta : "";
    Cdato ima;
    ima.pon_memoria(r.data(), static_cast<int32_t>(r.size()));
    if (tabla.modifica_campo(ide, "ima", ima, nullptr) != 0)
        return 0;
    return ide;
}

int selecciona_graficos(Ctabgra& tabla, const char* texto, Clis& lista)
{
    const char* t = texto ? texto : "";
    lista.inicia(4);
    // A text whose first 6 characters are 'select' runs as the query itself; any other text is a
    // code mask.
    if (compara_texto(t, "select", 1, 6) == 0)
        return consulta_enteros(t, tabla.base(), lista);
    const ado::Valor p[] = {ado::Valor::texto(comodines_sql(t))};
    return consulta_enteros("select ide from gra where cod like ? order by cod", tabla.base(),
                            lista, p);
}

namespace
{

template <class F> int recorre_lista(const Clis& ides, Ctabgra& tabla, F f)
{
    // Progress shows each code and its position, and a nonzero aviso_texto ends the walk. Each
    // call's result is ignored, and the walk returns 0.
    for (int i = 0; i < ides.numero(); ++i) {
        const int32_t ide = *ides.elemento<int32_t>(i);
        if (aviso_texto("%s: %d / %d", tabla.texto_clave1(ide), i + 1, ides.numero()))
            break;
        f(ide);
    }
    return 0;
}

int por_mascara(const char* mascara, Ctabgra& tabla, const char* campo, bool medias)
{
    Cbasedatos& bd = tabla.base();
    if (!bd.edicion())
        return 0;
    const std::string m = recortado(mascara ? mascara : "");
    Clis ides(4);
    char sql[160];
    // With a mask, the field is nulled on every matching row first and then all matching rows are
    // rebuilt, whatever they held.
    if (!m.empty()) {
        const ado::Valor p[] = {ado::Valor::texto(comodines_sql(m.c_str()))};
        // `campo` is one of the fixed names 'med' or 'pul' from the two callers below; only the
        // mask is a parameter.
        std::snprintf(sql, sizeof sql, "update gra set %s=null where cod like ?", campo);
        if (const int e = ejecuta_sql(sql, bd, p))
            return e;
        if (const int e =
                consulta_enteros("select ide from gra where cod like ? order by cod", bd, ides, p))
            return e;
    } else {
        // A preview emptied by a write is an empty value, not a null one: both count as none.
        std::snprintf(sql, sizeof sql,
                      "select ide from gra where (%s is null or len(%s)=0) order by cod", campo,
                      campo);
        if (const int e = consulta_enteros(sql, bd, ides))
            return e;
    }
    // For drawings, rebuilding a medium preview also rebuilds the thumbnail.
    return medias ? monta_medias_lista(ides, tabla) : monta_diapositivas_lista(ides, tabla);
}

} // namespace

int monta_medias_lista(const Clis& ides, Ctabgra& tabla)
{
    return recorre_lista(ides, tabla, [&](int32_t ide) { (void)tabla.monta_media(ide); });
}

int monta_diapositivas_lista(const Clis& ides, Ctabgra& tabla)
{
    return recorre_lista(ides, tabla, [&](int32_t ide) { tabla.monta_diapositiva_grafico(ide); });
}

int monta_medias_mascara(const char* mascara, Ctabgra& tabla)
{
    return por_mascara(mascara, tabla, "med", true);
}

int monta_diapositivas_mascara(const char* mascara, Ctabgra& tabla)
{
    return por_mascara(mascara, tabla, "pul", false);
}

std::string literal_like(const char* mascara)
{
    const std::string m = comodines_sql(mascara ? mascara : "");
    // Quotes the converted mask for direct use in SQL text: single quotes normally, double quotes
    // when the mask holds a single quote.
    const char q = m.find('\'') != std::string::npos ? '"' : '\'';
    return std::string(1, q) + m + q;
}

std::string texto_codigo_resumen(Ctabla& tabla, int32_t clave)
{
    // Code and description are joined by a blank, byte 0xB7 and a blank. Either is returned alone
    // when the other is empty, and key 0 gives an empty text.
    if (clave == 0)
        return {};
    const std::string cod = tabla.texto_clave1(clave);
    const char* r = tabla.lee_resumen(clave);
    const std::string res = r ? r : "";
    if (res.empty())
        return cod;
    if (cod.empty())
        return res;
    return cod + " \xB7 " + res;
}
