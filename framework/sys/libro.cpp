/*
 * Reads and writes spreadsheet workbooks in the zipped XML format. Writing goes through
 * libxlsxwriter only when CUBREL_XLSXWRITER is defined; without it every writer call records an
 * error and returns nonzero. The writer is used as crea, optionally hoja, then texto, numero and
 * ancho, and finally cierra, which is when the file is written. Reading is abre, which collects
 * sheet names, their part names and the shared strings, then elige, which loads one sheet's cells
 * into a map that celda looks up. Texts cross the boundary through a_utf8 and de_utf8.
 */
#include "framework/sys/libro.h"

#include <cstdlib>
#include <cstring>

#include <pugixml.hpp>
#include <unzip.h>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"

#ifdef CUBREL_XLSXWRITER
#include <xlsxwriter.h>
#endif

namespace
{

// Limits of the format, and of what one part may unpack to.
constexpr int32_t FILAS_LIBRO = 1048576;
constexpr int32_t COLUMNAS_LIBRO = 16384;
// 256 MiB; lee_parte checks both the size the archive declares and the bytes actually unpacked
// against it.
constexpr uint64_t PARTE_MAXIMA = 256ull << 20;

int no_es_libro(const std::string& ruta)
{
    return error_mensaje("%s (%s)", LEN("El archivo no es un libro de cálculo válido"),
                         de_utf8(ruta).c_str());
}

// One part of the archive, whole; false when it is missing, too large or damaged.
bool lee_parte(unzFile z, const char* nombre, std::string& datos)
{
    datos.clear();
    // The 2 asks minizip to match the part name without regard to case.
    if (unzLocateFile(z, nombre, 2) != UNZ_OK)
        return false;
    unz_file_info64 info{};
    // The declared size is checked before any reading, but the loop below checks again because the
    // unpacked bytes may exceed what the header says.
    if (unzGetCurrentFileInfo64(z, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.uncompressed_size > PARTE_MAXIMA)
        return false;
    if (unzOpenCurrentFile(z) != UNZ_OK)
        return false;
    char bloque[65536];
    int n;
    while ((n = unzReadCurrentFile(z, bloque, sizeof bloque)) > 0) {
        if (datos.size() + static_cast<size_t>(n) > PARTE_MAXIMA) {
            unzCloseCurrentFile(z);
            return false;
        }
        datos.append(bloque, static_cast<size_t>(n));
    }
    const int cierre = unzCloseCurrentFile(z);
    // A zero from the last read means the data ended normally, and a negative one is a read
    // failure; the close must succeed as well.
    return n == 0 && cierre == UNZ_OK;
}

// Local name of an element or attribute ("x:row" -> "row").
const char* local(const char* nombre)
{
    // Only the text after the last colon counts, so a name without a prefix comes back whole.
    const char* dos = std::strrchr(nombre, ':');
    return dos ? dos + 1 : nombre;
}

bool es(const pugi::xml_node& n, const char* nombre)
{
    return std::strcmp(local(n.name()), nombre) == 0;
}

pugi::xml_attribute atributo(const pugi::xml_node& n, const char* nombre)
{
    // Prefixes are ignored and the first match wins, so the "r:id" of a sheet is found by asking
    // for "id".
    for (pugi::xml_attribute a : n.attributes())
        if (std::strcmp(local(a.name()), nombre) == 0)
            return a;
    return {};
}

// Every text of the <t> elements under `n` (rich runs joined; phonetic runs left out).
void textos(const pugi::xml_node& n, std::string& salida)
{
    // Recurses into rich-text runs so that nested <t> texts are joined in document order.
    for (pugi::xml_node h : n.children()) {
        if (es(h, "rPh"))
            continue;
        if (es(h, "t"))
            salida += h.text().get();
        else
            textos(h, salida);
    }
}

// "B12" -> row 11, column 1; false when it is not a cell reference within the limits.
bool referencia(const char* r, int32_t& fila, int32_t& columna)
{
    int64_t c = 0, f = 0;
    const char* p = r;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
        // Letters are folded to lower case and counted in base 26 without a zero: "B" is 2 and
        // "AA" is 27. Checking inside the loop keeps long runs of letters from overflowing; "XFD"
        // (16384) is the last column accepted.
        c = c * 26 + ((*p | 0x20) - 'a' + 1);
        if (c > COLUMNAS_LIBRO)
            return false;
        ++p;
    }
    if (p == r)
        return false;
    const char* d = p;
    while (*p >= '0' && *p <= '9') {
        f = f * 10 + (*p - '0');
        if (f > FILAS_LIBRO)
            return false;
        ++p;
    }
    // At least one digit is required, nothing may follow the digits, and row 0 does not exist, so
    // "B", "B0" and "B12x" all fail. For "B12", f is 12 and c is 2, which gives row 11 and column
    // 1.
    if (p == d || *p || f < 1)
        return false;
    fila = static_cast<int32_t>(f - 1);
    columna = static_cast<int32_t>(c - 1);
    return true;
}

// A target of the workbook's relations as a part name ("worksheets/a.xml" -> "xl/...").
std::string parte_de(const std::string& destino)
{
    // A target with a leading slash is absolute within the package; any other target is relative
    // to the "xl/" folder.
    if (!destino.empty() && destino[0] == '/')
        return destino.substr(1);
    return "xl/" + destino;
}

class Cunzip
{
public:
    // z is null when the archive cannot be opened, and every user checks it before reading.
    explicit Cunzip(const std::string& ruta) : z(unzOpen64(ruta.c_str())) {}
    ~Cunzip()
    {
        if (z)
            unzClose(z);
    }
    Cunzip(const Cunzip&) = delete;
    Cunzip& operator=(const Cunzip&) = delete;
    unzFile z;
};

} // namespace

