/*
 * Test helpers for the FIEBDC-3 reader: a temporary folder that files are written into, a catcher
 * that points the global salida_lista at its own list and restores the previous list when
 * destroyed, and a reader that stores each record's fields and answers a chosen status.
 */
#include "app/exchange/tests/prueba_bc3.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "framework/core/listex.h"
#include "framework/core/mem.h"

namespace prueba_bc3
{

namespace fs = std::filesystem;

Ccarpeta::Ccarpeta()
{
    // The process id plus a counter shared by all objects keeps folder names distinct across
    // objects and across concurrent test runs, e.g. the second folder made by process 4321 is
    // cubrel_bc3_4321_2.
    static std::atomic<int> cuenta{0};
    const fs::path p = fs::temp_directory_path() /
                       ("cubrel_bc3_" + std::to_string(getpid()) + "_" + std::to_string(++cuenta));
    // Any leftover folder of the same name is cleared first, so each test starts with an empty
    // folder.
    fs::remove_all(p);
    fs::create_directories(p);
    m_ruta = p.string();
}

Ccarpeta::~Ccarpeta()
{
    std::error_code e;
    fs::remove_all(m_ruta, e);
}

std::string Ccarpeta::archivo(const char* nombre, std::string_view bytes) const
{
    const std::string ruta = m_ruta + "/" + nombre;
    std::ofstream f(ruta, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return ruta;
}

Csalida::Csalida() : m_antes(salida_lista)
{
    salida_lista = &m_lista;
}

Csalida::~Csalida()
{
    salida_lista = m_antes;
}

std::string Csalida::texto() const
{
    return std::string(m_lista.texto(), static_cast<size_t>(m_lista.numero()));
}

std::vector<std::string> Csalida::lineas() const
{
    std::vector<std::string> r;
    const std::string t = texto();
    size_t i = 0;
    while (i < t.size()) {
        size_t j = t.find('\n', i);
        if (j == std::string::npos)
            j = t.size();
        std::string l = t.substr(i, j - i);
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        r.push_back(l);
        i = j + 1;
    }
    return r;
}

int Clector::lee(char* texto)
{
    Cvisto v{registro(), fila(), linea(), indice_archivo(), {}};
    char* p = texto;
    while (char* c = campo(p, '|'))
        v.campos.emplace_back(c);
    vistos.push_back(v);
    // vistos.size() - 1 is the index of the record just stored, so indice_especial 0 answers the
    // first record and the default -1 answers none.
    if (static_cast<int>(vistos.size()) - 1 == indice_especial)
        return respuesta_especial;
    return respuesta;
}

int lee(Clector& lector, const std::vector<std::string>& rutas)
{
    Clistex lista;
    for (const std::string& r : rutas)
        lista.agrega(r.c_str());
    return lector.lee_registro(lista);
}

} // namespace prueba_bc3
