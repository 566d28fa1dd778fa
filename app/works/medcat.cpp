/*
 * Stores the measurement catalogue and the line headers as files of fixed-size records in the
 * user's private folder. Each record is kept as its raw bytes and decoded field by field only when
 * asked. Reading and writing for both lists go through two templates that copy whole records to
 * and from one byte buffer, so a record passes through unchanged unless a setter rewrites one of
 * its fields. Header lines ('C') hold their five headings in one text joined by middle dots; the
 * helpers split, rewrite and join that text, and inserta_cabecera turns a header record into such
 * a line plus an optional 'E' line.
 */
#include "app/works/medcat.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "framework/core/busca.h"
#include "framework/core/colacion.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/programa.h"

namespace
{

// Width of the code field. The double takes bytes 16 to 23, which fill the 24-byte record.
constexpr int MEDCAT_CAMPO_CODIGO = 16;
constexpr char PUNTO_MEDIO_MC = static_cast<char>(0xB7);

struct Ccampo_bytes {
    int desde, largo;
};
// Offsets and sizes of the header record's fields, in Ccampo_medcab order.
constexpr Ccampo_bytes CAMPOS_MEDCAB[] = {{0, 64},   {64, 32},  {96, 32},
                                          {128, 32}, {160, 32}, {192, 64}};

// Stops at the first zero byte, or after `largo` bytes when the field has none.
std::string texto_campo_mc(const char* p, int largo)
{
    return std::string(p, strnlen(p, static_cast<size_t>(largo)));
}

// The whole field is zeroed and at most largo − 1 bytes are copied, so the last byte is always
// zero. A 40-character text in a 32-byte field keeps 31.
void pon_campo_mc(char* p, int largo, const std::string& t)
{
    std::memset(p, 0, static_cast<size_t>(largo));
    std::memcpy(p, t.data(), std::min(t.size(), static_cast<size_t>(largo - 1)));
}

std::string recorta_mc(const std::string& t)
{
    // Blank means space, tab, CR or LF; an all-blank text gives "".
    const size_t a = t.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    return t.substr(a, t.find_last_not_of(" \t\r\n") - a + 1);
}

std::string camino_lista_mc(const char* nombre)
{
    // A '/' is added only when the folder is non-empty and lacks one, so an empty folder gives the
    // bare file name.
    std::string c = carpeta_privada();
    if (!c.empty() && c.back() != '/')
        c += '/';
    return c + nombre;
}

template <class Registro> int lee_lista_mc(const char* nombre, std::vector<Registro>& lista)
{
    const std::string camino = camino_lista_mc(nombre);
    // The records are built in r and moved into `lista` only at the end, so a failed read leaves
    // the caller's list as it was.
    std::vector<Registro> r;
    bool existe;
    {
        Csilencio s;
        existe = arctipo(camino.c_str()) == ARCTIPO_ARCHIVO;
    }
    if (existe) {
        Clis b(1);
        if (arclee_nombre(camino.c_str(), b) != 0)
            return -1;
        const size_t tam = sizeof(Registro::bytes);
        // A trailing partial record is ignored: a 50-byte catalogue file gives two 24-byte
        // records.
        const size_t n = static_cast<size_t>(b.numero()) / tam;
        r.resize(n);
        for (size_t i = 0; i < n; ++i)
            std::memcpy(r[i].bytes.data(), b.datos() + i * tam, tam);
    }
    lista = std::move(r);
    return 0;
}

template <class Registro> int graba_lista_mc(const char* nombre, const std::vector<Registro>& l)
{
    // The data folder may not exist yet on a new account.
    if (dircrea(carpeta_privada(), true) != 0)
        return -1;
    // All records are joined into one buffer and written in a single call; an empty list gives
    // zero bytes to write.
    std::string datos;
    for (const Registro& x : l)
        datos.append(x.bytes.data(), x.bytes.size());
    return arcgraba_bytes(camino_lista_mc(nombre).c_str(), datos.data(),
                          static_cast<int64_t>(datos.size()));
}

// The five headings of a 'C' line split at the middle dots; false with fewer than five.
bool parte_cabecera_mc(const std::string& t, std::string partes[5])
{
    size_t desde = 0;
    // Four dots are needed; the fifth part takes everything after the fourth dot, further dots
    // included. For example, "Muro·m·2·0,3·" gives "Muro", "m", "2", "0,3" and "".
    for (int i = 0; i < 4; ++i) {
        const size_t p = t.find(PUNTO_MEDIO_MC, desde);
        if (p == std::string::npos)
            return false;
        partes[i] = t.substr(desde, p - desde);
        desde = p + 1;
    }
    partes[4] = t.substr(desde);
    return true;
}

std::string une_cabecera_mc(const std::string partes[5])
{
    // Always five parts, so empty headings still give four dots: five empty parts join to "····".
    std::string r = partes[0];
    for (int i = 1; i < 5; ++i)
        r += PUNTO_MEDIO_MC + partes[i];
    return r;
}

} // namespace

