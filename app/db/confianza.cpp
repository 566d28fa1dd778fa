#include "app/db/confianza.h"

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "app/db/Cbd.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/sys/regini.h"

namespace
{

// Projects the person declined in this run: she is not asked again until the next start.
std::set<std::string>& rechazados_cf()
{
    static std::set<std::string> r;
    return r;
}

// Projects trusted for this run only (pon_confianza).
std::set<std::string>& confiados_cf()
{
    static std::set<std::string> r;
    return r;
}

// The file as one absolute, normal path, so that two spellings of it share one answer.
std::string normal_cf(const char* archivo)
{
    const std::string t = archivo ? archivo : "";
    if (t.find('=') != std::string::npos)
        return t; // a connection text
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::weakly_canonical(a_utf8(t), ec);
    return ec ? t : de_utf8(p.string());
}

// Settings keys hold no '=' nor line breaks: the key is a 64-bit FNV-1a of the path.
std::string clave_cf(const std::string& ruta)
{
    std::uint64_t h = 1469598103934665603ULL;
    for (const unsigned char c : ruta) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return formatea("%016llx", static_cast<unsigned long long>(h));
}

} // namespace

bool confia_proyecto(const char* archivo)
{
    const std::string ruta = normal_cf(archivo);
    if (ruta.empty()) {
        error_pon(LEN("Programas del proyecto no autorizados"));
        return false;
    }
    const std::string clave = clave_cf(ruta);
    if (confiados_cf().count(ruta) || inilee_entero("confianza", clave.c_str(), 0) == 1)
        return true;
    if (rechazados_cf().count(ruta) == 0) {
        const std::string texto = formatea(
            "%s\n%s\n\n%s", LEN("Este proyecto contiene programas que se ejecutarán en su equipo:"),
            ruta.c_str(),
            LEN("¿Confía en el origen de este proyecto y permite que se ejecuten sus programas?"));
        // Without a person the question is one of its own: answers meant for the dialogues
        // of a run (a search's input) never grant trust.
        std::int32_t r = RESPUESTA_CERRADA;
        if (persona().hay_persona()) {
            r = persona().mensaje(Ctipo_mensaje::pregunta, LEN("Programas del proyecto"),
                                  texto.c_str(), LEN("Confiar"), LEN("No confiar"));
        } else {
            const Cpregunta pregunta{"confianza", LEN("Programas del proyecto"), texto.c_str()};
            (void)persona().responde(pregunta, r);
        }
        if (r == 0) {
            inigraba_entero("confianza", clave.c_str(), 1);
            return true;
        }
        rechazados_cf().insert(ruta);
    }
    error_pon(LEN("Programas del proyecto no autorizados"));
    return false;
}

bool confia_proyecto(const Cbdgen& bd)
{
    return confia_proyecto(bd.archivo.c_str());
}

void pon_confianza(const char* archivo, bool confia)
{
    const std::string ruta = normal_cf(archivo);
    rechazados_cf().erase(ruta);
    if (confia) {
        confiados_cf().insert(ruta);
        return;
    }
    confiados_cf().erase(ruta);
    const std::string clave = clave_cf(ruta);
    if (inilee_entero("confianza", clave.c_str(), 0) == 1)
        inigraba_entero("confianza", clave.c_str(), 0);
}

void olvida_confianza_sesion()
{
    rechazados_cf().clear();
    confiados_cf().clear();
}
