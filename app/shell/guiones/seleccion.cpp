/*
 * Holds three small helpers for the document window: setting the selection from a query, stepping
 * the folder path, and parsing a compact list of numbered values. Paths use '\' as the separator.
 * The text helpers accept null and treat it as empty.
 */
#include "app/shell/guiones/seleccion.h"

#include <cstdlib>
#include <cstring>

#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"

namespace
{

bool acaba_en_sel(const std::string& t, const char* fin)
{
    const size_t n = std::strlen(fin);
    return t.size() >= n && t.compare(t.size() - n, n, fin) == 0;
}

std::string recorta_sel(const char* t)
{
    std::string s = t ? t : "";
    // Spaces, tabs and line ends are trimmed. A text made only of these gives "".
    const size_t ini = s.find_first_not_of(" \t\r\n");
    if (ini == std::string::npos)
        return {};
    const size_t fin = s.find_last_not_of(" \t\r\n");
    return s.substr(ini, fin - ini + 1);
}

} // namespace

void pon_seleccion_sql(Cseleccion_proyecto& seleccion, std::string& camino, const char* sql,
                       const char* titulo)
{
    seleccion.titulo = titulo ? titulo : "";
    seleccion.consulta = sql ? sql : "";
    // Ids from an earlier selection are dropped. The check below keeps "\.." from being appended
    // twice.
    seleccion.ides.clear();
    if (!acaba_en_sel(camino, "\\.."))
        camino += "\\..";
}

int entra_carpeta(const char* nombre, std::string& camino, bool& cambiado)
{
    cambiado = false;
    const std::string n = recorta_sel(nombre);
    if (n.empty())
        return 0;
    const size_t barra = camino.rfind('\\');
    const std::string ultima = barra == std::string::npos ? camino : camino.substr(barra + 1);
    // Example: with camino "obra\cap" and nombre " cap ", the last folder already matches, so
    // nothing changes.
    if (ultima == n)
        return 0;
    // The separator is counted too. A 250-character path plus a 5-character name makes 256, which
    // is refused.
    if (camino.size() + 1 + n.size() > MAX_CAMINO_CARPETA) {
        const int r = error_pon(LEN("Camino demasiado largo"));
        (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
        return r;
    }
    camino += "\\" + n;
    cambiado = true;
    return 0;
}

int lee_lista_valores(const char* texto, Clis& valores)
{
    int32_t posicion = 0;
    const char* p = texto ? texto : "";
    while (*p) {
        if (*p == 'a') {
            char* fin = nullptr;
            posicion = static_cast<int32_t>(std::strtol(p + 1, &fin, 10));
            // An 'a' without digits is skipped and the last position is kept.
            p = fin && fin != p + 1 ? fin : p + 1;
        } else if (*p == 'v') {
            char* fin = nullptr;
            const double x = std::strtod(p + 1, &fin);
            if (fin && fin != p + 1) {
                // An empty list takes no values. The text is still read to its end.
                if (valores.numero() > 0)
                    *valores.elemento<double>(posicion - 1) = x;
                p = fin;
            } else
                ++p;
        } else
            ++p;
    }
    return 0;
}
