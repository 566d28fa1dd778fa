/*
 * Loads, edits and writes semicolon-separated tables, and wraps the desktop clipboard. Ccsv::lee
 * parses a whole file into Ccsvfila rows of text fields, and the first field's leading number
 * becomes m_primera, the count of header rows. fila, busca, inserta_fila and elimina_fila count
 * data rows from there. Row changes set m_modificado, so cierra (also run by the destructor)
 * rewrites the file through graba, which quotes fields with campo_csv. Cbandeja opens the
 * clipboard on its first read or write and closes it when destroyed.
 */
#include "framework/sys/csv.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/sys/Archivo.h"

namespace
{

bool necesita_comillas(const char* t)
{
    // A quote, CR, semicolon or line feed needs quotes; a null text needs none.
    return t && std::strpbrk(t, "\"\r;\n") != nullptr;
}

} // namespace

// A negative index reads "" and sets nothing. When setting past the end, pon_numero first grows
// the row to i + 1 fields; if it returns nonzero the text is not set and "" comes back.
const char* Ccsvfila::texto(int i, const char* nuevo)
{
    if (i < 0)
        return "";
    if (nuevo) {
        if (m_campos.numero() <= i && m_campos.pon_numero(i + 1))
            return "";
        m_campos.elemento(i).asigna(nuevo);
    }
    if (i >= m_campos.numero())
        return m_defecto.texto();
    return m_campos.elemento(i).texto();
}

int32_t Ccsvfila::entero(int i, const int32_t* nuevo)
{
    if (nuevo)
        texto(i, formatea("%d", *nuevo));
    return static_cast<int32_t>(std::atol(texto(i)));
}

double Ccsvfila::doble(int i, const double* nuevo)
{
    if (nuevo)
        texto(i, real_texto_miles(*nuevo, -1));
    return texto_a_real(texto(i));
}

// A null text gives "". Example: x"y;z becomes "x""y;z" wrapped in quotes; a CR is dropped, and a
// line feed stays inside the quotes.
const char* campo_csv(const char* texto)
{
    if (!necesita_comillas(texto))
        return texto ? texto : "";
    std::string r = "\"";
    for (const char* p = texto; *p; ++p) {
        if (*p == '\r')
            continue;
        if (*p == '"')
            r += '"';
        r += *p;
    }
    r += '"';
    return texto_temporal(r.c_str());
}

int graba_linea_csv(const char* nombre, const Clistex& campos)
{
    std::string linea;
    for (int i = 0; i < campos.numero(); ++i) {
        if (i)
            linea += ';';
        linea += campo_csv(campos.texto(i));
    }
    linea += "\r\n";
    Archivo a;
    if (int e = a.abre_agrega(nombre))
        return e;
    // Written whole: a formatted line would be cut at 4095 characters.
    if (int e = a.graba(linea.data(), static_cast<int64_t>(linea.size())))
        return e;
    return a.cierra() != 0 ? -1 : 0;
}

Ccsv::Ccsv() = default;
Ccsv::~Ccsv()
{
    (void)cierra();
}

// One pass over the bytes: dentro tracks quotes, campo gathers the field, and hay_campo notes
// content or a quote. Quotes may open and close anywhere, so ab"c;d"e is the one field abc;de.
// Outside quotes a CR is dropped, and an empty line gives a row with one empty field.
int Ccsv::lee(const char* nombre)
{
    Clis datos(1);
    if (int e = arclee(nombre, datos))
        return e;
    // Rows are dropped only after a successful read; a failed read leaves the table as it was.
    m_filas.clear();
    const char* t = datos.texto();
    const int n = datos.numero();
    bool dentro = false;
    std::string campo;
    Ccsvfila* fila = nullptr;
    bool hay_campo = false;
    auto cierra_campo = [&] {
        if (!fila) {
            m_filas.push_back(std::make_unique<Ccsvfila>());
            fila = m_filas.back().get();
        }
        fila->texto(fila->numero(), campo.c_str());
        campo.clear();
        hay_campo = false;
    };
    for (int i = 0; i < n; ++i) {
        const char c = t[i];
        // A doubled quote is a quote inside a quoted field; elsewhere it is an empty quoted
        // field (a field holding one quote is written as four quotes).
        if (dentro && c == '"' && i + 1 < n && t[i + 1] == '"') {
            campo += '"';
            hay_campo = true;
            ++i;
        } else if (c == '"') {
            dentro = !dentro;
            hay_campo = true;
        } else if (!dentro && c == ';') {
            cierra_campo();
        } else if (!dentro && c == '\r') {
        } else if (!dentro && c == '\n') {
            cierra_campo();
            fila = nullptr;
        } else {
            campo += c;
            hay_campo = true;
        }
    }
    // A last line without a line feed is kept (it used to be lost, and the table then
    // rewritten without it).
    if (hay_campo || fila)
        cierra_campo();
    // The header count is the first field's leading number as read (quoted too); a negative
    // one counts as none.
    m_primera = 0;
    if (!m_filas.empty()) {
        // Example: a first field "2" gives two header rows, while "-3" and "abc" give none. The
        // count is not checked against the rows read.
        const long long v = std::strtoll(m_filas[0]->texto(0), nullptr, 10);
        m_primera = static_cast<int>(std::clamp<long long>(v, 0, INT32_MAX));
    }
    m_nombre.asigna(nombre);
    m_modificado = false;
    return 0;
}