bool libro_disponible()
{
#ifdef CUBREL_XLSXWRITER
    return true;
#else
    return false;
#endif
}

// ---------------------------------------------------------------------------------------
// Writing

struct Clibro_escritura::Cimpl {
#ifdef CUBREL_XLSXWRITER
    lxw_workbook* libro = nullptr;
    lxw_worksheet* hoja = nullptr;
    // Indexed by the integer value of a Cestilo_libro; entry 0 is left null, so it writes with the
    // library's default format.
    lxw_format* estilos[5] = {};
#endif
    std::string ruta;
};

Clibro_escritura::Clibro_escritura() : m(std::make_unique<Cimpl>()) {}

Clibro_escritura::~Clibro_escritura()
{
#ifdef CUBREL_XLSXWRITER
    // libxlsxwriter writes on close only: a dropped workbook is freed unwritten.
    if (m->libro)
        lxw_workbook_free(m->libro);
#endif
}

bool Clibro_escritura::abierto() const
{
#ifdef CUBREL_XLSXWRITER
    return m->libro != nullptr;
#else
    return false;
#endif
}

int Clibro_escritura::crea(const char* ruta)
{
#ifdef CUBREL_XLSXWRITER
    // A workbook left open by an earlier crea is dropped without being written.
    if (m->libro) {
        lxw_workbook_free(m->libro);
        m->libro = nullptr;
    }
    m->hoja = nullptr;
    m->ruta = ruta ? ruta : "";
    if (m->ruta.empty())
        return error_pon(LEN("Necesita especificar un nombre"));
    m->libro = workbook_new(a_utf8(m->ruta).c_str());
    if (!m->libro)
        return error_mensaje("%s (%s)", LEN("No se pudo escribir"), m->ruta.c_str());
    lxw_format* negrita = workbook_add_format(m->libro);
    format_set_bold(negrita);
    lxw_format* importe = workbook_add_format(m->libro);
    format_set_num_format(importe, "#,##0.00");
    lxw_format* importe_negrita = workbook_add_format(m->libro);
    format_set_num_format(importe_negrita, "#,##0.00");
    format_set_bold(importe_negrita);
    lxw_format* cantidad = workbook_add_format(m->libro);
    format_set_num_format(cantidad, "#,##0.000");
    // texto and numero look up entries 1 to 4 by style value; an out-of-range value writes
    // unformatted, like 0.
    m->estilos[0] = nullptr;
    m->estilos[1] = negrita;
    m->estilos[2] = importe;
    m->estilos[3] = importe_negrita;
    m->estilos[4] = cantidad;
    return 0;
#else
    (void)ruta;
    return error_pon(LEN("Los libros de cálculo no están disponibles en esta compilación"));
#endif
}

