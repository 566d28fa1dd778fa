/*
 * Converts dBase tables between their binary files and a pipe-separated text form. Cdbf::lee loads
 * the .dbf into bytes and decodes header and descriptors into campos with each field's offset.
 * When the version's high bit is set, it also loads the .dbt memo file into memo; registro, valor
 * and texto_memo read straight from these buffers. de_texto gathers field lines, fixes the layout
 * at the first record line, packs records and memo blocks and assembles the header; graba writes
 * both buffers. The text has a DBF line, a C line per field and an R line per record.
 */
#include "framework/sys/dbf.h"

#include <cstdlib>
#include <cstring>

#include "framework/core/fecha.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"

namespace
{

constexpr unsigned char FIN_CABECERA = 0x0D;
constexpr unsigned char FIN_ARCHIVO = 0x1A;
constexpr int TAM_CABECERA = 32;
constexpr int TAM_DESCRIPTOR = 32;
constexpr int32_t MAXIMO_16 = 65535;

uint32_t lee16(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
}

uint32_t lee32(const unsigned char* p)
{
    return lee16(p) | lee16(p + 2) << 16;
}

void pon16(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void pon32(unsigned char* p, uint32_t v)
{
    pon16(p, v);
    pon16(p + 2, v >> 16);
}

// Numeric fields keep length and decimals as two one-byte values; other kinds take a two-byte
// length.
bool es_numerico(char tipo)
{
    return tipo == 'N' || tipo == 'F';
}

/// Bytes up to a zero byte, without blanks and control characters at both ends.
std::string recortado(const char* p, std::size_t n)
{
    const void* cero = std::memchr(p, 0, n);
    if (cero)
        n = static_cast<std::size_t>(static_cast<const char*>(cero) - p);
    std::size_t i = 0;
    while (i < n && static_cast<unsigned char>(p[i]) <= ' ')
        ++i;
    while (n > i && static_cast<unsigned char>(p[n - 1]) <= ' ')
        --n;
    return std::string(p + i, n - i);
}

std::string recortado(const std::string& s)
{
    return recortado(s.data(), s.size());
}

/// Line breaks inside a value become the two characters "\n" of the text form.
std::string escapa_saltos(const std::string& s)
{
    // A CR LF pair, a lone CR and a lone LF each become the two characters \n, keeping a record on
    // one text line; desescapa_saltos turns each back into CR LF.
    std::string r;
    r.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' || s[i] == '\n') {
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
            r += "\\n";
        } else {
            r += s[i];
        }
    }
    return r;
}

std::string desescapa_saltos(const std::string& s)
{
    std::string r;
    r.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            r += "\r\n";
            ++i;
        } else {
            r += s[i];
        }
    }
    return r;
}

std::vector<std::string> divide(const std::string& linea)
{
    // Splits at each "|", and a trailing "|" adds no empty part. Example: "R0001|a||b|" gives
    // R0001, a, "", b; an empty line gives no parts.
    std::vector<std::string> r;
    std::size_t i = 0;
    while (i <= linea.size()) {
        std::size_t j = linea.find('|', i);
        if (j == std::string::npos) {
            if (i < linea.size())
                r.push_back(linea.substr(i));
            break;
        }
        r.push_back(linea.substr(i, j - i));
        i = j + 1;
    }
    return r;
}

int corrupto(const char* archivo)
{
    return error_mensaje("%s (%s)", LEN("Archivo DBF corrupto"), archivo ? archivo : "");
}

const char* ruta_memo(const char* archivo)
{
    // The memo file's path from camino_absoluto with the extension "dbt"; a null result is treated
    // as a corrupt table.
    return camino_absoluto(nullptr, archivo, "dbt");
}

} // namespace

void Cdbf::vacia()
{
    version = 0;
    fecha = 0;
    numero_campos = numero_registros = 0;
    longitud_registro = longitud_cabecera = 0;
    tamano_bloque = 0;
    bytes.libera();
    memo.libera();
    campos.clear();
}

