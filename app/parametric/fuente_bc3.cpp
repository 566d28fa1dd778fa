/*
 * Reads a BC3 exchange file into memory and serves its concepts and family programs as a
 * Cfuente_par. lee runs Clector_par over the file. The reader turns each ~C record into
 * agrega_concepto and each ~P record into pon_programa, and hands every other record to
 * comprueba_registro. Concepts sit in a vector at position ide - 1, with a code-to-ide map and an
 * ide-to-program map beside it, and the root "." takes ide 1. The lookups read only what lee
 * stored, so it must run first.
 */
#include "app/parametric/fuente_bc3.h"

#include <cstdlib>
#include <cstring>

#include "app/exchange/fieBC3base.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/sys/caminos.h"

namespace
{

// Collects ~C and ~P records; everything else is read and left.
class Clector_par : public fieBC3base
{
public:
    explicit Clector_par(Cfuente_bc3& fuente) : m_fuente(fuente) {}

    int lee(char* texto) override
    {
        // Each campo(p, '|') call takes the next field from `p`, so the reads must follow the
        // record's field order.
        char* p = texto;
        if (fila() == BC3_C) {
            const char* cod = campo(p, '|');
            if (!cod)
                return BC3_NO_APLICADO;
            std::string codigos = cod;
            const std::string unidad = texto_o_vacio(campo(p, '|'));
            const std::string resumen = texto_o_vacio(campo(p, '|'));
            const std::string precios = texto_o_vacio(campo(p, '|'));
            (void)campo(p, '|');
            const std::string tipo = texto_o_vacio(campo(p, '|'));
            // Only the first of the backslash-separated codes is kept, with spaces removed and
            // trailing '#' stripped: "CAP#" becomes "CAP", any "##" in the field makes the code
            // the root ".", and "#" alone leaves nothing, so the record is not applied.
            std::string c = codigos.substr(0, codigos.find('\\'));
            std::erase(c, ' ');
            bool raiz = false;
            while (!c.empty() && c.back() == '#') {
                c.pop_back();
                raiz = raiz || c.empty();
            }
            if (codigos.find("##") != std::string::npos)
                c = ".";
            if (c.empty())
                return BC3_NO_APLICADO;
            // The price is the first of the backslash-separated prices; atof gives 0 for a missing
            // one.
            const double precio = std::atof(precios.substr(0, precios.find('\\')).c_str());
            // The root and any code written with '#' get type 1, record types "1", "2" and "3" get
            // type 3, and everything else gets type 2.
            int32_t t = 2;
            if (c == ".")
                t = 1;
            else if (codigos.find('#') != std::string::npos)
                t = 1;
            else if (tipo == "1")
                t = 3;
            else if (tipo == "2" || tipo == "3")
                t = 3;
            m_fuente.agrega_concepto(c, unidad, resumen, precio, t);
            return BC3_APLICADO;
        }
        if (fila() == BC3_P) {
            const char* cod = campo(p, '|');
            std::string c = cod ? cod : "";
            std::erase(c, ' ');
            // Byte 0xDE in the program text becomes '|', and an empty program is stored as "DLL";
            // an empty code is the global family, which pon_programa places on the root.
            std::string pro = texto_o_vacio(campo(p, '|'));
            for (char& x : pro)
                if (static_cast<unsigned char>(x) == 0xDE)
                    x = '|';
            if (pro.empty())
                pro = "DLL";
            m_fuente.pon_programa(c, pro);
            return BC3_APLICADO;
        }
        return comprueba_registro(texto);
    }

private:
    static std::string texto_o_vacio(const char* t) { return t ? t : ""; }
    Cfuente_bc3& m_fuente;
};

} // namespace

int Cfuente_bc3::lee(const char* ruta)
{
    // Folder and base name come from the last '/': "/data/cat.bc3" gives "/data" and "cat", and
    // "cat.bc3" gives "." and "cat".
    Clistex archivos;
    archivos.agrega(ruta);
    const char* nombre = std::strrchr(ruta, '/');
    m_carpeta = nombre ? std::string(ruta, static_cast<size_t>(nombre - ruta)) : std::string(".");
    m_archivo = nombre ? nombre + 1 : ruta;
    m_archivo = m_archivo.substr(0, m_archivo.rfind('.'));
    Clector_par lector(*this);
    return lector.lee_registro(archivos);
}

