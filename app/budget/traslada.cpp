/*
 * Turns a Ctraslada record into "key=value" lines ending in CR LF, with groups separated by "//",
 * and reads such text back into the record. Three tables of member pointers list the keyed integer
 * fields, so writing and reading walk the same key list. mcod, mmascara, mbcz and mimp are handled
 * one by one. texto_modo and aplica_modo convert between the record and text; lee_archivo and
 * graba_archivo move that text through a file, and lee_modo and graba_modo first turn a mode name
 * into its path with ruta_modo.
 */
#include "app/budget/traslada.h"

#include <cstdlib>
#include <cstring>

#include "framework/core/campos.h"
#include "framework/core/colacion.h"
#include "framework/core/lis.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"

namespace
{

// The keyed integer fields in the order of the file, "//" between the groups.
struct Campo_tra {
    const char* clave;
    // Pointer to an int32_t member, so one entry can both read and assign the field of any record.
    int32_t Ctraslada::*entero;
};
// The order of each group is the order in which escribe_tra writes the keys.
constexpr Campo_tra GRUPO1_TRA[] = {
    {"mexi", &Ctraslada::mexi}, {"mcre", &Ctraslada::mcre}, {"meli", &Ctraslada::meli},
    {"mdup", &Ctraslada::mdup}, {"moem", &Ctraslada::moem}, {"mnoe", &Ctraslada::mnoe},
    {"mrep", &Ctraslada::mrep}, {"mfil", &Ctraslada::mfil}, {"mrel", &Ctraslada::mrel},
};
constexpr Campo_tra GRUPO2_TRA[] = {
    {"mres", &Ctraslada::mres}, {"mdsc", &Ctraslada::mdsc}, {"mtex", &Ctraslada::mtex},
    {"mval", &Ctraslada::mval}, {"mgra", &Ctraslada::mgra}, {"mter", &Ctraslada::mter},
    {"mpre", &Ctraslada::mpre}, {"mfec", &Ctraslada::mfec}, {"mamb", &Ctraslada::mamb},
    {"mpar", &Ctraslada::mpar}, {"mpro", &Ctraslada::mpro}, {"mgeo", &Ctraslada::mgeo},
};
constexpr Campo_tra GRUPO3_TRA[] = {
    {"mdes", &Ctraslada::mdes},
    {"mmed", &Ctraslada::mmed},
    {"mfas", &Ctraslada::mfas},
};
// Cut applied to mcod and mmascara when they are read back.
constexpr size_t LARGO_TEXTO_TRA = 255;

bool clave_tra(const std::string& k, const char* clave)
{
    return compara_texto(k.c_str(), clave, 0) == 0;
}

// Line breaks of the filter travel as the four characters \r\n.
std::string escapa_tra(const std::string& s)
{
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        // Only a CR directly followed by LF is escaped; a lone CR or LF is copied unchanged. For
        // example "a\r\nb" becomes the six characters a, \, r, \, n, b.
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
            r += "\\r\\n";
            ++i;
        } else {
            r += s[i];
        }
    }
    return r;
}

std::string desescapa_tra(const std::string& s)
{
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        // Near the end fewer than four characters are left, so the comparison fails and they are
        // copied literally; i += 3 plus the loop's ++i steps past all four.
        if (s.compare(i, 4, "\\r\\n") == 0) {
            r += "\r\n";
            i += 3;
        } else {
            r += s[i];
        }
    }
    return r;
}

template <size_t N>
bool pon_entero_tra(Ctraslada& t, const Campo_tra (&g)[N], const std::string& k, const char* v)
{
    // The first entry whose key matches is assigned; false lets the caller try the next group.
    for (const Campo_tra& c : g)
        if (clave_tra(k, c.clave)) {
            // std::atol yields 0 for a value that is not a number.
            t.*c.entero = static_cast<int32_t>(std::atol(v));
            return true;
        }
    return false;
}

template <size_t N> void escribe_tra(std::string& s, const Ctraslada& t, const Campo_tra (&g)[N])
{
    for (const Campo_tra& c : g)
        s += std::string(c.clave) + "=" + std::to_string(t.*c.entero) + "\r\n";
}

} // namespace