int Cdbf::lee(const char* archivo)
{
    vacia();
    Clis datos(1);
    if (const int e = arclee(archivo, datos))
        return e;
    const int64_t tam = datos.numero();
    // Header layout: byte 0 is the version; bytes 1 to 3 hold year since 1900, month and day; 4 to
    // 7 the record count; 8 and 9 the header length; 10 and 11 the record length.
    if (tam < TAM_CABECERA)
        return corrupto(archivo);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(datos.datos());
    const uint32_t registros = lee32(b + 4);
    const int32_t cabecera = static_cast<int32_t>(lee16(b + 8));
    const int32_t largo = static_cast<int32_t>(lee16(b + 10));
    // The header must hold its 32 bytes plus the end byte and fit in the file; a record needs at
    // least its deletion flag byte.
    if (cabecera < TAM_CABECERA + 1 || cabecera > tam || largo < 1)
        return corrupto(archivo);

    // Descriptors up to the header's end, or to the 0x0D that ends them.
    std::vector<Ccampodbf> leidos;
    std::vector<int32_t> largos8;
    int32_t suma8 = 0, suma16 = 0;
    // Example: a header length of 97 leaves room for (97 - 33) / 32 = 2 descriptors.
    const int n = (cabecera - TAM_CABECERA - 1) / TAM_DESCRIPTOR;
    for (int i = 0; i < n; ++i) {
        const unsigned char* d = b + TAM_CABECERA + TAM_DESCRIPTOR * i;
        if (d[0] == FIN_CABECERA)
            break;
        Ccampodbf c{};
        std::memcpy(c.nombre, d, 10);
        c.nombre[10] = 0;
        c.tipo = static_cast<char>(d[11]);
        // Character fields past 255 bytes keep their length in bytes 16 and 17.
        c.longitud = es_numerico(c.tipo) ? d[16] : static_cast<int32_t>(lee16(d + 16));
        c.decimales = es_numerico(c.tipo) ? d[17] : 0;
        largos8.push_back(d[16]);
        suma8 += d[16];
        suma16 += c.longitud;
        leidos.push_back(c);
    }
    // Writers that keep the decimals byte in a text field's descriptor mean a byte length.
    const bool de_16 = suma16 != suma8 && suma16 + 1 <= largo;
    // Example for de_16: a 10-byte character field whose descriptor holds 2 decimals sums to 10 as
    // one byte but 522 as two. 523 does not fit a record of 11, so the one-byte lengths stand. A
    // 300-byte field (bytes 44 and 1) fits a record of 301 and keeps 300.
    int32_t desplazamiento = 0;
    for (std::size_t i = 0; i < leidos.size(); ++i) {
        if (!de_16)
            leidos[i].longitud = largos8[i];
        leidos[i].desplazamiento = desplazamiento;
        desplazamiento += leidos[i].longitud;
    }
    if (desplazamiento + 1 > largo)
        return corrupto(archivo);

    version = b[0];
    fecha = (b[1] + 1900) * 10000 + b[2] * 100 + b[3];
    longitud_cabecera = cabecera;
    longitud_registro = largo;
    numero_campos = static_cast<int32_t>(leidos.size());
    // Only whole records that the file holds are counted.
    const int64_t caben = (tam - cabecera) / largo;
    // Example: a file of 1000 bytes with a 97-byte header and 50-byte records holds 18 whole
    // records, so a header count of 20 reads as 18.
    numero_registros = static_cast<int32_t>(registros < caben ? registros : caben);
    campos = std::move(leidos);
    bytes.traspasa(datos);

    if (version & 0x80) {
        const char* ruta = ruta_memo(archivo);
        if (!ruta)
            return corrupto(archivo);
        // A missing or unreadable memo file fails the read after the table's fields are already
        // set.
        if (const int e = arclee(ruta, memo))
            return e;
        tamano_bloque = DBF_BLOQUE_MEMO;
        // dBase IV keeps the block size at byte 20; dBase III leaves it 0 for 512.
        if (memo.numero() > DBF_BLOQUE_MEMO) {
            // The block size is read only when the memo file is longer than one default block;
            // values under 8 keep the default.
            const int32_t v = static_cast<int32_t>(
                lee16(reinterpret_cast<const unsigned char*>(memo.datos()) + 20));
            if (v >= 8)
                tamano_bloque = v;
        }
    }
    return 0;
}

const unsigned char* Cdbf::registro(int r) const
{
    // A record starts with its deletion flag ("*" when deleted), and its fields follow at 1 +
    // their offset. Records past the count or past the buffer give null.
    if (r < 0 || r >= numero_registros)
        return nullptr;
    const int64_t inicio = longitud_cabecera + static_cast<int64_t>(r) * longitud_registro;
    if (inicio + longitud_registro > bytes.numero())
        return nullptr;
    return reinterpret_cast<const unsigned char*>(bytes.datos()) + inicio;
}

bool Cdbf::borrado(int r) const
{
    const unsigned char* p = registro(r);
    return p && *p == '*';
}