int Clibro_escritura::hoja(const char* nombre)
{
#ifdef CUBREL_XLSXWRITER
    if (!m->libro)
        return error_pon(LEN("No hay libro abierto"));
    // A null or empty name lets the library choose its default sheet name.
    const std::string n = nombre && *nombre ? a_utf8(nombre) : std::string();
    if (!n.empty() && workbook_validate_sheet_name(m->libro, n.c_str()) != LXW_NO_ERROR)
        return error_mensaje("%s (%s)", LEN("Nombre de hoja no válido"), nombre);
    m->hoja = workbook_add_worksheet(m->libro, n.empty() ? nullptr : n.c_str());
    return m->hoja ? 0 : error_mensaje("%s (%s)", LEN("Nombre de hoja no válido"), nombre);
#else
    (void)nombre;
    return error_pon(LEN("No hay libro abierto"));
#endif
}

#ifdef CUBREL_XLSXWRITER
namespace
{
// Writing a cell before any hoja call adds a sheet with a default name, so texto, numero and ancho
// all work straight after crea.
int celda_valida(lxw_worksheet*& hoja, lxw_workbook* libro, int32_t fila, int32_t columna)
{
    if (!libro)
        return error_pon(LEN("No hay libro abierto"));
    if (fila < 0 || fila >= FILAS_LIBRO || columna < 0 || columna >= COLUMNAS_LIBRO)
        return error_mensaje("%s (%d, %d)", LEN("Celda fuera de la hoja"), fila, columna);
    if (!hoja)
        hoja = workbook_add_worksheet(libro, nullptr);
    return hoja ? 0 : error_pon(LEN("No hay libro abierto"));
}
} // namespace
#endif

int Clibro_escritura::texto(int32_t fila, int32_t columna, const char* texto, Cestilo_libro estilo)
{
#ifdef CUBREL_XLSXWRITER
    if (const int e = celda_valida(m->hoja, m->libro, fila, columna))
        return e;
    const int i = static_cast<int>(estilo);
    const std::string t = a_utf8(texto ? texto : "");
    if (worksheet_write_string(m->hoja, static_cast<lxw_row_t>(fila),
                               static_cast<lxw_col_t>(columna), t.c_str(),
                               i >= 0 && i < 5 ? m->estilos[i] : nullptr) != LXW_NO_ERROR)
        return error_mensaje("%s (%d, %d)", LEN("No se pudo escribir"), fila, columna);
    return 0;
#else
    (void)fila, (void)columna, (void)texto, (void)estilo;
    return error_pon(LEN("No hay libro abierto"));
#endif
}

int Clibro_escritura::numero(int32_t fila, int32_t columna, double valor, Cestilo_libro estilo)
{
#ifdef CUBREL_XLSXWRITER
    if (const int e = celda_valida(m->hoja, m->libro, fila, columna))
        return e;
    const int i = static_cast<int>(estilo);
    if (worksheet_write_number(m->hoja, static_cast<lxw_row_t>(fila),
                               static_cast<lxw_col_t>(columna), valor,
                               i >= 0 && i < 5 ? m->estilos[i] : nullptr) != LXW_NO_ERROR)
        return error_mensaje("%s (%d, %d)", LEN("No se pudo escribir"), fila, columna);
    return 0;
#else
    (void)fila, (void)columna, (void)valor, (void)estilo;
    return error_pon(LEN("No hay libro abierto"));
#endif
}

int Clibro_escritura::ancho(int32_t columna, double ancho)
{
#ifdef CUBREL_XLSXWRITER
    // Row 0 is passed only so the column is bounds-checked and a sheet exists.
    if (const int e = celda_valida(m->hoja, m->libro, 0, columna))
        return e;
    const auto c = static_cast<lxw_col_t>(columna);
    (void)worksheet_set_column(m->hoja, c, c, ancho < 0 ? 0 : ancho > 255 ? 255 : ancho, nullptr);
    return 0;
#else
    (void)columna, (void)ancho;
    return error_pon(LEN("No hay libro abierto"));
#endif
}

