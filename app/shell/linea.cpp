#include "app/shell/linea.h"

#include <cstring>
#include <string_view>

#include "framework/core/campos.h"
#include "framework/core/colacion.h"

namespace
{

constexpr const char* PALABRAS_SERVIDOR[] = {"Embedding", "RegServer", "UnregServer"};
constexpr const char IMPORTA[] = "/importa";
constexpr std::size_t LARGO_IMPORTA = sizeof IMPORTA - 1;

// Folder and language keys of the command line (the class library's start-up reads them).
bool clave_lin(const std::string& item, const char* clave, std::string& valor)
{
    const std::size_t igual = item.find('=');
    if (igual == std::string::npos || igual != std::strlen(clave) ||
        compara_texto(item.c_str(), clave, 1, static_cast<int>(igual)) != 0)
        return false;
    valor = item.substr(igual + 1);
    if (valor.size() >= 2 && (valor.front() == '"' || valor.front() == '\'') &&
        valor.back() == valor.front())
        valor = valor.substr(1, valor.size() - 2);
    return true;
}

} // namespace

int interruptor_servidor(const char* item)
{
    if (!item || (item[0] != '-' && item[0] != '/'))
        return 0;
    for (int i = 0; i < 3; ++i)
        if (compara_texto(item + 1, PALABRAS_SERVIDOR[i], 1) == 0)
            return i + 1;
    return 0;
}

bool interruptor_importa(const char* item, int32_t& d, int32_t& m)
{
    if (!item || compara_texto(item, IMPORTA, 1, static_cast<int>(LARGO_IMPORTA)) != 0)
        return false;
    if (item[LARGO_IMPORTA] == 0)
        return true;
    if (item[LARGO_IMPORTA] != '_')
        return false;
    // The letters are read from the switch itself, never from the items after it, so that a
    // file name cannot change the import.
    const char* letras = item + LARGO_IMPORTA + 1;
    d = lee_opcion(letras, 'd', 1, 1, 1, 2);
    m = lee_opcion(letras, 'm', 1, 1, 1, 3);
    return true;
}

void lee_linea_ordenes(int argc, const char* const* argv, Clinea_ordenes& ordenes)
{
    ordenes = Clinea_ordenes();
    if (argc > 0) {
        switch (interruptor_servidor(argv[argc - 1])) {
        case 1:
            ordenes.automatizacion = true;
            return;
        case 2:
            ordenes.registro = Cregistro_servidor::registra;
            return;
        case 3:
            ordenes.registro = Cregistro_servidor::elimina;
            return;
        default:
            break;
        }
    }
    for (int i = 0; i < argc; ++i) {
        const std::string item = argv[i] ? argv[i] : "";
        if (item.empty())
            continue;
        if (interruptor_importa(item.c_str(), ordenes.letra_d, ordenes.letra_m)) {
            ordenes.importa = true;
            continue;
        }
        if (interruptor_servidor(item.c_str()) != 0)
            continue; // a server switch that is not the last thing on the line
        if (clave_lin(item, "pub", ordenes.publica) || clave_lin(item, "dir", ordenes.privada) ||
            clave_lin(item, "len", ordenes.lenguaje))
            continue;
        // Anything else names the document, a later item replacing an earlier one; paths
        // start with '/' here, so a leading slash does not make an item a switch.
        ordenes.documento = item;
    }
}