std::string Centrada_medcat::codigo() const
{
    return texto_campo_mc(bytes.data(), MEDCAT_CAMPO_CODIGO);
}

double Centrada_medcat::valor() const
{
    uint64_t u = 0;
    // Byte 23 is the most significant, so the value is read as little-endian whatever the host's
    // byte order.
    for (int i = 7; i >= 0; --i)
        u = (u << 8) | static_cast<unsigned char>(bytes[static_cast<size_t>(16 + i)]);
    return std::bit_cast<double>(u);
}

void Centrada_medcat::pon_codigo(const std::string& texto)
{
    std::string c;
    // Spaces and tabs are removed anywhere, not only at the ends: " AB 12 " becomes "AB12". The
    // 14-character cut leaves at least two zero bytes in the 16-byte field.
    for (char ch : texto)
        if (ch != ' ' && ch != '\t')
            c += ch;
    if (c.size() > MEDCAT_CODIGO)
        c.resize(MEDCAT_CODIGO);
    pon_campo_mc(bytes.data(), MEDCAT_CAMPO_CODIGO, c);
}

void Centrada_medcat::pon_valor(double x)
{
    // Low byte first into bytes 16 to 23, matching valor().
    uint64_t u = std::bit_cast<uint64_t>(x);
    for (int i = 0; i < 8; ++i, u >>= 8)
        bytes[static_cast<size_t>(16 + i)] = static_cast<char>(u & 0xFF);
}

std::string Ccabecera_med::texto(Ccampo_medcab campo) const
{
    // The enum's value indexes CAMPOS_MEDCAB, so the two must stay in the same order.
    const Ccampo_bytes& c = CAMPOS_MEDCAB[static_cast<int>(campo)];
    return texto_campo_mc(bytes.data() + c.desde, c.largo);
}

void Ccabecera_med::pon_texto(Ccampo_medcab campo, const std::string& texto)
{
    const Ccampo_bytes& c = CAMPOS_MEDCAB[static_cast<int>(campo)];
    pon_campo_mc(bytes.data() + c.desde, c.largo, recorta_mc(texto));
}

std::string camino_medcat()
{
    return camino_lista_mc("medcat.dat");
}

std::string camino_medcab()
{
    return camino_lista_mc("medcab.dat");
}

int lee_medcat(std::vector<Centrada_medcat>& lista)
{
    return lee_lista_mc("medcat.dat", lista);
}

int lee_medcab(std::vector<Ccabecera_med>& lista)
{
    return lee_lista_mc("medcab.dat", lista);
}

int graba_medcat(const std::vector<Centrada_medcat>& lista)
{
    // The caller's list is not changed. The stable sort keeps entries with equal codes in their
    // previous order.
    std::vector<Centrada_medcat> l;
    for (const Centrada_medcat& e : lista)
        if (!e.codigo().empty())
            l.push_back(e);
    std::stable_sort(l.begin(), l.end(), [](const Centrada_medcat& a, const Centrada_medcat& b) {
        return compara_texto(a.codigo().c_str(), b.codigo().c_str(), 0) < 0;
    });
    return graba_lista_mc("medcat.dat", l);
}

