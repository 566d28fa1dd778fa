/*
 * Keeps a fixed row of recent file paths, stored relative to the private folder, and mirrors it to
 * the settings keys historia0, historia1 and so on of section "actual". carga fills the row from
 * the settings, and graba writes it back and empties it. agrega and rebasa change the row in
 * between. menu rebuilds the menu items and records the first command id, which camino later uses
 * to turn a chosen id back into a path.
 */
#include "framework/ui/historia.h"

#include <cstdio>

#include <sys/stat.h>

#include "framework/core/campos.h"
#include "framework/core/colacion.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/caminos.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"
#include "framework/ui/bomba.h"
#include "framework/ui/menu.h"

namespace
{

// True when stat succeeds on the UTF-8 form of the path, whether it names a file or a folder.
bool existe_camino(const std::string& c)
{
    struct stat s;
    return ::stat(a_utf8(c).c_str(), &s) == 0;
}

} // namespace

Chistoria::Chistoria() = default;

Chistoria::~Chistoria() = default;

const char* Chistoria::camino(std::int32_t orden)
{
    // The first id recorded by menu turns the id into a slot: with primera 500, id 502 reads slot
    // 2. Ids before it, past the slots or on an empty slot give null.
    const int i = orden - m_primera_orden;
    if (i < 0 || i >= m_huecos || m_entradas[i].empty())
        return nullptr;
    return camino_absoluto(carpeta_privada(), m_entradas[i].c_str(), nullptr);
}

void Chistoria::carga()
{
    // The offset is reset, so camino gives null until menu runs again.
    m_primera_orden = 0;
    for (std::string& e : m_entradas)
        e.clear();
    int libre = 0;
    for (int i = 0; i < m_huecos; ++i) {
        char clave[24];
        std::snprintf(clave, sizeof clave, "historia%d", i);
        const std::string v = std::string(inilee("actual", clave, "")).substr(0, 255);
        if (v.empty())
            continue;
        const std::string abs = camino_absoluto(carpeta_privada(), v.c_str(), nullptr);
        if (!existe_camino(abs))
            continue;
        const std::string rel = arcrelativo(abs.c_str(), carpeta_privada());
        // A value that resolves to the private folder itself is dropped. graba writes that folder
        // for each empty slot, so this keeps those placeholders from coming back as entries.
        if (compara_texto(abs.c_str(), carpeta_privada(), 2) == 0)
            continue;
        // Kept entries are packed from slot 0 in key order, so skipped keys leave no gaps.
        m_entradas[libre++] = rel;
    }
}

void Chistoria::graba()
{
    for (int i = 0; i < m_huecos; ++i) {
        char clave[24];
        std::snprintf(clave, sizeof clave, "historia%d", i);
        // Every slot is written, and each empty one gets the private folder, so keys left from a
        // longer list are overwritten.
        const std::string abs =
            m_entradas[i].empty()
                ? std::string(carpeta_privada())
                : camino_absoluto(carpeta_privada(), m_entradas[i].c_str(), nullptr);
        inigraba("actual", clave, abs.c_str());
        m_entradas[i].clear();
    }
}

void Chistoria::agrega(const char* camino)
{
    const std::string c = recortado(camino ? camino : "");
    if (c.empty())
        return;
    const std::string rel = arcrelativo(c.c_str(), carpeta_privada());
    for (int i = 0; i < m_huecos; ++i) {
        if (m_entradas[i].empty())
            break;
        // A match moves to the head and the entries above it shift down one: with [a, b, c],
        // adding b gives [b, a, c].
        if (compara_texto(m_entradas[i].c_str(), rel.c_str(), 2) == 0) {
            const std::string e = m_entradas[i];
            for (int j = i; j > 0; --j)
                m_entradas[j] = m_entradas[j - 1];
            m_entradas[0] = e;
            return;
        }
    }
    // A new path shifts every slot down, so the last entry is dropped.
    for (int j = m_huecos - 1; j > 0; --j)
        m_entradas[j] = m_entradas[j - 1];
    m_entradas[0] = rel;
}

void Chistoria::rebasa(const char* carpeta)
{
    for (int i = 0; i < m_huecos; ++i) {
        if (m_entradas[i].empty())
            continue;
        const std::string abs = camino_absoluto(carpeta, m_entradas[i].c_str(), nullptr);
        // Entries stored relative to another folder are made absolute there, then relative to the
        // private folder again.
        m_entradas[i] = arcrelativo(abs.c_str(), carpeta_privada());
    }
}

int Chistoria::textos_menu(std::string textos[16]) const
{
    int n = 0;
    for (int i = 0; i < m_huecos && i < MAXIMO; ++i) {
        if (m_entradas[i].empty())
            break;
        // Listing stops at the first empty slot; the first entry shows as "&1 " followed by its
        // short path.
        textos[n++] = formatea("&%d %s", i + 1, camino_corto(m_entradas[i].c_str()));
    }
    return n;
}

void Chistoria::menu(Cmenu& menu, std::int32_t primera)
{
    m_primera_orden = primera;
    menu.elimina(primera, 1);
    std::string textos[MAXIMO];
    const int n = textos_menu(textos);
    for (int i = 0; i < n; ++i)
        menu.inserta(primera + i, textos[i].c_str(), nullptr, 3, nullptr);
}