// The name is taken before writing, so it stays even when the write fails; the modified mark
// clears only on success.
int Ccsv::graba(const char* nombre)
{
    if (nombre && *nombre)
        m_nombre.asigna(nombre);
    std::string texto;
    for (const auto& f : m_filas) {
        for (int i = 0; i < f->numero(); ++i) {
            if (i)
                texto += ';';
            texto += campo_csv(f->texto(i));
        }
        texto += "\r\n";
    }
    if (int e = arcgraba_bytes(m_nombre.texto(), texto.data(), static_cast<int64_t>(texto.size())))
        return e;
    m_modificado = false;
    return 0;
}

int Ccsv::cierra()
{
    int r = 0;
    if (m_modificado)
        r = graba();
    m_filas.clear();
    m_nombre.libera();
    m_primera = 0;
    m_modificado = false;
    return r;
}

Ccsvfila* Ccsv::fila(int n)
{
    const int total = numero();
    if (total == 0)
        return nullptr;
    // Example with 5 rows and 2 header rows: n = 1 gives row 3, n = 4 wraps to row 1 (a header
    // row), and n = -3 gives -1, corrected to row 4.
    int64_t i = (static_cast<int64_t>(m_primera) + n) % total;
    if (i < 0)
        i += total;
    return m_filas[static_cast<size_t>(i)].get();
}

int Ccsv::busca(const char* texto)
{
    const Cadena buscada(texto ? texto : "");
    // Each data row's second field is compared with Cadena::compara; a result r is the row fila(r
    // - 1).
    for (int i = m_primera; i < numero(); ++i) {
        const Cadena campo(m_filas[static_cast<size_t>(i)]->texto(1));
        if (campo.compara(buscada) == 0)
            return i - m_primera + 1;
    }
    return 0;
}

Ccsvfila* Ccsv::nueva_fila()
{
    m_filas.push_back(std::make_unique<Ccsvfila>());
    m_modificado = true;
    return m_filas.back().get();
}

Ccsvfila* Ccsv::inserta_fila(int n)
{
    // n equal to the count of data rows appends; with more header rows than rows, every n is
    // refused.
    if (n < 0 || m_primera + n > numero())
        return nullptr;
    auto i = m_filas.insert(m_filas.begin() + m_primera + n, std::make_unique<Ccsvfila>());
    m_modificado = true;
    return i->get();
}

int Ccsv::elimina_fila(int n)
{
    if (n < 0 || m_primera + n >= numero())
        return -1;
    m_filas.erase(m_filas.begin() + m_primera + n);
    m_modificado = true;
    return 0;
}

Cbandeja::~Cbandeja()
{
    if (m_abierta)
        persona().bandeja_cierra();
}

int Cbandeja::abre(void* propietario)
{
    if (m_abierta)
        return 0;
    if (persona().bandeja_abre(propietario) != 0)
        return error_mensaje("%s", LEN("Al abrir bandeja"));
    m_abierta = true;
    return 0;
}

int Cbandeja::lee(Clis& bytes, uint32_t formato)
{
    // The list is emptied first, so on any failure it stays empty; availability is checked before
    // opening.
    bytes.numero(0);
    if (!persona().bandeja_disponible(formato))
        return error_mensaje("%s", LEN("No hay información en la bandeja"));
    if (int e = abre())
        return e;
    if (persona().bandeja_lee(formato, bytes) != 0)
        return error_mensaje("%s", LEN("Al leer bandeja"));
    return 0;
}

int Cbandeja::graba(const Clis& bytes, uint32_t formato)
{
    if (int e = abre())
        return e;
    if (persona().bandeja_graba(formato, bytes) != 0)
        return error_mensaje("%s", LEN("Al grabar bandeja"));
    return 0;
}

int bandeja_lee(Clis& bytes, uint32_t formato)
{
    Cbandeja b;
    return b.lee(bytes, formato);
}

int bandeja_graba(const Clis& bytes, uint32_t formato)
{
    Cbandeja b;
    return b.graba(bytes, formato);
}
