// Registry files: the parser, whose result must survive a write and a read unchanged, and
// the registry loading the file as its system tree, every key and value then enumerated.
#include "platform/registro/registro.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/apoyo.h"
#include "platform/registro/intern/formato.h"

namespace
{

using registro_intern::ClaveArc;

// Order matters: the lists must have the same length, and each position must hold the same key
// path parts and the same values (name, type and data) in the same order, so a reordered but
// otherwise equal tree counts as different.
bool iguales(const std::vector<ClaveArc>& a, const std::vector<ClaveArc>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].partes != b[i].partes || a[i].valores.size() != b[i].valores.size())
            return false;
        for (size_t j = 0; j < a[i].valores.size(); ++j) {
            const auto& x = a[i].valores[j];
            const auto& y = b[i].valores[j];
            if (x.nombre != y.nombre || x.tipo != y.tipo || x.datos != y.datos)
                return false;
        }
    }
    return true;
}

// Walks one key depth first. It reads at most 64 values and at most 64 subkeys per key, and
// recurses only while nivel is below 16, so the deepest key visited sits at level 16 under a root
// at level 0.
void recorre(Registro& r, HKEY clave, int nivel)
{
    // Both counts start at zero, and enumeration goes only as far as the counts info_clave
    // reports; its status is ignored.
    uint32_t subclaves = 0, valores = 0;
    (void)r.info_clave(clave, &subclaves, &valores);
    for (uint32_t i = 0; i < valores && i < 64; ++i) {
        std::string nombre, datos;
        uint32_t tipo = 0;
        // A value is read back only when enumeration succeeds, using the name and type that
        // enumeration reported.
        if (r.enumera_valor(clave, i, nombre, &tipo, &datos) == ERROR_SUCCESS)
            (void)r.lee_valor(clave, nombre, tipo, datos);
    }
    for (uint32_t i = 0; i < subclaves && i < 64 && nivel < 16; ++i) {
        std::string nombre;
        HKEY sub{};
        // A subkey that fails to enumerate or open is skipped; an opened one is closed after its
        // whole subtree has been walked.
        if (r.enumera_clave(clave, i, nombre) == ERROR_SUCCESS &&
            r.abre_clave(clave, nombre, KEY_READ, sub) == ERROR_SUCCESS) {
            recorre(r, sub, nivel + 1);
            (void)r.cierra_clave(sub);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    const std::string_view texto(reinterpret_cast<const char*>(datos), tam);
    std::vector<ClaveArc> claves;
    int linea = 0;
    // The round trip runs only on text the parser accepts. Pointers to the parsed keys go to the
    // writer in parse order, and the written text must parse again and compare equal; linea is
    // reused for the second parse.
    if (registro_intern::lee_archivo(texto, claves, linea) == 0) {
        std::vector<const ClaveArc*> p;
        for (const ClaveArc& c : claves)
            p.push_back(&c);
        std::vector<ClaveArc> vuelta;
        if (registro_intern::lee_archivo(registro_intern::escribe_archivo(p), vuelta, linea) != 0 ||
            !iguales(claves, vuelta))
            fuzz::fallo("the written tree reads back different");
    }

    // The same bytes then become the system registry file s/registro.txt. The user folder u is
    // named here but not created.
    const std::string sistema = fuzz::carpeta() + "/s";
    std::filesystem::create_directories(sistema);
    fuzz::archivo("s/registro.txt", texto);
    OpcionesRegistro o;
    o.carpeta_usuario = fuzz::carpeta() + "/u";
    o.carpeta_sistema = sistema;
    // The status of abre is ignored; the five roots are walked whatever it returned.
    Registro r(std::move(o));
    (void)r.abre();
    for (HKEY raiz : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS,
                      HKEY_CURRENT_CONFIG})
        recorre(r, raiz, 0);
    return 0;
}