int Clibro_escritura::cierra()
{
#ifdef CUBREL_XLSXWRITER
    if (!m->libro)
        return error_pon(LEN("No hay libro abierto"));
    // Adds an empty sheet so that a workbook with no cells still holds at least one sheet.
    if (!m->hoja)
        (void)workbook_add_worksheet(m->libro, nullptr);
    // workbook_close writes and frees the workbook whether or not it fails, so the pointer is
    // cleared before the error is checked and the destructor never frees it a second time.
    const lxw_error e = workbook_close(m->libro);
    m->libro = nullptr;
    m->hoja = nullptr;
    if (e != LXW_NO_ERROR)
        return error_mensaje("%s (%s): %s", LEN("No se pudo escribir"), m->ruta.c_str(),
                             lxw_strerror(e));
    return 0;
#else
    return error_pon(LEN("No hay libro abierto"));
#endif
}

// ---------------------------------------------------------------------------------------
// Reading

int Clibro_lectura::abre(const char* ruta)
{
    // All state is reset first, so a failed open leaves a reader with no sheets.
    m_ruta = a_utf8(ruta ? ruta : "");
    m_hojas.clear();
    m_partes.clear();
    m_compartidos.clear();
    m_celdas.clear();
    m_filas = m_columnas = 0;
    Cunzip z(m_ruta);
    if (!z.z)
        return no_es_libro(m_ruta);
    std::string libro, relaciones, compartidos;
    if (!lee_parte(z.z, "xl/workbook.xml", libro) ||
        !lee_parte(z.z, "xl/_rels/workbook.xml.rels", relaciones))
        return no_es_libro(m_ruta);
    pugi::xml_document dl, dr;
    if (!dl.load_buffer(libro.data(), libro.size()) ||
        !dr.load_buffer(relaciones.data(), relaciones.size()))
        return no_es_libro(m_ruta);
    // Maps each relation Id to its target, which is what links a sheet entry to its part.
    std::map<std::string, std::string> destinos;
    for (pugi::xml_node r : dr.document_element().children())
        if (es(r, "Relationship"))
            destinos[atributo(r, "Id").value()] = atributo(r, "Target").value();
    for (pugi::xml_node s : dl.document_element().children()) {
        if (!es(s, "sheets"))
            continue;
        for (pugi::xml_node h : s.children()) {
            if (!es(h, "sheet"))
                continue;
            const auto d = destinos.find(atributo(h, "id").value());
            if (d == destinos.end())
                continue;
            // Sheets whose relation is missing are skipped, and the two pushes keep m_hojas and
            // m_partes parallel, so elige's index selects both.
            m_hojas.push_back(de_utf8(atributo(h, "name").value()));
            m_partes.push_back(parte_de(d->second));
        }
    }
    if (m_hojas.empty())
        return no_es_libro(m_ruta);
    // Shared strings are optional (a workbook of numbers or inline strings has none).
    if (lee_parte(z.z, "xl/sharedStrings.xml", compartidos)) {
        pugi::xml_document dc;
        if (!dc.load_buffer(compartidos.data(), compartidos.size()))
            return no_es_libro(m_ruta);
        for (pugi::xml_node si : dc.document_element().children())
            if (es(si, "si")) {
                std::string t;
                textos(si, t);
                m_compartidos.push_back(de_utf8(t));
            }
    }
    return 0;
}