std::string Cdbf::texto_memo(int32_t bloque) const
{
    // Block 0 holds the memo header (de_texto starts numbering at 1), so 0 and negative block
    // numbers read as empty.
    if (bloque <= 0 || tamano_bloque <= 0)
        return {};
    const int64_t inicio = static_cast<int64_t>(bloque) * tamano_bloque;
    const int64_t fin = memo.numero();
    if (inicio >= fin)
        return {};
    const unsigned char* p = reinterpret_cast<const unsigned char*>(memo.datos()) + inicio;
    int64_t n = fin - inicio;
    // dBase IV blocks start with FF FF 08 00 and the length with these 8 bytes; dBase III
    // memos start at the block and end with 0x1A.
    if (n >= 8 && p[0] == 0xFF && p[1] == 0xFF && p[2] == 0x08 && p[3] == 0x00) {
        // The stored length counts the 8 header bytes. A negative one, or one not shorter than the
        // rest of the file, keeps the rest of the file.
        const int64_t largo = static_cast<int64_t>(lee32(p + 4)) - 8;
        p += 8;
        n -= 8;
        if (largo >= 0 && largo < n)
            n = largo;
    } else if (const void* fin_memo = std::memchr(p, FIN_ARCHIVO, static_cast<std::size_t>(n))) {
        n = static_cast<const unsigned char*>(fin_memo) - p;
    }
    const char* t = reinterpret_cast<const char*>(p);
    const void* cero = std::memchr(t, 0, static_cast<std::size_t>(n));
    if (cero)
        n = static_cast<const char*>(cero) - t;
    return std::string(t, static_cast<std::size_t>(n));
}

std::string Cdbf::valor(int r, int c) const
{
    if (c < 0 || c >= numero_campos)
        return {};
    const unsigned char* p = registro(r);
    if (!p)
        return {};
    // For a memo field the trimmed digits are the block number; blanks or zeros give block 0 and
    // an empty text.
    const Ccampodbf& f = campos[static_cast<std::size_t>(c)];
    std::string v = recortado(reinterpret_cast<const char*>(p) + 1 + f.desplazamiento,
                              static_cast<std::size_t>(f.longitud));
    // A memo field holds a block number, never text: without a memo file it has none.
    if (f.tipo == 'M')
        return texto_memo(static_cast<int32_t>(std::atol(v.c_str())));
    return v;
}

int Cdbf::a_texto(Clis& texto) const
{
    std::string t = formatea("DBF|%u|%d|%d|%d|%d|%d|%d|\r\n", static_cast<unsigned>(version), fecha,
                             longitud_cabecera, longitud_registro, numero_registros, numero_campos,
                             tamano_bloque);
    for (int i = 0; i < numero_campos; ++i) {
        const Ccampodbf& f = campos[static_cast<std::size_t>(i)];
        t += formatea("C%02d|%c|%d|%d|%s|\r\n", i, f.tipo, f.longitud, f.decimales, f.nombre);
    }
    for (int r = 0; r < numero_registros; ++r) {
        // Deleted records are left out, but the others keep their record index in Rnnnn, so the
        // numbers may have gaps.
        if (borrado(r))
            continue;
        t += formatea("R%04d|", r);
        for (int c = 0; c < numero_campos; ++c) {
            t += escapa_saltos(valor(r, c));
            t += '|';
        }
        t += "\r\n";
    }
    return texto.escribe(t.data(), static_cast<int>(t.size()), -1);
}

