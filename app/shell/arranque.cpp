#include "app/shell/arranque.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "app/parametric/fuente_proyecto.h"
#include "app/shell/guiones/eventos_guion.h"
#include "app/shell/linea.h"
#include "framework/core/utf8.h"
#include "framework/sys/programa.h"

namespace fs = std::filesystem;

namespace
{

std::string absoluta_arr(const std::string& c)
{
    std::error_code ec;
    const fs::path p = fs::absolute(c, ec);
    return ec ? c : p.string();
}

bool con_datos_arr(const fs::path& carpeta)
{
    std::error_code ec;
    return fs::is_directory(carpeta / "Macros", ec);
}

// Where the data that ships with the program lies: beside it in a build or a copied tree,
// under share/ when installed, else in the sources it was built from. Empty: keep the default.
std::string busca_publica_arr()
{
    std::error_code ec;
    const fs::path programa = fs::read_symlink("/proc/self/exe", ec).parent_path();
    if (!ec) {
        if (con_datos_arr(programa))
            return {};
        const fs::path compartida = programa.parent_path() / "share" / "cubrel";
        if (con_datos_arr(compartida))
            return compartida.string();
    }
#ifdef CUBREL_DATOS_FUENTE
    if (con_datos_arr(CUBREL_DATOS_FUENTE))
        return CUBREL_DATOS_FUENTE;
#endif
    return {};
}

} // namespace

void registra_servicios()
{
    registra_familias_parametricas();
    instala_eventos_guion();
}

void inicia_sin_ventana(const Clinea_ordenes* ordenes)
{
    const bool con_publica = ordenes && !ordenes->publica.empty();
    const std::string publica = con_publica ? absoluta_arr(ordenes->publica) : busca_publica_arr();
    std::string privada;
    if (ordenes && !ordenes->privada.empty())
        privada = absoluta_arr(ordenes->privada);
    else if (con_publica)
        privada = publica; // "pub=" makes the data folder the same
    pon_programa(de_utf8(publica).c_str(), de_utf8(privada).c_str(), nullptr);
    registra_servicios();
}