int Clibro_lectura::elige(int i)
{
    // The previous sheet is cleared even when the index fails. The archive is reopened on each
    // call, so the file must still be there after abre.
    m_celdas.clear();
    m_filas = m_columnas = 0;
    if (i < 0 || i >= static_cast<int>(m_partes.size()))
        return error_mensaje("%s (%d)", LEN("Hoja inexistente"), i);
    Cunzip z(m_ruta);
    std::string datos;
    if (!z.z || !lee_parte(z.z, m_partes[static_cast<size_t>(i)].c_str(), datos))
        return no_es_libro(m_ruta);
    pugi::xml_document d;
    if (!d.load_buffer(datos.data(), datos.size()))
        return no_es_libro(m_ruta);
    pugi::xml_node datos_hoja;
    // When several sheetData elements appear the last one is kept; when there is none the loop
    // below sees no children and the sheet loads empty with status 0.
    for (pugi::xml_node n : d.document_element().children())
        if (es(n, "sheetData"))
            datos_hoja = n;
    int32_t fila = -1;
    for (pugi::xml_node f : datos_hoja.children()) {
        if (!es(f, "row"))
            continue;
        const pugi::xml_attribute rf = atributo(f, "r");
        const long long nf = rf ? std::atoll(rf.value()) : 0;
        // A row without a usable "r" follows the previous row: after r="5", which is row 4, the
        // next unnumbered row becomes row 5.
        fila = nf >= 1 && nf <= FILAS_LIBRO ? static_cast<int32_t>(nf - 1) : fila + 1;
        if (fila >= FILAS_LIBRO)
            return no_es_libro(m_ruta);
        int32_t columna = -1;
        for (pugi::xml_node c : f.children()) {
            if (!es(c, "c"))
                continue;
            // By default a cell sits in the current row, one column after the previous cell; an
            // explicit reference overrides both, so cf may differ from fila.
            int32_t cf = fila, cc = columna + 1;
            if (const pugi::xml_attribute r = atributo(c, "r"); r && !referencia(r.value(), cf, cc))
                return no_es_libro(m_ruta);
            // referencia already limits its columns, but the default position columna + 1 can
            // reach the limit after a cell in the last column.
            if (cc >= COLUMNAS_LIBRO)
                return no_es_libro(m_ruta);
            columna = cc;
            const std::string tipo = atributo(c, "t").value();
            Ccelda_libro celda;
            pugi::xml_node v, is;
            for (pugi::xml_node h : c.children()) {
                if (es(h, "v"))
                    v = h;
                else if (es(h, "is"))
                    is = h;
            }
            if (tipo == "inlineStr") {
                std::string t;
                textos(is, t);
                celda.texto = de_utf8(t);
            } else if (!v) {
                continue; // a styled empty cell
            } else if (tipo == "s") {
                // Shared-string cells hold an index into the list that abre built; an index out of
                // range makes the whole sheet invalid.
                const long long k = std::atoll(v.text().get());
                if (k < 0 || k >= static_cast<long long>(m_compartidos.size()))
                    return no_es_libro(m_ruta);
                celda.texto = m_compartidos[static_cast<size_t>(k)];
            } else if (tipo == "str" || tipo == "e") {
                celda.texto = de_utf8(v.text().get());
            } else {
                char* fin = nullptr;
                const char* t = v.text().get();
                // Every other type, including booleans, is read as a number; the text keeps the
                // value as written, and text with no leading number invalidates the sheet.
                celda.valor = std::strtod(t, &fin);
                if (fin == t)
                    return no_es_libro(m_ruta);
                celda.numero = true;
                celda.texto = t;
            }
            // Cells whose text comes out empty are not stored, so celda reports them as missing.
            if (celda.texto.empty() && !celda.numero)
                continue;
            // The row goes in the high bits and the column in the low 16, which is enough since
            // columns are below 16384: row 11, column 1 gives key 720897. Repeated references
            // overwrite the earlier cell.
            m_celdas[(static_cast<uint64_t>(cf) << 16) | static_cast<uint64_t>(cc)] =
                std::move(celda);
            // m_filas and m_columnas grow to one past the largest row and column stored.
            if (cf + 1 > m_filas)
                m_filas = cf + 1;
            if (cc + 1 > m_columnas)
                m_columnas = cc + 1;
        }
    }
    return 0;
}

const Ccelda_libro* Clibro_lectura::celda(int32_t fila, int32_t columna) const
{
    // Returns null for empty or out-of-range cells; the pointer stays valid only until the next
    // elige or abre clears the map.
    if (fila < 0 || columna < 0 || columna >= COLUMNAS_LIBRO)
        return nullptr;
    const auto i =
        m_celdas.find((static_cast<uint64_t>(fila) << 16) | static_cast<uint64_t>(columna));
    return i == m_celdas.end() ? nullptr : &i->second;
}