int Cdbf::de_texto(const char* texto)
{
    // Defaults: a table without memo, dated by fecha_trabajo, whose date a D line replaces. Memo
    // blocks are counted from 1, as block 0 holds the memo header.
    vacia();
    version = DBF_SIN_MEMO;
    fecha = fecha_trabajo();
    bool fijado = false;
    bool hay_memo = false;
    int32_t bloque = 1;
    std::string registros;
    std::string memos;

    // Sets the layout once, from the fields read so far; later C lines are ignored. Example:
    // fields C 10, N 8.2 and M get offsets 0, 10 and 18, with the memo field forced to 10 digits.
    // The record length is 29 with the flag byte, and the header length 3 * 32 + 33 = 129.
    auto fija = [&]() -> int {
        fijado = true;
        numero_campos = static_cast<int32_t>(campos.size());
        int32_t desplazamiento = 0;
        for (Ccampodbf& f : campos) {
            if (f.tipo == 'M') {
                f.longitud = 10;
                hay_memo = true;
            }
            // The file keeps decimals for numbers only (other kinds take two length bytes).
            if (!es_numerico(f.tipo))
                f.decimales = 0;
            f.desplazamiento = desplazamiento;
            desplazamiento += f.longitud;
        }
        longitud_cabecera = TAM_DESCRIPTOR * numero_campos + TAM_CABECERA + 1;
        longitud_registro = desplazamiento + 1;
        if (longitud_registro > MAXIMO_16 || longitud_cabecera > MAXIMO_16)
            return error_mensaje("%s (%d)", LEN("Registro DBF demasiado largo"), longitud_registro);
        if (hay_memo) {
            tamano_bloque = DBF_BLOQUE_MEMO;
            memos.assign(DBF_BLOQUE_MEMO, '\0');
        }
        return 0;
    };

    auto agrega_registro = [&](const std::vector<std::string>& partes) {
        std::string r(static_cast<std::size_t>(longitud_registro), ' ');
        for (std::size_t i = 0; i < campos.size(); ++i) {
            const Ccampodbf& f = campos[i];
            const std::size_t largo = static_cast<std::size_t>(f.longitud);
            // partes[0] is the Rnnnn tag, so field i takes part i + 1; a missing part leaves the
            // field blank, and an empty memo gets zeros, read back as block 0.
            std::string v = i + 1 < partes.size() ? recortado(partes[i + 1]) : std::string();
            if (f.tipo == 'M') {
                if (v.empty()) {
                    v.assign(largo, '0');
                } else {
                    const std::string m = desescapa_saltos(v);
                    unsigned char cabeza[8] = {0xFF, 0xFF, 0x08, 0x00};
                    // Each memo entry is FF FF 08 00, then its length counting these 8 bytes, then
                    // the text and a zero byte.
                    pon32(cabeza + 4, static_cast<uint32_t>(m.size() + 8));
                    memos.append(reinterpret_cast<const char*>(cabeza), 8);
                    memos += m;
                    memos += '\0';
                    // The field gets the first block's number padded with zeros, so block 1 in a
                    // 10-digit field is 0000000001. Example with 512-byte blocks: a 600-byte text
                    // needs 608 bytes, and 608 / 512 + 1 = 2 blocks. The entry covers blocks 1 and
                    // 2, the next free block is 3, and the buffer grows to 1536 bytes.
                    v = formatea("%0*d", f.longitud, bloque);
                    bloque += static_cast<int32_t>((m.size() + 8) / DBF_BLOQUE_MEMO) + 1;
                    memos.resize(static_cast<std::size_t>(bloque) * DBF_BLOQUE_MEMO, '\0');
                }
            }
            // Longer values are cut to the field length. Numbers ("N") are right-aligned by the
            // blanks placed before them, everything else left-aligned: "3.5" in an N field of 8
            // gives five blanks then 3.5.
            if (v.size() > largo)
                v.resize(largo);
            const std::size_t relleno = largo - v.size();
            const std::size_t en =
                1 + static_cast<std::size_t>(f.desplazamiento) + (f.tipo == 'N' ? relleno : 0);
            r.replace(en, v.size(), v);
        }
        registros += r;
        ++numero_registros;
    };

    const char* p = texto ? texto : "";
    while (*p) {
        const char* fin = std::strchr(p, '\n');
        const std::size_t n = fin ? static_cast<std::size_t>(fin - p) : std::strlen(p);
        const std::string linea = recortado(p, n);
        p += n + (fin ? 1 : 0);
        if (linea.empty())
            continue;
        const std::vector<std::string> partes = divide(linea);
        if (linea[0] == 'D') {
            auto campo = [&](std::size_t i) {
                return i < partes.size() ? static_cast<int32_t>(std::atol(partes[i].c_str())) : 0;
            };
            // Only the date is taken: the version, lengths and counts follow from the fields
            // and records (taking them, a header line after the records made the header
            // length 0 and the header was written before its buffer).
            fecha = campo(2);
        } else if (linea[0] == 'C' && !fijado) {
            // The zeroed descriptor keeps the name zero-ended after strncpy copies up to 10 bytes;
            // a missing kind becomes "C".
            Ccampodbf f{};
            f.tipo = partes.size() > 1 && !partes[1].empty() ? partes[1][0] : 'C';
            f.longitud = partes.size() > 2 ? static_cast<int32_t>(std::atol(partes[2].c_str())) : 0;
            f.decimales =
                partes.size() > 3 ? static_cast<int32_t>(std::atol(partes[3].c_str())) : 0;
            if (partes.size() > 4)
                std::strncpy(f.nombre, partes[4].c_str(), 10);
            const int32_t maximo = es_numerico(f.tipo) ? 255 : MAXIMO_16;
            // A name that starts with the header's end byte would end the field list there.
            if (f.longitud < 0 || f.longitud > maximo || f.decimales < 0 || f.decimales > 255 ||
                static_cast<unsigned char>(f.nombre[0]) == FIN_CABECERA)
                return error_mensaje("%s (%s)", LEN("Campo DBF incorrecto"), linea.c_str());
            campos.push_back(f);
        } else if (linea[0] == 'R') {
            if (!fijado) {
                numero_registros = 0;
                if (const int e = fija())
                    return e;
            }
            agrega_registro(partes);
        }
    }
    if (!fijado) {
        // Without record lines the table gets its fields and no records; without fields the object
        // stays empty and graba writes nothing.
        if (campos.empty()) {
            vacia();
            return 0; // nothing to write
        }
        numero_registros = 0;
        if (const int e = fija())
            return e;
    }

    // The memo file is kept only when some text went past the reserved header block; otherwise the
    // table is written as one without memo.
    const bool con_memos = memos.size() > static_cast<std::size_t>(DBF_BLOQUE_MEMO);
    version = con_memos ? DBF_CON_MEMO : DBF_SIN_MEMO;
    if (!con_memos) {
        memos.clear();
        tamano_bloque = hay_memo ? DBF_BLOQUE_MEMO : 0;
    }
    std::string b(static_cast<std::size_t>(longitud_cabecera), '\0');
    unsigned char* h = reinterpret_cast<unsigned char*>(b.data());
    h[0] = version;
    h[1] = static_cast<unsigned char>((ano_de(fecha) - 1900) & 0xFF);
    h[2] = static_cast<unsigned char>(mes_de(fecha));
    h[3] = static_cast<unsigned char>(dia_de(fecha));
    pon32(h + 4, static_cast<uint32_t>(numero_registros));
    pon16(h + 8, static_cast<uint32_t>(longitud_cabecera));
    pon16(h + 10, static_cast<uint32_t>(longitud_registro));
    for (int i = 0; i < numero_campos; ++i) {
        const Ccampodbf& f = campos[static_cast<std::size_t>(i)];
        unsigned char* d = h + TAM_CABECERA + TAM_DESCRIPTOR * i;
        std::memcpy(d, f.nombre, std::strlen(f.nombre));
        d[11] = static_cast<unsigned char>(f.tipo);
        if (es_numerico(f.tipo)) {
            d[16] = static_cast<unsigned char>(f.longitud);
            d[17] = static_cast<unsigned char>(f.decimales);
        } else {
            pon16(d + 16, static_cast<uint32_t>(f.longitud));
        }
    }
    // The header's last byte ends the descriptors; the records and the end-of-file byte 0x1A
    // follow.
    h[longitud_cabecera - 1] = FIN_CABECERA;
    b += registros;
    b += static_cast<char>(FIN_ARCHIVO);
    if (bytes.escribe(b.data(), static_cast<int>(b.size()), -2))
        return -1; // memory, recorded by the list
    if (con_memos) {
        unsigned char* m = reinterpret_cast<unsigned char*>(memos.data());
        // The memo header holds the next free block at bytes 0 to 3 and the block size at byte 20,
        // where lee reads it back.
        pon32(m, static_cast<uint32_t>(bloque));
        pon16(m + 20, DBF_BLOQUE_MEMO);
        if (memo.escribe(memos.data(), static_cast<int>(memos.size()), -2))
            return -1; // memory, recorded by the list
    }
    return 0;
}

int Cdbf::graba(const char* archivo) const
{
    // Empty buffers are skipped, so an empty table writes no file and returns 0. A memo file is
    // written only when memo bytes were loaded or built.
    if (bytes.numero() > 0)
        if (const int e = arcgraba(archivo, bytes))
            return e;
    if (memo.numero() > 0) {
        const char* ruta = ruta_memo(archivo);
        if (!ruta)
            return corrupto(archivo);
        if (const int e = arcgraba(ruta, memo))
            return e;
    }
    return 0;
}

int dbf_a_texto(const char* archivo, Clis& texto)
{
    Cdbf d;
    if (const int e = d.lee(archivo))
        return e;
    return d.a_texto(texto);
}

int texto_a_dbf(const char* texto, const char* archivo)
{
    Cdbf d;
    if (const int e = d.de_texto(texto))
        return e;
    return d.graba(archivo);
}