int graba_medcab(const std::vector<Ccabecera_med>& lista)
{
    return graba_lista_mc("medcab.dat", lista);
}

std::vector<Centrada_medcat> coincidencias_medcat(const std::vector<Centrada_medcat>& lista,
                                                  const std::string& texto)
{
    std::vector<Centrada_medcat> r;
    // An empty search text gives no entries rather than all of them.
    if (texto.empty())
        return r;
    for (const Centrada_medcat& e : lista) {
        const std::string c = e.codigo();
        if (busca_texto(c.c_str(), texto.c_str(), 3))
            r.push_back(e);
    }
    return r;
}

bool es_palabra_catalogo(const std::string& texto)
{
    // Example: "2,5" is not a word and "M1" is; "" is not, since it holds no character at all.
    return texto.find_first_not_of("0123456789eE+-., ") != std::string::npos;
}

std::string pon_etiqueta_catalogo(const std::string& texto, int columna, const std::string& codigo)
{
    // The column index becomes a letter: 0 gives "(A)" and 1 gives "(B)".
    const std::string etiqueta = std::string("(") + static_cast<char>('A' + columna) + ")";
    std::string r = texto;
    const size_t p = r.find(etiqueta);
    // Only the first earlier tag is removed, from the tag up to and including the next blank. For
    // example, "Muro (B)X1 norte" with column 1 and code "Y2" becomes "Muro norte" and then "Muro
    // norte (B)Y2".
    if (p != std::string::npos) {
        const size_t fin = r.find(' ', p);
        r.erase(p, fin == std::string::npos ? std::string::npos : fin + 1 - p);
    }
    while (!r.empty() && r.back() == ' ')
        r.pop_back();
    if (!r.empty())
        r += ' ';
    return r + etiqueta + codigo;
}

bool cabecera(const gesmed::Clinmed& linea, int indice, std::string& salida)
{
    std::string partes[5];
    if (linea.tipo != 'C' || indice < 0 || indice > 4 || !parte_cabecera_mc(linea.texto, partes))
        return false;
    salida = partes[indice];
    return true;
}

void pon_cabecera(gesmed::Clinmed& linea, int indice, const std::string& texto)
{
    if (linea.tipo != 'C' || indice < 0 || indice > 4)
        return;
    // Headings that are missing are empty; a text with more dots keeps the rest in the last.
    std::string partes[5];
    size_t desde = 0;
    // More lenient than parte_cabecera_mc. For "Muro·m" the loop yields "Muro" and "m", and desde
    // then passes the text's end, so headings 2 to 4 stay empty; the result always has five
    // headings.
    for (int i = 0; i < 5 && desde <= linea.texto.size(); ++i) {
        const size_t p = i < 4 ? linea.texto.find(PUNTO_MEDIO_MC, desde) : std::string::npos;
        partes[i] = linea.texto.substr(desde, p == std::string::npos ? p : p - desde);
        desde = p == std::string::npos ? linea.texto.size() + 1 : p + 1;
    }
    partes[indice] = recorta_mc(texto);
    linea.texto = une_cabecera_mc(partes);
}

int inserta_cabecera(gesmed& medicion, const Ccabecera_med& c, int fila)
{
    const int n = static_cast<int>(medicion.lineas.size());
    // A negative row or one past the end appends.
    if (fila < 0 || fila > n)
        fila = n;
    std::string partes[5];
    // Only the first five fields (comment to height) become headings; the expression goes into its
    // own 'E' line.
    for (int i = 0; i < 5; ++i)
        partes[i] = c.texto(static_cast<Ccampo_medcab>(i));
    gesmed::Clinmed l;
    l.tipo = 'C';
    l.texto = une_cabecera_mc(partes);
    (void)medicion.inserta(l, fila, true);
    const std::string f = c.texto(Ccampo_medcab::expresion);
    if (f.empty())
        return 1;
    gesmed::Clinmed e;
    e.tipo = 'E';
    e.texto = f;
    (void)medicion.inserta(e, fila + 1, true);
    // The 'E' line directly follows the 'C' line; the return counts the lines inserted.
    return 2;
}