Ctraslada::Ctraslada(const char* modo)
{
    // A null or empty name keeps the defaults, and so does a file that cannot be read, since the
    // status is dropped.
    if (modo && *modo)
        (void)lee_modo(modo);
}

std::string Ctraslada::texto_modo() const
{
    // mcod is escaped so that its CR LF lines stay inside one key line; mmascara is written as it
    // is.
    std::string s = "mcod=" + escapa_tra(recortado(mcod)) +
                    "\r\nmmascara=" + recortado(mmascara) + "\r\n//\r\n";
    escribe_tra(s, *this, GRUPO1_TRA);
    s += "//\r\n";
    escribe_tra(s, *this, GRUPO2_TRA);
    // mbcz sits between the second and third groups and mimp after the last "//", matching the
    // layout of the file.
    s += "mbcz=" + std::to_string(mbcz) + "\r\n//\r\n";
    escribe_tra(s, *this, GRUPO3_TRA);
    s += "//\r\nmimp=" + std::to_string(mimp) + "\r\n";
    return s;
}

void Ctraslada::aplica_modo(const std::string& contenido)
{
    // Empty content returns at once and does not set cargado.
    if (contenido.empty())
        return;
    size_t i = 0;
    while (i < contenido.size()) {
        // Lines are split on LF only; the CR before it stays in the piece, which goes through
        // recortado before the key is looked for.
        size_t j = contenido.find('\n', i);
        if (j == std::string::npos)
            j = contenido.size();
        const std::string linea = recortado(contenido.substr(i, j - i));
        i = j + 1;
        const size_t igual = linea.find('=');
        // Lines without '=', such as the "//" separators, are skipped.
        if (igual == std::string::npos)
            continue;
        // The key ends at the first '=', so a value may contain '=' itself.
        const std::string k = linea.substr(0, igual);
        const std::string v = linea.substr(igual + 1);
        if (clave_tra(k, "mcod"))
            mcod = desescapa_tra(v).substr(0, LARGO_TEXTO_TRA);
        else if (clave_tra(k, "mmascara"))
            mmascara = v.substr(0, LARGO_TEXTO_TRA);
        else if (clave_tra(k, "mbcz"))
            mbcz = std::atol(v.c_str()) != 0 ? 1 : 0;
        else if (clave_tra(k, "mimp"))
            mimp = static_cast<int32_t>(std::atol(v.c_str()));
        else if (!pon_entero_tra(*this, GRUPO1_TRA, k, v.c_str()) &&
                 !pon_entero_tra(*this, GRUPO2_TRA, k, v.c_str()))
            (void)pon_entero_tra(*this, GRUPO3_TRA, k, v.c_str());
    }
    // Set after any non-empty content, even when no key matched.
    cargado = 1;
}

void Ctraslada::inicia()
{
    // These three fields survive the reset to the defaults.
    const int32_t capitulos = capitulos_por_codigo, deriv = derivados, geo = mgeo;
    *this = Ctraslada();
    capitulos_por_codigo = capitulos;
    derivados = deriv;
    mgeo = geo;
}

int Ctraslada::lee_archivo(const std::string& ruta)
{
    Clis l(1);
    // On a read failure the record is left untouched and -1 is returned.
    if (arclee(ruta.c_str(), l) != 0)
        return -1;
    // The text is taken as l.numero() bytes of l.texto().
    aplica_modo(std::string(l.texto() ? l.texto() : "", static_cast<size_t>(l.numero())));
    return 0;
}

int Ctraslada::graba_archivo(const std::string& ruta) const
{
    const std::string s = texto_modo();
    // Any nonzero status from the write becomes -1.
    return arcgraba_bytes(ruta.c_str(), s.data(), static_cast<int64_t>(s.size())) != 0 ? -1 : 0;
}

int Ctraslada::lee_modo(const char* modo)
{
    return lee_archivo(ruta_modo(modo));
}

int Ctraslada::graba_modo(const char* modo) const
{
    return graba_archivo(ruta_modo(modo));
}

std::string ruta_modo(const char* modo)
{
    // A null name is treated as an empty one, and a null path from camino_macros gives an empty
    // path.
    const char* r = camino_macros(modo ? modo : "", "tra");
    return r ? r : "";
}
