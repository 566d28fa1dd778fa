// Orthophotos: world files (".jgw", ".tfw") with their JPEG images placed as photo references
// of the layer "ortofotos", and tile names built from photo texts.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/drawing/dibujo.h"
#include "framework/sys/Archivo.h"

namespace fs = std::filesystem;

// Walks the JPEG segments after SOI, skipping fill bytes and the standalone markers. It stops with
// -1 at EOI or SOS, and reads height then width from the first SOF marker. SOF here means C0 to
// CF, leaving out C4, C8 and CC. It returns 0 only when both sizes are positive.
int tamano_jpeg(const unsigned char* b, size_t n, int32_t& ancho, int32_t& alto)
{
    ancho = alto = 0;
    if (n < 4 || b[0] != 0xFF || b[1] != 0xD8)
        return -1;
    size_t i = 2;
    while (i + 4 <= n) {
        if (b[i] != 0xFF)
            return -1;
        const unsigned char m = b[i + 1];
        if (m == 0xFF) { // fill byte
            ++i;
            continue;
        }
        if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
            i += 2;
            continue;
        }
        if (m == 0xD9 || m == 0xDA)
            return -1; // end of image or scan data before any frame header
        const size_t largo = (size_t(b[i + 2]) << 8) | b[i + 3];
        // The big-endian length includes its own two bytes. Requiring the segment to fit in n, and
        // largo at least 7 for SOF, keeps the reads up to b[i + 8] inside the buffer.
        if (largo < 2 || i + 2 + largo > n)
            return -1;
        const bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (sof) {
            if (largo < 7)
                return -1;
            alto = (int32_t(b[i + 5]) << 8) | b[i + 6];
            ancho = (int32_t(b[i + 7]) << 8) | b[i + 8];
            return ancho > 0 && alto > 0 ? 0 : -1;
        }
        i += 2 + largo;
    }
    return -1;
}

// Reads one number per non-blank line. CR, LF and NUL end a line, and characters past 64 on a line
// are dropped. The extra pass at i == n ends a last line that has no newline. Text that strtod
// cannot parse gives 0.
void lee_mundo(const char* texto, size_t n, std::vector<double>& v)
{
    v.clear();
    std::string linea;
    for (size_t i = 0; i <= n; ++i) {
        const char c = i < n ? texto[i] : '\n';
        if (c == '\n' || c == '\r' || c == 0) {
            if (linea.find_first_not_of(" \t") != std::string::npos)
                v.push_back(std::strtod(linea.c_str(), nullptr));
            linea.clear();
        } else if (linea.size() < 64) {
            linea += c;
        }
    }
}

// For example, "fotos/h12.jpg" with 3 and 4 gives "fotos/h12-3x4.jpg". A dot counts as an
// extension only after the last slash. An empty, ".", ".." or "..".containing path, or one with
// control characters or a colon, gives an empty string.
std::string nombre_tesela(const char* texto, int columna, int fila)
{
    // The photo text without its extension, then "-<column>x<row>" and the extension.
    std::string t = texto ? texto : "";
    const size_t barra = t.find_last_of("/\\");
    const size_t punto = t.rfind('.');
    std::string ext;
    if (punto != std::string::npos && (barra == std::string::npos || punto > barra)) {
        ext = t.substr(punto);
        t.resize(punto);
    }
    const std::string nombre = barra == std::string::npos ? t : t.substr(barra + 1);
    if (nombre.empty() || nombre == "." || nombre == ".." || t.find("..") != std::string::npos)
        return std::string();
    for (unsigned char c : t)
        if (c < 32 || c == ':')
            return std::string();
    return t + formatea("-%dx%d", columna, fila) + ext;
}

int Cdibujo::importa_ortofotos(const char* archivo)
{
    // Returns 1 when the layer or its F geometry cannot be found.
    int capa = busca_capa("ortofotos", 1, false);
    if (!capa)
        return 1;
    int gi = busca_geometria(capa, 'F', 0, true, nullptr);
    if (gi < 1)
        return 1;
    const fs::path dado(archivo ? archivo : "");
    std::string ext = dado.extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The extension is compared case-insensitively, and only world files of that same extension
    // are imported.
    if (ext != ".jgw" && ext != ".tfw")
        return error_mensaje("%s (%s)", LEN("Extensión desconocida"),
                             ext.empty() ? "" : ext.c_str() + 1);
    const fs::path carpeta = dado.has_parent_path() ? dado.parent_path() : fs::path(".");
    // The drawing file takes the folder's name plus ".vek" and sits beside the folder, so
    // "d/fotos" gives "d/fotos.vek".
    arc = carpeta.string() + ".vek";
    std::vector<fs::path> lista;
    std::error_code ec;
    // A directory error is reported through ec, which leaves the list empty without a message.
    // Sorting gives a stable import order.
    for (const auto& e : fs::directory_iterator(carpeta, ec)) {
        std::string x = e.path().extension().string();
        for (char& c : x)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (x == ext && e.is_regular_file(ec))
            lista.push_back(e.path());
    }
    std::sort(lista.begin(), lista.end());
    const int total = static_cast<int>(lista.size());
    for (int k = 0; k < total; ++k) {
        const std::string nombre = lista[k].filename().string();
        // A non-zero answer from the progress message stops the import. Photos already added stay,
        // but calcula is not run.
        if (int r = aviso_texto("%s: %d / %d", nombre.c_str(), k + 1, total))
            return r;
        Clis texto(1);
        if (arclee(lista[k].string().c_str(), texto))
            return -1;
        std::vector<double> v;
        lee_mundo(texto.datos() ? texto.datos() : "", static_cast<size_t>(texto.numero()), v);
        // A world file holds six values in a fixed order. The pixel sizes are in v[0] and v[3],
        // and the upper-left corner is in v[4] and v[5].
        if (v.size() != 6)
            return error_mensaje("%s (%s)", LEN("Al leer archivo"), nombre.c_str());
        fs::path imagen = lista[k];
        imagen.replace_extension(".jpg");
        Clis bytes(1);
        if (arclee(imagen.string().c_str(), bytes))
            return -1;
        int32_t W, H;
        if (tamano_jpeg(reinterpret_cast<const unsigned char*>(bytes.datos()),
                        static_cast<size_t>(bytes.numero()), W, H))
            return error_mensaje("%s (%s)", LEN("Imagen incorrecta"), imagen.string().c_str());
        const double a = v[0], e = v[3], x0 = v[4], y0 = v[5];
        // The opposite corner lies W by H pixels away. For example, a = 0.5, e = -0.5, a corner at
        // (1000, 2000) and a 400×400 image give (1200, 1800).
        const double x1 = W * a + x0, y1 = H * e + y0;
        // The first photo sets the reference in thousands of units, but only if none is set yet.
        if (refx == 0 && refy == 0) {
            refx = redondea(x0 / 1000);
            refy = redondea(y0 / 1000);
        }
        Cgeo& g = capl[capa - 1].geol[gi - 1];
        g.tip = 'F';
        Cpuntos pl{punto_mundo(x0, y0, -1), punto_mundo(x1, y1, -1)};
        // Relative to the drawing's folder, which is the folder above the photos'.
        const std::string rel =
            imagen.lexically_relative(fs::path(arc).parent_path()).generic_string();
        // Each photo adds two corner points and one datum of 2. texl is kept the same length as
        // datl so that the path lines up with that datum.
        g.punl.insert(g.punl.end(), pl.begin(), pl.end());
        g.datl.push_back(2);
        g.texl.resize(g.datl.size());
        g.texl.back() = rel;
        g.extension();
    }
    calcula();
    ++modificado;
    return 0;
}