int32_t Cfuente_bc3::agrega_concepto(const std::string& codigo, const std::string& unidad,
                                     const std::string& resumen, double precio, int32_t tipo)
{
    // Concept 1 is the root, as in a project: the global family's program lives there.
    if (m_conceptos.empty() && codigo != ".")
        agrega_concepto(".", "", "", 0, 1);
    Cconcepto_par c;
    c.codigo = codigo;
    c.unidad = unidad;
    c.resumen = resumen;
    c.precio = precio;
    c.tipo = tipo;
    // Codes holding '%' or '&' are forced to type 7 and class 4, whatever the record said.
    if (codigo.find_first_of("%&") != std::string::npos) {
        c.tipo = 7;
        c.clase = 4;
    }
    // A repeated code replaces the stored concept but keeps its ide, so a program already set for
    // that code stays attached.
    if (const auto it = m_codigos.find(codigo); it != m_codigos.end()) {
        c.ide = it->second;
        m_conceptos[static_cast<size_t>(c.ide - 1)] = c;
        return c.ide;
    }
    // New ides follow the vector's size, 1-based, so ide - 1 indexes the concept.
    c.ide = static_cast<int32_t>(m_conceptos.size()) + 1;
    m_conceptos.push_back(c);
    m_codigos[codigo] = c.ide;
    return c.ide;
}

void Cfuente_bc3::pon_programa(const std::string& codigo, const std::string& programa)
{
    // The global family lives on concept 1, the root.
    if (codigo.empty()) {
        if (m_conceptos.empty())
            agrega_concepto(".", "", "", 0, 1);
        m_programas[m_codigos["."]] = programa;
        return;
    }
    // A program for a code not yet read creates a type 2 concept with empty fields, which its ~C
    // record fills when it comes later.
    int32_t ide = ide_codigo(codigo);
    if (!ide)
        ide = agrega_concepto(codigo, "", "", 0, 2);
    m_programas[ide] = programa;
}

int32_t Cfuente_bc3::ide_codigo(const std::string& codigo)
{
    const auto it = m_codigos.find(codigo);
    return it == m_codigos.end() ? 0 : it->second;
}

int Cfuente_bc3::concepto(int32_t ide, Cconcepto_par& c)
{
    // Returns 1 for an ide outside 1 to the vector's size, leaving `c` unchanged.
    if (ide < 1 || static_cast<size_t>(ide) > m_conceptos.size())
        return 1;
    c = m_conceptos[static_cast<size_t>(ide - 1)];
    return 0;
}

int Cfuente_bc3::programa(int32_t ide, std::string& pro)
{
    const auto it = m_programas.find(ide);
    if (it == m_programas.end())
        return 1;
    pro = it->second;
    return 0;
}

std::vector<std::pair<int32_t, std::string>> Cfuente_bc3::familias(char inicial)
{
    std::vector<std::pair<int32_t, std::string>> r;
    for (const auto& [ide, pro] : m_programas) {
        // The root's program, which is the global family, is left out, as are codes not starting
        // with `inicial`.
        const std::string& cod = m_conceptos[static_cast<size_t>(ide - 1)].codigo;
        if (ide != 1 && !cod.empty() && cod[0] == inicial)
            r.emplace_back(ide, cod);
    }
    return r;
}

std::string Cfuente_bc3::ajuste(const char* nombre)
{
    const auto it = m_ajustes.find(nombre);
    return it == m_ajustes.end() ? std::string() : it->second;
}

bool Cfuente_bc3::lee_macro(const char* nombre, std::string& texto)
{
    // Macros held by this source come first; any other name goes to the base class lookup.
    if (const auto it = m_macros.find(nombre); it != m_macros.end()) {
        texto = it->second;
        return true;
    }
    return Cfuente_par::lee_macro(nombre, texto);
}
